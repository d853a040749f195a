#include "study/study_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chisquare/chi_square_law.h"
#include "histogram/frequency_table.h"
#include "lib/law_functions.h"

namespace samples {

namespace {

// 8 x 8 cells: three lines of text fit under the horizontal axis's labels (which end
// at row 170 of 200).
constexpr std::int16_t FirstTextRow = 173;
constexpr std::int16_t TextRowStep = 9;

// The second curve of HiQuard is drawn in dashes of this many pixels.
constexpr int DashPixels = 3;

// A line of the chart's text, at most 80 cells of the 640-pixel frame.
template <typename... Args>
std::string formatted(const char* format, Args... args) {
  char text[160];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// The chart's positions (the bins, the curve's rows) are worked out in Extended, which
// gives the same bits everywhere: in double they moved with the platform's evaluation
// (the x87 keeps doubles at 64 bits between operations).

// The bin of v: 1 + (v - low) / width cut toward zero, kept to 1..bins.
int binOf(double v, const Extended& low, const Extended& width, std::int16_t bins) {
  const Extended at = (doubleToExtended(v) - low) / width;
  const std::int32_t whole = at < Extended(bins) ? at.truncToInt32() : bins - 1;
  return std::clamp(whole + 1, 1, static_cast<int>(bins));
}

// The row baseline - drop, cut toward zero as the chart's coordinates are, taken from
// drop exactly: a positive density, however small, keeps the curve off the axis. Far
// outside the frame it stops at -1000 or 1000.
std::int16_t curveRow(std::int16_t baseline, Extended drop) {
  const Extended Far(2000);
  if (drop > Far) return -1000;
  if (drop < -Far) return 1000;
  const std::int32_t whole = drop.truncToInt32();
  const bool fraction = drop > Extended(whole);
  const std::int32_t row = baseline - whole - (fraction && baseline - whole > 0 ? 1 : 0);
  return static_cast<std::int16_t>(std::clamp(row, -1000, 1000));
}

}  // namespace

double Curve::density(double x) const {
  switch (family) {
    case CurveFamily::Normal:
      return normalDensity(x, a, b);
    case CurveFamily::Gamma:
      return gammaDensity(x, a, b);
    case CurveFamily::IrwinHall:
      return uniformMeanDensity(x, static_cast<int>(a), b, c);
    case CurveFamily::ScaledChi: {
      // x = b sqrt(X / a): X = a x^2 / b^2, dX/dx = 2 a x / b^2.
      if (x <= 0) return 0;
      return chiSquareDensity(a * x * x / (b * b), a) * 2 * a * x / (b * b);
    }
    case CurveFamily::ChiSquare:
      return chiSquareDensity(x, a);
    case CurveFamily::Uniform01:
      return x >= 0 && x <= 1 ? 1 : 0;
  }
  return 0;
}

double Curve::mean() const {
  switch (family) {
    case CurveFamily::Normal:
      return a;
    case CurveFamily::Gamma:
      return a * b;
    case CurveFamily::IrwinHall:
      return (b + c) / 2;
    // E sqrt(X / a) = sqrt(2 / a) Gamma((a + 1) / 2) / Gamma(a / 2)
    case CurveFamily::ScaledChi:
      return b * std::sqrt(2 / a) * std::exp(std::lgamma((a + 1) / 2) - std::lgamma(a / 2));
    case CurveFamily::ChiSquare:
      return a;
    case CurveFamily::Uniform01:
      return 0.5;
  }
  return 0;
}

double Curve::stdDev() const {
  switch (family) {
    case CurveFamily::Normal:
      return b;
    case CurveFamily::Gamma:
      return std::sqrt(a) * std::fabs(b);
    case CurveFamily::IrwinHall:
      return std::fabs(c - b) / std::sqrt(12 * a);
    case CurveFamily::ScaledChi: {  // E(b^2 X / a) = b^2
      const double m = mean();
      return std::sqrt(std::max(0.0, b * b - m * m));
    }
    case CurveFamily::ChiSquare:
      return std::sqrt(2 * a);
    case CurveFamily::Uniform01:
      return std::sqrt(1.0 / 12);
  }
  return 0;
}

std::optional<TheoryLaw> theoryLaw(StudyStatistic s, const StudyLaw& law, std::int16_t size) {
  const LawMoments m = law.profile->moments(law.params);
  const LawShape shape = law.profile->shape;
  const double n = size;
  TheoryLaw t{.statistic = s};
  Curve& curve = t.curves[0];
  switch (s) {
    case StudyStatistic::Mean:
      if (m.sd == 0) return std::nullopt;  // every sample mean is the law's mean
      if (shape == LawShape::Exponential) {
        // A sum of N exponential values is gamma with shape N: exactly.
        curve = {CurveFamily::Gamma, n, m.mean / n};
        t.line = formatted("curve: gamma, shape %d, scale %.4g: the mean of %d exponential values",
                           size, m.mean / n, size);
      } else if (shape == LawShape::Uniform && size <= MaxExactUniformMeanSize) {
        // A uniform law of that mean and standard deviation spans mean -+ sd sqrt 3.
        const double low = m.mean - m.sd * std::sqrt(3.0), high = m.mean + m.sd * std::sqrt(3.0);
        curve = {CurveFamily::IrwinHall, n, low, high};
        t.line = formatted("curve: Irwin-Hall, the mean of %d uniform values on [%.4g, %.4g]", size,
                           std::min(low, high), std::max(low, high));
      } else if (!law.profile->valueLaw.empty()) {
        // A sum of N values 0..4: the law convolved N times with itself, exactly.
        curve = {CurveFamily::Normal, m.mean, m.sd / std::sqrt(n)};
        t.sumLaw = {1.0};
        const std::span<const double> p = law.profile->valueLaw;
        for (std::int16_t i = 0; i < size; ++i) {
          std::vector<double> next(t.sumLaw.size() + p.size() - 1, 0.0);
          for (std::size_t j = 0; j < t.sumLaw.size(); ++j)
            for (std::size_t k = 0; k < p.size(); ++k) next[j + k] += t.sumLaw[j] * p[k];
          t.sumLaw = std::move(next);
        }
        t.line =
            formatted("steps: each bar's share under the exact law of the mean of %d values", size);
      } else {
        // The central limit: for gen_normal's sums of 12 uniform values and for the
        // uniform law above the exact law's size.
        curve = {CurveFamily::Normal, m.mean, m.sd / std::sqrt(n)};
        t.approximate = true;
        t.line = formatted("curve: approximately normal, mean %.4f, sd %.4f", m.mean,
                           m.sd / std::sqrt(n));
      }
      return t;
    case StudyStatistic::StdDev: {
      if (m.sd == 0) return std::nullopt;
      // Var(s^2) = SD^4 (2 / (N-1) + k / N) for any law of excess kurtosis k; the scaled
      // chi law whose degrees of freedom give that variance (N - 1 for the normal law,
      // which has k = 0): sd(s) = (SD / 2) sqrt(2 / (N-1) + k / N) to first order.
      const double v = 2 / (n - 1) + m.kurtosis / n;  // > 0: k >= -2 for every law
      const double degrees = 2 / v;
      curve = {CurveFamily::ScaledChi, degrees, m.sd};
      t.approximate = true;
      t.line =
          formatted("curve: approximately %.4g sqrt(chi-square(%.1f) / %.1f), excess kurtosis %.3g",
                    m.sd, degrees, degrees, m.kurtosis);
      return t;
    }
    case StudyStatistic::HiQuard:
      // With Xcp and S estimated from the ungrouped sample, HiQuard's law lies between
      // chi-square with 20 - 1 - 2 and with 20 - 1 degrees of freedom; the table's
      // two-decimal Za move it a little further.
      curve = {CurveFamily::ChiSquare, ChiSquareDegreesOfFreedom};
      t.curves[1] = {CurveFamily::ChiSquare, ChiSquareDegreesOfFreedom + 2};
      t.curveCount = 2;
      t.approximate = true;
      t.line =
          formatted("curves: chi-square %d, %d df (dashed): its law lies approximately between",
                    ChiSquareDegreesOfFreedom, ChiSquareDegreesOfFreedom + 2);
      return t;
    case StudyStatistic::PValue:
      curve = {CurveFamily::Uniform01};
      t.approximate = true;
      t.line = formatted(
          "curve: approximately uniform (0, 1): exactly only if HiQuard were chi-square(%d)",
          ChiSquareDegreesOfFreedom);
      return t;
    case StudyStatistic::None:
      break;
  }
  return std::nullopt;
}

const char* statisticName(StudyStatistic s) {
  switch (s) {
    case StudyStatistic::Mean:
      return "mean";
    case StudyStatistic::StdDev:
      return "sd";
    case StudyStatistic::HiQuard:
      return "HiQuard";
    case StudyStatistic::PValue:
      return "p";
    case StudyStatistic::None:
      break;
  }
  return "";
}

ChartInput StudyChart::input() const {
  ChartInput in{K, RelFreq.data(), MaxRelFreq, summary, VerticalScale::Screen};
  in.meanCaption = meanCaption;
  in.stdDevCaption = stdDevCaption;
  return in;
}

StudyChart buildStudyChart(const std::vector<double>& values, StudyStatistic s, const StudyLaw& law,
                           std::int16_t size, std::int16_t bins) {
  StudyChart c;
  c.K = bins;
  const double n = static_cast<double>(values.size());
  // Two passes in seed order: the same sums for any split of the work.
  double sum = 0, low = values[0], high = values[0];
  for (double v : values) {
    sum += v;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  const double mean = sum / n;
  double squares = 0;
  for (double v : values) squares += (v - mean) * (v - mean);
  const double sd = values.size() > 1 ? std::sqrt(squares / (n - 1)) : 0;

  c.low = low;
  const Extended lowE = doubleToExtended(low);
  c.width = extendedToDouble((doubleToExtended(high) - lowE) / Extended(bins));
  const Extended widthE = doubleToExtended(c.width);
  auto bin = [&](double v) {
    return static_cast<std::size_t>(c.width > 0 ? binOf(v, lowE, widthE, bins) : 1);
  };
  std::vector<std::int64_t> counts(static_cast<std::size_t>(bins) + 1, 0);
  for (double v : values) counts[bin(v)]++;
  for (std::int16_t i = 1; i <= bins; ++i)
    c.RelFreq[i] = extendedToReal6(Extended::fromInt64(counts[i]) /
                                   Extended::fromInt64(static_cast<std::int64_t>(values.size())));
  c.MaxRelFreq = maxRelFreq(c.RelFreq.data(), bins);  // as the histogram scales its chart
  c.summary = {doubleToReal6(mean), doubleToReal6(sd), doubleToReal6(low), doubleToReal6(high)};
  const std::string name = statisticName(s);
  c.meanCaption = "mean of " + name + " = ";
  c.stdDevCaption = "sd of " + name + " = ";

  c.theory = theoryLaw(s, law, size);
  if (c.theory && !c.theory->sumLaw.empty()) {
    // Each sum k gives the mean the summary keeps, Real6(k / N), counted as a value is.
    c.expectedShares.assign(static_cast<std::size_t>(bins) + 1, 0.0);
    for (std::size_t k = 0; k < c.theory->sumLaw.size(); ++k) {
      const Real6 kept =
          extendedToReal6(Extended::fromInt64(static_cast<std::int64_t>(k)) / Extended(size));
      c.expectedShares[bin(real6ToDouble(kept))] += c.theory->sumLaw[k];
    }
  }
  std::string first =
      std::to_string(values.size()) + " seeds: " + name + formatted(" mean %.5g sd %.5g", mean, sd);
  if (c.theory && c.theory->curveCount == 2) {
    const Curve& a = c.theory->curves[0];
    const Curve& b = c.theory->curves[1];
    first +=
        formatted(" (curves %.4g, %.4g; %.4g, %.4g)", a.mean(), a.stdDev(), b.mean(), b.stdDev());
  } else if (c.theory) {
    first +=
        formatted(" (curve %.5g, %.5g)", c.theory->curves[0].mean(), c.theory->curves[0].stdDev());
  }
  c.lines.push_back(first);
  c.lines.push_back(c.theory ? c.theory->line : "curve: none (the law has no spread)");
  // The share of seeds beyond each critical value of chi-square(17), against its level:
  // for HiQuard above the value, for p at or below the level.
  if (s == StudyStatistic::HiQuard || s == StudyStatistic::PValue) {
    std::string shares = s == StudyStatistic::HiQuard ? "beyond" : "p <=";
    for (const CriticalValue& v : ChiSquareCriticalValues17) {
      const double critical = v.valueThousandths / 1000.0;
      const double level = v.levelHundredths / 100.0;
      const auto counted = std::count_if(values.begin(), values.end(), [&](double x) {
        return s == StudyStatistic::HiQuard ? x > critical : x <= level;
      });
      shares += std::string(" ") + (s == StudyStatistic::HiQuard ? v.valueText : v.levelText) +
                ": " + formatted("%.2f%%", 100.0 * static_cast<double>(counted) / n) + " (" +
                std::to_string(v.levelHundredths) + "%)";
    }
    c.lines.push_back(shares);
  }
  return c;
}

void drawStudyOverlay(const StudyChart& c, Framebuffer& frame) {
  const ChartLayout layout = computeChartLayout(c.input(), frame.maxX(), frame.maxY());
  if (!c.expectedShares.empty()) {
    // Steps: across each bar's slot its expected share, joined from bar to bar.
    const Extended vScale = real6ToExtended(layout.VScale);
    auto levelOf = [&](std::int16_t i) {
      return curveRow(layout.Baseline,
                      doubleToExtended(c.expectedShares[static_cast<std::size_t>(i)]) * vScale);
    };
    for (std::int16_t i = 1; i <= c.K; ++i) {
      const auto left = static_cast<std::int16_t>(layout.BarOrigin + i * layout.BarWidth);
      const auto right = static_cast<std::int16_t>(left + layout.BarWidth);
      frame.line(left, levelOf(i), right, levelOf(i));
      if (i < c.K) frame.line(right, levelOf(i), right, levelOf(static_cast<std::int16_t>(i + 1)));
    }
  } else if (c.theory && c.width > 0) {
    // The expected relative frequency of a bin is the density times the bin's width.
    const Extended low = doubleToExtended(c.low), width = doubleToExtended(c.width);
    const Extended scale = width * real6ToExtended(layout.VScale);
    const int x0 = layout.BarOrigin + layout.BarWidth;
    const int x1 = layout.BarOrigin + (c.K + 1) * layout.BarWidth;
    for (int k = 0; k < c.theory->curveCount; ++k) {
      const Curve& curve = c.theory->curves[static_cast<std::size_t>(k)];
      auto yAt = [&](int px) {  // at the middle of column px
        const double v = extendedToDouble(low + Extended(2 * (px - x0) + 1) /
                                                    Extended(2 * layout.BarWidth) * width);
        const double density = curve.density(v);
        if (!std::isfinite(density)) return std::int16_t{-1000};
        return curveRow(layout.Baseline, doubleToExtended(density) * scale);
      };
      std::int16_t previous = yAt(x0);
      for (int px = x0 + 1; px < x1; ++px) {  // the pixels of the bars: low .. high
        const std::int16_t y = yAt(px);
        if (k == 0 || (px - x0) / DashPixels % 2 == 0)
          frame.line(static_cast<std::int16_t>(px - 1), previous, static_cast<std::int16_t>(px), y);
        previous = y;
      }
    }
  }
  for (std::size_t i = 0; i < c.lines.size(); ++i)
    frame.text(1, static_cast<std::int16_t>(FirstTextRow + TextRowStep * static_cast<int>(i)),
               c.lines[i]);
}

void drawStudyChart(const StudyChart& c, Framebuffer& frame) {
  const ChartInput input = c.input();
  const ChartLabels labels = buildChartLabels(input);
  renderChart(input, labels, frame);
  drawStudyOverlay(c, frame);
}

}  // namespace samples

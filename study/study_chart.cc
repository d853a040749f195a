#include "study/study_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "chisquare/chi_square_law.h"

namespace samples {

namespace {

// 8 x 8 cells: three lines of text fit under the horizontal axis's labels (which end
// at row 170 of 200).
constexpr std::int16_t FirstTextRow = 173;
constexpr std::int16_t TextRowStep = 9;

std::string printf3(const char* format, double a, double b = 0, double c = 0) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// The law's own mean and standard deviation (gen_normal's sum of twelve values has
// exactly MEAN and |SD|).
void lawMoments(const StudyLaw& law, double* mean, double* sd) {
  const double p0 = real6ToDouble(law.params[0]), p1 = real6ToDouble(law.params[1]);
  switch (law.kind) {
    case StudyLawKind::Uniform01: *mean = 0.5, *sd = std::sqrt(1.0 / 12); break;
    case StudyLawKind::Uniform: *mean = (p0 + p1) / 2, *sd = std::fabs(p1 - p0) / std::sqrt(12.0); break;
    case StudyLawKind::Exponential: *mean = p0, *sd = std::fabs(p0); break;
    case StudyLawKind::Normal: *mean = p0, *sd = std::fabs(p1); break;
    // 0.32, 0.40, 0.21, 0.04, 0.03 on 0..4: mean 1.06, E[X^2] 2.08
    case StudyLawKind::Discrete: *mean = 1.06, *sd = std::sqrt(2.08 - 1.06 * 1.06); break;
  }
}

// The double nearest to x (ties to even), in integer code. REQUIRES: |x| within the
// normal range of doubles, or 0.
double extendedToDouble(Extended x) {
  if (x.isZero()) return 0;
  const std::uint64_t m = x.significand();  // x = m 2^(field - 16383 - 63)
  std::uint64_t q = m >> 11;
  const std::uint64_t rest = m & 0x7FF;
  if (rest > 0x400 || (rest == 0x400 && (q & 1) != 0)) ++q;  // 2^53 at most: still exact
  const double d = std::ldexp(static_cast<double>(q), x.exponentField() - 16383 - 52);
  return x.signBit() ? -d : d;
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

Extended doubleToExtended(double x) {
  if (x == 0) return Extended();
  int e = 0;
  const double m = std::frexp(x, &e);  // x = m 2^e, 0.5 <= |m| < 1
  Extended v = Extended::fromInt64(static_cast<std::int64_t>(std::ldexp(m, 53)));  // exact
  for (int k = e - 53; k > 0; k -= std::min(k, 30)) v = v * Extended(1 << std::min(k, 30));
  for (int k = 53 - e; k > 0; k -= std::min(k, 30)) v = v / Extended(1 << std::min(k, 30));
  return v;
}

double chiSquareDensity(double x, int k) {
  if (x <= 0) return 0;
  const double half = k / 2.0;
  return std::exp((half - 1) * std::log(x) - x / 2 - half * std::log(2.0) - std::lgamma(half));
}

double TheoryLaw::density(double x) const {
  switch (statistic) {
    case StudyStatistic::Mean: {
      const double z = (x - location) / scale;
      return std::exp(-z * z / 2) / (scale * std::sqrt(2 * std::numbers::pi));
    }
    case StudyStatistic::StdDev: {
      // s = SD sqrt(X / (N - 1)) with X chi-square of N - 1 degrees: X = (N-1) s^2 / SD^2
      if (x <= 0) return 0;
      const double n1 = degrees;
      return chiSquareDensity(n1 * x * x / (location * location), degrees) * 2 * n1 * x /
             (location * location);
    }
    case StudyStatistic::HiQuard: return chiSquareDensity(x, degrees);
    case StudyStatistic::PValue: return x >= 0 && x <= 1 ? 1 : 0;
    case StudyStatistic::None: break;
  }
  return 0;
}

double TheoryLaw::mean() const {
  switch (statistic) {
    case StudyStatistic::Mean: return location;
    case StudyStatistic::StdDev: {
      // E[s] = SD c4, c4 = sqrt(2 / (N-1)) Gamma(N/2) / Gamma((N-1)/2)
      const double n1 = degrees;
      return location * std::sqrt(2 / n1) * std::exp(std::lgamma((n1 + 1) / 2) - std::lgamma(n1 / 2));
    }
    case StudyStatistic::HiQuard: return degrees;
    case StudyStatistic::PValue: return 0.5;
    case StudyStatistic::None: break;
  }
  return 0;
}

double TheoryLaw::stdDev() const {
  switch (statistic) {
    case StudyStatistic::Mean: return scale;
    case StudyStatistic::StdDev: {
      const double m = mean();
      return std::sqrt(std::max(0.0, location * location - m * m));
    }
    case StudyStatistic::HiQuard: return std::sqrt(2.0 * degrees);
    case StudyStatistic::PValue: return std::sqrt(1.0 / 12);
    case StudyStatistic::None: break;
  }
  return 0;
}

std::optional<TheoryLaw> theoryLaw(StudyStatistic s, const StudyLaw& law, std::int16_t size) {
  double mean = 0, sd = 0;
  lawMoments(law, &mean, &sd);
  TheoryLaw t{.statistic = s};
  switch (s) {
    case StudyStatistic::Mean:
      if (sd == 0) return std::nullopt;  // every sample mean is the law's mean
      t.location = mean;
      t.scale = sd / std::sqrt(static_cast<double>(size));
      return t;
    case StudyStatistic::StdDev:
      if (law.kind != StudyLawKind::Normal || sd == 0 || size < 2) return std::nullopt;
      t.location = sd;
      t.degrees = size - 1;
      return t;
    case StudyStatistic::HiQuard:
      t.degrees = 17;  // 20 intervals less 1, less the 2 parameters estimated
      return t;
    case StudyStatistic::PValue: return t;
    case StudyStatistic::None: break;
  }
  return std::nullopt;
}

const char* statisticName(StudyStatistic s) {
  switch (s) {
    case StudyStatistic::Mean: return "mean";
    case StudyStatistic::StdDev: return "sd";
    case StudyStatistic::HiQuard: return "HiQuard";
    case StudyStatistic::PValue: return "p";
    case StudyStatistic::None: break;
  }
  return "";
}

ChartInput StudyChart::input() const {
  return {K, RelFreq.data(), MaxRelFreq, summary, VerticalScale::Screen};
}

StudyChart buildStudyChart(const std::vector<double>& values, StudyStatistic s,
                           const StudyLaw& law, std::int16_t size, std::int16_t bins) {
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
  std::vector<std::int64_t> counts(static_cast<std::size_t>(bins) + 1, 0);
  for (double v : values)
    counts[static_cast<std::size_t>(c.width > 0 ? binOf(v, lowE, widthE, bins) : 1)]++;
  c.MaxRelFreq = real6Constant(-99999, 10);  // below every frequency, as the histogram's
  for (std::int16_t i = 1; i <= bins; ++i) {
    c.RelFreq[i] = extendedToReal6(Extended::fromInt64(counts[i]) /
                                   Extended::fromInt64(static_cast<std::int64_t>(values.size())));
    if (real6ToExtended(c.RelFreq[i]) > real6ToExtended(c.MaxRelFreq)) c.MaxRelFreq = c.RelFreq[i];
  }
  c.summary = {extendedToReal6(doubleToExtended(mean)), extendedToReal6(doubleToExtended(sd)),
               extendedToReal6(doubleToExtended(low)), extendedToReal6(doubleToExtended(high))};

  c.theory = theoryLaw(s, law, size);
  std::string first = std::to_string(values.size()) + " seeds: " + statisticName(s) +
                      printf3(" mean %.4f sd %.4f", mean, sd);
  if (c.theory)
    first += printf3(" (theory %.4f, %.4f)", c.theory->mean(), c.theory->stdDev());
  c.lines.push_back(first);
  switch (s) {
    case StudyStatistic::Mean:
      c.lines.push_back(c.theory ? printf3("curve: normal, mean %.4f, sd %.4f", c.theory->location,
                                           c.theory->scale)
                                 : "curve: none (the law has no spread)");
      break;
    case StudyStatistic::StdDev:
      c.lines.push_back(c.theory
                            ? printf3("curve: SD sqrt(chi-square(%.0f) / %.0f), SD %.4f",
                                      c.theory->degrees, c.theory->degrees, c.theory->location)
                            : "curve: none (theory gives one for the normal law)");
      break;
    case StudyStatistic::HiQuard: {
      c.lines.push_back("curve: chi-square, 17 degrees of freedom");
      // The share of seeds beyond each critical value, against its level.
      std::string shares = "beyond";
      for (const CriticalValue& v : ChiSquareCriticalValues17) {
        const double critical = v.valueThousandths / 1000.0;
        const auto beyond = std::count_if(values.begin(), values.end(),
                                          [critical](double x) { return x > critical; });
        shares += std::string(" ") + v.valueText + ": " +
                  printf3("%.2f%%", 100.0 * static_cast<double>(beyond) / n) + " (" +
                  std::to_string(v.levelHundredths) + "%)";
      }
      c.lines.push_back(shares);
      break;
    }
    case StudyStatistic::PValue: c.lines.push_back("curve: uniform on (0, 1)"); break;
    case StudyStatistic::None: break;
  }
  return c;
}

void drawStudyOverlay(const StudyChart& c, Framebuffer& frame) {
  const ChartLayout layout = computeChartLayout(c.input(), frame.maxX(), frame.maxY());
  if (c.theory && c.width > 0) {
    // The expected relative frequency of a bin is the density times the bin's width.
    const Extended low = doubleToExtended(c.low), width = doubleToExtended(c.width);
    const Extended scale = width * real6ToExtended(layout.VScale);
    const int x0 = layout.BarOrigin + layout.BarWidth;
    const int x1 = layout.BarOrigin + (c.K + 1) * layout.BarWidth;
    auto yAt = [&](int px) {  // at the middle of column px
      const double v = extendedToDouble(
          low + Extended(2 * (px - x0) + 1) / Extended(2 * layout.BarWidth) * width);
      const double density = c.theory->density(v);
      if (!std::isfinite(density)) return std::int16_t{-1000};
      return curveRow(layout.Baseline, doubleToExtended(density) * scale);
    };
    std::int16_t previous = yAt(x0);
    for (int px = x0 + 1; px < x1; ++px) {  // the pixels of the bars: low .. high
      const std::int16_t y = yAt(px);
      frame.line(static_cast<std::int16_t>(px - 1), previous, static_cast<std::int16_t>(px), y);
      previous = y;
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

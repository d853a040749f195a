#include "histogram/fitted_law.h"

#include "histogram/histogram_texts.h"
#include "lib/law_functions.h"
#include "lib/number_text.h"

namespace samples {

namespace {

// P(za <= Z <= zb) for za <= zb, each tail taken from the side where it is small.
Extended standardNormalBetween(Extended za, Extended zb) {
  const Extended zero;
  if (za >= zero) return normalUpperTail(za) - normalUpperTail(zb);
  if (zb <= zero) return normalUpperTail(-zb) - normalUpperTail(-za);
  return Extended(1) - normalUpperTail(-za) - normalUpperTail(zb);
}

// 1 - e^-t for t >= 0, 0 below: the exponential law's distribution at t means.
Extended exponentialBelow(Extended t) {
  if (t <= Extended()) return Extended();
  return Extended(1) - exponential(-t);
}

Extended clamp(Extended x, Extended low, Extended high) {
  return x < low ? low : x > high ? high : x;
}

// The point a law that cannot spread puts its mass on; false for a law that spreads.
bool singlePoint(const FittedLaw& law, Extended* point) {
  const Extended first = real6ToExtended(law.first), second = real6ToExtended(law.second);
  switch (law.family) {
    case LawFamily::Normal:
      *point = first;
      return second.isZero();
    case LawFamily::UnitUniform:
      return false;
    case LawFamily::RangeUniform:
      *point = first;
      return !(first < second);
    case LawFamily::Exponential:
      *point = first;
      return first.isZero();
  }
  return false;
}

}  // namespace

FittedLaw fitLaw(LawFamily family, const SampleSummary& summary) {
  switch (family) {
    case LawFamily::Normal:
      return {family, summary.Mean, summary.StdDev};
    case LawFamily::UnitUniform:
      return {family, Real6{}, real6Constant(1, 1)};
    case LawFamily::RangeUniform:
      return {family, summary.Min, summary.Max};
    case LawFamily::Exponential:
      return {family, summary.Mean, Real6{}};
  }
  return {family, Real6{}, Real6{}};
}

Extended lawProbability(const FittedLaw& law, Extended low, Extended high) {
  Extended point;
  if (singlePoint(law, &point)) return low <= point && point < high ? Extended(1) : Extended();
  const Extended first = real6ToExtended(law.first), second = real6ToExtended(law.second);
  switch (law.family) {
    case LawFamily::Normal:
      return standardNormalBetween((low - first) / second, (high - first) / second);
    case LawFamily::UnitUniform:
    case LawFamily::RangeUniform:
      return (clamp(high, first, second) - clamp(low, first, second)) / (second - first);
    case LawFamily::Exponential: {
      // For a negative mean the law is mirrored: values at or below 0.
      const Extended a = exponentialBelow(low / first), b = exponentialBelow(high / first);
      return first.signBit() ? a - b : b - a;
    }
  }
  return Extended();
}

namespace {

// e^-t for t >= 0, 1 below: the exponential law above t means.
Extended exponentialAbove(Extended t) {
  if (t <= Extended()) return Extended(1);
  return exponential(-t);
}

// P(X < x) and P(X >= x) under a law that spreads, each from the side where it is small.
Extended lawBelow(const FittedLaw& law, Extended x) {
  const Extended first = real6ToExtended(law.first), second = real6ToExtended(law.second);
  switch (law.family) {
    case LawFamily::Normal: {
      const Extended z = (x - first) / second;
      return z <= Extended() ? normalUpperTail(-z) : Extended(1) - normalUpperTail(z);
    }
    case LawFamily::UnitUniform:
    case LawFamily::RangeUniform:
      return (clamp(x, first, second) - first) / (second - first);
    case LawFamily::Exponential:
      return first.signBit() ? exponentialAbove(x / first) : exponentialBelow(x / first);
  }
  return Extended();
}

Extended lawAbove(const FittedLaw& law, Extended x) {
  const Extended first = real6ToExtended(law.first), second = real6ToExtended(law.second);
  switch (law.family) {
    case LawFamily::Normal: {
      const Extended z = (x - first) / second;
      return z >= Extended() ? normalUpperTail(z) : Extended(1) - normalUpperTail(-z);
    }
    case LawFamily::UnitUniform:
    case LawFamily::RangeUniform:
      return (second - clamp(x, first, second)) / (second - first);
    case LawFamily::Exponential:
      return first.signBit() ? exponentialBelow(x / first) : exponentialAbove(x / first);
  }
  return Extended();
}

}  // namespace

std::array<Real6, BinArrayLength> expectedFrequencies(const FittedLaw& law, const Real6* BinBounds,
                                                      std::int16_t K) {
  std::array<Real6, BinArrayLength> ExpFreq{};
  Extended point;
  const bool onePoint = singlePoint(law, &point);
  for (std::int16_t i = 1; i <= K; ++i) {
    const Extended low = real6ToExtended(BinBounds[i]), high = real6ToExtended(BinBounds[i + 1]);
    if (onePoint) {
      // As countBins counts it: bin K takes everything at or above its lower bound.
      const bool counted = point >= low && (i == K || point < high);
      ExpFreq[i] = counted ? real6Constant(1, 1) : Real6{};
    } else {
      // As countBins counts: the end bins take the law beyond them too, so that the
      // column sums to 1.
      const Extended p = K == 1   ? Extended(1)
                         : i == 1 ? lawBelow(law, high)
                         : i == K ? lawAbove(law, low)
                                  : lawProbability(law, low, high);
      // Two tails of nearly one value may differ by a last bit the wrong way.
      ExpFreq[i] = p < Extended() ? Real6{} : extendedToReal6(p);
    }
  }
  return ExpFreq;
}

std::string lawLegend(const FittedLaw& law) {
  const std::string first = formatFixed(real6ToExtended(law.first), 0, 3);
  const std::string second = formatFixed(real6ToExtended(law.second), 0, 3);
  const HistogramTexts& texts = histogramTexts();
  switch (law.family) {
    case LawFamily::Normal:
      return std::string(texts.normalLegend) + first + std::string(texts.normalLegendStdDev) +
             second;
    case LawFamily::UnitUniform:
      return std::string(texts.unitUniformLegend);
    case LawFamily::RangeUniform:
      return std::string(texts.rangeUniformLegend) + first + "; " + second + "]";
    case LawFamily::Exponential:
      return std::string(texts.exponentialLegend) + first;
  }
  return {};
}

}  // namespace samples

// The laws the programs compare a sample with, in one place: e^x and pi, the normal law's
// upper tail and erfc, the chi-square law's upper tail, and the densities the study's
// curves are drawn with.
//
// The Extended functions are built from Extended's own operations (+, -, x, /, sqrt and
// the suite's correctly rounded ln) with fixed term counts in a fixed order, so the
// processor's Extended and the software one, on any machine, give the same bits: their
// results are printed (the fitted law's expected frequencies, the p-value). Nothing here
// stops. The normal tail and erfc keep an algorithm each, though one is the other at
// z / sqrt 2: the fitted law's figures come from the first and the p-values from the
// second, bit for bit as they were recorded.
//
// The densities are plain double arithmetic: they only place the pixels of a curve.
#ifndef LIB_LAW_FUNCTIONS_H_
#define LIB_LAW_FUNCTIONS_H_

#include "lib/extended.h"

namespace samples {

// e^x within a few units in the last place for x <= 11000; 0 below -11000. x = k ln 2 + r
// with |r| <= 0.35 (ln 2 split so that k x its high part is exact), e^r by its Taylor
// series to r^24 / 24!, then the exact scaling by 2^k. x above 11000 is taken as 11000:
// no caller asks for it (the laws need x <= 0).
Extended exponential(Extended x);

// pi rounded to the 64-bit significand (C90FDAA2 2168C234 C4.. rounds up).
Extended pi();

// The upper tail P(Z >= z) of the standard normal law, within about 1e-16 relative for
// 0 <= z <= 6: below z = 2 the series 1/2 - density x (z + z^3/3 + z^5/15 + ...), from 2
// on the continued fraction taken from its 200th level.
// REQUIRES: z >= 0
Extended normalUpperTail(Extended z);

// erfc(x) for x >= 0. Below x = 4 (x^2 < 16) it is 1 - erf x with erf x = e^-x^2 times
// a series of 120 positive terms (so that near 4 the difference keeps about 40 bits);
// from 4 on, Laplace's continued fraction taken at a fixed depth of 60.
// REQUIRES: x >= 0
Extended complementaryErrorFunction(const Extended& x);

// P(chi-square with `degrees` degrees of freedom >= x), for an odd number 2n + 1 of
// degrees by its closed form, with y = x / 2:
//   Q(n + 1/2, y) = erfc(sqrt y) + e^-y x sum over k = 1..n of y^(k - 1/2) / Gamma(k + 1/2),
// within about 1e-15 relative for 17 degrees and x in [0, 4000].
// REQUIRES: x >= 0; degrees odd and positive
Extended chiSquareUpperTail(const Extended& x, int degrees);

// Densities at x, 0 outside the law's support.
double normalDensity(double x, double mean, double sd);  // sd > 0
// The gamma law of shape k and scale s; a negative scale is the law of -X.
double gammaDensity(double x, double shape, double scale);
double chiSquareDensity(double x, double degrees);  // degrees > 0, not only whole
// The mean of n uniform values on [low, high] (either order; low != high): Irwin and
// Hall's law of their sum, whose alternating sum loses digits as n grows (at n = 20 its
// terms reach about 10^3 times the density at the centre: some 1e-13 relative).
double uniformMeanDensity(double x, int n, double low, double high);

}  // namespace samples

#endif  // LIB_LAW_FUNCTIONS_H_

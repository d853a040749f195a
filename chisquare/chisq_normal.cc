// chisq_normal: the chi-square test of the normal law on the first 200 values of "h3".
#include "chisquare/chi_square_report.h"
#include "chisquare/normal_intervals.h"
#include "lib/console.h"
#include "lib/program_start.h"
#include "lib/stop.h"

namespace {
samples::ChiSquareSample X;
samples::NormalIntervals intervals;
}  // namespace

int main() {
  samples::startProgram("chisq_normal");
  samples::readChiSquareSample(X);
  intervals = samples::buildNormalIntervals(X);
  samples::writeChiSquareReport(intervals);
  samples::skipLine();  // the wait for Enter: nothing was read before
  samples::halt(0);
}

// chisq_normal: the chi-square test of the normal law on the first 200 values of "h3".
#include "chisquare/chi_square_report.h"
#include "chisquare/normal_intervals.h"
#include "lib/command_line.h"
#include "lib/console.h"
#include "lib/program_start.h"
#include "lib/stop.h"

namespace {
// main fills X from the file and then intervals from X; writeExplanation later needs both.
samples::ChiSquareSample X;
samples::NormalIntervals intervals;
// Stays false unless it is set through its address, which the option table below holds.
bool explain = false;

const samples::ProgramOption Options[] = {
    {.name = "--explain",
     .help = "after the report, what HiQuard means: the degrees of freedom, the critical\n"
             "                values, the p-value, the verdict at the significance level 0.05,\n"
             "                a warning on rounded data, and the expected counts of the intervals",
     .flag = &explain},
};

constexpr samples::ProgramUsage Usage = {
    .programName = "chisq_normal",
    .synopsis = "[--explain]",
    .description =
        "Tests the normal distribution on the first 200 values of the sample file \"h3\" in the\n"
        "current directory: twenty intervals equally probable under the normal distribution with\n"
        "the sample's mean and standard deviation, their observed and expected counts, and the\n"
        "chi-square statistic HiQuard. Asks nothing; waits for Enter at the end.\n"
        "Reads: h3 (six-byte reals, at least 200, as gen_normal writes them)\n",
    .options = Options};
}  // namespace

int main(int argc, char** argv) {
  // Comes first because explain must have its value before the choice made after the report.
  samples::readCommandLine({argc, argv}, Usage);
  samples::startProgram("chisq_normal");
  // A file with fewer than 200 values leaves ioErrorCode set, so the steps below still calculate
  // but their writes print nothing.
  samples::readChiSquareSample(X);
  intervals = samples::buildNormalIntervals(X);
  // The report hands back the very sum it printed, so the verdict and the p-value are judged on
  // the same rounded HiQuard.
  const samples::Real6 HiQuard = samples::writeChiSquareReport(intervals);
  if (explain) samples::writeExplanation(X, intervals, HiQuard);
  samples::skipLine();  // the wait for Enter: nothing was read before
  samples::halt(0);
}

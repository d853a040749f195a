// sample_text FILE | sample_text --exact FILE | sample_text --write FILE < data.txt
#include <unistd.h>

#include "lib/command_line.h"
#include "lib/io_error.h"
#include "lib/program_start.h"
#include "sampletext/sample_text.h"

namespace {

// The tables below hold the addresses of exact, writeFile and file, so the three mean something
// only once readCommandLine has run.
bool exact = false;
bool writeFile = false;
const char* file[1] = {};

constexpr samples::ProgramOption Options[] = {
    {.name = "--exact",
     .help = "each real also with its exact decimal value, after a tab",
     .flag = &exact},
    {.name = "--write",
     .help = "write FILE from standard input, one number a line",
     .flag = &writeFile},
};

constexpr samples::ProgramUsage Usage = {
    .programName = "sample_text",
    .synopsis = "[--exact] FILE\n       sample_text --write FILE < data.txt",
    .description =
        "Prints a sample file as text, one value a line: \"h\", \"h1\", \"h2\" and \"h3\" as "
        "reals,\n"
        "each in the shortest decimal form that reads back to the same six-byte real,\n"
        "\"b\" as integers. The kind comes from the file's name; FILE may have a directory.\n"
        "With --write, reads at most 500 numbers, one a line, and writes them as that\n"
        "sample file, rounded as the generators store a typed number; a bad line is\n"
        "refused with its number and then nothing is written.\n",
    .options = Options,
    .operands = file,
};

}  // namespace

int main(int argc, char** argv) {
  samples::readCommandLine({argc, argv}, Usage);
  // --exact only adds a column to printed text and --write prints none, so the pair is refused
  // instead of one of them being ignored.
  if (exact && writeFile)
    samples::refuseCommandLine(Usage.programName, "--exact and --write together");
  // The kind is settled from the name alone, before the file is opened: dir/b gives Integers, h4
  // gives nothing.
  const auto kind = samples::sampleKindOf(file[0]);
  if (!kind)
    samples::refuseCommandLine(Usage.programName,
                               "FILE must be named h, h1, h2, h3 or b, as a sample file is");
  samples::startProgram(Usage.programName);
  // printSample never returns, so what follows is reached only with --write.
  if (!writeFile) samples::printSample(file[0], *kind, exact);
  // Standard output is not used: closed at the start is no failure here.
  if (samples::firstIoError() == samples::IoInvalidHandle) samples::resetIoError();
  // writeSample does not return either, so main needs no return here; its input must be the run's
  // standard input.
  samples::writeSample(file[0], *kind, samples::standardInputBytes());
}

// sample_study: many samples at once, the law of a statistic, and the teacher's key.
#include <unistd.h>

#include <thread>

#include "lib/program_start.h"
#include "lib/stop.h"
#include "lib/system_console.h"
#include "study/study_options.h"
#include "study/study_run.h"

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
  // The host says whether its output is a terminal; the page's workers take the key. The
  // command-line runner marks a terminal on standard error, the page's workers never do.
  const bool outputTerminal = samples::isCharacterDevice(STDOUT_FILENO);
#else
  const bool outputTerminal = isatty(STDOUT_FILENO) == 1;
#endif
  const bool progressTerminal = isatty(STDERR_FILENO) == 1;
  const samples::StudyOptions options = samples::readStudyOptions(
      {argc, argv}, static_cast<int>(std::thread::hardware_concurrency()), outputTerminal);
  samples::startProgram("sample_study", samples::StandardOutput::MaybeUnused);
  samples::halt(
      samples::runStudy(options, {.output = outputTerminal, .progress = progressTerminal}));
}

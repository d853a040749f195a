// sample_study: many samples at once, the law of a statistic, and the teacher's key.
#include <unistd.h>

#include <thread>

#include "lib/program_start.h"
#include "lib/stop.h"
#include "study/study_options.h"
#include "study/study_run.h"

int main(int argc, char** argv) {
  const bool outputTerminal = isatty(STDOUT_FILENO) == 1;
  const samples::StudyOptions options = samples::readStudyOptions(
      {argc, argv}, static_cast<int>(std::thread::hardware_concurrency()), outputTerminal);
  samples::startProgram("sample_study");
  samples::halt(samples::runStudy(
      options, {.output = outputTerminal, .progress = isatty(STDERR_FILENO) == 1}));
}

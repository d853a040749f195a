// The run of a class study over many seeds, on several threads.
//
// The seeds are cut into chunks of consecutive seeds; each thread takes the next chunk
// that is free, computes its seeds (study_seed.h) and hands back its rows; the rows are
// written in seed order as the chunks complete, so the key has the same bytes for any
// number of threads. A thread runs at most a few chunks ahead of the writer, so memory
// stays flat whatever the seed count: the statistic of the chart keeps 8 bytes a seed.
//
// Files appear whole or not at all: the key is written to a temporary file beside it and
// renamed at the end; each sample file is written under a temporary name and renamed,
// and a seed's directory is made under a temporary name and renamed once it holds its
// file. Ctrl-C (exit 255) and SIGTERM (143) stop the threads after the seed in hand;
// the temporary files are removed before the run ends.
#ifndef STUDY_STUDY_RUN_H_
#define STUDY_STUDY_RUN_H_

#include "study/study_options.h"

namespace samples {

struct StudyTerminal {
  bool output = false;    // standard output: the table instead of CSV
  bool progress = false;  // standard error: the progress bar
};

// Returns the exit code: 0, or 1 after a message on standard error (a file that cannot
// be written). Ends the run itself at an ending signal.
int runStudy(const StudyOptions& options, StudyTerminal terminal);

}  // namespace samples

#endif  // STUDY_STUDY_RUN_H_

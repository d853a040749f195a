/*
 * Carries out a study: computes the figures of each seed in chunks, passes their CSV rows on in
 * seed order, and then writes the statistics to a file or draws their chart. With several threads,
 * workers take chunk numbers under a mutex, compute without it and leave the rows in done_, while
 * the thread that started them is the one that writes rows. Sample files are written by whichever
 * thread computes the seed, so they appear in no fixed order. Values read from an earlier study
 * skip the computation and go straight to the chart.
 */
#include "study/study_run.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32
// Windows: the bytes as they are, the handle not inherited; no symbolic links to refuse,
// and a directory's permissions are not bits.
#define O_CLOEXEC (_O_BINARY | _O_NOINHERIT)
#define O_NOFOLLOW 0
#define lstat stat
#define mkdir(path, mode) mkdir(path)
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "histogram/chart.h"
#include "lib/extended.h"
#include "lib/file_replacement.h"
#include "lib/io_error.h"
#include "lib/keyboard_break.h"
#include "lib/program_start.h"
#include "lib/write_all.h"
#include "screen/png_picture.h"
#include "study/study_chart.h"
#include "study/study_values.h"

namespace samples {

namespace {

// The unit of work handed to a thread. 130 seeds make (130 + 63) / 64 = 3 chunks, the last holding
// 2 seeds.
constexpr std::int64_t ChunkSeeds = 64;
// Bounds the rows waiting in memory when one chunk is slow: 4 threads may run at most 16 chunks,
// or 1024 seeds, ahead of the writer.
constexpr std::int64_t ChunksAheadPerThread = 4;

void say(const std::string& text) {
  const std::string line = "sample_study: " + text + "\n";
  writeAll(2, line.data(), line.size());
}

std::string errnoText(int err) { return std::strerror(err); }

// DIR/SEED/NAME. A new seed's directory is filled under a temporary name and renamed, so
// that an interrupted run leaves no empty or half-filled SEED directory; in one that is
// there (a seed again, an earlier run) the file is replaced as every output is. Failures
// name what the user sees, never a temporary.
bool writeSampleEntry(const char* dir, std::int32_t SEED, std::string_view name,
                      const std::string& bytes, std::string* error) {
  const std::string seedDir = std::string(dir) + "/" + std::to_string(SEED);
  const std::string path = seedDir + "/" + std::string(name);
  auto failed = [&](const std::string& why) {
    *error = "cannot write \"" + path + "\": " + why;
    return false;
  };
  int err = 0;
  std::string reason;
  struct stat st;
  // lstat looks at the entry itself, so a symbolic link in place of the SEED directory, even one
  // leading to a directory, is refused further down rather than followed.
  if (::lstat(seedDir.c_str(), &st) != 0) {
    TemporaryDirectory fresh;
    if (!fresh.make(seedDir, name, &err)) return failed(errnoText(err));
    const std::string inside = fresh.path() + "/" + std::string(name);
    const int fd = descriptorAboveConsole(
        ::open(inside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd < 0) return failed(errnoText(errno));
    const bool good = writeAll(fd, bytes.data(), bytes.size(), &err);
    // Some file systems report a failed write only at close, so its result counts too. After a
    // failed write, that earlier error is the one kept.
    if (::close(fd) != 0 && good) err = errno;
    if (!good || err != 0) return failed(errnoText(err));
    if (fresh.keepAs(seedDir, &err)) return true;
    // The same SEED twice in a seeds file: the directory came meanwhile.
    if (err != EEXIST && err != ENOTEMPTY)
      return failed(err == ENOTDIR ? "\"" + seedDir + "\" is not a directory" : errnoText(err));
  } else if (!S_ISDIR(st.st_mode)) {
    return failed("\"" + seedDir + "\" is not a directory");
  }
  if (!replaceFile(path.c_str(), OutputKind::SampleCopy, bytes, &err, &reason))
    return failed(reason);
  return true;
}

// Fields are joined without quoting, and alignedTable later splits at each comma, so no field of
// keyFields may contain one.
std::string csvRow(const SeedFigures& f, bool chiSquare) {
  int count = 0;
  const std::array<std::string, 9> fields = keyFields(f, chiSquare, &count);
  std::string row;
  for (int k = 0; k < count; ++k) {
    if (k > 0) row += ',';
    row += fields[static_cast<std::size_t>(k)];
  }
  return row + "\n";
}

// The rows as a table: each column right-aligned to its widest entry, two blanks apart.
std::string alignedTable(const std::string& header, const std::string& rows) {
  std::vector<std::vector<std::string>> cells;
  auto split = [&cells](std::string_view line) {
    std::vector<std::string> row;
    std::size_t start = 0;
    for (;;) {
      const std::size_t comma = line.find(',', start);
      row.emplace_back(line.substr(start, comma - start));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    cells.push_back(row);
  };
  split(header);
  std::size_t start = 0;
  // REQUIRES: each row ends in a newline, as csvRow makes it. The loop moves to end + 1, which
  // would wrap to the start of the text if no newline were found.
  while (start < rows.size()) {
    const std::size_t end = rows.find('\n', start);
    split(std::string_view(rows).substr(start, end - start));
    start = end + 1;
  }
  std::vector<std::size_t> widths;
  for (const auto& row : cells)
    for (std::size_t k = 0; k < row.size(); ++k) {
      if (widths.size() <= k) widths.push_back(0);
      widths[k] = std::max(widths[k], row[k].size());
    }
  std::string text;
  for (const auto& row : cells) {
    for (std::size_t k = 0; k < row.size(); ++k) {
      if (k > 0) text += "  ";
      text += std::string(widths[k] - row[k].size(), ' ') + row[k];
    }
    text += "\n";
  }
  return text;
}

// Rounds to the nearest second, then prints hours, minutes and seconds: 3725.6 becomes 3726 and
// reads 1:02:06. The hours are not limited to two digits.
std::string clock(double seconds) {
  const long s = static_cast<long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  return text;
}

// One run from start to exit code. While workers exist, nextChunk_, written_, done_ and stop_ are
// read and changed under mutex_; seedsDone_ is atomic because the progress line reads it without
// the lock. The key and the table rows belong to the starting thread alone. The options are held
// by reference and must outlive the object.
class Study {
 public:
  // rows_ is false just when the rows would go to a terminal and there are more than 100 of them;
  // they are then not even formatted. values_ gets one place a seed when a statistic is asked for
  // and otherwise stays empty, which tells computeChunk to store nothing.
  Study(const StudyOptions& o, StudyTerminal terminal)
      : o_(o),
        terminal_(terminal),
        chiSquare_(hasChiSquare(o.law, o.size)),
        table_(!o.keyPath && terminal.output),
        rows_(o.keyPath || !terminal.output || o.count() <= MaxTableSeeds),
        chunks_((o.count() + ChunkSeeds - 1) / ChunkSeeds),
        window_(ChunksAheadPerThread * o.threads) {
    if (o.of != StudyStatistic::None && !o.chartValues())
      values_.assign(static_cast<std::size_t>(o.count()), 0.0);
  }

  int run();

 private:
  void computeChunk(std::int64_t chunk, SeedSample& sample, std::string& rows, std::string& error);
  void work();
  bool runInline();
  bool runThreads();
  bool openOutput();
  bool emit(const std::string& rows);
  void showProgress(bool last);
  void removeTemporaries();
  // Standard output takes the rows, the table or the chart's lines; a failure there is
  // the run's I/O failure (162 for a reader gone), as in every program.
  bool writeOut(const std::string& text);
  // The end of a run that did not finish: its reason said, no temporary left.
  int failed();
  int finishChart(const std::vector<double>& values);
  int writeValues();

  const StudyOptions& o_;
  const StudyTerminal terminal_;
  const bool chiSquare_;
  const bool table_;
  const bool rows_;
  const std::int64_t chunks_;
  const std::int64_t window_;
  std::vector<double> values_;

  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable chunkDone_;
  std::int64_t nextChunk_ = 0;
  std::int64_t written_ = 0;
  std::map<std::int64_t, std::string> done_;
  bool stop_ = false;
  std::string failure_;
  std::atomic<std::int64_t> seedsDone_{0};

  FileReplacement key_;
  std::string tableRows_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastProgress_;
  bool shown_ = false;
};

// Appends the chunk's rows to rows and stops at the first seed that leaves a text in error.
// studySeed fills sample, which sampleFileBytes then reads, so threads must not share one. The
// "break" text only stops the work: run() asks about the keyboard break before it would report a
// failure.
void Study::computeChunk(std::int64_t chunk, SeedSample& sample, std::string& rows,
                         std::string& error) {
  const std::string_view fileName = o_.law.profile->file->name;
  const std::int64_t first = chunk * ChunkSeeds;
  const std::int64_t end = std::min(first + ChunkSeeds, o_.count());
  for (std::int64_t index = first; index < end && error.empty(); ++index) {
    if (keyboardBreakTyped()) {
      error = "break";
      break;
    }
    const SeedFigures f = studySeed(o_.law, o_.size, o_.seedAt(index), sample);
    if (rows_) rows += csvRow(f, chiSquare_);
    // No lock is needed: each index belongs to one chunk and each chunk to one thread, so no two
    // threads write the same element.
    if (!values_.empty()) values_[static_cast<std::size_t>(index)] = statisticValue(f, o_.of);
    if (o_.samplesDir)
      writeSampleEntry(o_.samplesDir, f.SEED, fileName, sampleFileBytes(o_.law, sample), &error);
    seedsDone_.fetch_add(1, std::memory_order_relaxed);
  }
}

void Study::work() {
  // The processor's Extended runs in this thread's x87 mode, which a new thread need not
  // inherit from the one that started it.
  prepareExtendedArithmetic();
  static thread_local SeedSample sample;  // 4 kB: off the thread's stack
  for (;;) {
    std::int64_t chunk;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // With 2 threads the window is 8: while nothing is written, chunks 0 to 7 may be taken and
      // chunk 8 waits until written_ reaches 1. The other two conditions wake a worker so that it
      // can leave.
      workReady_.wait(
          lock, [&] { return stop_ || nextChunk_ >= chunks_ || nextChunk_ < written_ + window_; });
      if (stop_ || nextChunk_ >= chunks_) return;
      chunk = nextChunk_++;
    }
    std::string rows;
    std::string error;
    computeChunk(chunk, sample, rows, error);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!error.empty()) {
      if (failure_.empty()) failure_ = error;
      stop_ = true;
      workReady_.notify_all();
    }
    // A failed chunk is filed as well, but its rows are not written: stop_ was set under this same
    // lock, and the writer tests it before taking a chunk.
    done_[chunk] = std::move(rows);
    chunkDone_.notify_all();
  }
}

bool Study::openOutput() {
  if (!o_.keyPath) return true;
  if (key_.begin(o_.keyPath, OutputKind::Output)) return true;
  say(std::string("cannot write the key \"") + o_.keyPath + "\": " + key_.reason());
  return false;
}

// Table rows are collected because the column widths are known only once the last row is there;
// otherwise rows go out at once, to the key file or to standard output. runThreads calls this
// without holding the mutex.
bool Study::emit(const std::string& rows) {
  if (table_) {
    tableRows_ += rows;
    return true;
  }
  if (o_.keyPath) {
    if (key_.write(rows.data(), rows.size())) return true;
    failure_ = std::string("cannot write the key \"") + o_.keyPath + "\": " + key_.reason();
    return false;
  }
  return writeOut(rows);
}

void Study::showProgress(bool last) {
  if (!terminal_.progress) return;
  const auto now = std::chrono::steady_clock::now();
  if (!last && now - lastProgress_ < std::chrono::milliseconds(200)) return;
  lastProgress_ = now;
  if (last) {
    if (!shown_) return;
    const std::string clear = "\r" + std::string(79, ' ') + "\r";
    writeAll(2, clear.data(), clear.size());
    return;
  }
  const std::int64_t doneSeeds = seedsDone_.load(std::memory_order_relaxed);
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double rate = seconds > 0 ? doneSeeds / seconds : 0;
  // The bar has 30 places: 45 of 90 seeds fill 15. The division is sound because the options hold
  // at least one seed.
  const int filled = static_cast<int>(30.0 * doneSeeds / o_.count());
  char text[160];
  std::snprintf(text, sizeof text, "\r[%-30s] %lld/%lld seeds  %.0f/s  %s left ",
                std::string(static_cast<std::size_t>(filled), '#').c_str(),
                static_cast<long long>(doneSeeds), static_cast<long long>(o_.count()), rate,
                rate > 0 ? clock((o_.count() - doneSeeds) / rate).c_str() : "?");
  writeAll(2, text, std::strlen(text));
  shown_ = true;
}

void Study::removeTemporaries() { key_.abandon(); }

bool Study::writeOut(const std::string& text) {
  // The system gives the lowest free descriptor to the next file opened, so after such a start
  // number 1 could stand for some other file of the run.
  if (standardOutputClosedAtStart()) {
    setIoError(IoInvalidHandle, "standard output: closed when the program started");
    return false;
  }
  int err = 0;
  if (writeAll(1, text.data(), text.size(), &err)) return true;
  setIoError(ioCodeFromErrno(err), std::string("standard output: write failed: ") + errnoText(err));
  return false;
}

// failure_ is empty when standard output failed, since writeOut records that through setIoError;
// nothing is said here in that case.
int Study::failed() {
  if (!failure_.empty()) say(failure_);
  removeTemporaries();
  return 1;  // a failure of standard output keeps its own number (stop.h)
}

// One thread: each chunk computed and written in turn.
bool Study::runInline() {
  static SeedSample sample;
  for (std::int64_t chunk = 0; chunk < chunks_; ++chunk) {
    std::string rows, error;
    computeChunk(chunk, sample, rows, error);
    if (!error.empty()) {
      failure_ = error;
      break;
    }
    if (!emit(rows)) break;
    // Counted after the rows are out, so a failure in this loop leaves written_ below chunks_,
    // which is how run() learns of it.
    ++written_;
    showProgress(false);
  }
  return keyboardBreakTyped();
}

// Several: the threads compute, this one writes the chunks in order.
bool Study::runThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return runInline();  // a browser build without threads: the page splits the work instead
#endif
  std::vector<std::thread> threads;
  const int count = static_cast<int>(std::min<std::int64_t>(o_.threads, chunks_));
  {
    const EndingSignalsBlocked blocked;  // the signals stay with this thread
    for (int t = 0; t < count; ++t) threads.emplace_back([this] { work(); });
  }

  {
    std::unique_lock<std::mutex> lock(mutex_);
    while (written_ < chunks_ && !stop_) {
      // The 100 ms limit lets the loop look for a keyboard break and refresh the progress line
      // even while no chunk is finished.
      chunkDone_.wait_for(lock, std::chrono::milliseconds(100),
                          [&] { return stop_ || done_.count(written_) != 0; });
      if (keyboardBreakTyped()) break;
      while (!stop_ && done_.count(written_) != 0) {
        std::string rows = std::move(done_[written_]);
        done_.erase(written_);
        ++written_;
        workReady_.notify_all();
        // Writing may be slow, so the lock is released meanwhile and workers can file results and
        // take new chunks.
        lock.unlock();
        const bool good = emit(rows);
        lock.lock();
        if (!good) stop_ = true;
      }
      lock.unlock();
      showProgress(false);
      lock.lock();
    }
    // Set on every way out of the loop. After a break, workers may be waiting for the window to
    // move, and without this wake-up the joins below would not end.
    stop_ = true;
    workReady_.notify_all();
  }
  for (std::thread& t : threads) t.join();
  return keyboardBreakTyped();
}

// The key is opened before the samples directory is made and before any seed is computed, so a key
// that cannot be opened costs no work. Afterwards a break is handled first, then failure, then the
// table, the key's commit, and last the values or the chart.
int Study::run() {
  if (const std::vector<double>* values = o_.chartValues()) return finishChart(*values);
  const std::string warning = consecutiveSeedsWarning(o_);
  if (!warning.empty()) say(warning);
  if (!openOutput()) return 1;
  if (o_.samplesDir && ::mkdir(o_.samplesDir, 0777) != 0 && errno != EEXIST) {
    say(std::string("cannot make \"") + o_.samplesDir + "\": " + errnoText(errno));
    removeTemporaries();
    return 1;
  }
  const std::string header = keyHeader(chiSquare_) + "\n";
  if (rows_ && !table_ && !emit(header)) return failed();
  start_ = lastProgress_ = std::chrono::steady_clock::now();
  const bool broken = o_.threads == 1 ? runInline() : runThreads();
  showProgress(true);
  if (broken || keyboardBreakTyped()) {
    removeTemporaries();
    checkKeyboardBreak();  // 255 for Ctrl-C, 143 for SIGTERM
  }
  if (written_ < chunks_) return failed();
  if (table_ && rows_ && !writeOut(alignedTable(keyHeader(chiSquare_), tableRows_)))
    return failed();
  if (o_.keyPath && !key_.commit()) {
    say(std::string("cannot write the key \"") + o_.keyPath + "\": " + key_.reason());
    return 1;
  }
  // readStudyOptions accepts --values only with --of, so values_ has been filled here, one value a
  // seed in seed order.
  if (o_.valuesPath) return writeValues();
  return o_.of == StudyStatistic::None ? 0 : finishChart(values_);
}

int Study::writeValues() {
  int err = 0;
  std::string reason;
  if (replaceFile(o_.valuesPath, OutputKind::Output, encodeStudyValues(values_), &err, &reason))
    return 0;
  say(std::string("cannot write \"") + o_.valuesPath + "\": " + reason);
  return 1;
}

// The chart context outlives the run: showChart ends it.
StudyChart chart;

void drawOverlay(const void* context, Framebuffer& frame) {
  drawStudyOverlay(*static_cast<const StudyChart*>(context), frame);
}

// The text lines are left out when standard output has just received the key as CSV, so that they
// do not mix with its rows. With --png the picture is written and the function returns an exit
// code; otherwise it hands over to the window.
int Study::finishChart(const std::vector<double>& values) {
  chart = buildStudyChart(values, o_.of, o_.law, o_.size, o_.bins);
  // With --values-from standard output holds no key: the lines go there too.
  if (o_.keyPath || terminal_.output || o_.chartValues()) {
    std::string text;
    for (const std::string& line : chart.lines) text += line + "\n";
    if (!writeOut(text)) return failed();
  }
  if (o_.pngPath) {
    Framebuffer frame;
    drawStudyChart(chart, frame);
    std::string bytes, reason;
    bytes.reserve(MaxPngPictureBytes);
    int err = 0;
    if (!encodePngPicture(frame, &bytes, &reason) ||
        !replaceFile(o_.pngPath, OutputKind::Output, bytes, &err, &reason)) {
      say(std::string("cannot write the chart to \"") + o_.pngPath + "\": " + reason);
      return 1;
    }
    return 0;
  }
  // Static like chart, whose address it carries as the context for drawOverlay. No return follows,
  // because control does not come back from showChart.
  static PreparedChart prepared = prepareChart(chart.input(), nullptr, {drawOverlay, &chart});
  showChart(prepared);  // ends the run at Enter or when the window closes
}

}  // namespace

int runStudy(const StudyOptions& options, StudyTerminal terminal) {
  Study study(options, terminal);
  return study.run();
}

}  // namespace samples

// Sample files of arbitrary bytes (any exponent byte, zero exponents with other bytes
// set, a partial last record), read as the histogram and chi-square programs read them.
// - recordCount is the number of whole records and leaves the position alone; each
//   record read is the file's six bytes; the partial record fills the front of the
//   buffer and keeps the rest, with 100; a read past it changes nothing.
// - The summary's extremes are values of the sample, Min <= Max.
// - The histogram's bins hold every value once: the counts add up to V1.
// - The chi-square counts add up to the number of values below the last boundary, each
//   value counted at most once.
// Arithmetic stops (205 for values too large to sum) are outcomes, not failures.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "chisquare/normal_intervals.h"
#include "histogram/binning.h"
#include "lib/extended.h"
#include "lib/io_error.h"
#include "lib/real6.h"
#include "lib/sample_file.h"
#include "lib/sample_summary.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using samples::Extended;
using samples::Real6;
using samples::real6ToExtended;

bool writeSampleFile(const std::uint8_t* data, std::size_t size) {
  const int fd = ::open("h3", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool whole = ::write(fd, data, size) == static_cast<ssize_t>(size);
  ::close(fd);
  return whole;
}

bool sameValue(const Real6& a, const Real6& b) { return real6ToExtended(a) == real6ToExtended(b); }

void checkReading(const std::uint8_t* data, std::size_t size) {
  samples::resetIoError();
  samples::SampleFile file;
  file.bind("h3");
  file.openForReading(6);
  FUZZ_CHECK(file.isOpen() && samples::ioErrorCode == 0);
  const std::int32_t count = file.recordCount();
  FUZZ_CHECK(count == static_cast<std::int32_t>(size / 6));
  std::uint8_t buffer[6] = {0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5};
  for (std::int32_t i = 0; i < count; ++i) {
    file.readRecord(buffer);
    FUZZ_CHECK(std::memcmp(buffer, data + 6 * i, 6) == 0);
    if (i % 7 == 3) FUZZ_CHECK(file.recordCount() == count);
  }
  FUZZ_CHECK(samples::ioErrorCode == 0);
  std::uint8_t expected[6];
  std::memcpy(expected, buffer, 6);
  const std::size_t rest = size % 6;
  std::memcpy(expected, data + size - rest, rest);
  file.readRecord(buffer);
  FUZZ_CHECK(std::memcmp(buffer, expected, 6) == 0);
  FUZZ_CHECK(samples::ioErrorCode == samples::IoReadPastEnd);
  file.readRecord(buffer);
  FUZZ_CHECK(std::memcmp(buffer, expected, 6) == 0);
  file.close();
  FUZZ_CHECK(samples::ioErrorCode == samples::IoReadPastEnd);
}

void checkHistogram(const std::uint8_t* data, std::size_t size, std::int16_t K) {
  samples::resetIoError();  // a stop would report the read past the end on stderr
  std::int16_t V1 = static_cast<std::int16_t>(size / 6 > 500 ? 500 : size / 6);
  if (V1 < 2) return;  // 0 and 1 stop at the summary by design
  Real6 x[samples::MaxSampleSize + 1];
  for (std::int16_t i = 1; i <= V1; ++i) std::memcpy(x[i].bytes.data(), data + 6 * (i - 1), 6);
  const samples::SampleSummary s = samples::summarizeSample(x, V1);
  bool minFound = false, maxFound = false;
  for (std::int16_t i = 1; i <= V1; ++i) {
    minFound = minFound || sameValue(x[i], s.Min);
    maxFound = maxFound || sameValue(x[i], s.Max);
    FUZZ_CHECK(real6ToExtended(s.Min) <= real6ToExtended(x[i]));
    FUZZ_CHECK(real6ToExtended(x[i]) <= real6ToExtended(s.Max));
  }
  FUZZ_CHECK(minFound && maxFound);

  Real6 bounds[samples::BinArrayLength];
  std::int16_t counts[samples::BinArrayLength];
  const Real6 width = samples::binWidth(s, K);
  samples::fillBinBounds(s.Min, width, K, bounds);
  samples::countBins(x, V1, bounds, K, counts);
  int total = 0;
  for (std::int16_t i = 1; i <= K; ++i) {
    FUZZ_CHECK(counts[i] >= 0);
    total += counts[i];
  }
  FUZZ_CHECK(total == V1);
}

void checkChiSquare() {
  samples::resetIoError();
  samples::ChiSquareSample X;
  samples::readChiSquareSample(X);
  samples::resetIoError();
  const samples::NormalIntervals t = samples::buildNormalIntervals(X);
  int below = 0;
  for (std::int16_t j = 1; j <= t.N; ++j) {
    if (real6ToExtended(X[j]) < real6ToExtended(t.G[t.K])) ++below;
  }
  int total = 0;
  for (std::int16_t i = 1; i <= t.K; ++i) {
    if (i > 1) FUZZ_CHECK(real6ToExtended(t.G[i - 1]) <= real6ToExtended(t.G[i]));
    const Extended f = real6ToExtended(t.f[i]);
    const std::int32_t n = f.truncToInt32();
    FUZZ_CHECK(f == Extended(n) && n >= 0);
    total += n;
  }
  FUZZ_CHECK(total == below);
}

char sampleDir[] = "/tmp/sample_file_fuzz.XXXXXX";

void removeSampleDir() {
  ::unlink("h3");
  ::rmdir(sampleDir);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  samples_fuzz::leaveStopsByException();
  // The sample file lives in a directory of its own (so paths given to the fuzzer must
  // be absolute); stop lines go nowhere.
  if (::mkdtemp(sampleDir) == nullptr || ::chdir(sampleDir) != 0) std::abort();
  std::atexit(removeSampleDir);
  const int null = ::open("/dev/null", O_WRONLY);
  if (null < 0 || ::dup2(null, 1) < 0) std::abort();
  ::close(null);
  return 0;
}

// Byte 0: the bin count; the rest: the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 1 + 6 * 501) return -1;
  const auto K = static_cast<std::int16_t>(1 + data[0] % samples::MaxBinCount);
  ++data;
  --size;
  if (!writeSampleFile(data, size)) std::abort();
  checkReading(data, size);
  try {
    checkHistogram(data, size, K);
  } catch (const samples_fuzz::Stopped&) {
  }
  try {
    checkChiSquare();
  } catch (const samples_fuzz::Stopped&) {
  }
  return 0;
}

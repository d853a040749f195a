#include "histogram/histogram_run.h"

#include <array>
#include <cstdint>
#include <string>

#include "histogram/binning.h"
#include "histogram/chart.h"
#include "histogram/dialogue.h"
#include "histogram/frequency_table.h"
#include "histogram/histogram_texts.h"
#include "lib/console.h"
#include "lib/program_start.h"
#include "lib/real6.h"
#include "lib/sample_file.h"
#include "lib/sample_summary.h"

namespace samples {

void runHistogram(const HistogramBuild& build, const char* pictureFile) {
  startProgram(build.programName);
  using namespace histogram_texts;

  // Entry 0 of every array unused: samples and bins are indexed from 1.
  std::array<Real6, MaxSampleSize + 1> x{};
  std::array<Real6, BinArrayLength> BinBounds{};
  std::array<std::int16_t, BinArrayLength> BinCounts{};
  std::array<Real6, BinArrayLength> RelFreq{};

  // 1.
  SampleFile file;
  file.bind(build.fileName, build.writtenBy);
  file.openForReading(6);

  // 2.
  std::int16_t V1 = 0;
  for (;;) {
    writeText(histogram_texts::inRunLanguage(SizePromptHead));
    writeInteger(file.recordCount());
    writeText(histogram_texts::inRunLanguage(SizePromptTail));
    endLine();
    flushOutput();
    const std::int32_t typed = readInteger();  // leaves the rest of its line
    const SizeAnswer answer = judgeSampleSize(typed, file.recordCount());
    if (answer == SizeAnswer::Accepted) {
      V1 = static_cast<std::int16_t>(typed);  // 0..500
      break;
    }
    if (answer == SizeAnswer::TooLarge) {
      writeText(histogram_texts::inRunLanguage(build.tooLargeText));  // the next prompt follows
      flushOutput();
    }
  }

  // 3.
  for (std::int16_t i = 1; i <= V1; ++i) file.readRecord(x[i].bytes.data());
  const SampleSummary summary = summarizeSample(x.data(), V1);

  // 4.
  file.close();
  skipLine();

  // 5.
  std::int16_t K = 0;
  for (;;) {
    writeText(histogram_texts::inRunLanguage(BinPromptHead));
    writeInteger(MaxBinCount);
    writeText(histogram_texts::inRunLanguage(BinPromptTail));
    flushOutput();
    const std::int32_t typed = readInteger();
    skipLine();
    if (binCountAccepted(typed)) {
      K = static_cast<std::int16_t>(typed);  // 0..39
      break;
    }
  }

  // 6.
  const Real6 BinWidth = binWidth(summary, K);
  fillBinBounds(summary.Min, BinWidth, K, BinBounds.data());
  countBins(x.data(), V1, BinBounds.data(), K, BinCounts.data());

  // 7.
  for (std::int16_t i = 1; i <= K; ++i) {
    RelFreq[i] = relativeFrequency(BinCounts[i], V1);
    writeText(boundLine(histogram_texts::inRunLanguage(build.boundCaption), BinBounds[i],
                        BinBounds[i + 1]));
    endLine();
    writeText(frequencyLine(histogram_texts::inRunLanguage(build.frequencyCaption), RelFreq[i]));
    endLine();
    flushOutput();
  }
  // 8. The chart made ready while the user reads the table, so that the Enter shows it
  // at once; nothing appears before the Enter.
  const Real6 MaxRelFreq = maxRelFreq(RelFreq.data(), K);
  prepareChart({K, RelFreq.data(), MaxRelFreq, summary, build.scale}, pictureFile);
  skipLine();

  // 9.
  showChart();
}

}  // namespace samples

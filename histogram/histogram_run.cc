#include "histogram/histogram_run.h"

#include <optional>

#include "histogram/chart.h"
#include "histogram/dialogue.h"
#include "histogram/frequency_table.h"
#include "histogram/histogram_texts.h"
#include "histogram/tabulation.h"
#include "lib/console.h"
#include "lib/program_start.h"
#include "lib/sample_file.h"

namespace samples {

namespace {

// The two table lines of each bin, and with ExpFreq a third, the law's.
void writeFrequencyTable(const HistogramBuild& build, const Tabulation& t, const Real6* ExpFreq) {
  const BuildTexts& captions = buildTexts(build);
  for (std::int16_t i = 1; i <= t.K; ++i) {
    writeText(boundLine(captions.boundCaption, t.BinBounds[i], t.BinBounds[i + 1]));
    endLine();
    writeText(frequencyLine(captions.frequencyCaption, t.RelFreq[i]));
    endLine();
    if (ExpFreq != nullptr) {
      writeText(frequencyLine(histogramTexts().expectedCaption, ExpFreq[i]));
      endLine();
    }
    flushOutput();
  }
}

}  // namespace

void runHistogram(const HistogramBuild& build, const HistogramOptions& options) {
  startProgram(build.programName);
  // 1.
  SampleFile file;
  file.bind(*build.file);
  file.openForReading();
  // 2, 3.
  const std::int16_t V1 = askSampleSize(file, build);
  const HistogramSample sample = readSample(file, V1);
  // 4.
  file.close();
  skipLine();
  // 5, 6, 7.
  const Tabulation table = tabulate(sample, askBinCount());
  std::optional<LawFit> fit;
  if (options.fit) fit = fitLawToTabulation(build.law, table);
  const ChartInput input = chartInputOf(table, build.scale, fit ? &*fit : nullptr);
  writeFrequencyTable(build, table, input.ExpFreq);
  // 8. The chart made ready while the user reads the table, so that the Enter shows it
  // at once; nothing appears before the Enter.
  PreparedChart chart = prepareChart(input, options.pictureFile);
  skipLine();
  // 9.
  showChart(chart);
}

}  // namespace samples

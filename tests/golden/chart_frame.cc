// chart_frame FILE V1 K [--fit] [en]: the chart a histogram build shows for the first V1
// values of the sample file FILE (h3, h, h1, h2) in the current directory with K bins (with
// --fit the fitted law's marks and legend; with en the English labels), drawn into
// a framebuffer by the program's own steps (tabulation.h, renderChart), as text: the
// items with their coordinates, the count of lit pixels and a checksum of every pixel.
// For the golden runs, where no window can be shown (a build without graphics, an
// emulator).
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "histogram/builds.h"
#include "histogram/chart_layout.h"
#include "histogram/tabulation.h"
#include "lib/language.h"
#include "lib/sample_file.h"
#include "screen/framebuffer.h"

namespace samples {
namespace {

const char* kindName(ChartItemKind k) {
  switch (k) {
    case ChartItemKind::Rectangle:
      return "rectangle";
    case ChartItemKind::Line:
      return "line";
    case ChartItemKind::Text:
      return "text";
    case ChartItemKind::Dots:
      return "dots";
    case ChartItemKind::Spot:
      return "spot";
  }
  return "?";
}

// The four builds by their file (buildForFile is for the compiler only).
const HistogramBuild* buildFor(std::string_view file) {
  for (const HistogramBuild* b : {&BuildH3, &BuildH, &BuildH1, &BuildH2})
    if (file == b->file->name) return b;
  return nullptr;
}

int run(const char* fileName, std::int16_t V1, std::int16_t K, bool fit) {
  const HistogramBuild* build = buildFor(fileName);
  if (build == nullptr || V1 < 1 || V1 > MaxSampleSize || K < 1 || K > MaxBinCount) {
    std::fputs(
        "chart_frame FILE V1 K [--fit]: FILE one of h3 h h1 h2, 1 <= V1 <= 500, "
        "1 <= K <= 39\n",
        stderr);
    return 2;
  }
  // As the histogram run computes them, through its own steps.
  SampleFile file;
  file.bind(*build->file);
  file.openForReading();
  const HistogramSample sample = readSample(file, V1);
  file.close();
  const Tabulation table = tabulate(sample, K);
  std::optional<LawFit> law;
  if (fit) law = fitLawToTabulation(build->law, table);
  const ChartInput input = chartInputOf(table, build->scale, law ? &*law : nullptr);

  static Framebuffer frame;  // 1.2 MB: not on the stack
  const ChartLabels labels = buildChartLabels(input);
  const ChartDrawing drawing = renderChart(input, labels, frame);

  std::printf("chart of %s: V1 %d, K %d, screen %d x %d\n", fileName, V1, K, Framebuffer::Width,
              Framebuffer::Height);
  for (int n = 0; n < drawing.count; ++n) {
    const ChartItem& item = drawing.items[n];
    if (item.kind == ChartItemKind::Text) {
      std::printf("%s %d %d \"%.*s\"\n", kindName(item.kind), item.x1, item.y1,
                  static_cast<int>(item.text.size()), item.text.data());
    } else if (item.kind == ChartItemKind::Spot) {
      std::printf("%s %d %d\n", kindName(item.kind), item.x1, item.y1);
    } else if (item.kind == ChartItemKind::Dots) {
      std::printf("%s %d %d %d\n", kindName(item.kind), item.x1, item.y1, item.x2);
    } else {
      std::printf("%s %d %d %d %d\n", kindName(item.kind), item.x1, item.y1, item.x2, item.y2);
    }
  }
  // FNV-1a over the pixels' bytes, row by row.
  std::uint64_t hash = 0xCBF29CE484222325u;
  long lit = 0;
  for (int i = 0; i < Framebuffer::Width * Framebuffer::Height; ++i) {
    const std::uint32_t p = frame.pixels()[i];
    if (p != Framebuffer::Black) ++lit;
    for (int b = 0; b < 4; ++b) {
      hash ^= (p >> (8 * b)) & 0xFF;
      hash *= 0x100000001B3u;
    }
  }
  std::printf("pixels lit %ld, checksum %016" PRIX64 "\n", lit, hash);
  return 0;
}

}  // namespace
}  // namespace samples

// chart_frame FILE V1 K [--fit] [en]: "en" draws the English labels and legend.
int main(int argc, char** argv) {
  bool fit = false;
  for (; argc > 4; --argc) {
    const std::string_view last = argv[argc - 1];
    if (last == "en" && samples::currentLanguage() != samples::Language::English) {
      samples::setLanguage(samples::Language::English);
    } else if (last == "--fit" && !fit) {
      fit = true;
    } else {
      break;
    }
  }
  if (argc != 4) return samples::run("", 0, 0, false);
  return samples::run(argv[1], static_cast<std::int16_t>(std::atoi(argv[2])),
                      static_cast<std::int16_t>(std::atoi(argv[3])), fit);
}

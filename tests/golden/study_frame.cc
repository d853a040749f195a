// study_frame LAW [PARAMETER...] --seeds A..B [--size N] --of STATISTIC [--bins K]: the
// chart sample_study shows for that study, drawn into a framebuffer by the study's own
// chart, as text: its bars' frequencies, its text lines, the count of lit pixels and a
// checksum of every pixel. For the golden runs, where no window is shown and no PNG
// library may be at hand.
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "study/study_chart.h"
#include "study/study_options.h"

int main(int argc, char** argv) {
  using namespace samples;
  const StudyOptions o = readStudyOptions({argc, argv}, 1, false);
  if (o.of == StudyStatistic::None) refuseCommandLine("study_frame", "--of is missing");
  std::vector<double> values(static_cast<std::size_t>(o.count()));
  SeedSample sample;
  for (std::int64_t i = 0; i < o.count(); ++i)
    values[static_cast<std::size_t>(i)] =
        statisticValue(studySeed(o.law, o.size, o.seedAt(i), sample), o.of);
  const StudyChart chart = buildStudyChart(values, o.of, o.law, o.size, o.bins);
  static Framebuffer frame;  // 512 kB: not on the stack
  drawStudyChart(chart, frame);

  std::printf("chart of %s over %lld seeds, K %d\n", statisticName(o.of),
              static_cast<long long>(o.count()), chart.K);
  for (int i = 1; i <= chart.K; ++i) {
    const auto& b = chart.RelFreq[static_cast<std::size_t>(i)].bytes;
    std::printf("bar %d: %02X %02X %02X %02X %02X %02X\n", i, b[0], b[1], b[2], b[3], b[4], b[5]);
  }
  for (const std::string& line : chart.lines) std::printf("text \"%s\"\n", line.c_str());
  // FNV-1a over the pixels' bytes, row by row, as chart_frame takes it.
  std::uint64_t hash = 0xCBF29CE484222325u;
  long lit = 0;
  for (int i = 0; i < Framebuffer::Width * Framebuffer::Height; ++i) {
    const std::uint32_t p = frame.pixels()[i];
    if (p != Framebuffer::Black) ++lit;
    for (int k = 0; k < 4; ++k) {
      hash ^= (p >> (8 * k)) & 0xFF;
      hash *= 0x100000001B3u;
    }
  }
  std::printf("pixels lit %ld, checksum %016" PRIX64 "\n", lit, hash);
  return 0;
}

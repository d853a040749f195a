// The chart kept as a picture: the histogram programs with --png FILE, run as a user runs
// them, with no display at all. The picture is read back with libpng and checked against
// the chart's layout in the 640 x 200 mode, each row of the mode twice.
#include <gtest/gtest.h>

#if SAMPLES_PNG
#include <png.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

#include "tests/fault_support.h"
#include "tests/support/histogram_texts.h"
#include "tests/support/process.h"
#include "tests/support/skip.h"
#include "tests/support/temp_dir.h"

namespace samples_test {
namespace {

// A histogram program with its arguments, in dir with no display.
RunResult runHistogram(const TempDir& dir, const std::string& program,
                       const std::vector<std::string>& args, const std::string& typed) {
  return runProgram(program, typed, {.cwd = dir.path(), .args = args});
}

struct Picture {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> gray;  // 0 or 255 a pixel
  bool white(int x, int y) const {
    return gray.at(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) == 255;
  }
};

// Where the tests have no libpng, neither have the programs: those tests skip.
bool decode(const std::string& bytes, Picture* p) {
#if SAMPLES_PNG
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  image.format = PNG_FORMAT_GRAY;
  p->width = image.width;
  p->height = image.height;
  p->gray.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, p->gray.data(), 0, nullptr) != 0;
#else
  (void)bytes;
  (void)p;
  return false;
#endif
}

// The example (1, 2, 3, 4 in two bins of half the values each) in every build: the
// table as without --png, no failure line, exit 0, and the picture of the chart: axes,
// frame and the two bars, 99 pixels high under the screen rule of hist_h3 (MaxY div 2)
// and 100 in the others.
TEST(ChartPicture, EveryBuildWritesTheChartWithNoDisplay) {
  SAMPLES_SKIP_UNLESS(Needs().build(BuildFeature::Png));
  for (const fault::HistogramBuildTexts& b : fault::histogramBuilds()) {
    TempDir dir;
    ASSERT_TRUE(dir.writeFile(b.file, counting(4)));
    const RunResult r = runHistogram(dir, b.program, {"--png", "chart.png"}, "4\n2\n\n\n");
    EXPECT_EQ(sizePrompt(4) + BinPrompt + exampleTable(b.captions), r.out) << b.program;
    EXPECT_EQ("", r.err) << b.program;
    EXPECT_EQ(0, r.exitCode) << b.program;
    Picture p;
    ASSERT_TRUE(decode(dir.readFile("chart.png"), &p)) << b.program;
    ASSERT_EQ(640u, p.width);
    ASSERT_EQ(400u, p.height);
    // Each row of the mode twice: rows 2y and 2y + 1 alike.
    for (int y = 0; y < 400; y += 2)
      for (int x = 0; x < 640; ++x)
        ASSERT_EQ(p.white(x, y), p.white(x, y + 1)) << b.program << " " << x << "," << y;
    auto white = [&p](int x, int y) { return p.white(x, 2 * y); };
    for (int x = 44; x <= 599; ++x) EXPECT_TRUE(white(x, 160)) << b.program << " axis " << x;
    EXPECT_FALSE(white(43, 160));
    EXPECT_FALSE(white(600, 160));
    for (int y = 19; y <= 160; ++y) EXPECT_TRUE(white(44, y)) << b.program << " axis " << y;
    EXPECT_FALSE(white(44, 18));
    for (int x = 299; x <= 559; ++x) EXPECT_TRUE(white(x, 3) && white(x, 49)) << x;
    // Bars of K = 2: width 166 from 49, in slots 1 and 2.
    const int top = b.program == "hist_h3" ? 160 - 99 : 160 - 100;
    for (const int x1 : {215, 381}) {
      for (int y = top; y <= 160; ++y) EXPECT_TRUE(white(x1, y)) << b.program << " bar " << y;
      EXPECT_TRUE(white(x1 + 80, top)) << b.program;  // the top: the row under it is inside
      EXPECT_FALSE(white(x1 + 80, top + 1)) << b.program;
    }
  }
}

// --fit through the program as a user runs it: the third table line of each bin, and in
// the picture the law's level over each bar and the legend under the axis. The example's
// normal law (mean 2.5, standard deviation sqrt(5/3)) gives each end bin (below 2, from 3
// on) 1 - Phi(0.3873) = 0.3493, 69 pixels at 198 a unit, above the first bar (0.25, 49
// pixels) and inside the third (0.5, 99); without --fit the legend's rows stay dark.
TEST(ChartPicture, FitMarksTheLawOverTheBars) {
  SAMPLES_SKIP_UNLESS(Needs().build(BuildFeature::Png));
  int legendPixels[2] = {0, 0};
  for (const bool fit : {false, true}) {
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("h3", counting(4)));
    std::vector<std::string> args = {"--png", "chart.png"};
    if (fit) args.push_back("--fit");
    const RunResult r = runHistogram(dir, "hist_h3", args, "4\n3\n\n\n");
    EXPECT_EQ(0, r.exitCode);
    const std::string expected = "\x8E\x86\x88\x84\x80\x85\x8C\x80\x9F  3.49";  // ОЖИДАЕМАЯ
    std::size_t lines = 0;
    for (std::size_t at = r.out.find(expected); at != std::string::npos;
         at = r.out.find(expected, at + 1))
      ++lines;
    EXPECT_EQ(fit ? 2u : 0u, lines) << r.out;
    Picture p;
    ASSERT_TRUE(decode(dir.readFile("chart.png"), &p));
    auto white = [&p](int x, int y) { return p.white(x, 2 * y); };
    for (const int x1 : {173, 421}) {  // bars 1 and 3, 124 pixels wide
      const int centre = x1 + 62, level = 160 - 69;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          EXPECT_EQ(fit, white(centre + dx, level + dy)) << "spot " << x1 << " " << dx << dy;
      EXPECT_EQ(fit, white(x1 + 1, level) && white(x1 + 3, level) && !white(x1 + 2, level));
    }
    for (int y = 179; y < 187; ++y)
      for (int x = 73; x < 640; ++x) legendPixels[fit] += white(x, y);
  }
  EXPECT_EQ(0, legendPixels[0]);
  EXPECT_GT(legendPixels[1], 100);
}

TEST(ChartPicture, SameAnswersSameBytes) {
  SAMPLES_SKIP_UNLESS(Needs().build(BuildFeature::Png));
  std::string first;
  for (int run = 0; run < 2; ++run) {
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("h3", counting(40)));
    const RunResult r = runHistogram(dir, "hist_h3", {"--png", "c.png"}, "40\n7\n\n\n");
    EXPECT_EQ(0, r.exitCode);
    const std::string bytes = dir.readFile("c.png");
    ASSERT_FALSE(bytes.empty());
    if (run == 0) first = bytes;
    EXPECT_TRUE(first == bytes) << "the second run's picture differs";
  }
}

// Arguments: --help names --png and touches nothing; anything else is refused with one
// line and 2, before any file is read or written.
TEST(ChartPicture, HelpAndRefusedArguments) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* out;  // the start of standard output
    const char* err;
  };
  const Case Cases[] = {
      {{"--help"}, 0, "Usage: hist_h3 [--png FILE] [--fit]\n", ""},
      {{"--png"}, 2, "", "hist_h3: --png needs a FILE (see --help)\n"},
      {{"--bogus"}, 2, "", "hist_h3: unknown argument \"--bogus\" (see --help)\n"},
      {{"--png", "a.png", "b.png"}, 2, "", "hist_h3: unknown argument \"b.png\" (see --help)\n"},
  };
  for (const Case& c : Cases) {
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("h3", counting(4)));
    const RunResult r = runHistogram(dir, "hist_h3", c.args, "4\n2\n\n\n");
    EXPECT_EQ(c.exitCode, r.exitCode) << c.args[0];
    EXPECT_EQ(c.out, r.out.substr(0, std::string(c.out).size())) << c.args[0];
    if (c.exitCode != 0) {
      EXPECT_EQ("", r.out) << c.args[0];
    }
    EXPECT_EQ(c.err, r.err) << c.args[0];
    EXPECT_FALSE(dir.exists("a.png"));
    EXPECT_EQ(counting(4), dir.readFile("h3"));
  }
}

}  // namespace
}  // namespace samples_test

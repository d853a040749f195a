/*
 * Builds the list of whole-program runs and carries one of them out. The add functions append
 * groups of cases to one vector, and cases() hands that vector back; a case pairs a name with
 * files to lay down first and a list of steps. runCase() plays the steps in order in one temporary
 * directory, so a histogram or chi-square step finds the sample a generator step left there, and
 * changing the order changes the result. What it returns is keyed by the file names the recorded
 * runs use, so a changed key or case name no longer meets its recorded bytes.
 */
#include "tests/golden/golden.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace samples_test::golden {

namespace {

// Leaves args and env empty; callers that need them set them on the returned step.
Step run(std::string program, std::string input) { return {std::move(program), std::move(input)}; }

// The same step with command-line arguments after the program.
Step withArgs(Step s, std::vector<std::string> args) {
  // Replaces the whole argument list instead of adding to it, so all options of a step go in one
  // call. The step is a copy, and the caller's own stays as it was.
  s.args = std::move(args);
  return s;
}

// The chart of a histogram build after its run: chart_frame on the same file.
Step chart(const std::string& file, int V1, int K) {
  // The three positional arguments come first, because chart_frame strips "--fit" and "en" from
  // the end of its command line. Callers append those options to args afterwards.
  return {"chart_frame", "", {file, std::to_string(V1), std::to_string(K)}};
}

std::string histogramFor(const std::string& file) { return "hist_" + file; }

// Bytes from hexadecimal pairs, blanks between them ignored.
std::string hexToBytes(const std::string& hex) {
  // Digits gather in pairs, so "81 00" gives the two bytes 0x81 and 0x00. A blank is skipped even
  // inside a pair, and a single digit left at the end is dropped.
  std::string out;
  std::string digits;
  for (char c : hex) {
    if (c == ' ') continue;
    digits += c;
    if (digits.size() == 2) {
      // Text with no hexadecimal digit to convert makes std::stoi throw, which ends the building
      // of the whole case list.
      out += static_cast<char>(std::stoi(digits, nullptr, 16));
      digits.clear();
    }
  }
  return out;
}

// Records per line: six bytes for the real-valued files, two for "b".
std::size_t recordSize(const std::string& name) {
  // The size serves only to break lines in the dump. Names not listed, such as "seeds" or
  // "key.csv", fall to 16 bytes a line.
  if (name == "b") return 2;
  if (name == "h" || name == "h1" || name == "h2" || name == "h3") return 6;
  return 16;
}

// A heading with name and size, then the bytes. For 15 bytes of "h" the lines hold 6, 6 and 3
// bytes: the break comes after a full record and after the last byte. An empty file leaves the
// heading alone, which tells it from a file that does not exist.
std::string hexDump(const std::string& name, const std::string& bytes) {
  std::string out = name + ", " + std::to_string(bytes.size()) + " bytes\n";
  const std::size_t width = recordSize(name);
  char b[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Without the cast a byte such as 0x81 would be negative where char is signed and print as
    // FFFFFF81, cut to "FFF" by the four-character buffer.
    std::snprintf(b, sizeof b, "%02X", static_cast<unsigned char>(bytes[i]));
    out += b;
    out += (i + 1) % width == 0 || i + 1 == bytes.size() ? "\n" : " ";
  }
  return out;
}

// Cases are named by their position in each table, from 1: the third uniform01 row is
// "uniform01-3". A row put in the middle renames all that follow it and parts them from their
// recorded directories, so new rows belong at the end of a table.
void addGenerators(std::vector<Case>& v) {
  // gen_uniform01: SEED, V1.
  const std::pair<const char*, const char*> uniform01[] = {
      {"0", "3"},           {"1", "3"},          {"-1", "5"},     {"1511872763", "4"},
      {"123456789", "500"}, {"$7FFFFFFF", "10"}, {"0", "0"},      {"0", "-3"},
      {"0", "600\n3"},      {"0", "65537\n2"},   {"0", "-40000"}, {"7", "501\n500"}};
  // The size string may hold more than one line: "600\n3" after seed 0 types 0, 600, 3 and an
  // empty line.
  int n = 0;
  for (const auto& [seed, size] : uniform01)
    v.push_back({"uniform01-" + std::to_string(++n),
                 {},
                 {run("gen_uniform01", std::string(seed) + "\n" + size + "\n\n")}});
  // gen_uniform: SEED, V1, LowLimit, HighLimit.
  const char* uniform[] = {
      "0\n4\n1\n3\n\n",           "5\n10\n5\n5\n\n",           "7\n10\n3\n1\n\n",
      "9\n500\n-1e3\n1E+03\n\n",  "3\n6\n-.5\n.5\n\n",         "0\n3\n1E38\n1.7E38\n\n",
      "0\n3\n1E4096\n2\n\n",      "0\n3\n1E-4096\n1\n\n",      "0\n3\n1\nten\n\n",
      "11\n40\n20000\n30000\n\n", "12\n40\n-30000\n-20000\n\n"};
  // The counter starts again for every table, as the prefix already keeps the names apart.
  n = 0;
  for (const char* input : uniform)
    v.push_back({"uniform-" + std::to_string(++n), {}, {run("gen_uniform", input)}});
  // gen_exponential: SEED, V1, LawMean.
  const char* exponential[] = {"0\n4\n1\n\n",          "0\n4\n2\n\n",   "7\n100\n2\n\n",
                               "1511872763\n5\n1\n\n", "3\n500\n1\n\n", "0\n500\n1E37\n\n",
                               "0\n5\n0\n\n",          "0\n5\n-3\n\n",  "0\n5\nmean\n\n",
                               "0\n8\n1E-30\n\n"};
  n = 0;
  for (const char* input : exponential)
    v.push_back({"exponential-" + std::to_string(++n), {}, {run("gen_exponential", input)}});
  // gen_normal: SEED, V1, LawMean, LawStdDev.
  const char* normal[] = {"0\n4\n10\n2\n\n",  "0\n4\n0\n1\n\n",       "0\n200\n10\n2\n\n",
                          "5\n500\n0\n1\n\n", "0\n5\n7\n0\n\n",       "0\n5\n0\n-1\n\n",
                          "0\n5\n3\nx\n\n",   "0\n5\n1E38\n1E38\n\n", "0\n2\n1\n1\n\n"};
  n = 0;
  for (const char* input : normal)
    v.push_back({"normal-" + std::to_string(++n), {}, {run("gen_normal", input)}});
  // gen_discrete: SEED, V1.
  const char* discrete[] = {"0\n20\n\n", "5\n500\n\n", "0\n0\n\n", "-7\n33\n\n", "abc\n\n"};
  n = 0;
  for (const char* input : discrete)
    v.push_back({"discrete-" + std::to_string(++n), {}, {run("gen_discrete", input)}});
}

// A histogram build on a sample its generator wrote: the dialogue, the table, the
// chart's failure line without a display, and the chart itself.
void addHistograms(std::vector<Case>& v) {
  // The generator, given the answers, must write the file named in the last field, since the
  // histogram program and the chart are both chosen from that name.
  struct Sample {
    std::string name, generator, answers, file;
  };
  // The order counts: the list of fitted samples further down picks rows by index, so a row added
  // or moved here must be followed there.
  const Sample samples[] = {
      {"normal200", "gen_normal", "0\n200\n10\n2\n\n", "h3"},
      {"normal500", "gen_normal", "5\n500\n0\n1\n\n", "h3"},
      {"uniform01", "gen_uniform01", "0\n100\n\n", "h"},
      {"uniform", "gen_uniform", "3\n80\n-5\n5\n\n", "h1"},
      {"above9999", "gen_uniform", "11\n40\n20000\n30000\n\n", "h1"},
      {"below-9999", "gen_uniform", "12\n40\n-30000\n-20000\n\n", "h1"},
      {"constant", "gen_uniform", "5\n50\n5\n5\n\n", "h1"},
      {"exponential", "gen_exponential", "7\n100\n2\n\n", "h2"},
      {"exponential500", "gen_exponential", "3\n500\n1\n\n", "h2"},
  };
  struct Answers {
    int V1, K;
    std::string typed;  // "" for "V1\nK\n"
  };
  for (const Sample& s : samples) {
    // Must agree with the sample size typed as the second answer of the row, as in "3\n80\n-5\n5"
    // for 80 values. A name not listed gets 40, which suits the rows "above9999" and "below-9999".
    const int count = s.name == "normal500" || s.name == "exponential500" ? 500
                      : s.name == "normal200"                             ? 200
                      : s.name == "uniform01"                             ? 100
                      : s.name == "uniform"                               ? 80
                      : s.name == "constant"                              ? 50
                      : s.name == "exponential"                           ? 100
                                                                          : 40;
    // Two runs take the whole sample; the third takes its first half with 39 bins, the most
    // chart_frame accepts. For normal200 that is V1 = 100 and K = 39, in the case
    // "hist-normal200-100-39".
    const Answers answers[] = {{count, 5, ""}, {count, 12, ""}, {count / 2, 39, ""}};
    for (const Answers& a : answers) {
      const std::string typed =
          a.typed.empty() ? std::to_string(a.V1) + "\n" + std::to_string(a.K) + "\n\n\n" : a.typed;
      // The chart step does not see the dialogue, so it gets the same V1 and K that were typed to
      // the histogram; otherwise table and picture would describe different tabulations.
      v.push_back({"hist-" + s.name + "-" + std::to_string(a.V1) + "-" + std::to_string(a.K),
                   {},
                   {run(s.generator, s.answers), run(histogramFor(s.file), typed),
                    chart(s.file, a.V1, a.K)}});
    }
  }
  // With --fit: each build's law over its sample, in the table and on the chart; the
  // constant sample's law on one point.
  const Sample* const fitted[] = {&samples[1], &samples[2], &samples[3], &samples[6], &samples[8]};
  for (const Sample* s : fitted) {
    // The sample's full size again, keyed by name. The last branch serves normal500 and
    // exponential500, both of 500 values.
    const int V1 = s->name == "uniform01"  ? 100
                   : s->name == "uniform"  ? 80
                   : s->name == "constant" ? 50
                                           : 500;
    for (int K : {5, 12}) {
      Step histogram =
          run(histogramFor(s->file), std::to_string(V1) + "\n" + std::to_string(K) + "\n\n\n");
      // Both steps need the option: one puts the law in the table, the other in the picture.
      histogram.args = {"--fit"};
      Step picture = chart(s->file, V1, K);
      picture.args.push_back("--fit");
      v.push_back({"fit-" + s->name + "-" + std::to_string(V1) + "-" + std::to_string(K),
                   {},
                   {run(s->generator, s->answers), histogram, picture}});
    }
  }
  // The dialogue's refusals and stops, on the demo's sample.
  const std::pair<const char*, const char*> dialogues[] = {
      {"refusals", "600 200\n40\n5\n\n\n"},  // too large, then 200 on the same line; K 40
      {"negative", "-5\n200\n-1\n3\n\n\n"},  // asked again without a message
      {"size65537", "65537\n10\n4\n\n\n"},
      {"zero-bins", "200\n0\n\n\n"},   // K = 0 stops in the bin width
      {"zero-size", "0\n5\n\n\n"},     // V1 = 0
      {"word-size", "many\n5\n\n\n"},  // muted: the read gives 0
      {"word-bins", "200\nfew\n\n\n"},
      {"end-of-input", "200\n"},  // input ends before K
      {"ctrl-z", "200\n\x1a"},
      {"crlf", "200\r\n7\r\n\r\n\r\n"},
      {"hex", "$C8\n$A\n\n\n"},
  };
  // All rows run against the same 200 values, so differences between their outcomes come from what
  // was typed. In the "hex" row $C8 and $A stand for 200 and 10.
  for (const auto& [name, typed] : dialogues)
    v.push_back({std::string("hist-dialogue-") + name,
                 {},
                 {run("gen_normal", "0\n200\n10\n2\n\n"), run("hist_h3", typed)}});
  // Sample files the generators did not write.
  const std::pair<const char*, std::string> files[] = {
      {"missing", ""},
      {"empty", "-"},
      {"short", "81 00 00 00 00 00  82 00 00 00 00 00  81 00 00"},  // two records and a half
      {"zero-exponent", "00 12 34 56 78 9A  81 00 00 00 00 00  82 00 00 00 00 00"},
  };
  // No generator step here: the directory holds just what the row gives. The typed V1 is 2, which
  // the "short" file of 15 bytes still covers with its two whole six-byte records.
  for (const auto& [name, hex] : files) {
    Case c{std::string("hist-file-") + name, {}, {run("hist_h", "2\n3\n\n\n")}};
    // An empty string means that no file is written at all, while "-" means a file of no bytes.
    // The two must stay distinct, as a missing and an empty file are separate cases.
    if (!hex.empty()) c.given.push_back({"h", hex == "-" ? "" : hexToBytes(hex)});
    v.push_back(c);
  }
}

void addChiSquare(std::vector<Case>& v) {
  // The answers are those of gen_normal: seed, size, mean, standard deviation. The rows vary the
  // size (100, 200, 500) and the deviation, with 0 for "constant" and -2 for "mirrored".
  const std::pair<const char*, const char*> samples[] = {{"demo", "0\n200\n10\n2\n\n"},
                                                         {"standard", "5\n500\n0\n1\n\n"},
                                                         {"constant", "0\n200\n7\n0\n\n"},
                                                         {"short", "0\n100\n10\n2\n\n"},
                                                         {"mirrored", "0\n200\n10\n-2\n\n"}};
  for (const auto& [name, answers] : samples)
    v.push_back({std::string("chisq-") + name,
                 {},
                 {run("gen_normal", answers), run("chisq_normal", "\n")}});
  // With no generator step before it and no file given, the program starts in an empty directory.
  v.push_back({"chisq-missing", {}, {run("chisq_normal", "\n")}});
  // --explain after the report, in both languages; the verdict on either side.
  const std::pair<const char*, const char*> explained[] = {{"demo", "0\n200\n10\n2\n\n"},
                                                           {"standard", "5\n500\n0\n1\n\n"},
                                                           {"constant", "0\n200\n7\n0\n\n"}};
  // Every sample makes two cases from the same answers, so their recorded reports differ by
  // language alone.
  for (const auto& [name, answers] : explained) {
    v.push_back({std::string("chisq-explain-") + name,
                 {},
                 {run("gen_normal", answers), withArgs(run("chisq_normal", "\n"), {"--explain"})}});
    v.push_back({std::string("chisq-explain-en-") + name,
                 {},
                 {run("gen_normal", answers),
                  withArgs(run("chisq_normal", "\n"), {"--explain", "--lang", "en"})}});
  }
  v.push_back({"chisq-explain-missing", {}, {withArgs(run("chisq_normal", "\n"), {"--explain"})}});
}

// --lang en (and SAMPLES_LANG=en) for every program: the dialogue, the table, the report
// and the chart's labels in English; an unknown language refused, no file touched.
void addEnglish(std::vector<Case>& v) {
  // This is how the programs take the language; chart_frame instead expects a bare "en" at the end
  // of its arguments.
  const std::vector<std::string> en = {"--lang", "en"};
  const std::pair<const char*, const char*> generators[] = {
      {"gen_uniform01", "0\n600\n5\n\n"},
      {"gen_uniform", "0\n4\n1\n3\n\n"},
      {"gen_exponential", "7\n501 100\n2\n\n"},
      {"gen_normal", "0\n200\n10\n2\n\n"},
      {"gen_discrete", "0\n20\n\n"},
  };
  for (const auto& [program, answers] : generators)
    v.push_back({std::string("english-") + program, {}, {withArgs(run(program, answers), en)}});
  const std::pair<const char*, const char*> histograms[] = {
      {"gen_normal", "0\n200\n10\n2\n\n"},
      {"gen_uniform01", "0\n100\n\n"},
      {"gen_uniform", "3\n80\n-5\n5\n\n"},
      {"gen_exponential", "7\n100\n2\n\n"},
  };
  for (const auto& [generator, answers] : histograms) {
    // Has to match the file each generator writes. The literals are turned into std::string
    // because comparing two char pointers would compare addresses, not text.
    const std::string file = generator == std::string("gen_normal")      ? "h3"
                             : generator == std::string("gen_uniform01") ? "h"
                             : generator == std::string("gen_uniform")   ? "h1"
                                                                         : "h2";
    // 80 values are available in every sample of this table, the smallest being the 80 of
    // gen_uniform. The histogram dialogue first types 900, which is too large, and then the same
    // 80 and 12 as here.
    Step chartEn = chart(file, 80, 12);
    chartEn.args.push_back("en");
    v.push_back({"english-" + histogramFor(file),
                 {},
                 {run(generator, answers),
                  withArgs(run(histogramFor(file), "900\n80\n12\n\n\n"), en), chartEn}});
    Step chartFit = chart(file, 80, 12);
    chartFit.args.insert(chartFit.args.end(), {"--fit", "en"});
    v.push_back(
        {"english-fit-" + histogramFor(file),
         {},
         {run(generator, answers),
          withArgs(run(histogramFor(file), "80\n12\n\n\n"), {"--fit", "--lang", "en"}), chartFit}});
  }
  v.push_back({"english-chisq_normal",
               {},
               {run("gen_normal", "0\n200\n10\n2\n\n"), withArgs(run("chisq_normal", "\n"), en)}});
  v.push_back({"english-sample_text",
               {},
               {run("gen_normal", "0\n5\n10\n2\n\n"),
                withArgs(run("sample_text", ""), {"--lang", "en", "h3"})}});
  // Three steps share a directory: the variable alone, the variable against an explicit "--lang
  // ru", and the variable with "--explain". The chi-square step comes last so that it follows the
  // generator run of 200 values, not the one of 4.
  Step session = run("gen_normal", "0\n4\n10\n2\n\n");
  session.env = {{"SAMPLES_LANG", "en"}};
  Step sessionChisq = run("chisq_normal", "\n");
  sessionChisq.env = {{"SAMPLES_LANG", "en"}};
  sessionChisq.args = {"--explain"};
  Step overruled = run("gen_normal", "0\n200\n10\n2\n\n");
  overruled.env = {{"SAMPLES_LANG", "en"}};
  overruled.args = {"--lang", "ru"};
  v.push_back({"english-session", {}, {session, overruled, sessionChisq}});
  // Refused before anything is touched: the h3 given stays, gen_normal writes none.
  Step badSession = run("hist_h3", "2\n3\n\n\n");
  // The third way to name an unknown language, through the variable with no option on the command
  // line; the other two steps use "--lang" with "de" and with the capitals "EN".
  badSession.env = {{"SAMPLES_LANG", "de"}};
  v.push_back({"english-unknown",
               {{"h3", hexToBytes("81 00 00 00 00 00  82 00 00 00 00 00")}},
               {withArgs(run("gen_normal", "0\n4\n10\n2\n\n"), {"--lang", "de"}),
                withArgs(run("chisq_normal", "\n"), {"--lang", "EN"}), badSession}});
}

// The start check: "87" set to N means no floating-point hardware; Y means present.
void addStart(std::vector<Case>& v) {
  // One program of each kind: generator, histogram and chi-square. All get the same typed input
  // and no sample file.
  for (const char* program : {"gen_uniform01", "hist_h3", "chisq_normal"}) {
    Step s = run(program, "0\n3\n\n");
    s.env = {{"87", "N"}};
    v.push_back({std::string("start-87-") + program, {}, {s}});
  }
  // The counterpart with a lower-case y, on the same input as the gen_uniform01 run above, so the
  // two outcomes can be set side by side.
  Step yes = run("gen_uniform01", "0\n3\n\n");
  yes.env = {{"87", "y"}};
  v.push_back({"start-87-yes", {}, {yes}});
}

// sample_study: the key on standard output for a few seeds of every law (the edge seeds
// among them), and the charts of its statistics as study_frame draws them.
void addStudy(std::vector<Case>& v) {
  // Everything goes in on the command line; nothing is typed.
  auto study = [](std::vector<std::string> args) {
    return Step{"sample_study", "", std::move(args)};
  };
  // The second range ends at 2147483647, the largest 32-bit signed value, where a counter of that
  // width cannot step past the end.
  v.push_back(
      {"study-key-normal",
       {},
       {study({"normal", "10", "2", "--seeds", "-2..2"}),
        study({"normal", "-0.5", "1E-3", "--size", "2", "--seeds", "2147483646..2147483647"})}});
  // The exponential range starts at -2147483648, the smallest 32-bit signed value. The uniform01
  // range surrounds 1511872763, a seed the generator cases also use.
  v.push_back({"study-key-laws",
               {},
               {study({"uniform01", "--size", "5", "--seeds", "1511872762..1511872764"}),
                study({"uniform", "1", "3", "--size", "1", "--seeds", "0..2"}),
                study({"exponential", "1", "--size", "500", "--seeds", "-2147483648..-2147483647"}),
                study({"discrete", "--size", "20", "--seeds", "12345..12346"})}});
  // The seed 7 stands twice in the given file, so the recorded run fixes how a repeat is treated.
  // A key.csv left in the directory shows in the "files" entry.
  v.push_back({"study-files",
               {{"seeds", "7\n-1\n7\n"}},
               {study({"discrete", "--size", "4", "--seeds-from", "seeds", "--key", "key.csv"})}});
  // Both 0..299 and -150..149 make 300 seeds, the latter crossing zero. The bin counts run from 1
  // to 39, and the second row gives none.
  const std::vector<std::string> charts[] = {
      {"normal", "0", "1", "--seeds", "0..299", "--of", "hiquard", "--bins", "12"},
      {"normal", "10", "2", "--size", "30", "--seeds", "0..299", "--of", "mean"},
      {"normal", "10", "2", "--size", "5", "--seeds", "0..299", "--of", "sd", "--bins", "39"},
      {"exponential", "1", "--size", "10", "--seeds", "0..99", "--of", "mean", "--bins", "1"},
      {"normal", "0", "1", "--size", "500", "--seeds", "-150..149", "--of", "p", "--bins", "10"},
  };
  int n = 0;
  for (const auto& args : charts)
    v.push_back({"study-chart-" + std::to_string(++n), {}, {Step{"study_frame", "", args}}});
}

}  // namespace

// The order of the groups does not affect a run, as every case has its own directory. The names
// must be unique across all groups.
std::vector<Case> cases() {
  std::vector<Case> v;
  addGenerators(v);
  addHistograms(v);
  addChiSquare(v);
  addStart(v);
  addEnglish(v);
  addStudy(v);
  return v;
}

// Nothing stops the sequence early: after a step that fails or times out the next ones still run,
// and their results are recorded too.
Outcome runCase(const Case& c) {
  TempDir dir;
  for (const auto& [name, bytes] : c.given) dir.writeFile(name, bytes);
  Outcome outcome;
  int n = 0;
  for (const Step& step : c.steps) {
    // The limit applies to each step by itself, so a case of three steps may take up to three
    // minutes.
    RunOptions options{.cwd = dir.path(), .env = step.env, .timeoutSeconds = 60};
    options.args = step.args;
    const RunResult r = runProgram(step.program, step.input, options);
    const std::string k = std::to_string(++n);
    outcome[k + ".out"] = r.out;
    outcome[k + ".err"] = r.err;
    // A run cut off by the limit gives "timed out" in place of a number, so it cannot pass for an
    // ordinary exit code.
    outcome[k + ".code"] =
        (r.timedOut ? std::string("timed out") : std::to_string(r.exitCode)) + "\n";
  }
  // Read after the last step, so a file written twice appears with its final contents, and the
  // given files appear as well.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  // directory_iterator promises no order; without sorting, the same files could give different
  // text from one system to another.
  std::sort(names.begin(), names.end());
  std::string files;
  for (const std::string& name : names) files += hexDump(name, dir.readFile(name));
  // Set even when the directory is empty, so a recorded run needs a "files" entry then too, with
  // no bytes in it.
  outcome["files"] = files;
  return outcome;
}

}  // namespace samples_test::golden

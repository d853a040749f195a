/*
 * Reads a program's arguments in one pass from left to right, storing options and operands through
 * the pointers and spans of its ProgramUsage. --help and --version end the run as soon as they are
 * met, so arguments after them are not examined. A refusal writes one line to standard error and
 * ends the run. The language is set after the pass, once the whole line has been accepted.
 */
#include "lib/command_line.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "lib/language.h"
#include "lib/run_end.h"
#include "lib/stop.h"
#include "lib/version.h"
#include "lib/write_all.h"

namespace samples {

namespace {

// The one refusal line; nothing has been opened yet, so there is nothing to undo.
[[noreturn]] void refuse(const char* program, std::string_view what, std::string_view arg) {
  // With the program hist, the text "unknown argument" and the argument -x, the line is: hist:
  // unknown argument "-x" (see --help). An empty arg leaves out the quoted part.
  std::string line = std::string(program) + ": ";
  line.append(what);
  if (!arg.empty()) line.append(" \"").append(arg).append("\"");
  line.append(" (see --help)\n");
  writeAll(2, line.data(), line.size());
  halt(RefusedCommandLineExitCode);
}

// Only the exact name matches, so "--png=FILE" does not find "--png" and is refused as an unknown
// argument.
const ProgramOption* findOption(const ProgramUsage& usage, std::string_view arg) {
  for (const ProgramOption& o : usage.options)
    if (o.name == arg) return &o;
  return nullptr;
}

// "en" or "ru"; anything else is no language.
std::optional<Language> languageNamed(std::string_view name) {
  if (name == "ru") return Language::Russian;
  if (name == "en") return Language::English;
  return std::nullopt;
}

// --lang wins over SAMPLES_LANG; an empty SAMPLES_LANG is no choice. Refused before the
// run touches anything.
void chooseLanguage(const char* program, const char* option) {
  const char* session = std::getenv("SAMPLES_LANG");
  const char* name = option != nullptr ? option : session;
  // Only SAMPLES_LANG can be empty here, since readCommandLine refuses an empty value after
  // --lang. Returning leaves the language as it was.
  if (name == nullptr || *name == '\0') return;
  const std::optional<Language> language = languageNamed(name);
  if (!language)
    refuse(program, option != nullptr ? "unknown language" : "unknown language in SAMPLES_LANG",
           name);
  setLanguage(*language);
}

}  // namespace

const char* versionLine(const char* programName) {
  // One buffer serves all calls: the next call overwrites the text, and a line longer than 95
  // characters is cut. Copy the result to keep it.
  static char line[96];
  std::snprintf(line, sizeof line, "%s (random samples) %s", programName, SAMPLES_VERSION);
  return line;
}

std::string helpText(const ProgramUsage& usage) {
  std::string text = "Usage: ";
  text.append(usage.programName);
  if (!usage.synopsis.empty()) text.append(" ").append(usage.synopsis);
  text.append("\n       ").append(usage.programName).append(" --help | --version\n\n");
  text.append(usage.description);
  text.append("\nOptions:\n");
  for (const ProgramOption& o : usage.options) {
    std::string left = "  " + std::string(o.name);
    if (!o.valueName.empty()) left.append(" ").append(o.valueName);
    // Help texts start at column 16, in line with the fixed --lang entry below. "  --png FILE" has
    // 12 characters and is padded to 16; a left part of 16 or more gets a single blank.
    left.resize(left.size() < 16 ? 16 : left.size() + 1, ' ');
    text.append(left).append(o.help).append("\n");
  }
  text.append(
      "  --lang LANG   the language of the texts: ru (the default) or en; SAMPLES_LANG=en\n"
      "                chooses English for a whole session\n");
  text.append("  --help        this text\n");
  text.append("  --version     the version\n\n");
  text.append("The manual: man ").append(usage.programName).append("\n");
  return text;
}

void refuseCommandLine(const char* programName, std::string_view what) {
  refuse(programName, what, "");
}

void readCommandLine(CommandLine args, const ProgramUsage& usage) {
  setProgramName(usage.programName);  // a failed allocation from here on names the program
  std::size_t operand = 0;
  const char* language = nullptr;
  for (int i = 1; i < args.argc; ++i) {
    const std::string_view arg = args.argv[i];
    if (arg == "--help") {
      const std::string text = helpText(usage);
      writeAll(1, text.data(), text.size());
      halt(0);
    }
    if (arg == "--version") {
      const std::string text = std::string(versionLine(usage.programName)) + "\n";
      writeAll(1, text.data(), text.size());
      halt(0);
    }
    if (arg == "--lang") {
      if (language != nullptr) refuse(usage.programName, "--lang given twice", "");
      if (i + 1 == args.argc || *args.argv[i + 1] == '\0')
        refuse(usage.programName, "--lang needs a LANG", "");
      // Takes the next argument whatever it is, so "--lang --help" is refused later as an unknown
      // language and prints no help.
      language = args.argv[++i];
      continue;
    }
    if (const ProgramOption* o = findOption(usage, arg)) {
      // A flag may be repeated without harm. For an option with a value, a non-null *value means
      // it was already given, so the caller must start it as nullptr.
      if (o->flag != nullptr) {
        *o->flag = true;
      } else if (*o->value != nullptr) {
        refuse(usage.programName, std::string(arg) + " given twice", "");
      } else if (i + 1 < args.argc && *args.argv[i + 1] != '\0') {
        *o->value = args.argv[++i];  // whatever it looks like: a file may be named "--help"
      } else {
        refuse(usage.programName, std::string(arg) + " needs a " + std::string(o->valueName), "");
      }
      continue;
    }
    // "-" alone and "-x" are refused as options; "--" is not special.
    if (arg.starts_with("-") || operand == usage.operands.size())
      refuse(usage.programName, "unknown argument", arg);
    // Stores the argv pointer itself; the text is not copied.
    usage.operands[operand++] = args.argv[i];
  }
  chooseLanguage(usage.programName, language);
  // Checked last because the number of operands is known only after the pass; the extra ones were
  // refused inside the loop.
  if (operand < usage.operands.size()) refuse(usage.programName, "an argument is missing", "");
}

}  // namespace samples

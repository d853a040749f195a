// The command line of every program. Run with no arguments, a program runs its dialogue
// exactly as it always has. It knows --help and --version (print to standard output,
// exit 0, no file touched), --lang LANG (ru, the default, or en: the language of every
// text; SAMPLES_LANG=en does the same for a session) and the options its own table adds
// (such as --png FILE); anything else is refused before the run starts: one line naming
// --help on standard error, RefusedCommandLineExitCode, no file touched.
#ifndef LIB_COMMAND_LINE_H_
#define LIB_COMMAND_LINE_H_

#include <span>
#include <string>
#include <string_view>

namespace samples {

// The exit code of a command line refused before the run starts.
inline constexpr int RefusedCommandLineExitCode = 2;

struct CommandLine {
  int argc = 0;
  char** argv = nullptr;
};

// One option of a program's own. Exactly one of `flag` and `value` is set: a flag is
// set to true when given; an option with a value takes the next argument ("--png FILE").
struct ProgramOption {
  std::string_view name;       // "--png"
  std::string_view valueName;  // "FILE"; "" for a flag
  std::string_view help;       // one line for --help
  bool* flag = nullptr;
  const char** value = nullptr;
};

struct ProgramUsage {
  const char* programName;
  std::string_view synopsis;     // after the name: "[--write] FILE"; "" for none
  std::string_view description;  // the dialogue it runs, the files it reads and writes
  std::span<const ProgramOption> options = {};
  // Arguments that are not options, in order ("FILE"); more are refused.
  std::span<const char*> operands = {};
};

// "gen_normal (random samples) 1.0.0"
const char* versionLine(const char* programName);

// The text of --help: usage line, description, options, the man page to read.
std::string helpText(const ProgramUsage& usage);

// The refusal of a command line that the program itself judges wrong (a bad file name,
// options that exclude each other): "PROGRAM: WHAT (see --help)" on standard
// error, exit 2.
[[noreturn]] void refuseCommandLine(const char* programName, std::string_view what);

// Reads argv against the usage; returns when the run is to go on, with the options and
// operands stored. --help and --version end the run with 0, a refusal with 2.
void readCommandLine(CommandLine args, const ProgramUsage& usage);

}  // namespace samples

#endif  // LIB_COMMAND_LINE_H_

// The browser build's one module: the ten programs and sample_text, each run under its
// own name (argv[0]) as its native executable is; their code, the library and the
// runtime are shared, so the page fetches and compiles them once.
#include <cstdio>
#include <cstring>

#define SAMPLES_PROGRAM(name) int name##_main(int argc, char** argv);
#include "program_list.h"
#undef SAMPLES_PROGRAM

namespace {

struct Program {
  const char* name;
  int (*main)(int argc, char** argv);
};

constexpr Program Programs[] = {
#define SAMPLES_PROGRAM(name) {#name, name##_main},
#include "program_list.h"
#undef SAMPLES_PROGRAM
};

}  // namespace

int main(int argc, char** argv) {
  const char* name = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
  for (const Program& program : Programs) {
    if (std::strcmp(program.name, name) == 0) return program.main(argc, argv);
  }
  std::fprintf(stderr, "samples: no program named \"%s\"\n", name);
  return 2;
}

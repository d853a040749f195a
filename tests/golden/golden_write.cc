// golden_write DIR: runs every golden run and writes what it left into DIR/<run>/,
// replacing what was there. regenerate.sh calls it with the native build.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/golden/golden.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("golden_write DIR\n", stderr);
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path root = argv[1];
  fs::remove_all(root);
  for (const samples_test::golden::Case& c : samples_test::golden::cases()) {
    const fs::path dir = root / c.name;
    fs::create_directories(dir);
    for (const auto& [name, bytes] : samples_test::golden::runCase(c)) {
      std::ofstream f(dir / name, std::ios::binary);
      f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!f) {
        std::fprintf(stderr, "golden_write: cannot write %s\n", (dir / name).c_str());
        return 1;
      }
    }
  }
  return 0;
}

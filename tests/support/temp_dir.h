// A fresh directory for one test (mkdtemp under TMPDIR or /tmp), removed with all it
// holds when the object goes. Files are written and read as bytes.
#ifndef TESTS_SUPPORT_TEMP_DIR_H_
#define TESTS_SUPPORT_TEMP_DIR_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace samples_test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const;  // path() + "/" + name

  // false when the file cannot be written whole.
  bool writeFile(std::string_view name, std::string_view bytes) const;
  // "" for a missing file as for an empty one; exists() tells them apart.
  std::string readFile(std::string_view name) const;
  bool exists(std::string_view name) const;

 private:
  std::string path_;
};

// A fixture whose tests run in a fresh current directory (sample file names are
// relative), with ioErrorCode clear at both ends; the previous directory comes back
// after each test.
class InTempDirTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  TempDir dir_;

 private:
  std::string previous_;
};

}  // namespace samples_test

#endif  // TESTS_SUPPORT_TEMP_DIR_H_

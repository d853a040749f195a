// The lines of a text the suite reads whole (sample_text --write's values, sample_study's
// seeds file): one set of rules, so a file that one program takes the other takes too.
// A UTF-8 byte-order mark at the start (a spreadsheet's "CSV UTF-8") is no part of the
// text, byte 26 (Ctrl-Z) ends it as in every program, LF, CR LF and a lone CR each end a
// line, and blanks and tabs around a line's content are not part of it.
#ifndef LIB_TEXT_LINES_H_
#define LIB_TEXT_LINES_H_

#include <string_view>

namespace samples {

class TextLines {
 public:
  explicit TextLines(std::string_view text);
  // The next line, trimmed, with its number (from 1); false at the end of the text.
  bool next(std::string_view* line, int* number);

 private:
  std::string_view rest_;
  int number_ = 0;
};

}  // namespace samples

#endif  // LIB_TEXT_LINES_H_

/*
 * The constructor narrows a view to the text proper and next() cuts lines off its front, so the
 * caller's characters must outlive the object.
 */
#include "lib/text_lines.h"

namespace samples {

TextLines::TextLines(std::string_view text) {
  constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark)
    text.remove_prefix(ByteOrderMark.size());
  rest_ = text.substr(0, text.find('\x1A'));
}

bool TextLines::next(std::string_view* line, int* number) {
  // A final line break starts no further line: "a\n" gives one line, "a\n\n" gives two.
  if (rest_.empty()) return false;
  ++number_;
  const std::size_t end = rest_.find_first_of("\r\n");
  std::string_view s = rest_.substr(0, end);
  if (end == std::string_view::npos)
    rest_ = std::string_view();
  else
    rest_.remove_prefix(end + (rest_.substr(end, 2) == "\r\n" ? 2 : 1));
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  *line = s;
  *number = number_;
  return true;
}

}  // namespace samples

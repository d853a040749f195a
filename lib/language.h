// The language of a run's texts. Russian is the designed one and the default; English is
// chosen for a run by the command line (--lang en) or for a session by SAMPLES_LANG=en,
// before any text is written. Texts are kept in one table per language beside each
// program's designed texts; this is only the switch they read.
#ifndef LIB_LANGUAGE_H_
#define LIB_LANGUAGE_H_

#include <cstdint>
#include <span>
#include <string_view>

namespace samples {

enum class Language : std::uint8_t { Russian, English };

void setLanguage(Language language);
Language currentLanguage();  // Russian until setLanguage

// The text of the run's language from a pair of the two forms.
inline const char* inLanguage(const char* russian, const char* english) {
  return currentLanguage() == Language::English ? english : russian;
}

// A designed text and its English form, for a program whose designed texts are kept as
// they are and its English ones in a table beside them.
struct TextPair {
  std::string_view russian;
  std::string_view english;
};

// In Russian the text itself; in English its form from the table, found by its bytes.
// A text the table lacks stays as it is (a test of each table checks every text is in it).
std::string_view inRunLanguage(std::string_view designed, std::span<const TextPair> table);

}  // namespace samples

#endif  // LIB_LANGUAGE_H_

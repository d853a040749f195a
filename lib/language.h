// The language of a run's texts. Russian is the designed one and the default; English is
// chosen for a run by the command line (--lang en) or for a session by SAMPLES_LANG=en,
// before any text is written. Texts are kept in one table per language beside each
// program's designed texts; this is only the switch they read.
#ifndef LIB_LANGUAGE_H_
#define LIB_LANGUAGE_H_

#include <cstdint>

namespace samples {

enum class Language : std::uint8_t { Russian, English };

void setLanguage(Language language);
Language currentLanguage();  // Russian until setLanguage

// The text of the run's language from a pair of the two forms.
inline const char* inLanguage(const char* russian, const char* english) {
  return currentLanguage() == Language::English ? english : russian;
}

}  // namespace samples

#endif  // LIB_LANGUAGE_H_

// The language of a run's texts. Russian is the designed one and the default; English is
// chosen for a run by the command line (--lang en) or for a session by SAMPLES_LANG=en,
// before any text is written. Each program keeps its texts in one table per language (a
// struct of the same fields for each) and picks the table by this switch; no text is
// found by its bytes.
#ifndef LIB_LANGUAGE_H_
#define LIB_LANGUAGE_H_

#include <cstdint>

namespace samples {

enum class Language : std::uint8_t { Russian, English };

void setLanguage(Language language);
Language currentLanguage();  // Russian until setLanguage

}  // namespace samples

#endif  // LIB_LANGUAGE_H_

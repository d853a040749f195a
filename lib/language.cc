/*
 * Keeps one plain, unlocked choice per process, so set it before other threads read.
 */
#include "lib/language.h"

namespace samples {
namespace {
Language language = Language::Russian;
}  // namespace

void setLanguage(Language chosen) { language = chosen; }
Language currentLanguage() { return language; }

}  // namespace samples

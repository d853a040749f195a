#include "lib/language.h"

namespace samples {
namespace {
Language language = Language::Russian;
}  // namespace

void setLanguage(Language chosen) { language = chosen; }
Language currentLanguage() { return language; }

std::string_view inRunLanguage(std::string_view designed, std::span<const TextPair> table) {
  if (language != Language::English) return designed;
  for (const TextPair& pair : table)
    if (pair.russian == designed) return pair.english;
  return designed;
}

}  // namespace samples

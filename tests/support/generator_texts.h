// What the generators write, spelled out from their dialogues for the tests that run
// them: each program's prompts, readable, with the Latin and Cyrillic letters as the
// programs write them, and the dialogue as it appears on standard output.
#ifndef TESTS_SUPPORT_GENERATOR_TEXTS_H_
#define TESTS_SUPPORT_GENERATOR_TEXTS_H_

#include <string>
#include <vector>

#include "tests/support/bytes.h"

namespace samples_test {

// The dialogue texts, readable, with the Latin and Cyrillic letters as the programs
// write them.
struct Dialogue {
  // The definitions below fill these by position, and all six are strings, so a swapped pair still
  // compiles and only shows up as wrong text. seed, head and tail are pieces of prompts without
  // line ends; file and tooLarge enter none of the prompts built here.
  std::string program, file, seed, head, tail, tooLarge;
  // Asked after the sample size, in this order; empty when the program asks nothing more.
  std::vector<std::string> parameters;
};

inline const Dialogue Uniform01 = {"gen_uniform01",
                                   "h",
                                   "BBEДИTE ЗНAЧЕHИE БАЗЫ ГEHEPATOPA        SEED=",
                                   "BBEВЕTE OБЪEM BЫБОРКИ, HE БОЛEE ",
                                   "  V1=",
                                   "CЛИШКOM БОЛЬШOЙ OБЪEM",
                                   {}};
inline const Dialogue Uniform = {"gen_uniform",
                                 "h1",
                                 "BBEДИTE ЗНAЧЕHИE БАЗЫ ГEHEPATOPA        SEED=",
                                 "BBEДИTE OБЪEM BЫБОРКИ, HE БОЛEE ",
                                 "  V1=",
                                 "CЛИШКOM БОЛЬШOЙ OБЪEM",
                                 {"BBEДИTE  HИЖНЮЮ ГPAHИЦУ PACПPEДEЛЕHИЯ  LowLimit=   ",
                                  "BBEДИTE  BEPXHЮЮ ГPAHИЦУ PACПPEДEЛЕHИЯ  HighLimit=   "}};
// Blanks are part of the expected text and differ between programs, so an entry cannot be copied
// from its neighbour: this tail starts with three blanks, the other four with two.
inline const Dialogue Exponential = {"gen_exponential",
                                     "h2",
                                     "BBEДИTE ЗНAЧEHИЕ БАЗЫ ГEHEPATOPA        SEED=",
                                     "BBEДИTE OБЪEM BЫБOPKИ, HE БОЛЕE ",
                                     "   V1=",
                                     "CЛИШКOM БОЛЬШОЙ OБЪEM",
                                     {"BBEДИTE MATEM. OЖИДАНИЕ ДЛЯ ЭКCПOHEHЦИАЛЬНОГО ЗAKOHA  "}};
inline const Dialogue Normal = {"gen_normal",
                                "h3",
                                "BBEДИTE ЗНAЧЕHИE БАЗЫ ГEHEPATOPA        SEED=",
                                "BBEВЕTE OБЪEM BЫБОРКИ, HE БОЛEE ",
                                "  V1=",
                                "CЛИШКOM БОЛЬШOЙ OБЪEM",
                                {"BBEДИTE MATEM. OЖИДАНИЕ ДЛЯ НОРМАЛЬНОГО ЗAKOHA  ",
                                 "BBEДИTE  CTAHДAPTHOE OTKЛOHEHИE ДЛЯ НОРМАЛЬНОГО ЗAKOHA   "}};
// Here the head has two blanks after its first word, where the others have one.
inline const Dialogue Discrete = {"gen_discrete",
                                  "b",
                                  "BBEДИТЕ ЗНAЧEHИE БАЗЫ ГEHEPATOPA        SEED=",
                                  "BBEДИTE  OБЪEM BЫБОРКИ, HE БОЛEE ",
                                  "  V1=",
                                  "CЛИШКOM БОЛЬШOЙ OБЪEM",
                                  {}};

inline std::string seedPrompt(const Dialogue& d) { return cp866(d.seed) + CRLF; }
// The limit stands between head and tail, so Uniform's line ends in "500  V1=" before the CRLF.
// The 500 is shared by all the dialogues; a program with another limit would need its own field.
inline std::string sizePrompt(const Dialogue& d) {
  return cp866(d.head) + "500" + cp866(d.tail) + CRLF;
}
inline std::string parameterPrompts(const Dialogue& d) {
  std::string s;
  // Each prompt gets its own line end after its trailing blanks: two lines for Uniform, an empty
  // string for Uniform01.
  for (const std::string& p : d.parameters) s += cp866(p) + CRLF;
  return s;
}
// The order is the one in which the prompts are expected: seed, size, then parameters. Neither the
// answers nor tooLarge are included, so a run that stops at the size has to be compared with the
// single pieces.
inline std::string wholeDialogue(const Dialogue& d) {
  return seedPrompt(d) + sizePrompt(d) + parameterPrompts(d);
}

}  // namespace samples_test

#endif  // TESTS_SUPPORT_GENERATOR_TEXTS_H_

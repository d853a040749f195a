#include "chisquare/chi_square_texts.h"

#include "lib/language.h"

namespace samples {

const ChiSquareTexts RussianChiSquareTexts = {
    .header = {"   N ",           // 5 bytes
               "       a    ",    // 12
               "  Za  ",          // 6
               "  G=SZa+X  ",     // 11
               "         F    ",  // 14
               "  f    ",         // 7
               "    I f-F I  ",   // 13
               "   I f-F I/f "},  // 13
    .closing = {" Xcp =", "  S =", "   HiQuard="},
    // " Степеней свободы: 17 = 20 интервалов - 1 - 2 параметра по выборке (Xcp и S)" (76)
    .degreesOfFreedom =
        " \x91\xE2\xA5\xAF\xA5\xAD\xA5\xA9 \xE1\xA2\xAE\xA1\xAE\xA4\xEB: 17 = 20 "
        "\xA8\xAD\xE2\xA5\xE0\xA2\xA0\xAB\xAE\xA2 - 1 - 2 \xAF\xA0\xE0\xA0\xAC\xA5\xE2\xE0\xA0 "
        "\xAF\xAE \xA2\xEB\xA1\xAE\xE0\xAA\xA5 (Xcp \xA8 S)",
    // " Критические значения на уровнях " (33)
    .criticalValuesHead =
        " \x8A\xE0\xA8\xE2\xA8\xE7\xA5\xE1\xAA\xA8\xA5 \xA7\xAD\xA0\xE7\xA5\xAD\xA8\xEF \xAD\xA0 "
        "\xE3\xE0\xAE\xA2\xAD\xEF\xE5 ",
    // " p-значение: " (13)
    .pValueHead = " p-\xA7\xAD\xA0\xE7\xA5\xAD\xA8\xA5: ",
    // " На уровне 0.05 нормальный закон не отвергается: HiQuard <= " (60)
    .notRejectedHead =
        " \x8D\xA0 \xE3\xE0\xAE\xA2\xAD\xA5 0.05 \xAD\xAE\xE0\xAC\xA0\xAB\xEC\xAD\xEB\xA9 "
        "\xA7\xA0\xAA\xAE\xAD \xAD\xA5 \xAE\xE2\xA2\xA5\xE0\xA3\xA0\xA5\xE2\xE1\xEF: HiQuard <= ",
    // " На уровне 0.05 нормальный закон отвергается: HiQuard > " (56)
    .rejectedHead =
        " \x8D\xA0 \xE3\xE0\xAE\xA2\xAD\xA5 0.05 \xAD\xAE\xE0\xAC\xA0\xAB\xEC\xAD\xEB\xA9 "
        "\xA7\xA0\xAA\xAE\xAD \xAE\xE2\xA2\xA5\xE0\xA3\xA0\xA5\xE2\xE1\xEF: HiQuard > ",
    // " Это проверка согласия, а не доказательство того, что закон нормальный." (71)
    .meaning =
        " \x9D\xE2\xAE \xAF\xE0\xAE\xA2\xA5\xE0\xAA\xA0 \xE1\xAE\xA3\xAB\xA0\xE1\xA8\xEF, \xA0 "
        "\xAD\xA5 \xA4\xAE\xAA\xA0\xA7\xA0\xE2\xA5\xAB\xEC\xE1\xE2\xA2\xAE \xE2\xAE\xA3\xAE, "
        "\xE7\xE2\xAE \xA7\xA0\xAA\xAE\xAD \xAD\xAE\xE0\xAC\xA0\xAB\xEC\xAD\xEB\xA9.",
};

const ChiSquareTexts EnglishChiSquareTexts = {
    // Over the fields i (4), a (10), Za (8), G (8), f (15), F (8), |f-F| (12) and
    // (f-F)^2/F (13): 78 bytes.
    .header = {"   i", "         a", "      Za", "       G", "              f", "       F",
               "       |f-F|", "    (f-F)^2/F"},
    .closing = {" Xcp =", "  S =", "   HiQuard="},
    .degreesOfFreedom =
        " Degrees of freedom: 17 = 20 intervals - 1 - 2 parameters estimated (Xcp and S)",
    .criticalValuesHead = " Critical values at the levels ",
    .pValueHead = " p-value: ",
    .notRejectedHead = " At the 0.05 level the normal law is not rejected: HiQuard <= ",
    .rejectedHead = " At the 0.05 level the normal law is rejected: HiQuard > ",
    .meaning = " This is a test of fit, not a proof that the law is normal.",
};

const ChiSquareTexts& chiSquareTexts() {
  return currentLanguage() == Language::English ? EnglishChiSquareTexts : RussianChiSquareTexts;
}

}  // namespace samples

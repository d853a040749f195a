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
    .notRejectedMeaning =
        " \x9D\xE2\xAE \xAF\xE0\xAE\xA2\xA5\xE0\xAA\xA0 \xE1\xAE\xA3\xAB\xA0\xE1\xA8\xEF, \xA0 "
        "\xAD\xA5 \xA4\xAE\xAA\xA0\xA7\xA0\xE2\xA5\xAB\xEC\xE1\xE2\xA2\xAE \xE2\xAE\xA3\xAE, "
        "\xE7\xE2\xAE \xA7\xA0\xAA\xAE\xAD \xAD\xAE\xE0\xAC\xA0\xAB\xEC\xAD\xEB\xA9.",
    // " Это значит, что такая выборка маловероятна при нормальном законе на уровне 0.05." (81)
    .rejectedMeaning =
        " \x9D\xE2\xAE \xA7\xAD\xA0\xE7\xA8\xE2, \xE7\xE2\xAE \xE2\xA0\xAA\xA0\xEF "
        "\xA2\xEB\xA1\xAE\xE0\xAA\xA0 \xAC\xA0\xAB\xAE\xA2\xA5\xE0\xAE\xEF\xE2\xAD\xA0 "
        "\xAF\xE0\xA8 "
        "\xAD\xAE\xE0\xAC\xA0\xAB\xEC\xAD\xAE\xAC \xA7\xA0\xAA\xAE\xAD\xA5 \xAD\xA0 "
        "\xE3\xE0\xAE\xA2\xAD\xA5 0.05.",
    // " Внимание: различных значений только " (37)
    .roundedHead =
        " \x82\xAD\xA8\xAC\xA0\xAD\xA8\xA5: \xE0\xA0\xA7\xAB\xA8\xE7\xAD\xEB\xE5 "
        "\xA7\xAD\xA0\xE7\xA5\xAD\xA8\xA9 \xE2\xAE\xAB\xEC\xAA\xAE ",
    // " из 200: данные, похоже, округлены с шагом " (43)
    .roundedStepHead =
        " \xA8\xA7 200: \xA4\xA0\xAD\xAD\xEB\xA5, \xAF\xAE\xE5\xAE\xA6\xA5, "
        "\xAE\xAA\xE0\xE3\xA3\xAB\xA5\xAD\xEB \xE1 \xE8\xA0\xA3\xAE\xAC ",
    // " Самые узкие интервалы шириной " (31)
    .roundedWidthHead =
        " \x91\xA0\xAC\xEB\xA5 \xE3\xA7\xAA\xA8\xA5 \xA8\xAD\xE2\xA5\xE0\xA2\xA0\xAB\xEB "
        "\xE8\xA8\xE0\xA8\xAD\xAE\xA9 ",
    // ", поэтому частоты зависят от округления и критерий отвергает слишком часто." (75)
    .roundedTail =
        ", \xAF\xAE\xED\xE2\xAE\xAC\xE3 \xE7\xA0\xE1\xE2\xAE\xE2\xEB \xA7\xA0\xA2\xA8\xE1\xEF\xE2 "
        "\xAE\xE2 \xAE\xAA\xE0\xE3\xA3\xAB\xA5\xAD\xA8\xEF \xA8 \xAA\xE0\xA8\xE2\xA5\xE0\xA8\xA9 "
        "\xAE\xE2\xA2\xA5\xE0\xA3\xA0\xA5\xE2 \xE1\xAB\xA8\xE8\xAA\xAE\xAC \xE7\xA0\xE1\xE2\xAE.",
    // " Теоретические частоты при двузначных Za, 200 x P(Za[i-1] <= Z < Za[i]):" (72)
    .expectedCountsHead =
        " \x92\xA5\xAE\xE0\xA5\xE2\xA8\xE7\xA5\xE1\xAA\xA8\xA5 \xE7\xA0\xE1\xE2\xAE\xE2\xEB "
        "\xAF\xE0\xA8 \xA4\xA2\xE3\xA7\xAD\xA0\xE7\xAD\xEB\xE5 Za, 200 x P(Za[i-1] <= Z < Za[i]):",
    // " Они не все равны 10, поэтому истинный уровень значимости критерия при 0.05 выше 5 %."
    // (85)
    .realLevel =
        " \x8E\xAD\xA8 \xAD\xA5 \xA2\xE1\xA5 \xE0\xA0\xA2\xAD\xEB 10, \xAF\xAE\xED\xE2\xAE\xAC\xE3 "
        "\xA8\xE1\xE2\xA8\xAD\xAD\xEB\xA9 \xE3\xE0\xAE\xA2\xA5\xAD\xEC "
        "\xA7\xAD\xA0\xE7\xA8\xAC\xAE\xE1\xE2\xA8 \xAA\xE0\xA8\xE2\xA5\xE0\xA8\xEF \xAF\xE0\xA8 "
        "0.05 \xA2\xEB\xE8\xA5 5 %.",
    // " Проверяются только первые 200 значений файла h3." (49)
    .firstValuesOnly =
        " \x8F\xE0\xAE\xA2\xA5\xE0\xEF\xEE\xE2\xE1\xEF \xE2\xAE\xAB\xEC\xAA\xAE "
        "\xAF\xA5\xE0\xA2\xEB\xA5 200 \xA7\xAD\xA0\xE7\xA5\xAD\xA8\xA9 \xE4\xA0\xA9\xAB\xA0 h3.",
};

const ChiSquareTexts EnglishChiSquareTexts = {
    // Over the fields i (4), a (10), Za (8), G (8), f (15), F (8), |f-F| (12) and
    // (f-F)^2/F (13): 78 bytes.
    .header = {"   i", "         a", "      Za", "       G", "              f", "       F",
               "       |f-F|", "    (f-F)^2/F"},
    .closing = {" Xcp =", "  S =", "   HiQuard="},
    .degreesOfFreedom =
        " Degrees of freedom: 17 = 20 intervals - 1 - 2 parameters estimated (Xcp and S)",
    .criticalValuesHead = " Critical values at the significance levels ",
    .pValueHead = " p-value: ",
    .notRejectedHead =
        " At the 0.05 significance level the normal distribution is not rejected: HiQuard <= ",
    .rejectedHead =
        " At the 0.05 significance level the normal distribution is rejected: HiQuard > ",
    .notRejectedMeaning =
        " This is a goodness-of-fit test, not a proof that the distribution is normal.",
    .rejectedMeaning =
        " That is, a sample like this one is unlikely under a normal distribution at the 0.05 "
        "level.",
    .roundedHead = " Warning: only ",
    .roundedStepHead = " of the 200 values are distinct: the data look rounded to a step of ",
    .roundedWidthHead = " The narrowest intervals are ",
    .roundedTail = " wide, so the counts depend on the rounding and the test rejects too often.",
    .expectedCountsHead = " Expected counts at the two-decimal Za, 200 x P(Za[i-1] <= Z < Za[i]):",
    .realLevel =
        " They are not all 10, so the real significance level of the test at 0.05 is above 5 %.",
    .firstValuesOnly = " Only the first 200 values of the file h3 are tested.",
};

const ChiSquareTexts& chiSquareTexts() {
  return currentLanguage() == Language::English ? EnglishChiSquareTexts : RussianChiSquareTexts;
}

}  // namespace samples

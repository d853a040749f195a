/*
 * Checks the conversion between six-byte reals and text in both directions. Exact decimals are
 * compared with fixed strings and with a digit-by-digit doubling that shares no arithmetic with
 * the code under test. Shortest decimals are read back through parseReal and extendedToReal6, and
 * texts one digit shorter must fail to give the same value. Whole texts, good and bad, then go
 * through parseSampleText, where the records, the line number and the start of the message are
 * compared.
 */
#include "sampletext/sample_text.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/number_text.h"
#include "tests/support/bytes.h"

namespace samples {
namespace {

// Takes at most six bytes in stored order: the exponent byte first, the sign in the top bit of the
// last. {0x81, 0, 0, 0, 0, 0} is 1, and 0x80 in the last place makes it -1.
Real6 pattern(std::initializer_list<int> b) {
  Real6 r;
  int i = 0;
  for (int v : b) r.bytes[static_cast<std::size_t>(i++)] = static_cast<std::uint8_t>(v);
  return r;
}

// Doubles a plain decimal text ("12.5" -> "25") digit by digit: a check of the exact
// values by other arithmetic than the one under test.
std::string doubled(const std::string& text) {
  std::string out = text;
  int carry = 0;
  // Runs from the last digit to the first and steps over the point, so a carry crosses it: "0.5"
  // becomes "1.0", which the trimming below turns into "1".
  for (std::size_t i = out.size(); i-- > 0;) {
    if (out[i] == '.') continue;
    const int d = (out[i] - '0') * 2 + carry;
    out[i] = static_cast<char>('0' + d % 10);
    carry = d / 10;
  }
  // The carry is at most 1, since 9 * 2 + 1 = 19, so one new leading digit is enough.
  if (carry) out.insert(out.begin(), '1');
  // Zeros at the end are dropped only behind a point; in an integer they are part of the value.
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  while (out.size() > 1 && out[0] == '0' && out[1] != '.') out.erase(out.begin());
  return out;
}

// K x 2^p for a positive Real6: doubling its exact text -p times gives the integer K.
void expectExact(Real6 r) {
  std::string text = exactDecimal(r);
  // doubled knows digits and the point only; a minus sign would be taken for a digit.
  ASSERT_NE('-', text[0]);
  std::uint64_t k = 0;
  for (int i = 5; i >= 1; --i) k = (k << 8) | r.bytes[static_cast<std::size_t>(i)];
  // Bit 39 of the stored bytes is the sign, and the leading 1 of the mantissa is not stored: the
  // mask removes the one and the OR puts back the other.
  k = (k & ((std::uint64_t{1} << 39) - 1)) | (std::uint64_t{1} << 39);
  // The bias is 129 for the exponent and 39 for taking the mantissa as an integer. For the value
  // 1, K is 2^39 and p is 129 - 168 = -39.
  int p = r.bytes[0] - 168;
  for (; p < 0; ++p) text = doubled(text);
  std::string integer = std::to_string(k);
  // For exponent bytes above 168 the value is K times a power of two, up to 2^87. That does not
  // fit in 64 bits, so K is doubled as text too.
  for (; p > 0; --p) integer = doubled(integer);
  EXPECT_EQ(integer, text) << exactDecimal(r);
}

TEST(ExactDecimal, WorkedExamples) {
  struct Case {
    Real6 value;
    const char* exact;
  };
  // 9999 by hand: the mantissa with its leading 1 is 0x9C3C000000, or 39996 x 2^24, and p is 142 -
  // 168 = -26, which gives 39996 / 4.
  const Case Cases[] = {
      {pattern({0x81, 0, 0, 0, 0, 0x00}), "1"},
      {pattern({0x81, 0, 0, 0, 0, 0x80}), "-1"},
      {pattern({0x80, 0, 0, 0, 0, 0x00}), "0.5"},
      {pattern({0x8E, 0, 0, 0, 0x3C, 0x1C}), "9999"},
      {pattern({0x8E, 0, 0, 0, 0x3C, 0x9C}), "-9999"},
      {pattern({0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}),
       "0.1000000000000227373675443232059478759765625"},
      // (2 - 2^-39) x 2^126 = 2^127 - 2^87
      {pattern({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), "170141183460314489226776631181521715200"},
      {pattern({0, 1, 2, 3, 4, 5}), "0"},  // exponent byte 0: zero whatever follows
  };
  for (const Case& c : Cases) EXPECT_EQ(c.exact, exactDecimal(c.value));
}

TEST(ExactDecimal, AgreesWithTheFormattedDigits) {
  // The worked examples of the E-format show the exact values rounded to 15 digits.
  struct Case {
    std::int32_t num, den;
    const char* prefix;
  };
  const Case Cases[] = {
      {123456, 1000, "123.45600000000558"},
      {1, 10, "0.10000000000002273"},
      {-165, 100, "-1.6499999999996"},
      {1, 100000, "0.0000099999999999961"},
  };
  for (const Case& c : Cases) {
    // real6Constant takes a fraction, 123456/1000 for 123.456. The expansion runs on past the
    // listed digits, so only its beginning is compared.
    const std::string exact = exactDecimal(real6Constant(c.num, c.den));
    EXPECT_EQ(0u, exact.find(c.prefix)) << exact;
  }
}

// Starts at 1 because exponent byte 0 means zero and has no K. The lowest mantissa bit is set, so
// small exponents need their full length of decimals, and each f stays below 0x80 to keep the
// value positive.
TEST(ExactDecimal, IsExactForEveryExponent) {
  for (int e = 1; e <= 255; ++e)
    for (int f : {0x00, 0x55, 0x7F}) expectExact(pattern({e, 1, 0, 0, 0x80, f}));
}

TEST(ShortestDecimal, KnownValues) {
  struct Case {
    Real6 value;
    const char* text;
  };
  // 1/100000 and 1/1000000 stand on the two sides of the change from plain to exponent notation.
  const Case Cases[] = {
      {pattern({0x81, 0, 0, 0, 0, 0x00}), "1"},
      {pattern({0x80, 0, 0, 0, 0, 0x80}), "-0.5"},
      {pattern({0x8E, 0, 0, 0, 0x3C, 0x1C}), "9999"},
      {pattern({0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}), "0.1"},
      {real6Constant(123456, 1000), "123.456"},
      {real6Constant(-165, 100), "-1.65"},
      {real6Constant(1, 100000), "0.00001"},
      {real6Constant(1, 1000000), "1e-06"},
      {pattern({0, 1, 2, 3, 4, 5}), "0"},
      {Real6{}, "0"},
  };
  for (const Case& c : Cases) EXPECT_EQ(c.text, shortestDecimal(c.value));
}

// The text as digits x 10^q, the digits without leading or trailing zeros.
void splitDecimal(const std::string& text, std::string& digits, int& q) {
  const std::size_t e = text.find('e');
  q = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
  digits.clear();
  bool point = false;
  for (char c : text.substr(0, e)) {
    if (c == '.') point = true;
    if (c < '0' || c > '9') continue;
    digits += c;
    // Each digit behind the point lowers q by one: "123.456" gives 123456 and -3, "0.00001" gives
    // 1 and -5 once the leading zeros are gone.
    if (point) --q;
  }
  digits.erase(0, digits.find_first_not_of('0'));
  // A zero taken off the end is made good in q, so "1200" gives 12 and 2.
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++q;
  }
}

// Neither neighbour with one significant digit fewer reads back to r.
void expectNoShorterText(Real6 r, const std::string& text) {
  std::string digits;
  int q;
  splitDecimal(text, digits, q);
  if (digits.size() < 2) return;
  const std::string sign = text[0] == '-' ? "-" : "";
  // Cutting the last digit gives the nearest shorter number below, and one more gives the nearest
  // above: for 123.456 these are 12345e-2 and 12346e-2. Other numbers of that length lie farther
  // away, so two trials are enough. The sign is put back as text, so both work on the magnitude.
  const std::int64_t down = std::stoll(digits.substr(0, digits.size() - 1));
  for (std::int64_t candidate : {down, down + 1}) {
    const std::string shorter = sign + std::to_string(candidate) + "e" + std::to_string(q + 1);
    const std::optional<Extended> x = parseReal(shorter);
    ASSERT_TRUE(x) << shorter;
    EXPECT_NE(r, extendedToReal6(*x)) << text << " could be " << shorter;
  }
  EXPECT_LE(digits.size(), 14u) << text;  // ceil(40 log10 2) + 1 always suffice
}

// Every text reads back to its value, and no text of one digit fewer does.
TEST(ShortestDecimal, ReadsBackAndIsShortest) {
  // Exponent byte 0 is left out: it prints as "0" whatever the other bytes are, so these patterns
  // would not come back.
  for (int e = 1; e <= 255; ++e) {
    for (int f : {0x00, 0x2A, 0x55, 0x7F}) {
      for (int sign : {0, 0x80}) {
        const Real6 r = pattern({e, 0x39, 0xA7, 0x11, 0x93, f | sign});
        const std::string text = shortestDecimal(r);
        const std::optional<Extended> x = parseReal(text);
        ASSERT_TRUE(x) << text;
        EXPECT_EQ(r, extendedToReal6(*x)) << text;
        expectNoShorterText(r, text);
      }
    }
  }
}

TEST(ParseSampleText, TakesNumbersOneALine) {
  // Covers leading blanks, a tab before CR LF, an empty line that adds no value, and a last line
  // without a line end.
  const ParsedSample s = parseSampleText("1\n  -0.5\t\r\n\n0.1\n9999", SampleKind::Reals);
  EXPECT_EQ("", s.error);
  EXPECT_EQ(4, s.values);
  EXPECT_EQ(samples_test::bytes({0x81, 0,    0,    0,    0,    0x00,    // 1
                                 0x80, 0,    0,    0,    0,    0x80,    // -0.5
                                 0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C,    // 0.1
                                 0x8E, 0,    0,    0,    0x3C, 0x1C}),  // 9999
            s.records);
  // Integers take two bytes, low byte first, so -32768 is 00 80; "$10" is hexadecimal and gives
  // 16.
  const ParsedSample b = parseSampleText("0\n-1\n32767\n-32768\n$10\n", SampleKind::Integers);
  EXPECT_EQ("", b.error);
  EXPECT_EQ(samples_test::bytes({0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80, 0x10, 0}), b.records);
}

TEST(ParseSampleText, RefusesWithTheLineNumber) {
  std::string many;
  for (int i = 0; i < 500; ++i) many += "1\n";
  struct Case {
    std::string text;
    SampleKind kind;
    int line;
    const char* error;
  };
  const Case Cases[] = {
      {"1\nabc\n", SampleKind::Reals, 2, "line 2: \"abc\" is not a number"},
      {"1,5\n", SampleKind::Reals, 1, "line 1: \"1,5\" is not a number"},
      {"1 2\n", SampleKind::Reals, 1, "line 1: \"1 2\" is not a number"},
      {"\n\n1e39\n", SampleKind::Reals, 3, "line 3: \"1e39\" is too large"},
      {"1.7014118346040e38\n", SampleKind::Reals, 1, "line 1: \"1.7014118346040e38\" is too large"},
      {"1e-40\n", SampleKind::Reals, 1, "line 1: \"1e-40\" is too small"},
      {"1.5\n", SampleKind::Integers, 1, "line 1: \"1.5\" is not an integer"},
      {"32768\n", SampleKind::Integers, 1, "line 1: \"32768\" is outside -32768..32767"},
      {many + "\n2\n", SampleKind::Reals, 502, "line 502: \"2\" is one value more than 500"},
  };
  for (const Case& c : Cases) {
    const ParsedSample s = parseSampleText(c.text, c.kind);
    EXPECT_EQ(c.line, s.errorLine) << c.error;
    // Only the beginning is compared, as a message may go on after the listed part.
    EXPECT_EQ(0u, s.error.find(c.error)) << s.error;
    // Good lines before the bad one leave nothing behind: "1" in the first case must not appear in
    // the records.
    EXPECT_EQ("", s.records);
  }
  EXPECT_EQ("", parseSampleText(many, SampleKind::Reals).error);  // 500 exactly
  // The largest Real6 and 0 are in range.
  EXPECT_EQ("", parseSampleText("1.7014118346031e38\n0\n-0\n", SampleKind::Reals).error);
}

// What a spreadsheet or another system's editor writes is taken as the rest of the suite
// takes it: a byte-order mark at the start, lone CR line ends, Ctrl-Z as the end.
TEST(ParseSampleText, SpreadsheetAndOtherSystemsTexts) {
  const std::string oneTwoThree = samples_test::bytes({0x81, 0, 0, 0, 0, 0x00,    // 1
                                                       0x82, 0, 0, 0, 0, 0x00,    // 2
                                                       0x82, 0, 0, 0, 0, 0x40});  // 3
  // The literals are split after \xBF and \x1A because a hex escape would otherwise swallow the
  // digits or letters that follow. The "abc" behind Ctrl-Z would be refused if it were read.
  for (const std::string text : {"\xEF\xBB\xBF"
                                 "1\r\n2\r\n3\r\n",
                                 "1\r2\r3\r", "1\n2\n3\n\x1A",
                                 "1\n2\n3\x1A"
                                 "abc\n"}) {
    const ParsedSample s = parseSampleText(text, SampleKind::Reals);
    EXPECT_EQ("", s.error) << samples_test::hexBytes(text);
    EXPECT_EQ(samples_test::hexBytes(oneTwoThree), samples_test::hexBytes(s.records))
        << samples_test::hexBytes(text);
  }
}

// A refused token shows every byte: nothing invisible, nothing that cuts the line; and
// a number too small to store is refused by one rule, however it is written.
TEST(ParseSampleText, RefusalsShowTheBytesAndJudgeSizeByOneRule) {
  // This is 10^-4961 written without an exponent, so its smallness shows only in the digits; it
  // must get the same message as 1e-5000.
  const std::string tinyByDigits = "0." + std::string(4960, '0') + "1";
  struct Case {
    std::string text;
    std::string error;
  };
  // The first text needs its length, since a plain literal would end at the zero byte. In the
  // third case the byte-order mark is not at the start of the text, so it belongs to the token.
  const Case Cases[] = {
      {std::string("1\n\0\n", 4), "line 2: \"\\x00\" is not a number"},
      {"1\r2\ra\x01"
       "b\r",
       "line 3: \"a\\x01b\" is not a number"},
      {"1\n\xEF\xBB\xBF"
       "2\n",
       "line 2: \"\\xEF\\xBB\\xBF2\" is not a number"},
      {"1\n1.5\x1B[2J\n", "line 2: \"1.5\\x1B[2J\" is not a number"},
      {"1e-400\n", "line 1: \"1e-400\" is too small for a six-byte real"},
      {"1e-5000\n", "line 1: \"1e-5000\" is too small for a six-byte real"},
      {"-2.5E-99999\n", "line 1: \"-2.5E-99999\" is too small for a six-byte real"},
      {tinyByDigits + "\n", "line 1: \"" + tinyByDigits + "\" is too small for a six-byte real"},
      {"1e5000\n", "line 1: \"1e5000\" is too large for a six-byte real"},
  };
  for (const Case& c : Cases) {
    const ParsedSample s = parseSampleText(c.text, SampleKind::Reals);
    EXPECT_EQ(0u, s.error.find(c.error)) << s.error;
    EXPECT_EQ("", s.records);
  }
  // Zero however written, and the smallest stored value, are no refusal.
  EXPECT_EQ("", parseSampleText("0\n0.000\n-0e-30\n3e-39\n", SampleKind::Reals).error);
}

// "h3/" has an empty name after its last slash and so is no sample file.
TEST(SampleKindOf, FromTheNameAlone) {
  EXPECT_EQ(SampleKind::Reals, sampleKindOf("h3"));
  EXPECT_EQ(SampleKind::Reals, sampleKindOf("/tmp/x/h"));
  EXPECT_EQ(SampleKind::Integers, sampleKindOf("dir/b"));
  EXPECT_EQ(std::nullopt, sampleKindOf("h4"));
  EXPECT_EQ(std::nullopt, sampleKindOf("h3/"));
  EXPECT_EQ(std::nullopt, sampleKindOf("data.txt"));
}

}  // namespace
}  // namespace samples

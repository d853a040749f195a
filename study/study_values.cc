/*
 * Converts doubles to bytes and back through their 64-bit patterns, lowest byte first whatever the
 * machine's own byte order, so decoding restores the exact values.
 */
#include "study/study_values.h"

#include <cstdint>
#include <cstring>

namespace samples {

std::string encodeStudyValues(const std::vector<double>& values) {
  std::string bytes(values.size() * StudyValueBytes, '\0');
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::uint64_t bits;
    std::memcpy(&bits, &values[i], sizeof bits);  // no std::bit_cast in emscripten's library
    for (std::size_t b = 0; b < StudyValueBytes; ++b)
      bytes[i * StudyValueBytes + b] = static_cast<char>(bits >> (8 * b) & 0xFF);
  }
  return bytes;
}

std::vector<double> decodeStudyValues(std::string_view bytes) {
  // The division drops an incomplete value at the end.
  std::vector<double> values(bytes.size() / StudyValueBytes);
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::uint64_t bits = 0;
    // Going from the last byte down leaves the first one lowest; unsigned char keeps bytes from
    // 0x80 up from sign-extending over the higher bits.
    for (std::size_t b = StudyValueBytes; b-- > 0;)
      bits = bits << 8 | static_cast<unsigned char>(bytes[i * StudyValueBytes + b]);
    std::memcpy(&values[i], &bits, sizeof bits);
  }
  return values;
}

}  // namespace samples

// The values file of --values and --values-from: each seed's statistic as 8 bytes, a
// little-endian IEEE double, in seed order, whatever the machine. The files of several
// runs, put end to end, are the values of one study over all their seeds.
#ifndef STUDY_STUDY_VALUES_H_
#define STUDY_STUDY_VALUES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace samples {

inline constexpr std::size_t StudyValueBytes = 8;

std::string encodeStudyValues(const std::vector<double>& values);
// REQUIRES: bytes.size() % StudyValueBytes == 0
std::vector<double> decodeStudyValues(std::string_view bytes);

}  // namespace samples

#endif  // STUDY_STUDY_VALUES_H_

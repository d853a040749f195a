// The sample files of the suite as data: their names, their records and their writers.
// Below both the sample files and the replacement of any file (file_replacement.h),
// which never lets an output take a sample file's name.
#ifndef LIB_SAMPLE_FILE_TYPES_H_
#define LIB_SAMPLE_FILE_TYPES_H_

#include <cstdint>
#include <string_view>

namespace samples {

// The sample files of the suite: each name, what its records hold, their size, and the
// program that writes it (named when the file is missing). Nothing else spells a name's
// record size.
enum class RecordKind : std::uint8_t { Real6, Integer16 };  // 16-bit: low byte first

struct SampleFileType {
  std::string_view name;
  RecordKind record;
  int recordSize;
  const char* writtenBy;
};

inline constexpr SampleFileType SampleH = {"h", RecordKind::Real6, 6, "gen_uniform01"};
inline constexpr SampleFileType SampleH1 = {"h1", RecordKind::Real6, 6, "gen_uniform"};
inline constexpr SampleFileType SampleH2 = {"h2", RecordKind::Real6, 6, "gen_exponential"};
inline constexpr SampleFileType SampleH3 = {"h3", RecordKind::Real6, 6, "gen_normal"};
inline constexpr SampleFileType SampleB = {"b", RecordKind::Integer16, 2, "gen_discrete"};

inline constexpr const SampleFileType* SampleFileTypes[] = {&SampleH, &SampleH1, &SampleH2,
                                                            &SampleH3, &SampleB};

// The type of the file of that name ("h3", not a path); nullptr for any other name.
constexpr const SampleFileType* findSampleFileType(std::string_view name) {
  for (const SampleFileType* type : SampleFileTypes)
    if (type->name == name) return type;
  return nullptr;
}

}  // namespace samples

#endif  // LIB_SAMPLE_FILE_TYPES_H_

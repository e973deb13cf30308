// Archive files for the tests: entries of a 128-byte header (size, version
// text, group, user) and the drawing's bytes, laid one after another.
#ifndef TARVEX_TESTS_IDMSYS_IDM_ARCHIVE_SAMPLES_H
#define TARVEX_TESTS_IDMSYS_IDM_ARCHIVE_SAMPLES_H

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/qvtcpt41/server/drawing_samples.h"

namespace archivesamples {

// One entry; `size` overrides the size field (left out: the drawing's
// length).
inline std::string entry(const std::string& drawing, const char* version, const char* group = "GRP1",
                         const char* user = "USR001", int64_t size = INT64_MIN) {
  char head[128] = {};
  uint32_t n = static_cast<uint32_t>(size == INT64_MIN ? static_cast<int64_t>(drawing.size()) : size);
  for (int i = 0; i < 4; ++i) head[i] = static_cast<char>(n >> (8 * i));
  std::strncpy(head + 16, version, 15);
  // Fixed-width fields, filled without a terminating NUL.
  std::memcpy(head + 32, group, strnlen(group, 4));
  std::memcpy(head + 40, user, strnlen(user, 6));
  return std::string(head, sizeof head) + drawing;
}

inline const char* const kV2 = "RUZUZO(V-1.60)";
inline const char* const kV3 = "RUZUZO(V-3.00)";

// A version-2 drawing of the samples (dates YYDDD).
inline std::string drawing_v2(const std::string& name, drawingsamples::Sample s = {}) {
  s.version = 2;
  if (s.updated.size() == 7) s.updated = s.updated.substr(2);
  if (s.created.size() == 7) s.created = s.created.substr(2);
  std::string d = drawingsamples::drawing(s);
  std::string field = name;
  field.resize(20, ' ');
  return d.replace(24, 20, field);
}

// A version-3 drawing of the samples with its name.
inline std::string drawing_v3(const std::string& name, drawingsamples::Sample s = {}) {
  std::string d = drawingsamples::drawing(s);
  std::string field = name;
  field.resize(20, ' ');
  return d.replace(40, 20, field);
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace archivesamples

#endif

// Library drawings kept by a drawing manager of the test's own: drawings
// filed under a name are fetched by name when a command calls them, each
// fetch counted; the volume's kind and the right to read are set by the
// test.
#ifndef TARVEX_TESTS_PARTSFN_COMMANDS_LIBRARY_DRAWINGS_H
#define TARVEX_TESTS_PARTSFN_COMMANDS_LIBRARY_DRAWINGS_H

#include <cstdio>
#include <map>
#include <string>

#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/drawing_manager.h"

namespace library_drawings {

// The library drawings by name; the calls that fetched one.
inline std::map<std::string, std::string> g_drawings;
inline int g_fetches = 0;
// The library volume's kind (16 refused) and whether reading is refused.
inline int g_volume_kind = 2;
inline bool g_refuse_reading = false;

inline std::string trimmed(const char* text) {
  std::string s(text);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}
inline int fetch(int32_t, const char*, const char*, const char* name, const char* path) {
  auto it = g_drawings.find(trimmed(name));
  if (it == g_drawings.end()) return 1;
  ++g_fetches;
  FILE* f = std::fopen(path, "wb");
  std::fwrite(it->second.data(), 1, it->second.size(), f);
  std::fclose(f);
  return 0;
}
inline int check(int32_t, const char*, const char*, const char*, int32_t* flags, char* area) {
  *flags = 0;
  area[0] = '\0';
  return 0;
}
inline int reach(int32_t) { return 0; }
inline void cut(int32_t) {}
// The library volume: the registry's host and directory.
inline int kind(int32_t, char* data, char* detail) {
  std::snprintf(data, kDrmVolumeDataBytes, "H1");
  std::snprintf(detail, kDrmVolumeDetailBytes, "/dwg");
  return g_volume_kind;
}
inline int allow(int32_t privilege, int32_t, const char*, const char*) {
  return g_refuse_reading && privilege == 1 ? 65 : 0;
}
inline const coreutil_host::DrawingManager kLibraries = {fetch, nullptr, check, reach, cut, kind, allow};

// Installs the drawing manager with no drawings filed.
inline void install() {
  coreutil_host::set_drawing_manager(&kLibraries);
  g_drawings.clear();
  g_fetches = 0;
  g_refuse_reading = false;
  g_volume_kind = 2;
}

// Files the model as the library drawing of the name, through the file.
inline bool file_as(int32_t model, const std::string& path, const char* name) {
  if (coreutil_host::save_drawing(model, path) != 0) return false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string bytes;
  for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<char>(c));
  std::fclose(f);
  g_drawings[name] = bytes;
  return true;
}

}  // namespace library_drawings

#endif

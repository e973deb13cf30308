// The name checks and name patterns of library drawings.
#include "platform/coreutil/library_names.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// Checks names character by character, builds blank-padded patterns and splits paths, in each case
// by plain string work without looking at the volume or group. The only state is a table of
// patterns by form and slot, written through keep_pattern and read by name_pattern.
constexpr int32_t kNameRefused = 2005;
constexpr int32_t kLongestName = 27, kLongestPattern = 20, kPatternSlots = 16, kLongestDirectory = 255,
                  kLongestDrive = 63;

// Slots count from 1, so position 0 of each form stays unused.
std::string g_patterns[2][kPatternSlots + 1];

bool name_char(char c, bool wild) {
  // isalnum is undefined for negative values, which a plain char above 127 can have.
  const unsigned char u = static_cast<unsigned char>(c);
  return std::isalnum(u) || std::strchr("_-.$#", c) != nullptr || (wild && (c == '*' || c == '?'));
}

int32_t keep_pattern(int form, int32_t slot, const char* pattern) {
  if (slot < 1 || slot > kPatternSlots || !pattern) return 1;
  g_patterns[form][slot] = pattern;
  return 0;
}

}  // namespace

extern "C" {

int32_t C_flut_chkpnfn(int32_t, const char*, const char* name, int32_t length) {
  if (!name || length < 1 || length > kLongestName) return kNameRefused;
  for (int32_t i = 0; i < length; ++i)
    if (!name_char(name[i], false)) return kNameRefused;
  return 0;
}

int32_t C_flut_wildck(int32_t, const char*, const char* name, char* pattern) {
  pattern[0] = '\0';
  const size_t n = name ? std::strlen(name) : 0;
  // A "?" alone is not enough: "AB?" is refused and "AB*" is taken.
  if (n < 1 || n > static_cast<size_t>(kLongestPattern) || !std::strchr(name, '*')) return 1;
  for (size_t i = 0; i < n; ++i)
    if (!name_char(name[i], true)) return 1;
  std::memcpy(pattern, name, n + 1);
  return 0;
}

int32_t C_flut_pnfnlex(int32_t, const char*, const char* id, const char* pattern, char* out) {
  const size_t n = std::strlen(pattern);
  if (n > static_cast<size_t>(kLongestPattern)) return 1;
  // out is blanked before id is read, so the two must not overlap.
  std::memset(out, ' ', 40);
  out[40] = '\0';
  std::memcpy(out, pattern, n);
  // An id of 26 characters hands on its last 6, at positions 20 to 25; one of 20 or fewer adds
  // nothing.
  const size_t id_length = id ? strnlen(id, 40) : 0;
  if (id_length > static_cast<size_t>(kLongestPattern))
    std::memcpy(out + kLongestPattern, id + kLongestPattern, id_length - kLongestPattern);
  return 0;
}

int32_t C_flut_drwwld(int32_t slot, const char* pattern) { return keep_pattern(0, slot, pattern); }
int32_t C_flut_drwwld_os(int32_t slot, const char* pattern) { return keep_pattern(1, slot, pattern); }

int32_t C_flut_pathck_os(const char* path, char* drive, char* directory) {
  drive[0] = directory[0] = '\0';
  const char* colon = path ? std::strchr(path, ':') : nullptr;
  // "DISK:\parts" gives "DISK" and "\parts"; on a refusal both results stay empty.
  if (!colon || colon == path || colon - path > kLongestDrive) return 1;
  if (std::strlen(colon + 1) > static_cast<size_t>(kLongestDirectory)) return 1;
  std::memcpy(drive, path, static_cast<size_t>(colon - path));
  drive[colon - path] = '\0';
  std::strcpy(directory, colon + 1);
  return 0;
}

}  // extern "C"

namespace coreutil_host {
std::string name_pattern(int form, int32_t slot) {
  if (form < 0 || form > 1 || slot < 1 || slot > kPatternSlots) return std::string();
  return g_patterns[form][slot];
}
}  // namespace coreutil_host

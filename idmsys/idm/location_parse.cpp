// Parsers of location texts.
#include "idmsys/idm/location_parse.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "idmsys/sys/path_utils.h"

namespace {

// Splits typed location texts into fixed-size output buffers and offers small searches over C
// strings. Both parsers empty their outputs, take a null text as an empty one, choose a form by
// the separators they find, and pass the parts through put_part, which checks the room. They keep
// no state between calls.
constexpr char kLocalHost[] = "QVLOCAL";

// Copies a part into an output of `size` bytes; false when it does not fit.
bool put_part(const std::string& part, char* out, size_t size) {
  if (part.size() >= size) return false;
  std::memcpy(out, part.c_str(), part.size() + 1);
  return true;
}

}  // namespace

extern "C" {

int idm_str_span(const char* text, const char* set) {
  // strcspn runs to the terminator when nothing matches: "A:B" gives 2 for ":" and 4 for ",".
  return static_cast<int>(std::strcspn(text, set)) + 1;
}

int idm_str_find_any(const char* text, const char* set) {
  const char* p = std::strpbrk(text, set);
  return p ? static_cast<int>(p - text) + 1 : 0;
}

void idm_local_host_name(char* host) { std::memcpy(host, kLocalHost, sizeof kLocalHost); }

int idm_vol_text_bad(const char* text) {
  size_t n = text ? std::strlen(text) : 0;
  return n == 0 || n > 2 ? 1 : 0;
}

int idm_parse_volgrpusr(const char* text, char* volume, char* group, char* user) {
  volume[0] = group[0] = user[0] = '\0';
  std::string t = text ? text : "";
  size_t colons = std::count(t.begin(), t.end(), ':');
  size_t commas = std::count(t.begin(), t.end(), ',');
  if (colons > 1 || commas > 1) return 0;
  size_t comma = t.find(',');
  size_t group_from = 0;
  // A lone part without separators counts as a volume, so "A" is volume A and "AB" is refused; in
  // "GRP,USR" the part before the comma is the group and the volume stays empty.
  if (colons == 1 || commas == 0) {
    size_t colon = t.find(':');
    std::string vol = t.substr(0, colon);
    if (vol.size() > 1) return 0;
    put_part(vol, volume, IDM_PARSE_VOLUME_SIZE);
    group_from = colon == std::string::npos ? t.size() : colon + 1;
  }
  std::string grp = comma == std::string::npos ? t.substr(std::min(group_from, t.size()))
                                               : t.substr(group_from, comma - group_from);
  if (!put_part(grp, group, IDM_PARSE_GROUP_SIZE)) {
    volume[0] = '\0';
    return 0;
  }
  if (comma != std::string::npos) {
    std::string usr = t.substr(comma + 1);
    if (!put_part(usr, user, IDM_PARSE_USER_SIZE)) {
      volume[0] = group[0] = '\0';
      return 0;
    }
    // "A:GRP," gives 4 with the volume and the group left filled.
    if (usr.empty()) return 4;
  }
  return volume[0] || group[0] || user[0] ? 1 : 0;
}

int idm_parse_hostdir(const char* text, char* host, char* directory) {
  host[0] = directory[0] = '\0';
  std::string t = text ? text : "";
  while (!t.empty() && t.back() == ' ') t.pop_back();
  bool back = t.find('\\') != std::string::npos;
  bool slash = t.find('/') != std::string::npos;
  if (!back && !slash) {
    put_part(t, host, IDM_PARSE_HOST_SIZE);
    return 0;
  }
  if (back && slash) return 0;
  size_t colon = t.find(':');
  if (colon == std::string::npos || colon < 1 || colon + 1 == t.size()) return 0;
  std::string h, dir;
  if (back) {
    size_t second = t.find(':', colon + 1);
    // In "HOST:C:\dir" the colons stand at 4 and 6: exactly one character, the drive, must lie
    // between them, and the directory starts there.
    if (second != std::string::npos) {
      if (second != colon + 2) return 0;
      h = t.substr(0, colon);
      dir = t.substr(colon + 1);
    } else {
      if (colon != 1) return 0;
      h = kLocalHost;
      dir = t;
    }
  } else {
    h = t.substr(0, colon);
    dir = t.substr(colon + 1);
  }
  // Directories stop at 1023 characters, so a cleaned text that comes out one longer still fits
  // both clean and the output.
  if (dir.size() >= IDM_PARSE_DIR_SIZE - 1 || !put_part(h, host, IDM_PARSE_HOST_SIZE)) {
    host[0] = '\0';
    return 0;
  }
  std::string clean(dir.size() + 2, '\0');
  if (CFU_osut_clndir(dir.c_str(), clean.data()) != 0) return 0;
  put_part(clean.c_str(), directory, IDM_PARSE_DIR_SIZE);
  return 1;
}

}  // extern "C"

// Product information from the settings file, with fixed defaults.
#include "platform/envlib/product_info.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/envlib/envlib.h"

namespace {

// A whole decimal number of at most 9 digits (an optional sign first).
bool parse_int(const char* s, int* out) {
  if (s == nullptr) return false;
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  // strtol clamps an overflowing number to the limits of long, which the range test then refuses;
  // end == s catches a text without digits.
  if (end == s || *end != '\0' || v < -999999999L || v > 999999999L) return false;
  *out = static_cast<int>(v);
  return true;
}

// An unset value reaches parse_int as null, so missing and malformed settings both give the
// fallback.
int setting_int(const char* name, int fallback) {
  int v;
  return parse_int(C_regist_GetKey(name), &v) ? v : fallback;
}

}  // namespace

extern "C" {

int CFU_init_prodtype(void) { return setting_int("QVPRODTYPE", 0); }

int CFU_init_KWTorZE(void) { return setting_int("QVKWTORZE", 0); }

int CFU_init_version(int* version, int* release, int* modification) {
  int v = 4, r = 1, m = 0;
  if (const char* s = C_regist_GetKey("QVVERSION")) {
    int a, b, c, used = 0;
    // %n is not counted in the 3 and marks where reading stopped: V4R2M0 is taken, V4R2M0x keeps
    // all three defaults.
    if (std::sscanf(s, "V%3dR%3dM%3d%n", &a, &b, &c, &used) == 3 && s[used] == '\0' && a >= 0 &&
        b >= 0 && c >= 0) {
      v = a, r = b, m = c;
    }
  }
  if (version) *version = v;
  if (release) *release = r;
  if (modification) *modification = m;
  return 0;
}

int CFU_init_bltdate(int* year, int* month, int* day) {
  int y = 98, mo = 4, d = 1;
  if (const char* s = C_regist_GetKey("QVBLTDATE")) {
    int a, b, c, used = 0;
    // One part out of range, as in 98-13-01, leaves the whole default date in place.
    if (std::sscanf(s, "%2d-%2d-%2d%n", &a, &b, &c, &used) == 3 && s[used] == '\0' && a >= 0 &&
        b >= 1 && b <= 12 && c >= 1 && c <= 31) {
      y = a, mo = b, d = c;
    }
  }
  if (year) *year = y;
  if (month) *month = mo;
  if (day) *day = d;
  return 0;
}

int CFU_init_setverstr(const char* pattern, char* out) {
  if (pattern == nullptr || out == nullptr) return 1;
  std::strcpy(out, pattern);
  char* q = std::strstr(out, "???");
  if (q) {
    int v, r, m;
    CFU_init_version(&v, &r, &m);
    const int parts[3] = {v, r, m};
    // One character each: a digit, or a letter from 10 on.
    for (int i = 0; i < 3; ++i) {
      // Release 12 gives 'C' ('A' + 2); the remainder holds larger parts to one character, 36
      // giving '0'.
      int p = parts[i] % 36;
      q[i] = static_cast<char>(p < 10 ? '0' + p : 'A' + (p - 10));
    }
  }
  return 0;
}

}  // extern "C"

// The character tests and the language setting.
#include "platform/nlslib/nlslib.h"

#include <cstdlib>
#include <cstring>

#include "common/sjis.h"

namespace {

// Keeps one process-wide language and character set, filled from the environment on first use and
// shared by the getters and nlslib_set_language. The byte tests and the character-set classing
// beside it use none of that state.
struct Setting {
  bool read = false;
  int32_t language = NLS_LANG_JAPANESE;
  int32_t charset = NLS_CS_DOUBLE;
};

Setting& setting() {
  static Setting s;
  if (!s.read) {
    s.read = true;
    if (const char* v = std::getenv("QVLANG"); v && (std::strcmp(v, "0") == 0 || std::strcmp(v, "1") == 0)) {
      s.language = v[0] - '0';
      // The language sets its default character set first, so that QVTEXTCS can override it below:
      // QVLANG=0 with QVTEXTCS=10 ends as English with set 10, not 20.
      s.charset = s.language == NLS_LANG_JAPANESE ? NLS_CS_DOUBLE : NLS_CS_ENGLISH;
    }
    if (const char* v = std::getenv("QVTEXTCS"); v) {
      int32_t cs = std::atoi(v);
      if (cs == NLS_CS_SINGLE || cs == NLS_CS_DOUBLE || cs == NLS_CS_ENGLISH) s.charset = cs;
    }
  }
  return s;
}

}  // namespace

extern "C" {

int32_t NLS_code_getlang() { return setting().language; }

int32_t NLS_code_sjischk(int32_t byte) { return sys::sjis_lead(static_cast<unsigned char>(byte & 0xFF)) ? 1 : 0; }

int32_t NLS_code_sbcschk(int32_t, int32_t word) {
  unsigned char first;
  std::memcpy(&first, &word, 1);
  return sys::sjis_lead(first) ? 0 : 1;
}

int32_t NLS_code_aspstxdm(int32_t charset) {
  if (charset == NLS_CS_DOUBLE) return NLS_CS_DOUBLE;
  return charset == NLS_CS_ENGLISH ? NLS_CS_ENGLISH : NLS_CS_SINGLE;
}

int32_t NLS_code_asptxsgt(int32_t) { return setting().charset; }

void nlslib_set_language(int32_t language, int32_t charset) {
  // Going through setting() forces the environment to be read first, so a later first use cannot
  // overwrite the values set here.
  Setting& s = setting();
  if (language >= 0) s.language = language;
  if (charset >= 0) s.charset = charset;
}

}  // extern "C"

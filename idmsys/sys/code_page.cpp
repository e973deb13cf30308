/*
 * Derives a Windows code page from the locale in the environment and turns it into the language
 * numbers that callers ask for. The character set named in the locale decides first; without one,
 * or with UTF-8, the language does. The environment is read again on each query, so nothing is
 * cached. The two text conversions are plain bounded copies that do not consult the code page.
 */
#include "idmsys/sys/code_page.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct NameToPage {
  const char* name;
  int page;
};

// Character sets, upper case without '-' and '_'.
const NameToPage kCharsets[] = {
    {"SJIS", 932},       {"SHIFTJIS", 932},    {"CP932", 932},     {"WINDOWS31J", 932},
    {"EUCJP", 932},      {"BIG5", 950},        {"BIG5HKSCS", 950}, {"CP950", 950},
    {"EUCKR", 949},      {"CP949", 949},       {"UHC", 949},       {"GBK", 936},
    {"GB2312", 936},     {"GB18030", 936},     {"CP936", 936},     {"EUCCN", 936},
    {"CP1252", 1252},    {"WINDOWS1252", 1252}, {"ISO88591", 1252}, {"ISO885915", 1252},
    {"CP1250", 1250},    {"WINDOWS1250", 1250}, {"ISO88592", 1250},
    {"CP1251", 1251},    {"WINDOWS1251", 1251}, {"ISO88595", 1251}, {"KOI8R", 1251},
    {"KOI8U", 1251},
};

// Languages (and language_TERRITORY where the territory decides).
const NameToPage kLanguages[] = {
    {"ja", 932},   {"ko", 949},   {"zh_TW", 950}, {"zh_HK", 950}, {"zh_MO", 950},
    {"zh", 936},   {"cs", 1250},  {"pl", 1250},   {"sk", 1250},   {"hu", 1250},
    {"sl", 1250},  {"hr", 1250},  {"ro", 1250},   {"sq", 1250},   {"bs", 1250},
    {"ru", 1251},  {"uk", 1251},  {"be", 1251},   {"bg", 1251},   {"mk", 1251},
    {"C", 1252},   {"POSIX", 1252}, {"en", 1252}, {"de", 1252},   {"fr", 1252},
    {"es", 1252},  {"it", 1252},  {"pt", 1252},   {"nl", 1252},   {"da", 1252},
    {"sv", 1252},  {"no", 1252},  {"nb", 1252},   {"nn", 1252},   {"fi", 1252},
    {"is", 1252},  {"ca", 1252},  {"eu", 1252},   {"gl", 1252},   {"ga", 1252},
    {"af", 1252},  {"id", 1252},  {"ms", 1252},
};

// The first variable that is set and not empty wins, in the POSIX order of precedence; with none,
// the locale is "C".
const char* locale_name() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = getenv(var);
    if (v != nullptr && *v != '\0') return v;
  }
  return "C";
}

// The code page of the environment's locale; 0 when it has none of ours.
int code_page() {
  std::string name = locale_name();
  // A modifier such as "@euro" is cut off first, so that it ends up neither in the character set
  // nor in the language.
  if (size_t at = name.find('@'); at != std::string::npos) name.resize(at);
  std::string charset;
  if (size_t dot = name.find('.'); dot != std::string::npos) {
    for (char c : name.substr(dot + 1))
      if (c != '-' && c != '_') charset += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    name.resize(dot);
  }
  // "ja_JP.eucJP" arrives here as "EUCJP" and gives 932. UTF-8 fits any language and so falls
  // through to the language table; an unknown character set gives 0 without trying the language.
  if (!charset.empty() && charset != "UTF8") {
    for (const NameToPage& k : kCharsets)
      if (charset == k.name) return k.page;
    return 0;
  }
  for (const NameToPage& k : kLanguages) {
    size_t n = strlen(k.name);
    // The name must end or continue with '_' after the match, so "C" does not match "Czech". The
    // first hit counts, which is why the zh territories stand before plain "zh": "zh_TW" gives
    // 950, "zh_CN" gives 936.
    if (name.compare(0, n, k.name) == 0 && (name.size() == n || name[n] == '_')) return k.page;
  }
  return 0;
}

// n counts the terminator. "abcd" with n 5 is copied whole and returns 0; with n 4 it becomes
// "abc" and returns 1, the same value as for bad arguments, which leave dst untouched.
int bounded_copy(char* dst, const char* src, int n) {
  if (dst == nullptr || src == nullptr || n < 1) return 1;
  size_t len = strnlen(src, static_cast<size_t>(n));
  if (len < static_cast<size_t>(n)) {
    memcpy(dst, src, len + 1);
    return 0;
  }
  memcpy(dst, src, static_cast<size_t>(n) - 1);
  dst[n - 1] = '\0';
  return 1;
}

// Page 936 has no number of its own here and gives 0, like the European pages and an unknown
// locale.
int console_lang() {
  switch (code_page()) {
    case 932: return 10;
    case 950: return 20;
    case 949: return 30;
    default: return 0;
  }
}

// The caller may pass null and use just the returned value.
int store(int* out, int value) {
  if (out != nullptr) *out = value;
  return value;
}

}  // namespace

extern "C" {

int SYS_code_systoqv(char* dst, const char* src, int n) { return bounded_copy(dst, src, n); }
int SYS_code_qvtosys(char* dst, const char* src, int n) { return bounded_copy(dst, src, n); }

int SYS_code_nlslang(int* lang) {
  // Stays 0 when the locale leads to none of the pages below.
  int value = 0;
  switch (code_page()) {
    case 932: value = 1; break;
    case 950: value = 2; break;
    case 949: value = 3; break;
    case 936: value = 4; break;
    case 1252: value = 5; break;
    case 1250: value = 6; break;
    case 1251: value = 7; break;
    default: break;
  }
  return store(lang, value);
}

int SYS_code_consolelang(int* lang) { return store(lang, console_lang()); }
int SYS_code_xlang(int* lang) { return store(lang, console_lang()); }

}  // extern "C"

// Model names, file names, host texts and directories.
#include "idmsys/sys/path_utils.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/sjis.h"

namespace {

// Length of a text without its trailing blanks.
size_t trimmed_length(const char* s) {
  size_t n = std::strlen(s);
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

// Length of a text up to its first blank.
size_t first_word_length(const char* s) {
  const char* b = std::strchr(s, ' ');
  return b ? static_cast<size_t>(b - s) : std::strlen(s);
}

// Copies the terminating zero too and checks no size, so each caller of the public functions must
// supply a buffer that holds the longest result.
void put(char* out, const std::string& s) { std::memcpy(out, s.c_str(), s.size() + 1); }

// Judges single bytes: lower-case letters fail, and so do the bytes 0x81 to 0x9F and 0xE0 upwards
// that lead double-byte Shift-JIS characters.
bool name_char_allowed(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  if (c >= 0xA6 && c <= 0xDF) return true;  // half-width katakana
  static constexpr unsigned char kOthers[] = {'$', '#', '@', '!', '%', '(', ')',  '-',  '{',  '}',
                                              '^', '~', '\'', '_', 0xA2, 0xA3, 0xDF, 0xA1, 0xA5};
  for (unsigned char o : kOthers)
    if (c == o) return true;
  return false;
}

std::string upper(std::string s) {
  sys::sjis_upper(s.data());
  return s;
}

// Collapses runs of the separator.
std::string collapse(const std::string& s, char sep) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (!(c == sep && !out.empty() && out.back() == sep)) out.push_back(c);
  return out;
}

}  // namespace

std::string cfu::host_word(const char* host) { return std::string(host, first_word_length(host)); }

extern "C" {

int CFU_osut_addext(const char* name, const char* ext, char* out) {
  // Only trailing blanks go; "AB 1  " with ".prt" gives "AB 1.PRT", with the inner blank kept.
  std::string s(name, trimmed_length(name));
  s += ext;
  put(out, upper(s));
  return 0;
}

int CFU_osut_delext(const char* file, const char* ext, char* out) {
  size_t len = std::strlen(file);
  const char* dot = std::strrchr(file, '.');
  std::string s(file);
  // The comparison runs before upper-casing and is case-sensitive: "ab.prt" loses ".prt", but
  // "ab.PRT" keeps its ending. The limit of 4 counts the dot.
  if (dot && len - static_cast<size_t>(dot - file) <= 4 && std::strcmp(dot, ext) == 0)
    s.assign(file, static_cast<size_t>(dot - file));
  // Pads but never cuts, so a longer file name gives a result of more than 20 characters.
  if (s.size() < static_cast<size_t>(kModelNameLength)) s.resize(kModelNameLength, ' ');
  put(out, upper(s));
  return 0;
}

int CFU_osut_ckname(const char* name) {
  for (const char* p = name; *p; ++p)
    if (*p != ' ' && !name_char_allowed(static_cast<unsigned char>(*p))) return 1;
  size_t n = trimmed_length(name);
  if (n > static_cast<size_t>(kModelNameLength)) return 1;
  // The loop above lets blanks through because trailing ones are padding; a blank inside the
  // trimmed length is refused here.
  return std::memchr(name, ' ', n) ? 1 : 0;
}

int CFU_osut_cvname(const char* name, char* out) {
  size_t n = trimmed_length(name);
  std::string s(name);
  // Stops at the trimmed length, so trailing blanks are copied unchanged: "A B  " becomes "A_B  ".
  for (size_t i = 0; i < n; ++i)
    if (s[i] == ' ') s[i] = '_';
  put(out, s);
  return 0;
}

int CFU_osut_clnhost(const char* host, char* out) {
  put(out, cfu::host_word(host));
  return 0;
}

int CFU_osut_clndir(const char* dir, char* out) {
  // Clears the result before the input is read, so out must not be the same buffer as dir.
  out[0] = '\0';
  std::string s(dir);
  bool colon = s.find(':') != std::string::npos;
  bool back = s.find('\\') != std::string::npos;
  bool slash = s.find('/') != std::string::npos;
  if (!colon && !back && !slash) return 1;
  if (slash && (colon || back)) return 1;
  if (slash) {
    s = collapse(s, '/');
    // Needing two separators protects the root: "/usr/" becomes "/usr", while "/" stays as it is.
    if (std::count(s.begin(), s.end(), '/') >= 2 && s.back() == '/') s.pop_back();
  } else {
    if (std::count(s.begin(), s.end(), ':') != 1) return 1;
    if (back) {
      s = collapse(s, '\\');
      if (std::count(s.begin(), s.end(), '\\') >= 2 && s.back() == '\\') s.pop_back();
    } else {
      unsigned char c = static_cast<unsigned char>(s[0]);
      bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      // Without a backslash only a bare drive such as "C:" passes; it grows by one character,
      // which the output buffer must allow for.
      if (s.size() != 2 || !letter || s[1] != ':') return 1;
      s.push_back('\\');
    }
  }
  put(out, s);
  return 0;
}

int CFU_osut_cvtdir(int form, const char* dir, int n, char* out) {
  out[0] = '\0';
  if (form != 1 && form != 2) return 1;
  std::string d(dir);
  // A text of exactly n characters is not returned here but goes through the steps below.
  if (n > 0 && d.size() < static_cast<size_t>(n)) {
    put(out, d);
    return 0;
  }
  char sep = form == 1 ? '\\' : '/';
  std::string prefix, rest = d;
  if (form == 1) {
    size_t c = d.find(':');
    if (c != std::string::npos) {
      prefix = d.substr(0, c + 1);
      rest = d.substr(c + 1);
    }
  }
  // Form 1 leaves two places beside the drive prefix; form 2 counts the
  // whole text.
  auto fits = [&](const std::string& candidate) {
    return form == 1 ? static_cast<long>(candidate.size()) <= static_cast<long>(n) - 2
                     : static_cast<long>(candidate.size()) <= n;
  };
  std::vector<size_t> seps;
  for (size_t i = 0; i < rest.size(); ++i)
    if (rest[i] == sep) seps.push_back(i);

  // 1. Components longer than 8 characters cut to 8 and "...".
  std::string cand;
  size_t start = 0;
  // The "<=" lets a trailing separator end with one empty component, so the separator survives in
  // the candidate.
  while (start <= rest.size()) {
    size_t end = rest.find(sep, start);
    if (end == std::string::npos) end = rest.size();
    std::string comp = rest.substr(start, end - start);
    if (comp.size() > 8) comp = comp.substr(0, sys::sjis_cut(comp.c_str(), comp.size(), 8)) + "...";
    cand += comp;
    if (end == rest.size()) break;
    cand.push_back(sep);
    start = end + 1;
  }
  // Candidates are tried in this order and the first that fits wins. In form 2,
  // "/usr/local/share/doc" gives "/usr/.../doc" for n = 12 and "/usr/..." for n = 10.
  std::vector<std::string> tries{cand};
  // 2. Up to the second separator, "...", and from the last separator on.
  if (seps.size() >= 3) tries.push_back(rest.substr(0, seps[1] + 1) + "..." + rest.substr(seps.back()));
  // 3. Up to the second separator and "...".
  if (seps.size() >= 2) tries.push_back(rest.substr(0, seps[1] + 1) + "...");
  for (const auto& t : tries) {
    if (fits(t)) {
      // The candidates were built without the drive, so it is put back here.
      put(out, prefix + t);
      return 0;
    }
  }
  // 4. The whole directory cut to n - 3 characters and "...".
  if (n < 3) return 1;
  // Cuts the full text, drive included, so no prefix is added; for n = 7 the example above ends as
  // "/usr...".
  std::string cut = d.substr(0, sys::sjis_cut(d.c_str(), d.size(), static_cast<size_t>(n - 3))) + "...";
  if (cut.size() > static_cast<size_t>(n)) return 1;
  put(out, cut);
  return 0;
}

}  // extern "C"

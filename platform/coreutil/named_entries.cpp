// The named-entry table: short keys with a value text, a comment and the
// value the text evaluates to.  The table lives for the process, so entries
// stay between commands and families until someone clears it.
//
// A value text may name other entries; evaluation puts each named entry's
// value in place of its name and hands the result to the arithmetic
// evaluator, which only computes.  Nothing of the text is run or looked up
// anywhere else.
#include <unistd.h>
#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/coreutil/coreutil.h"

namespace {

struct NamedEntryRec {
  char key[kNamedEntryKey + 1];
  char text[kNamedEntryText + 1];
  char comment[kNamedEntryText + 1];
  double value;
};

std::vector<NamedEntryRec>& named_table() {
  static std::vector<NamedEntryRec> t;
  return t;
}

void named_copy_cut(char* out, const char* in, size_t max) {
  size_t n = in ? strnlen(in, max) : 0;
  std::memcpy(out, in ? in : "", n);
  out[n] = '\0';
}

bool named_name_start(unsigned char c) { return std::isalpha(c) || c == '_'; }
bool named_name_char(unsigned char c) { return std::isalnum(c) || c == '_'; }

}  // namespace

extern "C" {

void C_nament_clear() { named_table().clear(); }

int32_t C_nament_chkpath(int32_t mode, const char* path) {
  if (mode != 0 || !path || !*path) return 1;
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return 1;
  return access(path, R_OK) == 0 ? 0 : 1;
}

int32_t C_nament_store(const char* key, const char* text, const char* comment, double value) {
  if (!key || !*key) return -1;
  NamedEntryRec e;
  named_copy_cut(e.key, key, kNamedEntryKey);
  named_copy_cut(e.text, text, kNamedEntryText);
  named_copy_cut(e.comment, comment, kNamedEntryText);
  e.value = value;
  auto& t = named_table();
  for (size_t i = 0; i < t.size(); ++i) {
    if (std::strcmp(t[i].key, e.key) == 0) {
      t[i] = e;
      return static_cast<int32_t>(i);
    }
  }
  if (t.size() >= static_cast<size_t>(kNamedEntryMax)) return -1;
  t.push_back(e);
  return static_cast<int32_t>(t.size() - 1);
}

int32_t C_nament_get(int32_t n, char* key, char* text, char* comment, double* value) {
  auto& t = named_table();
  if (n < 0 || static_cast<size_t>(n) >= t.size()) return 1;
  const NamedEntryRec& e = t[static_cast<size_t>(n)];
  if (key) std::strcpy(key, e.key);
  if (text) std::strcpy(text, e.text);
  if (comment) std::strcpy(comment, e.comment);
  if (value) *value = e.value;
  return 0;
}

int32_t C_nament_count() { return static_cast<int32_t>(named_table().size()); }

int32_t C_nament_eval(const char* text, double* value) {
  if (value) *value = 0.0;
  if (!text || !value) return 1;
  // Names become their entries' values; an unknown name fails the text.
  std::string expr;
  const char* p = text;
  size_t n = strnlen(text, kNamedEntryText);
  const char* end = text + n;
  while (p < end) {
    unsigned char c = static_cast<unsigned char>(*p);
    bool after_number = p > text && (std::isdigit(static_cast<unsigned char>(p[-1])) || p[-1] == '.');
    if (named_name_start(c) && !after_number) {
      const char* q = p;
      while (q < end && named_name_char(static_cast<unsigned char>(*q))) ++q;
      std::string name(p, q);
      const NamedEntryRec* hit = nullptr;
      for (const NamedEntryRec& e : named_table())
        if (name == e.key) hit = &e;
      if (!hit || hit->key[0] == '"') return 1;
      char num[40];
      std::snprintf(num, sizeof num, "(%.17g)", hit->value);
      expr += num;
      p = q;
      continue;
    }
    expr += static_cast<char>(c);
    ++p;
  }
  double v = 0.0;
  if (C_adm_varary(expr.c_str(), 1, &v) != 1) return 1;
  *value = v;
  return 0;
}

int32_t C_nament_convert(char* text, int32_t length, int32_t* status) {
  if (status) *status = 0;
  if (!text || length < 0) {
    if (status) *status = 1;
    return 1;
  }
  for (int32_t i = 0; i < length && text[i]; ++i) text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  return 0;
}

void C_nament_fmtnum(double value, int32_t width, int32_t decimals, char* out) {
  // Negative decimals round to tens, hundreds, ...; a number that does not
  // fit the width is written in exponent form, and the field never grows.
  if (width < 1) width = 1;
  if (width > kNamedEntryNumMax) width = kNamedEntryNumMax;
  char buf[400];
  if (!std::isfinite(value)) {
    std::snprintf(buf, sizeof buf, "%*s", width, "*");
  } else if (decimals >= 0) {
    std::snprintf(buf, sizeof buf, "%*.*f", width, decimals > 15 ? 15 : decimals, value);
  } else {
    double step = std::pow(10.0, -decimals);
    std::snprintf(buf, sizeof buf, "%*.0f", width, std::round(value / step) * step);
  }
  if (std::strlen(buf) > static_cast<size_t>(width)) {
    int prec = width - 7 - (value < 0 ? 1 : 0);
    std::snprintf(buf, sizeof buf, "%*.*e", width, prec < 0 ? 0 : prec, value);
  }
  named_copy_cut(out, buf, static_cast<size_t>(width) + 8);
}

}  // extern "C"

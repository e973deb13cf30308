// Dimension values as texts: the digits, the display form, a text
// rewritten from a value, and negation of doubles.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "draftfn/draftfn.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

// Turns a value into its shortest decimal text and writes that text into an existing text element;
// a separate helper negates arrays.
constexpr int32_t kDraftDefaultDecimals = 3;
constexpr int32_t kDraftMaxDecimals = 9;
constexpr int kDraftDigitsRoom = 32;

}  // namespace

extern "C" {

// The result has no terminating 0, so callers must use the length.
void C_fkdm1_digits(int32_t dimension_type, int32_t format_kind, double value, char* text, int32_t* length) {
  int32_t decimals = DMDTA.decimals;
  if (decimals <= 0 || decimals > kDraftMaxDecimals) decimals = kDraftDefaultDecimals;
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  // A text of 32 characters or more would overrun C_fkgp1_strdtx's buffer: 1e30 with 3 decimals
  // needs 35, so it becomes 1e+30.
  if (n < 0 || n >= kDraftDigitsRoom) n = std::snprintf(buf, sizeof buf, "%.6g", value);
  // 12.500 becomes 12.5 and 3.000 becomes 3; exponent forms are left whole.
  if (std::strchr(buf, '.') && !std::strchr(buf, 'e')) {
    while (n > 0 && buf[n - 1] == '0') --n;
    if (n > 0 && buf[n - 1] == '.') --n;
  }
  buf[n] = '\0';
  // With 3 decimals, -0.0001 prints as -0.000 and is trimmed to -0.
  if (std::strcmp(buf, "-0") == 0) n = std::snprintf(buf, sizeof buf, "0");
  std::memcpy(text, buf, static_cast<size_t>(n));
  *length = n;
}

void C_utdim_dsply0(int32_t format, int32_t* length, char* text) {
  (void)format;
  (void)length;
  (void)text;
}

int32_t C_fkgp1_strdtx(const ElemPtr* text, double value) {
  if (C_mgqry_getgt(text) != ELEM_TEXT) return 1;
  char buf[kDraftDigitsRoom];
  int32_t n = 0;
  C_fkdm1_digits(0, 0, value, buf, &n);
  int32_t st = 1;
  if (C_cptxt_modtxt(3, text, 3, nullptr, nullptr, n, buf, &st) != 0 || st != 0) return 1;
  return 0;
}

// Source and target may be the same array.
void C_fkgp2_dpsign(const double* source, double* target, int32_t count) {
  for (int32_t i = 0; i < count; ++i) target[i] = -source[i];
}

}  // extern "C"

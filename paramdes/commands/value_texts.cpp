// Parameter assignment texts ("NAME = VALUE") and number texts, read from
// text elements or keyed by the operator.
#include "paramdes/commands/value_texts.h"

#include <cstring>

#include "common/param_command_services.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr int kAsignNameChars = 20;
constexpr int kAsignNameMax = 8;
constexpr int kAsignValueMax = 515;  // characters of a value part that are converted
constexpr int kAsignNumberMax = 32;

char asign_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool asign_letter(char c) { return c >= 'A' && c <= 'Z'; }
bool asign_digit(char c) { return c >= '0' && c <= '9'; }

// The core library's conversion of a zero-terminated text; a text that
// holds no number (blanks only, letters) gives 0.
double asign_convert(const char* text) {
  double v = 0.0;
  if (C_adm_varary(text, 1, &v) != 1) v = 0.0;
  return v;
}

// The number check: optional blanks, an optional sign, digits with at most
// one point, an optional exponent (E or e, an optional sign, digits),
// optional blanks; no blank inside the number.
bool asign_number_ok(const char* text, int32_t length) {
  bool closed = false;     // a blank followed something: nothing more may come
  bool any = false;        // a non-blank character was seen
  bool exponent = false;   // in the exponent part
  int k = 0;               // non-blank characters of the current part
  bool sign = false;       // the current part began with a sign
  bool point = false;      // the mantissa holds a point
  int digits = 0;          // digits of the mantissa
  for (int32_t i = 0; i < length; ++i) {
    char c = text[i];
    if (c == ' ') {
      if (any) closed = true;
      continue;
    }
    if (closed) return false;
    any = true;
    if (c == '+' || c == '-') {
      if (k != 0) return false;
      sign = true;
    } else if (c == '.') {
      if (exponent || point) return false;
      point = true;
    } else if (c == 'E' || c == 'e') {
      // Not first, not after a lone sign, not after a point that is the
      // whole mantissa so far.
      if (exponent || k == 0 || (sign && k == 1) || (point && digits == 0)) return false;
      exponent = true;
      k = 0;
      sign = false;
      continue;
    } else if (asign_digit(c)) {
      if (!exponent) ++digits;
    } else {
      return false;
    }
    ++k;
  }
  if (sign && k == 1) return false;         // a part that is only a sign
  if (exponent && k == 0) return false;     // an exponent mark with nothing after it
  if (!exponent && point && digits == 0) return false;  // a point that is the whole mantissa
  return true;
}

}  // namespace

namespace fkpd {

bool value_part_is_number(const char* text, int32_t length) {
  int32_t i = 0;
  while (i < length && text[i] != '=') ++i;
  if (i >= length) return false;
  bool digit = false;
  for (int32_t k = i + 1; k < length; ++k) digit = digit || asign_digit(text[k]);
  return digit && asign_number_ok(text + i + 1, length - i - 1);
}

}  // namespace fkpd

extern "C" {

int32_t C_fkpd_asignprm(const char* text, int32_t length, char* name, double* value) {
  char field[kAsignNameChars];
  std::memset(field, ' ', sizeof field);
  int32_t i = 0;
  while (i < length && text[i] == ' ') ++i;
  if (i >= length || !asign_letter(asign_upper(text[i]))) return 1;
  int n = 0;
  while (i < length) {
    char c = asign_upper(text[i]);
    if (!asign_letter(c) && !asign_digit(c)) break;
    if (n == kAsignNameMax) return 1;
    field[n++] = c;
    ++i;
  }
  while (i < length && text[i] == ' ') ++i;
  if (i < length && text[i] != '=') {
    std::memcpy(name, field, sizeof field);
    return 1;
  }
  if (i >= length || i + 1 >= length) {
    std::memcpy(name, field, sizeof field);
    return 2;
  }
  ++i;  // the "="
  // The rest goes to the conversion as it stands; one that does not fit
  // the conversion's buffer is refused whole.
  int32_t rest = length - i;
  if (rest > kAsignValueMax) return 1;
  char buffer[kAsignValueMax + 1];
  std::memcpy(buffer, text + i, static_cast<size_t>(rest));
  buffer[rest] = '\0';
  std::memcpy(name, field, sizeof field);
  *value = asign_convert(buffer);
  return 0;
}

int32_t C_fkpd_asignval(const char* text, int32_t length, double* value) {
  if (length < 1 || length > kAsignNumberMax || !asign_number_ok(text, length)) return 1;
  char buffer[kAsignNumberMax + 1];
  std::memcpy(buffer, text, static_cast<size_t>(length));
  buffer[length] = '\0';
  *value = asign_convert(buffer);
  return 0;
}

}  // extern "C"

// Value fields, value lines and placeholders of mass properties results.
// A value line is written once and read back by later runs, so the field
// keeps its width and every value it shows reads back as written: an
// exponent of two digits below zero takes a mantissa character, and one of
// three digits is refused rather than cut.
#include "draftfn/analysis/result_texts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace draftfn_analysis {

namespace {

// A value is written as zero below this share of its own scale (and
// always below the floor): what the integration leaves over of a value
// that is zero by symmetry lies some ten orders below the body's size.
constexpr double kZeroShare = 1e-12;
constexpr double kZeroFloor = 1e-300;
// A value read back from its field is within half a unit of its seventh
// significant digit: at most this share of it.
constexpr double kReadRound = 5e-7;
constexpr char kZeroText[] = " 0.000000E00";
constexpr char kNumberSuffix = '.';
constexpr char kSeparator[] = " ";
constexpr const char* kLabels[kResultValues] = {"NO",  "MASS", "CG-X", "CG-Y", "CG-Z",    "IXX",    "IYY",
                                                "IZZ", "IXY",  "IXZ",  "IYZ",  "DENSITY", "VOLUME", "LENGTH"};
// The combined result's labels, each already in its column's width (the
// number field's 5 for the lead, a separator and a value field for each
// value), so that the header is their plain concatenation and every label
// stands over its value field.
constexpr const char* kCombinedLabels[kResultValues] = {
    "  ALL",         "  TOTAL MASS ", "     CG-X    ", "     CG-Y    ", "     CG-Z    ",
    "     IXX     ", "     IYY     ", "     IZZ     ", "     IXY     ", "     IXZ     ",
    "     IYZ     ", "    DENSITY  ", " TOTAL VOLUME", " TOTAL LENGTH"};
// Placeholder keys, six characters each, one per slot.
constexpr const char* kKeys[kResultValues] = {"RESNUM", "MASS  ", "CGX   ", "CGY   ", "CGZ   ",
                                              "IXX   ", "IYY   ", "IZZ   ", "IXY   ", "IXZ   ",
                                              "IYZ   ", "DENS  ", "VOLUME", "LENGTH"};
constexpr int32_t kTen = 10;

}  // namespace

double fkan_zeroscale(int32_t slot, const double* values, double reach) {
  if (slot >= 2 && slot <= 4) return reach;
  if (slot >= 5 && slot <= 10) return std::fabs(values[1]) * reach * reach;
  return std::fabs(values[slot]);
}

double fkan_valreach(const double* values) {
  const double m = std::fabs(values[1]);
  const double spread = m > 0.0 ? std::sqrt(std::fabs(values[5] + values[6] + values[7]) / (2.0 * m)) : 0.0;
  return std::max({std::fabs(values[2]), std::fabs(values[3]), std::fabs(values[4])}) + spread;
}

int32_t fkan_valfield(double v, double scale, char* out) {
  if (std::fabs(v) < std::max(kZeroFloor, kZeroShare * scale)) {
    std::memcpy(out, kZeroText, kValueField);
    return 0;
  }
  // The mantissa fills nine characters (a blank or the sign first), so the
  // exponent letter falls at index 9.
  char text[40];
  std::snprintf(text, sizeof text, "% .6E", v);
  const char* e = std::strchr(text, 'E');
  const int exponent = std::atoi(e + 1);
  if (exponent <= -100 || exponent >= 100) return 1;
  if (exponent <= -10) {
    // E-dd: four characters, the mantissa gives up its last digit (which
    // may round it up into E-9: then the digit comes back as a 0).
    std::snprintf(text, sizeof text, "% .5E", v);
    char* x = std::strchr(text, 'E');
    const int shorter = -std::atoi(x + 1);  // 9 to 99
    if (shorter >= 10) {
      x[0] = 'E';
      x[1] = '-';
      x[2] = static_cast<char>('0' + shorter / 10);
      x[3] = static_cast<char>('0' + shorter % 10);
    } else {
      x[0] = '0';
      x[1] = 'E';
      x[2] = '-';
      x[3] = static_cast<char>('0' + shorter);
    }
  } else if (exponent < 0) {
    text[9] = 'E';
    text[10] = '-';
    text[11] = static_cast<char>('0' - exponent);
  } else {
    text[9] = 'E';
    text[10] = static_cast<char>('0' + exponent / 10);
    text[11] = static_cast<char>('0' + exponent % 10);
  }
  std::memcpy(out, text, kValueField);
  return 0;
}

void fkan_numfield(int32_t number, char* out) {
  const int32_t digits = number >= kTen ? 2 : 1;
  std::memset(out, ' ', kNumberField);
  char d[4];
  std::snprintf(d, sizeof d, "%d", number);
  std::memcpy(out + 4 - digits, d, static_cast<size_t>(digits));
  out[4] = kNumberSuffix;
}

int32_t fkan_valline(const double* values, double reach, std::string* line, const double* limits) {
  char field[kValueField];
  fkan_numfield(static_cast<int32_t>(values[0]), field);
  line->assign(field, kNumberField);
  for (int32_t k = 1; k < kResultValues; ++k) {
    double v = k == 13 ? std::fabs(values[k]) : values[k];
    if (limits && std::fabs(v) < limits[k]) v = 0.0;
    if (fkan_valfield(v, fkan_zeroscale(k, values, reach), field) != 0) return 1;
    line->append(kSeparator);
    line->append(field, kValueField);
  }
  return 0;
}

void fkan_ctrlbl(char* dest, const char* label, int32_t n) {
  int32_t len = static_cast<int32_t>(std::strlen(label));
  while (len > 0 && label[len - 1] == ' ') --len;
  std::memset(dest, ' ', static_cast<size_t>(n));
  if (len > n) len = n;
  std::memcpy(dest + (n - len) / 2, label, static_cast<size_t>(len));
}

std::string fkan_labelline() {
  std::string line;
  char buf[16];
  for (int32_t k = 0; k < kResultValues; ++k) {
    const int32_t n = k == 0 ? 6 : 14;
    fkan_ctrlbl(buf, kLabels[k], n);
    line.append(buf, static_cast<size_t>(n));
  }
  return line;
}

std::string fkan_cmblabels() {
  std::string line;
  for (const char* label : kCombinedLabels) line += label;
  return line;
}

int32_t fkan_readvals(const char* text, int32_t length, double* values) {
  const std::string s(text, static_cast<size_t>(length));
  const char* p = s.c_str();
  int32_t n = 0;
  while (n < kResultValues) {
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p) break;
    values[n++] = v;
    p = end;
  }
  return n;
}

bool fkan_isvalline(const char* text, int32_t length, double* values) {
  if (fkan_readvals(text, length, values) != kResultValues) return false;
  return values[0] >= kFirstResult && values[0] <= kLastResult;
}

void fkan_cmbadd(const double* r, double* sums) {
  double v[kResultValues];
  std::memcpy(v, r, sizeof v);
  const double m = v[1];
  v[5] += m * (v[4] * v[4] + v[3] * v[3]);
  v[6] += m * (v[4] * v[4] + v[2] * v[2]);
  v[7] += m * (v[3] * v[3] + v[2] * v[2]);
  v[8] += m * v[3] * v[2];
  v[9] += v[4] * m * v[2];
  v[10] += v[4] * m * v[3];
  v[2] *= m;
  v[3] *= m;
  v[4] *= m;
  for (int32_t k = 0; k < kResultValues; ++k) sums[k] += v[k];
}

void fkan_cmblimits(const double* reads, int32_t count, const double* values, double* limits) {
  // How far the published values move when every read value moves by its
  // rounding, to first order.  With d = c - C a body's offset from the
  // combined centroid: mass, volume and length are plain sums; the centroid
  // C = sum(m c) / M moves by (|d| dm + m dc) / M; a moment about the
  // centroid sum(I + m (d1^2 + d2^2)) by dI + (d1^2 + d2^2) dm + 2 m (|d1| dc1
  // + |d2| dc2), a product sum(P + m d1 d2) by dP + |d1 d2| dm + m (|d2| dc1 +
  // |d1| dc2) (C's own moves cancel in both, the offsets summing to zero).
  // Slots 5 to 10: the moments about x, y, z and the products xy, xz, yz.
  constexpr int32_t kAxes[6][2] = {{1, 2}, {0, 2}, {0, 1}, {0, 1}, {0, 2}, {1, 2}};
  const double mass = std::fabs(values[1]);
  for (int32_t k = 0; k < kResultValues; ++k) limits[k] = 0.0;
  for (int32_t i = 0; i < count; ++i) {
    const double* r = reads + static_cast<ptrdiff_t>(i) * kResultValues;
    const double m = std::fabs(r[1]), dm = kReadRound * m;
    double d[3], dc[3];
    for (int32_t a = 0; a < 3; ++a) {
      d[a] = std::fabs(r[2 + a] - values[2 + a]);
      dc[a] = kReadRound * std::fabs(r[2 + a]);
    }
    for (int32_t k : {1, 12, 13}) limits[k] += kReadRound * std::fabs(r[k]);
    for (int32_t a = 0; a < 3; ++a) limits[2 + a] += mass > 0.0 ? (d[a] * dm + m * dc[a]) / mass : 0.0;
    for (int32_t k = 5; k <= 10; ++k) {
      const int32_t p = kAxes[k - 5][0], q = kAxes[k - 5][1];
      const bool moment = k <= 7;
      limits[k] += kReadRound * std::fabs(r[k]) + (moment ? d[p] * d[p] + d[q] * d[q] : d[p] * d[q]) * dm +
                   (moment ? 2.0 : 1.0) * m * (d[moment ? p : q] * dc[p] + d[moment ? q : p] * dc[q]);
    }
  }
}

int32_t fkan_plckey(const char* text, int32_t n, const char* const* keys, int32_t count) {
  if (n < kPlaceholderMin || n > kPlaceholderMax) return -1;
  char up[kPlaceholderMax];
  for (int32_t i = 0; i < n; ++i) up[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  for (int32_t k = 0; k < count; ++k) {
    char pattern[kPlaceholderMax + 1];
    std::snprintf(pattern, sizeof pattern, "**%s****", keys[k]);
    if (std::memcmp(pattern, up, static_cast<size_t>(n)) == 0) return k;
  }
  return -1;
}

int32_t fkan_fillplace(const char* text, int32_t n, const double* values, char* out) {
  const int32_t key = fkan_plckey(text, n, kKeys, kResultValues);
  if (key < 0) return -1;
  if (key == 0) {
    const int32_t r0 = static_cast<int32_t>(values[0]);
    std::memset(out, ' ', static_cast<size_t>(n));
    if (r0 >= kTen) {
      char d[12];
      std::snprintf(d, sizeof d, "%d", r0);
      std::memcpy(out, d, std::min<size_t>(std::strlen(d), static_cast<size_t>(n)));
    } else {
      out[1] = static_cast<char>('0' + (r0 < 0 ? 0 : r0));
    }
    return key;
  }
  const double v = key == 13 ? std::fabs(values[key]) : values[key];
  if (std::fabs(v) < kZeroFloor) {
    std::memset(out, '0', static_cast<size_t>(n));
    out[1] = '.';
    return key;
  }
  char field[kValueField];
  if (fkan_valfield(v, 0.0, field) != 0) return -2;
  // The whole exponent (E and its digits) moves to the end; the mantissa
  // is cut to what is left.
  const char* e = static_cast<const char*>(std::memchr(field, 'E', kValueField));
  const int32_t tail = static_cast<int32_t>(field + kValueField - e);
  std::memcpy(out, field, static_cast<size_t>(n - tail));
  std::memcpy(out + n - tail, e, static_cast<size_t>(tail));
  return key;
}

// The text parameters of result texts: FKTXSZ's five sizes as single
// floats and its five words, then 1 and 3.
void fkan_txtattr(int32_t* params) {
  std::memset(params, 0, sizeof(int32_t) * kTextParamWords);
  for (int k = 0; k < 5; ++k) {
    const float f = static_cast<float>(FKTXSZ.size[k]);
    std::memcpy(&params[k], &f, sizeof f);
  }
  for (int k = 0; k < 5; ++k) params[5 + k] = FKTXSZ.word[k];
  params[10] = 1;
  params[11] = 3;
}

}  // namespace draftfn_analysis

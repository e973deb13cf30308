// Text elements (type 1000) and the arithmetic text evaluator.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_db.h"

using namespace cu;

namespace {

constexpr int32_t kTextType = ELEM_TEXT;
constexpr int32_t kMaxTextBytes = 4096;
// The parameter block starts at data word 19 and the code is its entry 9, hence word 28.
constexpr int32_t kPlacementWord = 19 + 9;  // origin code of the TextParams

float param_float(const int32_t* params, int i) {
  float f;
  std::memcpy(&f, &params[i], sizeof f);
  return f;
}

// Builds the data words of a text from its parts.
std::vector<int32_t> text_words(const double* positions, int32_t count, const int32_t* params, int32_t length,
                                const char* chars) {
  // Characters are packed four to a word, rounded up: 5 bytes take (5 + 3) / 4 = 2 words, and the
  // three bytes left over stay zero.
  std::vector<int32_t> w(kTextCharWord + (length + 3) / 4, 0);
  // Height, width and params[5] are stored twice: in words 0, 7 and 2, and again in the parameter
  // block at word 19. Both copies are made from params, so rebuilding the words here keeps them in
  // step.
  double height = param_float(params, 0), width = param_float(params, 1);
  std::memcpy(&w[0], &height, sizeof height);
  w[2] = params[5];
  // memcpy, because a double that starts at word 3 does not lie on an 8-byte boundary.
  std::memcpy(&w[3], positions, sizeof(double) * 2);
  std::memcpy(&w[7], &width, sizeof width);
  w[9] = length;
  if (count >= 2) std::memcpy(&w[10], positions + 2, sizeof(double) * 2);
  if (count >= 3) std::memcpy(&w[14], positions + 4, sizeof(double) * 2);
  w[18] = count;
  std::memcpy(&w[19], params, sizeof(int32_t) * kTextParamWords);
  if (length) std::memcpy(&w[kTextCharWord], chars, static_cast<size_t>(length));
  return w;
}

struct TextParts {
  int32_t subtype = 0;
  double positions[6] = {};
  int32_t count = 1;
  int32_t params[kTextParamWords] = {};
  std::vector<char> chars;
};

// Takes the parameters from the block at word 19 and ignores the separate height and width words,
// which text_words derives anew. Returns false for another element type or for data shorter than
// the fixed words before the characters.
bool read_text(const ElemPtr& e, TextParts& t) {
  int32_t* h = hdr(e);
  if (!h || h[kHType] != kTextType) return false;
  int32_t n = data_len(e);
  const int32_t* w = data_words(e);
  if (!w || n < kTextCharWord) return false;
  t.subtype = h[kHSubtype] & 0xFFFF;
  // Callers copy 2 * count doubles to or from positions, which holds three points, so the count
  // must stay within 1 to 3.
  t.count = std::clamp(w[18], 1, 3);
  std::memcpy(t.positions, &w[3], sizeof(double) * 2);
  std::memcpy(t.positions + 2, &w[10], sizeof(double) * 2);
  std::memcpy(t.positions + 4, &w[14], sizeof(double) * 2);
  std::memcpy(t.params, &w[19], sizeof t.params);
  // The stored length is held to the words present: with two words after the fixed part, at most 8
  // characters are read.
  int32_t len = std::clamp(w[9], 0, (n - kTextCharWord) * 4);
  const char* c = reinterpret_cast<const char*>(&w[kTextCharWord]);
  t.chars.assign(c, c + len);
  return true;
}

// Default parameters for texts made in mode 2: height and width 1, the
// rest 0.
void default_params(int32_t* params) {
  std::memset(params, 0, sizeof(int32_t) * kTextParamWords);
  float one = 1.0f;
  std::memcpy(&params[0], &one, sizeof one);
  std::memcpy(&params[1], &one, sizeof one);
}

// Arithmetic: sums, products, quotients, powers (^ or **), unary signs
// and parentheses over decimal numbers.
struct Parser {
  const char* p;
  // Once false it stays false. Parsing carries on regardless, so a result counts only if this
  // still holds at the end.
  bool ok = true;
  void blanks() {
    while (*p == ' ' || *p == '\t') ++p;
  }
  double primary() {
    blanks();
    if (*p == '(') {
      ++p;
      double v = sum();
      blanks();
      if (*p != ')') ok = false;
      else ++p;
      return v;
    }
    // Tested before strtod, which would itself accept a sign or words such as inf and nan.
    if (!(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.')) {
      ok = false;
      return 0.0;
    }
    char* end = nullptr;
    double v = std::strtod(p, &end);
    // A lone point passes the test above, but strtod consumes nothing of it.
    if (end == p) ok = false;
    p = end;
    return v;
  }
  // Signs bind looser than powers: -2^2 is -(2^2) = -4.
  double unary() {
    blanks();
    if (*p == '-') { ++p; return -unary(); }
    if (*p == '+') { ++p; return unary(); }
    return power();
  }
  double power() {
    double base = primary();
    blanks();
    if (*p == '^' || (p[0] == '*' && p[1] == '*')) {
      p += *p == '^' ? 1 : 2;
      // Reading the exponent through unary allows a sign and groups powers from the right: 2^-1 is
      // 0.5, and 2^3^2 is 2^9 = 512.
      double e = unary();
      double v = std::pow(base, e);
      if (!std::isfinite(v)) ok = false;
      return v;
    }
    return base;
  }
  double product() {
    double v = unary();
    for (;;) {
      blanks();
      if (*p == '*' && p[1] != '*') { ++p; v *= unary(); }
      else if (*p == '/') {
        ++p;
        double d = unary();
        if (d == 0.0) ok = false;
        else v /= d;
      } else return v;
    }
  }
  // The loop folds from the left, so 7-2-1 is 5-1 = 4. primary calls back here for the inside of
  // parentheses.
  double sum() {
    double v = product();
    for (;;) {
      blanks();
      if (*p == '+') { ++p; v += product(); }
      else if (*p == '-') { ++p; v -= product(); }
      else return v;
    }
  }
};

}  // namespace

extern "C" {

// Mode 0 hands out everything, 1 the positions, 2 the parameters, 3 and 4 the characters; subtype
// and length are filled in every mode. The characters get no terminating zero, so a caller can ask
// for the length first and size its buffer by it.
int32_t C_cptxt_brktxt(int32_t mode, const ElemPtr* text, int32_t* subtype, double* positions, int32_t* params,
                       int32_t* length, char* chars, int32_t* status) {
  TextParts t;
  if (!text || !read_text(*text, t)) {
    if (status) *status = 1;
    return 1;
  }
  if (subtype) *subtype = t.subtype;
  if (length) *length = static_cast<int32_t>(t.chars.size());
  if ((mode == 0 || mode == 1) && positions) std::memcpy(positions, t.positions, sizeof(double) * 2 * t.count);
  if ((mode == 0 || mode == 2) && params) std::memcpy(params, t.params, sizeof t.params);
  if ((mode == 0 || mode == 3 || mode == 4) && chars && !t.chars.empty())
    std::memcpy(chars, t.chars.data(), t.chars.size());
  if (status) *status = 0;
  return 0;
}

// Reads the whole text, replaces the parts the mode selects and stores all words again. The number
// of points is kept, so positions must hold as many as the text already has. Only modes 0 and 4
// change the subtype.
int32_t C_cptxt_modtxt(int32_t mode, const ElemPtr* text, int32_t subtype, const double* positions,
                       const int32_t* params, int32_t length, const char* chars, int32_t* status) {
  TextParts t;
  if (!text || !read_text(*text, t) || mode < 0 || mode > 4) {
    if (status) *status = kCoreStoreRefused;
    return kCoreStoreRefused;
  }
  bool all = mode == 0 || mode == 4;
  if ((all || mode == 1) && positions) std::memcpy(t.positions, positions, sizeof(double) * 2 * t.count);
  if ((all || mode == 2) && params) std::memcpy(t.params, params, sizeof t.params);
  if (all || mode == 3) {
    if (length < 0 || length > kMaxTextBytes || (length && !chars)) {
      if (status) *status = kCoreStoreRefused;
      return kCoreStoreRefused;
    }
    t.chars.assign(chars, chars + length);
  }
  std::vector<int32_t> w = text_words(t.positions, t.count, t.params, static_cast<int32_t>(t.chars.size()),
                                      t.chars.data());
  touch(*text);
  int rc = set_data(*text, w.data(), static_cast<int32_t>(w.size()));
  if (rc == 0 && all) C_mgrpl_chgsgt(text, subtype);
  if (status) *status = rc ? kCoreStoreRefused : 0;
  return rc ? kCoreStoreRefused : 0;
}

int32_t C_cptxt_maktxt(int32_t mode, int32_t subtype, const double* positions, const int32_t* params,
                       int32_t length, const char* chars, ElemPtr* out, int32_t* status) {
  *out = ElemPtr{0, 0};
  int32_t p[kTextParamWords];
  if (mode == 2) C_cptxt_txtprm(2, p);  // the current text parameters; the record passed is not read
  else if (!params) default_params(p);
  else std::memcpy(p, params, sizeof p);
  if (length < 0 || length > kMaxTextBytes || (length && !chars) || !positions) {
    if (status) *status = kCoreStoreRefused;
    return kCoreStoreRefused;
  }
  // A new text gets one point, so only the first two doubles of positions are read.
  std::vector<int32_t> w = text_words(positions, 1, p, length, chars);
  int32_t tmpl[kElemAttrWords] = {kTextType, subtype, 1};
  tmpl[4] = COLR.colour;
  return C_mgcrt_stoelm_l(tmpl, static_cast<int32_t>(w.size()), w.data(), out, status);
}

// Works on the single word in place; text_words keeps no second copy of it that would have to
// follow.
int32_t C_meqry_txtp2(int32_t op, const ElemPtr* text, int32_t* code) {
  if (C_mgqry_getgt(text) != kTextType) return 1;
  if (op == 1) return C_mgqry_retrve_l(text, 1, kPlacementWord, code);
  if (op == 2) return C_mgrpl_replce_l(text, 1, kPlacementWord, code);
  return 1;
}

// Evaluates expressions separated by commas and returns how many there were: "1+2, 3*4" stores 3
// and 12 and returns 2. Blank text, a syntax error or more than max_values expressions give -1,
// though values before the failure may already be stored.
int32_t C_adm_varary(const char* text, int32_t max_values, double* values) {
  if (!text || max_values < 1) return -1;
  Parser ps{text};
  int32_t n = 0;
  for (;;) {
    ps.blanks();
    if (*ps.p == '\0') break;
    if (n >= max_values) return -1;
    double v = ps.sum();
    ps.blanks();
    // The finite test catches overflow in sums and products, such as 1e308*10, which leaves ok
    // true.
    if (!ps.ok || !std::isfinite(v)) return -1;
    values[n++] = v;
    if (*ps.p == ',') {
      ++ps.p;
      continue;
    }
    if (*ps.p != '\0') return -1;
  }
  return n == 0 ? -1 : n;
}

}  // extern "C"

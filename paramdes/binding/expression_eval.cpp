// The expression evaluator.
//
// One pass over the token buffer fills an array of operand slots.  Each slot
// remembers the parenthesis depth at which its operator was written, the
// operator that joins it to the slot before it, a function code and a value.
// Slot 0 holds 0 and slot 1 starts with "+", so that a leading operand is
// added to 0.  The slots are then ranked (deeper first, then the binding
// strength of the operator, then the earlier slot, except that ":" chains
// from the right) and each operator in rank order folds its slot into the
// nearest live slot before it.
//
// The results of odd input are part of the notation and are kept: an
// operator written directly after another replaces it (2*-3 is 2-3), a
// quotient by 0 leaves the dividend, and an overflowing power gives 0.
#include "paramdes/binding/expression_eval.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "paramdes/binding/program_chars.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr int kMaxSlots = 80;
constexpr double kHuge = 1e15;   // numbers and results must stay below this
constexpr double kTiny = 1e-15;  // and above this in magnitude
constexpr double kDegToRad = 0.0174532925199433;
constexpr double kRadToDeg = 57.29577951308232;

// Operator codes; the code is also the binding strength at one depth.
enum Op : int {
  kNoOp = 0,  // a slot begun after a value and not yet given an operator
  kComma = 1, kAdd = 2, kSub = 3, kMul = 4, kDiv = 5, kPow = 6, kExp = 7, kDegMin = 8, kCall = 9,
};

// What the last character read was.
enum Last { kStart, kNumberChar, kNameChar, kOpen, kClose, kOperator, kValue, kExpSign };

struct Slot {
  int depth = 0;
  int op = kNoOp;
  int func = 0;
  double value = 0.0;
  bool live = true;
};

bool number_char(char c) { return prog_chars::digit(c) || c == '.' || c == '\'' || c == '"'; }

class Evaluator {
 public:
  // 0 when the buffer was read; 1 on a syntax or range failure.
  int parse(const unsigned char* tokens);
  double evaluate();

 private:
  bool run(const unsigned char* text, int length);
  void value_item(double v);
  bool begin_slot(int op);
  bool close_pending(const unsigned char* text, int end);
  bool operator_char(const unsigned char* text, int i, int op);
  void apply(int s);
  void call(int s);
  int predecessor(int s) const;

  Slot slots_[kMaxSlots + 1];
  int last_ = 1;        // the current slot
  int depth_ = 0;
  int pending_ = 0;     // start of the pending operand within the run
  bool number_ = false; // a number has begun since the pending start
  bool in_name_ = false;
  Last prev_ = kStart;
  int prev_op_ = kNoOp;
  bool prev_star_ = false;
  bool ended_ = false;  // a comma at depth 0 ends the expression
};

int Evaluator::parse(const unsigned char* tokens) {
  slots_[1].op = kAdd;
  size_t pos = 0;
  while (!ended_) {
    if (pos >= kPduTokenMax) return 1;
    unsigned char kind = tokens[pos];
    if (kind == PDU_TOKEN_END) break;
    if (pos + 2 > kPduTokenMax) return 1;
    size_t length = tokens[pos + 1];
    if (pos + 2 + length > kPduTokenMax) return 1;
    if (kind == PDU_TOKEN_TEXT) {
      if (!run(tokens + pos + 2, static_cast<int>(length))) return 1;
    } else if (kind == PDU_TOKEN_VALUE && length == sizeof(double)) {
      double v;
      std::memcpy(&v, tokens + pos + 2, sizeof v);
      value_item(v);
      if (!begin_slot(kNoOp)) return 1;
    } else {
      return 1;
    }
    pos += 2 + length;
  }
  return 0;
}

void Evaluator::value_item(double v) {
  slots_[last_].value = v;
  prev_ = kValue;
  in_name_ = false;
  number_ = false;
}

// Opens the next slot at the current depth.
bool Evaluator::begin_slot(int op) {
  if (last_ == kMaxSlots) return false;
  ++last_;
  slots_[last_] = Slot{};
  slots_[last_].depth = depth_;
  slots_[last_].op = op;
  return true;
}

// Reads the pending operand (the characters from the pending start to
// `end`, parentheses and names among them ignored) into the current slot.
bool Evaluator::close_pending(const unsigned char* text, int end) {
  double v = 0.0;
  if (pdu_num_parse(reinterpret_cast<const char*>(text) + pending_, end - pending_, &v) != 0) return false;
  slots_[last_].value = v;
  number_ = false;
  return true;
}

// One of + - * / , (op 1 to 5) at position i.
bool Evaluator::operator_char(const unsigned char* text, int i, int op) {
  bool sign = op == kAdd || op == kSub;
  if (op == kComma && depth_ == 0) {
    ended_ = true;
    return close_pending(text, i);
  }
  if (sign && prev_ == kOperator && prev_op_ == kExp) {  // the exponent's sign
    prev_ = kExpSign;
    return true;
  }
  if (op == kMul && prev_ == kOperator && prev_star_) {  // "**"
    slots_[last_].op = kPow;
    return true;
  }
  if (sign && prev_ == kOpen) {
    // A sign after "(" negates what follows: the empty operand counts 0.
    if (!close_pending(text, i) || !begin_slot(kNoOp)) return false;
  } else {
    if (number_ && prev_ != kValue && (!close_pending(text, i) || !begin_slot(kNoOp))) return false;
    // After a comma the argument slot keeps 0 and the sign opens a slot
    // of its own.
    if (sign && prev_ == kOperator && prev_op_ == kComma && !begin_slot(kNoOp)) return false;
  }
  // Otherwise an operator directly after another replaces it.
  slots_[last_].op = op;
  slots_[last_].depth = depth_;
  pending_ = i + 1;
  number_ = false;
  prev_ = kOperator;
  prev_op_ = op;
  prev_star_ = op == kMul;
  in_name_ = false;
  return true;
}

// One text run; false on a failure inside it.
bool Evaluator::run(const unsigned char* text, int length) {
  pending_ = 0;
  number_ = false;
  for (int i = 0; i < length && !ended_; ++i) {
    char c = static_cast<char>(text[i]);
    if (c == ' ' || c == '\t') continue;
    if (number_char(c)) {
      if (in_name_ && prog_chars::digit(c)) continue;  // a digit inside a name
      in_name_ = false;
      number_ = true;
      prev_ = kNumberChar;
    } else if (prog_chars::letter(c)) {
      if (c == 'E' && prev_ == kNumberChar && !in_name_) {
        if (!close_pending(text, i) || !begin_slot(kExp)) return false;
        pending_ = i + 1;
        prev_ = kOperator;
        prev_op_ = kExp;
        prev_star_ = false;
      } else {
        in_name_ = true;
        prev_ = kNameChar;
      }
    } else if (c == ':') {
      if (prev_ == kValue) {
        slots_[last_].op = kDegMin;
        slots_[last_].depth = depth_;
      } else if (prev_ == kNumberChar) {
        if (!close_pending(text, i) || !begin_slot(kDegMin)) return false;
      } else {
        in_name_ = true;
        prev_ = kNameChar;
        continue;
      }
      pending_ = i + 1;
      prev_ = kOperator;
      prev_op_ = kDegMin;
      prev_star_ = false;
      in_name_ = false;
    } else if (c == '(') {
      int func = pdu_func_code(reinterpret_cast<const char*>(text) + pending_, i - pending_);
      if (func != 0) {
        if (!begin_slot(kCall)) return false;
        slots_[last_].func = func;
      }
      ++depth_;
      pending_ = i + 1;
      number_ = false;
      prev_ = kOpen;
      in_name_ = false;
    } else if (c == ')') {
      --depth_;
      prev_ = kClose;
      in_name_ = false;
    } else if (c == '+' || c == '-' || c == '*' || c == '/' || c == ',') {
      static const char kOps[] = ",+-*/";
      int op = static_cast<int>(std::strchr(kOps, c) - kOps) + 1;
      if (!operator_char(text, i, op)) return false;
    } else {
      in_name_ = true;
      prev_ = kNameChar;
    }
  }
  // The end of a run closes the pending operand without a new slot.  A
  // number out of range here fails like one inside the run: reporting
  // success with 0 would hand the caller a value nobody wrote.
  return ended_ || close_pending(text, length);
}

int Evaluator::predecessor(int s) const {
  int p = s - 1;
  while (p > 0 && !slots_[p].live) --p;
  return p;
}

double power(double a, double b) {
  if (a == 0.0) return 0.0;
  if (std::log10(std::fabs(a)) * b > 16.0) return 0.0;
  if (a > 0.0) {
    double r = std::pow(a, b);
    return r <= kTiny || r >= kHuge ? 0.0 : r;
  }
  // A negative base takes integral exponents only.
  double m = std::fabs(b) < 2147483647.0 ? static_cast<double>(C_func1_nint(b)) : std::round(b);
  if (!(std::fabs(m - b) < 0.01)) return 0.0;
  return std::pow(a, m);
}

double exponent(double a, double b) {
  if (a == 0.0 || b > 20.0 || std::log10(std::fabs(a)) + b > 20.0) return 0.0;
  double r = a * std::pow(10.0, b);
  return r <= kTiny || r >= kHuge ? 0.0 : r;
}

// Integer part towards minus infinity, within +-1e8.
double int_part(double x) {
  if (x >= 0.0 && x <= 1e8) return std::trunc(x);
  if (x >= -1e8 && x < 0.0) return std::trunc(x - 0.9999);
  return x;
}

// Sine, cosine and tangent of degrees, exact at the quarter turns.
double trig(int func, double x) {
  double r = std::fmod(x, 360.0);
  int quarter = -1;
  if (r == 0.0) quarter = 0;
  else if (r == 90.0 || r == -270.0) quarter = 1;
  else if (r == 180.0 || r == -180.0) quarter = 2;
  else if (r == 270.0 || r == -90.0) quarter = 3;
  if (quarter >= 0) {
    static const double kSin[4] = {0.0, 1.0, 0.0, -1.0};
    static const double kCos[4] = {1.0, 0.0, -1.0, 0.0};
    static const double kTan[4] = {0.0, 1e10, 0.0, -1e10};
    return func == PDU_FN_SIN ? kSin[quarter] : func == PDU_FN_COS ? kCos[quarter] : kTan[quarter];
  }
  double rad = x * kDegToRad;
  return func == PDU_FN_SIN ? std::sin(rad) : func == PDU_FN_COS ? std::cos(rad) : std::tan(rad);
}

// A function call: its arguments are the slot's own value and the comma
// slots after it (everything inside its parentheses is reduced by now).
void Evaluator::call(int s) {
  double args[kMaxSlots + 1];
  int count = 0;
  args[count++] = slots_[s].value;
  for (int j = s + 1; j <= last_; ++j) {
    if (!slots_[j].live) continue;
    if (slots_[j].op == kComma) {
      args[count++] = slots_[j].value;
      slots_[j].live = false;
      continue;
    }
    if (slots_[j].op == kCall) continue;
    int k = j + 1;
    while (k <= last_ && !slots_[k].live) ++k;
    if (k > last_ || slots_[j].depth >= slots_[k].depth) break;
  }
  slots_[s].live = false;
  Slot& target = slots_[predecessor(s)];
  double x = args[0];
  switch (slots_[s].func) {
    case PDU_FN_SIN: case PDU_FN_COS: case PDU_FN_TAN: target.value = trig(slots_[s].func, x); break;
    case PDU_FN_ATAN:
      target.value = (count == 2 ? C_func1_atanx(x, args[1]) : std::atan(x)) * kRadToDeg;
      break;
    case PDU_FN_ABS: target.value = std::fabs(x); break;
    case PDU_FN_MAX: target.value = *std::max_element(args, args + count); break;
    case PDU_FN_MIN: target.value = *std::min_element(args, args + count); break;
    case PDU_FN_BTW:
      // Another count of arguments leaves the predecessor as it was.
      if (count == 3) {
        double a = args[1], b = args[2];
        target.value = x <= a ? std::min(std::max(x, b), a) : std::max(std::min(x, b), a);
      }
      break;
    case PDU_FN_ASIN: target.value = x > 1.0 ? 90.0 : x < -1.0 ? -90.0 : std::asin(x) * kRadToDeg; break;
    case PDU_FN_ACOS: target.value = x > 1.0 ? 0.0 : x < -1.0 ? -180.0 : std::acos(x) * kRadToDeg; break;
    case PDU_FN_INT: target.value = int_part(x); break;
    case PDU_FN_I: target.value = int_part(x + 0.5); break;
    case PDU_FN_LOG: target.value = x >= 0.0 ? std::log10(x) : 0.0; break;
  }
}

void Evaluator::apply(int s) {
  Slot& slot = slots_[s];
  if (!slot.live || slot.op == kNoOp || slot.op == kComma) return;  // commas go with their call
  if (slot.op == kCall) {
    call(s);
    return;
  }
  double& left = slots_[predecessor(s)].value;
  double right = slot.value;
  switch (slot.op) {
    case kAdd: left += right; break;
    case kSub: left -= right; break;
    case kMul: left *= right; break;
    case kDiv: if (right != 0.0) left /= right; break;
    case kPow: left = power(left, right); break;
    case kExp: left = exponent(left, right); break;
    case kDegMin: left += right / 60.0; break;
  }
  slot.live = false;
}

double Evaluator::evaluate() {
  int order[kMaxSlots];
  int n = 0;
  for (int s = 1; s <= last_; ++s) order[n++] = s;
  std::sort(order, order + n, [this](int a, int b) {
    const Slot &x = slots_[a], &y = slots_[b];
    if (x.depth != y.depth) return x.depth > y.depth;
    if (x.op != y.op) return x.op > y.op;
    return x.op == kDegMin ? a > b : a < b;
  });
  for (int i = 0; i < n; ++i) apply(order[i]);
  return slots_[0].value;
}

}  // namespace

extern "C" {

int C_pdu_formval(const unsigned char* tokens, double* result) {
  *result = 0.0;
  double v = 0.0;
  if (pdu_formval_zero(tokens, &v) != 0 || !(std::fabs(v) > kTiny)) return 1;
  *result = v;
  return 0;
}

int pdu_formval_zero(const unsigned char* tokens, double* result) {
  *result = 0.0;
  if (tokens == nullptr) return 1;
  Evaluator e;
  if (e.parse(tokens) != 0) return 1;
  double v = e.evaluate();
  if (!(std::fabs(v) < kHuge)) return 1;  // also NaN
  if (std::fabs(v) > kTiny) *result = v;
  return 0;
}

int pdu_num_parse(const char* text, int length, double* value) {
  static const double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                  1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  *value = 0.0;
  if (text == nullptr || length <= 0) return 0;
  // A text that begins "9." keeps 14 significant digits, so that a run of
  // nines does not round up to the next power of ten.
  const int significant_max = length >= 2 && text[0] == '9' && text[1] == '.' ? 14 : 16;
  bool negative = false;
  double whole = 0.0, fraction = 0.0, inches = 0.0, feet = 0.0;
  int places = 0, significant = 0;
  bool point = false;
  for (int i = 0; i < length; ++i) {
    char c = text[i];
    if (prog_chars::digit(c)) {
      int d = c - '0';
      if (point) {
        if (places == 15) break;  // the next place is below 1e-15: the rest is skipped
        ++places;
      }
      if (d != 0 || significant > 0) ++significant;
      if (significant > significant_max) d = 0;
      if (point) fraction = fraction * 10.0 + d;
      else whole = whole * 10.0 + d;
    } else if (c == '.') {
      point = true;
    } else if (c == '\'' || c == '"') {
      double number = whole + fraction / kPow10[places];
      if (c == '\'') feet += number;
      else inches += number;
      whole = fraction = 0.0;
      places = significant = 0;
      point = false;
    } else if (c == '-') {
      negative = true;
    }
  }
  if (inches >= kHuge || feet * 12.0 >= kHuge || whole + inches + feet * 12.0 >= kHuge) return 1;
  double v = whole + fraction / kPow10[places] + (inches + feet * 12.0) * UNITS.unit_length;
  *value = negative ? -v : v;
  return 0;
}

int pdu_func_code(const char* name, int length) {
  static const char kNames[][5] = {"SIN ", "COS ", "TAN ", "ATAN", "ABS ", "MAX ", "MIN ",
                                   "BTW ", "ASIN", "ACOS", "INT ", "I   ", "LOG "};
  if (name == nullptr || length < 1 || length > 4) return 0;
  char padded[4] = {' ', ' ', ' ', ' '};
  std::memcpy(padded, name, static_cast<size_t>(length));
  for (int i = 0; i < static_cast<int>(sizeof kNames / sizeof kNames[0]); ++i)
    if (std::memcmp(padded, kNames[i], 4) == 0) return i + 1;
  return 0;
}

}  // extern "C"

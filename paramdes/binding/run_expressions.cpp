// Expressions and conditions of a running program: names replaced by the
// values of program variables or drawing parameters and the result handed
// to the expression evaluator; comparisons joined by "&&" and "||".
#include <cstring>
#include <string>

#include "paramdes/binding/expression_eval.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/program_chars.h"
#include "paramdes/binding/program_file.h"
#include "paramdes/binding/program_run.h"

namespace {

constexpr int kRunTextMax = 255;  // characters of one text run

bool run_letter(char c) { return c >= 'A' && c <= 'Z'; }
bool run_name_char(char c) { return run_letter(c) || prog_chars::digit(c); }
// Letters directly after these belong to a number (the exponent E).
bool run_number_mark(char c) { return prog_chars::digit(c) || c == '.' || c == '\'' || c == '"'; }

// The token buffer of one expression.
class TokenWriter {
 public:
  bool text(const char* p, size_t n) {
    while (n > 0) {
      size_t part = n < kRunTextMax ? n : kRunTextMax;
      if (used_ + part + 2 + 2 > static_cast<size_t>(kPduTokenMax)) return false;
      buf_[used_++] = PDU_TOKEN_TEXT;
      buf_[used_++] = static_cast<unsigned char>(part);
      std::memcpy(buf_ + used_, p, part);
      used_ += part;
      p += part;
      n -= part;
    }
    return true;
  }
  bool value(double v) {
    if (used_ + 10 + 2 > static_cast<size_t>(kPduTokenMax)) return false;
    buf_[used_++] = PDU_TOKEN_VALUE;
    buf_[used_++] = sizeof v;
    std::memcpy(buf_ + used_, &v, sizeof v);
    used_ += sizeof v;
    return true;
  }
  const unsigned char* end() {
    buf_[used_] = PDU_TOKEN_END;
    buf_[used_ + 1] = 0;
    return buf_;
  }

 private:
  unsigned char buf_[kPduTokenMax] = {};
  size_t used_ = 0;
};

// The value of a name: the program variable, else the drawing parameter,
// else 0.
double run_name_value(const std::string& name) {
  double v = 0.0;
  if (fkpd_pvar_get(name.c_str(), &v) == 0) return v;
  v = 0.0;
  if (C_pdu_prmval(1, name.c_str(), &v) >= 0) return v;
  return 0.0;
}

// --- Conditions ------------------------------------------------------------

enum CondKind { kCondEnd = -1, kCondValue = 0, kCondOr = 1, kCondAnd = 2,
                kCondEq = 10, kCondNe = 11, kCondGt = 12, kCondLt = 13, kCondGe = 14, kCondLe = 15 };

struct CondEntry {
  int kind;
  double value;
  int truth;
  int depth;
};

// Reused by every evaluation; evaluations do not nest.
CondEntry g_cond_table[kPduCondTable];

// Drops the parentheses of a side that group the whole condition rather
// than the expression: unmatched openings in front, unmatched closings at
// the end.
std::string cond_side(std::string side) {
  int balance = 0;
  for (char c : side) balance += c == '(' ? 1 : c == ')' ? -1 : 0;
  while (balance > 0 && !side.empty() && side.front() == '(') {
    side.erase(0, 1);
    --balance;
  }
  while (balance < 0 && !side.empty() && side.back() == ')') {
    side.pop_back();
    ++balance;
  }
  return side;
}

// The comparison operator of a part.
int cond_operator(const std::string& part) {
  for (size_t i = 0; i < part.size(); ++i) {
    char c = part[i], d = i + 1 < part.size() ? part[i + 1] : '\0';
    if (c == '=' && d == '=') return kCondEq;
    if (c == '!' && d == '=') return kCondNe;
    if (c == '>') return d == '=' ? kCondGe : kCondGt;
    if (c == '<') return d == '=' ? kCondLe : kCondLt;
  }
  return kCondEnd;
}

int cond_compare(int op, double a, double b) {
  switch (op) {
    case kCondEq: return a == b;
    case kCondNe: return a != b;
    case kCondGt: return a > b;
    case kCondLt: return a < b;
    case kCondGe: return a >= b;
    case kCondLe: return a <= b;
  }
  return 0;
}

// Fills the table: value, comparison, value for each part, the joiner
// between parts with its depth, the end.  false when it does not fit.
bool cond_fill(const std::string& text) {
  int n = 0;
  auto put = [&](int kind, double value, int depth) {
    if (n >= kPduCondTable - 1) return false;
    g_cond_table[n++] = {kind, value, 0, depth};
    return true;
  };
  size_t start = 0;
  int depth = 0;
  for (;;) {
    int length = 0;
    int more = pdu_cond_next(text.c_str() + start, &length);
    std::string part = text.substr(start, static_cast<size_t>(length));
    for (char c : part) depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    std::string left(part.size() + 1, '\0'), right(part.size() + 1, '\0');
    int op = cond_operator(part);
    double a = 0.0, b = 0.0;
    if (op != kCondEnd && pdu_cond_split(part.c_str(), left.data(), right.data()) == 0) {
      pdu_expr_eval(cond_side(left.c_str()).c_str(), &a);
      pdu_expr_eval(cond_side(right.c_str()).c_str(), &b);
    } else {
      op = kCondEq;  // a part that is no comparison is false
      b = 1.0;
    }
    if (!put(kCondValue, a, depth) || !put(op, 0.0, depth) || !put(kCondValue, b, depth)) return false;
    g_cond_table[n - 2].truth = cond_compare(op, a, b);
    if (more != 0) break;
    const char* joiner = text.c_str() + start + length;
    if (!put(joiner[0] == '&' ? kCondAnd : kCondOr, 0.0, depth)) return false;
    start += static_cast<size_t>(length) + 2;
  }
  g_cond_table[n] = {kCondEnd, 0.0, 0, 0};
  return true;
}

// Applies the joiners of the table to the truths of the comparisons.
int cond_combine() {
  int truths[kPduCondTable], joiners[kPduCondTable], depths[kPduCondTable];
  int nt = 0, nj = 0;
  for (int i = 0; g_cond_table[i].kind != kCondEnd; ++i) {
    const CondEntry& e = g_cond_table[i];
    if (e.kind >= kCondEq) truths[nt++] = e.truth;
    else if (e.kind == kCondOr || e.kind == kCondAnd) {
      joiners[nj] = e.kind;
      depths[nj++] = e.depth;
    }
  }
  while (nj > 0) {
    int pick = 0;
    for (int j = 1; j < nj; ++j)
      if (depths[j] > depths[pick]) pick = j;
    truths[pick] = joiners[pick] == kCondAnd ? (truths[pick] && truths[pick + 1])
                                             : (truths[pick] || truths[pick + 1]);
    for (int j = pick + 1; j < nt - 1; ++j) truths[j] = truths[j + 1];
    for (int j = pick; j < nj - 1; ++j) {
      joiners[j] = joiners[j + 1];
      depths[j] = depths[j + 1];
    }
    --nt;
    --nj;
  }
  return nt > 0 && truths[0] ? 1 : 0;
}

}  // namespace

extern "C" {

int pdu_expr_eval(const char* expression, double* value) {
  *value = 0.0;
  TokenWriter tokens;
  const char* p = expression;
  const char* run = p;  // start of the pending text run
  char before = '\0';
  while (*p) {
    if (!run_letter(*p) || run_number_mark(before)) {
      before = *p++;
      continue;
    }
    const char* q = p;
    while (run_name_char(*q)) ++q;
    if (*q == '(') {  // a function name stays in the text
      before = q[-1];
      p = q;
      continue;
    }
    if (q - p > kPduParamNameChars) return -1;
    if (p > run && !tokens.text(run, static_cast<size_t>(p - run))) return -1;
    if (!tokens.value(run_name_value(std::string(p, q)))) return -1;
    before = q[-1];
    p = run = q;
  }
  if (p > run && !tokens.text(run, static_cast<size_t>(p - run))) return -1;
  return pdu_formval_zero(tokens.end(), value) == 0 ? 0 : -1;
}

int pdu_cond_eval(const char* condition) {
  std::string text(std::strlen(condition) + 1, '\0');
  pdu_text_compress(condition, text.data());
  text.resize(std::strlen(text.c_str()));
  if (!cond_fill(text)) return 0;
  return cond_combine();
}

}  // extern "C"

// Classification of program lines and the syntax checks of statements,
// expressions and conditions.
#include <cstring>
#include <string>
#include <vector>

#include "paramdes/binding/expression_eval.h"
#include "paramdes/binding/program_chars.h"
#include "paramdes/binding/program_file.h"

namespace {

using prog_chars::blank;
using prog_chars::digit;
using prog_chars::upper;

bool all_blank(const char* p) {
  while (blank(*p)) ++p;
  return *p == '\0';
}

bool starts(const char* p, const char* word) { return std::strncmp(p, word, std::strlen(word)) == 0; }

// Parentheses never close more than they opened and balance at the end.
bool balanced(const char* p) {
  int depth = 0;
  for (; *p; ++p) {
    if (*p == '(') ++depth;
    else if (*p == ')' && --depth < 0) return false;
  }
  return depth == 0;
}

std::string non_blank(const char* p) {
  std::string s;
  for (; *p; ++p)
    if (!blank(*p)) s += *p;
  return s;
}

// The characters of the notation.
int check_characters(const std::string& s) {
  for (char c : s)
    if (!(digit(c) || upper(c) || std::strchr("()*+,-./:'\"", c))) return -1;
  return 0;
}

// Numbers and names: a letter directly after a number must be the exponent
// E followed by a digit, a sign or "("; every variable name must be a
// valid, unreserved name; a name before "(" must be a function (or E).
int check_words(const std::string& s) {
  // The state tells what the previous character belonged to. In X1 the digit stays in the name; in
  // 2E5 the E keeps the state in a number, so a letter after the 5 is again tested as an exponent.
  enum { kOther, kInNumber, kInName } state = kOther;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (upper(c) && state == kInNumber) {
      char next = i + 1 < s.size() ? s[i + 1] : '\0';
      if (c != 'E' || !(digit(next) || next == '+' || next == '-' || next == '(')) return -2;
      state = digit(next) ? kInNumber : kOther;
    } else if (upper(c) && state == kOther) {
      size_t end = i;
      while (end < s.size() && (upper(s[end]) || digit(s[end]))) ++end;
      std::string word = s.substr(i, end - i);
      if (end < s.size() && s[end] == '(') {
        if (pdu_func_code(word.data(), static_cast<int>(word.size())) == 0 && word != "E") return -3;
      } else if (pdu_name_check(word.c_str()) != 0 || pdu_reserved(word.c_str()) >= 0) {
        return -2;
      }
      state = kInName;
    } else if (digit(c) || c == '.') {
      if (state != kInName || c == '.') state = kInNumber;
    } else if (!upper(c)) {
      state = kOther;
    }
  }
  return 0;
}

// The order of operators and parentheses, read from the end.
int check_sequence(const std::string& s) {
  // An empty expression is refused here, before back() is called on it; the earlier checks let it
  // pass.
  if (s.empty() || std::strchr("(*+,-/", s.back())) return -4;
  int stars = 0;
  for (size_t i = s.size(); i-- > 0;) {
    char c = s[i];
    stars = c == '*' ? stars + 1 : 0;
    // Two stars in a row pass, as in A**B; a third gives -5.
    if (stars > 2) return -5;
    if (i + 1 == s.size()) continue;
    char d = s[i + 1];
    bool operand = d == '(' || d == '.' || digit(d) || upper(d);
    if (c == ')' && (d == '.' || d == '(')) return -6;
    // A sign needs an operand after it, so A+-B gives -6, whereas the next test lets a sign follow
    // ( or /, as in A/-B.
    if ((c == '+' || c == '-') && !operand) return -6;
    if ((c == '(' || c == '/') && !(operand || d == '+' || d == '-')) return -6;
  }
  return 0;
}

}  // namespace

extern "C" {

// The word must stand at the very start of the line with only blanks after it: VARIABLE-STATEMENT
// X gives -1. A line opening with * gives 9, and an empty line or other text gives 0.
int pdu_stmt_section(const char* line) {
  static const struct {
    const char* word;
    int code;
  } kSections[] = {{"PARAMETRIC-FILE-V3.10", 1}, {"VARIABLE-STATEMENT", 2}, {"CONDITION-STATEMENT", 3}};
  if (line[0] == '\0') return 0;
  if (line[0] == '*') return 9;
  for (const auto& s : kSections)
    if (starts(line, s.word)) return all_blank(line + std::strlen(s.word)) ? s.code : -1;
  return 0;
}

// Answers 1 for IF, 2 for ELSE, 3 for ENDIF, 4 for ELSE IF, 0 for a line that is none of these and
// -1 for a malformed one. The condition is written only for 1 and 4 and needs room for the text
// after IF; from IF A>B THEN it receives A>B and the blank before THEN.
int pdu_stmt_keyword(const char* line, char* condition) {
  const char* p = line;
  while (blank(*p)) ++p;
  if (*p == '\0') return 0;
  int kind = 0;
  const char* rest = nullptr;  // the text after "IF "
  if (starts(p, "IF") && blank(p[2])) {
    kind = 1;
    rest = p + 3;
  } else if (starts(p, "ELSE")) {
    const char* q = p + 4;
    if (*q != '\0' && !blank(*q)) return 0;  // a word that begins ELSE
    while (blank(*q)) ++q;
    if (*q == '\0') return 2;
    if (!starts(q, "IF") || !blank(q[2])) return -1;
    kind = 4;
    rest = q + 3;
  } else if (starts(p, "ENDIF")) {
    return all_blank(p + 5) ? 3 : -1;
  } else {
    return 0;
  }
  // The last word must begin with THEN; the condition is what stands
  // between "IF " and it.
  const char* end = rest + std::strlen(rest);
  while (end > rest && blank(end[-1])) --end;
  const char* last = end;
  while (last > rest && !blank(last[-1])) --last;
  if (end == rest || end - last < 4 || std::strncmp(last, "THEN", 4) != 0) return -1;
  std::memcpy(condition, rest, static_cast<size_t>(last - rest));
  condition[last - rest] = '\0';
  return kind;
}

// Answers 0 for blank text, 1 for an assignment, 2 for a comparison, else -1. The first of = ! < >
// decides: A<=B gives 2 at the <, A=B gives 1, and A= gives -1 because nothing follows.
int pdu_stmt_kind(const char* text) {
  if (all_blank(text)) return 0;
  const char* p = text;
  for (; *p != '\0' && *p != '='; ++p) {
    if (*p == '!') return p[1] == '=' ? 2 : -1;
    if (*p == '<' || *p == '>') return 2;
  }
  if (*p == '\0') return -1;
  if (p[1] == '=') return 2;
  return all_blank(p + 1) ? -1 : 1;
}

// Answers -1 without a valid name before the first =, and -2 when the parentheses after it do not
// balance; name is then already filled but expression is empty. The name buffer needs kPduNameMax
// characters and a terminator.
int pdu_stmt_assign(const char* text, char* name, char* expression) {
  name[0] = expression[0] = '\0';
  const char* eq = std::strchr(text, '=');
  if (eq == nullptr) return -1;
  const char* b = text;
  const char* e = eq;
  while (b < e && blank(*b)) ++b;
  while (e > b && blank(e[-1])) --e;
  if (e == b || e - b > kPduNameMax) return -1;
  std::memcpy(name, b, static_cast<size_t>(e - b));
  name[e - b] = '\0';
  if (pdu_name_check(name) != 0) {
    name[0] = '\0';
    return -1;
  }
  if (!balanced(eq + 1)) return -2;
  pdu_text_compress(eq + 1, expression);
  return 0;
}

int pdu_name_check(const char* name) {
  size_t n = std::strlen(name);
  if (n < 1 || n > kPduNameMax || !upper(name[0])) return -1;
  for (size_t i = 1; i < n; ++i)
    if (!upper(name[i]) && !digit(name[i])) return -1;
  return 0;
}

// Answers 1 for a keyword, 0 for a function name and -1 for a free word, so a caller has to test
// for >= 0 and not for non-zero.
int pdu_reserved(const char* word) {
  static const char* const kKeywords[] = {"IF", "THEN", "ELSE", "ENDIF"};
  for (const char* k : kKeywords)
    if (std::strcmp(word, k) == 0) return 1;
  return pdu_func_code(word, static_cast<int>(std::strlen(word))) != 0 ? 0 : -1;
}

// The first check that fails gives the code: -1 for characters, -2 or -3 for words, -4 to -6 for
// order. Parentheses are not counted here.
int pdu_expr_check(const char* expression) {
  std::string s = non_blank(expression);
  int code = check_characters(s);
  if (code == 0) code = check_words(s);
  if (code == 0) code = check_sequence(s);
  return code;
}

int pdu_cond_check(const char* condition) {
  std::string text(std::strlen(condition), '\0');
  // Compressing never lengthens the text, so a buffer of the source length is enough; the resize
  // then drops the unused end.
  pdu_text_compress(condition, text.data());
  text.resize(std::strlen(text.c_str()));
  if (!balanced(text.c_str())) return -11;
  // Every joiner is checked for a part after it before any part is split.
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    int length = 0;
    int more = pdu_cond_next(text.c_str() + start, &length);
    parts.push_back(text.substr(start, static_cast<size_t>(length)));
    if (more != 0) break;
    // Steps over the part and its two-character joiner. For A>B&& the length is 3 and start
    // becomes 5, the end of the text, so -10 is returned.
    start += static_cast<size_t>(length) + 2;
    if (start >= text.size()) return -10;
  }
  for (const std::string& part : parts) {
    std::string left(part.size() + 1, '\0'), right(part.size() + 1, '\0');
    int code = pdu_cond_split(part.c_str(), left.data(), right.data());
    if (code != 0) return code;
    if (pdu_expr_check(left.c_str()) != 0) return -12;
    if (pdu_expr_check(right.c_str()) != 0) return -13;
  }
  return 0;
}

// Copies the non-blank characters to left up to the operator and to right after it: A <= B+1 gives
// A and B+1. A second operator gives -2, a single = or lone ! gives -1, and an empty side -3 or
// -4. Both buffers need the length of the part plus a terminator, and are to be read only after a
// 0.
int pdu_cond_split(const char* part, char* left, char* right) {
  size_t nl = 0, nr = 0;
  bool found = false;
  for (const char* p = part; *p; ++p) {
    if (blank(*p)) continue;
    size_t width = 0;
    if (*p == '!' || *p == '=') {
      if (p[1] != '=') return -1;
      width = 2;
    } else if (*p == '<' || *p == '>') {
      width = p[1] == '=' ? 2 : 1;
    }
    if (width == 0) {
      (found ? right[nr++] : left[nl++]) = *p;
      continue;
    }
    if (found) return -2;
    found = true;
    p += width - 1;
  }
  left[nl] = right[nr] = '\0';
  if (!found) return -1;
  if (nl == 0) return -3;
  if (nr == 0) return -4;
  return 0;
}

// Answers 0 when a joiner ends the part and -1 when the text does. The length leaves the joiner
// out, so A>B&&C>D gives 3.
int pdu_cond_next(const char* text, int* length) {
  const char* p = text;
  for (; *p; ++p) {
    if ((p[0] == '&' && p[1] == '&') || (p[0] == '|' && p[1] == '|')) {
      *length = static_cast<int>(p - text);
      return 0;
    }
  }
  *length = static_cast<int>(p - text);
  return -1;
}

// Drops blanks and raises letters to upper case. Digits parted by a blank are joined with a +, so
// the mixed number 5 1/2 becomes 5+1/2. That + takes the place of at least one blank, so target is
// never longer than source.
void pdu_text_compress(const char* source, char* target) {
  char* out = target;
  bool last_digit = false, gap = false;
  for (const char* p = source; *p; ++p) {
    char c = *p;
    if (blank(c)) {
      gap = true;
      continue;
    }
    c = prog_chars::to_upper(c);
    if (digit(c) && last_digit && gap) *out++ = '+';
    *out++ = c;
    last_digit = digit(c);
    gap = false;
  }
  *out = '\0';
}

}  // extern "C"

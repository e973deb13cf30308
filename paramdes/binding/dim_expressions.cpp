/*
 * Keeps the arithmetic expressions that dimension texts may hold and turns them into values. A
 * text has its parameter names replaced by their values and is then evaluated, and the result is
 * stored negated, so the sign of a dimension's value tells an expression from a plain number. A
 * constraint set whose display word is not 0 keeps the expression in a hidden text as its last
 * member, so the visible text can show either the expression or the number. Rewriting a text must
 * give back the old text's parameter references before it changes, and count the new ones last.
 */
#include "paramdes/binding/dim_expressions.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/drafting_services.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/set_data.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/nlslib/nlslib.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kExprDisplayWord = 5;
// Stands for an expression whose value is zero: a stored 0.0 has no usable sign and would read as
// a plain number.
constexpr double kExprZero = -1e-10;
constexpr int kExprNameMax = kPduParamNameChars;

// Both take unsigned char because the ctype functions are undefined for negative values, which a
// plain char above 0x7F can become.
bool expr_letter(unsigned char c) { return std::isalpha(c) != 0; }
bool expr_alnum(unsigned char c) { return std::isalnum(c) != 0; }

// The dimension and the text that holds the expression of a drafting
// dimension or a driving set: the first dimension set's hidden copy when
// that set has a display state, else the dimension's own text.
bool expr_source(const ElemPtr& element, ElemPtr* dimension, ElemPtr* text) {
  int32_t type = C_mgqry_getgt(&element);
  if (type == ELEM_DIM_3015 || type == ELEM_DIM_3016) *dimension = element;
  else if (type == ELEM_CONSTR_SET_3031 && pdu::set_member(element, 1, dimension)) {}
  else return false;
  ElemPtr set{}, first{};
  // With a display state the visible text may hold only digits, so the expression has to come from
  // the last member.
  if (pdu_dimset_find(dimension, &set) > 0 && pdu_dimdisp_get(&set) != 0) {
    int32_t n = pdu::member_count(set);
    return pdu::set_member(set, n - 1, text) && C_mgqry_getgt(text) == ELEM_TEXT;
  }
  C_pdu_getdmem(dimension, &first, text);
  return !elem_is_null(*text);
}

// Expands with delta and evaluates: 0 and the value of either sign, 1
// unknown name or bad text, 3 too long.
int32_t expr_expand_eval(int32_t delta, const std::string& chars, double* value) {
  // One byte more than the limit, for the terminator written at buffer[n] when n is exactly
  // kPduExpressionMax.
  char buffer[kPduExpressionMax + 1];
  int32_t n = pdu_prm_expand(delta, chars.data(), static_cast<int32_t>(chars.size()), buffer, kPduExpressionMax);
  if (n < 0) return 1;
  // pdu_prm_expand returns the length it needed even when it stopped storing, so a larger n means
  // the buffer holds a cut text.
  if (n > kPduExpressionMax) return 3;
  buffer[n] = '\0';
  return C_adm_varary(buffer, 1, value) == 1 ? 0 : 1;
}

// Expands with delta, evaluates, and takes the counts back on any
// failure: 0 and the value, 1 unknown name or bad text, 2 negative, 3 too
// long.
int32_t expr_evaluate(int32_t delta, const std::string& chars, double* value) {
  double v = 0.0;
  int32_t rc = expr_expand_eval(delta, chars, &v);
  if (rc == 0 && v < 0.0) rc = 2;
  if (rc == 0) *value = v;
  char none[1];
  // The same text expanded with the opposite delta stops at the same unknown name, so exactly the
  // counts taken are returned. Size 0 keeps it from writing anything into none.
  if (rc != 0 && delta != 0) pdu_prm_expand(-delta, chars.data(), static_cast<int32_t>(chars.size()), none, 0);
  return rc;
}

// Whether the cell at i of a two-byte text is a blank, "(" or ")".
struct ExprCells {
  int32_t blank, open, close;
};

// Looks up the codes of the double-byte blank and parentheses in the given character set;
// C_pdu_chkrdim compares whole two-byte codes with them.
ExprCells expr_cells(int32_t charset) {
  return ExprCells{NLS_code_object(0x8140, charset), NLS_code_object(0x8169, charset),
                   NLS_code_object(0x816A, charset)};
}

// Writes chars into a text element with the sub-kind: 0, else 1.
int32_t expr_write_text(const ElemPtr& text, const std::string& chars, int32_t subtype) {
  int32_t st = 1;
  if (C_cptxt_modtxt(3, &text, subtype, nullptr, nullptr, static_cast<int32_t>(chars.size()), chars.data(), &st) != 0 ||
      st != 0)
    return 1;
  // The sub-kind tells readers whether the characters are single or double byte, so it must agree
  // with what was just written.
  if (C_mgqry_getsgt(&text) != subtype && C_mgrpl_chgsgt(&text, subtype) != 0) return 1;
  return 0;
}

// A hidden, not shown copy of a text, stored with colour 0 and the
// current text's character set.
int32_t expr_copy_text(const ElemPtr& source, ElemPtr* copy) {
  *copy = ElemPtr{0, 0};
  int32_t sub = 0, params[kTextParamWords] = {}, n = 0, st = 1;
  double pos[6] = {};
  if (C_cptxt_brktxt(0, &source, &sub, pos, params, &n, nullptr, &st) != 0 || n < 0) return -2;
  std::string chars(static_cast<size_t>(n), '\0');
  if (n > 0 && C_cptxt_brktxt(3, &source, &sub, nullptr, nullptr, &n, chars.data(), &st) != 0) return -2;
  // The colour and next text set are globals that C_cptxt_maktxt works under. They are put back
  // before its result is tested, so a failure leaves them as they were.
  int32_t colour = COLR.colour, next_set = KANJI.next_text_set;
  COLR.colour = 0;
  KANJI.next_text_set = KANJI.current_set;
  int32_t rc = C_cptxt_maktxt(0, sub, pos, params, n, chars.data(), copy, &st);
  COLR.colour = colour;
  KANJI.next_text_set = next_set;
  if (rc != 0 || st != 0 || elem_is_null(*copy)) return -2;
  C_mgrpl_sethidb(1, copy);
  C_mgrpl_setshob(0, copy);
  return 0;
}

// Adds the hidden copy as a set's last member with both bits.
bool expr_add_copy(const ElemPtr& set, const ElemPtr& copy) {
  // Readers find the copy at index member_count - 1, so it has to stay the last member. The bits
  // are set only once it has joined the set.
  if (C_merpl_addmem(&set, 1, &copy) != 0) return false;
  C_mgrpl_setpdb(1, &copy);
  C_merpl_setersb(1, &copy);
  return true;
}

// Takes the hidden copy (the last member) out of a set with a display
// state and erases it.
void expr_drop_copy(const ElemPtr& set) {
  // Does nothing when the last member is not a text. The display word is left alone; the caller
  // sets it to 0.
  ElemPtr copy{};
  int32_t n = pdu::member_count(set);
  if (!pdu::set_member(set, n - 1, &copy) || C_mgqry_getgt(&copy) != ELEM_TEXT) return;
  C_mgrpl_setpdb(0, &copy);
  C_merpl_setersb(0, &copy);
  C_meers_delmem(&set, &copy);
  int32_t st = 0;
  C_mgers_erasee(&copy, &st);
}

int32_t expr_format_kind(int32_t sub) {
  switch (sub) {
    case 13: case 14: case 15: case 23: case 25: return 5;
    case 16: case 24: case 26: return 6;
    default: return sub;
  }
}

// Every dimension set of every view, in the model's order.
std::vector<ElemPtr> expr_dimension_sets() {
  // The list is complete before it is returned, so callers can change elements without disturbing
  // the walk.
  std::vector<ElemPtr> sets;
  C_mgoper_rsttrv(1);
  for (const ElemPtr& e : pdu::traversal_elements({7}, 1)) {
    int32_t t = C_mgqry_getgt(&e);
    if (t == ELEM_CONSTR_SET_3031 || t == ELEM_CONSTR_SET_3032) sets.push_back(e);
  }
  C_mgoper_rsttrv(2);
  return sets;
}

}  // namespace

namespace pdu {

bool add_text_copy(const ElemPtr& set, const ElemPtr& copy) { return expr_add_copy(set, copy); }
void drop_text_copy(const ElemPtr& set) { expr_drop_copy(set); }

// Asks for the length first, then for the characters. subtype may be null and is set only on
// success.
bool text_read(const ElemPtr& text, std::string* chars, int32_t* subtype) {
  int32_t sub = 0, n = 0, st = 1;
  if (C_mgqry_getgt(&text) != ELEM_TEXT) return false;
  if (C_cptxt_brktxt(0, &text, &sub, nullptr, nullptr, &n, nullptr, &st) != 0 || n < 0) return false;
  chars->assign(static_cast<size_t>(n), '\0');
  if (n > 0 && C_cptxt_brktxt(3, &text, &sub, nullptr, nullptr, &n, chars->data(), &st) != 0) return false;
  if (subtype) *subtype = C_mgqry_getsgt(&text);
  return true;
}

// The same attribute word serves two elements: on a constraint set it is the display state, on a
// dimension's number member the form (1 expression, 0 number). An unreadable element gives 0, the
// same as no state.
int32_t display_word(const ElemPtr& e) {
  int32_t attr[kElemAttrWords] = {};
  return C_mgqry_retrvh(&e, attr) == 0 ? attr[kExprDisplayWord] : 0;
}

bool set_display_word(const ElemPtr& e, int32_t value) {
  int32_t attr[kElemAttrWords] = {};
  // The whole attribute block is read first so that the other words are written back unchanged.
  if (C_mgqry_retrvh(&e, attr) != 0) return false;
  attr[kExprDisplayWord] = value;
  return C_mgrpl_replch(&e, attr) == 0;
}

bool dim_value(const ElemPtr& dimension, double* v) { return C_meqry_getsdt(&dimension, 1, 0, v) == 0; }

// The number is member 0 of the dimension.
bool set_dim_value(const ElemPtr& dimension, double v) {
  ElemPtr number{};
  return set_member(dimension, 0, &number) && C_mgrpl_replce(&number, 1, 0, &v) == 0;
}

// 12.5 becomes -12.5 and 0 becomes -1e-10; pdu_dimval_sign with form 0 undoes both.
double expression_form(double v) { return v == 0.0 ? kExprZero : -v; }

}  // namespace pdu

extern "C" {

// Copies the text in upper case with each parameter name replaced by its value in parentheses.
// Returns the length needed, which may exceed size, or -1 for a name that is too long or unknown.
// The output is not terminated. A delta other than 0 is added to the reference count once per
// occurrence of a name, and names counted before a -1 stay counted; expr_evaluate takes them back.
int32_t pdu_prm_expand(int32_t delta, const char* text, int32_t length, char* buffer, int32_t size) {
  int32_t out = 0;
  auto put = [&](char c) {
    if (out < size) buffer[out] = c;
    ++out;
  };
  int32_t i = 0;
  auto byte = [&](int32_t k) { return static_cast<unsigned char>(text[k]); };
  while (i < length) {
    unsigned char c = byte(i);
    // Bytes of 0xFF are left out of the output; inside a name they do not split it.
    if (c == 0xFF) {
      ++i;
      continue;
    }
    if (std::isdigit(c) || c == '.') {
      // A number, its exponent included: no name starts inside it.
      while (i < length && (std::isdigit(byte(i)) || byte(i) == '.')) put(text[i++]);
      // The E belongs to the number only if a digit follows, after an optional sign. "1e-3" is
      // copied as 1E-3, while in "2EX" the number ends at 2 and EX is read as a name.
      if (i < length && (byte(i) == 'e' || byte(i) == 'E')) {
        int32_t j = i + 1;
        if (j < length && (byte(j) == '+' || byte(j) == '-')) ++j;
        if (j < length && std::isdigit(byte(j))) {
          put('E');
          for (++i; i < j; ++i) put(text[i]);
          while (i < length && std::isdigit(byte(i))) put(text[i++]);
        }
      }
      continue;
    }
    if (!expr_letter(c)) {
      put(static_cast<char>(std::toupper(c)));
      ++i;
      continue;
    }
    std::string name;
    while (i < length && (expr_alnum(byte(i)) || byte(i) == 0xFF)) {
      if (byte(i) != 0xFF) name += static_cast<char>(std::toupper(byte(i)));
      ++i;
    }
    int32_t k = i;
    while (k < length && (byte(k) == ' ' || byte(k) == 0xFF)) ++k;
    // Only the look-ahead k passes the blanks; i stays behind the name, so they are still copied.
    // Function names are neither looked up, counted nor held to the length limit.
    if (k < length && text[k] == '(') {
      for (char ch : name) put(ch);  // a function's name
      continue;
    }
    if (static_cast<int>(name.size()) > kExprNameMax) return -1;
    double value = 0.0;
    if (C_pdu_prmval(1, name.c_str(), &value) < 0) return -1;
    if (delta != 0) pdu_prm_addref(name.c_str(), delta);
    // The shortest form that reads back as the same double: a value is
    // never solved to fewer digits than the parameter holds.
    char number[40];
    // With A = -3, "2*A" becomes "2*(-3)"; the parentheses keep a negative value from running into
    // the operator before it. 17 digits are enough for every double, so the last try always reads
    // back exactly. strtod starts behind the "(".
    for (int digits = 15; digits <= 17; ++digits) {
      std::snprintf(number, sizeof number, "(%.*g)", digits, value);
      if (std::strtod(number + 1, nullptr) == value) break;
    }
    for (const char* p = number; *p; ++p) put(*p);
  }
  return out;
}

// Evaluates the expression again and stores the result. Mode 0 also counts the parameters it uses,
// mode 2 takes those counts back, other modes leave them. Returns 0 when done or when the element
// is of another type, -1 when the value is a plain number, else the failure code, with the stored
// value unchanged.
int32_t pdu_dim_eval(int32_t mode, const ElemPtr* element, double* old_value, double* new_value) {
  ElemPtr dimension{}, text{};
  int32_t type = C_mgqry_getgt(element);
  if (type != ELEM_DIM_3015 && type != ELEM_DIM_3016 && type != ELEM_CONSTR_SET_3031) return 0;
  if (!expr_source(*element, &dimension, &text)) return 1;
  double v = 0.0;
  if (!pdu::dim_value(dimension, &v)) return 1;
  if (v >= 0.0) return -1;
  std::string chars;
  int32_t sub = 0;
  if (!pdu::text_read(text, &chars, &sub) || sub != kPduTextSingleByte) return 1;
  int32_t delta = mode == 0 ? 1 : mode == 2 ? -1 : 0;
  double value = 0.0;
  int32_t rc = expr_evaluate(delta, chars, &value);
  if (rc != 0) return rc;
  if (old_value) *old_value = -v;
  if (new_value) *new_value = value;
  // Stored negated again, otherwise the next evaluation would take the dimension for a plain
  // number.
  pdu::set_dim_value(dimension, pdu::expression_form(value));
  return 0;
}

// Evaluates once for each driving set that holds the dimension, so the references are counted per
// set. Failures are not reported.
void pdu_dim_eval_all(int32_t mode, const ElemPtr* dimension) {
  for (const ElemPtr& set : pdu::parent_sets(*dimension, ELEM_CONSTR_SET_3031, -1))
    pdu_dim_eval(mode, &set, nullptr, nullptr);
}

// Refuses a negative result with code 2, unlike pdu_txt_eval, which returns either sign. Neither
// changes a reference count.
int32_t pdu_txt_value(const char* text, int32_t length, double* value) {
  return expr_evaluate(0, std::string(text, static_cast<size_t>(std::max(length, 0))), value);
}

int32_t pdu_txt_eval(const char* text, int32_t length, double* value) {
  return expr_expand_eval(0, std::string(text, static_cast<size_t>(std::max(length, 0))), value);
}

// Evaluates the dimension's own text, not the hidden copy, and stores nothing.
int32_t pdu_dimtxt_num(const ElemPtr* dimension, double* value) {
  double v = 0.0;
  ElemPtr first{}, text{};
  if (!pdu::dim_value(*dimension, &v) || v >= 0.0) return -1;
  C_pdu_getdmem(dimension, &first, &text);
  std::string chars;
  int32_t sub = 0;
  if (!pdu::text_read(text, &chars, &sub)) return 1;
  if (sub != kPduTextSingleByte) return 1;
  return pdu_txt_value(chars.data(), static_cast<int32_t>(chars.size()), value);
}

// Tells whether one pair of parentheses encloses the whole text, blanks around it aside, which
// marks a reference dimension. Mode 2 reads two bytes per cell, other modes one.
int32_t C_pdu_chkrdim(int32_t mode, const char* text, int32_t length) {
  // The cells: 0 other, 1 blank, 2 "(", 3 ")".
  std::vector<int> cells;
  if (mode == 2) {
    ExprCells dbl = expr_cells(KANJI.current_set);
    for (int32_t i = 0; i + 1 < length; i += 2) {
      unsigned char a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(text[i + 1]);
      int32_t code = (a << 8) | b;
      if ((a == ' ' && b == ' ') || (a == 0 && b == ' ') || code == dbl.blank) cells.push_back(1);
      else if ((a == 0 && b == '(') || code == dbl.open) cells.push_back(2);
      else if ((a == 0 && b == ')') || code == dbl.close) cells.push_back(3);
      else cells.push_back(0);
    }
  } else {
    for (int32_t i = 0; i < length; ++i)
      cells.push_back(text[i] == ' ' ? 1 : text[i] == '(' ? 2 : text[i] == ')' ? 3 : 0);
  }
  size_t first = 0, last = cells.size();
  while (first < cells.size() && cells[first] == 1) ++first;
  while (last > first && cells[last - 1] == 1) --last;
  if (last - first < 2 || cells[first] != 2 || cells[last - 1] != 3) return 0;
  // The opening parenthesis must close at the last cell and not before: "(A+B)" passes, but in
  // "(A)+(B)" the depth is 0 at the third cell, so it is refused. "((A)" ends at depth 1 and fails
  // too.
  int depth = 1;
  for (size_t i = first + 1; i < last; ++i) {
    if (cells[i] == 2) ++depth;
    if (cells[i] == 3) --depth;
    if (depth < 0 || (depth == 0 && i != last - 1)) return 0;
  }
  return depth == 0 ? 1 : 0;
}

int32_t pdu_dimtxt_isref(const ElemPtr* dimension) {
  ElemPtr first{}, text{};
  C_pdu_getdmem(dimension, &first, &text);
  std::string chars;
  int32_t sub = 0;
  if (!pdu::text_read(text, &chars, &sub)) return 0;
  return C_pdu_chkrdim(sub == kPduTextSingleByte ? 1 : 2, chars.data(), static_cast<int32_t>(chars.size()));
}

// Changes the stored value between the two forms: 1 makes it an expression value, any other form a
// plain number. Returns -1 and keeps the value when it already has that form; the form word is
// written even then.
int32_t pdu_dimval_sign(int32_t form, const ElemPtr* dimension) {
  double v = 0.0;
  ElemPtr number{};
  if (!pdu::dim_value(*dimension, &v) || !pdu::set_member(*dimension, 0, &number)) return -1;
  int32_t rc = 0;
  if (form == 1) {
    if (v < 0.0) rc = -1;
    else pdu::set_dim_value(*dimension, pdu::expression_form(v));
  } else {
    if (v >= 0.0) rc = -1;
    else pdu::set_dim_value(*dimension, v == kExprZero ? 0.0 : -v);
  }
  pdu::set_display_word(number, form);
  return rc;
}

// Returns -1 when the dimension holds no expression and -2 when there is no text or the copy
// fails. The new text belongs to no set yet.
int32_t pdu_dimtxt_copy(const ElemPtr* dimension, ElemPtr* text) {
  *text = ElemPtr{0, 0};
  double v = 0.0;
  if (!pdu::dim_value(*dimension, &v) || v >= 0.0) return -1;
  ElemPtr first{}, shown{};
  C_pdu_getdmem(dimension, &first, &shown);
  if (elem_is_null(shown)) return -2;
  return expr_copy_text(shown, text);
}

// Modes 0 and 10 make the text a plain number, 1 and 11 an expression; 0 and 1 also check for room
// first. Returns 1 when the dimension is now a reference, 0 when it drives, -1 without a set, -2
// on failure.
int32_t pdu_dimtxt_rewrite(const ElemPtr* dimension, int32_t mode, int32_t charset, const char* text,
                           int32_t length, double value) {
  ElemPtr set{};
  int32_t old_type = pdu_dimset_find(dimension, &set);
  if (old_type < 0) return -1;
  bool check_room = mode == 0 || mode == 1;
  int32_t form = mode == 10 ? 0 : mode == 11 ? 1 : mode;
  int32_t state = pdu_dimdisp_get(&set);
  ElemPtr first{}, shown{};
  C_pdu_getdmem(dimension, &first, &shown);
  std::string old_chars;
  int32_t old_sub = kPduTextSingleByte;
  if (!pdu::text_read(shown, &old_chars, &old_sub)) return -2;
  int32_t old_set = KANJI.current_set;
  std::string new_chars(text, static_cast<size_t>(std::max(length, 0)));
  bool double_byte = NLS_code_aspstxdm(charset) == NLS_CS_DOUBLE;
  int32_t new_sub = double_byte ? kPduTextDoubleByte : kPduTextSingleByte;
  if (check_room) {
    // Texts are counted in words of four bytes rounded up, plus 16 each, and doubled: 5 old and 9
    // new characters give (2 + 16 + 3 + 16) * 2 = 74.
    int32_t words = ((static_cast<int32_t>(old_chars.size()) + 3) / 4 + 16 + (length + 3) / 4 + 16) * 2;
    int32_t st = 0;
    C_mgqry_mfulck(0, words, &st);
    if (st != 0) return -2;
  }
  bool driving = old_type == ELEM_CONSTR_SET_3031;
  // Must run while the old text is still in place, since the names to release are read from it.
  if (driving) pdu_dim_eval_all(2, dimension);
  // The double-byte blank and parentheses are those of the new text's set.
  KANJI.current_set = charset;
  int32_t new_type = C_pdu_chkrdim(double_byte ? 2 : 1, text, length) ? ELEM_CONSTR_SET_3032 : ELEM_CONSTR_SET_3031;
  // Puts the old text back before counting again, so that the references released above are the
  // ones taken.
  auto restore = [&]() {
    expr_write_text(shown, old_chars, old_sub);
    KANJI.current_set = old_set;
    if (driving) pdu_dim_eval_all(0, dimension);
  };
  if (expr_write_text(shown, new_chars, new_sub) != 0) {
    restore();
    return -2;
  }
  if (form == 1) {
    if (state != 0) {
      ElemPtr copy{};
      int32_t n = pdu::member_count(set);
      if (!pdu::set_member(set, n - 1, &copy) || expr_write_text(copy, new_chars, new_sub) != 0) {
        restore();
        return -2;
      }
    } else {
      // Copied from the visible text, which already holds the new characters.
      ElemPtr copy{};
      if (expr_copy_text(shown, &copy) != 0 || !expr_add_copy(set, copy)) {
        C_mgqry_update(0);
        restore();
        return -2;
      }
      pdu_dimdisp_put(1, &set);
    }
  } else if (state != 0) {
    expr_drop_copy(set);
    pdu_dimdisp_put(0, &set);
  }
  // Has to come before the evaluation below, which skips values that are not negative.
  pdu_dimval_sign(form, dimension);
  // The set is unlinked under its old type and linked again under the new one, so the type changes
  // between the two calls.
  if (new_type != old_type) {
    pdu_unlink_cset(&set);
    C_mgrpl_chggt(&set, new_type);
    pdu_link_cset(&set);
  }
  // Only driving sets are evaluated, so a reference dimension counts no parameters. By now the
  // hidden copy, where the expression is read from, holds the new text.
  if (new_type == ELEM_CONSTR_SET_3031) pdu_dim_eval_all(0, dimension);
  if (form == 0) pdu::set_dim_value(*dimension, value);
  return new_type == ELEM_CONSTR_SET_3032 ? 1 : 0;
}

int32_t pdu_dimdisp_get(const ElemPtr* set) { return pdu::display_word(*set); }

void pdu_dimdisp_put(int32_t state, const ElemPtr* set) { pdu::set_display_word(*set, state); }

// State 1 shows the expression, 2 the number. A set with state 0 has no hidden copy and is left
// alone with result 0. The new state is stored only after the text was written, so it does not
// change on failure.
int32_t pdu_dimdisp_set(int32_t state, const ElemPtr* set) {
  if (state != 1 && state != 2) return -1;
  int32_t now = pdu_dimdisp_get(set);
  if (now == 0 || now == state) return 0;
  ElemPtr dimension{};
  if (!pdu::set_member(*set, 1, &dimension)) return -2;
  C_fkdm2_dmprim(&dimension);
  ElemPtr shown = DMSPC.text;
  std::string chars;
  int32_t sub = kPduTextSingleByte;
  if (state == 1) {
    ElemPtr copy{};
    if (!pdu::set_member(*set, pdu::member_count(*set) - 1, &copy) || !pdu::text_read(copy, &chars, &sub)) return -2;
  } else {
    double v = 0.0;
    pdu::dim_value(dimension, &v);
    int32_t dim_type = C_mgqry_getgt(&dimension), dim_sub = C_mgqry_getsgt(&dimension);
    // The formatter reads its settings from this global block, so they are changed for the one
    // call and then restored.
    DmdtaBlock saved = DMDTA;
    DMDTA.word64 = 0;
    DMDTA.word56 = 0;
    if (dim_type != ELEM_DIM_3015) DMDTA.word52 = 1;
    char buf[64] = {};
    int32_t n = 0;
    C_fkdm1_digits(dim_type, expr_format_kind(dim_sub), std::fabs(v), buf, &n);
    DMDTA = saved;
    C_utdim_dsply0(DMCM2.display_format, &n, buf);
    chars.assign(buf, static_cast<size_t>(std::max(n, 0)));
    // Keeps the parentheses that mark a reference dimension, so the shown number is still
    // recognised as one by pdu_dimtxt_isref.
    if (C_mgqry_getgt(set) == ELEM_CONSTR_SET_3032) chars = "(" + chars + ")";
    sub = kPduTextSingleByte;
  }
  if (elem_is_null(shown) || expr_write_text(shown, chars, sub) != 0) return -2;
  pdu_dimdisp_put(state, set);
  int32_t dim_type = C_mgqry_getgt(&dimension), dim_sub = C_mgqry_getsgt(&dimension);
  if (dim_type == ELEM_DIM_3016 ||
      (C_utdim_gt5dimgt(&dimension) == kDraftFamilyIso && (dim_sub == 25 || dim_sub == 26))) {
    int32_t st = 0;
    C_fkdm2_isoans(&dimension, &st);
  } else {
    pdu_dim_retext(&dimension);
  }
  return 0;
}

// Returns the result of the last set handled, and stops at the first -2; sets changed before that
// keep their new display.
int32_t pdu_dimdisp_all(int32_t state) {
  int32_t rc = 0;
  for (const ElemPtr& set : expr_dimension_sets()) {
    int32_t st = 0;
    SSR_ssr_ssr(5, 1, &set, &st);
    rc = pdu_dimdisp_set(state, &set);
    SSR_ssr_ssr(5, 0, &set, &st);
    if (rc == -2) break;
  }
  return rc;
}

// Which 1 takes only sets showing the number, 2 only those showing the expression, and other
// values every set, those without a display state included. Returns how many dimensions were
// drawn.
int32_t pdu_dimdisp_mark(int32_t which, int32_t bright) {
  int32_t drawn = 0;
  for (const ElemPtr& set : expr_dimension_sets()) {
    int32_t state = pdu_dimdisp_get(&set);
    if ((which == 1 && state != 2) || (which == 2 && state != 1)) continue;
    ElemPtr dimension{};
    if (!pdu::set_member(set, 1, &dimension)) continue;
    C_disp_bright(bright + 1, &dimension);
    ++drawn;
  }
  return drawn;
}

}  // extern "C"

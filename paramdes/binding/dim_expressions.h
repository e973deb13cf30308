// Dimension expressions, texts and display states.
//
// A drafting dimension keeps its value as the first double of its member
// 0 (the number element).  v >= 0 is a plain value; v < 0 marks an
// expression whose value is -v (0 stored as -1e-10).  The number element's
// display word (attribute word 5) is 1 in expression form, else 0.  A
// dimension set's display word is its display state: 0 the expression if
// any lives only in the dimension's text; 1 the dimension shows its
// expression, 2 its value; in states 1 and 2 the set's last member is a
// hidden copy of the expression text.
//
// Expressions name parameters of the drawing's table (letters, then
// letters and digits, at most 20 characters, compared upper-case; a name
// followed by "(" is a function's) and expand to at most 1024 bytes.
// Every driving dimension's expression holds one reference count on each
// parameter it names; every failure below takes its counts back.
#ifndef TARVEX_PARAMDES_BINDING_DIM_EXPRESSIONS_H
#define TARVEX_PARAMDES_BINDING_DIM_EXPRESSIONS_H

#include <cstdint>
#include <string>

#include "common/elem.h"

extern "C" {

enum {
  kPduExpressionMax = 1024,
  kPduTextSingleByte = 3,  // text sub-kind of single-byte texts
  kPduTextDoubleByte = 4,  // the sub-kind this binding gives double-byte texts
};

// Copies the text upper-cased (bytes 0xFF skipped), every parameter name
// replaced by "(" + its value + ")" written so that it reads back exactly;
// a non-zero delta changes each named parameter's reference count by it.
// Characters beyond `size` are counted, not written.  The expanded
// length, or -1 for an unknown or too long name.
int32_t pdu_prm_expand(int32_t delta, const char* text, int32_t length, char* buffer, int32_t size);
// Evaluates the expression of a drafting dimension or of a driving set's
// dimension and stores the value in expression form.  Mode 0 counts the
// parameters up, 1 does not count, 2 counts them down.  0 done; 1 an
// unknown parameter, a double-byte or an unreadable text; 2 a negative
// result; 3 an expansion beyond 1024 bytes; -1 a plain value; 0 with
// nothing done for another element.
int32_t pdu_dim_eval(int32_t mode, const ElemPtr* element, double* old_value, double* new_value);
// pdu_dim_eval for every driving set of the dimension.
void pdu_dim_eval_all(int32_t mode, const ElemPtr* dimension);
// Expands without counting and evaluates: 0, 1 (unknown name or bad
// text), 2 (negative), 3 (too long).
int32_t pdu_txt_value(const char* text, int32_t length, double* value);
// The same evaluation for a value of either sign: 0 and the value, 1 an
// unknown name or a text that is no arithmetic, 3 an expansion beyond
// 1024 bytes.
int32_t pdu_txt_eval(const char* text, int32_t length, double* value);
// -1 plain value, 1 double-byte text, else pdu_txt_value of its text.
int32_t pdu_dimtxt_num(const ElemPtr* dimension, double* value);
// 1 when the text is wholly in one pair of parentheses (a reference
// dimension): mode 1 single-byte, mode 2 two-byte cells.
int32_t C_pdu_chkrdim(int32_t mode, const char* text, int32_t length);
// C_pdu_chkrdim of the dimension's text (mode 1 for sub-kind 3, else 2).
int32_t pdu_dimtxt_isref(const ElemPtr* dimension);
// Form 1 stores the value in expression form, another form plain; then
// the number element's display word becomes `form`.  0, or -1 when the
// value was in that form already.
int32_t pdu_dimval_sign(int32_t form, const ElemPtr* dimension);
// A hidden, not shown copy of the dimension's text (colour 0): 0, -1 for a
// plain value, -2 when the store fails.
int32_t pdu_dimtxt_copy(const ElemPtr* dimension, ElemPtr* text);
// Writes a new text into a dimension held by a dimension set: mode 1 (or
// 11) an expression, 0 (or 10) a plain number whose value is stored;
// modes 0 and 1 first check the room for both texts.  A text wholly in
// parentheses makes the set a reference set (and back), relinked.  0
// driving, 1 reference, -1 no dimension set, -2 failure (everything as it
// was).
int32_t pdu_dimtxt_rewrite(const ElemPtr* dimension, int32_t mode, int32_t charset, const char* text,
                           int32_t length, double value);
int32_t pdu_dimdisp_get(const ElemPtr* set);
void pdu_dimdisp_put(int32_t state, const ElemPtr* set);
// Shows the expression (state 1) or the value (state 2) of a dimension
// set: 0, -1 another state, -2 the text could not be written.
int32_t pdu_dimdisp_set(int32_t state, const ElemPtr* set);
// Every dimension set of every view to the state: the last result of
// pdu_dimdisp_set (-2 ends the walk).
int32_t pdu_dimdisp_all(int32_t state);
// Highlights (bright + 1) the dimension of every dimension set whose state
// differs from the target: which 1 the sets in state 2, which 2 those in
// state 1, else all.  The number drawn.
int32_t pdu_dimdisp_mark(int32_t which, int32_t bright);
// Re-fits the line under a dimension's text after the text changed: the
// text base line, else the auxiliary line (not for sub-kind 14), else the
// second dimension line, else for sub-kind 11 the dimension line runs from
// its start to the text origin and on by the text's length.  0.
int32_t pdu_dim_retext(const ElemPtr* dimension);

}  // extern "C"

namespace pdu {

// A text element's characters and sub-kind; false for no text.
bool text_read(const ElemPtr& text, std::string* chars, int32_t* subtype);
// The attribute record's display word (word 5).
int32_t display_word(const ElemPtr& e);
bool set_display_word(const ElemPtr& e, int32_t value);
// A dimension's stored value (the first double of its member 0).
bool dim_value(const ElemPtr& dimension, double* v);
bool set_dim_value(const ElemPtr& dimension, double v);
// The signed form of a value: -v, 0 stored as -1e-10.
double expression_form(double v);
// Adds the hidden copy of a dimension's text as the set's last member
// (parametric and erase-protected), or takes it out and erases it.
bool add_text_copy(const ElemPtr& set, const ElemPtr& copy);
void drop_text_copy(const ElemPtr& set);

}  // namespace pdu

#endif

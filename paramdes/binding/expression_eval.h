// The evaluator of parametric expressions: numbers in decimal, scientific,
// feet-and-inch and degree-minute notation, the four arithmetic operators,
// powers, parentheses and thirteen functions, with angles in degrees.
//
// The caller has already put the values of variables in place, so the
// evaluator reads a token buffer of items:
//   text run  1, L, then L characters (operators, numbers, parentheses,
//             function names as written)
//   value     2, 8, then a double (host byte order)
//   end       0 (a second 0 byte follows by convention; it is not read)
// The buffer is read up to its end item and never beyond kPduTokenMax
// bytes; an item that does not fit there is a syntax failure.
#ifndef TARVEX_PARAMDES_BINDING_EXPRESSION_EVAL_H
#define TARVEX_PARAMDES_BINDING_EXPRESSION_EVAL_H

extern "C" {

enum { kPduTokenMax = 1024 };

// Token item kinds.
enum { PDU_TOKEN_END = 0, PDU_TOKEN_TEXT = 1, PDU_TOKEN_VALUE = 2 };

// Function codes, in the order of the name table.
enum PduFunc : int {
  PDU_FN_SIN = 1, PDU_FN_COS, PDU_FN_TAN, PDU_FN_ATAN, PDU_FN_ABS, PDU_FN_MAX, PDU_FN_MIN,
  PDU_FN_BTW, PDU_FN_ASIN, PDU_FN_ACOS, PDU_FN_INT, PDU_FN_I, PDU_FN_LOG,
};

// Evaluates one expression: 0 and its value, or 1 and 0 for a syntax or
// range failure (more than 80 operand slots, a number of 1e15 or more, a
// final magnitude not above 1e-15 or not below 1e15).
int C_pdu_formval(const unsigned char* tokens, double* result);
// The same evaluation telling a zero value from a failure: 0 and the value
// (a magnitude not above 1e-15 reads as 0), or 1 and 0 for a syntax
// failure, a number of 1e15 or more or a final magnitude not below 1e15.
int pdu_formval_zero(const unsigned char* tokens, double* result);

// Reads one number of `length` characters: digits with a decimal point,
// feet (') and inches (") counted in the unit of UNITS byte 0, a minus
// sign anywhere; every other character is ignored.  0, or 1 (and 0) when a
// part reaches 1e15.
int pdu_num_parse(const char* text, int length, double* value);

// The function code 1 to 13 of a name of up to four characters, or 0.
int pdu_func_code(const char* name, int length);

}  // extern "C"

#endif

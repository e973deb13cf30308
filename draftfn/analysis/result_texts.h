// The texts of mass properties results: the 12-character value field, the
// value line that later runs read back, centred labels, the combination of
// read results and the filling of placeholder texts.
#ifndef TARVEX_DRAFTFN_ANALYSIS_RESULT_TEXTS_H
#define TARVEX_DRAFTFN_ANALYSIS_RESULT_TEXTS_H

#include <cstdint>
#include <string>

namespace draftfn_analysis __attribute__((visibility("hidden"))) {

constexpr int32_t kValueField = 12;
constexpr int32_t kNumberField = 5;
constexpr int32_t kResultValues = 14;
constexpr int32_t kFirstResult = 1, kLastResult = 99;
constexpr int32_t kPlaceholderMin = 8, kPlaceholderMax = 12;

// The value field of v (12 characters, no NUL): the mantissa, the capital
// E, the exponent (E-d, Edd, or E-dd with one mantissa character less);
// the zero text when |v| lies below 1e-12 of its scale.  0, or 1 when the
// exponent needs three digits (nothing is written).
int32_t fkan_valfield(double v, double scale, char* out);
// The scale of published value `slot` below which it is written as zero:
// the reach (largest |coordinate| of the body's box) for the centroid,
// |mass| times the reach squared for the moments and products, the value
// itself for the others.
double fkan_zeroscale(int32_t slot, const double* values, double reach);
// The reach of a result known only by its values (a combined result): its
// largest |centroid coordinate| and its radius of gyration about the
// centroid, the sizes the combination's sums worked with.
double fkan_valreach(const double* values);
// The number field (5 characters): the result number right-aligned in 4,
// then the suffix.
void fkan_numfield(int32_t number, char* out);
// The value line of fourteen published values (the first the result
// number) of a body of the reach given: 0, or 1 when a value cannot be
// written in its field.  With limits, a value whose size is below its
// slot's limit is written as zero as well.
int32_t fkan_valline(const double* values, double reach, std::string* line, const double* limits = nullptr);
// The label line: label k centred in 6 characters for k = 0, in 14 for
// the others.
std::string fkan_labelline();
// The combined result's header: the plain concatenation of its labels,
// as wide as the value line.
std::string fkan_cmblabels();
// Reads the numbers of a text: how many were read, at most fourteen.
int32_t fkan_readvals(const char* text, int32_t length, double* values);
// True when a text is a value line: fourteen numbers, the first a result
// number from 1 to 99.
bool fkan_isvalline(const char* text, int32_t length, double* values);
// Centres a single-byte label (trailing blanks dropped) in n blanks.
void fkan_ctrlbl(char* dest, const char* label, int32_t n);
// Adds one read result (centroid form) to the sums (origin form).
void fkan_cmbadd(const double* r, double* sums);
// The limits below which the published values of a combination are
// rounding: the count results it read (fourteen values each, centroid
// form) carry seven significant digits, and each published value (values)
// is known only to what their last digits move it by.  The density's
// limit is 0.
void fkan_cmblimits(const double* reads, int32_t count, const double* values, double* limits);
// A placeholder text of 8 to 12 characters that matches a key's pattern
// (two asterisks, the six-character key, four asterisks): the key (0 to
// 13) and its new text of the same length in out; -1 when the text is no
// placeholder, -2 when its value cannot be written.
int32_t fkan_fillplace(const char* text, int32_t n, const double* values, char* out);
// The key (0 to count - 1) whose placeholder pattern a text of 8 to 12
// characters matches, compared in capitals; -1 for none.
int32_t fkan_plckey(const char* text, int32_t n, const char* const* keys, int32_t count);
// The text parameters of result texts (kTextParamWords words).
void fkan_txtattr(int32_t* params);

}  // namespace draftfn_analysis

#endif

// The character-set layer over the model database's text calls: texts
// are handed through with their conversion flag.
#include "platform/coreutil/coreutil.h"
#include "platform/nlslib/nlslib.h"

extern "C" {

// Passes text calls on to the C_cptxt functions, translating between their single sub-kind and the
// two-word type used here. Break-up fills both words, while rewriting and making take only the
// second, or 0 when type is null. Result codes come back unchanged.
int32_t NLS_code_aspbrktx(int32_t mode, const ElemPtr* text, int32_t* type, double* positions, int32_t* params,
                          int32_t* length, char* chars, int32_t* status, int32_t* flag) {
  int32_t sub = 0;
  int32_t rc = C_cptxt_brktxt(mode, text, &sub, positions, params, length, chars, status);
  // On failure type keeps its old contents, though flag is still set to 0.
  if (type && rc == 0) {
    type[0] = C_mgqry_getgt(text);
    type[1] = sub & 0xFFFF;
  }
  if (flag) *flag = 0;  // nothing here is converted
  return rc;
}

int32_t NLS_code_aspmodtx(int32_t mode, const ElemPtr* text, const int32_t* type, const double* positions,
                          const int32_t* params, int32_t length, const char* chars, int32_t) {
  // This call has no status parameter, so the status is dropped and only the result code reaches
  // the caller.
  int32_t status = 0;
  return C_cptxt_modtxt(mode, text, type ? type[1] : 0, positions, params, length, chars, &status);
}

int32_t NLS_code_aspmaktx(int32_t mode, const int32_t* type, const double* positions, const int32_t* params,
                          int32_t length, const char* chars, int32_t, ElemPtr* text, int32_t* status) {
  return C_cptxt_maktxt(mode, type ? type[1] : 0, positions, params, length, chars, text, status);
}

int32_t NLS_code_gtcnvflg(const ElemPtr* text, int32_t* flag) {
  if (flag) *flag = 0;
  // The null test comes first, so a null text gives 1 without its type being asked for.
  return text && C_mgqry_getgt(text) == ELEM_TEXT ? 0 : 1;
}

}  // extern "C"

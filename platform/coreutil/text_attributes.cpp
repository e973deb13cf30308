// The two attribute decoders of a text element.  A text here keeps its
// attributes in the TextParams of its record, so both read them from
// there: the size is the height (float 0), the two switches and the mode
// are the first three pass-through words (6, 7: non-zero is on; 8: its
// low two bits), the width is float 1 and the count is the number of
// characters drawn.
//
// And the three attribute words a text hands on to others.  The first is
// pass-through word 8 of its TextParams, where texts have always kept it;
// the TextParams record has no room for the other two, so they lie in an
// application-data record of the text (code 16), which a text carries only
// while one of them is not zero: texts never given them, and drawings saved
// before they had a place, keep the data they had.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/coreutil/coreutil.h"

namespace {

constexpr int kTextAttrSwitchP = 6, kTextAttrSwitchQ = 7, kTextAttrMode = 8;
constexpr int32_t kTextAttrCode = 16;   // the record of attribute words 2 and 3
constexpr int32_t kTextAttrRecordWords = 2;

float text_attr_float(const int32_t* params, int i) {
  float f;
  std::memcpy(&f, &params[i], sizeof f);
  return f;
}

bool text_attr_params(const ElemPtr* text, int32_t* subtype, int32_t* params, int32_t* length) {
  int32_t status = 0;
  return text && C_cptxt_brktxt(2, text, subtype, nullptr, params, length, nullptr, &status) == 0;
}

}  // namespace

extern "C" int32_t C_cptxt_txtsize(const ElemPtr* text, double* size, int32_t* p, int32_t* q, int32_t* mode) {
  int32_t subtype = 0, length = 0, params[kTextParamWords] = {};
  if (!text_attr_params(text, &subtype, params, &length)) return 1;
  if (size) *size = text_attr_float(params, 0);
  if (p) *p = params[kTextAttrSwitchP] != 0 ? 1 : 0;
  if (q) *q = params[kTextAttrSwitchQ] != 0 ? 1 : 0;
  if (mode) *mode = params[kTextAttrMode] & 3;
  return 0;
}

extern "C" int32_t C_cptxt_txtwidth(const ElemPtr* text, double* width, int32_t* count) {
  int32_t subtype = 0, length = 0, params[kTextParamWords] = {}, status = 0;
  if (!text_attr_params(text, &subtype, params, &length)) return 1;
  if (width) *width = text_attr_float(params, 1);
  if (count) {
    std::string chars(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0 && C_cptxt_brktxt(3, text, &subtype, nullptr, nullptr, &length, chars.data(), &status) != 0) return 1;
    *count = length > 0 ? C_tool1_txtrlen(subtype, length, chars.data()) : 0;
  }
  return 0;
}

extern "C" int32_t C_cptxt_txtattr(int32_t op, const ElemPtr* text, int32_t* words) {
  int32_t subtype = 0, length = 0, params[kTextParamWords] = {};
  if (!words || (op != 1 && op != 2) || !text_attr_params(text, &subtype, params, &length)) return 1;
  int32_t* rest = words + 1;
  if (op == 1) {
    words[0] = params[kTextAttrMode];
    int32_t got = 0;
    rest[0] = rest[1] = 0;
    if (C_mgqry_retadta(text, kTextAttrRecordWords, 1, kTextAttrCode, &got, rest) != 0) rest[0] = rest[1] = 0;
    return 0;
  }
  if (params[kTextAttrMode] != words[0]) {
    params[kTextAttrMode] = words[0];
    int32_t status = 0;
    if (C_cptxt_modtxt(2, text, subtype, nullptr, params, 0, nullptr, &status) != 0) return kCoreStoreRefused;
  }
  if (rest[0] == 0 && rest[1] == 0) {
    C_meers_deladta(text, 0, kTextAttrCode);  // 1 when there was none: nothing to take out
    return 0;
  }
  return C_mgrpl_repadta(text, 1, kTextAttrCode, kTextAttrRecordWords, rest) == 0 ? 0 : kCoreStoreRefused;
}

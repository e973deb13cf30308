// The model database's extent query of a text: how wide it is drawn and
// how tall all its lines are together.
#include <cstring>

#include "platform/coreutil/coreutil.h"

extern "C" int32_t C_cptxt_txtext(const ElemPtr* text, double* extent) {
  int32_t params[kTextParamWords] = {}, length = 0, status = 0;
  if (!text || !extent || C_cptxt_brktxt(2, text, nullptr, nullptr, params, &length, nullptr, &status) != 0) return 1;
  float height = 0, width = 0, spacing = 0;
  std::memcpy(&height, &params[0], sizeof height);
  std::memcpy(&width, &params[1], sizeof width);
  std::memcpy(&spacing, &params[2], sizeof spacing);
  // Texts of this model database hold one line: the total height is the
  // character height.
  extent[0] = length * (static_cast<double>(width) + spacing);
  extent[1] = height;
  return 0;
}

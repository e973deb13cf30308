// The display's measure of a text: its drawn length from its characters,
// character width and gap.
#include <cstring>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/ssrlib/ssrlib.h"

extern "C" {

int32_t SSR_ssr_GetNoteInfo(const ElemPtr* text) {
  int32_t subtype = 0, length = 0, status = 0;
  int32_t params[kTextParamWords] = {};
  if (C_cptxt_brktxt(2, text, &subtype, nullptr, params, &length, nullptr, &status) != 0) return 1;
  std::vector<char> chars(static_cast<size_t>(length) + 1, '\0');
  C_cptxt_brktxt(3, text, nullptr, nullptr, nullptr, &length, chars.data(), &status);
  // Trailing blanks are not drawn.
  int32_t n = C_tool1_txtrlen(subtype, length, chars.data());
  float height = 0.0f, width = 0.0f, gap = 0.0f;
  std::memcpy(&height, &params[0], sizeof height);
  std::memcpy(&width, &params[1], sizeof width);
  std::memcpy(&gap, &params[2], sizeof gap);
  UTLTY.note_length = n > 0 ? n * static_cast<double>(width) + (n - 1) * static_cast<double>(gap) : 0.0;
  UTLTY.note_height = height;
  return 0;
}

}  // extern "C"

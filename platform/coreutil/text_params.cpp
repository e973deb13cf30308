// The model database's text parameters: the standard ones every drawing
// starts from and the current ones the text commands set.
#include <cstring>

#include "platform/coredata/text_blocks.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

// The standard parameters: height and width 1, the rest 0, as texts made
// without a record get them.
void standard(int32_t* params) {
  std::memset(params, 0, sizeof(int32_t) * kTextParamWords);
  const float one = 1.0f;
  std::memcpy(&params[0], &one, sizeof one);
  std::memcpy(&params[1], &one, sizeof one);
}

// The sizes of the current parameters are carried into the text family's
// settings (FKTXC2) whenever the current parameters are set, so that the
// family works with them from its first command on.
void carry_sizes(const int32_t* params) {
  float f[4];
  std::memcpy(f, params, sizeof f);
  FKTXC2.height = f[0];
  FKTXC2.width = f[1];
  FKTXC2.spacing = f[2];
  FKTXC2.line_gap = f[3];
}

struct Current {
  int32_t words[kTextParamWords];
  Current() {
    standard(words);
    carry_sizes(words);
  }
};

Current& current() {
  static Current c;
  return c;
}

}  // namespace

extern "C" int32_t C_cptxt_txtprm(int32_t mode, int32_t* params) {
  if (!params) return 1;
  switch (mode) {
    case 0:
      std::memcpy(current().words, params, sizeof current().words);
      carry_sizes(current().words);
      return 0;
    case 1: standard(params); return 0;
    case 2: std::memcpy(params, current().words, sizeof current().words); return 0;
    default: return 1;
  }
}

namespace coreutil_host {

void reset_text_params() {
  standard(current().words);
  carry_sizes(current().words);
}

}  // namespace coreutil_host

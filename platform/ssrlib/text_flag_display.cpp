// The display switch for texts with their display flag set: the text
// family's display-flag item switches it and redisplays.
#include "platform/ssrlib/ssrlib.h"

namespace {
int32_t text_flag_display = 0;
}  // namespace

extern "C" {

int32_t SSR_qcnt_TextFlagDisp() { return text_flag_display; }

int32_t SSR_scnt_TextFlagDisp(int32_t value) {
  const int32_t old = text_flag_display;
  text_flag_display = value ? 1 : 0;
  return old;
}

}  // extern "C"

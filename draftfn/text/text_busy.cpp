// Block 17, texts: the busy indicator, paired so that it shows while a text
// input is open and is gone before the next plain attention wait however
// the sub-commands nest, and the test whether a text line holds anything
// besides layout codes.
#include "draftfn/draftfn.h"
#include "draftfn/text/text_routines.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

int32_t busy_on = 0;    // the dialog manager's busy state begun and not ended
int32_t busy_held = 0;  // a sub-command wants it shown through the next wait

}  // namespace

extern "C" {

void C_fktx_bsyrst(void) {
  busy_on = 0;
  busy_held = 0;
}

void C_fktx_bsyend(void) {
  if (busy_on) DLM_attn_busy(0);
  busy_on = 0;
  busy_held = 0;
}

void C_fktx_bsybgn(void) {
  if (!busy_on) {
    DLM_attn_busy(1);
    busy_on = 1;
  }
  busy_held = 1;
}

void C_fktx_bsyrel(void) { busy_held = 0; }

void C_fktx_bsyfin(void) {
  if (busy_on && !busy_held) {
    DLM_attn_busy(0);
    busy_on = 0;
  }
}

}  // extern "C"

namespace fktx {

namespace {

// The second code of a two-code layout sequence that may follow `lead`;
// `second` a candidate.  0x14 takes 0x13; 0x15 takes 0x11, 0x01 or 0x10.
bool pairs_with(int lead, int second) {
  if (lead == 0x14) return second == 0x13;
  return second == 0x11 || second == 0x01 || second == 0x10;
}

}  // namespace

int32_t hastext(int32_t len, const char* text) {
  const auto* b = reinterpret_cast<const unsigned char*>(text);
  if (KANJI.two_byte_units == 0) {
    for (int32_t i = 0; i < len;) {
      const int c = b[i];
      if (c == 0x14 || c == 0x15) {
        if (i + 1 >= len || !pairs_with(c, b[i + 1])) return 1;
        i += 2;
      } else if (c == 0x16 || c == 0x24 || c == 0x5B) {
        ++i;
      } else {
        return 1;
      }
    }
    return 0;
  }
  // 16-bit units, high byte first: a code stands in a unit whose high
  // byte is 0; a two-unit code needs its second unit inside the text.
  for (int32_t i = 0; i + 1 < len;) {
    if (b[i] != 0) return 1;
    const int c = b[i + 1];
    if (c == 0x14 || c == 0x15) {
      if (i >= len - 2 || i + 3 >= len || b[i + 2] != 0 || !pairs_with(c, b[i + 3])) return 1;
      i += 4;
    } else if (c == 0x16 || c == 0x24 || c == 0x5B) {
      i += 2;
    } else {
      return 1;
    }
  }
  return 0;
}

}  // namespace fktx

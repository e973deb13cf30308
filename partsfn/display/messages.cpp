// Message ids, message lines, dialog boxes, the abort poll and the general
// error dialog.
#include "partsfn/display/messages.h"

#include "partsfn/display/message_values.h"
#include "partsfn/model/mode_words.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Decodes 32-bit message ids and hands the block and number they name to the dialog manager, as
// message lines or dialog boxes. The line functions go through one gate, which drops ids of
// another kind and everything in batch mode; those with values first unpack their record. Dialog
// boxes decode the id themselves and translate button numbers to and from the dialog manager's
// codes. The abort watch and the error dialog build on the same decoding.
constexpr int32_t msg_block_of(MsgId id) { return static_cast<int32_t>((id >> 22) & 0x3F); }

// Button numbers 1 to 6 and the dialog manager's codes for them, and the
// button sets 1 to 6 and their codes.
constexpr int32_t kButtonCodes[7] = {0, 4, 16, 1, 2, 8, 32};
// Each set code is the sum of its buttons' codes: set 2 is 4 + 16, buttons 1 and 2; set 6 is 8 +
// 16 + 32, buttons 5, 2 and 6.
constexpr int32_t kButtonSetCodes[7] = {0, 4, 20, 3, 19, 24, 56};

// The id's button fields are four bits wide, so 7 to 15 can arrive; they give 0 like "none"
// instead of reading past the table.
int32_t table_code(const int32_t (&table)[7], uint32_t field) { return field <= 6 ? table[field] : 0; }

// The block and number of a message id to show; false in batch mode or
// for an id that is no message.
bool message_target(MsgId id, int32_t* block, int32_t* number) {
  // The outputs stay unwritten on this path, so callers start them at 0.
  if (C_parts_gtmodbat() != 0) return false;
  *block = C_parts_gtmsgno(id, number);
  // Block 0 stands for the default: an id made with block 0 and number 30 is shown as 7/30.
  if (*block == 0) *block = kPartsMessageBlock;
  return *number > 0;
}

template <typename Record>
void show_message_with(MsgId id, const Record& record) {
  int32_t block = 0, number = 0;
  parts_msgvals::Values values;
  if (!parts_msgvals::take(record, &values) || !message_target(id, &block, &number)) return;
  parts_msgvals::pass(values, [&](auto... pairs) { return DLM_msg_pcmsgxb(block, number, pairs...); });
}

}  // namespace

extern "C" {

// The two button fields come back unshifted, so button set 1 is returned as 0x4000; C_parts_dspdlg
// shifts them down.
int32_t C_parts_gtmsginf(MsgId id, int32_t* block, int32_t* default_button, int32_t* button_set, int32_t* number) {
  MsgId kind = id & PARTS_MSG_KIND_MASK;
  *block = msg_block_of(id);
  bool numbered = kind == PARTS_MSG_MESSAGE || kind == PARTS_MSG_DIALOG;
  *number = static_cast<int32_t>(numbered ? id & kMsgNumberMask : id);
  *default_button = kind == PARTS_MSG_DIALOG ? static_cast<int32_t>(id & kMsgDefaultButtonMask) : 0;
  *button_set = kind == PARTS_MSG_DIALOG ? static_cast<int32_t>(id & kMsgButtonSetMask) : 0;
  return static_cast<int32_t>(kind);
}

// A dialog or text id gives number 0, which is what makes message_target refuse it.
int32_t C_parts_gtmsgno(MsgId id, int32_t* number) {
  *number = (id & PARTS_MSG_KIND_MASK) == PARTS_MSG_MESSAGE ? static_cast<int32_t>(id & kMsgNumberMask) : 0;
  return msg_block_of(id);
}

int32_t C_parts_gttxtinf(MsgId id, int32_t* block, int32_t* word2, int32_t* word3, int32_t* number) {
  MsgId kind = id & PARTS_MSG_KIND_MASK;
  *block = msg_block_of(id);
  *word2 = *word3 = 0;
  *number = static_cast<int32_t>(kind == PARTS_MSG_TEXT ? id & kMsgNumberMask : id);
  return static_cast<int32_t>(kind);
}

int32_t C_parts_gttxtno(MsgId id, int32_t* number) {
  *number = (id & PARTS_MSG_KIND_MASK) == PARTS_MSG_TEXT ? static_cast<int32_t>(id & kMsgNumberMask) : 0;
  return msg_block_of(id);
}

void C_parts_dspmsg(MsgId id) {
  int32_t block = 0, number = 0;
  if (message_target(id, &block, &number)) DLM_msg_pcmsgxb(block, number, 0);
}

void C_parts_clrmsg(MsgId id) {
  int32_t block = 0, number = 0;
  if (message_target(id, &block, &number)) DLM_msg_clrfldb(block, number);
}

void C_parts_dspmsgi(MsgId id, MsgIntRecord values) { show_message_with(id, values); }
void C_parts_dspmsgd(MsgId id, MsgRealRecord values) { show_message_with(id, values); }
void C_parts_dspmsgc(MsgId id, MsgCharRecord values) { show_message_with(id, values); }
void C_parts_dspmsga(MsgId id, MsgTextRecord text) { show_message_with(id, text); }

void parts_show_values(MsgId id, int32_t count, double a, double b) {
  MsgRealRecord r{};
  r.count = count;
  r.values[0] = a;
  r.values[1] = b;
  C_parts_dspmsgd(id, r);
}

void parts_show_text(MsgId id, const char* text) {
  MsgTextRecord t{};
  // The length stops at 80, so a longer text is cut and no terminator is copied; the record relies
  // on its length.
  t.length = static_cast<int32_t>(strnlen(text, sizeof t.text));
  std::memcpy(t.text, text, static_cast<size_t>(t.length));
  C_parts_dspmsga(id, t);
}

int32_t C_parts_dspdlg(MsgId id) {
  int32_t block = 0, default_field = 0, set_field = 0, number = 0;
  if (C_parts_gtmsginf(id, &block, &default_field, &set_field, &number) != static_cast<int32_t>(PARTS_MSG_DIALOG) ||
      number == 0)
    return 0;
  if (block == 0) block = kPartsMessageBlock;
  // For dialog id 0x21C44BBA the set field is 0x4000, shifted to 1, code 4; the default field
  // 0x40000 also becomes 1, code 4.
  int32_t set_code = table_code(kButtonSetCodes, static_cast<uint32_t>(set_field) >> 14);
  int32_t default_code = table_code(kButtonCodes, static_cast<uint32_t>(default_field) >> 18);
  int32_t answer = DLM_msg_msgboxxb(block, number, set_code, default_code, 0);
  // A nonzero answer is a button code, looked up backwards: 16 returns button 2. Zero leads to the
  // prompt below.
  if (answer != 0) {
    for (int32_t button = 1; button <= 6; ++button)
      if (kButtonCodes[button] == answer) return button;
    return 0;
  }
  // No box could be shown: prompt in the message lines and wait for the
  // operator's acknowledgement.
  if (C_parts_gtmodbat() != 0) return 0;
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  DLM_msg_pcmsgxb(kPartsMessageBlock, 30, 0);
  int32_t result = 0;
  // What is returned from here is the attention result, not a button number.
  DLM_attn_attn(0x200000, &result);
  DLM_msg_clrfldb(kPartsMessageBlock, 30);
  return result;
}

int32_t C_parts_dspabort(int32_t operation, MsgId id) {
  // This test comes first, so even an unknown operation gives 0 in batch mode.
  if (C_parts_gtmodbat() != 0 || IUEQV.no_abort_poll == 1) return 0;
  switch (operation) {
    case PARTS_ABORT_START: {
      int32_t number = 0;
      // Only the number is passed on, not the block; an id that is no message starts the watch
      // with number 0.
      C_parts_gtmsgno(id, &number);
      return C_subcore_abort(0, number) != 0 ? PARTS_DSP_WINDOW_FAILED : 0;
    }
    case PARTS_ABORT_POLL: return C_subcore_abort(1, 0) == 2 ? PARTS_DSP_ABORT_ASKED : 0;
    case PARTS_ABORT_END: return C_subcore_abort(2, 0) != 0 ? PARTS_DSP_WINDOW_FAILED : 0;
    default: return PARTS_DSP_BAD_ARG;
  }
}

int32_t C_parts_dsperror(int32_t kind) {
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  if (kind == 1) {
    C_parts_dspdlg(parts_dialog_id(kPartsMessageBlock, 3002, 1, 1));
    C_subcore_msgflg(9);
  } else if (kind == 2) {
    C_parts_dspdlg(parts_dialog_id(kPartsMessageBlock, 3001, 1, 1));
    C_subcore_msgflg(8);
  }
  return 6;
}

}  // extern "C"

// The parts message layer: every text the parts module shows is named by
// one 32-bit message id (MsgId) that says what kind of text it is (a line
// of a message field, a dialog box, the label of a pop-up window object),
// in which dialog-manager block it lies under which number, and for a
// dialog box which buttons it carries.  Message lines, the fall-back
// prompt of a dialog and the abort poll stay silent in batch mode; labels
// do not.
#ifndef TARVEX_PARTSFN_DISPLAY_MESSAGES_H
#define TARVEX_PARTSFN_DISPLAY_MESSAGES_H

#include <cstdint>

extern "C" {

// MsgId: bit 31 0; bits 28-30 the kind; bits 22-27 the block (0: 7 for
// messages and dialogs, 8 for texts); dialogs only: bits 18-21 the default
// button and bits 14-17 the button set (1 to 6, 0 none); bits 12-13 0;
// bits 0-11 the number (0: no text).
typedef uint32_t MsgId;
enum MsgKind : uint32_t {
  PARTS_MSG_KIND_MASK = 0x70000000,
  PARTS_MSG_MESSAGE = 0x10000000,
  PARTS_MSG_DIALOG = 0x20000000,
  PARTS_MSG_TEXT = 0x30000000,
};
constexpr MsgId kMsgDefaultButtonMask = 0x3C0000;
constexpr MsgId kMsgButtonSetMask = 0x3C000;
constexpr MsgId kMsgNumberMask = 0xFFF;
constexpr int32_t kPartsMessageBlock = 7;  // the parts menu and message block
constexpr int32_t kPartsTextBlock = 8;     // the parts text block

constexpr MsgId parts_msgid(MsgId kind, uint32_t block, uint32_t number) {
  return kind | ((block & 0x3F) << 22) | (number & kMsgNumberMask);
}
constexpr MsgId parts_message_id(uint32_t block, uint32_t number) {
  return parts_msgid(PARTS_MSG_MESSAGE, block, number);
}
constexpr MsgId parts_text_id(uint32_t block, uint32_t number) { return parts_msgid(PARTS_MSG_TEXT, block, number); }
constexpr MsgId parts_dialog_id(uint32_t block, uint32_t number, uint32_t button_set, uint32_t default_button) {
  return parts_msgid(PARTS_MSG_DIALOG, block, number) | ((default_button & 0xF) << 18) | ((button_set & 0xF) << 14);
}

// Results of the display layer, beside those of the parts result table.
enum PartsDisplayResult : int32_t {
  PARTS_DSP_BAD_ARG = 300,         // a bad argument, or no parts pop-up window
  PARTS_DSP_CANCELLED = 3001,      // the operator cancelled
  PARTS_DSP_ABORT_ASKED = 3002,    // the operator asked to abort; of a window: its alternative choice
  PARTS_DSP_WINDOW_FAILED = 3003,  // a window (or the abort watch) failed
};

// Values of a message or text, each record passed by value.  At most ten
// values are taken (a count above 10 counts as 10; below 1 nothing is
// shown); a character field is read up to its 20 bytes (it need not be
// terminated), the text up to its length, at most 80.
constexpr int32_t kMsgValues = 10;
constexpr int32_t kMsgFieldChars = 20;
constexpr int32_t kMsgTextChars = 80;
struct MsgIntRecord {
  int32_t count;
  int32_t values[kMsgValues];
};
struct MsgRealRecord {
  int32_t count;
  double values[kMsgValues];
};
struct MsgCharRecord {
  int32_t count;
  char fields[kMsgValues][kMsgFieldChars];
};
struct MsgTextRecord {
  int32_t length;
  char text[kMsgTextChars];
};

// Where a text's label lies: the current parts pop-up window (first word of
// PARTSC3) and the object of it.
struct LabelAttr {
  int32_t window;
  int32_t object;
};

// Room a caller gives for a text: 512 characters and a terminator.
constexpr int32_t kPartsTextBytes = 513;

// --- Decoding -------------------------------------------------------------
// The kind bits (id & 0x70000000); the block; the number (bits 0-11 for
// messages and dialogs, the whole id for another kind); for a dialog the
// default-button and button-set fields in place (id & 0x3C0000, id &
// 0x3C000), else 0.
int32_t C_parts_gtmsginf(MsgId id, int32_t* block, int32_t* default_button, int32_t* button_set, int32_t* number);
// The block; the number of a message (0 for another kind).
int32_t C_parts_gtmsgno(MsgId id, int32_t* number);
// As C_parts_gtmsginf for texts: the number of a text (else the whole id);
// the two middle words 0.
int32_t C_parts_gttxtinf(MsgId id, int32_t* block, int32_t* word2, int32_t* word3, int32_t* number);
// The block; the number of a text (0 for another kind).
int32_t C_parts_gttxtno(MsgId id, int32_t* number);

// --- Message lines (nothing in batch mode, nothing for an id of another kind)
void C_parts_dspmsg(MsgId id);
void C_parts_clrmsg(MsgId id);
void C_parts_dspmsgi(MsgId id, MsgIntRecord values);
void C_parts_dspmsgd(MsgId id, MsgRealRecord values);
void C_parts_dspmsgc(MsgId id, MsgCharRecord values);
void C_parts_dspmsga(MsgId id, MsgTextRecord text);
// The message with one or two values (count), and with a text cut to the
// record's room.
void parts_show_values(MsgId id, int32_t count, double a, double b);
void parts_show_text(MsgId id, const char* text);

// --- Dialog box -----------------------------------------------------------
// The button chosen (1 to 6); 0 for an id that names no dialog or an answer
// outside the button table.  When no box can be shown the operator is
// prompted in the message lines (message 7/30) and the attention result is
// given (0 in batch mode, which prompts nothing).
int32_t C_parts_dspdlg(MsgId id);

// --- Labels of the current parts pop-up window (also in batch mode) -------
// The text into buffer (kPartsTextBytes; empty when the id names no text).
void C_parts_gttxtdat(MsgId id, char* buffer);
// The label of a text: 0, or 300 when no parts pop-up window is current.
int32_t C_parts_gttxtatr(MsgId id, LabelAttr* attr);
// Sets an object's label: 0, or 3003 when the dialog manager refuses.
int32_t C_parts_sttxtmsg(int32_t window, int32_t object, const char* text);
// Empties the label of a text: 0, 300, or the result of C_parts_sttxtmsg.
int32_t C_parts_clrtxt(MsgId id);
// Puts the text, built with the values, into its label.
void C_parts_dsptxt(MsgId id);
void C_parts_dsptxti(MsgId id, MsgIntRecord values);
void C_parts_dsptxtd(MsgId id, MsgRealRecord values);
void C_parts_dsptxtc(MsgId id, MsgCharRecord values);
void C_parts_dsptxta(MsgId id, MsgTextRecord text);

// --- Long work and errors -------------------------------------------------
enum PartsAbortOp : int32_t {
  PARTS_ABORT_START = 21,  // start the abort watch with the message of the id
  PARTS_ABORT_END = 11,
  PARTS_ABORT_POLL = 31,
};
// 0; 3002 when a poll finds the operator asked to abort; 3003 when the start
// or the end fails; 300 for another operation.  Nothing in batch mode or
// while IUEQV forbids abort polling (0).
int32_t C_parts_dspabort(int32_t operation, MsgId id);
// The general error dialog: kind 1 dialog 7/3002 (message flag 9), kind 2
// dialog 7/3001 (flag 8), others nothing.  Always 6, the attention result
// that ends a command.
int32_t C_parts_dsperror(int32_t kind);

// --- Settings as text -------------------------------------------------------
// The display text of a parts setting (kinds 1 to 9, 17, 18, 19) into a
// buffer of kPartsTextBytes; empty for another kind.
void C_parts_gtdspmsg(int32_t kind, char* buffer);
// Option switches of the CAD system: kind 1 the wildcard option of WILDEX,
// kind 2 the input/output option of IOBF2; 1 or 0.
int32_t C_parts_gtvarflg(int32_t kind);

}  // extern "C"

#endif

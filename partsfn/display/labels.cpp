// Texts of the text blocks and the labels of the current parts pop-up
// window that show them.
#include <cstring>

#include "partsfn/display/message_values.h"
#include "partsfn/display/messages.h"
#include "platform/coredata/coredata.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// The object that carries the label of a text of block 8: numbers first..last
// go to the object; a text in no range goes to object 0.
struct LabelRange {
  int32_t first, last, object;
};
constexpr LabelRange kLabelRanges[] = {
    {301, 331, 0}, {333, 333, 0}, {338, 340, 0}, {332, 332, 2},   {336, 337, 2},  {334, 334, 16},
    {335, 335, 1}, {401, 416, 1}, {418, 419, 1}, {417, 417, 24}, {420, 420, 3}, {421, 421, 5},
};

int32_t label_object(int32_t number) {
  for (const LabelRange& r : kLabelRanges)
    if (number >= r.first && number <= r.last) return r.object;
  return 0;
}

// Builds the text of a text id into buffer (kPartsTextBytes), with the
// values when given, selecting its block only when it is not the parts text
// block.  False, with an empty buffer, for an id that names no text or a
// block that cannot be selected.
bool fetch_text(MsgId id, char* buffer, const parts_msgvals::Values* values) {
  buffer[0] = '\0';
  int32_t number = 0;
  int32_t block = C_parts_gttxtno(id, &number);
  if (block == 0) block = kPartsTextBlock;
  if (number <= 0) return false;
  bool other = block != kPartsTextBlock;
  if (other && DLM_text_setblock(block) != 0) return false;
  constexpr int32_t size = kPartsTextBytes - 1;
  if (values)
    parts_msgvals::pass(*values, [&](auto... pairs) { return DLM_text_gettextx(number, size, buffer, pairs...); });
  else
    DLM_text_gettext(number, size, buffer);
  if (other) DLM_text_endblock(block);
  return true;
}

// Puts a text, with the values when given, into its label of the current
// parts pop-up window.
void show_text(MsgId id, const parts_msgvals::Values* values) {
  LabelAttr attr{};
  char text[kPartsTextBytes];
  if (C_parts_gttxtatr(id, &attr) != 0 || !fetch_text(id, text, values)) return;
  C_parts_sttxtmsg(attr.window, attr.object, text);
}

template <typename Record>
void show_text_with(MsgId id, const Record& record) {
  parts_msgvals::Values values;
  if (parts_msgvals::take(record, &values)) show_text(id, &values);
}

}  // namespace

extern "C" {

void C_parts_gttxtdat(MsgId id, char* buffer) { fetch_text(id, buffer, nullptr); }

int32_t C_parts_gttxtatr(MsgId id, LabelAttr* attr) {
  *attr = LabelAttr{0, 0};
  int32_t window = PARTSC3.current_window;
  if (window <= 0) return PARTS_DSP_BAD_ARG;
  int32_t number = 0;
  int32_t block = C_parts_gttxtno(id, &number);
  attr->window = window;
  attr->object = block == 0 || block == kPartsTextBlock ? label_object(number) : 0;
  return 0;
}

int32_t C_parts_sttxtmsg(int32_t window, int32_t object, const char* text) {
  return DLM_pop_SetLabel(window, object, text ? text : "") == 0 ? 0 : PARTS_DSP_WINDOW_FAILED;
}

int32_t C_parts_clrtxt(MsgId id) {
  LabelAttr attr{};
  if (int32_t rc = C_parts_gttxtatr(id, &attr); rc != 0) return rc;
  int32_t number = 0;
  C_parts_gttxtno(id, &number);
  if (number <= 0) return 0;  // no text, so no label of one
  return C_parts_sttxtmsg(attr.window, attr.object, "");
}

void C_parts_dsptxt(MsgId id) { show_text(id, nullptr); }
void C_parts_dsptxti(MsgId id, MsgIntRecord values) { show_text_with(id, values); }
void C_parts_dsptxtd(MsgId id, MsgRealRecord values) { show_text_with(id, values); }
void C_parts_dsptxtc(MsgId id, MsgCharRecord values) { show_text_with(id, values); }
void C_parts_dsptxta(MsgId id, MsgTextRecord text) { show_text_with(id, text); }

}  // extern "C"

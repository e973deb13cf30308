/*
 * Shared pieces of the dialogs that pick from a paged list. For a drawing event, open_row turns
 * the event into a ListRow, and paint_plain_row or the row's own methods then paint it with the
 * colours row_palette filled in. The open, reopen and close functions choose between the
 * application list and the selected list by one flag, which must stay the same from opening to
 * closing so that the list opened is the one closed.
 */
#include "idmsys/mqvd/picking_frame.h"

#include <algorithm>
#include <cstring>

#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/list_controllers.h"
#include "idmsys/mqvd/model_selection_dialog.h"
#include "idmsys/mqvd/paged_list.h"
#include "idmsys/mqvd/thumbnails.h"

namespace mqvd {

namespace {
constexpr size_t kRowTextColumn = 34;  // details start here
}  // namespace

// The packet and the colour table are both optional; the fixed palette is set up in either case.
void row_palette(UiAttributePacket* packet, int32_t* colours) {
  if (packet != nullptr) {
    UI_uidsp_SetBackgroundValue(packet, 0);
    UI_uidsp_SetMarkerSize(packet, 1);
    UI_uidsp_SetLineWidth(packet, 0);
  }
  mqvd_mdlsel_palette(nullptr);
  if (colours == nullptr) return;
  colours[kRowBlack] = UI_uidsp_SetAdaptiveRGBValue(0, 0, 0);
  colours[kRowWhite] = UI_uidsp_SetAdaptiveRGBValue(255, 255, 255);
  colours[kRowYellow] = UI_uidsp_SetAdaptiveRGBValue(255, 255, 0);
  colours[kRowBlue] = UI_uidsp_SetAdaptiveRGBValue(0, 0, 255);
}

// The row keeps pointers into the event and to the colour table, so it is good only while that
// event is handled. On false the row has not been touched.
bool open_row(UiEvent* ev, const int32_t* colours, bool details, ListRow* row) {
  UiDrawContext* ctx = ev->context;
  if (ctx == nullptr || ctx->canvas == nullptr || ev->packet == nullptr) return false;
  row->ev = ev;
  row->ctx = ctx;
  row->selected = (ctx->state & 1) != 0;
  row->colours = colours;
  // The text is read up to its length or its terminator, whichever comes first; a null text or a
  // negative length gives an empty row.
  row->text.assign(ev->text ? ev->text : "", ev->text ? strnlen(ev->text, std::max(ev->text_length, 0)) : 0);
  // Blanked and not shortened, so the row keeps its length: of 40 characters, those at 34 to 39
  // become spaces.
  if (!details && row->text.size() > kRowTextColumn)
    std::fill(row->text.begin() + kRowTextColumn, row->text.end(), ' ');
  return true;
}

void ListRow::background() const {
  const UiRect& r = ctx->rect;
  UI_uidsp_SetColorValue(ev->packet, colours[selected ? kRowBlue : kRowWhite]);
  UI_uidsp_FillRectangle(ctx->canvas, r.x, r.y, r.width, r.height);
}

void ListRow::draw_text(int colour) const {
  const UiRect& r = ctx->rect;
  UI_uidsp_SetColorValue(ev->packet, colours[colour]);
  UI_uidsp_DrawText(ctx->canvas, r.x, r.y, r.width, r.height, text.c_str(), static_cast<int>(text.size()));
}

void ListRow::focus() const { mqvd_pagelist_focus(ctx->canvas, ev->packet, &ctx->rect); }

// False leaves the event to the caller, which then has to handle the other actions itself.
bool paint_plain_row(const ListRow& row) {
  if (row.ev->detail != 17 || (row.ctx->action != 1 && row.ctx->action != 2)) return false;
  if (row.ctx->action == 1) {
    row.background();
    row.draw_text(kRowBlack);
  } else {
    row.focus();
  }
  return true;
}

void reopen_picked(UiObject* picked, bool application, int type, UiObject* app_label, UiObject* count_label) {
  if (application) {
    mqvd_modellist_close(picked);
    mqvd_modellist_open(type);
    UI_uiapi_VaSetValues(app_label, UI_ATTR_LABEL, " ", 0);
  } else {
    mqvd_sellist_close(picked);
    mqvd_sellist_open(type);
    UI_uiapi_VaSetValues(count_label, UI_ATTR_LABEL, "0", 0);
  }
}

// The label is written after the list has opened. On failure the parent stack is popped here, so
// the caller must not pop it again.
bool open_picked(bool application, int type, UiObject* app_label, UiObject* count_label) {
  const bool opened = application ? mqvd_modellist_open(type) != 0 : mqvd_sellist_open(type) != 0;
  if (!opened) {
    MQVD_mqvd_parwin_pop();
    return false;
  }
  if (application)
    UI_uiapi_VaSetValues(app_label, UI_ATTR_LABEL, "", 0);
  else
    UI_uiapi_VaSetValues(count_label, UI_ATTR_LABEL, "0", 0);
  return true;
}

// Takes down both sides: the picked list according to the flag, then the data manager's list, then
// the page table and rows.
void close_picked(UiObject* picked, bool application, int type, UiObject* list) {
  if (application)
    mqvd_modellist_close(picked);
  else
    mqvd_sellist_close(picked);
  mqvd_pagelist_close(type);
  mqvd_pagelist_reset(list);
}

void scroll_to_kept(UiObject* list, int first, int rows) {
  int visible = 0;
  UI_uiapi_VaGetValues(list, UI_ATTR_LIST_VIEW, &visible, 0);
  // The inner max keeps the upper bound at 1 for an empty list; std::clamp is undefined when the
  // upper bound lies below the lower.
  first = std::clamp(first, 1, std::max(rows, 1));
  // With 50 rows, a view of 10 and first 45, just 6 rows would be left to show, so first moves
  // back to 41 and the view ends at row 50.
  if (visible > 0 && rows - first + 1 < visible) first = std::max(rows - visible + 1, 1);
  UI_uiapi_ListSetPosition(list, first);
}

}  // namespace mqvd

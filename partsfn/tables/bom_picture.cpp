// The picture of the bill-of-materials table in the BOM window: the
// temporary drawing, model 7002, that holds it, its binding to the
// window's drawing area, the display modes, the scroll bars over rows and
// columns, the rows-to-show key-in and the attention wait that serves
// these controls for the table's editing commands.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "partsfn/display/messages.h"
#include "partsfn/tables/bom_draw.h"
#include "partsfn/tables/bom_table.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/nlslib/nlslib.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kBomPictureModelId = 7002;
constexpr int32_t kPictureAxisType = 2000;
constexpr int32_t kPictureDetailsKind = 3003;

// Objects of the BOM window.
enum PictureObject : int32_t {
  kObjArea = 6,
  kObjRowsButton = 7,
  kObjRowsKeyin = 8,
  kObjFixedButton = 10,
  kObjWholeButton = 11,
  kObjAddCount = 13,
  kObjAddButton = 15,
  kObjDetailButton = 20,
  kObjListButton = 21,
  kObjRowBar = 22,
  kObjColumnBar = 23,
  kObjExecute = 25,
};

// Event codes of the window that the waits pass over.
constexpr int32_t kEventIgnored11 = 11;
constexpr int32_t kEventIgnored12 = 12;

// Margins of the drawing area in pixels.
constexpr double kMarginSide = 20.0;
constexpr double kMarginFarUp = 3.0;
constexpr double kMarginFarDown = 7.0;

int32_t g_picture_model = -1;    // the temporary drawing's instance, -1 none
int32_t g_picture_caller = 0;    // the instance current when the picture was made
int32_t g_max_first_column = 1;  // highest first column the bars allow
int32_t g_max_first_row = 1;

// The model rectangle of the drawing area's row area: x0..x1 and y0..y1,
// the header's row left out.
struct PictureArea {
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  double width() const { return x1 - x0; }
  double height() const { return y1 - y0; }
};

// A header title centred in its column's header cell, fitted, kept in its
// slot and marked; 0 also when it cannot be fitted (it is erased).
int32_t picture_title(int32_t q) {
  const BomLayout& l = *bom_layout();
  int32_t rec[kTextParamWords];
  parts_tbl_txtattr(rec);
  rec[kBomTextAlignWord] = 2;
  double anchor[2] = {(l.edges[q] + l.edges[q + 1]) / 2.0, -l.direction * l.row_height / 2.0};
  const char* title = l.titles[q];
  int32_t n = static_cast<int32_t>(strnlen(title, kBomColumnTitleChars));
  std::vector<char> chars(static_cast<size_t>(n) * 2 + 1, '\0');
  std::memcpy(chars.data(), title, static_cast<size_t>(n));
  C_func1_kjchng(2, chars.data(), &n);
  ElemPtr text{};
  int32_t status = 0;
  if (int32_t rc = C_merpl_puttxt(1, anchor, rec, n, chars.data(), &text, &status); rc != 0) return rc;
  if (parts_tbl_fittxt(&text, q, anchor, rec) != 0) {
    C_mgers_erasee(&text, &status);
    return 0;
  }
  C_cptxt_modtxt(1, &text, 0, anchor, nullptr, 0, nullptr, &status);
  C_cptxt_modtxt(2, &text, 0, nullptr, rec, 0, nullptr, &status);
  C_merpl_setersb(1, &text);
  bom_slots()->slot[BOM_SLOT_HEADER_TITLES + q] = text;
  return 0;
}

// The header: base rule, vertical rules and titles of the header band,
// and the rule between header and body; the state's row count becomes 0.
int32_t bom_picture_header() {
  const BomLayout& l = *bom_layout();
  BomElementSlots& slots = *bom_slots();
  const int32_t n = l.column_count;
  const double band = -l.direction * l.row_height;
  int32_t rc = parts_tbl_rule(0.0, 1.0, band, l.edges[0], l.edges[n], &slots.slot[BOM_SLOT_HEADER_BASE]);
  for (int32_t q = 0; q <= n && rc == 0; ++q) {
    ElemPtr& rule = slots.slot[BOM_SLOT_HEADER_RULES + q];
    rc = parts_tbl_rule(1.0, 0.0, l.edges[q], -band, 0.0, &rule);
    if (rc == 0) C_merpl_setersb(1, &rule);
    if (rc == 0 && q < n) rc = picture_title(q);
  }
  if (rc != 0) return rc;
  C_merpl_setersb(1, &slots.slot[BOM_SLOT_HEADER_BASE]);
  ElemPtr between{};
  rc = parts_tbl_rule(0.0, 1.0, 0.0, l.edges[0], l.edges[n], &between);
  if (rc == 0) bom_state()->row_count = 0;
  return rc;
}


// Makes the picture's drawing current while it lives; the instance that
// was current comes back after.
class PictureCurrent {
 public:
  PictureCurrent() : saved_(MD.current_instance) {
    if (g_picture_model > 0) C_mltmi_micrnt(g_picture_model);
  }
  ~PictureCurrent() {
    if (saved_ != MD.current_instance) C_mltmi_micrnt(saved_);
  }
  PictureCurrent(const PictureCurrent&) = delete;
  PictureCurrent& operator=(const PictureCurrent&) = delete;

 private:
  int32_t saved_;
};

// Model units of one pixel at scale 1.0: the display's pixel length in
// millimetres taken into the picture's units.
double picture_unit_per_pixel() {
  double upi = 25.4;
  {
    PictureCurrent current;
    if (C_meqry_getupi(&upi) != 0 || !(upi > 0.0)) upi = 25.4;
  }
  double mm = SSR_qval_MMPixel();
  if (!(mm > 0.0)) mm = 0.25;
  return mm * upi / 25.4;
}

// The row area of the drawing area under a view (origin, scale) with the
// margins of a display mode; false when the area's size cannot be read.
bool picture_area(int32_t mode, const double* origin, double scale, PictureArea* out) {
  int32_t x = 0, y = 0, w = 0, h = 0;
  if (DLM_pop_GetObjectSize(kBomWindow, kObjArea, &x, &y, &w, &h) != 0) return false;
  const BomLayout& l = *bom_layout();
  const bool margins = mode == 1 || mode == 2;
  const double left = margins ? kMarginSide : 0.0;
  const double right = mode == 2 ? kMarginSide : 0.0;
  const double header_side = margins ? kMarginSide : 0.0;
  const double far_side = margins ? (l.direction == 1 ? kMarginFarUp : kMarginFarDown) : 0.0;
  // Pixel offsets from the centre, y upward.
  double px0 = -w / 2.0 + left, px1 = w / 2.0 - right;
  double py0, py1;
  if (l.direction == 1) {
    py0 = -h / 2.0 + header_side;
    py1 = h / 2.0 - far_side;
  } else {
    py0 = -h / 2.0 + far_side;
    py1 = h / 2.0 - header_side;
  }
  const double u = picture_unit_per_pixel() * scale;
  out->x0 = origin[0] + px0 * u;
  out->x1 = origin[0] + px1 * u;
  out->y0 = origin[1] + py0 * u;
  out->y1 = origin[1] + py1 * u;
  // The header's row is not part of the row area.
  if (l.direction == 1)
    out->y0 += std::fabs(l.row_height);
  else
    out->y1 -= std::fabs(l.row_height);
  return true;
}

int32_t picture_rows_fitting(const PictureArea& a) {
  const double h = std::fabs(bom_layout()->row_height);
  if (!(h > 0.0)) return 0;
  const double q = a.height() / h + 0.0005;
  if (!(q > -1.0e9)) return 0;
  return static_cast<int32_t>(std::min(q, 1.0e9));
}

// Hands the state's view to the drawing area.
bool picture_set_view() {
  const BomTableState& s = *bom_state();
  const double rec[4] = {s.view_origin[0], s.view_origin[1], 0.0, s.view_scale};
  return DLM_pop_SetDrawParms(kBomWindow, kObjArea, rec) == 0;
}

// Clears the picture's window and draws the picture again.
void picture_redraw() {
  if (g_picture_model <= 0) return;
  PictureCurrent current;
  C_disp_clrwdw();
  SSR_mlsr_ModelExpose(g_picture_model, 0);
}

// Moves the view so that column c and row r come first.
bool picture_move_to(int32_t c, int32_t r) {
  const BomLayout& l = *bom_layout();
  BomTableState& s = *bom_state();
  const int32_t n = std::clamp(l.column_count, 0, kBomMaxColumns);
  c = std::clamp(c, 1, std::max(n, 1));
  const int32_t old_c = std::clamp(s.first_column, 1, std::max(n, 1));
  s.view_origin[0] += l.edges[c - 1] - l.edges[old_c - 1];
  s.view_origin[1] += l.direction * l.row_height * (r - s.first_row);
  s.first_column = c;
  s.first_row = r;
  return picture_set_view();
}

// The highest first row for the rows that fit, and the bar position of a
// first row.
int32_t picture_max_first_row(int32_t fitting, const PictureArea& a) {
  const BomTableState& s = *bom_state();
  const int32_t rows = std::max(s.row_count, 0);
  int32_t highest = fitting < rows ? rows - fitting + 1 : 1;
  if (fitting <= 0 && a.height() < -0.001 * std::fabs(bom_layout()->row_height)) ++highest;
  return std::max(highest, 1);
}
int32_t picture_row_bar_position(int32_t first_row) {
  return bom_layout()->direction == 1 ? g_max_first_row - first_row + 1 : first_row;
}

// Limits the bars and moves the view to the wanted first column and row
// (kept within the limits); the window is cleared and redrawn.
int32_t picture_scroll_all(int32_t want_column, int32_t want_row) {
  const BomLayout& l = *bom_layout();
  BomTableState& s = *bom_state();
  PictureArea a;
  if (!picture_area(s.display_mode, s.view_origin, s.view_scale, &a)) return -1;
  const int32_t n = std::clamp(l.column_count, 0, kBomMaxColumns);
  const double table_width = l.edges[n];
  int32_t highest_column = 1;
  if (n > 0 && table_width > a.width()) {
    highest_column = n;
    for (int32_t c = 0; c < n; ++c) {
      if (table_width - l.edges[c] <= a.width()) {
        highest_column = c + 1;
        break;
      }
    }
  }
  g_max_first_column = highest_column;
  const int32_t column = std::clamp(want_column, 1, highest_column);
  const int32_t fitting = picture_rows_fitting(a);
  s.rows_in_window = fitting;
  g_max_first_row = picture_max_first_row(fitting, a);
  const int32_t rows = std::max(s.row_count, 0);
  int32_t row = std::max(want_row, 1);
  if (rows - row + 1 < fitting) row = std::max(rows - fitting + 1, 1);
  row = std::min(row, g_max_first_row);
  if (!picture_move_to(column, row)) return -1;
  DLM_pop_SetScrollMinMax(kBomWindow, kObjColumnBar, 1, g_max_first_column, 1);
  DLM_pop_SetScrollThumbSize(kBomWindow, kObjColumnBar, 1);
  DLM_pop_SetScrollThumbPos(kBomWindow, kObjColumnBar, s.first_column);
  DLM_pop_SetScrollMinMax(kBomWindow, kObjRowBar, 1, g_max_first_row, 1);
  DLM_pop_SetScrollThumbSize(kBomWindow, kObjRowBar, 1);
  DLM_pop_SetScrollThumbPos(kBomWindow, kObjRowBar, picture_row_bar_position(s.first_row));
  DLM_pop_SetEnabledFlag(kBomWindow, kObjColumnBar, g_max_first_column != 1);
  DLM_pop_SetEnabledFlag(kBomWindow, kObjRowBar, g_max_first_row != 1);
  picture_redraw();
  return 0;
}

// Every axis element of the picture's drawing is kept off the display.
void picture_hide_axes() {
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(0, 0, 0, 0, 0, 6, 0, 0, 1);
  std::vector<ElemPtr> axes;
  ElemPtr prev{0, 0}, next{};
  for (;;) {
    C_mgqry_nexte(&prev, &next);
    if (next.elem == 0) break;
    prev = next;
    if (C_mgqry_getgt(&next) == kPictureAxisType) axes.push_back(next);
  }
  C_mgoper_rsttrv(2);
  for (const ElemPtr& e : axes) C_mgrpl_setshob2(0, &e);
}

// Starts the temporary drawing with the caller's units and builds its
// frame and header; 0, -1 when it cannot be started, or the frame's
// failure (the drawing closed again).
int32_t picture_start() {
  bom_state()->column_count = bom_layout()->column_count;
  double upi = 25.4;
  const bool has_upi = C_meqry_getupi(&upi) == 0;
  if (C_dwgut_tempdraw_start() != 0) {
    g_picture_model = -1;
    return -1;
  }
  g_picture_model = MD.current_instance;
  C_mltmi_miattr(g_picture_model, 1, kBomPictureModelId);
  if (has_upi) C_merpl_setupi(upi);
  picture_hide_axes();
  int32_t rc = parts_tbl_frame();
  if (rc != 0) {
    C_mgqry_update(0);
    C_parts_mkbomtbl_close();
    return rc;
  }
  C_mgqry_update(1);
  return 0;
}

// The number of the first free detail of the current model: the first of
// the detail words 1 to length - 3 of its 3003 header element that is 0,
// else length - 2; 1 for a model without that element.
int32_t picture_detail_number() {
  ElemPtr details{};
  if (C_meqry_getmdlh(kPictureDetailsKind, &details) != 0) return 1;
  const int32_t length = C_mgqry_getdleng(&details);
  if (length < 3) return 1;
  std::vector<int32_t> words(static_cast<size_t>(length), 0);
  if (C_mgqry_retrve_l(&details, length, 0, words.data()) != 0) return 1;
  for (int32_t i = 1; i <= length - 3; ++i)
    if (words[static_cast<size_t>(i)] == 0) return i;
  return length - 2;
}

// The window's buttons and key-ins as the table's switches and state say.
void picture_buttons(int32_t detail) {
  const BomTableState& s = *bom_state();
  if (TABLE.detail_switch) {
    DLM_pop_SetButtonFlag(kBomWindow, kObjDetailButton, 1);
    C_parts_dsptxti(parts_text_id(kPartsTextBlock, 417), MsgIntRecord{1, {detail}});
  }
  DLM_pop_SetButtonFlag(kBomWindow, kObjListButton, TABLE.list_switch ? 1 : 0);
  if (!TABLE.detail_switch && !TABLE.list_switch) DLM_pop_SetEnabledFlag(kBomWindow, kObjExecute, 0);
  char text[16];
  std::snprintf(text, sizeof text, "%d", s.rows_to_show);
  DLM_pop_SetKeyinText(kBomWindow, kObjRowsKeyin, text);
  DLM_pop_SetObjectEvent(kBomWindow, kObjAddCount, 11);
  DLM_pop_SetEnabledFlag(kBomWindow, kObjAddCount, 0);
}

// The button of a display mode.
int32_t picture_mode_button(int32_t mode) {
  return mode == 1 ? kObjWholeButton : mode == 2 ? kObjRowsButton : kObjFixedButton;
}
void picture_press_mode_button(int32_t mode) {
  const int32_t pressed = picture_mode_button(mode);
  for (int32_t b : {kObjWholeButton, kObjRowsButton, kObjFixedButton})
    DLM_pop_SetButtonFlag(kBomWindow, b, b == pressed ? 1 : 0);
}

// The display mode applied again after the window changed: in mode 0 with
// no row fitting, one row is shown by the rule of mode 2 (the stored mode
// stays).
void picture_reapply() {
  BomTableState& s = *bom_state();
  if (s.display_mode == 0 && s.rows_in_window <= 0) {
    s.rows_to_show = 1;
    parts_tbl_view(2);
    s.display_mode = 0;
    return;
  }
  parts_tbl_view(s.display_mode);
}

// A whole number of 1 to 500 keyed into the rows-to-show key-in; false
// for anything else.
bool picture_keyed_rows(int32_t* rows) {
  char text[512] = {};
  if (DLM_pop_GetKeyinText(kBomWindow, kObjRowsKeyin, text) != 0) return false;
  const char* p = text;
  while (*p == ' ') ++p;
  char* end = nullptr;
  const long v = std::strtol(p, &end, 10);
  if (end == p) return false;
  while (*end == ' ') ++end;
  if (*end != '\0' || v < 1 || v > kBomMaxRows) return false;
  *rows = static_cast<int32_t>(v);
  return true;
}

}  // namespace

extern "C" {

int32_t parts_tbl_frame() {
  const BomLayout& l = *bom_layout();
  BomTableState& s = *bom_state();
  BomElementSlots& slots = *bom_slots();
  s.column_count = l.column_count;
  int32_t rc = 0;
  for (int32_t e = 0; e <= l.column_count && rc == 0; ++e)
    rc = parts_tbl_rule(1.0, 0.0, l.edges[e], 0.0, 0.0, &slots.slot[BOM_SLOT_BODY_RULES + e]);
  if (rc == 0) {
    const int32_t box_tmpl[kElemAttrWords] = {2002, 6, 0};
    const double zeros[11] = {};
    int32_t status = 0;
    rc = C_mgcrt_stoelm(box_tmpl, 11, zeros, nullptr, &slots.slot[BOM_SLOT_CELL_BOX], &status);
  }
  if (rc == 0 && s.row_count < 0) {
    C_fkty1_rststyl(2);
    const int32_t saved_set = KANJI.next_text_set;
    const int32_t saved_text_mode = MODAL.text_mode;
    KANJI.next_text_set = NLS_code_asptxsgt(10);
    MODAL.text_mode = 0;
    rc = bom_picture_header();
    MODAL.text_mode = saved_text_mode;
    KANJI.next_text_set = saved_set;
    C_fkty1_rststyl(1);
  }
  return rc;
}

int32_t C_parts_mkbomtbl(int32_t window, int32_t, int32_t, int32_t, int32_t, const char*, int32_t,
                         ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  if (!bom_layout() || !bom_state() || !bom_slots()) return -1;
  g_picture_caller = MD.current_instance;
  int32_t found = C_mltmi_mifind(kBomPictureModelId);
  if (found > 0 && bom_state()->row_count < 0) {
    // A picture left from a table reset since has no header to add rows
    // under: it is made anew.
    C_parts_mkbomtbl_close();
    C_mltmi_micrnt(g_picture_caller);
    found = 0;
  }
  if (found <= 0) {
    if (int32_t rc = picture_start(); rc != 0) {
      if (MD.current_instance != g_picture_caller) C_mltmi_micrnt(g_picture_caller);
      return rc;
    }
  } else {
    g_picture_model = found;
    C_mltmi_micrnt(found);
  }
  const int32_t pass = parts_tbl_rowspass();
  if (pass == BOM_ROWS_FULL) C_parts_dspmsg(kBomMsgRowsFull);
  bool shown = pass == 0 &&
               C_dwgut_allocate_dwg(0, kBomWindow, kObjArea, 0, 3, g_picture_model) == 0;
  C_mltmi_micrnt(g_picture_caller);
  if (shown) {
    parts_tbl_view(bom_state()->display_mode);
    DLM_pop_SetExposeCallback(window, kObjArea, &parts_tbl_expose);
  }
  const int32_t detail = picture_detail_number();
  if (request) request->line = detail;
  picture_buttons(detail);
  return 0;
}

int32_t C_parts_mkbomtbl_close() {
  const int32_t found = C_mltmi_mifind(kBomPictureModelId);
  if (found <= 0) return found;
  const int32_t rc = C_dwgut_tempdraw_close();
  g_picture_model = -1;
  return rc;
}

int32_t parts_tbl_expose(int32_t, int32_t window, int32_t object) {
  if (window == kBomWindow && object == kObjArea && bom_state()) parts_tbl_view(bom_state()->display_mode);
  return 0;
}

int32_t parts_tbl_rowsinwin(int32_t* rows) {
  const BomTableState& s = *bom_state();
  PictureArea a;
  if (!picture_area(s.display_mode, s.view_origin, s.view_scale, &a)) return -1;
  *rows = picture_rows_fitting(a);
  return 0;
}

// Fits the view in a display mode (parts_tbl_view); -1 when a
// dialog-manager call fails.
static int32_t picture_fit(int32_t mode) {
  const BomLayout& l = *bom_layout();
  BomTableState& s = *bom_state();
  s.view_scale = 1.0;
  if (!picture_set_view()) return -1;
  int32_t fitting = 0;
  if (parts_tbl_rowsinwin(&fitting) != 0) return -1;
  s.rows_in_window = fitting;
  // The usable room at scale 1.0 with the margins of mode 2, the header's
  // row counted in.
  PictureArea margined;
  if (!picture_area(2, s.view_origin, 1.0, &margined)) return -1;
  const double h = std::fabs(l.row_height);
  const double g = margined.width();
  const double big_g = margined.height() + h;
  const int32_t n = std::clamp(l.column_count, 0, kBomMaxColumns);
  const double table_width = l.edges[n];
  const double table_height = (std::max(s.row_count, 0) + 1) * h;
  double scale = s.fixed_scale;
  if (mode == 1) scale = std::max(g > 0.0 ? table_width / g : 0.0, big_g > 0.0 ? table_height / big_g : 0.0);
  if (mode == 2) scale = big_g > 0.0 ? (s.rows_to_show + 1) * h / big_g : 0.0;
  if (!(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
  const int32_t saved_row = s.first_row, saved_column = s.first_column;
  s.first_row = s.first_column = 1;
  s.view_origin[0] = s.view_origin[1] = 0.0;
  s.view_scale = scale;
  if (!picture_set_view()) return -1;
  // Edge 0 and the start of the row band at the margined corner.
  PictureArea a;
  if (!picture_area(mode, s.view_origin, s.view_scale, &a)) return -1;
  s.view_origin[0] -= a.x0;
  s.view_origin[1] -= l.direction == 1 ? a.y0 : a.y1;
  if (!picture_set_view() || parts_tbl_rowsinwin(&fitting) != 0) return -1;
  s.rows_in_window = fitting;
  if (!picture_set_view()) return -1;
  return mode == 1 ? picture_scroll_all(1, 1) : picture_scroll_all(saved_column, saved_row);
}

int32_t parts_tbl_view(int32_t mode) {
  if (mode < 0 || mode > 2) return -1;
  BomTableState& s = *bom_state();
  const BomTableState before = s;
  if (picture_fit(mode) == 0) return 0;
  // The view stays as it was, in the state and in the drawing area.
  s = before;
  picture_set_view();
  return -1;
}

int32_t parts_tbl_scroll(int32_t mode) {
  BomTableState& s = *bom_state();
  switch (mode) {
    case 0: return picture_scroll_all(s.first_column, s.first_row);
    case 1: {
      int32_t at = 1;
      if (DLM_pop_GetScrollThumbPos(kBomWindow, kObjRowBar, &at) != 0) return -1;
      const int32_t row = bom_layout()->direction == 1 ? g_max_first_row - at + 1 : at;
      if (!picture_move_to(s.first_column, std::clamp(row, 1, g_max_first_row))) return -1;
      picture_redraw();
      return 0;
    }
    case 2: {
      int32_t at = 1;
      if (DLM_pop_GetScrollThumbPos(kBomWindow, kObjColumnBar, &at) != 0) return -1;
      if (!picture_move_to(std::clamp(at, 1, g_max_first_column), s.first_row)) return -1;
      picture_redraw();
      return 0;
    }
    case 3: {
      PictureArea a;
      if (!picture_area(s.display_mode, s.view_origin, s.view_scale, &a)) return -1;
      const int32_t fitting = picture_rows_fitting(a);
      s.rows_in_window = fitting;
      g_max_first_row = picture_max_first_row(fitting, a);
      const int32_t rows = std::max(s.row_count, 0);
      int32_t row = s.first_row;
      if (g_max_first_row == 1) row = 1;
      if (rows - row + 1 < fitting) row = std::max(rows - fitting + 1, 1);
      row = std::clamp(row, 1, g_max_first_row);
      if (!picture_move_to(s.first_column, row)) return -1;
      DLM_pop_SetScrollMinMax(kBomWindow, kObjRowBar, 1, g_max_first_row, 1);
      DLM_pop_SetScrollThumbPos(kBomWindow, kObjRowBar, picture_row_bar_position(s.first_row));
      DLM_pop_SetEnabledFlag(kBomWindow, kObjRowBar, g_max_first_row != 1);
      picture_redraw();
      return 0;
    }
    case 4: picture_redraw(); return 0;
    default: return -1;
  }
}

int32_t parts_tbl_rowskeyin(int32_t* attention) {
  BomTableState& s = *bom_state();
  if (s.rows_to_show != 0 && s.rows_to_show != s.rows_in_window)
    C_parts_dsptxti(parts_text_id(kPartsTextBlock, 419), MsgIntRecord{1, {s.rows_to_show}});
  else
    C_parts_dsptxt(parts_text_id(kPartsTextBlock, 418));
  char text[16];
  std::snprintf(text, sizeof text, "%d", s.rows_to_show);
  DLM_pop_SetKeyinText(kBomWindow, kObjRowsKeyin, text);
  DLM_pop_ChangeFocus(kBomWindow, kObjRowsKeyin);
  int32_t result = -1;
  bool mode_button_event = false;
  for (;;) {
    DLM_pop_SetEnabledFlag(kBomWindow, kObjRowsKeyin, 1);
    int32_t code = 0;
    DLM_attn_attn(DLM_MASK_WINDOW | 0x8, &code);
    DLM_pop_SetEnabledFlag(kBomWindow, kObjRowsKeyin, 0);
    *attention = code;
    if (code == DLM_ATTN_REPLY) {
      result = 0;
      break;
    }
    if (code != DLM_ATTN_WINDOW) break;
    int32_t w = 0, o = 0, rec[3] = {};
    const int32_t event = DLM_pop_QryEventType(&w, &o, rec);
    if (w != kBomWindow) break;
    if (event == kEventIgnored12) continue;
    if (event == DLM_EVENT_RESIZED) {
      picture_reapply();
      continue;
    }
    if (o == kObjArea) continue;
    if (o == kObjRowBar || o == kObjColumnBar) {
      parts_tbl_scroll(o == kObjRowBar ? 1 : 2);
      continue;
    }
    if (o == kObjRowsKeyin) {
      int32_t rows = 0;
      if (!picture_keyed_rows(&rows)) {
        C_parts_dspdlg(parts_dialog_id(kPartsMessageBlock, 116, 1, 1));
        continue;
      }
      s.rows_to_show = rows;
      result = 0;
      break;
    }
    mode_button_event = o == kObjRowsButton || o == kObjFixedButton || o == kObjWholeButton;
    break;
  }
  std::snprintf(text, sizeof text, "%d", s.rows_to_show);
  DLM_pop_SetKeyinText(kBomWindow, kObjRowsKeyin, text);
  if (result != 0 && !mode_button_event) picture_press_mode_button(s.display_mode);
  return result;
}

int32_t parts_tbl_wait(int32_t flags, int32_t* attention) {
  BomTableState& s = *bom_state();
  for (;;) {
    int32_t code = 0;
    DLM_attn_attn(flags | DLM_MASK_WINDOW, &code);
    *attention = code;
    if (code != DLM_ATTN_WINDOW) return 0;
    int32_t w = 0, o = 0, rec[3] = {};
    const int32_t event = DLM_pop_QryEventType(&w, &o, rec);
    if (w != kBomWindow) return 0;
    if (event == kEventIgnored11 || event == kEventIgnored12) {
      *attention = 0;
      continue;
    }
    if (o == kObjRowsButton) {
      int32_t ended = 0;
      if (parts_tbl_rowskeyin(&ended) != 0) {
        *attention = ended;
        return 0;
      }
      s.display_mode = 2;
      parts_tbl_view(2);
      DLM_pop_ChangeFocus(kBomWindow, kObjRowsButton);
      *attention = 0;
      return 0;
    }
    if (o == kObjFixedButton || o == kObjWholeButton) {
      s.display_mode = o == kObjFixedButton ? 0 : 1;
      parts_tbl_view(s.display_mode);
      if (DLM_pop_GetButtonFlag(kBomWindow, kObjAddButton) == 1) DLM_pop_ChangeFocus(kBomWindow, kObjAddCount);
    } else if (o == kObjRowBar || o == kObjColumnBar) {
      parts_tbl_scroll(o == kObjRowBar ? 1 : 2);
    } else {
      return 0;
    }
    *attention = 0;
  }
}

void parts_tbl_labels() {
  const BomTableState& s = *bom_state();
  const BomLayout& l = *bom_layout();
  C_parts_dsptxti(parts_text_id(kPartsTextBlock, 421), MsgIntRecord{1, {std::max(s.row_count, 0)}});
  MsgTextRecord name{};
  name.length = static_cast<int32_t>(strnlen(l.format_name, kBomFormatNameChars));
  std::memcpy(name.text, l.format_name, static_cast<size_t>(name.length));
  C_parts_dsptxta(parts_text_id(kPartsTextBlock, 420), name);
}

}  // extern "C"

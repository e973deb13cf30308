// The commands of the table picture in the BOM window: edit a cell's text
// through the text input, add empty rows at the end or insert them at a
// row, delete a band of rows, move a band to another row, each open to
// attention 4 until the next change; and the brightening of the parts a
// table row counts.
#include <algorithm>
#include <cmath>
#include <cstdio>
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

constexpr int32_t kRowArea = 6;
constexpr int32_t kRowCountKeyin = 13;
constexpr int32_t kRowPictureModel = 7002;
constexpr int32_t kRowMarkerType = 21;
constexpr int32_t kRowTextType = 1000;
constexpr int32_t kRowEventPick = 1;
constexpr int32_t kRowEventPoint = 2;
constexpr int32_t kRowTextClass = 5;
constexpr int32_t kRowPromptBlock = 8;

// The add command's count, kept from one use to the next.
int32_t g_row_add_count = 0;

MsgId row_prompt(uint32_t number) { return parts_message_id(kRowPromptBlock, number); }

// Dialog and message together, as the count refusals show them.
void row_refuse(uint32_t number) {
  C_parts_dspdlg(parts_dialog_id(kPartsMessageBlock, number, 1, 1));
  C_parts_dspmsg(parts_message_id(kPartsMessageBlock, number));
}

// The picture's drawing made the current one (and the window's drawing
// area the active drawing) for the length of a change.
class RowPicture {
 public:
  explicit RowPicture(int32_t window) : saved_(MD.current_instance) {
    DLM_pop_ChgDrawActive(window, kRowArea);
    const int32_t picture = C_mltmi_mifind(kRowPictureModel);
    if (picture > 0) C_mltmi_micrnt(picture);
  }
  ~RowPicture() {
    if (MD.current_instance != saved_) C_mltmi_micrnt(saved_);
    DLM_pop_ChgDrawActive(0, 0);
  }

 private:
  int32_t saved_;
};

// The view after the row count changed: fitted again in the whole-table
// mode, else the scroll bars limited anew.
void row_refresh() {
  if (bom_state()->display_mode == 1) parts_tbl_view(1);
  else parts_tbl_scroll(3);
}

// What one pass of a command's loop received.
struct RowEvent {
  int32_t attention = 0;  // 4, 5, 6, 10; 0 a view button served
  bool own = false;       // an event of the command's window that it takes or passes over
  bool point = false;     // a located point in the drawing area
  bool pick = false;      // a picked element in the drawing area
  bool keyin = false;     // the count key-in completed
  bool closed = false;
  double at[2] = {};
};

RowEvent row_wait(int32_t window, MsgId prompt, const MsgIntRecord* value, int32_t flags) {
  if (value) C_parts_dspmsgi(prompt, *value);
  else C_parts_dspmsg(prompt);
  parts_tbl_labels();
  RowEvent e;
  parts_tbl_wait(flags, &e.attention);
  DLM_msg_clrlin(3);
  if (e.attention != DLM_ATTN_WINDOW) return e;
  int32_t w = 0, o = 0, rec[3] = {};
  DLM_pop_QryEventType(&w, &o, rec);
  if (w != window) return e;
  if (rec[0] == DLM_KIND_CLOSED) {
    e.closed = true;
  } else if (rec[0] == DLM_KIND_DRAW && o == kRowArea) {
    e.own = true;
    if (rec[1] == kRowEventPoint) e.point = DLM_attn_ind(e.at) == 0;
    e.pick = rec[1] == kRowEventPick;
  } else if (rec[0] == DLM_KIND_KEYIN && o == kRowCountKeyin) {
    e.own = true;
    e.keyin = rec[1] == DLM_EVENT_KEYED;
  }
  return e;
}

// The row (0-based) under a located point, or -1.
int32_t row_at(const double* at) {
  int32_t column = 0, row = 0;
  return parts_tbl_cellat(1, at, &column, &row) == 0 ? row : -1;
}

// Room in the model for `count` rows with their SEQNO texts.
bool row_room(int32_t count) {
  const BomLayout& l = *bom_layout();
  int32_t k = 0;
  for (int32_t c = 0; c < l.column_count; ++c) k += l.codes[c] == BOM_CODE_SEQNO;
  int32_t status = 0;
  C_mgqry_mfulck(count * (k + 1), count * (146 * k + 12), &status);
  return status == 0;
}

// The elements of the picture's drawing of one type.
std::vector<ElemPtr> row_elements(int32_t type) {
  std::vector<ElemPtr> found;
  C_mgoper_rsttrv(1);
  ElemPtr prev{0, 0}, next{};
  for (;;) {
    C_mgqry_nexte(&prev, &next);
    if (next.elem == 0) break;
    prev = next;
    if (C_mgqry_getgt(&next) == type) found.push_back(next);
  }
  C_mgoper_rsttrv(2);
  return found;
}

// A band of rows, with its markers along the column edges.
struct RowBand {
  int32_t first = -1, last = -1, count = 0;
  bool selected = false;

  // Starts the band at a row, or grows it to take the row in.
  void take(int32_t row) {
    if (!selected) {
      first = last = row;
    } else if (row < first) {
      first = row;
    } else if (row > last) {
      last = row;
    }
    count = last - first + 1;
    selected = true;
  }
};

void row_markers(int32_t mode) {
  BomElementSlots& slots = *bom_slots();
  const BomLayout& l = *bom_layout();
  for (int32_t set : {BOM_SLOT_BAND_MARKERS, BOM_SLOT_BAND_MARKERS2}) {
    for (int32_t e = 0; e <= l.column_count && e < kBomMaxColumns + 1; ++e) {
      ElemPtr& m = slots.slot[set + e];
      int32_t status = 0;
      if (mode == 1) {
        const int32_t tmpl[kElemAttrWords] = {kRowMarkerType, 0, set == BOM_SLOT_BAND_MARKERS ? 1 : 0};
        const double data[5] = {2.0, l.edges[e], 0.0, l.edges[e], 0.0};
        C_mgcrt_stoelm(tmpl, 5, data, nullptr, &m, &status);
      } else {
        if (!elem_is_null(m)) C_mgers_erasee(&m, &status);
        m = ElemPtr{0, 0};
      }
    }
  }
}

// Brightens the band's rules, texts and first markers (mode 2) or returns
// them to normal (mode 1), the header left alone.
void row_band_bright(int32_t mode, const RowBand& band) {
  if (!band.selected && mode == 2) return;
  const BomLayout& l = *bom_layout();
  const double d = l.direction, h = l.row_height;
  const double y0 = d * h * band.first, y1 = d * h * (band.last + 1);
  const double lo = std::min(y0, y1), hi = std::max(y0, y1);
  for (const ElemPtr& r : row_elements(ELEM_LINE)) {
    double line[5];
    if (C_mgqry_getersb(&r) != 0 || C_mgqry_retrve(&r, 5, 0, line) != 0 || std::fabs(line[1]) < 0.5) continue;
    const double y = line[2] * line[1];
    if (lo - h / 2 <= y && y <= hi + h / 2) C_disp_bright(mode, &r);
  }
  for (const ElemPtr& t : row_elements(kRowTextType)) {
    double a[2];
    if (C_mgqry_getersb(&t) != 0 || C_cptxt_gettxt(&t, nullptr, nullptr, a, nullptr) != 0) continue;
    if (lo < a[1] && a[1] < hi) C_disp_bright(mode, &t);
  }
  BomElementSlots& slots = *bom_slots();
  for (int32_t e = 0; e <= l.column_count; ++e) {
    for (int32_t set : {BOM_SLOT_BAND_MARKERS, BOM_SLOT_BAND_MARKERS2}) {
      const ElemPtr& m = slots.slot[set + e];
      if (elem_is_null(m)) continue;
      const double data[5] = {2.0, l.edges[e], mode == 2 ? lo : 0.0, l.edges[e], mode == 2 ? hi : 0.0};
      C_mgrpl_replce(&m, 5, 0, data);
      if (set == BOM_SLOT_BAND_MARKERS) C_disp_bright(mode, &m);
    }
  }
}

// The texts parked by a deletion are removed for good, and the rows they
// stood for leave the collected rows.
void row_remove_parked() {
  const BomLayout& l = *bom_layout();
  const double h = l.row_height;
  for (const ElemPtr& t : row_elements(kRowTextType)) {
    double a[2];
    if (C_cptxt_gettxt(&t, nullptr, nullptr, a, nullptr) != 0) continue;
    if (!(l.direction == 1 ? a[1] < -h : a[1] > h)) continue;
    ElemPtr attr{};
    char library[8], part_id[16];
    if (parts_tbl_rowkey(&t, &attr, library, part_id) == 0) {
      BomRow* rows = bom_rows();
      for (int32_t i = 0; rows && i < TABLE.row_count; ++i) {
        if (std::memcmp(rows[i].library, library, 8) == 0 && std::memcmp(rows[i].part_id, part_id, 16) == 0) {
          bom_row_delete(i, &TABLE.row_count);
          break;
        }
      }
      for (int32_t c = 0; c < l.column_count; ++c)
        if (l.edges[c] < a[0] && a[0] < l.edges[c + 1]) C_mgers_delatt(&attr, c + 1);
    }
    int32_t status = 0;
    C_mgers_erasee(&t, &status);
  }
}

// The common frame of the commands: the traversal saved around them.
struct RowTraversal {
  RowTraversal() { C_mgoper_rsttrv(1); }
  ~RowTraversal() { C_mgoper_rsttrv(2); }
};

bool row_ends(const RowEvent& e) {
  return e.attention == DLM_ATTN_MENU || e.attention == DLM_ATTN_END || e.closed ||
         (e.attention == DLM_ATTN_WINDOW && !e.own);
}


// --- Cell editing ------------------------------------------------------------

// A text of the picture as it was: for the undo of a change or an erase.
struct EditSaved {
  std::vector<char> chars;
  int32_t params[kTextParamWords] = {};
  double anchor[2] = {};
  int32_t flag = 0;  // its character-conversion flag
};

// The kind pair of the table's texts: a text in the character set of the
// next stored text, which the edit command sets to the table's.
struct RowTextKind {
  int32_t words[2] = {kRowTextType, KANJI.next_text_set};
};

bool edit_read(const ElemPtr& text, EditSaved* out) {
  int32_t length = 0;
  if (C_cptxt_gettxt(&text, nullptr, &length, out->anchor, out->params) != 0) return false;
  out->chars.assign(static_cast<size_t>(length) + 1, '\0');
  C_cptxt_gettxt(&text, out->chars.data(), &length, nullptr, nullptr);
  out->chars.resize(static_cast<size_t>(length));
  if (NLS_code_gtcnvflg(&text, &out->flag) != 0) out->flag = 0;
  return true;
}

// Detaches a text from its row attribute and erases it; 0, or the erase's
// status.
int32_t edit_erase(const ElemPtr& text, int32_t column) {
  ElemPtr attr{};
  char library[8], part_id[16];
  if (parts_tbl_rowkey(&text, &attr, library, part_id) == 0) C_mgers_delatt(&attr, column + 1);
  int32_t status = 0;
  C_mgers_erasee(&text, &status);
  return status;
}

// A text drawn ten times with its character width and gap growing to their
// size (brightness 1) or shrinking to nothing (brightness 2, and its display
// taken off at the end).  Only the display changes: the text keeps its
// record, so a shrunk text that is not erased after all keeps its size.
void edit_animate(const ElemPtr& text, bool growing) {
  int32_t rec[kTextParamWords];
  if (C_cptxt_gettxt(&text, nullptr, nullptr, nullptr, rec) != 0) return;
  float width = 0.0f, gap = 0.0f;
  std::memcpy(&width, &rec[1], sizeof width);
  std::memcpy(&gap, &rec[2], sizeof gap);
  int32_t status = 0;
  for (int32_t k = 1; k <= 10; ++k) {
    const float f = static_cast<float>(growing ? k : 10 - k) / 10.0f;
    int32_t step[kTextParamWords];
    std::memcpy(step, rec, sizeof step);
    const float w = width * f, g = gap * f;
    std::memcpy(&step[1], &w, sizeof w);
    std::memcpy(&step[2], &g, sizeof g);
    SSR_ssr_ssr(5, 1, &text, &status);
    C_cptxt_modtxt(2, &text, 0, nullptr, growing && k == 10 ? rec : step, 0, nullptr, &status);
    C_disp_bright(growing ? 1 : 2, &text);
  }
  if (!growing) {
    SSR_ssr_ssr(5, 1, &text, &status);
    C_cptxt_modtxt(2, &text, 0, nullptr, rec, 0, nullptr, &status);
  }
}

// Shrinks a text away, detaches it from its row attribute and erases it;
// a text the erase refuses is shown again.  0, or the erase's status.
int32_t edit_remove(const ElemPtr& text, int32_t column) {
  edit_animate(text, false);
  const int32_t status = edit_erase(text, column);
  if (status != 0) C_disp_bright(1, &text);
  return status;
}

// The text placed in its cell with the cell's record and fitted; false
// (the text erased) when it does not fit.
bool edit_place(const ElemPtr& text, int32_t column, int32_t row) {
  int32_t rec[kTextParamWords];
  parts_tbl_txtattr(rec);
  double anchor[2];
  if (parts_tbl_anchor(column, row, rec, anchor, nullptr) != 0) return false;
  int32_t status = 0;
  if (parts_tbl_fittxt(&text, column, anchor, rec) != 0) {
    C_mgers_erasee(&text, &status);
    return false;
  }
  NLS_code_aspmodtx(1, &text, nullptr, anchor, nullptr, 0, nullptr, 0);
  NLS_code_aspmodtx(2, &text, nullptr, nullptr, rec, 0, nullptr, 0);
  return true;
}

// Attaches a text to the row attribute of its row when the row has one.
void edit_attach(const ElemPtr& text, int32_t column, int32_t row) {
  ElemPtr attr{};
  char library[8], part_id[16];
  if (parts_tbl_rowattr(row, &attr, library, part_id) == 1) C_merpl_attatt(&attr, column, &text);
}

// A new text in a cell; null when it cannot be made or does not fit.
ElemPtr edit_make(int32_t column, int32_t row, const char* chars, int32_t length) {
  int32_t rec[kTextParamWords];
  parts_tbl_txtattr(rec);
  double anchor[2];
  ElemPtr made{0, 0};
  int32_t status = 0;
  if (parts_tbl_anchor(column, row, rec, anchor, nullptr) != 0 ||
      NLS_code_aspmaktx(0, RowTextKind().words, anchor, rec, length, chars, 0, &made, &status) != 0 || status != 0)
    return ElemPtr{0, 0};
  if (!edit_place(made, column, row)) return ElemPtr{0, 0};
  edit_attach(made, column, row);
  C_mgqry_update(1);
  edit_animate(made, true);
  return made;
}

// The cell box: the outline of the chosen cell (5.0 and five corners, the
// first repeated), shown and brightened; or set back to normal, flattened
// onto the cell's edge at its row's start and hidden.
void edit_box(bool shown, int32_t column, int32_t row) {
  if (!bom_slots() || !bom_layout()) return;
  const ElemPtr& box = bom_slots()->slot[BOM_SLOT_CELL_BOX];
  if (elem_is_null(box)) return;
  const BomLayout& l = *bom_layout();
  if (column >= 0 && column < l.column_count && row >= 0) {
    const double x0 = l.edges[column], x1 = l.edges[column + 1];
    const double y0 = l.direction * l.row_height * row;
    const double y1 = shown ? y0 + l.direction * l.row_height : y0;
    const double data[11] = {5.0, x0, y0, x1, y0, x1, y1, x0, y1, x0, y0};
    C_mgrpl_replce(&box, 11, 0, data);
  }
  if (shown) {
    C_mgrpl_setshob(1, &box);
    C_disp_bright(2, &box);
  } else {
    C_disp_bright(1, &box);
    C_mgrpl_setshob(0, &box);
  }
}

// A changed text carries the work mark that keeps it from renumbering,
// except a SEQNO text that shows its own row's number.
void edit_change(const ElemPtr& text, int32_t column, int32_t row, const char* chars, int32_t length) {
  edit_animate(text, false);
  NLS_code_aspmodtx(3, &text, nullptr, nullptr, nullptr, length, chars, 0);
  if (!edit_place(text, column, row)) return;
  edit_animate(text, true);
  C_mgrpl_chgwork(&text, 1);
  int32_t number = 0;
  if (bom_layout()->codes[column] == BOM_CODE_SEQNO && parts_tbl_number(&text, &number) == 1 && number == row + 1)
    C_mgrpl_chgwork(&text, 0);
}

}  // namespace

extern "C" {

int32_t C_parts_tbladd(int32_t window, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                       int32_t) {
  RowTraversal traversal;
  BomTableState& s = *bom_state();
  C_fkty1_rststyl(2);
  MODAL.text_mode = 0;
  DLM_pop_SetEnabledFlag(window, kRowCountKeyin, 1);
  DLM_pop_ChangeFocus(window, kRowCountKeyin);
  int32_t state = 0, count = 0, insert_row = -1;
  bool armed = false;
  int32_t result = 0;
  for (;;) {
    MsgIntRecord value{1, {g_row_add_count}};
    const MsgId prompt = row_prompt(state != 0 ? 408 : armed ? 407 : g_row_add_count != 0 ? 409 : 406);
    const int32_t flags = state != 0 || armed || g_row_add_count != 0 ? 8 : 0;
    const RowEvent e = row_wait(window, prompt, state == 0 && !armed && g_row_add_count != 0 ? &value : nullptr, flags);
    DLM_pop_ChangeFocus(window, kRowCountKeyin);
    if (e.attention == 0) continue;
    if (row_ends(e)) {
      result = e.attention;
      break;
    }
    const int32_t room = kBomMaxRows - std::max(s.row_count, 0);
    if (e.keyin) {
      double keyed = 0.0;
      int32_t n = 0;
      if (DLM_pop_GetKeyinValue(window, kRowCountKeyin, &keyed) == 0)
        n = keyed >= 1e9 ? kBomMaxRows + 1 : keyed < 1.0 ? 0 : static_cast<int32_t>(keyed);
      if (n < 1) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", g_row_add_count);
        DLM_pop_SetKeyinText(window, kRowCountKeyin, text);
        row_refuse(116);
      } else if (n > room) {
        row_refuse(117);
      } else {
        g_row_add_count = n;
        armed = true;
      }
    } else if (e.attention == DLM_ATTN_REPLY && !armed && state == 0) {
      if (g_row_add_count < 1) row_refuse(116);
      else if (g_row_add_count > room) row_refuse(117);
      else armed = true;
    } else if (armed && (e.attention == DLM_ATTN_REPLY || e.point)) {
      // Added at the end, or inserted before the row under the point.
      const int32_t at = e.point ? row_at(e.at) : s.row_count;
      if (at < 0) continue;
      RowPicture picture(window);
      count = g_row_add_count;
      const int32_t rows = s.row_count;
      bool ok = row_room(count) && parts_tbl_addrules(count) == 0;
      if (ok && at < rows) parts_tbl_shiftrows(at, rows - 1, count);
      const ElemPtr no_row{0, 0};  // empty rows belong to no part
      if (ok && parts_tbl_seqtexts(&no_row, at, at + count) != 0) {
        ok = false;
        if (at < rows) parts_tbl_shiftrows(at + count, rows - 1 + count, -count);
      }
      if (ok) {
        s.row_count = rows + count;
        C_mgqry_update(1);
        state = at < rows ? 2 : 1;
        insert_row = at;
        row_refresh();
      } else {
        C_mgqry_update(0);
        state = 0;
        count = 0;
        parts_tbl_scroll(4);
      }
      armed = false;
    } else if (e.attention == DLM_ATTN_REPLY && state != 0) {
      // The last add taken back.
      RowPicture picture(window);
      const int32_t rows = s.row_count;
      parts_tbl_erserows(4, count, 0);
      parts_tbl_erserows(8, insert_row, insert_row + count - 1);
      if (state == 2) parts_tbl_shiftrows(insert_row + count, rows - 1, -count);
      s.row_count = rows - count;
      C_mgqry_update(1);
      row_refresh();
      count = 0;
      state = 0;
    }
  }
  DLM_pop_SetEnabledFlag(window, kRowCountKeyin, 0);
  C_fkty1_rststyl(1);
  return result;
}

int32_t C_parts_tbldelet(int32_t window, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                         int32_t) {
  RowTraversal traversal;
  BomTableState& s = *bom_state();
  RowBand band;
  bool undoable = false;
  {
    RowPicture picture(window);
    row_markers(1);
  }
  int32_t result = 0;
  for (;;) {
    // The reply key is taken while a band is selected and while the last
    // deletion can still be taken back.
    const RowEvent e = row_wait(window, row_prompt(band.selected ? 411 : undoable ? 412 : 410), nullptr,
                                band.selected || undoable ? 8 : 0);
    if (e.attention == 0) continue;
    if (row_ends(e)) {
      result = e.attention;
      break;
    }
    RowPicture picture(window);
    if (e.point) {
      row_remove_parked();
      undoable = false;
      const int32_t row = row_at(e.at);
      if (row < 0) continue;
      if (!band.selected) band = RowBand{};
      band.take(row);
      row_band_bright(2, band);
    } else if (e.attention == DLM_ATTN_REPLY && band.selected) {
      const int32_t rows = s.row_count;
      row_band_bright(1, band);
      parts_tbl_erserows(4, band.count, 0);
      parts_tbl_park(1, band.first, band.last, 0);
      if (band.last + 1 < rows) parts_tbl_shiftrows(band.last + 1, rows - 1, -band.count);
      s.row_count = rows - band.count;
      C_mgqry_update(1);
      row_refresh();
      band.selected = false;
      undoable = true;
    } else if (e.attention == DLM_ATTN_REPLY && undoable) {
      const int32_t rows = s.row_count;
      parts_tbl_addrules(band.count);
      s.row_count = rows + band.count;
      if (band.first < rows) parts_tbl_shiftrows(band.first, rows - 1, band.count);
      parts_tbl_park(2, band.first, band.last, 0);
      C_mgqry_update(1);
      row_refresh();
      undoable = false;
    }
  }
  {
    RowPicture picture(window);
    row_band_bright(1, band);
    row_remove_parked();
    row_markers(0);
    C_mgqry_update(1);
  }
  return result;
}

int32_t C_parts_tblmove(int32_t window, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                        int32_t) {
  RowTraversal traversal;
  BomTableState& s = *bom_state();
  RowBand band;
  int32_t state = 0;
  // The last move: the band's rows before it and after it.
  int32_t moved_from = -1, moved_to = -1;
  {
    RowPicture picture(window);
    row_markers(1);
  }
  int32_t result = 0;
  for (;;) {
    const uint32_t number = band.count == 0 ? 413 : state == 0 ? 416 : state == 2 ? 414 : 415;
    const RowEvent e = row_wait(window, row_prompt(number), nullptr, band.count != 0 ? 8 : 0);
    if (e.attention == 0) continue;
    if (row_ends(e)) {
      result = e.attention;
      break;
    }
    RowPicture picture(window);
    if (e.point && state != 3) {
      const int32_t row = row_at(e.at);
      if (row < 0) continue;
      if (state == 0) band = RowBand{};
      band.take(row);
      row_band_bright(2, band);
      state = 2;
      moved_from = moved_to = -1;
    } else if (e.attention == DLM_ATTN_REPLY && state == 2) {
      state = 3;
    } else if (state == 3 && (e.point || e.attention == DLM_ATTN_REPLY)) {
      // The band goes just before the row at the target (the end on
      // attention 4).
      const int32_t target = e.point ? row_at(e.at) : s.row_count;
      if (target < 0) continue;
      if (target >= band.first && target <= band.last + 1) {
        C_parts_dspdlg(parts_dialog_id(kPartsMessageBlock, 135, 1, 1));
        continue;
      }
      row_band_bright(1, band);
      parts_tbl_park(1, band.first, band.last, 0);
      int32_t new_first = 0;
      if (target < band.first) {
        parts_tbl_shiftrows(target, band.first - 1, band.count);
        new_first = target;
      } else {
        if (band.last + 1 <= target - 1) parts_tbl_shiftrows(band.last + 1, target - 1, -band.count);
        new_first = target - band.count;
      }
      parts_tbl_park(2, band.first, band.last, new_first - band.first);
      C_mgqry_update(1);
      row_refresh();
      moved_from = band.first;
      moved_to = new_first;
      band.selected = false;
      state = 0;
    } else if (e.attention == DLM_ATTN_REPLY && state == 0 && moved_from >= 0) {
      // The last move taken back: the band parked from its new place, the
      // rows between moved back, the band returned to its old rows.
      const int32_t last_to = moved_to + band.count - 1;
      parts_tbl_park(1, moved_to, last_to, 0);
      if (moved_from < moved_to) parts_tbl_shiftrows(moved_from, moved_to - 1, band.count);
      else parts_tbl_shiftrows(last_to + 1, moved_from + band.count - 1, -band.count);
      parts_tbl_park(2, moved_to, last_to, moved_from - moved_to);
      C_mgqry_update(1);
      row_refresh();
      moved_from = moved_to = -1;
    }
  }
  {
    RowPicture picture(window);
    row_band_bright(1, band);
    row_markers(0);
    C_mgqry_update(1);
  }
  return result;
}

int32_t C_parts_tbledit(int32_t window, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                        int32_t) {
  RowTraversal traversal;
  C_mgoper_sttrvs(kRowTextClass, 0, 0, 0, 0, 0, 0, 0, 1);
  const int32_t saved_set = KANJI.next_text_set;
  KANJI.next_text_set = NLS_code_asptxsgt(10);
  DLM_tin_menucb_enable(0);
  const int32_t saved_mode = DLM_tin_getmode();
  if (saved_mode != 0 && saved_mode != 3) DLM_tin_mode(0);
  // The cell chosen (state -1 none, 0 empty, 1 with a text) and the last
  // change (0 none, 1 changed, 2 made or a text cell chosen, 3 erased).
  int32_t column = -1, row = -1, chosen = -1, last = 0;
  ElemPtr text{0, 0};
  EditSaved saved;
  bool input = false;
  int32_t flags = 0;
  int32_t result = 0;
  for (;;) {
    const uint32_t number = last == 0   ? (chosen < 0 ? 401 : 402)
                            : last == 1 ? 405
                            : last == 2 ? (chosen >= 0 ? 403 : 404)
                                        : 404;
    const RowEvent e = row_wait(window, row_prompt(number), nullptr, flags);
    if (e.attention == 0) continue;
    if (input && (e.attention != DLM_ATTN_KEYIN || e.own)) {
      // Anything but the finished input abandons it first.
      DLM_tin_reselm();
      DLM_tin_end();
      DLM_tin_menucb_enable(0);
      C_mgqry_update(0);
      input = false;
    }
    if (row_ends(e)) {
      if (chosen == 1) {
        RowPicture picture(window);
        C_disp_bright(5, &text);
      }
      result = e.attention;
      break;
    }
    RowPicture picture(window);
    if (chosen >= 0 && (e.own || e.attention == DLM_ATTN_KEYIN || e.attention == DLM_ATTN_REPLY))
      edit_box(false, column, row);
    if (e.point) {
      if (chosen == 1) C_disp_bright(1, &text);
      if (parts_tbl_cellat(0, e.at, &column, &row) != 0) {
        chosen = -1;
        last = 0;
        flags = 0;
        continue;
      }
      edit_box(true, column, row);
      ElemPtr temp{};
      int32_t status = 0;
      if (parts_tbl_celltext(column, row, &text) == 1 && edit_read(text, &saved)) {
        C_disp_bright(2, &text);
        C_merpl_puttxt(3, saved.anchor, saved.params, static_cast<int32_t>(saved.chars.size()), saved.chars.data(),
                       &temp, &status);
        C_mgrpl_setshob2(0, &temp);
        chosen = 1;
        last = saved.chars.empty() ? 0 : 2;
        flags = saved.chars.empty() ? 4 : 12;
      } else {
        text = ElemPtr{0, 0};
        const double zero[2] = {};
        const int32_t none[kTextParamWords] = {};
        C_merpl_puttxt(3, zero, none, 1, " ", &temp, &status);
        chosen = 0;
        last = 0;
        flags = 4;
      }
      DLM_tin_start();
      DLM_tin_putelm(&temp, 0);
      if (DLM_tin_getmode_actual() == 3) flags |= 0x20000;
      DLM_tin_chartype(2);
      input = true;
    } else if (e.pick) {
      // A table text picked while a cell is chosen is copied into it; a
      // header title ends the choice.
      ElemPtr picked{};
      int32_t type[2] = {};
      double anchor[2];
      int32_t at_column = 0, at_row = 0;
      if (DLM_attn_select(&picked, type, nullptr, nullptr, nullptr) != 2 || type[0] != kRowTextType) continue;
      if (parts_tbl_isframe(4, &picked) == 1) {
        if (chosen == 1) C_disp_bright(1, &text);
        chosen = -1;
        flags = 0;
        continue;
      }
      if (chosen < 0 || C_cptxt_gettxt(&picked, nullptr, nullptr, anchor, nullptr) != 0 ||
          parts_tbl_cellat(0, anchor, &at_column, &at_row) != 0)
        continue;
      EditSaved copy;
      edit_read(picked, &copy);
      if (chosen == 1) {
        C_disp_bright(1, &text);
        edit_change(text, column, row, copy.chars.data(), static_cast<int32_t>(copy.chars.size()));
        last = 1;
      } else {
        text = edit_make(column, row, copy.chars.data(), static_cast<int32_t>(copy.chars.size()));
        last = elem_is_null(text) ? 0 : 2;
      }
      C_mgqry_update(1);
      chosen = -1;
      flags = 8;
    } else if (e.attention == DLM_ATTN_KEYIN && input) {
      char typed[kBomListTextBytes + 1] = {};
      int32_t length = 0;
      DLM_tin_getstr(kBomListTextBytes, typed, &length);
      DLM_tin_getelm();
      DLM_tin_end();
      DLM_tin_menucb_enable(0);
      C_mgqry_update(0);
      input = false;
      if (chosen == 1 && length > 0) {
        C_disp_bright(1, &text);
        edit_change(text, column, row, typed, length);
        last = 1;
      } else if (chosen == 1) {
        if (edit_remove(text, column) == 0) last = 3;
      } else if (chosen == 0 && length > 0) {
        text = edit_make(column, row, typed, length);
        last = elem_is_null(text) ? 0 : 2;
      }
      C_mgqry_update(1);
      chosen = -1;
      flags = 8;
    } else if (e.attention == DLM_ATTN_REPLY) {
      const bool text_cell = chosen == 1;
      int32_t next = 0;
      if (last == 2 && !elem_is_null(text)) {
        edit_remove(text, column);
        if (text_cell) next = 3;
      } else if (last == 1 && !elem_is_null(text)) {
        edit_animate(text, false);
        NLS_code_aspmodtx(3, &text, nullptr, nullptr, nullptr, static_cast<int32_t>(saved.chars.size()),
                          saved.chars.data(), saved.flag);
        NLS_code_aspmodtx(1, &text, nullptr, saved.anchor, nullptr, 0, nullptr, saved.flag);
        NLS_code_aspmodtx(2, &text, nullptr, nullptr, saved.params, 0, nullptr, saved.flag);
        edit_animate(text, true);
      } else if (last == 3) {
        ElemPtr made{};
        int32_t status = 0;
        if (NLS_code_aspmaktx(0, RowTextKind().words, saved.anchor, saved.params,
                              static_cast<int32_t>(saved.chars.size()), saved.chars.data(), saved.flag, &made,
                              &status) != 0 ||
            status != 0) {
          continue;  // the erase stays open to undo
        }
        text = made;
        edit_attach(made, column, row);
        SSR_ssr_ssr(5, 0, &made, &status);
      }
      C_mgqry_update(1);
      last = next;
      chosen = -1;
      flags = next != 0 ? 8 : 0;
    }
  }
  {
    RowPicture picture(window);
    edit_box(false, column, row);
  }
  KANJI.next_text_set = saved_set;
  DLM_tin_mode(saved_mode);
  DLM_tin_menucb_enable(1);
  return result;
}

int32_t C_parts_brtptr(int32_t mode, const ElemPtr* text) {
  ElemPtr attr{};
  char library[8], part_id[16];
  if (parts_tbl_rowkey(text, &attr, library, part_id) != 0) return 8;
  BomRowKey key{};
  std::memcpy(key.library, library, sizeof library);
  std::memcpy(key.part_id, part_id, sizeof part_id);
  ElemPtr part{};
  if (bom_row_find_part(1, key, &part) != 0) return BOM_NOT_FOUND;
  bom_row_brighten(mode, key);
  return 0;
}

}  // extern "C"

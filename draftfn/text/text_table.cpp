// The table command of the text family: the operator frames a table drawn
// with horizontal and vertical lines, and the texts inside it move into the
// cells that hold their origins, placed in the column and the row as the
// options window says.  The arrangement can be undone and applied again
// before the command goes on.
#include <algorithm>
#include <cmath>
#include <vector>

#include "draftfn/draftfn.h"
#include "draftfn/text/text_list.h"
#include "draftfn/text/text_routines.h"
#include "draftfn/text/text_table.h"
#include "platform/coredata/coredata.h"
#include "platform/coredata/text_blocks.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

namespace fktb __attribute__((visibility("hidden"))) {

constexpr int32_t kOptionsWindow = 56;
constexpr int32_t kTableMenu = 8;
constexpr int32_t kCellLimit = 100;    // texts a cell's row state holds
constexpr double kCentreDivisor = 2.0;
constexpr double kHalf = 0.5;
constexpr double kFitThreshold = 0.0;  // free height a row keeps for its gaps
constexpr double kFitFactor = 1.2;     // scaled texts take 1 / 1.2 of the row
constexpr double kScaleLimit = 100.0;
constexpr double kReference = 1.0;     // the scale of texts left at their size
constexpr double kScaleFactor = 1.0;
constexpr double kMarginFactor = 2.0;
constexpr double kMinPitch = 1e-6;
constexpr double kSmallSize = 1e-6;
constexpr double kRounding = 0.0;      // the pitches that fit, whole
constexpr double kFitLimit = 100.0;
constexpr int32_t kMaxCells = 255;

struct CellText {
  ElemPtr text;
  int32_t subtype = 0;
  int32_t placed = 0;
  double former[6] = {};
  int32_t params[kTextParamWords] = {};
};

// The records and the grid of the last arrangement; they live from the
// first apply of a run to its end.
struct Table {
  std::vector<CellText> texts;
  std::vector<double> rows, columns;  // y of the horizontal lines, x of the vertical ones
};
Table g_table;
bool g_window_open = false;
bool g_scan_every_cell = false;

// The row state of the cell being arranged.
struct Row {
  double gap = 0.0, heights[kCellLimit] = {}, sum = 0.0, free = 0.0, scale = 1.0, offset = 0.0;
  int32_t mode = 0;
};

float pf(const int32_t* p, int i) { return fktx::param_float(p, i); }

void draw(const ElemPtr& e, int32_t off) {
  int32_t status = 0;
  SSR_ssr_ssr(5, off, &e, &status);
}

double text_height(const ElemPtr& e) {
  double extent[2] = {0.0, 0.0};
  C_cptxt_txtext(&e, extent);
  return extent[1];
}

// Rewrites a text's origin and parameters; true when both were stored.
bool rewrite(CellText& t, const double* positions, const int32_t* params) {
  int32_t status = 0;
  draw(t.text, 1);
  C_cptxt_modtxt(1, &t.text, t.subtype, positions, nullptr, 0, nullptr, &status);
  bool ok = status == 0;
  if (ok) {
    C_cptxt_modtxt(2, &t.text, t.subtype, nullptr, params, 0, nullptr, &status);
    ok = status == 0;
    // A text whose parameters were refused goes back where it was.
    if (!ok) C_cptxt_modtxt(1, &t.text, t.subtype, t.former, nullptr, 0, nullptr, &status);
  }
  draw(t.text, 0);
  return ok;
}

int32_t read_grid() {
  Table& tb = g_table;
  tb = Table{};
  for (int32_t i = 0; i < FKTXLS.listed; ++i) {
    const ElemPtr e{FKTXLS.model, FKTXLS.elements[i]};
    if (fktx_lsmark(2, kMarkSelected, &e) != 1) continue;
    const int32_t type = C_mgqry_getgt(&e);
    if (type == ELEM_TEXT) {
      CellText t;
      t.text = e;
      int32_t status = 0;
      C_cptxt_brktxt(1, &e, &t.subtype, t.former, nullptr, nullptr, nullptr, &status);
      if (status != 0) continue;
      C_cptxt_brktxt(2, &e, nullptr, nullptr, t.params, nullptr, nullptr, &status);
      if (status != 0) continue;
      tb.texts.push_back(t);
    } else if (type == ELEM_LINE) {
      double a[2], b[2], t1[2], t2[2];
      int32_t status = 1;
      C_mgqry_endpts(&e, a, b, t1, t2, &status);
      if (status != 0) continue;
      if (fktx_lsmark(2, kMarkVertical, &e) == 1) tb.columns.push_back(a[0]);
      else tb.rows.push_back(a[1]);
    }
  }
  if (tb.rows.size() < 2 || tb.columns.size() < 2 || tb.texts.empty()) return 202;
  std::sort(tb.rows.begin(), tb.rows.end());
  std::sort(tb.columns.begin(), tb.columns.end());
  return 0;
}

// The cells of the texts not yet placed, each cell's texts lowest first
// (equal heights in the order listed), cells column by column from the
// left and within a column row by row from the bottom.  Either each cell
// scans every record, or every text finds its cell once.
struct Cell {
  int32_t column, row;
  std::vector<int32_t> texts;
};

std::vector<Cell> gather_cells() {
  const Table& tb = g_table;
  std::vector<Cell> cells;
  const auto by_height = [&](int32_t a, int32_t b) { return tb.texts[a].former[1] < tb.texts[b].former[1]; };
  const int32_t nc = static_cast<int32_t>(tb.columns.size()), nr = static_cast<int32_t>(tb.rows.size());
  if (g_scan_every_cell) {
    for (int32_t c = 0; c + 1 < nc; ++c)
      for (int32_t r = 0; r + 1 < nr; ++r) {
        Cell cell{c, r, {}};
        for (int32_t i = 0; i < static_cast<int32_t>(tb.texts.size()); ++i) {
          const CellText& t = tb.texts[i];
          if (t.placed == 0 && t.former[0] >= tb.columns[c] && t.former[0] < tb.columns[c + 1] &&
              t.former[1] >= tb.rows[r] && t.former[1] < tb.rows[r + 1])
            cell.texts.push_back(i);
        }
        if (cell.texts.empty()) continue;
        std::stable_sort(cell.texts.begin(), cell.texts.end(), by_height);
        cells.push_back(std::move(cell));
      }
    return cells;
  }
  // The cell of a text: the last line at or below its origin, when a line
  // lies above it (lower bounds inclusive, upper exclusive).
  std::vector<std::pair<int64_t, int32_t>> keyed;
  for (int32_t i = 0; i < static_cast<int32_t>(tb.texts.size()); ++i) {
    const CellText& t = tb.texts[i];
    if (t.placed != 0) continue;
    const auto cx = std::upper_bound(tb.columns.begin(), tb.columns.end(), t.former[0]) - tb.columns.begin() - 1;
    const auto ry = std::upper_bound(tb.rows.begin(), tb.rows.end(), t.former[1]) - tb.rows.begin() - 1;
    if (cx < 0 || cx + 1 >= nc || ry < 0 || ry + 1 >= nr) continue;
    keyed.push_back({cx * static_cast<int64_t>(nr) + ry, i});
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t k = 0; k < keyed.size(); ++k) {
    if (k == 0 || keyed[k].first != keyed[k - 1].first)
      cells.push_back(Cell{static_cast<int32_t>(keyed[k].first / nr), static_cast<int32_t>(keyed[k].first % nr), {}});
    cells.back().texts.push_back(keyed[k].second);
  }
  for (Cell& cell : cells) std::stable_sort(cell.texts.begin(), cell.texts.end(), by_height);
  return cells;
}

double heights_of(const Row& row, int32_t from, int32_t to) {
  double s = 0.0;
  for (int32_t i = from; i < to; ++i) s += row.heights[i];
  return s;
}

extern "C" {

double fktx_tblxref(double x1, double x2) {
  const double margin = FKTXSZ.size[2];
  if (FKTXLS.horizontal == 1) return x1 + margin;
  if (FKTXLS.horizontal == 3) return x2 - margin;
  return x1 + (x2 - x1) / kCentreDivisor;
}

double fktx_tblyref(int32_t k, int32_t n, const ElemPtr* cell, double y1, double y2, double* scale, void* state) {
  Row& row = *static_cast<Row*>(state);
  const double height = std::fabs(y2 - y1);
  if (k == 0) {
    row = Row{};
    row.gap = FKTXSZ.size[3];
    for (int32_t i = 0; i < n; ++i) row.heights[i] = text_height(cell[i]), row.sum += row.heights[i];
    row.free = height - row.sum;
    if ((n + 1) * row.gap <= row.free) row.mode = 0;
    else if (n > 1 && row.free > kFitThreshold) row.mode = 1;
    else if (row.free >= kFitThreshold) row.mode = 2;
    else row.mode = 3;
    row.scale = 1.0;
    if (row.mode != 0 && row.sum > 0.0) {
      row.scale = height / (row.sum * kFitFactor);
      if (std::fabs(row.scale) > kScaleLimit || std::fabs(row.sum / height) > kScaleLimit) row.scale = 1.0;
      if (row.scale != kReference) row.scale *= kScaleFactor;
    }
    row.offset = 0.0;
    if (row.mode != 0 || (FKTXLS.height_fit != 2 && FKTXLS.vertical == 2)) {
      row.gap = (height - row.sum * row.scale) / (n + 1);
      row.offset = row.gap;
    } else {
      row.offset = (height - row.sum - (n - 1) * row.gap) * kHalf;
    }
  }
  *scale = FKTXLS.height_fit == 1 ? row.scale : 1.0;
  const double hk = row.heights[k];
  if (FKTXLS.vertical == 2 || row.scale != kReference) {
    if (n == 1) return y1 + height * kHalf;
    return y1 + row.offset + k * row.gap + row.scale * (hk * kHalf + heights_of(row, 0, k));
  }
  const bool top = FKTXLS.vertical == 1;
  double a = hk * kHalf + (top ? heights_of(row, k + 1, n) : heights_of(row, 0, k));
  if (row.mode == 0 || row.mode == 1) a += (top ? n - k : k + 1) * row.gap;
  else if (row.mode == 2) a += row.free * kHalf;
  return top ? y2 - a : y1 + a;
}

int32_t fktx_tblprm(const ElemPtr* text, int32_t* params, double width, double scale) {
  int32_t standard[kTextParamWords] = {};
  C_cptxt_txtprm(1, standard);
  double extent[2] = {0.0, 0.0};
  C_cptxt_txtext(text, extent);
  const double w = extent[0];
  const double std_width = pf(standard, fktx::kParamWidth), std_spacing = pf(standard, fktx::kParamSpacing);
  double usable = width - std_spacing * kMarginFactor;
  const bool width_fit = FKTXLS.width_fit == 1;
  if (FKTXLS.horizontal == 4) {
    usable = width - std_width / kMarginFactor;
    if (w < usable || width_fit) {
      const double cw = pf(params, fktx::kParamWidth), cs = pf(params, fktx::kParamSpacing);
      double pitch = cw + cs;
      if (pitch < kMinPitch) {
        if (std::fabs(cw) < kSmallSize && std::fabs(cs) < kSmallSize) pitch = std::fabs(cw) + std::fabs(cs);
        else if (std::fabs(cs) >= std::fabs(cw)) pitch = std::fabs(cs) - std::fabs(cw) * kMarginFactor + cw;
        else pitch = std::fabs(cw) - cs;
      }
      // A pitch still of no size fits no count of characters.
      const double cells = pitch > 0.0 ? std::floor(usable / pitch + kRounding) : 0.0;
      if (cells > 1.0) params[fktx::kParamStyle] = static_cast<int32_t>(std::min(cells, double{kMaxCells}));
    }
  } else if (width_fit && w >= usable && usable != 0.0) {
    const double f = width / (std::fabs(std_spacing * kMarginFactor) + w);
    if (std::fabs(f) <= kFitLimit && std::fabs(w / usable) <= kFitLimit) {
      fktx::set_param_float(params, fktx::kParamWidth, pf(params, fktx::kParamWidth) * f);
      fktx::set_param_float(params, fktx::kParamSpacing, pf(params, fktx::kParamSpacing) * f);
    }
  }
  if (FKTXLS.height_fit == 1) {
    fktx::set_param_float(params, fktx::kParamHeight, pf(params, fktx::kParamHeight) * scale);
    fktx::set_param_float(params, fktx::kParamLineGap, pf(params, fktx::kParamLineGap) * scale);
  }
  params[fktx::kParamAngle] = 0;
  static const int32_t origin[5][2] = {{0, 0}, {0, 0}, {1, 2}, {2, 4}, {3, 2}};
  const int32_t h = std::clamp(FKTXLS.horizontal, 1, 4);
  params[fktx::kParamOrigin] = origin[h][0];
  params[fktx::kParamHorizontal] = origin[h][1];
  params[fktx::kParamVertical] = 2;
  return 0;
}

int32_t fktx_tbldo(int32_t op) {
  Table& tb = g_table;
  if (op == 3) {
    tb = Table{};
    return 0;
  }
  if (op == 2) {
    for (CellText& t : tb.texts)
      if (t.placed != 0 && rewrite(t, t.former, t.params)) t.placed = 0;
    C_mgqry_update(1);
    int32_t status = 0;
    SSR_ssr_ssr(1, 0, nullptr, &status);
    return 0;
  }
  if (op != 0 && op != 1) return -1;
  if (op == 0 || tb.texts.empty()) {
    if (const int32_t r = read_grid(); r != 0) return r;
  }
  std::vector<Cell> cells = gather_cells();
  // A cell holds at most the texts its row state keeps: a fuller cell
  // refuses the whole arrangement before anything moves.
  for (const Cell& cell : cells)
    if (static_cast<int32_t>(cell.texts.size()) > kCellLimit) return kTableCellFull;
  Row row;
  for (const Cell& cell : cells) {
    const double x1 = tb.columns[cell.column], x2 = tb.columns[cell.column + 1];
    const double y1 = tb.rows[cell.row], y2 = tb.rows[cell.row + 1];
    const int32_t n = static_cast<int32_t>(cell.texts.size());
    ElemPtr members[kCellLimit];
    for (int32_t k = 0; k < n; ++k) members[k] = tb.texts[cell.texts[k]].text;
    for (int32_t k = 0; k < n; ++k) {
      CellText& t = tb.texts[cell.texts[k]];
      double scale = 1.0;
      double at[6];
      std::copy(t.former, t.former + 6, at);
      at[0] = fktx_tblxref(x1, x2);
      at[1] = fktx_tblyref(k, n, members, y1, y2, &scale, &row);
      int32_t params[kTextParamWords];
      std::copy(t.params, t.params + kTextParamWords, params);
      fktx_tblprm(&t.text, params, std::fabs(x2 - x1), scale);
      if (rewrite(t, at, params)) t.placed = 1;
    }
  }
  // The arrangement is kept at once: the family takes back on its way out
  // what was not kept.
  C_mgqry_update(1);
  int32_t status = 0;
  SSR_ssr_ssr(1, 0, nullptr, &status);
  return 0;
}

int32_t fktx_tblpop(int32_t op) {
  if (op == 0 && !g_window_open) {
    DLM_pop_MakeWindow(kOptionsWindow);
    static const int32_t across[5] = {0, 6, 7, 8, 14};
    DLM_pop_SetButtonFlag(kOptionsWindow, across[std::clamp(FKTXLS.horizontal, 1, 4)], 1);
    DLM_pop_SetButtonFlag(kOptionsWindow, 8 + std::clamp(FKTXLS.vertical, 1, 3), 1);
    DLM_pop_SetButtonFlag(kOptionsWindow, 12, FKTXLS.width_fit == 1);
    DLM_pop_SetButtonFlag(kOptionsWindow, 13, FKTXLS.height_fit == 1);
    DLM_pop_DisplayWindow(kOptionsWindow);
    DLM_menu_enabled(0, kTableMenu, 2, 1);
    g_window_open = true;
  } else if (op == 1 && g_window_open) {
    DLM_pop_CloseWindow(kOptionsWindow);
    DLM_menu_enabled(1, kTableMenu, 2, 1);
    g_window_open = false;
  }
  return 0;
}

int32_t fktx_tblevent(void) {
  int32_t window = 0, object = 0, record[3] = {0, 0, 0};
  DLM_pop_QryEventType(&window, &object, record);
  if (window != kOptionsWindow) return 0;
  if (object == 2) fktx_tblpop(1);
  else if (object >= 6 && object <= 8) FKTXLS.horizontal = object - 5;
  else if (object == 14) FKTXLS.horizontal = 4;
  else if (object >= 9 && object <= 11) FKTXLS.vertical = object - 8;
  else if (object == 12) FKTXLS.width_fit = FKTXLS.width_fit == 1 ? 2 : 1;
  else if (object == 13) FKTXLS.height_fit = FKTXLS.height_fit == 1 ? 2 : 1;
  return 0;
}

int32_t fktx_tblwait(int32_t mask, int32_t* result) {
  for (;;) {
    DLM_attn_attn(mask | DLM_MASK_WINDOW, result);
    DLM_msg_clrlin(3);
    if (*result == DLM_ATTN_WINDOW) {
      fktx_tblevent();
      continue;
    }
    if (*result == DLM_ATTN_MENU) {
      DLM_attn_mnuslt(&FKTXLS.picked_row, &FKTXLS.picked_choice);
      if (FKTXLS.picked_row == 2 && FKTXLS.picked_choice == 1) {
        fktx_tblpop(0);
        continue;
      }
    }
    return *result;
  }
}

int32_t fktx_tblloop(void) {
  int32_t prompt = 107, reuse = 0, result = kListLeft;
  for (;;) {
    DLM_msg_pcmsg(prompt);
    const int32_t attention = fktx_tblwait(8, &FKTXLS.attention);
    DLM_msg_clrlin(10);
    if (attention == DLM_ATTN_MENU && FKTXLS.picked_row == 3) {
      if (prompt == 107 && FKTXLS.picked_choice == 1) {
        FKTXLS.attention = fktx_lsselect(kListTable);
        reuse = 0;
        if (FKTXLS.attention != 0) break;
      }
      continue;
    }
    if (attention == DLM_ATTN_REPLY && prompt == 107) {
      const int32_t r = fktx_tbldo(reuse);
      if (r == 0) {
        prompt = 108;
        continue;
      }
      if (r == kTableCellFull) {
        DLM_msg_pcmsg(124);
        result = r;
      } else {
        DLM_msg_pcmsg(126);
        result = -1;
      }
      break;
    }
    if (attention == DLM_ATTN_REPLY && prompt == 108) {
      fktx_tbldo(2);
      prompt = 107, reuse = 1;
      continue;
    }
    break;
  }
  fktx_tbldo(3);
  fktx_lsbright(1);
  // The marks go with the arrangement kept: the family's way out takes
  // back what was not kept.
  fktx_lsmark(3, 0, nullptr);
  C_mgqry_update(1);
  return result;
}

int32_t fktx_tblrun(void) {
  fktx_lsmark(3, 0, nullptr);
  double vertices[10] = {};
  ElemPtr frame{0, 0};
  int32_t r = fktx_rectin(2, &frame, vertices);
  if (r != 0) return r;
  r = fktx_lscollect(kListTable, 5, vertices);
  if (r == kListNone) DLM_msg_pcmsg(125);
  if (r == kListFull) DLM_msg_pcmsg(124);
  if (r != 0) return r;
  fktx_lsbright(2);
  DLM_menu_enabled(1, kTableMenu, 3, 1);
  DLM_menu_enabled(1, kTableMenu, 3, 2);
  DLM_menu_change(kTableMenu, 3, 1);
  r = fktx_lsselect(kListTable);
  if (r != 0) {
    fktx_lsbright(1);
    return r;
  }
  return fktx_tblloop();
}

int32_t fktx_tblmain(void) {
  fktx_lsinit(kListTable);
  DLM_menu_change(kTableMenu, 1, 1);
  DLM_msg_clrlin(10);
  FKTXLS.picked_row = FKTXLS.picked_choice = 1;
  for (;;) {
    DLM_menu_setid(kTableMenu);
    DLM_menu_change(kTableMenu, 3, 0);
    DLM_menu_enabled(0, kTableMenu, 3, 1);
    DLM_menu_enabled(0, kTableMenu, 3, 2);
    const int32_t r = fktx_tblrun();
    const int32_t attention = FKTXLS.attention;
    if (r == kListLeft && (attention == DLM_ATTN_MENU || attention == DLM_ATTN_END)) break;
    if (r == -1) {
      DLM_menu_change(1, 14, 0);
      break;
    }
    // The end of the family ends the table too, whatever the run answered.
    if (attention == DLM_ATTN_MENU || attention == -1 || attention == DLM_ATTN_END) break;
  }
  fktx_tblpop(1);
  return fktx_lsstat();
}

}  // extern "C"

}  // namespace fktb

void fktx::table_scan_every_cell(bool on) { fktb::g_scan_every_cell = on; }

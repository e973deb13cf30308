// Drawing areas in list windows: the preview bracket, fitting and redrawing
// an area, the style window's picture menu and the element pick.
#include "partsfn/display/drawing_areas.h"

#include <cmath>
#include <cstring>

#include "common/drafting_services.h"
#include "partsfn/display/key_labels.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/model/part_checks.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// Draws model elements inside list window areas and lets the user pick from them. A preview runs
// between viewsave and viewrestore, which share g_preview; the other view function does nothing
// outside that bracket. Fitting computes an area's drawing parameters from the extent of the
// elements, and the picture menu applies them. Picking gathers elements in the temporary group,
// which stays filled for the caller. Drawing and indicating need the area made active first, and
// it is released again with window and object 0.
constexpr int32_t kNoPreview = -1;
constexpr int32_t kPickMask = 72;
constexpr int32_t kPickLabel = 2;
constexpr int32_t kEventPick = 1;
constexpr int32_t kEventArea = 2;
constexpr int32_t kTextType = 1000;
constexpr int32_t kCompoundText = 3018;
constexpr int32_t kPartOrigin = 2000;

// The instance doubles as the open mark: kNoPreview means that nothing is saved and the other
// fields hold nothing to restore.
struct PreviewBracket {
  int32_t instance = kNoPreview;
  int32_t view[4] = {};     // detail flag, instance, view, storing element
  int32_t pointer[4] = {};  // the pointer context
};
PreviewBracket g_preview;

void pick_label(int32_t window, uint32_t number) {
  int32_t result = 0;
  parts_pop_label(&result, window, kPickLabel, parts_text_id(8, number), 0, nullptr);
}

// Takes an element with its pieces out of the group, or adds and
// brightens them.
void toggle(const ElemPtr& element) {
  int32_t in = 0;
  C_group_sbinqtmp(&element, &in);
  // Visits the pieces from index 1 up until the query fails or gives no element, so an element
  // without pieces gets no calls.
  auto each_piece = [&](auto&& f) {
    ElemPtr piece{};
    for (int32_t i = 1; C_meqry_splchk(&element, i, &piece) == 0 && piece.elem != 0; ++i) f(piece);
  };
  if (in) {
    C_group_sbdeltmp(&element);
    C_disp_compbr(1, &element);
    each_piece([](const ElemPtr& p) {
      C_group_sbdeltmp(&p);
      C_disp_compbr(1, &p);
    });
    return;
  }
  C_mltmi_miactv(element.model);
  C_group_sbaddtmp(&element);
  C_disp_bright(2, &element);
  C_disp_compbr(2, &element);
  each_piece([](const ElemPtr& p) {
    C_group_sbaddtmp(&p);
    C_disp_compbr(2, &p);
  });
}

// A text whose characters are all blanks (or that has none).
bool blank_text(const ElemPtr& e) {
  // A length of 16 or less means there is no text. Above that the word count is twice the length
  // less 16: length 20 gives 24 words.
  int32_t header_length = C_mgqry_getdleng(&e);
  if (header_length <= 16) return true;
  int32_t words = 2 * header_length - 16;
  int32_t chars[512] = {};
  // A longer text is judged by its first 512 words only. A text that cannot be read counts as
  // blank and is therefore left out of an area pick.
  if (words > 512) words = 512;
  if (C_mgqry_retrve_l(&e, words, 32, chars) != 0) return true;
  for (int32_t i = 0; i < words; ++i) {
    // Only the low 16 bits of each word decide; the upper half is masked off.
    int32_t low = chars[i] & 0xFFFF;
    if (low != 0x2020 && low != 0x2000 && low != 0x4081) return false;
  }
  return true;
}

bool text_of_compound(const ElemPtr& e) {
  ElemPtr owner{};
  return C_mgqry_getvwptr(&e, &owner) == 0 && C_mgqry_getgt(&owner) == kCompoundText &&
         C_mgqry_getsgt(&owner) == 5;
}

// The elements of traversal classes 1 to 6 within the area of the two
// corners go to the group.
void pick_area(const double* a, const double* b) {
  // Two opposite corners become a closed rectangle: (0,0) and (4,3) give (0,0), (0,3), (4,3),
  // (4,0) and (0,0) again. The fifth point repeats the first, though the area has 4 sides.
  const double corners[5][2] = {{a[0], a[1]}, {a[0], b[1]}, {b[0], b[1]}, {b[0], a[1]}, {a[0], a[1]}};
  for (int i = 0; i < 4; ++i) C_geom_v2sto(corners[i], GPCOM.area_points[i]);
  C_geom_v2sto(GPCOM.area_points[0], GPCOM.area_points[4]);
  GPCOM.area_sides = 4;
  C_fkgp2_initrp();
  // The traversal state is saved here and restored in reverse order after the loop, so nothing in
  // between may return early.
  C_mltmi_mistrv(1);
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 0, 0, 1);
  ElemPtr at{MD.current_instance, 0}, next{};
  while (C_mgqry_nexte3(&at, &next) == 0 && next.elem != 0) {
    // Moved on before the filters, so that each continue goes to the following element instead of
    // meeting the same one again.
    at = next;
    int32_t type = 0, shown = 0;
    if (C_mgqry_rtrvhd(&next, &type, &shown) != 0 || !shown || C_mgqry_gethidb(&next)) continue;
    if (C_group_valide(&next) != 0) continue;
    if (type == kTextType && (text_of_compound(next) || blank_text(next))) continue;
    if (C_fkgp2_trpchk(&next) == 1) C_group_sbaddtmp(&next);
  }
  C_mgoper_rsttrv(2);
  C_mltmi_mistrv(2);
  // Brightens the whole group, including elements picked earlier.
  parts_pop_brightgroup(2);
}

struct WindowEvent {
  // Type -1 matches neither a pick nor an area, so a default event reads as nothing of interest.
  int32_t window = 0, kind = 0, type = -1;
};
WindowEvent window_event() {
  WindowEvent e;
  int32_t object = 0, record[3] = {};
  e.type = DLM_pop_QryEventType(&e.window, &object, record);
  e.kind = record[0];
  return e;
}

}  // namespace

extern "C" {

void parts_pop_viewsave(int32_t instance) {
  // A second save inside an open bracket is ignored; otherwise it would overwrite the state that
  // the restore has to bring back.
  if (g_preview.instance != kNoPreview) return;
  C_meqry_getvdp(g_preview.view);
  C_meoper_ptrax(11, g_preview.pointer);
  C_mltmi_mistrv(1);
  C_mgoper_rsttrv(1);
  C_mltmi_miattr(instance, 3, 1);
  g_preview.instance = instance;
}

void parts_pop_viewrestore(void) {
  if (g_preview.instance == kNoPreview) return;
  C_mltmi_miattr(g_preview.instance, 3, 0);
  C_meoper_setvdp(g_preview.view);
  C_meoper_ptrax(13, g_preview.pointer);
  C_mgoper_rsttrv(2);
  C_mltmi_mistrv(2);
  // Cleared last, which makes a repeated restore harmless and allows the next save.
  g_preview.instance = kNoPreview;
}

void parts_pop_viewactivate(const ElemPtr* view) {
  if (g_preview.instance == kNoPreview) return;
  // With the detail flag set, the saved view is activated before the one passed in.
  if (g_preview.view[0] == 1) C_mgoper_activdp(g_preview.view);
  C_mgoper_activvp(view);
}

int32_t parts_pop_fitdraw(int32_t window, int32_t object, double* parms) {
  parms[0] = parms[1] = parms[2] = 0.0;
  parms[3] = 1.0;
  if (DLM_pop_GetDrawParms(window, object, parms) != 0) return POP_DLGMGR_FAILED;
  double lo[2] = {}, hi[2] = {};
  int32_t failed = 0;
  C_mgqry_alelmnmx(lo, hi, &failed);
  int32_t x = 0, y = 0, w = 0, h = 0;
  if (DLM_pop_GetObjectSize(window, object, &x, &y, &w, &h) != 0) return POP_DLGMGR_FAILED;
  // Only 80 percent of the area is used, rounded down, which leaves a margin: 101 by 51 gives 80
  // by 40.
  int32_t usable_w = static_cast<int32_t>(std::floor(0.8 * w)), usable_h = static_cast<int32_t>(std::floor(0.8 * h));
  double fitted[kDrawParms];
  // The fit works on a copy, so a failed one leaves the caller with the parameters as they were
  // read.
  std::memcpy(fitted, parms, sizeof fitted);
  if (DLM_pop_GetWindowAllParm(usable_w, usable_h, (lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, std::fabs(hi[0] - lo[0]),
                               std::fabs(hi[1] - lo[1]), parms[2], UNITS.unit_length, fitted) != 0)
    return POP_DLGMGR_FAILED;
  std::memcpy(parms, fitted, sizeof fitted);
  return POP_DONE;
}

void parts_pop_redraw(int32_t window, int32_t object, int32_t mode, const ElemPtr* element) {
  DLM_pop_ChgDrawActive(window, object);
  C_disp_clrwdw();
  // Mode 5 alone sets its own traversal classes and traverses the element before the drawing call.
  if (mode == 5) {
    C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 8, 1);
    SSR_ssr_TraverseSSR(0, 0, element);
  }
  int32_t status = 0;
  SSR_ssr_ssr(mode, 0, element, &status);
  DLM_pop_ChgDrawActive(0, 0);
}

int32_t parts_pop_drawarea(int32_t* result, int32_t window, int32_t object, int32_t size) {
  C_mltmi_mistrv(1);
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(2, 5, 4, 0, 0, 0, 0, 0, 1);
  // Nothing has been made active or allocated when this fails, so there is only the code to set; a
  // failed fit further down must free the area and release it.
  if (DLM_pop_VisualMenuAllocate(window, object, size) != 0) {
    *result = POP_DLGMGR_FAILED;
    return 0;
  }
  DLM_pop_ChgDrawActive(window, object);
  double parms[kDrawParms];
  int32_t rc = parts_pop_fitdraw(window, object, parms);
  if (rc != POP_DONE) {
    DLM_pop_FreeDrawArea(window, object);
    DLM_pop_ChgDrawActive(0, 0);
    *result = rc;
    return 0;
  }
  DLM_pop_SetDrawParms(window, object, parms);
  DLM_pop_ChgDrawActive(0, 0);
  *result = POP_DONE;
  return 1;
}

int32_t parts_pop_pickelems(int32_t window, int32_t object, WinRequest*) {
  // Every pick starts from an empty group; earlier contents are lost.
  C_group_sbclrtmp();
  pick_label(window, 340);
  for (;;) {
    int32_t attention = 0;
    DLM_attn_attn(kPickMask, &attention);
    // The window event is queried only for a window attention; any other gets the default event
    // and ends the pick.
    WindowEvent e = attention == DLM_ATTN_WINDOW ? window_event() : WindowEvent{};
    // Whatever is not a pick or an area in this very drawing area ends the loop. The group is
    // unbrightened but not emptied, and the attention goes back to the caller to handle.
    if (attention != DLM_ATTN_WINDOW || e.window != window || e.kind != DLM_KIND_DRAW ||
        (e.type != kEventPick && e.type != kEventArea)) {
      parts_pop_brightgroup(1);
      return attention;
    }
    DLM_pop_ChgDrawActive(window, object);
    if (e.type == kEventPick) {
      ElemPtr picked{};
      DLM_attn_selpart(&picked);
      int32_t type = C_mgqry_getgt(&picked);
      // Type 0 and part origins are refused outright; the rest must pass the element type check,
      // except type 2003, which is accepted without it.
      if (type != 0 && type != kPartOrigin && (C_parts_ckelmtyp(type) != 0 || type == 2003)) toggle(picked);
      DLM_msg_detect();
      DLM_pop_ChgDrawActive(0, 0);
      continue;
    }
    // An area: its first corner here, the second at the next event.
    double first[2] = {}, second[2] = {};
    // Set before the first corner is indicated; pick_area raises the sides to 4 once both corners
    // are known.
    GPCOM.area_switch = 0;
    GPCOM.area_sides = 1;
    DLM_attn_ind(first);
    DLM_pop_ChgDrawActive(0, 0);
    pick_label(window, 333);
    DLM_attn_attn(kPickMask, &attention);
    WindowEvent corner = attention == DLM_ATTN_WINDOW ? window_event() : WindowEvent{};
    // A second area event in the same area completes the rectangle, and another window event ends
    // the pick. An attention from elsewhere only drops the first corner, and the loop waits
    // afresh.
    if (attention == DLM_ATTN_WINDOW && corner.window == window && corner.kind == DLM_KIND_DRAW &&
        corner.type == kEventArea) {
      DLM_pop_ChgDrawActive(window, object);
      DLM_attn_ind(second);
      pick_area(first, second);
      DLM_pop_ChgDrawActive(0, 0);
    } else if (attention == DLM_ATTN_WINDOW) {
      // Broken off by another event: the pick ends.
      parts_pop_brightgroup(1);
      return DLM_ATTN_WINDOW;
    }
    pick_label(window, 340);
  }
}

int32_t parts_pop_areawait(int32_t mode, int32_t window, int32_t object) {
  int32_t attention = 0;
  // The area is released for the wait and made active again afterwards, so the caller can go on
  // drawing in it.
  DLM_pop_ChgDrawActive(0, 0);
  DLM_attn_attn(mode, &attention);
  DLM_pop_ChgDrawActive(window, object);
  return attention;
}

void parts_pop_brightgroup(int32_t mode) {
  // Starts from the null element and continues from each one found; the group itself is not
  // changed, so the call can be repeated with another mode.
  ElemPtr at{0, 0}, next{};
  while (C_group_sbnxttmp(&at, &next) == 0 && next.elem != 0) {
    C_disp_bright(mode, &next);
    at = next;
  }
}

}  // extern "C"

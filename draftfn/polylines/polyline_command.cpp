// Item 7 of the line family, the polyline command: its menu (group 1 the
// method, 2 the display option, 3 the snap option), the pitch and grid it
// snaps to, the loop over its methods and its common exit.
#include "draftfn/polylines/polyline_routines.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// Runs one method after another on the state in FKLCCM, which the drawing, shifting, splitting and
// joining routines share. A method returns nonzero to end the command, or 0 when a menu pick has
// to be dealt with, and the loop then changes the method or the snap and calls it again. While a
// method is running it passes its menu picks to fklc_plmenu, which handles display changes on the
// spot and tells it whether to stop. Before drawing, a method calls fklc_plgrid to settle the
// grid, and what was picked there may already be its first input. Ways out of the command go
// through fklc_plend, which puts the display and the command state back.
constexpr int32_t kPlMsgMethod = 46, kPlMsgLeft = 125;
constexpr int32_t kPlMsgGridUsed = 130, kPlMsgPitch = 131, kPlMsgPitchLow = 133, kPlMsgPitchKeyed = 134;
constexpr int32_t kPlMsgGridPoint = 159, kPlMsgGridPick = 101;
constexpr int32_t kPlLineCycle = 10;

// The pitch comes from the placement family's default spacings at the
// first use and whenever the unit length changed since.
bool pl_pitch_set = false;
double pl_pitch_units = 0.0;

void pl_classes(int32_t last, int32_t flag) {
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, last, flag);
}

int32_t pl_run_method(int32_t method, int32_t* attention) {
  switch (method) {
    case 1:
    case 2: return fklc_pldraw(attention);
    case 3: return fklc_plshift(attention);
    default: break;
  }
  // Split and join run between the calls with 1 and 2, so the result is held in r and returned
  // only after the closing call.
  C_mltmi_mistrv(1);
  C_mltmi_mitrvs(1, 0, 1);
  const int32_t r = method == 4 ? fklc_plsplit(attention) : fklc_pljoin(attention);
  C_mltmi_mistrv(2);
  return r;
}

// The grid of the current view: its lattice element, else the pitch.
void pl_grid_query() {
  int32_t view = 0, result[5] = {}, status = 1;
  C_meqry_getax(&view, FKLCCM.axis);
  C_meqry_grid(1, &FKLCCM.grid, result, FKLCCM.definition, FKLCCM.table[0], FKLCCM.table[1], &status);
  const bool found = status == 0 && result[1] == 1;
  if (found) FKLCCM.count[0] = result[3], FKLCCM.count[1] = result[4];
  // Only a lattice counts as ready at once. With the pitch as source, grid_ready stays 0 and
  // fklc_plgrid asks the user first.
  FKLCCM.grid_ready = found ? 1 : 0;
  FKLCCM.grid_source = found ? 1 : 2;
}

}  // namespace

extern "C" int32_t C_fklc_polylin(void) {
  FKCMDW.command = fklc_pl::kRunning;
  FKLCCM.work = fklc_pl::none();
  C_mltmi_mistrv(1);
  C_mltmi_mitrvs(1, 0, 1);
  DLM_menu_setid(fklc_pl::kMenu);
  FKLCCM.method = DLM_menu_query(fklc_pl::kGroupMethod);
  while (FKLCCM.method < 1 || FKLCCM.method > 5) {
    DLM_msg_pcmsg(kPlMsgMethod);
    int32_t a = 0;
    DLM_attn_attn(draftfn_calls::kMaskMenuOrEnd, &a);
    if (a == DLM_ATTN_END) {
      fklc_plend();
      return 1;
    }
    int32_t group = 0, item = 0;
    DLM_attn_mnuslt(&group, &item);
    // A pick in another menu group gives method 0, so the loop asks again.
    FKLCCM.method = group == fklc_pl::kGroupMethod ? item : 0;
    DLM_msg_clrmsg(kPlMsgMethod);
  }
  FKLCCM.snap_choice = DLM_menu_query(fklc_pl::kGroupSnap);
  FKLCCM.snap = static_cast<uint8_t>(FKLCCM.snap_choice & 0xFF);
  if (!pl_pitch_set || UNITS.unit_length != pl_pitch_units) {
    FKLCCM.pitch[0] = FKAPCM.spacing[0];
    FKLCCM.pitch[1] = FKAPCM.spacing[1];
    pl_pitch_set = true;
  }
  pl_pitch_units = UNITS.unit_length;
  pl_grid_query();
  for (;;) {
    C_mltmi_mitrvs(2, 0, 1);
    pl_classes(0, 0);
    int32_t attention = 0;
    if (pl_run_method(FKLCCM.method, &attention) != 0) {
      fklc_plend();
      return 1;
    }
    // The method has usually seen this pick through fklc_plmenu, which only decided that it had to
    // stop; the change of method is made here.
    int32_t group = 0, item = 0;
    DLM_attn_mnuslt(&group, &item);
    if (group == -1) {
      DLM_msg_clrlin(kPlLineCycle);
      DLM_msg_pcmsg(kPlMsgLeft);
      FKLCCM.snap = 0;
      FKLCCM.grid_ready = 0;
      FKLCCM.snap_choice = 0;
      FKLCCM.method = 0;
      fklc_plend();
      return 0;
    }
    if (group == fklc_pl::kGroupSnap) {
      FKLCCM.snap = static_cast<uint8_t>(item & 0xFF);
      FKLCCM.snap_choice = item;
      continue;
    }
    // A different method puts the snap back to the grid, in the state and in the menu alike.
    // Picking the current method again leaves the snap as it was.
    if (item != FKLCCM.method && item >= 1 && item <= 5) {
      FKLCCM.method = item;
      FKLCCM.snap = fklc_pl::kSnapGrid;
      FKLCCM.snap_choice = 1;
      DLM_menu_change(fklc_pl::kMenu, fklc_pl::kGroupSnap, 1);
    }
    DLM_menu_enabled(FKLCCM.method >= 4 ? 0 : 1, fklc_pl::kMenu, fklc_pl::kGroupSnap, -2);
    // A lattice stays ready for the next method, while a pitch has to be settled again in
    // fklc_plgrid.
    FKLCCM.grid_ready = FKLCCM.grid_source == 1 ? 1 : 0;
  }
}

void fklc_plend(void) {
  if (FKLCCM.display == fklc_pl::kShowBright && FKDISP.highlight != 3) {
    pl_classes(8, 1);
    if (FKDISP.highlight == 2) {
      C_disp_redrvw(1);
    } else {
      int32_t status = 0;
      SSR_ssr_ssr(1, 0, nullptr, &status);
    }
  }
  pl_classes(0, 0);
  C_mltmi_mistrv(2);
  FKCMDW.command = 0;
}

// The answer tells the method how to go on: 0, the pick was dealt with here; 1, the snap was
// turned to a grid that is not ready, so the method must be started again to settle it; 2, the
// method has to stop. A pick in the method group gives 2 even for the method already running.
int32_t fklc_plmenu(void) {
  int32_t group = 0, item = 0;
  DLM_attn_mnuslt(&group, &item);
  if (group == -1) {
    FKLCCM.snap_choice = 0;
    FKLCCM.method = 0;
    return 2;
  }
  if (group == fklc_pl::kGroupSnap) {
    FKLCCM.snap = static_cast<uint8_t>(item & 0xFF);
    FKLCCM.snap_choice = item;
    const bool drawing = FKLCCM.method >= 1 && FKLCCM.method <= 3;
    return drawing && FKLCCM.snap == fklc_pl::kSnapGrid && FKLCCM.grid_ready == 0 ? 1 : 0;
  }
  if (group == fklc_pl::kGroupDisplay) {
    FKLCCM.display = item == 1 ? fklc_pl::kShowBright : fklc_pl::kShowNormal;
    fklc_plshow();
    return 0;
  }
  return 2;
}

void fklc_plshow(void) {
  C_mltmi_mistrv(1);
  C_mltmi_mitrvs(2, 0, 1);
  int32_t status = 0;
  if (FKLCCM.display == fklc_pl::kShowNormal) {
    pl_classes(8, 1);
    if (FKDISP.highlight == 2) {
      C_disp_redrvw(1);
      // The redraw covers the whole display, so the elements being worked on are brightened again
      // afterwards. They are read from FKLCCM, which is why PolylineDraw copies its own there
      // after each wait.
      for (const ElemPtr* e : {&FKLCCM.work, &FKLCCM.second, &FKLCCM.mark})
        if (fklc_pl::exists(*e)) C_disp_bright(2, e);
    } else {
      SSR_ssr_ssr(1, 0, nullptr, &status);
    }
  } else if (FKLCCM.display == fklc_pl::kShowBright) {
    if (FKDISP.highlight != 2) C_mgqry_walkrst();
    C_mgoper_sttrvs(4, 0, 0, 0, 0, 0, 0, 0, 0);
    C_mltmi_micrnt(MD.current_instance);
    bool kept = false;
    ElemPtr e{0, 0}, next{0, 0};
    while (C_mgqry_nexte(&e, &next) == 0 && next.elem != 0) {
      e = next;
      if (C_mgqry_getgt(&e) != ELEM_CURVE_21 || C_mgrpl_elmsho(&e) != 1) continue;
      if (C_mgqry_getbrtb(&e) == 1) {
        C_disp_bright(2, &e);
        kept = true;
      } else if (FKDISP.highlight == 2) {
        C_disp_bright(2, &e);
      } else {
        SSR_ssr_ssr(5, 0, &e, &status);
      }
    }
    // If none of the polylines shown was found bright, the three working elements in FKLCCM are
    // forgotten.
    if (!kept) FKLCCM.work = FKLCCM.second = FKLCCM.mark = fklc_pl::none();
  }
  C_mltmi_mistrv(2);
  pl_classes(0, 0);
}

// Settles the grid before drawing. The answer 0 means go on with nothing picked; kGridPoint,
// kGridPosition and kGridPolyline mean the user skipped the pitch and gave the first input, which
// the caller must read without waiting again. Only method 1 takes points and positions; the others
// take a polyline.
int32_t fklc_plgrid(void) {
  if (FKLCCM.snap == fklc_pl::kSnapFree || (FKLCCM.grid_ready != 0 && FKLCCM.grid_source != 0)) {
    int32_t status = 1;
    C_mgqry_ptrchk(&FKLCCM.grid, &status);
    if (status == 0 && FKLCCM.grid_source == 1 && FKLCCM.snap == fklc_pl::kSnapGrid) DLM_msg_pcmsg(kPlMsgGridUsed);
    return 0;
  }
  const bool points = FKLCCM.method == 1;
  for (;;) {
    DLM_msg_pcmsg(points ? kPlMsgGridPoint : kPlMsgGridPick);
    DLM_msg_pcmsgd(kPlMsgPitch, 2, FKLCCM.pitch);
    int32_t a = 0;
    DLM_attn_attn(points ? 7 : 5, &a);
    if (a == DLM_ATTN_PICK) {
      ElemPtr e{}, member{};
      int32_t type[2] = {}, member_type[2] = {};
      double at[2];
      DLM_attn_select(&e, type, &member, member_type, at);
      if ((points && type[0] == ELEM_POINT) || (!points && type[0] == ELEM_CURVE_21)) {
        FKLCCM.grid_ready = 1;
        return points ? fklc_pl::kGridPoint : fklc_pl::kGridPolyline;
      }
    } else if (a == DLM_ATTN_POSITION && points) {
      FKLCCM.grid_ready = 1;
      return fklc_pl::kGridPosition;
    } else if (a == DLM_ATTN_KEYIN) {
      double v[2] = {0.0, 0.0};
      int32_t keyed = 0;
      DLM_attn_keydbl(2, &keyed, v);
      DLM_msg_pcmsg(kPlMsgPitchKeyed);
      if (keyed < 1) continue;
      // One keyed value serves both directions: 5 gives a pitch of 5 by 5. Both values must be
      // above kPitchMin, or the old pitch stays and the question is asked again.
      if (keyed == 1) v[1] = v[0];
      if (v[0] <= fklc_pl::kPitchMin || v[1] <= fklc_pl::kPitchMin) {
        DLM_msg_pcmsg(kPlMsgPitchLow);
        continue;
      }
      FKLCCM.pitch[0] = v[0];
      FKLCCM.pitch[1] = v[1];
      DLM_msg_pcmsgd(kPlMsgPitch, 2, FKLCCM.pitch);
      FKLCCM.grid_ready = 1;
      return 0;
    } else if (a == DLM_ATTN_REPLY) {
      return 0;
    } else if (a == DLM_ATTN_MENU) {
      return fklc_pl::kGridMenu;
    } else if (a == DLM_ATTN_END) {
      return fklc_pl::kGridEnd;
    }
  }
}

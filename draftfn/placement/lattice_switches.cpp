// The lattice switches of the main program's global menu: item 26 the
// lattice record's second switch, item 27 its display, kept in step with
// menu 5 of block 1.
#include <initializer_list>

#include "draftfn/placement/lattice_scopes.h"
#include "platform/ssrlib/ssrlib.h"

namespace fkap {

void lattice_menu_state(int32_t group, bool on) {
  DLM_menu_setblock(kLatticeBlock);
  DLM_menu_change(kLatticeMenu, group, on ? 1 : 2);
  DLM_menu_endblock(kLatticeBlock);
}

void lattice_draw() {
  if (SSR_ltc_draw(MD.current_instance) != 0) return;
  DLM_msg_setblock(kLatticeBlock);
  DLM_msg_msgboxxb(kLatticeBlock, 4, 4, 4, 0);
  DLM_msg_endblock(kLatticeBlock);
}

void lattice_display(LatticeRecord& r, bool on) {
  if (on) {
    r.display = 1;
    DLM_mbar_atchange(kGlobalDisplay, 0, 1);
    lattice_menu_state(kDisplayGroup, true);
    lattice_draw();
  } else {
    SSR_ltc_erase(MD.current_instance);
    r.display = 0;
    DLM_mbar_atchange(kGlobalDisplay, 0, 0);
    lattice_menu_state(kDisplayGroup, false);
  }
}

}  // namespace fkap

extern "C" {

int32_t C_fkap_tglvw(int32_t item) {
  if (item != fkap::kGlobalSwitch && item != fkap::kGlobalDisplay) return 0;
  fkap::LatticeModelScope model;
  LatticeRecord r{};
  int32_t st = 1;
  if (C_meqry_ltcrec(1, &r, &st) != 0) return 0;
  if (item == fkap::kGlobalSwitch) {
    r.second = r.second == 1 ? 0 : 1;
    DLM_mbar_atchange(fkap::kGlobalSwitch, 0, r.second);
    fkap::lattice_menu_state(fkap::kSwitchGroup, r.second == 1);
  } else {
    fkap::OverlayScope overlay;
    fkap::lattice_display(r, r.display != 1);
  }
  // The record belongs to the view of the model current before the
  // overlay's.
  C_meqry_ltcrec(2, &r, &st);
  return 0;
}

int32_t C_fkap_tglref(void) {
  fkap::LatticeModelScope model;
  LatticeRecord r{};
  int32_t st = 1;
  const bool present = C_meqry_ltcrec(1, &r, &st) == 0 && r.spacing[0] != fkap::kEmptyLattice;
  for (int32_t item : {fkap::kGlobalSwitch, fkap::kGlobalDisplay}) {
    const int32_t ticked = item == fkap::kGlobalSwitch ? r.second == 1 : r.display == 1;
    DLM_mbar_atchange(item, 1, present ? 1 : 0);
    DLM_mbar_atchange(item, 0, present ? ticked : 0);
  }
  return 0;
}

}  // extern "C"

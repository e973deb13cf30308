// What the lattice command and the global menu's lattice switches share:
// the model made current for the lattice work, the active overlay's model
// made current while the overlay mode is on, and the display switch.
#ifndef TARVEX_DRAFTFN_PLACEMENT_LATTICE_SCOPES_H
#define TARVEX_DRAFTFN_PLACEMENT_LATTICE_SCOPES_H

#include <cstdint>

#include "draftfn/frame/drafting_calls.h"
#include "platform/fnlib2/fnlib2.h"

namespace fkap __attribute__((visibility("hidden"))) {

constexpr int32_t kLatticeBlock = 1;
constexpr int32_t kLatticeMenu = 5;   // the menu of an existing lattice
constexpr int32_t kDisplayGroup = 2;  // item 1 on, 2 off
constexpr int32_t kSwitchGroup = 3;
constexpr int32_t kGlobalSwitch = 26;   // the global menu's second switch
constexpr int32_t kGlobalDisplay = 27;  // and its lattice display
// An x spacing of 0 marks a lattice record that holds no lattice.
constexpr double kEmptyLattice = 0.0;

// Keeps MD word 2 (the current model) and makes the instance of word 3
// current; makes the kept one current again at the end.
class LatticeModelScope {
 public:
  LatticeModelScope() : kept_(MD.current_model) { C_mltmi_micrnt(MD.current_instance); }
  ~LatticeModelScope() { C_mltmi_micrnt(kept_); }
  LatticeModelScope(const LatticeModelScope&) = delete;
  LatticeModelScope& operator=(const LatticeModelScope&) = delete;

 private:
  int32_t kept_;
};

// While the overlay mode of FKOVY2 is 1: the active overlay's model made
// current, the one current before made current again at the end.
class OverlayScope {
 public:
  OverlayScope() {
    if (FKOVY2.mode != 1) return;
    const int32_t n = C_ovut2_getact();
    if (n < 1 || n > 200 || FKOVY2.instance[n - 1] == 0) return;
    kept_ = MD.current_instance;
    C_mltmi_micrnt(FKOVY2.instance[n - 1]);
  }
  ~OverlayScope() {
    if (kept_ != 0) C_mltmi_micrnt(kept_);
  }
  OverlayScope(const OverlayScope&) = delete;
  OverlayScope& operator=(const OverlayScope&) = delete;

 private:
  int32_t kept_ = 0;
};

// Mode 1 shows menu 4 (a new lattice) and reads the spacing mode (1
// regular, 2 lists) from its group 5; otherwise group 4 (spacing mode),
// group 2 (display) and group 3 (second switch) of menu 5 are set from the
// arguments and menu 5 is shown.
void fkap_mnusts(int32_t mode, int32_t* spacing_mode, int32_t display, int32_t second);

// Item 1 (on) or 2 (off) the chosen item of a group of menu 5.
void lattice_menu_state(int32_t group, bool on);
// Draws the lattice of the current view; a notice when nothing was drawn.
void lattice_draw();
// Switches the display on or off: the record's flag, global item 27 and
// group 2 of menu 5, the drawing.
void lattice_display(LatticeRecord& r, bool on);

}  // namespace fkap

#endif

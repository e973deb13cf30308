// Block 2, lines: the entry, its item table and the sub-menu choices it
// keeps in FKLCMN.
#include "draftfn/frame/family_loops.h"

namespace {

// Selects a sub-menu, greys its item 4 first where the item asks for it,
// and reads the choice of a group.
int32_t line_choice(int32_t menu, bool grey_item4, int32_t group) {
  DLM_menu_setid(menu);
  if (grey_item4) DLM_menu_enabled(0, menu, 4, -2);
  return DLM_menu_query(group);
}

int32_t line_dispatch(int32_t item) {
  switch (item) {
    case 1: return C_fklc_horline(FKLCMN.extent = line_choice(2, true, 2));
    case 2: return C_fklc_verline(FKLCMN.extent = line_choice(3, true, 2));
    case 3: return C_fklc_parline(FKLCMN.extent = line_choice(4, false, 2));
    case 4: return C_fklc_perline(FKLCMN.extent = line_choice(5, false, 2));
    case 5: return C_fklc_angline(FKLCMN.extent = line_choice(6, false, 2));
    case 6: {
      int32_t choice = FKLCMN.item6_choice = line_choice(7, true, 3);
      return choice == 3 ? C_fklc_extline() : C_fklc_tanline(choice);
    }
    case 7: return C_fklc_polylin();
    case 8:
      FKLCMN.circle_given = line_choice(9, false, 5);
      FKLCMN.rounding = DLM_menu_query(6);
      return C_fklc_polygon();
    case 9: return C_fklc_rectang(FKLCMN.item9_choice = line_choice(10, true, 7));
    case 10: return C_fklc_divline(FKLCMN.item10_choice = line_choice(11, false, 8));
    default: return 0;
  }
}

}  // namespace

extern "C" int32_t C_fklc_mainlc(void) { return draftfn_frame::line_loop(line_dispatch); }

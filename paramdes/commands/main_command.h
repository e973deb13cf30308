// The parametric design command: its entry, the entries of its sub-menus
// and the settings it prepares when it starts.
#ifndef TARVEX_PARAMDES_COMMANDS_MAIN_COMMAND_H
#define TARVEX_PARAMDES_COMMANDS_MAIN_COMMAND_H

#include <cstdint>

extern "C" {

enum {
  kFkpdBlock = 6,            // menu and message block of the command
  kFkpdMainMenu = 1,
  kFkpdAttnEnd = 6,          // attention: end of the command
  kFkpdAttnMenu = 5,         // attention: a menu pick
  kFkpdMsgChoose = 1,        // prompt while no item is chosen
  kFkpdMsgStoreFailed = 99,  // a model store failed
  kFkpdAckMask = 0x200000,   // an acknowledgement wait
};

// The command: runs until the operator ends it; always 1.
int32_t C_fkpd_mainpd(void);

// The sub-menus of the main menu, each answering the attention code that
// ended it (0 nothing chosen, 5 a menu pick for the level above, 6 the
// end of the command).  Items 1 to 3 keep the parameter pop-up's state and
// window words up to date.
int32_t fkpd_modify_menu(int32_t* popup_state, int32_t* popup_window);
int32_t fkpd_step(int32_t* popup_state, int32_t* popup_window);
int32_t fkpd_prmdef_menu(int32_t* popup_state, int32_t* popup_window);
int32_t fkpd_con_menu(void);
int32_t fkpd_conlist_menu(void);
int32_t fkpd_disp_menu(void);
// Items 9 and 10 of the constraint sub-menu: the automatic recognition and
// its settings window.
int32_t fkpd_auto(void);
int32_t fkpd_autotol(void);

// Writes the recognition tolerances' defaults into PDTOLER unless they were
// written before; 0.
int32_t fkpd_tol_init(void);

}  // extern "C"

#endif

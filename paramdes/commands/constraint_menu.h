// The constraint sub-menu (menu 6 of block 6) and the entries of its
// definition sub-commands.
#ifndef TARVEX_PARAMDES_COMMANDS_CONSTRAINT_MENU_H
#define TARVEX_PARAMDES_COMMANDS_CONSTRAINT_MENU_H

#include <cstdint>

extern "C" {

enum {
  kFkpdConMenu = 6,
  kFkpdMsgNoSystem = 98,
  kFkpdMsgAxisDiffers = 97,
};

// The definition sub-commands of items 1 to 8, each with its own sub-menu
// (7 to 14); each answers 5 after a menu pick outside its sub-menu and 6 at
// the end of the command.
int32_t fkpd_con_dim(void);
int32_t fkpd_con_vertex(void);
int32_t fkpd_con_coin(void);
int32_t fkpd_con_tangent(void);
int32_t fkpd_con_mid(void);
int32_t fkpd_con_conc(void);
int32_t fkpd_con_par(void);
int32_t fkpd_con_perp(void);

}  // extern "C"

#endif

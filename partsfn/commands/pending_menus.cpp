// The menus of the main menu that are not built yet: each leaves its item
// of the main menu unchosen, so that the main menu does not start it again,
// and answers 0 (done) without showing anything.
#include "partsfn/commands/pending_menus.h"

#include "platform/dlgmgr/dlgmgr.h"

namespace {

int32_t pending_menu_done() {
  DLM_menu_change(1, 1, 0);
  return 0;
}

}  // namespace

extern "C" {

int32_t parts_submenu(int32_t*) { return pending_menu_done(); }
int32_t parts_file_menu(int32_t*) { return pending_menu_done(); }
int32_t parts_update_menu(int32_t*) { return pending_menu_done(); }
int32_t C_parts_mntable(int32_t*) { return pending_menu_done(); }
int32_t C_parts_mnhidden(int32_t*) { return pending_menu_done(); }
int32_t parts_refpart_menu(int32_t*) { return pending_menu_done(); }

}  // extern "C"

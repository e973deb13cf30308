// The menus that are not built yet: each leaves its item of the menu that
// started it unchosen, so that the menu does not start it again, and
// answers 0 (done) without showing anything.
#include "partsfn/commands/pending_menus.h"

#include "platform/dlgmgr/dlgmgr.h"

namespace {

int32_t pending_menu_done(int32_t menu = 1) {
  DLM_menu_change(menu, 1, 0);
  return 0;
}

}  // namespace

extern "C" {

int32_t parts_refpart_menu(int32_t*) { return pending_menu_done(); }

}  // extern "C"

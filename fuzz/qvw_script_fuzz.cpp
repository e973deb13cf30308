// qvw's session scripts: the input is a script, read as qvw reads it; its
// drawing actions then run as in a session (new, draw, and svg into
// memory: no file is written), so that the numbers of `draw` reach the
// model and the pictures.  A picture must hold no number that is not
// finite.  Actions that reach the file system, modules or the data
// manager are read but not run.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/svg_markup.h"
#include "hosts/qvw/draw_actions.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "platform/ssrlib/ssrlib_host.h"

namespace {

constexpr int kMostActions = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  coreutil_host::reset();
  ssrlib_host::reset();
  dlgmgr_host::reset();
  qvw::forget_drawn_names();
  std::string error;
  if (!dlgmgr_host::load_script_text(std::string(reinterpret_cast<const char*>(data), size), "fuzz.qvw", &error))
    return 0;
  bool model = false;
  for (int n = 0; n < kMostActions; ++n) {
    const dlgmgr_host::Action* next = dlgmgr_host::peek_action();
    if (!next) break;
    const dlgmgr_host::Action a = *next;
    dlgmgr_host::take_action();
    std::string why;
    if (a.word == "new") {
      qvw::forget_drawn_names();
      const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
      model = coreutil_host::new_model() != 0 && coreutil_host::make_view("V1", axis).elem != 0;
    } else if (a.word == "draw" && model) {
      qvw::draw_host_action(a, &why);
    } else if (a.word == "svg" && model) {
      ElemPtr view = coreutil_host::find_view(MD.current_instance, a.args[0].c_str());
      if (C_mgqry_getgt(&view) == ELEM_VIEW && fuzzsvg::non_finite_in_markup(ssrlib_host::svg_of(view))) std::abort();
    }
  }
  return 0;
}

// Calls an analysis command makes around its cycles whose work belongs to
// the real model database: the two start calls of a new start (the first
// of them again when a cycle ends and on leaving) and the release of the
// picks the boundary builder highlighted.  The builder here highlights
// nothing, so none of them changes the model; each is noted in the dialog
// manager's transcript, so that a test sees where a command makes it.
#include <string>

#include "platform/coreutil/coreutil.h"

namespace cu_context {
void note(const std::string& text);
}  // namespace cu_context

extern "C" {

int32_t C_mgoper_cmdrst(void) {
  cu_context::note("command restart");
  return 0;
}

int32_t C_mgoper_cmdini(void) {
  cu_context::note("command start");
  return 0;
}

int32_t C_bnd_hlrels(int32_t mode, int32_t flag) {
  cu_context::note("highlight release " + std::to_string(mode) + " " + std::to_string(flag));
  return 0;
}

}  // extern "C"

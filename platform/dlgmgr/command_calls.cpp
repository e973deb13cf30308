// Calls a command makes around its cycles and prompts whose work belongs
// to the real dialog manager: the command switch (1 when a command starts
// afresh, 0 when a cycle ends or the command leaves), the preparation
// before a prompt, with its code, and the follow-up of an element pick.
// Here each is written to the transcript, so that a test sees where a
// command makes it; the switch's last value is kept for the host.
#include <string>

#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "platform/dlgmgr/dlgmgr_state.h"

namespace {
int32_t g_command_switch = 0;
}  // namespace

extern "C" {

int32_t DLM_cmd_switch(int32_t on) {
  g_command_switch = on;
  dlgmgr_state::record("switch " + std::to_string(on));
  return 0;
}

int32_t DLM_prompt_prep(int32_t code) {
  dlgmgr_state::record("prep " + std::to_string(code));
  return 0;
}

int32_t DLM_attn_pickfup(const ElemPtr* pick, const int32_t* type) {
  dlgmgr_state::record("pick follow-up " + std::to_string(pick ? pick->elem : 0) + " type " +
                       std::to_string(type ? type[0] : 0));
  return 0;
}

int32_t DLM_stat_field(int32_t field, const char* text) {
  dlgmgr_state::record("status " + std::to_string(field) + " " + std::string(text ? text : ""));
  return 0;
}

}  // extern "C"

namespace dlgmgr_host {
int32_t command_switch() { return g_command_switch; }
}  // namespace dlgmgr_host

// The parts command: its entry from the CAD main program and the main menu
// (menu 1).
#include "partsfn/commands/parts_command.h"

#include <cstring>

#include "common/drafting_services.h"
#include "common/param_data_services.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/search_criteria.h"
#include "partsfn/commands/active_part_menu.h"
#include "partsfn/commands/menu_loop.h"
#include "partsfn/commands/menu_updates.h"
#include "partsfn/commands/file_menu.h"
#include "partsfn/commands/library_updates.h"
#include "partsfn/commands/reference_commands.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/status_messages.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_displays.h"
#include "partsfn/model/part_kinds.h"
#include "partsfn/tables/bom_table.h"
#include "partsfn/tables/hidden_command.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/fnlib2/fnlib2.h"

namespace {

constexpr int32_t kMenuBlock = 7;
constexpr int32_t kDrawingModel = 3;
constexpr int32_t kLibrarySlot = 6;
constexpr int32_t kCriteriaFailed = 212;
constexpr int32_t kPatternBytes = 21;
constexpr int32_t kNameBufferBytes = 257;

// The model-file word seen last, and whether each form's name pattern was
// built (data-manager form, workstation form).
int32_t command_model_file_seen = 0;
bool command_pattern_built[2] = {false, false};

// The name pattern of a model-name field layout: one asterisk a field up to
// the first zero width (at most 8), joined by commas.
void command_name_pattern(const int32_t* widths, char* pattern) {
  std::memset(pattern, 0, kPatternBytes);
  size_t n = 0;
  for (int32_t i = 0; i < 8 && widths[i] != 0; ++i) {
    if (i > 0) pattern[n++] = ',';
    pattern[n++] = '*';
  }
}

// Writes the library-list pattern of the form into wildcard slot 6 (once
// per form, or again for a new model file); 0 or 212.
int32_t command_library_criteria(int32_t form, bool new_file) {
  if (new_file) command_pattern_built[0] = command_pattern_built[1] = false;
  bool workstation = form == kPartsLocationWorkstation;
  unsigned char volume = 0;
  char group[5] = {}, user[7] = {}, drive = 0, directory[256] = {};
  C_parts_paglval(PARTS_GV_GET, 1, &volume);
  C_parts_paglval(PARTS_GV_GET, 2, group);
  C_parts_paglval(PARTS_GV_GET, 3, user);
  C_parts_paglval(PARTS_GV_GET, 17, &drive);
  C_parts_paglval(PARTS_GV_GET, 18, directory);
  int32_t widths[8] = {};
  char codes[16] = {};
  if (C_flut_ptnflds(workstation ? static_cast<unsigned char>(drive) : volume, group, widths, codes) != 0) {
    std::memset(widths, 0, sizeof widths);
    if (workstation) {
      widths[0] = 24;
    } else {
      widths[0] = 16;
      widths[1] = 4;
    }
  }
  IdmSearchCriteria criteria{};
  int32_t rc = workstation ? C_flut_wildrtrv_os(kLibrarySlot, &criteria) : C_flut_wildrtrv(kLibrarySlot, &criteria);
  if (rc != 0) return kCriteriaFailed;
  bool& built = command_pattern_built[workstation ? 1 : 0];
  if (new_file || !built) {
    char pattern[kPatternBytes];
    command_name_pattern(widths, pattern);
    IDM_idm_idmmodel_putModelnameS(&criteria, pattern);
    built = true;
  }
  rc = workstation ? C_flut_wildrplc_os(kLibrarySlot, &criteria) : C_flut_wildrplc(kLibrarySlot, &criteria);
  return rc != 0 ? kCriteriaFailed : 0;
}

// The default library drawing name: the active overlay's name, or the
// drawing manager's item of the form; parts global values 4 and 19.
void command_default_drawing(int32_t form) {
  char name[kNameBufferBytes] = {};
  if (FKOVY2.mode == 1) {
    int32_t overlay = C_ovut2_getact();
    if (overlay >= 1 && overlay <= 200) std::memcpy(name, OVLY.entry[overlay - 1].name, sizeof OVLY.entry[0].name);
  } else {
    C_parts_gtdrmcm(form == kPartsLocationWorkstation ? 9 : 6, name);
  }
  C_parts_paglval(PARTS_GV_SET, 4, name);
  C_parts_paglval(PARTS_GV_SET, 19, name);
}

// The placement values go back to their defaults once per model file; true
// when the model file is new.
bool command_model_file_reset() {
  if (QVFILE.model_file == command_model_file_seen) return false;
  command_model_file_seen = QVFILE.model_file;
  double scale = 1.0;
  C_parts_paglval(PARTS_GV_SET, 11, &scale);
  C_parts_paglval(PARTS_GV_SET, 12, nullptr);
  C_parts_paglval(PARTS_GV_SET, 13, nullptr);
  C_parts_tblend();
  return true;
}

int32_t command_main_dispatch(PartsMenuLoop* loop, int32_t row, int32_t item) {
  int32_t* refusal = loop->refusal;
  if (row == 1) {
    int32_t (*one_shot)(int32_t*) = nullptr;
    switch (item) {
      case 1: return parts_submenu(refusal);
      case 2: one_shot = parts_file_menu; break;
      case 3: one_shot = parts_update_menu; break;
      case 4: one_shot = C_parts_mntable; break;
      case 5: return C_parts_mnhidden(refusal);
      case 6: return parts_refpart_menu(refusal);
      default: return 0;
    }
    int32_t rc = one_shot(refusal);
    if (rc == 5 || rc == 6) return rc;
    DLM_menu_change(1, 1, 0);
    return 0;
  }
  if (row == 2 && (item == 1 || item == 2)) {
    parts_set_partcolor(item == 1 ? 2 : 1);
    return 0;
  }
  if (row == 24 && item == 1) loop->exit_request = 1;
  return 0;
}

// The main menu: set up, loop, restore.
void command_main_menu() {
  C_utdim_dmint2();
  C_mltmi_micrnt(MD.active_instance);
  C_mltmi_mistrv(1);
  C_mgoper_rsttrv(1);
  C_mltmi_mitrvs(1, 0, 1);
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 0);
  int32_t view[4] = {};
  C_meqry_getvdp(view);
  C_mgoper_activdp(view);
  C_pdu_selcnt(1);
  C_pdu_selmask(0, 0, 0);
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  int32_t refusal = 0;
  const PartsMenuShape shape{1, 1, 1, command_main_dispatch};
  parts_menu_loop(&shape, &refusal);
  ElemPtr active{0, 0};
  C_parts_gtactpa(&active);
  if (active.elem != 0) C_parts_chparmpa(&active);
  C_pdu_selcnt(2);
  C_mltmi_mistrv(2);
  C_mgoper_rsttrv(2);
}

}  // namespace

extern "C" {

int32_t C_parts_mainpa(void) {
  const int32_t form = parts_location_form();
  DLM_menu_setblock(kMenuBlock);
  DLM_msg_setblock(kPartsMessageBlock);
  DLM_text_setblock(kPartsTextBlock);
  if (C_sgldbl_qrymtype() != kDrawingModel) {
    DLM_msg_clrlin(2);
    C_parts_dspmsg(parts_message_id(25, 436));
    int32_t code = 0;
    DLM_attn_attn(0x200000, &code);
  } else {
    command_default_drawing(form);
    bool new_file = command_model_file_reset();
    if (command_library_criteria(form, new_file) != 0) {
      C_parts_dsperror(1);
    } else {
      int32_t model_mode = C_parts_gtmodelm(), pick_mode = C_parts_gtpckelm();
      C_parts_stmodelm(1);
      C_parts_stpckelm(1);
      command_main_menu();
      C_parts_stmodelm(model_mode);
      C_parts_stpckelm(pick_mode);
    }
  }
  DLM_text_endblock(kPartsTextBlock);
  DLM_msg_endblock(kPartsMessageBlock);
  DLM_menu_endblock(kMenuBlock);
  return 1;
}

}  // extern "C"

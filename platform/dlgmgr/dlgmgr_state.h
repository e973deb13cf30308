// Inner state of the dialog manager stand-in (not exported).
#ifndef TARVEX_PLATFORM_DLGMGR_DLGMGR_STATE_H
#define TARVEX_PLATFORM_DLGMGR_DLGMGR_STATE_H

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/dlgmgr/dlgmgr_host.h"

namespace dlgmgr_state {

// An enable rule: flag for (menu or -1 every menu, group, item or -2 every
// item).  The latest rule that covers an item decides.
struct EnableRule {
  int32_t menu, group, item, flag;
};

struct MenuBlock {
  int32_t current_menu = 0;                                     // 0 none
  std::map<std::pair<int32_t, int32_t>, int32_t> chosen;        // (menu, group) -> item
  std::vector<EnableRule> rules;
};

struct Object {
  int32_t kind = 0;  // DlmObjectKind once known, 0 before
  std::string label;
  std::string keyin;
  int32_t keyin_max = 255;
  int32_t keyin_protected = 0;  // DLM_pop_SetKeyinEditFlag 1: the operator cannot type
  int32_t keyin_nls = 0;
  int32_t button = 0;
  int32_t enabled = 1;
  int32_t shown = 1;
  int32_t event = 0;
  std::vector<std::string> lines;  // list lines (the columns joined by a tab)
  std::set<int32_t> highlighted;
  bool one_highlight = false;  // after highlight mode 5: a pick replaces the highlight
  int32_t chosen_line = 0;
  int32_t select_flag = 1;  // DLM_pop_SelListFlag: 0 the list takes no picks
  int32_t top_line = 1;
  int32_t x = 0, y = 0, width = 100, height = 20;
  double draw[4] = {0.0, 0.0, 0.0, 1.0};
  int32_t scroll_min = 1, scroll_max = 1, scroll_step = 1, scroll_size = 1, scroll_pos = 1;
  int32_t (*expose)(int32_t, int32_t, int32_t) = nullptr;
  std::vector<ElemPtr> pictures;  // a drawing area's visual menu: the element of each item
  int32_t picture = 0;            // its chosen item, 0 none
  std::vector<ElemPtr> given_pictures;  // the pictures the host gave the area (set_pictures), kept
};

struct Window {
  bool made = true;  // false: a defined window kept between makings
  bool shown = false;
  std::string label;
  int32_t mode = 0;
  std::map<int32_t, Object> objects;
};

// The text input on an element (text_input.cpp).
struct TextInput {
  bool running = false;
  ElemPtr element{};  // as given to DLM_tin_putelm
  ElemPtr text{};     // the text element edited: the element, or its first text member
  std::string saved;  // the text's characters at DLM_tin_putelm
};

struct State {
  std::string script_name;
  std::vector<dlgmgr_host::Action> actions;
  size_t next = 0;
  dlgmgr_host::HostHandler host_handler;

  std::vector<dlgmgr_host::Record> transcript;
  size_t expect_from = 0;  // transcript position after the last checked message
  bool failed = false;
  std::string failure;

  // The latest attention and what it carried.
  bool has_current = false;
  dlgmgr_host::Action current;
  int32_t current_code = 0;
  ElemPtr picked{}, member{};
  int32_t picked_type[2] = {0, 0}, member_type[2] = {0, 0};
  double position[2] = {0.0, 0.0};
  bool has_position = false;

  std::vector<int32_t> menu_blocks, msg_blocks, text_blocks;  // stacks; back() current
  std::map<int32_t, MenuBlock> menus;
  std::map<int32_t, std::pair<int32_t, int32_t>> menu_bar;  // item -> (ticked, enabled)
  std::map<std::pair<int32_t, int32_t>, std::string> texts;
  std::map<int32_t, Window> windows;
  int32_t draw_window = 0, draw_object = 0;
  int32_t busy = 0;
  int32_t display_width = 1280, display_height = 1024;
  int32_t cursor_x = 0, cursor_y = 0;
  double drag[4] = {0.0, 0.0, 0.0, 0.0};  // the latest drag, from and to (model positions)
  bool has_drag = false;                  // not yet read by DLM_attn_drag
  std::vector<int32_t> message_box_answers;  // front first
  std::set<int32_t> refused_windows;  // the next making of these windows is refused
  TextInput tin;
  int32_t tin_mode = 0;      // the text input's mode (DLM_tin_mode); it outlives the inputs
  int32_t tin_chartype = 0;  // the character type the running input takes (DLM_tin_chartype)
  int32_t (*fkey_callback)(void*) = nullptr;  // DLM_mbar_fkevent: runs at the next function-key event
  void* fkey_data = nullptr;
  int32_t window_refresh = 0;    // word 1 of the display-window record
  int32_t instance_updates = 0;  // DLM_disp_instupd calls
  // Drag callbacks (drag_callbacks.cpp), registered for the next attention,
  // and the elements the show callback shows.
  int32_t drag_kind = 0;
  int16_t drag_mode = 0;
  int32_t (*drag_show)(int32_t, int32_t, ElemPtr*) = nullptr;
  int32_t (*drag_snap)(int32_t, int32_t, void*) = nullptr;
  ElemPtr drag_shown[8] = {};
  int32_t drag_count = 0;
  // States saved by DLM_ulib_SaveState (dialog_state.cpp), latest last.
  struct SavedState {
    std::vector<int32_t> menu_blocks, msg_blocks, text_blocks;
    int32_t draw_window = 0, draw_object = 0;
  };
  std::vector<SavedState> saved_states;
};

State& state();
// The contour of a contour data element picked last whose pieces lie
// nearest the pick position (numbered from 1): 0, 1 when the latest
// attention was no pick of such an element.
int32_t picked_contour(int32_t* number);
void record(const std::string& text);
void record_message(int32_t block, int32_t number, const std::string& values);
int32_t current_block(const std::vector<int32_t>& stack);
std::string fmt_double(double v);
// Whether an item of a block's menu may be picked (menus.cpp).
// Angle outputs of a key-in in degrees: radians, degrees, d/m/s (attention.cpp).
void angle_outputs(double degrees, double* radians, double* deg_out, int32_t* dms);
bool item_enabled(const MenuBlock& b, int32_t menu, int32_t group, int32_t item);
// A window of the stand-in's definitions, as it is made first; false for a
// window without a definition (window_definitions.cpp).
bool defined_window(int32_t window, Window* out);
// Takes the `cursor` lines at the head of the script: the cursor moves
// where the script reaches them (host_control.cpp).
void take_cursor_lines();
// The cursor moved to the model position (x, y) while a command waits:
// the registered drag callbacks run (drag_callbacks.cpp).
void drag_to(double x, double y);
// The attention came: the drag's elements are erased and the callbacks
// dropped.
void drag_end();

}  // namespace dlgmgr_state

#endif

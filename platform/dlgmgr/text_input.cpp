// Text input on an element: the operator edits the text of an element in
// place.  The element's text is the element itself when it is a text, else
// its first text member (the value text of a dimension), else the first
// text of its member sets (a flowed text, finished as it stands).  The key-in that
// finishes the input is the script's latest `text` (or `key`) line; a
// reply line `back outscale` asks for the out-of-scale mode.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_state.h"

using dlgmgr_host::Action;
using dlgmgr_state::record;
using dlgmgr_state::state;

namespace {

std::string tin_elem_text(const ElemPtr& e) { return std::to_string(e.model) + "/" + std::to_string(e.elem); }

// The text element of an element: itself, or its first text member.
bool tin_text_of(const ElemPtr& e, ElemPtr* text) {
  if (C_mgqry_getgt(&e) == ELEM_TEXT) {
    *text = e;
    return true;
  }
  int32_t is_set = 0, members = 0, parents = 0;
  if (C_meqry_qryset(&e, &is_set, &members, &parents) != 0 || !is_set) return false;
  for (int32_t i = 0; i < members; ++i) {
    ElemPtr m{};
    if (C_meqry_getmem(&e, 1, i, &m) == 1 && C_mgqry_getgt(&m) == ELEM_TEXT) {
      *text = m;
      return true;
    }
  }
  // A set of sets (the frame set of a flowed text): the first text of its
  // member sets.
  for (int32_t i = 0; i < members; ++i) {
    ElemPtr m{}, t{};
    int32_t sub_set = 0, sub_members = 0;
    if (C_meqry_getmem(&e, 1, i, &m) != 1 || C_meqry_qryset(&m, &sub_set, &sub_members, &parents) != 0 || !sub_set)
      continue;
    for (int32_t k = 0; k < sub_members; ++k)
      if (C_meqry_getmem(&m, 1, k, &t) == 1 && C_mgqry_getgt(&t) == ELEM_TEXT) {
        *text = t;
        return true;
      }
  }
  return false;
}

// True when the input's text lies in a member set of its element: the
// input then stands for the whole set of texts, and a key-in finishes it
// without rewriting any one of them.
bool tin_nested(const dlgmgr_state::TextInput& t) {
  if (t.element == t.text) return false;
  int32_t is_set = 0, members = 0, parents = 0;
  C_meqry_qryset(&t.element, &is_set, &members, &parents);
  for (int32_t i = 0; i < members; ++i) {
    ElemPtr m{};
    if (C_meqry_getmem(&t.element, 1, i, &m) == 1 && m == t.text) return false;
  }
  return true;
}

bool tin_read(const ElemPtr& text, std::string* chars) {
  int32_t length = 0;
  if (C_cptxt_brktxt(3, &text, nullptr, nullptr, nullptr, &length, nullptr, nullptr) != 0) return false;
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  if (C_cptxt_brktxt(3, &text, nullptr, nullptr, nullptr, &length, buffer.data(), nullptr) != 0) return false;
  chars->assign(buffer.data(), static_cast<size_t>(length));
  return true;
}

bool tin_write(const ElemPtr& text, const std::string& chars) {
  int32_t status = 0;
  return C_cptxt_modtxt(3, &text, 0, nullptr, nullptr, static_cast<int32_t>(chars.size()), chars.data(), &status) ==
         0;
}

}  // namespace

extern "C" {

int32_t DLM_tin_start() {
  state().tin = dlgmgr_state::TextInput{};
  state().tin.running = true;
  record("tin start");
  return 0;
}

int32_t DLM_tin_putelm(const ElemPtr* element, int32_t mode) {
  dlgmgr_state::TextInput& t = state().tin;
  ElemPtr text{};
  std::string chars;
  if (!t.running || !element || !tin_text_of(*element, &text) || !tin_read(text, &chars)) {
    record("tin putelm " + (element ? tin_elem_text(*element) : std::string("0/0")) + " " + std::to_string(mode) +
           ": no text");
    return 1;
  }
  t.element = *element;
  t.text = text;
  t.saved = chars;
  record("tin putelm " + tin_elem_text(*element) + " " + std::to_string(mode) + " " + chars);
  return 0;
}

int32_t DLM_tin_getelm() {
  dlgmgr_state::State& s = state();
  dlgmgr_state::TextInput& t = s.tin;
  bool keyed = s.has_current && (s.current.kind == Action::kText || s.current.kind == Action::kKey);
  if (!t.running || t.text.elem == 0 || !keyed || (!tin_nested(t) && !tin_write(t.text, s.current.text))) {
    record("tin getelm: not finished");
    return 1;
  }
  record("tin getelm " + tin_elem_text(t.element) + " " + s.current.text);
  return 0;
}

int32_t DLM_tin_outscale() {
  dlgmgr_state::State& s = state();
  bool outscale = s.has_current && s.current.kind == Action::kBack && s.current.args.size() == 1 &&
                  s.current.args[0] == "outscale";
  record(outscale ? "tin outscale" : "tin reply");
  return outscale ? 0 : 1;
}

int32_t DLM_tin_reselm() {
  dlgmgr_state::TextInput& t = state().tin;
  if (!t.running || t.text.elem == 0 || !tin_write(t.text, t.saved)) {
    record("tin reselm: no input");
    return 1;
  }
  record("tin reselm " + tin_elem_text(t.element) + " " + t.saved);
  return 0;
}

int32_t DLM_tin_end() {
  state().tin = dlgmgr_state::TextInput{};
  record("tin end");
  return 0;
}

int32_t DLM_tin_getstr(int32_t maximum, char* text, int32_t* length) {
  dlgmgr_state::State& s = state();
  *length = 0;
  bool keyed = s.has_current && (s.current.kind == Action::kText || s.current.kind == Action::kKey);
  if (!s.tin.running || !keyed || maximum < 0) return 1;
  const std::string& typed = s.current.text;
  *length = static_cast<int32_t>(std::min<size_t>(typed.size(), static_cast<size_t>(maximum)));
  if (*length > 0) typed.copy(text, static_cast<size_t>(*length));
  record("tin getstr " + typed.substr(0, static_cast<size_t>(*length)));
  return 0;
}

int32_t DLM_tin_getmode() { return state().tin_mode; }

int32_t DLM_tin_mode(int32_t mode) {
  if (mode < 0 || mode > 3) return 1;
  state().tin_mode = mode;
  record("tin mode " + std::to_string(mode));
  return 0;
}

int32_t DLM_tin_chartype(int32_t type) {
  state().tin_chartype = type;
  record("tin chartype " + std::to_string(type));
  return 0;
}

}  // extern "C"

// Window records, the caller's request, the extended pop-up mode, the
// window-mode change and the search log: module state, each kept in a
// pop-up list or a few words.
#include "partsfn/display/window_records.h"

#include <cstdlib>
#include <cstring>

#include "partsfn/display/pop_codes.h"
#include "partsfn/display/pop_lists.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_ids.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// The window records: a list of ListWinDef copies, with the switch that
// says the list was ever made (it stays on while the list runs empty).
PopNode* g_records = nullptr;
bool g_records_exist = false;

int32_t g_req_placement = 0, g_req_width = 0, g_req_height = 0;
int32_t g_ext_mode = 0;

// Window 67's objects that keep their rectangles across a mode change, in
// the order saved and set back, and their rectangles.
constexpr int32_t kTreeKeptObjects[6] = {2, 3, 4, 6, 5, 7};
int32_t g_tree_rects[6][4] = {};
bool g_tree_restored = false;
bool g_search_switched = false;

PopNode* g_search_log = nullptr;

ListWinDef& record_def(PopNode* n) { return *static_cast<ListWinDef*>(n->data); }

PopNode* record_of(int32_t window) {
  if (!g_records_exist) return nullptr;
  for (PopNode* n = g_records; n; n = n->following)
    if (record_def(n).window == window) return n;
  return nullptr;
}

// Clears the shown bit, sets the given option bit, and writes the
// definition back: the window is laid out anew at its next opening.
void relayout_next(ListWinDef* def, int32_t option) {
  def->flags = (def->flags & ~kListWinShown) | option;
  parts_pop_putrec(def);
}

}  // namespace

extern "C" {

int32_t parts_pop_findrec(int32_t window, ListWinDef* def) {
  if (!g_records_exist) return POP_NOT_FOUND;
  PopNode* n = record_of(window);
  if (!n) return POP_NOT_FOUND;
  if (record_def(n).flags & kListWinShown) {
    *def = record_def(n);
    return POP_DONE;
  }
  // Never shown: its window failed to open.  Dropped, so that the next
  // opening starts from the defaults.
  PopNode* neighbour = nullptr;
  int32_t position = 0;
  parts_pop_ldel(n, &neighbour, &position);
  if (position == POP_POS_ONLY) g_records = nullptr;
  else if (position == POP_POS_FIRST) g_records = neighbour;
  return POP_NOTHING;
}

int32_t parts_pop_addrec(const ListWinDef* def) {
  PopNode* node = nullptr;
  int32_t rc = parts_pop_ladd(g_records_exist ? g_records : nullptr, def, sizeof *def, &node);
  if (rc != POP_DONE) return rc;
  if (!g_records_exist || !g_records) g_records = node;
  g_records_exist = true;
  return POP_DONE;
}

int32_t parts_pop_putrec(const ListWinDef* def) {
  PopNode* n = record_of(def->window);
  if (!n) return POP_NOT_FOUND;
  record_def(n) = *def;
  return POP_DONE;
}

int32_t parts_pop_getrec(int32_t window, ListWinDef* def) {
  PopNode* n = record_of(window);
  *def = n ? record_def(n) : ListWinDef{};
  return n ? POP_DONE : POP_NOT_FOUND;
}

int32_t parts_pop_markrec(int32_t window) {
  PopNode* n = record_of(window);
  if (!n) return POP_NOT_FOUND;
  record_def(n).flags |= kListWinShown;
  return POP_DONE;
}

void PARTS_POP_clear_wininfo(void) {
  if (!g_records_exist) return;
  if (g_records) parts_pop_lfree(g_records);
  g_records = nullptr;
  g_records_exist = false;
}

void parts_pop_setreq(int32_t placement, int32_t width, int32_t height) {
  g_req_placement = placement >= 0 && placement <= 19 ? placement : 0;
  g_req_width = width > 0 ? width : 0;
  g_req_height = height > 0 ? height : 0;
}

void parts_pop_getreq(int32_t* placement, int32_t* width, int32_t* height) {
  *placement = g_req_placement;
  *width = g_req_width;
  *height = g_req_height;
}

int32_t parts_pop_extmode(void) { return g_ext_mode; }
void parts_pop_extreset(void) { g_ext_mode = 0; }

void parts_pop_extread(void) {
  static const char* const kModes[] = {"PARTS_POP_EXTDEBUG", "PARTS_POP_EXTSPEC", "PARTS_POP_EXTDEMO"};
  const char* value = std::getenv("PARTS_POP_EXTEND");
  if (!value) return;
  for (int32_t i = 0; i < 3; ++i)
    if (std::strcmp(value, kModes[i]) == 0) g_ext_mode = i + 1;
}

void parts_pop_modeswitch(int32_t phase, ListWinDef* def) {
  if (def->window == 67) parts_pop_treeobjs(phase);
  else if (def->window == 68) parts_pop_srchswitch(phase, def);
}

void parts_pop_treeobjs(int32_t phase) {
  for (int i = 0; i < 6; ++i) {
    int32_t* r = g_tree_rects[i];
    if (phase == 1) DLM_pop_GetObjectSize(67, kTreeKeptObjects[i], &r[0], &r[1], &r[2], &r[3]);
    else DLM_pop_SetObjectSize(67, kTreeKeptObjects[i], r[0], r[1], r[2], r[3]);
  }
  if (phase != 1) g_tree_restored = true;
}

void parts_pop_srchswitch(int32_t phase, ListWinDef* def) {
  if (phase == 1) {
    g_search_switched = true;
  } else if (g_search_switched) {
    relayout_next(def, kListWinOption2);
    g_search_switched = g_tree_restored = false;
  }
}

void parts_pop_modekeep(ListWinDef* def) {
  if (def->window == 68 && g_tree_restored) {
    relayout_next(def, kListWinOption2);
    g_tree_restored = false;
  } else if (def->window == 67) {
    g_tree_restored = false;
  }
}

int32_t parts_srch_log_add(ElemPtr part) {
  int32_t line = 1;
  for (PopNode* n = g_search_log; n; n = n->following, ++line)
    if (*static_cast<ElemPtr*>(n->data) == part) return line;
  PopNode* node = nullptr;
  if (parts_pop_ladd(g_search_log, &part, sizeof part, &node) != POP_DONE) return 0;
  if (!g_search_log) g_search_log = node;
  return line;
}

int32_t parts_srch_log_count(void) {
  int32_t count = 0;
  for (PopNode* n = g_search_log; n; n = n->following) ++count;
  return count;
}

int32_t parts_srch_log_at(int32_t line, ElemPtr* part) {
  int32_t at = 1;
  for (PopNode* n = g_search_log; n; n = n->following, ++at) {
    if (at != line) continue;
    *part = *static_cast<const ElemPtr*>(n->data);
    return 1;
  }
  return 0;
}

void parts_srch_idtext(const ElemPtr* part, PartId* id, char* text) {
  if (C_parts_gtpartid(PARTS_ID_AND_SUFFIX, part, id) != 0) {
    std::memset(id, 0, sizeof *id);
    std::memset(id->id, ' ', kPartIdChars);
    std::memset(id->suffix, ' ', kPartSuffixChars);
    id->id_length = kPartIdChars;
    id->suffix_length = kPartSuffixChars;
  }
  // Without escapes the id, the separator and the suffix take 22 bytes;
  // the buffer is sized for the longest form all the same.
  C_parts_flatid(PARTS_ID_AND_SUFFIX, *id, text);
}

void parts_pop_listlog(int32_t window, int32_t list) {
  for (PopNode* n = g_search_log; n; n = n->following) {
    PartId id;
    char line[kPartFlatIdBytes] = {};
    parts_srch_idtext(static_cast<const ElemPtr*>(n->data), &id, line);
    DLM_pop_LBoxAddEnd(window, list, line);
  }
}

void PARTS_POP_clear_log(void) {
  if (g_search_log) parts_pop_lfree(g_search_log);
  g_search_log = nullptr;
}

}  // extern "C"

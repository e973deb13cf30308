// Menu 14: the parts to file chosen, then the filing command, which runs
// the filing one step at a time and shows every refusal, conflict and
// outcome.
#include "partsfn/commands/file_menu.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "partsfn/commands/filing_steps.h"
#include "partsfn/commands/active_part_menu.h"
#include "partsfn/commands/menu_loop.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/status_messages.h"
#include "partsfn/display/window_openers.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/drawing_calls.h"
#include "partsfn/model/drawing_ids.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_displays.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_pick.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/part_tree.h"
#include "partsfn/model/upper_calls.h"
#include "partsfn/model/work_lists.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_filing.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Carries the operator's side of filing parts. parts_file_menu waits in a loop and sends picks and
// key-ins to parts_file_pick, menu picks to parts_file_dispatch and attention 4 to
// parts_file_confirm, which starts parts_file_run. The run keeps one FileContext, whose step()
// passes a step code to C_parts_filepa and brings back the id, count and elements that the
// messages show. Checks come first, then the library pick, registration, the drawing's filing and
// the key steps; leaving or failing between registration and the filed drawing runs
// PARTS_FILE_ROLLBACK. Picks and run share the sub-temporary group as the selection.
constexpr int32_t kFileMenuNumber = 14;
constexpr int32_t kFileWholeModel = 1, kFileSelectedParts = 2;
// Drawing names are fixed fields of 20 characters without a terminator. Code that needs a C string
// copies them into a zeroed buffer one byte longer.
constexpr int32_t kFileNameChars = 20;
// 2032 comes back from the checks with two conflicting parts, 5001 opens the skip-or-file-again
// question during registration, and 5003 is the run's own result when the drawing is filed but a
// key step failed.
constexpr int32_t kFileConflictCode = 2032, kFileKnownIdCode = 5001, kFileRegistryFailureCode = 5003;

MsgId file_msg7(uint32_t n) { return parts_message_id(kPartsMessageBlock, n); }
MsgId file_msg25(uint32_t n) { return parts_message_id(25, n); }

// A refusal or waiting prompt: kept in the refusal word and shown.
void file_store(int32_t* refusal, MsgId id) {
  *refusal = static_cast<int32_t>(id);
  // The id stays in the refusal word so that the next wait can clear exactly this message; a word
  // of 0 means there is none to clear.
  C_parts_dspmsg(id);
}

// Text longer than the record's field is cut to it; shorter text is followed by the zeros of the
// cleared record.
void file_show_text(MsgId id, const char* text, size_t n) {
  MsgCharRecord r{};
  r.count = 1;
  std::memcpy(r.fields[0], text, n < sizeof r.fields[0] ? n : sizeof r.fields[0]);
  C_parts_dspmsgc(id, r);
}

// Message 7/21 with the library's text.
void file_show_library() {
  char text[kPartsTextBytes] = {};
  C_parts_gtdspmsg(7, text);
  file_show_text(file_msg7(21), text, strnlen(text, sizeof text));
}

void file_show_count(int32_t count) {
  MsgIntRecord r{};
  r.count = 1;
  r.values[0] = count;
  C_parts_dspmsgi(file_msg7(23), r);
}

// A drawing name (20 characters) as the operator reads it.
void file_show_dwgid(MsgId id, const char* name) {
  char text[kPartsDwgIdBytes] = {};
  char field[kFileNameChars + 1] = {};
  std::memcpy(field, name, kFileNameChars);
  // When the name cannot be converted for reading, the stored characters are shown as they stand.
  if (C_parts_cvtdwid(1, field, text) != 0) std::memcpy(text, field, sizeof field);
  file_show_text(id, text, strnlen(text, sizeof text));
}

// The conflicting parts: the id (7/12) and where the parts lie.
void file_show_conflict(const PartId& id, const ElemPtr& first, const ElemPtr& second) {
  char text[kPartFlatIdBytes] = {};
  C_parts_flatid(3, id, text);
  file_show_text(file_msg7(12), text, strnlen(text, sizeof text));
  parts_file_msg_location(&first, &second);
}

// A failed inquiry counts as not selected.
bool file_in_selection(const ElemPtr& part) {
  int32_t flag = 0;
  return C_group_sbinqtmp(&part, &flag) == 0 && flag == 1;
}

ElemPtr file_header(const ElemPtr& part) {
  ElemPtr h{0, 0};
  C_meqry_getpahdr(&part, &h);
  return h;
}

// A part that may be filed: an own part with an id that holds no detail
// placement and no reference part.  0 passes, 12 fails, 1 a library part.
int32_t file_part_test(const ElemPtr& part) {
  // The library class is tested before the contents because callers treat the results differently:
  // 12 leads to a message for the operator, 1 passes without one.
  if (C_parts_ckpaclas(&part) == PART_CLASS_LIBRARY) return 1;
  return parts_ckcontents(PARTS_HOLDS_DETAIL | PARTS_HOLDS_REFERENCE | PARTS_HOLDS_BLANK_ID, &part) == 0 ? 12 : 0;
}

// The wait of a question: the attention code.
int32_t file_wait(int32_t mask) {
  int32_t code = 0;
  DLM_attn_attn(mask, &code);
  return code;
}

// One filing step with the command's context.
struct FileContext {
  int32_t model, volume, conflict_mode;
  LibRecord lib;
  // Room for two 20-character names and a terminator. parts_file_run zeroes it and fills just the
  // first 20 characters.
  char name[41];
  int32_t service = 0, count = 0;
  PartId id{};
  ElemPtr first{}, second{};

  // The id, count and two elements are overwritten through their addresses, so a caller must show
  // a conflict before it runs the next step. A name given in with replaces the context's name for
  // this one step.
  int32_t step(int32_t code, const char* with = nullptr) {
    return C_parts_filepa(code, model, volume, lib, conflict_mode, 4, with ? with : name, &service, &id, &count,
                          &first, &second);
  }
};

int32_t file_run_steps(int32_t mode, int32_t* refusal, FileContext& c);

}  // namespace

extern "C" {

// ---- The selection ---------------------------------------------------------

int32_t parts_tmpgrp_has_part() {
  // Any result but 1 from the group check counts as no part. Otherwise the walk goes from element
  // to element and stops at the first part.
  if (C_group_chktmp() != 1) return 0;
  ElemPtr at{0, 0}, next{0, 0};
  while (C_group_nxttmp(&at, &next) == 0 && next.elem != 0) {
    if (C_mgqry_getgt(&next) == ELEM_PART) return 1;
    at = next;
  }
  return 0;
}

// Called when a part drops out of the selection, so that the selected parts around it drop out
// too. Each one leaves the group and has its display changed in the same pass; the two must stay
// in step.
void parts_file_unselect_parents(const ElemPtr* part) {
  // The walk goes up from the part's header; it takes parts of any kind,
  // so that it also starts from a library part, and stops at the first
  // enclosing part that is not selected (only own parts ever are).
  ElemPtr from = file_header(*part), up{0, 0}, header{0, 0};
  while (C_parts_gtnxpart(PARTS_STEP_ENCLOSING, 1, &from, &up, &header) == 0 && file_in_selection(up)) {
    C_group_sbdeltmp(&up);
    C_parts_paelmbrt(1, 1, &header);
    from = header;
  }
}

// Selects the part together with the parts on its nested list that pass the test. 0 when done,
// also for a library part, which selects nothing; 12 when the part or a listed one failed the
// test; 212 when the list could not be built.
int32_t parts_file_select_part(const ElemPtr* header) {
  ElemPtr part{0, 0};
  C_meqry_getpaptr(header, &part);
  if (int32_t t = file_part_test(part); t != 0) return t == 12 ? 12 : 0;
  // The list sits in a work area that has to be cleared on both ways out, after a failed build as
  // well as after the loop.
  if (C_parts_gtnestpa(4, 2, header, 0) != 0) {
    C_parts_clrarea(4);
    return 212;
  }
  int32_t result = 0;
  for (auto* n = static_cast<WorkNode*>(C_parts_gethead(2)); n && n->element != 0; n = n->forward) {
    const ElemPtr h{header->model, n->element};
    if (C_mgqry_getgt(&h) != ELEM_PART_HEADER) continue;
    ElemPtr p{0, 0};
    if (C_meqry_getpaptr(&h, &p) != 0) continue;
    const int32_t t = file_part_test(p);
    if (t == 0) {
      if (!file_in_selection(p)) {
        C_group_sbaddtmp(&p);
        // First argument 2 goes with adding a part to the selection, 1 with taking it out. The
        // call takes the header, while the group holds the part itself.
        C_parts_paelmbrt(2, 1, &h);
      }
      continue;
    }
    // A listed part that cannot be filed also unselects the parts around it, including those added
    // earlier in this loop. This holds for a library part too, though it does not turn the result
    // into 12.
    parts_file_unselect_parents(&p);
    if (t == 12) result = 12;
  }
  C_parts_clrarea(4);
  return result;
}

int32_t parts_file_take_tmpgrp() {
  ElemPtr at{0, 0}, next{0, 0};
  while (C_group_nxttmp(&at, &next) == 0 && next.elem != 0) {
    // Elements that are not own parts are passed over. The result of the selection is not read, so
    // a part that fails the test is left out without a message.
    if (C_mgqry_getgt(&next) == ELEM_PART && C_parts_ckpaclas(&next) == PART_CLASS_OWN) {
      const ElemPtr h = file_header(next);
      parts_file_select_part(&h);
    }
    at = next;
  }
  return 0;
}

void parts_file_select_libparts() {
  ElemPtr at{MD.current_instance, 0}, next{0, 0}, first{0, 0};
  int32_t status = 0;
  // The first header found is remembered, and the walk ends when it comes round to that header
  // again; without this test a circular chain would loop forever.
  while (C_meqry_nextp(&at, &next, &status) == 0 && next.elem != 0 && next != first) {
    if (first.elem == 0) first = next;
    if (C_parts_ckphclas(&next) == PART_CLASS_LIBRARY) {
      ElemPtr p{0, 0};
      if (C_meqry_getpaptr(&next, &p) == 0 && !file_in_selection(p)) C_group_sbaddtmp(&p);
    }
    at = next;
  }
}

// Asks whether to go on although there are no own parts to file. Attention 4 gives 0, 5 and 6 are
// returned as they are, and another code puts both messages up again and waits once more.
int32_t parts_file_confirm_empty(int32_t* refusal) {
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  for (;;) {
    C_parts_dspmsg(file_msg7(78));
    file_store(refusal, file_msg7(347));
    const int32_t code = file_wait(8);
    C_parts_clrmsg(file_msg7(78));
    C_parts_clrmsg(file_msg7(347));
    *refusal = 0;
    if (code == 5 || code == 6) return code;
    if (code == 4) return 0;
  }
}

int32_t parts_file_ck_ownparts(int32_t* refusal, int32_t* confirmed) {
  ElemPtr at{0, 0}, next{0, 0};
  while (C_group_sbnxttmp(&at, &next) == 0 && next.elem != 0) {
    int32_t kind = 0;
    // One part of own or parametric kind is enough to go on without a question.
    if (C_mgqry_getgt(&next) == ELEM_PART && C_parts_ckpakind(&next, &kind) == 0 &&
        (kind == PART_KIND_OWN || kind == PART_KIND_PARAMETRIC))
      return 0;
    at = next;
  }
  const int32_t rc = parts_file_confirm_empty(refusal);
  // Remembered so that the run does not put the same question again when registration later counts
  // 0 parts.
  if (rc == 0) *confirmed = 1;
  return rc;
}

// ---- Messages and the drawing's callback -------------------------------------

void parts_file_msg_location(const ElemPtr* first, const ElemPtr* second) {
  char where[2][kMsgFieldChars] = {};
  int32_t found = 0;
  for (const ElemPtr* p : {first, second}) {
    if (!p || p->elem == 0) continue;
    int32_t status = 1;
    // An element that no longer checks as valid is skipped, so the message may name one place or
    // none.
    if (C_mgqry_ptrchk(p, &status) != 0 || status != 0) continue;
    ElemPtr at = *p, up{0, 0};
    if (C_mgqry_getgt(&at) == ELEM_PART_HEADER) C_meqry_getpaptr(&at, &at);
    int32_t type = 0;
    // Climbs from owner to owner until a view or a detail is reached. A header is swapped for its
    // part first, so that the climb goes on from the part. The guard ends the climb after 1000
    // levels should the owners form a ring.
    for (int guard = 0; guard < 1000 && C_mgqry_getvwptr(&at, &up) == 0 && up.elem != 0; ++guard) {
      if (C_mgqry_getgt(&up) == ELEM_PART_HEADER) C_meqry_getpaptr(&up, &up);
      type = C_mgqry_getgt(&up);
      if (type == ELEM_VIEW || type == ELEM_DETAIL) break;
      at = up;
    }
    char label[kMsgFieldChars] = {};
    if (type == ELEM_VIEW) {
      char id[3] = {};
      C_parts_gttxtdat(parts_text_id(kPartsTextBlock, 102), label);
      C_meqry_vuid(2, id);
      std::snprintf(where[found], kMsgFieldChars, "%.12s %s", label, id);
    } else if (type == ELEM_DETAIL) {
      C_parts_gttxtdat(parts_text_id(kPartsTextBlock, 103), label);
      std::snprintf(where[found], kMsgFieldChars, "%.12s %d", label, up.elem);
    } else {
      continue;
    }
    ++found;
  }
  if (found == 0) return;
  MsgCharRecord r{};
  std::memcpy(r.fields, where, sizeof where);
  // Two parts in the same place give equal texts and are reported once with message 355; two
  // different places need message 356 with both fields.
  if (found == 1 || std::strcmp(where[0], where[1]) == 0) {
    r.count = 1;
    C_parts_dspmsgc(file_msg7(355), r);
  } else {
    r.count = 2;
    C_parts_dspmsgc(file_msg7(356), r);
  }
}

void parts_file_clr_msgs() {
  for (uint32_t n : {21u, 12u, 355u, 356u}) C_parts_clrmsg(file_msg7(n));
}

// Event 0 is answered with 2 when C_flut_dupsave returns 0 and with 1 otherwise; other events get
// 0.
int32_t parts_file_dwg_callback(int32_t event, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                                int32_t last) {
  if (event == 0) {
    // The drawing manager's callback hands no flag word here: neither the
    // pop-up filing (2) nor the duplicate questions (8, 0x10) are flagged.
    if (C_flut_dupsave(a2, a3, a4, a5, a6) == 0) {
      C_parts_busycurs(30, 0, 21);
      return 2;
    }
    return 1;
  }
  if (event == 1) C_parts_busycurs(30, 0, 21);
  return 0;
}

// ---- The key-in of the drawing name ---------------------------------------------

int32_t parts_file_key_dwgname(int32_t* refusal, int32_t volume, const char* group, const char* user, char* name) {
  char shown[kPartsDwgIdBytes] = {};
  char field[kFileNameChars + 1] = {};
  std::memcpy(field, name, kFileNameChars);
  if (C_parts_cvtdwid(1, field, shown) != 0) std::memcpy(shown, field, sizeof field);
  // The present name is offered as the text to edit, so attention 4 without a key-in keeps it.
  DLM_attn_edttxt(static_cast<int32_t>(strnlen(shown, sizeof shown)), shown);
  int32_t pending = 0;
  for (;;) {
    C_parts_dspmsg(file_msg7(381));
    const int32_t code = file_wait(12);
    if (*refusal != 0) C_parts_clrmsg(static_cast<MsgId>(*refusal));
    *refusal = 0;
    C_parts_clrmsg(file_msg7(381));
    DLM_msg_mmdisp();
    // pending is 0 unless a key-in came back with a negative length, which sets it to 2. The
    // caller files the drawing on 0 alone and rolls back on another value, so that 2 stops the
    // filing until a valid name is keyed.
    if (code == 4) return pending;
    if (code != 3) return code;
    char text[84] = {};
    int32_t length = 0;
    DLM_attn_keytext(80, &length, text);
    if (length < 0) {
      C_parts_dspmsg(file_msg7(31));
      DLM_attn_edttxt(0, "");
      pending = 2;
      continue;
    }
    for (char& ch : text)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    char converted[kPartsDwgIdBytes] = {};
    // An empty or unconvertible name is refused before the caller's field is touched, and the loop
    // asks again.
    if (length == 0 || text[0] == '\0' || C_parts_cvtdwid(2, text, converted) != 0) {
      file_store(refusal, parts_dialog_id(kPartsMessageBlock, 136, 0, 0));
      continue;
    }
    // Blanks go in first because the name is a fixed field: a converted name of 3 characters is
    // followed by 17 blanks. No terminator is written, so the caller's buffer must supply its own.
    std::memset(name, ' ', kFileNameChars);
    std::memcpy(name, converted, strnlen(converted, kFileNameChars));
    return 0;
  }
}

// ---- Registration with the conflict dialog ----------------------------------------

int32_t parts_file_register(int32_t model, int32_t volume, LibRecord lib, int32_t conflict_mode, int32_t mode,
                            const char* name, int32_t* refusal, int32_t* count) {
  FileContext c{model, volume, 1, lib, {}};
  // Copies the full 41 bytes, so the caller must pass a buffer of at least that size, not a bare
  // 20-character name.
  std::memcpy(c.name, name, sizeof c.name);
  // How a failure of step 21 (first) or 22 is shown: the result.
  auto failed = [&](int32_t rc, bool after_first) {
    switch (rc) {
      case 2001: file_store(refusal, file_msg25(421)); break;
      case 2036: file_store(refusal, file_msg25(424)); break;
      case 2038: file_store(refusal, file_msg7(357)); break;
      case 212:
      case 100:
        file_store(refusal, file_msg7(after_first ? 91 : 90));
        C_parts_dsperror(rc == 212 ? 1 : 2);
        rc = 6;
        break;
      default: file_store(refusal, file_msg7(90)); break;
    }
    if (mode == kFileSelectedParts && after_first) parts_tmpgrp_release();
    c.step(PARTS_FILE_ROLLBACK);
    return rc;
  };
  int32_t rc = c.step(PARTS_FILE_REGISTER);
  *count += c.count;
  if (rc == 0) return 0;
  // 5001 alone can be settled by the operator; the other failures end the registration here.
  if (rc != kFileKnownIdCode) return failed(rc, true);
  // An own part's id is in the library already: the operator skips such
  // parts or files them again.
  DLM_menu_enabled(1, -1, 4, -2);
  // The choice already standing in menu row 4 is taken over; if it is neither 1 nor 2, the
  // caller's mode holds.
  if (int32_t chosen = DLM_menu_query(4); chosen == 1 || chosen == 2) conflict_mode = chosen;
  file_show_conflict(c.id, c.first, c.second);
  C_parts_dspmsg(file_msg7(78));
  file_store(refusal, file_msg7(88));
  for (;;) {
    const int32_t code = file_wait(8);
    int32_t group = 0, item = 0;
    if (code == 5) DLM_attn_mnuslt(&group, &item);
    if (code == 5 && group == 4) {
      // A pick in row 4 changes the mode and the wait goes on; nothing is registered until
      // attention 4.
      if (item == 1 || item == 2) conflict_mode = item;
      continue;
    }
    DLM_menu_enabled(0, -1, 4, -2);
    if (code == 4) {
      // The first step ran with mode 1 from the new context; the operator's choice takes effect
      // from this step on. Its count is added to the first one: 3 and then 2 give 5.
      c.conflict_mode = conflict_mode;
      rc = c.step(PARTS_FILE_REGISTER_ON);
      *count += c.count;
      return rc == 0 ? 0 : failed(rc, false);
    }
    if (code == 5 && group > 0) DLM_attn_mnuslt(&group, &item);
    file_store(refusal, file_msg7(91));
    c.step(PARTS_FILE_ROLLBACK);
    // Leaving the question undoes the registration, and a code other than 6 is reported as 5.
    return code == 6 ? 6 : 5;
  }
}

// ---- The filing command ----------------------------------------------------------

int32_t parts_file_run(int32_t mode, int32_t* refusal) {
  // The steps overwrite the volume, group and user in PARTSC2 with those of the filing. They are
  // restored below whatever the result, which is why the steps sit in a function of their own with
  // many returns.
  const Partsc2Block saved = PARTSC2;
  // Model 0 goes with the filing of a selection, the current instance with the whole model.
  FileContext c{mode == kFileSelectedParts ? 0 : MD.current_instance, PARTSLIB.volume_id, 1, PARTSLIB.current, {}};
  std::memset(c.name, 0, sizeof c.name);
  std::memcpy(c.name, PARTSC2.drawing_name, kFileNameChars);
  PARTSC2.volume_id = PARTSLIB.volume_id;
  const int32_t rc = file_run_steps(mode, refusal, c);
  PARTSC2.volume_id = saved.volume_id;
  std::memcpy(PARTSC2.group, saved.group, sizeof saved.group);
  std::memcpy(PARTSC2.user, saved.user, sizeof saved.user);
  // When the operator leaves, the library and conflict messages go. After a refusal they stay, so
  // that the conflict can still be read.
  if (rc == 5 || rc == 6) parts_file_clr_msgs();
  return rc;
}

}  // extern "C"

namespace {

int32_t file_run_steps(int32_t mode, int32_t* refusal, FileContext& c) {
  int32_t confirmed = 0;
  if (mode == kFileSelectedParts) {
    if (int32_t rc = parts_file_ck_ownparts(refusal, &confirmed); rc == 5 || rc == 6) return rc;
  }
  // A conflict found by a check: shown with the parts, and its message.
  auto refused = [&](int32_t rc, uint32_t message) {
    if (rc == kFileConflictCode || rc == 57) file_show_conflict(c.id, c.first, c.second);
    file_store(refusal, file_msg7(message));
    return rc == kFileConflictCode ? kFileConflictCode : rc;
  };
  // Runs before the library is picked, so a refusal here spares the operator that choice.
  if (int32_t rc = c.step(PARTS_FILE_SAME_IDS); rc != 0) return refused(rc, 89);

  switch (int32_t rc = parts_pick_library(1, 0)) {
    case 0: break;
    case 5: case 6: return rc;
    // This outcome of the library pick ends the command quietly: 0 with no message, and nothing
    // has been registered.
    case 3001: return 0;
    case 205: file_store(refusal, file_msg25(506)); return rc;
    case 2100: file_store(refusal, file_msg25(80)); return rc;
    case 3003: file_store(refusal, file_msg7(30)); return rc;
    default: C_parts_dsperror(1); return rc;
  }
  // The picked library must reach both the context and PARTSC2 before the steps that follow, since
  // c.lib still holds the library that was current at the start.
  c.lib = PARTSLIB.current;
  std::memcpy(PARTSC2.group, c.lib.group, sizeof PARTSC2.group);
  std::memcpy(PARTSC2.user, c.lib.user, sizeof PARTSC2.user);
  file_show_library();
  DLM_msg_mmdisp();

  // 2032 is turned into 57 here, so that the caller can tell this conflict from the others;
  // refused() shows the parts for both.
  if (int32_t rc = c.step(PARTS_FILE_TWIN_LIB); rc != 0) return refused(rc == kFileConflictCode ? 57 : rc, 354);
  if (int32_t rc = c.step(PARTS_FILE_SAME_ID_LIB); rc != 0) return refused(rc, 89);
  if (int32_t rc = c.step(PARTS_FILE_NESTED_LIB); rc != 0) return refused(rc, 89);
  // This finding is a question, not a refusal: attention 4 goes on, another code ends the run.
  // Nothing is registered yet, so no rollback is needed.
  if (int32_t rc = c.step(PARTS_FILE_NOT_FILED); rc != 0) {
    file_show_conflict(c.id, c.first, c.second);
    C_parts_dspmsg(file_msg7(78));
    file_store(refusal, file_msg7(87));
    const int32_t code = file_wait(8);
    C_parts_clrmsg(file_msg7(87));
    C_parts_clrmsg(file_msg7(78));
    *refusal = 0;
    if (code != 4) return code;
  }

  int32_t count = 0;
  // parts_file_register works on its own context and rolls back its own failures, so the run can
  // return at once. After it succeeds, each early return below has to roll back first.
  if (int32_t rc = parts_file_register(c.model, c.volume, c.lib, 1, mode, c.name, refusal, &count); rc != 0)
    return rc;
  if (c.step(PARTS_FILE_PREPARE) != 0) {
    c.step(PARTS_FILE_ROLLBACK);
    file_store(refusal, file_msg7(91));
    C_parts_dspmsg(file_msg25(454));
    return 600;
  }
  // Reached with confirmed still 0 for the whole model, where the selection was not examined
  // beforehand.
  if (count == 0 && !confirmed) {
    if (int32_t rc = parts_file_confirm_empty(refusal); rc == 5 || rc == 6) {
      c.step(PARTS_FILE_ROLLBACK);
      file_store(refusal, file_msg7(91));
      return rc;
    }
  }
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  file_show_library();
  file_show_count(count);
  DLM_msg_mmdisp();
  if (mode == kFileSelectedParts) C_group_sbclrtmp();

  // The drawing name keyed in, the drawing filed.
  char names[2 * kFileNameChars];
  // The first 20 characters hold the old name, the last 20 the keyed one. The rollback and step 51
  // take this pair, the other key steps the keyed name alone.
  std::memcpy(names, c.name, kFileNameChars);
  char keyed[kFileNameChars + 1] = {};
  std::memcpy(keyed, c.name, kFileNameChars);
  const int32_t key = parts_file_key_dwgname(refusal, c.volume, c.lib.group, c.lib.user, keyed);
  int32_t filed = 0;
  if (key == 0) {
    file_show_dwgid(file_msg7(14), keyed);
    DLM_msg_mmdisp();
    int32_t code = 0, size = 0;
    filed = parts_file_drawing(4, c.volume, c.lib, keyed, parts_file_dwg_callback, &code, &size);
  }
  file_show_dwgid(file_msg7(14), keyed);
  DLM_msg_mmdisp();
  std::memcpy(names + kFileNameChars, keyed, kFileNameChars);
  // Runs whether or not the drawing was filed, and before either the rollback or the key steps.
  c.step(PARTS_FILE_END_CONVERT);

  int32_t result = 0;
  if (key != 0 || filed != 0) {
    c.step(PARTS_FILE_ROLLBACK, names);
    file_store(refusal, file_msg7(91));
    parts_file_clr_msgs();
    result = key != 0 ? key : filed;
  } else {
    // The commit: every key operation's result is read; a failure leaves
    // the drawing filed and the keys not yet committed marked.
    bool ok = true;
    // Needed just when the operator changed the name; with equal halves the step is left out.
    if (std::memcmp(names, names + kFileNameChars, kFileNameChars) != 0) ok = c.step(51, names) == 0;
    // The order is fixed, and the first failure stops the rest: if 73 fails, 75 to 91 are not run
    // and the result is 5003.
    for (int32_t step : {41, 73, 75, 64, 72, 66, 67, 91})
      if (ok) ok = c.step(step, keyed) == 0;
    if (ok) {
      file_store(refusal, file_msg7(342));
      file_show_dwgid(file_msg7(13), keyed);
      file_show_count(count);
    } else {
      file_store(refusal, file_msg7(90));
      result = kFileRegistryFailureCode;
    }
  }
  // Reached from both branches; its result is not read and does not alter the run's.
  c.step(PARTS_FILE_CLOSE_COPY);
  return result;
}

}  // namespace

extern "C" {

// ---- Menu 14 ----------------------------------------------------------------------

int32_t parts_file_dispatch(int32_t menu, int32_t row, int32_t item, int32_t* refusal, const ElemPtr* view,
                            int32_t* mode, int32_t* preselection) {
  if (row == 2) {
    parts_tmpgrp_release();
    C_parts_msgid3(11, nullptr);
    if (item == 1) *mode = kFileWholeModel;
    if (item == 2) {
      *mode = kFileSelectedParts;
      if (parts_tmpgrp_has_part() == 1) *preselection = 1;
    }
    return 0;
  }
  if (row == 3 && item == 1) {
    DLM_msg_clrlin(3);
    ElemPtr part{0, 0};
    const int32_t rc = C_parts_mntree(2, 0x10, 1, 3, 1, refusal, &part);
    // The temporary group is no longer offered as the selection once the tree has ended with 4.
    if (rc == 4) *preselection = 0;
    return rc;
  }
  return 0;
}

int32_t parts_file_pick(int32_t code, int32_t* refusal, int32_t* preselection) {
  ElemPtr part{0, 0};
  if (int32_t rc = C_parts_partact(code == 3 ? PARTS_PICK_BY_ID : PARTS_PICK_IN_DRAWING, PARTS_PICK_EVEN_HIDDEN,
                                   &part);
      rc != 0) {
    // The reason for a failed pick is told apart by message: 31 for code 2, 26 for code 14, 32 for
    // the rest.
    file_store(refusal, file_msg7(rc == 2 ? 31 : rc == 14 ? 26 : 32));
    C_parts_msgid3(11, nullptr);
    return rc;
  }
  if (C_parts_ckpaclas(&part) != PART_CLASS_OWN) {
    C_parts_msgid3(21, &part);
    file_store(refusal, file_msg7(32));
    return 12;
  }
  C_parts_msgid3(21, &part);
  const ElemPtr header = file_header(part);
  // Picking a selected part again takes it out, together with the selected parts around it. The
  // parts nested in it stay selected.
  if (file_in_selection(part)) {
    C_group_sbdeltmp(&part);
    C_parts_paelmbrt(1, 1, &header);
    parts_file_unselect_parents(&part);
    return 0;
  }
  int32_t rc = parts_file_select_part(&header);
  // 12 is reported but turned into 0, because other nested parts may have been selected all the
  // same.
  if (rc == 12) {
    file_store(refusal, file_msg7(32));
    rc = 0;
  }
  *preselection = 0;
  return rc;
}

int32_t parts_file_confirm(int32_t code, int32_t mode, int32_t* refusal, int32_t* preselection, int32_t* failure) {
  // With a preselection the first attention 4 just moves the temporary group's parts into the
  // selection and files nothing; the next one starts the run.
  if (*preselection) {
    parts_file_take_tmpgrp();
    C_group_inttmp();
    *preselection = 0;
    return 0;
  }
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  // Library parts are added right before the run, as parts_file_pick turns them away and the
  // operator cannot select them there.
  if (mode == kFileSelectedParts) parts_file_select_libparts();
  const int32_t rc = parts_file_run(mode, refusal);
  if (rc == 5 || rc == 6) return rc;
  // Makes the menu's next prompt the one that follows a failure; 5 and 6 have returned before
  // this.
  if (rc != 0) *failure = 1;
  return rc;
}

int32_t parts_file_menu(int32_t* refusal) {
  ElemPtr view{0, 0};
  C_parts_getvdp(&view);
  if ((C_parts_gtsysflg() & 0x40) == 0) {
    file_store(refusal, file_msg7(100));
    return 10;
  }
  int32_t exist = 0, own = 0, submode = 0, part_mode = 0;
  C_parts_postproc(&view, &exist, &own, &submode, &part_mode);
  if (submode) {
    file_store(refusal, file_msg25(440));
    return 10;
  }
  if (!exist) {
    file_store(refusal, file_msg7(26));
    return 28;
  }
  DLM_msg_clrlin(2);
  if (int32_t rc = C_parts_ckdwgvol(0xF0001, PARTSLIB.volume_id); rc != 0) {
    file_store(refusal, rc == 2006 ? file_msg25(510) : file_msg25(421));
    return rc;
  }
  // The selection starts empty on entry, while parts already in the temporary group are offered as
  // a preselection.
  C_group_sbclrtmp();
  int32_t preselection = parts_tmpgrp_has_part();
  int32_t failure = 0, last = 0, result = 0;
  DLM_msg_clrlin(3);
  for (;;) {
    DLM_menu_setid(kFileMenuNumber);
    C_parts_dsblmenu(kFileMenuNumber);
    // The mode is read from menu row 2 on each pass, and a value other than 2 means the whole
    // model.
    int32_t mode = DLM_menu_query(2) == kFileSelectedParts ? kFileSelectedParts : kFileWholeModel;
    int32_t code = 0;
    if (last == 5) {
      code = 5;
    } else {
      int32_t mask = 0;
      MsgId prompt = 0;
      if (mode == kFileSelectedParts) {
        prompt = file_msg7(preselection ? 68 : 69);
        mask = C_parts_paatnkey(13);
      } else {
        preselection = 0;
        prompt = file_msg7(failure ? 1 : 79);
        mask = failure ? 0 : 8;
      }
      C_parts_dspmsg(prompt);
      code = file_wait(mask);
      if (*refusal != 0) C_parts_clrmsg(static_cast<MsgId>(*refusal));
      *refusal = 0;
      // The failure state lasts for one wait, after which the normal prompt returns.
      if (failure) {
        failure = 0;
        DLM_msg_clrlin(3);
      }
    }
    last = 0;
    if (code == 6) {
      result = 6;
      break;
    }
    if (code == 1 || code == 3) {
      // The result is not needed: the pick has already shown its own message.
      parts_file_pick(code, refusal, &preselection);
      continue;
    }
    if (code == 4) {
      const int32_t rc = parts_file_confirm(code, mode, refusal, &preselection, &failure);
      if (rc == 6) {
        result = 6;
        break;
      }
      // A 5 from the run means that a menu pick is waiting, so control falls through and handles
      // it as if it had been made here.
      if (rc != 5) continue;
    } else if (code != 5) {
      continue;
    }
    int32_t row = 0, item = 0;
    DLM_attn_mnuslt(&row, &item);
    // Item -1 is not handled by this menu; 5 hands the pick on to the caller.
    if (item == -1) {
      result = 5;
      break;
    }
    int32_t m = mode;
    if (parts_file_dispatch(kFileMenuNumber, row, item, refusal, &view, &m, &preselection) == 6) {
      result = 6;
      break;
    }
  }
  C_parts_clrmsg(file_msg7(21));
  C_parts_clrmsg(file_msg7(12));
  parts_msg_libdwg(11, "");
  parts_tmpgrp_release();
  return result;
}

}  // extern "C"

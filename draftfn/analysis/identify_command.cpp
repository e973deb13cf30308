// Any other item of the analysis family: identify an element, picked or
// keyed as (model, pointer) or pointer alone, show its identity as message
// 99 and, in window 110, its header words, its members one at a time and
// the walk to the element before or after it in the model.
#include <cstdio>
#include <initializer_list>

#include "draftfn/analysis/identify_walk.h"
#include "draftfn/draftfn.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

constexpr int32_t kIdWindow = 110;
constexpr int32_t kIdHeaderList = 1, kIdClose = 2, kIdNextMember = 3, kIdPrevMember = 4, kIdMemberList = 5,
                  kIdMemberKeyin = 6, kIdPrevElem = 7, kIdNextElem = 8, kIdCountLabel = 9, kIdPointerKeyin = 10;
constexpr int32_t kIdHeaderWords = 21;
constexpr int32_t kMsgIdentity = 99, kMsgNoElement = 169;

// In the order of the words C_mgqry_gethdw fills, and padded to twelve characters so that the
// numbers in the list line up.
const char* const kIdLabels[kIdHeaderWords] = {
    "type        ", "sub-type    ", "flags       ", "data block  ", "app block   ", "display     ",
    "line style  ", "colour      ", "owner       ", "pen         ", "flag word   ", "serial      ",
    "data words  ", "app words   ", "set         ", "members     ", "parents     ", "chain up    ",
    "chain down  ", "part elems  ", "index no.   "};

// The member stepping of the element shown: reset by each fill.
struct IdMembers {
  int32_t index = 0;
  int32_t count = 0;
};
// index counts from 0 while the window shows it plus 1. fkan_idwin() sets both fields on each
// fill, and fkan_idevent() steps by them, so the window must be filled before its member events
// are handled.
IdMembers g_members;

ElemPtr id_member(const ElemPtr& e, int32_t index) {
  ElemPtr m{0, 0};
  C_meqry_getmem(&e, 1, index, &m);
  return m;
}

void id_show_identity(const int32_t* record) { DLM_msg_pcmsgi(kMsgIdentity, 3, record); }

// The member number into key-in 6, its words into list 5, and the
// member into the record as its component.
void id_show_member(int32_t* record) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", g_members.index + 1);
  DLM_pop_SetKeyinText(kIdWindow, kIdMemberKeyin, text);
  const ElemPtr m = id_member(ElemPtr{record[0], record[1]}, g_members.index);
  fkan_idrows(1, &m);
  record[2] = m.elem;
}

}  // namespace

// Clears the list before filling it, so calling it again replaces the 21 rows and does not add to
// them.
void fkan_idrows(int32_t list_flag, const ElemPtr* element) {
  const int32_t list = list_flag == 0 ? kIdHeaderList : kIdMemberList;
  int32_t words[kIdHeaderWords] = {};
  C_mgqry_gethdw(element, words);
  DLM_pop_DelListItem(kIdWindow, list, 0, 0);
  for (int32_t i = 0; i < kIdHeaderWords; ++i) {
    char row[48];
    std::snprintf(row, sizeof row, "%s%d", kIdLabels[i], words[i]);
    DLM_pop_AddListItem(kIdWindow, list, 1, row, 3, i + 1);
  }
}

// Mode 0 creates the window and goes on into the same filling as mode 1; mode 2 empties it but
// leaves it open; mode 3 closes it.
int32_t fkan_idwin(int32_t mode, int32_t* record) {
  if (mode == 0) {
    DLM_pop_MakeWindow(kIdWindow);
    DLM_pop_DisplayWindow(kIdWindow);
  }
  if (mode == 0 || mode == 1) {
    const ElemPtr e{record[0], record[1]};
    int32_t is_set = 0, count = 0, parents = 0;
    // An element that is not a set, or whose query fails, is treated as having no members.
    if (C_meqry_qryset(&e, &is_set, &count, &parents) != 0 || !is_set) count = 0;
    char text[48];
    // With fewer than two members there is nothing to step through, so both buttons and the number
    // key-in are disabled; a single member is still listed below.
    if (count < 2) {
      DLM_pop_SetEnabledFlag(kIdWindow, kIdNextMember, 0);
      DLM_pop_SetEnabledFlag(kIdWindow, kIdPrevMember, 0);
      if (count == 1) {
        DLM_pop_SetLabel(kIdWindow, kIdCountLabel, "1 member");
        DLM_pop_SetKeyinText(kIdWindow, kIdMemberKeyin, "1");
      } else {
        DLM_pop_SetLabel(kIdWindow, kIdCountLabel, "");
        DLM_pop_SetKeyinText(kIdWindow, kIdMemberKeyin, "");
      }
      DLM_pop_SetEnabledFlag(kIdWindow, kIdMemberKeyin, 0);
      g_members = IdMembers{0, count};
    } else {
      DLM_pop_SetEnabledFlag(kIdWindow, kIdNextMember, 1);
      DLM_pop_SetEnabledFlag(kIdWindow, kIdPrevMember, 1);
      g_members = IdMembers{0, count};
      // Starts at the picked component, so that the window opens on the member the operator
      // pointed at; without a match it stays at the first.
      for (int32_t i = 0; i < count; ++i)
        if (id_member(e, i).elem == record[2]) g_members.index = i;
      std::snprintf(text, sizeof text, "%d members", count);
      DLM_pop_SetLabel(kIdWindow, kIdCountLabel, text);
      DLM_pop_SetEnabledFlag(kIdWindow, kIdMemberKeyin, 1);
      std::snprintf(text, sizeof text, "%d", g_members.index + 1);
      DLM_pop_SetKeyinText(kIdWindow, kIdMemberKeyin, text);
    }
    fkan_idrows(0, &e);
    if (count == 0) {
      DLM_pop_DelListItem(kIdWindow, kIdMemberList, 0, 0);
    } else {
      const ElemPtr m = id_member(e, g_members.index);
      fkan_idrows(1, &m);
    }
    DLM_pop_SetEnabledFlag(kIdWindow, kIdPrevElem, 1);
    DLM_pop_SetEnabledFlag(kIdWindow, kIdNextElem, 1);
  } else if (mode == 2) {
    DLM_pop_DelListItem(kIdWindow, kIdHeaderList, 0, 0);
    DLM_pop_DelListItem(kIdWindow, kIdMemberList, 0, 0);
    for (int32_t b : {kIdNextMember, kIdPrevMember, kIdPrevElem, kIdNextElem}) DLM_pop_SetEnabledFlag(kIdWindow, b, 0);
    DLM_pop_SetLabel(kIdWindow, kIdCountLabel, "");
    DLM_pop_SetKeyinText(kIdWindow, kIdMemberKeyin, "");
    DLM_pop_SetEnabledFlag(kIdWindow, kIdMemberKeyin, 0);
  } else if (mode == 3) {
    DLM_pop_CloseWindow(kIdWindow);
  }
  return 0;
}

// Tells the caller what to do: 0 nothing, 1 window closed, 2 another member shown, 3 stepped to a
// neighbouring element, 4 no step possible, 5 a pointer keyed into the record and still to be
// checked.
int32_t fkan_idevent(int32_t* record) {
  int32_t w = 0, o = 0, rec[4] = {0, 0, 0, 0};
  const int32_t code = DLM_pop_QryEventType(&w, &o, rec);
  if (w != kIdWindow) return 0;
  if (rec[0] == DLM_KIND_BUTTON) {
    if (o == kIdClose) {
      DLM_pop_CloseWindow(kIdWindow);
      return 1;
    }
    if (o == kIdPrevElem || o == kIdNextElem) return fkan_idstep(o == kIdPrevElem ? 1 : 2, record) == 0 ? 3 : 4;
    if ((o != kIdNextMember && o != kIdPrevMember) || g_members.count < 1) return 0;
    const int32_t n = g_members.count;
    // Steps in a ring: with 3 members, back from index 0 is (0 + 2) % 3 = 2 and forward from 2 is
    // 0. Adding n - 1 in place of subtracting 1 keeps the remainder from going negative.
    g_members.index = (g_members.index + (o == kIdNextMember ? 1 : n - 1)) % n;
    id_show_member(record);
    return 2;
  }
  if (rec[0] == DLM_KIND_KEYIN && code == DLM_EVENT_KEYED) {
    double v = 0.0;
    if (o == kIdPointerKeyin) {
      // The range is tested before the conversion, which is undefined for a double that does not
      // fit; written as a negated test, it also turns away NaN.
      if (DLM_pop_GetKeyinValue(kIdWindow, kIdPointerKeyin, &v) != 0 || !(v > INT32_MIN && v < INT32_MAX)) return 0;
      record[0] = 1;
      record[1] = static_cast<int32_t>(v);
      return 5;
    }
    if (o != kIdMemberKeyin || g_members.count < 1) return 0;
    // The fraction is cut off, so with 5 members 5.7 still means member 5. A number out of range
    // leaves the index alone, and id_show_member() then writes the valid number back into the
    // key-in.
    if (DLM_pop_GetKeyinValue(kIdWindow, kIdMemberKeyin, &v) == 0 && v >= 1 && v < g_members.count + 1)
      g_members.index = static_cast<int32_t>(v) - 1;
    id_show_member(record);
    return 2;
  }
  if (rec[0] == DLM_KIND_LIST) DLM_pop_SetListHighlight(kIdWindow, o, 5, 0);
  return 0;
}

namespace {

// A keyed element: it must exist and have a type.
bool id_valid(const ElemPtr& e) {
  int32_t status = 1;
  if (e.elem == 0 || C_mgqry_ptrchk(&e, &status) != 0 || status != 0) return false;
  int32_t type = 0, subtype = 0, third = 0, length = 0;
  C_mgqry_gethdr(&e, &type, &subtype, &third, &length);
  return type != 0;
}

}  // namespace

extern "C" int32_t C_fkan_identify(void) {
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 0, 0, 0);
  DLM_msg_clrlin(10);
  DLM_msg_pcmsg(1);
  int32_t record[3] = {0, 0, 0};
  // The two states are independent: the window can be open without an element, and an element can
  // be current without the window.
  bool current = false, open = false;
  int32_t a = 0;
  // The found element becomes current, shown as message 99 and in the window.
  auto take = [&](const ElemPtr& e, const ElemPtr& component) {
    record[0] = e.model, record[1] = e.elem, record[2] = component.elem;
    current = true;
    id_show_identity(record);
    if (open) fkan_idwin(1, record);
  };
  auto lose = [&]() {
    // The record keeps its old contents; current alone decides whether they are highlighted.
    current = false;
    if (open) fkan_idwin(2, record);
  };
  for (;;) {
    const ElemPtr shown{record[0], record[1]};
    // The highlight is on only during the wait and is taken off before an event can put another
    // element into the record.
    if (current) C_disp_bright(2, &shown);
    DLM_msg_pcmsg(open ? 162 : current ? 161 : 170);
    // 77 is 69 + 8: one more kind of event is let through once there is an element or an open
    // window.
    DLM_attn_attn(open || current ? 77 : 69, &a);
    if (current) C_disp_bright(1, &shown);
    if (a == DLM_ATTN_REPLY) {
      if (!open) {
        fkan_idwin(0, record);
        // Opening fills the window from the record, which without a current element is not valid,
        // so the window is emptied again at once.
        if (!current) fkan_idwin(2, record);
      } else {
        fkan_idwin(3, record);
      }
      open = !open;
      continue;
    }
    DLM_msg_clrlin(3);
    if (a == DLM_ATTN_PICK) {
      ElemPtr e{0, 0}, member{0, 0};
      int32_t type[2] = {0, 0}, member_type[2] = {0, 0};
      double at[2] = {0.0, 0.0};
      // Picks without an element are ignored and the current one stays; a pick without a member
      // uses the element as its own component.
      if (DLM_attn_select(&e, type, &member, member_type, at) == 2 && e.elem != 0)
        take(e, member.elem != 0 ? member : e);
    } else if (a == DLM_ATTN_KEYIN) {
      int32_t keyed = 0, v[2] = {0, 0};
      DLM_attn_keyint(2, &keyed, v);
      // One number is a pointer in the current model; two are model and pointer.
      const ElemPtr e = keyed == 1 ? ElemPtr{MD.current_model, v[0]} : ElemPtr{v[0], v[1]};
      if (!id_valid(e)) {
        DLM_msg_pcmsg(kMsgNoElement);
        lose();
        continue;
      }
      take(e, e);
    } else if (a == DLM_ATTN_MENU || a == DLM_ATTN_END) {
      break;
    } else if (a == DLM_ATTN_WINDOW) {
      const int32_t r = fkan_idevent(record);
      if (r == 1) {
        // fkan_idevent() has already closed the window, so only the flag is left to reset.
        open = false;
      } else if (r == 2) {
        id_show_identity(record);
      } else if (r == 3) {
        take(ElemPtr{record[0], record[1]}, ElemPtr{record[0], record[2]});
      } else if (r == 5) {
        // The keyed pointer is looked up in the current model, whatever model the record names; it
        // is checked before take() makes it current.
        const ElemPtr e{MD.current_model, record[1]};
        if (id_valid(e)) {
          take(e, e);
        } else {
          DLM_msg_pcmsg(kMsgNoElement);
          lose();
        }
      } else if (r == 4) {
        // No neighbouring element was reached, so nothing remains current and the window is
        // emptied but stays open.
        lose();
      }
    }
  }
  // The window does not outlast the command; the attention that ended the loop goes back to the
  // caller.
  if (open) fkan_idwin(3, record);
  return a;
}

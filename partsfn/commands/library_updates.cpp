// The update of placed library parts: the queue of parts outermost first,
// the cache of called library drawings and the carrying over of z values
// and contour switches.
#include "partsfn/commands/library_updates.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "partsfn/commands/active_part_menu.h"
#include "partsfn/commands/library_placing.h"
#include "partsfn/commands/menu_loop.h"
#include "partsfn/commands/menu_updates.h"
#include "partsfn/commands/prompt_step.h"
#include "partsfn/display/messages.h"
#include "partsfn/model/drawing_calls.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_creation.h"
#include "partsfn/model/part_displays.h"
#include "partsfn/model/part_erasure.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_kinds.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_pick.h"
#include "partsfn/model/part_searches.h"
#include "partsfn/model/part_transfer.h"
#include "partsfn/model/part_tree.h"
#include "partsfn/model/sysfile.h"
#include "partsfn/model/upper_calls.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/drawing_manager.h"
#include "platform/coreutil/part_edits.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Renews placed library parts by transferring each one again from its library drawing, and drives
// the menu steps that start this or turn library parts into own parts. C_parts_initpart checks its
// arguments and hands over to parts_initpart_run, which queues part headers in work list 1 and
// walks that list while the nested parts of each renewed part are appended behind it. For each
// entry the file-wide cache g_upd_cache supplies the library part, the copy is moved into place,
// parts_update_carry brings the old settings over, and the headers are swapped. The cache must be
// reset (mode 1) before lookups (mode 2) and closed (mode 3) afterwards. A backup model saved
// before the first change is restored when the run fails.
constexpr int32_t kUpdSlots = 1000;
// Instance numbers under which the target model is saved: 7001 is the copy restored after a
// failure, 7100 the unchanged copy that kind 3 reads library parts from.
constexpr int32_t kUpdBackup = 7001, kUpdCalledCopy = 7100;
constexpr int32_t kUpdFailed = -1, kUpdNoMemory = 212, kUpdBadArg = 10, kUpdNotRegistered = 28,
                  kUpdMarkedKey = 2005;
constexpr int32_t kUpdGroupChars = 4, kUpdUserChars = 6, kUpdNameChars = 20;

// One called library drawing and its key.
struct UpdSlot {
  // 0 marks a free slot. The three key fields are blank-padded to their full width without a
  // terminator, so they are compared with memcmp and not as strings.
  int32_t instance;
  char group[kUpdGroupChars];
  char user[kUpdUserChars];
  char drawing[kUpdNameChars];
};
struct UpdCache {
  // One past the highest slot in use. Slots below it may be free again after a close, so loops
  // over it still have to test the instance.
  int32_t count = 0;
  // Counts successful drawing calls only. Mode 3 leaves it alone, so parts_libdwg_calls still
  // gives the figure after an update has ended.
  int32_t calls = 0;
  UpdSlot slots[kUpdSlots] = {};
};
UpdCache g_upd_cache;

bool upd_slot_matches(const UpdSlot& s, const char* group, const char* user, const char* drawing) {
  // The instance test comes first so that a freed slot, whose key is zeroed, cannot count as a
  // hit.
  return s.instance != 0 && std::memcmp(s.group, group, kUpdGroupChars) == 0 &&
         std::memcmp(s.user, user, kUpdUserChars) == 0 && std::memcmp(s.drawing, drawing, kUpdNameChars) == 0;
}

void upd_close_slot(UpdSlot& s) {
  if (s.instance != 0) C_parts_dwgclose(s.instance);
  s = UpdSlot{};
}

// A field of a fixed width, blank-padded, from a text of up to width.
void upd_put(char* field, int32_t width, const char* text) {
  // The blanks go in first and the text over them, so "AB" in a field of 4 becomes "AB" and two
  // blanks. strnlen keeps a text without a terminator from being read past the width.
  std::memset(field, ' ', static_cast<size_t>(width));
  const size_t n = strnlen(text, static_cast<size_t>(width));
  std::memcpy(field, text, n);
}

// Finds the library drawing of a placed part among the cache's slots or
// calls it into a free slot.
int32_t upd_cache_find(int32_t volume, const ElemPtr& placed, ElemPtr* library) {
  // The way to the drawing runs from the placed part's id and library name, through the library's
  // group and user, to the registry key on the volume. Any step's failure is returned at once,
  // before a slot is touched.
  PartId id{};
  if (int32_t rc = C_parts_gtpartid(3, &placed, &id); rc != 0) return rc;
  char libname[9] = {};
  if (int32_t rc = C_parts_gtlibnam(&placed, libname); rc != 0) return rc;
  char group_text[kUpdGroupChars + 1] = {}, user_text[kUpdUserChars + 1] = {};
  if (int32_t rc = C_parts_gtlibgu(libname, group_text, user_text); rc != 0) return rc;
  char data[kDrmVolumeDataBytes] = {}, detail[kDrmVolumeDetailBytes] = {};
  if (int32_t rc = C_parts_dwghtvol(0x10001, volume, data, detail); rc != 0) return rc;
  char key[40] = {};
  int32_t found = 0;
  char group_key[kUpdGroupChars + 1] = {}, user_key[kUpdUserChars + 1] = {};
  std::memcpy(group_key, group_text, kUpdGroupChars);
  std::memcpy(user_key, user_text, kUpdUserChars);
  // With filed_only 0 the search also stops at a registration marked by a filing. Such a key is
  // then refused with 2005 below instead of being passed over for a later one.
  if (int32_t rc = parts_registry_first_key(data, detail, libname, group_key, user_key, id, 0, key, &found); rc != 0)
    return rc;
  if (!found) return kUpdNotRegistered;
  if (C_parts_chkdwgid(key) != 0) return kUpdMarkedKey;
  char group[kUpdGroupChars], user[kUpdUserChars];
  upd_put(group, kUpdGroupChars, group_text);
  upd_put(user, kUpdUserChars, user_text);
  UpdCache& c = g_upd_cache;
  int32_t slot = -1;
  for (int32_t i = 0; i < c.count && slot < 0; ++i)
    if (upd_slot_matches(c.slots[i], group, user, key)) slot = i;
  if (slot < 0) {
    // Made only when the drawing has to be called; a drawing already in a slot is used without
    // asking again.
    if (int32_t rc = C_parts_ckdwgprv(1, volume, group_text, user_text); rc != 0) return rc;
    // Each turn tries one call. When memory is short, the first open drawing is closed and the
    // call repeated, so the loop ends at the latest when no slot is left to close, with 212.
    for (;;) {
      // The free slot is looked for anew on each turn, because a close may have freed a lower one.
      // With slots 0 to 2 open, slot 3 is tried first; if that call gives 212, slot 0 is closed
      // and the next turn uses slot 0.
      slot = -1;
      for (int32_t i = 0; i < kUpdSlots && slot < 0; ++i)
        if (c.slots[i].instance == 0) slot = i;
      if (slot < 0) {
        // With all 1000 slots in use, the first one is given up.
        upd_close_slot(c.slots[0]);
        slot = 0;
      }
      int32_t instance = 0;
      DwgCallRecord call{};
      call.kind = 1;
      call.volume = volume;
      std::memcpy(call.group, group, kUpdGroupChars);
      std::memcpy(call.user, user, kUpdUserChars);
      std::memcpy(call.name, key, sizeof call.name);
      call.group_length = kUpdGroupChars;
      call.user_length = kUpdUserChars;
      call.instance = &instance;
      const int32_t rc = C_parts_dwgcall(call);
      if (rc == kUpdNoMemory) {
        // Room for the drawing: the first drawing still open goes.
        int32_t used = -1;
        for (int32_t i = 0; i < c.count && used < 0; ++i)
          if (c.slots[i].instance != 0) used = i;
        if (used < 0) return kUpdNoMemory;
        upd_close_slot(c.slots[used]);
        continue;
      }
      if (rc != 0) return rc;
      ++c.calls;
      // The slot is filled only after the call succeeded, so a failed call leaves it free.
      UpdSlot& s = c.slots[slot];
      s.instance = instance;
      std::memcpy(s.group, group, kUpdGroupChars);
      std::memcpy(s.user, user, kUpdUserChars);
      std::memcpy(s.drawing, key, kUpdNameChars);
      if (slot >= c.count) c.count = slot + 1;
      break;
    }
  }
  // The switch has to come before the search by id, which names no instance of its own. The caller
  // switches back to the target model afterwards.
  C_mltmi_micrnt(c.slots[slot].instance);
  ElemPtr part{0, 0};
  PartsSameIdRecord same{0x23, 1, id, {}, &part};
  std::memcpy(same.library, libname, sizeof same.library);
  if (int32_t rc = C_parts_gtsameid(same); rc != 0) return rc;
  *library = parts_links::header_of(part);
  return library->elem != 0 ? 0 : kUpdFailed;
}

// The nodes of list n after its head, in order.
std::vector<int32_t> upd_list_after_head(int32_t n) {
  // The elements are copied out because callers refill or clear the same work list while they
  // still go through the result. An element of 0 ends the list even when more nodes are chained
  // behind it.
  std::vector<int32_t> out;
  auto* head = static_cast<WorkNode*>(C_parts_gethead(n));
  if (!head || head->element == 0) return out;
  for (WorkNode* at = head->forward; at && at->element != 0; at = at->forward) out.push_back(at->element);
  return out;
}

// The view or detail and the pointer axis, saved for the time of an
// update and put back on every way out.
struct UpdViewBracket {
  int32_t view[4] = {};
  int32_t pointers[4] = {};
  UpdViewBracket() {
    C_meqry_getvdp(view);
    C_meoper_ptrax(11, pointers);
  }
  ~UpdViewBracket() {
    C_meoper_setvdp(view);
    C_meoper_ptrax(13, pointers);
  }
};

// Compares x and y separately, each within the distance tolerance. A part at (110, 55) in one
// placed at (100, 50) matches a part at (10, 5) in one placed at (0, 0), since both offsets are
// (10, 5).
bool upd_same_offset(const double* a, const double* a_at, const double* b, const double* b_at) {
  const double tolerance = UNITS.distance_tol;
  return std::fabs((a[0] - a_at[0]) - (b[0] - b_at[0])) <= tolerance &&
         std::fabs((a[1] - a_at[1]) - (b[1] - b_at[1])) <= tolerance;
}

}  // namespace

extern "C" {

int32_t parts_libdwg_calls(void) { return g_upd_cache.calls; }

// Writes to the first free node and chains a new one when there is none. With a null cursor and
// the elements 5, 8, 0 it walks to the third node and writes there. A cursor that is not null must
// be the last used node, as the node after it is overwritten unseen. No end mark is written behind
// the new element, so nodes further on must already hold 0.
int32_t parts_wlist_append(int32_t n, WorkNode** cursor, int32_t element) {
  auto* head = static_cast<WorkNode*>(C_parts_gethead(n));
  if (!head) {
    if (parts_wlist_grow(&head) != 0) return kUpdNoMemory;
    C_parts_sethead(n, head);
  }
  WorkNode* last = *cursor;
  WorkNode* at = last ? last->forward : head;
  if (!last)
    for (; at && at->element != 0; at = at->forward) last = at;
  if (!at) {
    if (parts_wlist_grow(&last) != 0) return kUpdNoMemory;
    at = last->forward;
  }
  at->element = element;
  *cursor = at;
  return 0;
}

int32_t parts_libdwg_cache(int32_t mode, int32_t volume, const ElemPtr* placed, const PartsInitDrawing* drawing,
                           int32_t instance, ElemPtr* library) {
  UpdCache& c = g_upd_cache;
  switch (mode) {
    // The reset forgets the slots without closing their drawings, so mode 3 has to end one update
    // before mode 1 starts the next.
    case 1:
      c.count = 0;
      c.calls = 0;
      for (UpdSlot& s : c.slots) s = UpdSlot{};
      if (instance != 0 && drawing) {
        UpdSlot& s = c.slots[0];
        s.instance = instance;
        // The string cuts the field at its fixed width and adds a terminator; upd_put then pads
        // with blanks up to that width, giving the same form of key that upd_cache_find builds.
        upd_put(s.group, kUpdGroupChars, std::string(drawing->group, kUpdGroupChars).c_str());
        upd_put(s.user, kUpdUserChars, std::string(drawing->user, kUpdUserChars).c_str());
        std::memcpy(s.drawing, drawing->drawing, kUpdNameChars);
        c.count = 1;
      }
      return 0;
    case 2: return upd_cache_find(volume, *placed, library);
    case 3:
      for (int32_t i = 0; i < c.count; ++i) upd_close_slot(c.slots[i]);
      c.count = 0;
      return 0;
    default: return kUpdBadArg;
  }
}

// Works through the pairs level by level: a matched nested pair is appended and gets its own turn
// later. A nested part without a partner keeps what the library drawing gave it, and so do the
// parts inside it. Lists 2 and 3 are used here because list 1 holds the caller's queue at that
// moment.
int32_t parts_update_carry(const ElemPtr* old_part, const ElemPtr* new_part) {
  const int32_t model = new_part->model;
  // The pairs still to carry over: the new header, the old header.
  std::vector<std::pair<int32_t, int32_t>> pairs{{parts_links::header_of(*new_part).elem,
                                                  parts_links::header_of(*old_part).elem}};
  int32_t rc = 0;
  // Goes by index because pairs grows inside the loop and may be reallocated; the two headers are
  // copied out for the same reason.
  for (size_t p = 0; p < pairs.size() && rc == 0; ++p) {
    const ElemPtr new_header{model, pairs[p].first}, old_header{model, pairs[p].second};
    const ElemPtr np = parts_links::element_of(new_header), op = parts_links::element_of(old_header);
    double z = 0.0;
    int32_t contour = 0;
    // An old part whose value cannot be read simply has nothing to carry, and rc stays 0. Only a
    // failure to set the value on the new part ends the work; the contour switch is handled alike.
    if (C_parts_gtzvalue(&op, &z) == 0 && (rc = C_parts_stzvalue(&np, z)) != 0) break;
    if (C_parts_gtcontsw(&op, &contour) == 0 && (rc = C_parts_stcontsw(&np, contour)) != 0) break;
    if ((rc = C_parts_gtnestpa(2, 2, &old_header, 1)) != 0) break;
    const std::vector<int32_t> old_nested = upd_list_after_head(2);
    if ((rc = C_parts_gtnestpa(2, 3, &new_header, 1)) != 0) break;
    const std::vector<int32_t> new_nested = upd_list_after_head(3);
    double old_at[2] = {}, new_at[2] = {};
    C_mgqry_retrve(&op, 2, 0, old_at);
    C_mgqry_retrve(&np, 2, 0, new_at);
    // Each old part is used once at most, so two nested parts with the same id at the same offset
    // are matched with two different old ones.
    std::vector<bool> paired(old_nested.size(), false);
    for (int32_t nh : new_nested) {
      const ElemPtr n_part = parts_links::element_of(ElemPtr{model, nh});
      PartId nid{};
      char nlib[9] = {};
      C_parts_gtpartid(3, &n_part, &nid);
      C_parts_gtlibnam(&n_part, nlib);
      double n_pos[2] = {};
      C_mgqry_retrve(&n_part, 2, 0, n_pos);
      for (size_t o = 0; o < old_nested.size(); ++o) {
        if (paired[o]) continue;
        const ElemPtr o_part = parts_links::element_of(ElemPtr{model, old_nested[o]});
        PartId oid{};
        char olib[9] = {};
        C_parts_gtpartid(3, &o_part, &oid);
        C_parts_gtlibnam(&o_part, olib);
        double o_pos[2] = {};
        C_mgqry_retrve(&o_part, 2, 0, o_pos);
        if (std::memcmp(oid.id, nid.id, kPartIdChars) != 0 || std::memcmp(oid.suffix, nid.suffix, kPartSuffixChars) != 0 ||
            std::memcmp(olib, nlib, 8) != 0 || !upd_same_offset(n_pos, new_at, o_pos, old_at))
          continue;
        paired[o] = true;
        pairs.emplace_back(nh, old_nested[o]);
        break;
      }
    }
  }
  C_parts_clrarea(0x1C);
  return rc;
}

// Fills the queue according to kind, saves the backup, renews the parts one by one and restores
// the backup if result is not 0. Parts that cannot be found in a library do not count as a
// failure: they are marked and left as they are, so a return of 0 does not mean that every part
// was renewed.
int32_t parts_initpart_run(int32_t type, int32_t kind, int32_t model, const ElemPtr* header,
                           const PartsInitDrawing* drawing) {
  const int32_t remembered = MD.active_instance;
  int32_t volume = 0;
  C_parts_paglval(PARTS_GV_GET, 14, &volume);
  // Only the low byte of the global value is the volume: 0x0103 gives 3.
  volume &= 0xFF;
  const int32_t target = kind == 1 ? model : header->model;
  C_mltmi_miactv(target);
  auto* queue_head = static_cast<WorkNode*>(C_parts_gethead(1));
  if (!queue_head) {
    if (parts_wlist_grow(&queue_head) != 0) return kUpdNoMemory;
    C_parts_sethead(1, queue_head);
  }
  C_parts_clrarea(0x3);
  WorkNode* tail = nullptr;
  auto finish_lists = [&]() { C_parts_clrarea(0x3); };
  if (kind == 1) {
    bool bad = false;
    int32_t rc = 0;
    // Collects the outermost library parts only. With library part B directly inside library part
    // A, only A is queued here; B's successor is queued once A has been renewed. A header that
    // fails the pointer check stops the collection and ends the run with -1.
    parts_links::for_each_header(target, [&](const ElemPtr& h) {
      int32_t status = 1;
      if (C_mgqry_ptrchk(&h, &status) != 0 || status != 0) {
        bad = true;
        return false;
      }
      if (C_parts_ckphclas(&h) != 2) return true;
      const ElemPtr part = parts_links::element_of(h);
      const ElemPtr up = parts_links::owner_of(part);
      if (parts_links::is_header(up) && C_parts_ckphclas(&up) == 2) return true;
      rc = parts_wlist_append(1, &tail, h.elem);
      return rc == 0;
    });
    if (bad || rc != 0) {
      finish_lists();
      C_mltmi_miactv(remembered);
      return bad ? kUpdFailed : kUpdNoMemory;
    }
  } else if (kind == 2) {
    if (parts_wlist_append(1, &tail, header->elem) != 0) return kUpdNoMemory;
  } else {
    // The nested headers come back in list 0 and are moved to the queue in list 1. With none
    // nested the run ends with 0 before any backup is made.
    if (C_parts_gtnestpa(2, 0, header, 1) != 0) return kUpdFailed;
    const std::vector<int32_t> nested = upd_list_after_head(0);
    C_parts_clrarea(0x1);
    if (nested.empty()) {
      C_mltmi_miactv(remembered);
      return 0;
    }
    for (int32_t e : nested)
      if (parts_wlist_append(1, &tail, e) != 0) return kUpdNoMemory;
  }
  // Has to come before the first change, as every later failure is undone by restoring this copy.
  if (C_mdlut_mdlsave(target, kUpdBackup) != 0) {
    finish_lists();
    C_mltmi_miactv(remembered);
    return kUpdNoMemory;
  }
  int32_t result = 0;
  {
    // The view and pointers are put back at the end of this block, which is before a failed run
    // restores the backup below.
    UpdViewBracket bracket;
    int32_t copy = 0;
    // For kind 3 the target is itself a called library drawing. Its copy goes into slot 0 under
    // the drawing's key, so nested parts from the same drawing are read from an unchanged state
    // and not from the model being rewritten.
    if (kind == 3) {
      if (C_mdlut_mdlsave(target, kUpdCalledCopy) != 0) result = kUpdNoMemory;
      else copy = C_mltmi_mifind(kUpdCalledCopy);
    }
    parts_libdwg_cache(1, volume, nullptr, drawing, copy, nullptr);
    // The queue grows at its end during this walk. Queue A, C with B nested in A is therefore
    // handled as A, C, B: a nested part comes up only after the part around it has been renewed.
    for (WorkNode* at = static_cast<WorkNode*>(C_parts_gethead(1)); result == 0 && at && at->element != 0;
         at = at->forward) {
      C_mltmi_micrnt(target);
      const ElemPtr placed_header{target, at->element};
      const ElemPtr placed = parts_links::element_of(placed_header);
      if (type == 1) C_parts_msgid3(21, &placed);
      ElemPtr library{0, 0};
      const int32_t found = parts_libdwg_cache(2, volume, &placed, nullptr, 0, &library);
      // A drawing call may leave the called drawing active.
      C_mltmi_miactv(target);
      // Lack of memory ends the whole update with -1, while any other lookup failure marks just
      // this part with 1 and goes on to the next.
      if (found == kUpdNoMemory) {
        result = kUpdFailed;
        break;
      }
      if (found != 0) {
        C_mgrpl_chghlw(&placed, 1);
        continue;
      }
      const ElemPtr library_part = parts_links::element_of(library);
      C_mgrpl_chghlw(&placed, 0);
      // A library part that carries a mark of its own is not taken over; the placed part is marked
      // in its place.
      if (C_mgqry_gethlw(&library_part) != 0) {
        C_mgrpl_chghlw(&placed, 1);
        continue;
      }
      const int32_t colour = C_mgqry_gethcolr(&library);
      PlacementAxis library_axis{}, placed_axis{};
      // The axis is filled through the address of its first member, so origin_x must stay first in
      // PlacementAxis with the other values directly behind it.
      C_mgqry_retrve(&library_part, 5, 0, &library_axis.origin_x);
      C_mgqry_retrve(&placed, 5, 0, &placed_axis.origin_x);
      // The copy is made under the same owner as the placed part, so a nested part stays within
      // the part around it.
      const ElemPtr owner = parts_links::owner_of(placed);
      ElemPtr made{0, 0};
      const int32_t moved = C_parts_transfer(2, 1, &library, &owner, &made);
      if (moved != 0) {
        // 212, 100 and 261 are kept because parts_update_all shows each in its own way; any other
        // code, such as 28, becomes -1.
        result = moved == 212 || moved == 100 || moved == 261 ? moved : kUpdFailed;
        break;
      }
      C_mltmi_micrnt(target);
      C_mgqry_update(1);
      int32_t status = 0;
      ElemPtr put{0, 0};
      const int32_t tr = C_mgrpl_trelem(1010, &library_axis.origin_x, &placed_axis.origin_x, &made, &put, &status);
      // Values are carried over only once the copy is in place. The -9 merely leads into the
      // failure branch and is never returned.
      const int32_t ca = tr == 0 && status == 0 ? parts_update_carry(&placed, &made) : -9;
      if (tr != 0 || status != 0 || ca != 0) {
        C_parts_erasepa(1, &made);
        C_mgers_erasee(&made, &status);
        result = kUpdFailed;
        break;
      }
      // The placed part element keeps its identity and takes the new
      // content; the copy's element goes with the old content.
      parts_swap_headers(&placed, &made);
      // Read again after the swap: the queue entry still names the old header, while the placed
      // element now has the one that came with the copy. Colour and nested parts must be taken
      // from this new header.
      const ElemPtr renewed = parts_links::header_of(placed);
      C_mgrpl_chghcolr(&renewed, colour);
      C_merpl_setersb(0, &made);
      // After the swap made holds the old content, so this erases what was replaced. Before the
      // swap it would erase the new part.
      C_parts_erasepa(1, &made);
      C_mgers_erasee(&made, &status);
      C_mgqry_update(1);
      if (type == 1) C_parts_wdwssr(0x30002);
      // The nested parts found here are those of the new content. They already hold the values
      // carried over with their outer part, and their own turn in the queue hands these on again.
      if (C_parts_gtnestpa(2, 0, &renewed, 1) != 0) {
        result = kUpdFailed;
        break;
      }
      if (!C_parts_gethead(0)) {
        result = kUpdNoMemory;
        break;
      }
      const std::vector<int32_t> nested = upd_list_after_head(0);
      C_parts_clrarea(0x1);
      for (int32_t e : nested)
        if (parts_wlist_append(1, &tail, e) != 0) result = kUpdNoMemory;
    }
    parts_libdwg_cache(3, volume, nullptr, nullptr, 0, nullptr);
    // Looked up afresh, since closing the cache has normally closed the copy in slot 0 already.
    if (int32_t copy_instance = C_mltmi_mifind(kUpdCalledCopy); kind == 3 && copy_instance != 0)
      C_parts_dwgclose(copy_instance);
  }
  if (result != 0) {
    // The restore brings back all parts, including those renewed before the failure.
    C_mdlut_mdlrstr(target, kUpdBackup);
    C_mltmi_miattr(target, 3, 1);
    C_mltmi_miactv(target);
    C_init1_intsym(1);
  }
  // The backup is dropped after success and failure alike, but only after the restore has read it.
  if (int32_t backup = C_mltmi_mifind(kUpdBackup); backup != 0) C_parts_dwgclose(backup);
  finish_lists();
  if (type == 1) {
    const ElemPtr none{0, 0};
    C_parts_msgid3(11, &none);
  }
  C_mltmi_miactv(remembered);
  return result;
}

int32_t parts_update_all(int32_t* refusal) {
  if ((C_parts_gtsysflg() & 0x80) == 0) {
    parts_show_refusal(refusal, parts_message_id(kPartsMessageBlock, 100));
    return kUpdBadArg;
  }
  // The import setting is remembered here and put back after the prompt loop. The step below
  // leaves only by returning a code, so that line is reached on each way out of the loop.
  const int32_t imported = C_parts_gtimppa();
  C_parts_stimppa(1);
  DLM_msg_clrlin(2);
  const auto msg7 = [](uint32_t n) { return parts_message_id(kPartsMessageBlock, n); };
  // Any attention other than the reply ends the loop and becomes the result. A reply runs the
  // update and asks again, except after 212 or 100, where the error dialog's answer ends it.
  const int32_t result = parts_steps::prompt_step(refusal, {msg7(81), 0x8}, {}, [&](int32_t code) {
    C_parts_clrmsg(msg7(24));
    if (code != DLM_ATTN_REPLY) return code;
    C_parts_clrmsg(msg7(81));
    parts_show_refusal(refusal, msg7(84));
    DLM_msg_mmdisp();
    C_parts_stinitrp(0);
    const PartsInitDrawing none{};
    const int32_t rc = C_parts_initpart(1, 1, MD.active_instance, 0, none);
    C_parts_stinitrp(1);
    if (rc == 0) {
      int32_t counts[5] = {}, any = 0;
      C_parts_ckpexist(MD.current_instance, counts, &any);
      MsgIntRecord count{};
      count.count = 1;
      // The library parts are the sum of these two counts; with counts[1] = 3 and counts[3] = 2
      // the message shows 5.
      count.values[0] = counts[1] + counts[3];
      C_parts_dspmsgi(msg7(24), count);
      C_parts_dspmsg(msg7(92));
    } else if (rc == kUpdNoMemory || rc == 100) {
      return C_parts_dsperror(rc == 100 ? 2 : 1);
    } else if (rc == 261) {
      parts_show_refusal(refusal, parts_message_id(25, 475));
    } else {
      parts_show_refusal(refusal, msg7(93));
    }
    return parts_steps::kAgain;
  });
  C_parts_stimppa(imported);
  for (uint32_t n : {12u, 24u, 92u}) C_parts_clrmsg(msg7(n));
  return result;
}

void parts_bright_libpart(int32_t mode, const ElemPtr* part) {
  const ElemPtr none{0, 0};
  if (mode == 2) {
    // The id shown is the outermost library part's: the one the operator
    // knows from the drawing.
    ElemPtr top = *part, parent{0, 0}, header{0, 0};
    // Climbs as long as the enclosing part is a library part. For C in B in A, with B and C
    // library parts and A an own part, top ends as B.
    for (ElemPtr from = parts_links::header_of(top);
         C_parts_gtnxpart(PARTS_STEP_ENCLOSING, 1, &from, &parent, &header) == 0 &&
         C_parts_ckpaclas(&parent) == PART_CLASS_LIBRARY;
         from = header)
      top = parent;
    C_parts_msgid3(21, &top);
  } else {
    C_parts_msgid3(11, &none);
  }
  // The part and every library part around it up to the first own part:
  // what the make-local step turns into own parts.
  UpdViewBracket kept;
  ElemPtr at = *part;
  // Mode 1 climbs the same way as mode 2 and finds its end by the parts' classes. The classes must
  // not change between the two calls, or some parts stay bright.
  for (;;) {
    const ElemPtr header = parts_links::header_of(at);
    if (header.elem != 0) C_parts_paelmbrt(mode, 0, &header);
    ElemPtr parent{0, 0}, parent_header{0, 0};
    if (header.elem == 0 || C_parts_gtnxpart(PARTS_STEP_ENCLOSING, 1, &header, &parent, &parent_header) != 0) break;
    if (parent.elem == 0 || C_parts_ckpaclas(&parent) == PART_CLASS_OWN) break;
    at = parent;
  }
}

namespace {

MsgId upd_msg7(uint32_t n) { return parts_message_id(kPartsMessageBlock, n); }

// Takes a part as the make-local command's selection: only a library part
// whose marker word is clear (a marked one was skipped by an update and
// may not be current).
void make_local_select(const ElemPtr& part, ElemPtr* selected, int32_t* refusal) {
  if (C_parts_ckpaclas(&part) != PART_CLASS_LIBRARY) {
    parts_show_refusal(refusal, upd_msg7(318));
    return;
  }
  if (C_parts_ckmarkpa(&part) != 0) {
    parts_show_refusal(refusal, upd_msg7(315));
    return;
  }
  *selected = part;
  parts_bright_libpart(2, selected);
}

void make_local_release(ElemPtr* selected) {
  if (selected->elem == 0) return;
  parts_bright_libpart(1, selected);
  *selected = ElemPtr{0, 0};
}

}  // namespace

void parts_make_local_pick(int32_t code, ElemPtr* selected, int32_t* refusal) {
  ElemPtr part{0, 0};
  if (code == DLM_ATTN_PICK) {
    ElemPtr e{0, 0}, member{0, 0}, header{0, 0};
    int32_t type[2] = {0, 0}, member_type[2] = {0, 0};
    double at[2] = {0.0, 0.0};
    DLM_attn_select(&e, type, &member, member_type, at);
    DLM_msg_detect();
    // Geometry that belongs to no part is refused, and nothing is selected.
    if (e.elem == 0 || C_parts_ckinpart(&e, &part, &header) != 0 || part.elem == 0) {
      parts_show_refusal(refusal, upd_msg7(34));
      return;
    }
    C_parts_msgid3(21, &part);
  } else {
    const int32_t rc = C_parts_partact(3, 3, &part);
    if (rc == 2 || rc == 14) {
      parts_show_refusal(refusal, upd_msg7(rc == 2 ? 31 : 26));
      return;
    }
    // Results 0 and 28 both go on to the class check; the rest return without a message from here.
    if (rc != 0 && rc != 28) return;
  }
  make_local_select(part, selected, refusal);
}

int32_t parts_make_local_dispatch(int32_t row, int32_t item, ElemPtr* selected, int32_t* refusal) {
  if (row != 3 || item != 1) return DLM_ATTN_MENU;
  // The tree window starts from the present selection. Result 3001 keeps that selection, any other
  // releases it, and only 0 puts the chosen part in its place.
  ElemPtr chosen = *selected;
  const int32_t rc = C_parts_mntree(2, 1, 1, row, item, refusal, &chosen);
  if (rc == 3001) return 0;
  make_local_release(selected);
  if (rc == 0) {
    C_parts_msgid3(21, &chosen);
    make_local_select(chosen, selected, refusal);
  }
  return 0;
}

int32_t parts_make_local(int32_t* refusal) {
  C_parts_graymenu(11, 3, -2);
  DLM_msg_clrlin(2);
  ElemPtr selected{0, 0};
  const ElemPtr none{0, 0};
  int32_t result = 0;
  for (;;) {
    const bool chosen = selected.elem != 0;
    // The prompt and the accepted keys depend on whether a part is selected: message 319 with key
    // set 13 when there is one, message 6 with key set 5 when not.
    const int32_t code = parts_step_attention(upd_msg7(chosen ? 319 : 6), C_parts_paatnkey(chosen ? 13 : 5), refusal);
    C_parts_msgid3(11, &none);
    if (code == DLM_ATTN_PICK || code == DLM_ATTN_KEYIN) {
      // The old selection is released before the new pick is looked at, so a refused pick leaves
      // nothing selected.
      make_local_release(&selected);
      parts_make_local_pick(code, &selected, refusal);
      continue;
    }
    if (code == DLM_ATTN_REPLY) {
      // A reply with nothing selected is ignored and the prompt comes again.
      if (!chosen) continue;
      const ElemPtr part = selected;
      // The release must come before the change. Afterwards the enclosing parts would be own
      // parts, and the climb that sets the brightness back would stop too early. The copy in part
      // is needed because the release clears selected.
      make_local_release(&selected);
      if (C_parts_chglocal(&part) != 0) {
        result = C_parts_dsperror(1);
        break;
      }
      C_mgqry_update(1);
      C_parts_dspmsg(upd_msg7(320));
      continue;
    }
    if (code == DLM_ATTN_MENU) {
      int32_t row = 0, item = 0;
      DLM_attn_mnuslt(&row, &item);
      if (item == -1) {
        result = DLM_ATTN_MENU;
        break;
      }
      const int32_t rc = parts_make_local_dispatch(row, item, &selected, refusal);
      if (rc == DLM_ATTN_MENU || rc == DLM_ATTN_END) {
        result = rc;
        break;
      }
      continue;
    }
    result = code;
    break;
  }
  make_local_release(&selected);
  C_parts_msgid3(11, &none);
  C_parts_graymenu(21, 3, -2);
  return result;
}

int32_t parts_update_dispatch(PartsMenuLoop* loop, int32_t row, int32_t item) {
  int32_t rc = 0;
  if (row == 2 && item == 1) rc = parts_update_all(loop->refusal);
  if (row == 2 && item == 2) rc = parts_make_local(loop->refusal);
  // Only 5 and 6 reach the menu loop. Other results, such as 10 for the missing system flag, were
  // already shown to the operator, so the menu is set up again and stays open.
  if (rc == 5 || rc == 6) return rc;
  DLM_menu_change(15, 2, 0);
  return 0;
}

int32_t parts_update_menu(int32_t* refusal) {
  C_mltmi_micrnt(MD.active_instance);
  int32_t counts[5] = {}, any = 0;
  C_parts_ckpexist(MD.current_instance, counts, &any);
  if (counts[1] + counts[3] == 0) {
    parts_show_refusal(refusal, parts_message_id(kPartsMessageBlock, 28));
    return kUpdNotRegistered;
  }
  DLM_msg_clrlin(2);
  const PartsMenuShape shape{15, 2, 0, parts_update_dispatch};
  return parts_menu_loop(&shape, refusal);
}

// The model argument counts only for kind 1; kinds 2 and 3 look for the header in the current
// instance and need it to be of class 2. The checks come before the busy indicator, so a refused
// call never switches it on.
int32_t C_parts_initpart(int32_t type, int32_t kind, int32_t model, int32_t header, PartsInitDrawing drawing) {
  if (type != 1 && type != 2) return kUpdBadArg;
  if (kind < 1 || kind > 3) return kUpdBadArg;
  ElemPtr h{MD.current_instance, header};
  if (kind != 1) {
    if (C_parts_ckphclas(&h) != 2) return kUpdFailed;
  }
  C_parts_busycurs(60, type, 21);
  const int32_t rc = parts_initpart_run(type, kind, model, &h, &drawing);
  C_parts_busycurs(60, type, 11);
  return rc;
}

}  // extern "C"

// The current set of the model and what the erase family asks of it: the
// set's members in the order they were taken, the marks of the pending
// operation, the element state, the removals, the restore of the running
// step, and free-standing element sets.  What each call does is written
// down in coreutil.h under "Current set".
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/coreutil/compound_edits.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/model_db.h"

namespace cu {

using ElemKey = std::pair<int32_t, int32_t>;

// Entries are appended and switched off in place, so positions hold still until a refresh packs
// the list. Cursors, the index and first all rely on that.
struct CurrentSet {
  struct Entry {
    ElemPtr e;
    // The header serial at the time of listing; it tells the element from a later one that reuses
    // the same pointer.
    int32_t serial;
    int32_t flag;  // member flag: 1 taken, 0 given back but still listed
    bool live;
  };
  std::vector<Entry> list;
  // May point at a dead entry, so lookups go through cs_find, which checks that the entry is
  // alive.
  std::map<ElemKey, size_t> index;  // the entry of each listed element
  size_t first = 0;                 // no live entry lies before it
  bool kept = false;                // made the model's current set by a refresh
  std::vector<ElemPtr> marked;      // the third marking call's elements, in order
  std::set<ElemKey> marked_index;
  // Wider than marked: C_mgcur_mrkout adds here without adding to marked. C_mgcur_elmstt answers 2
  // for these elements.
  std::set<ElemKey> held;           // the first and third marking calls' elements
  int32_t marking = 0;              // the last start or end of marking
  int32_t setting[2] = {0, 0};      // the erase setting pair
  std::map<int32_t, std::set<ElemKey>> element_sets;
  int32_t next_handle = 1;
  bool display_list = false;        // the display keeps a display list (host setting)
};

}  // namespace cu

namespace {

using cu::CurrentSet;
using cu::ElemKey;

// The set hangs on the database object and is made at the first call that finds none there.
CurrentSet& cur() {
  auto& p = cu::db().current_set;
  if (!p) p = std::make_shared<CurrentSet>();
  return *p;
}

ElemKey cs_key(const ElemPtr& e) { return {e.model, e.elem}; }

// An entry still names the element it was made for (not erased, its slot
// not taken by another element).
bool cs_alive(const CurrentSet::Entry& en) {
  if (!en.live) return false;
  const int32_t* h = cu::hdr(en.e);
  return h && h[cu::kHSerial] == en.serial;
}

// The pointer goes into the list vector, so it must not be used after an append or a refresh.
CurrentSet::Entry* cs_find(const ElemPtr& e) {
  CurrentSet& s = cur();
  auto it = s.index.find(cs_key(e));
  if (it == s.index.end()) return nullptr;
  CurrentSet::Entry& en = s.list[it->second];
  return cs_alive(en) ? &en : nullptr;
}

// Lists the element (flag 1) or sets the flag of its entry.
void cs_put(const ElemPtr& e, int32_t flag) {
  const int32_t* h = cu::hdr(e);
  if (!h) return;
  // A live entry keeps its place. A dropped one is not revived: with A and B listed, dropping A
  // and putting it again gives dead A, B, A, and the walk yields B, then A.
  if (CurrentSet::Entry* en = cs_find(e)) {
    en->flag = flag;
    return;
  }
  CurrentSet& s = cur();
  // Must come before the append, while the list size still equals the new entry's position.
  s.index[cs_key(e)] = s.list.size();
  s.list.push_back({e, h[cu::kHSerial], flag, true});
}

void cs_drop(const ElemPtr& e) {
  // The entry stays in the list and the index, so a walk whose cursor is this element can still go
  // on from it.
  if (CurrentSet::Entry* en = cs_find(e)) en->live = false;
}

// The live entry at or after position i; list size when there is none.
size_t cs_live_from(size_t i) {
  CurrentSet& s = cur();
  while (i < s.list.size() && !cs_alive(s.list[i])) ++i;
  return i;
}

int32_t cs_walk_out(size_t i, ElemPtr* next) {
  CurrentSet& s = cur();
  if (i >= s.list.size()) {
    *next = ElemPtr{0, 0};
    return 1;
  }
  *next = s.list[i].e;
  return 0;
}

// Element sets, their handle counter, the setting pair, the marking mode and the display-list
// switch survive a release.
void cs_release() {
  CurrentSet& s = cur();
  s.list.clear();
  s.index.clear();
  s.first = 0;
  s.kept = false;
  s.marked.clear();
  s.marked_index.clear();
  s.held.clear();
}

void cs_clear_marks() {
  CurrentSet& s = cur();
  s.marked.clear();
  s.marked_index.clear();
  s.held.clear();
}

}  // namespace

using namespace cu;  // NOLINT: the stand-in's own inner names

extern "C" {

// Listed elements alone do not count: a refresh must have kept them and one must still be alive.
int32_t C_mgcur_qrycur(void) { return cur().kept && cs_live_from(cur().first) < cur().list.size() ? 1 : 0; }

// Answers 0 with no live entry, 1 when at least one is taken, 2 when all live ones are given back.
// Flags 0, 0, 1 give 1; flags 0, 0 give 2.
int32_t C_mgcur_qrystt(int32_t* state) {
  CurrentSet& s = cur();
  s.first = cs_live_from(s.first);
  int32_t st = 0;
  for (size_t i = s.first; i < s.list.size(); ++i) {
    if (!cs_alive(s.list[i])) continue;
    st = 2;
    if (s.list[i].flag == 1) {
      st = 1;
      break;
    }
  }
  *state = st;
  return 0;
}

// Packs out the dead entries in order. A cursor on a removed entry is unknown afterwards and ends
// its walk.
int32_t C_mgcur_refrsh(void) {
  CurrentSet& s = cur();
  std::vector<CurrentSet::Entry> keep;
  for (const auto& en : s.list)
    if (cs_alive(en)) keep.push_back(en);
  s.list = std::move(keep);
  s.index.clear();
  // Positions have shifted, so the index is rebuilt: dead A, B, C becomes B at 0 and C at 1.
  for (size_t i = 0; i < s.list.size(); ++i) s.index[cs_key(s.list[i].e)] = i;
  s.first = 0;
  s.kept = !s.list.empty();
  return 0;
}

int32_t C_mgcur_releas(void) {
  cs_release();
  return 0;
}

// A null or zero cursor starts the walk. Flags are not looked at, so elements given back are
// returned too.
int32_t C_mgcur_nextcs(const ElemPtr* cursor, ElemPtr* next) {
  CurrentSet& s = cur();
  if (!cursor || cursor->elem == 0) {
    s.first = cs_live_from(s.first);
    return cs_walk_out(s.first, next);
  }
  auto it = s.index.find(cs_key(*cursor));
  // A cursor that was never listed ends the walk instead of restarting it, which keeps a caller's
  // loop finite.
  size_t from = it == s.index.end() ? s.list.size() : it->second + 1;
  return cs_walk_out(cs_live_from(from), next);
}

// The same walk, passing over elements of other instances.
int32_t C_mgcur_nextvw(const ElemPtr* cursor, ElemPtr* next) {
  ElemPtr at = cursor ? *cursor : ElemPtr{0, 0};
  while (C_mgcur_nextcs(&at, next) == 0 && next->elem != 0) {
    if (next->model == MD.current_instance) return 0;
    at = *next;
  }
  *next = ElemPtr{0, 0};
  return 1;
}

int32_t C_mgcur_memflg(const ElemPtr* e) {
  const CurrentSet::Entry* en = e ? cs_find(*e) : nullptr;
  // Answer 0 covers both an entry given back and an element not listed.
  return en ? en->flag : 0;
}

int32_t C_mgcur_elmstt(const ElemPtr* e) {
  const int32_t* h = e ? hdr(*e) : nullptr;
  if (!h) return 3;
  // Tested before the held marks, so a protected element answers 1 even while it is held.
  if ((h[kHFlags] & kFEraseProtect) || h[kHType] == 2000) return 1;
  if (cur().held.count(cs_key(*e)) || C_meqry_cmpchk(e) > 0) return 2;
  return 0;
}

int32_t C_mgcur_remove(const ElemPtr* e) {
  if (!e || !hdr(*e)) return 1;
  int32_t st = 0;
  // Types from 3012 up go to deletion or erasure, as FKCMC2.removal chooses. Lower types, 3011
  // included, merely leave the current set and stay in the model.
  if (C_mgqry_getgt(e) > 3011) {
    if (FKCMC2.removal == 0) return C_meers_setdel(e);
    return C_mgers_erasez(e, &st);
  }
  cs_drop(*e);
  return 0;
}

int32_t C_mgcur_remcrv(const ElemPtr* e, int32_t* status) {
  // The header test comes first, so the type and extra record are read just for an existing
  // element.
  bool attached = e && hdr(*e) && C_mgqry_getgt(e) == 15 && C_mgqry_getsgt(e) == 2 && extra(*e).split_root != 0;
  *status = attached ? C_meers_delosp(e) : 1;
  return *status;
}

// Gives the element back without unlisting it: its entry keeps its place with flag 0. An unlisted
// element is held but not added to the list.
int32_t C_mgcur_mrkout(const ElemPtr* e) {
  if (!e || !hdr(*e)) return 1;
  if (CurrentSet::Entry* en = cs_find(*e)) en->flag = 0;
  cur().held.insert(cs_key(*e));
  return 0;
}

// Undoes C_mgcur_mrkout, and lists the element when it had no live entry. The marked list is left
// as it is.
int32_t C_mgcur_mrkin(const ElemPtr* e) {
  if (!e || !hdr(*e)) return 1;
  cur().held.erase(cs_key(*e));
  cs_put(*e, 1);
  return 0;
}

int32_t C_mgcur_mrkpnd(const ElemPtr* e) {
  if (!e || !hdr(*e)) return 1;
  CurrentSet& s = cur();
  s.held.insert(cs_key(*e));
  // The index insert filters repeats, so marking A, B, A leaves A, B in first-marked order.
  if (s.marked_index.insert(cs_key(*e)).second) s.marked.push_back(*e);
  return 0;
}

int32_t C_mgcur_mrkbeg(int32_t mode) {
  cur().marking = mode;
  // Other modes carry the existing marks on into the new marking.
  if (mode == 0 || mode == 1) cs_clear_marks();
  return 0;
}

int32_t C_mgcur_mrkend(int32_t mode) {
  cur().marking = mode;
  if (mode == 1) cs_clear_marks();
  return 0;
}

// Unlike cs_clear_marks this leaves held alone, so the elements still answer 2 in C_mgcur_elmstt.
int32_t C_mgcur_clrmrk(void) {
  CurrentSet& s = cur();
  s.marked.clear();
  s.marked_index.clear();
  return 0;
}

int32_t C_mgcur_nextmk(const ElemPtr* cursor, ElemPtr* next) {
  CurrentSet& s = cur();
  size_t i = 0;
  if (cursor && cursor->elem != 0) {
    auto it = std::find(s.marked.begin(), s.marked.end(), *cursor);
    // The cursor is looked up by value without a header test, so the walk continues even after
    // that element was erased.
    i = it == s.marked.end() ? s.marked.size() : static_cast<size_t>(it - s.marked.begin()) + 1;
  }
  while (i < s.marked.size() && !hdr(s.marked[i])) ++i;
  *next = i < s.marked.size() ? s.marked[i] : ElemPtr{0, 0};
  return next->elem == 0 ? 1 : 0;
}

int32_t C_mgcur_cntmk(int32_t* words) {
  int32_t n = 0;
  // Erased elements remain in the list but are not counted: three marked with one erased gives 2
  // and 1.
  for (const ElemPtr& e : cur().marked) n += hdr(e) ? 1 : 0;
  words[0] = n;
  words[1] = n > 0 ? 1 : 0;
  return 0;
}

// Answers 0 when the element is now taken, 1 when it was taken out or does not exist. An entry
// given back is taken again in its old place.
int32_t C_mgcur_toggle(const ElemPtr* e) {
  if (!e || !hdr(*e)) return 1;
  CurrentSet::Entry* en = cs_find(*e);
  if (en && en->flag == 1) {
    en->live = false;
    return 1;
  }
  cs_put(*e, 1);
  return 0;
}

int32_t C_mgcur_take(int32_t mode, const ElemPtr* e, int32_t type) {
  (void)mode;
  (void)type;
  if (!e || !hdr(*e)) return 1;
  cs_put(*e, 1);
  return 0;
}

int32_t C_mgcur_getset(int32_t* value) {
  *value = cur().setting[0];
  return 0;
}

int32_t C_mgcur_putset(int32_t value, int32_t second) {
  cur().setting[0] = value;
  cur().setting[1] = second;
  return 0;
}

int32_t C_mgcur_exclud(const ElemPtr* e, int32_t* first, int32_t* second) {
  const int32_t* h = e ? hdr(*e) : nullptr;
  *first = 0;
  *second = !h || (h[kHFlags] & (kFHidden | kFTemporary)) ? 1 : 0;
  return h ? 0 : 1;
}

// The model clean-up: groups (3012) that hold no members any more.
int32_t C_mgcur_purgeq(void) {
  for (int32_t p = 1; p <= MODEL.header_end; p += kHeaderWords) {
    ElemPtr e{MD.current_instance, p};
    if (C_mgqry_getgt(&e) == 3012 && extra(e).members.empty()) return 1;
  }
  return 0;
}

int32_t C_mgcur_purge(void) {
  for (int32_t p = 1; p <= MODEL.header_end; p += kHeaderWords) {
    ElemPtr e{MD.current_instance, p};
    int32_t st = 0;
    if (C_mgqry_getgt(&e) == 3012 && extra(e).members.empty()) C_mgers_erasez(&e, &st);
  }
  return 0;
}

int32_t C_mgrst_status(int32_t* status) {
  *status = db().journal.empty() ? 20 : 0;
  return 0;
}

int32_t C_mgrst_begin(int32_t instance_number) { return cu::instance(instance_number) ? 0 : 1; }

int32_t C_mgrst_bring(int32_t mode, int32_t instance_number) {
  // Mode 5 with an open instance is the one accepted request; otherwise nothing is rolled back.
  if (mode != 5 || !cu::instance(instance_number)) return 1;
  rollback_step();
  return 0;
}

int32_t C_mgrst_end(void) {
  cs_release();
  return 0;
}

int32_t C_elset_create(void) {
  CurrentSet& s = cur();
  int32_t h = s.next_handle++;
  // The lookup itself creates the empty set, so the handle is known to C_elset_insert before it
  // has members.
  s.element_sets[h];
  return h;
}

int32_t C_elset_insert(int32_t handle, int32_t count, const ElemPtr* elements) {
  auto it = cur().element_sets.find(handle);
  if (it == cur().element_sets.end()) return 1;
  for (int32_t i = 0; i < count; ++i) it->second.insert(cs_key(elements[i]));
  return 0;
}

int32_t C_elset_member(int32_t handle, const ElemPtr* e) {
  auto it = cur().element_sets.find(handle);
  // An unknown handle and a null element answer 0, the same as a non-member.
  return it != cur().element_sets.end() && e && it->second.count(cs_key(*e)) ? 1 : 0;
}

int32_t C_elset_destroy(int32_t handle) { return cur().element_sets.erase(handle) ? 0 : 1; }

int32_t C_mgcur_crvdpc(const ElemPtr* curve) {
  const int32_t len = curve ? data_len(*curve) : 0;
  // The length test keeps the offset below from going negative.
  if (len < 2 || C_mgqry_getgt(curve) != 15) return 0;
  int32_t words[2] = {0, 0};
  // The curve's last two data words are a count and the pointer of a list element in the same
  // model; with 10 words the read starts at offset 8.
  C_mgqry_retrve_l(curve, 2, len - 2, words);
  const ElemPtr list{curve->model, words[1]};
  if (words[0] <= 0 || words[1] == 0 || !hdr(list)) return 0;
  // The count is capped by the words the list really has: 12 claimed with 9 present gives 9.
  return std::min(words[0], data_len(list));
}

int32_t C_mgcur_qrydls(void) { return cur().display_list ? 1 : 0; }

int32_t C_mgcur_dlsbeg(void) {
  // The marks stay, as with the end of marking (-1).
  cur().marking = -1;
  // The mode is set even when the answer is 1 for no display list.
  return cur().display_list ? 0 : 1;
}

int32_t C_meqry_getnam(const ElemPtr* set, char* name, int32_t* status) {
  if (!set || !hdr(*set) || !extra(*set).named) {
    *status = 1;
    return 1;
  }
  // Copies exactly 20 characters and adds no terminator; the caller's buffer must hold them. On
  // failure the buffer is untouched.
  std::copy(extra(*set).name, extra(*set).name + 20, name);
  *status = 0;
  return 0;
}

}  // extern "C"

namespace coreutil_host {

void keep_display_list(bool kept) { cur().display_list = kept; }

}  // namespace coreutil_host

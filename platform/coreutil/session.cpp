// Temporary groups, memory, the abort poll and the message flags.
#include <algorithm>
#include <cstdlib>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/model_db.h"

using namespace cu;

namespace {

// The key under which the sub-temporary group's index holds an element; adding, removing, asking
// and rebuilding must all use the same one.
std::pair<int32_t, int32_t> sub_key(const ElemPtr& e) { return {e.model, e.elem}; }

// One step through either temporary group in the order of picking. With A, B, C in the group and B
// as `previous`, i becomes 2 and C is the answer; after C the result is 1 and 0/0.
int32_t walk(std::vector<ElemPtr>& group, const ElemPtr* previous, ElemPtr* next) {
  *next = ElemPtr{0, 0};
  // Members erased since they were picked drop out of the group.
  if (std::erase_if(group, [](const ElemPtr& e) { return !hdr(e); }) > 0 && &group == &db().sub_group) {
    // Only the sub-temporary group has an index beside its vector. Both must hold the same
    // elements, so the index is built anew whenever erased members were dropped.
    db().sub_group_index.clear();
    for (const ElemPtr& e : group) db().sub_group_index.insert(sub_key(e));
  }
  size_t i = 0;
  if (previous && previous->elem) {
    auto it = std::find(group.begin(), group.end(), *previous);
    // A `previous` that is no longer in the group, also because it was just dropped above, ends
    // the walk. A caller that erases or removes elements on the way has to fetch the next one
    // first.
    if (it == group.end()) return 1;
    i = static_cast<size_t>(it - group.begin()) + 1;
  }
  if (i >= group.size()) return 1;
  *next = group[i];
  return 0;
}

}  // namespace

extern "C" {

int32_t C_group_chktmp() {
  // Erased elements are dropped first, so a group of nothing but erased elements counts as empty.
  std::erase_if(db().temp_group, [](const ElemPtr& e) { return !hdr(e); });
  return db().temp_group.empty() ? 0 : 1;
}

int32_t C_group_inttmp() {
  db().temp_group.clear();
  return 0;
}

int32_t C_group_nxttmp(const ElemPtr* previous, ElemPtr* next) { return walk(db().temp_group, previous, next); }

int32_t C_group_inqtmp(const ElemPtr* e) {
  const auto& g = db().temp_group;
  return (e && std::find(g.begin(), g.end(), *e) != g.end()) ? 1 : 0;
}

int32_t C_group_chkgpbit(const ElemPtr* e) { return C_group_inqtmp(e); }

int32_t C_group_deltmp(const ElemPtr* e) {
  auto& g = db().temp_group;
  auto it = e ? std::find(g.begin(), g.end(), *e) : g.end();
  if (it == g.end()) return 1;
  g.erase(it);
  return 0;
}

int32_t C_group_addtmp(const ElemPtr* e) {
  if (!e || !hdr(*e)) return 1;
  // Adding an element a second time succeeds and leaves a single entry, which the walk needs to
  // get past it.
  if (!C_group_inqtmp(e)) db().temp_group.push_back(*e);
  return 0;
}

int32_t C_group_sbaddtmp(const ElemPtr* e) {
  if (!e || !hdr(*e)) return 1;
  // The index decides whether the element is new, without a search of the vector; the vector keeps
  // the order of picking.
  if (db().sub_group_index.insert(sub_key(*e)).second) db().sub_group.push_back(*e);
  return 0;
}

int32_t C_group_sbdeltmp(const ElemPtr* e) {
  // The index entry goes first and answers for membership. As both containers hold the same
  // elements, the search below finds its element.
  if (!e || db().sub_group_index.erase(sub_key(*e)) == 0) return 1;
  auto& g = db().sub_group;
  g.erase(std::find(g.begin(), g.end(), *e));
  return 0;
}

int32_t C_group_sbinqtmp(const ElemPtr* e, int32_t* flag) {
  *flag = (e && db().sub_group_index.count(sub_key(*e)) && hdr(*e)) ? 1 : 0;
  // The index can still hold an element erased since the last walk, so the flag also asks for a
  // live header.
  return 0;
}

int32_t C_group_sbnxttmp(const ElemPtr* previous, ElemPtr* next) { return walk(db().sub_group, previous, next); }

int32_t C_group_sbclrtmp() {
  db().sub_group.clear();
  db().sub_group_index.clear();
  return 0;
}

int32_t C_group_sbinttmp() { return C_group_sbclrtmp(); }

void* C_subcore_malloc(size_t bytes) {
  // A negative limit means no limit; otherwise a single request above it fails with null. It is no
  // total over several requests.
  int64_t limit = db().faults.malloc_limit;
  if (limit >= 0 && static_cast<int64_t>(bytes) > limit) return nullptr;
  // malloc(0) may return null, which a caller would take for a failure, so an empty request gets
  // one byte.
  return std::malloc(bytes == 0 ? 1 : bytes);
}

}  // extern "C"

namespace {
int32_t (*g_host_abort_poll)() = nullptr;
}  // namespace

namespace coreutil_host {
void set_abort_poll(int32_t (*poll)()) { g_host_abort_poll = poll; }
}  // namespace coreutil_host

extern "C" {

int32_t C_subcore_abort(int32_t op, int32_t) {
  Db& d = db();
  switch (op) {
    case 0:
      d.abort_running = 1;
      return 0;
    case 1:
      // Polls answer 0 unless op 0 has started the abort check, and also while the session flag
      // turns polling off.
      if (!d.abort_running || IUEQV.no_abort_poll == 1) return 0;
      // Each pending abort answers one poll: with abort_yes at 2, two polls return 2 and the third
      // asks the host.
      if (d.faults.abort_yes > 0) {
        --d.faults.abort_yes;
        return 2;
      }
      return g_host_abort_poll && g_host_abort_poll() == 2 ? 2 : 0;
    case 2:
      d.abort_running = 0;
      return 0;
    default:
      return 1;
  }
}

int32_t C_subcore_msgflg(int32_t flag) {
  // Bit 31 is left out because the flags are built by shifting a signed 1. Flag 3 sets the value
  // 8; bits set earlier stay.
  if (flag < 0 || flag > 30) return 1;
  db().msg_flags |= 1 << flag;
  return 0;
}

}  // extern "C"

// Member chains of views, details and part headers, and the walks over a
// container's members.
#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_db.h"

using namespace cu;

namespace cu_chains {

// Keeps the members of a container in a doubly linked chain: the ends lie in the container's data
// words, the links in each member's extra record, and the owner in the member's header. The raw
// functions edit these words, while the cu functions first journal what the edit will change.
// Walks follow the chain, or scan the header slots by owner when the container keeps none. An
// unlink finds the container through the owner word, so it must run before that word changes.
constexpr int32_t kFirstWord = 17;  // data words of a container: first, last, last again
constexpr int32_t kChainWords = 20;

// The container's data words 17 to 19 in the instance, null when the
// element keeps no chain.
int32_t* chain_words(Instance& in, int32_t c) {
  // The result points into the data area and is good only until that area grows or is packed.
  if (c < 1 || c + kHeaderWords - 1 >= static_cast<int32_t>(in.header.size())) return nullptr;
  const int32_t* h = &in.header[c];
  if (!(h[kHFlags] & kFInUse)) return nullptr;
  switch (h[kHType]) {
    case 3005: case 3007: case 3099: case 3410: break;
    default: return nullptr;
  }
  int32_t idx = h[kHData];
  if (idx <= 0 || idx + 1 >= static_cast<int32_t>(in.data.size())) return nullptr;
  int32_t len = in.data[idx] - 2;
  // The block's length word counts itself and the owner word, hence the 2. At least 20 data words
  // are needed for words 17 to 19 to exist.
  if (len < kChainWords || idx + 1 + len >= static_cast<int32_t>(in.data.size())) return nullptr;
  return &in.data[idx + 2 + kFirstWord];
}

// An end of a chain: 0 and the container's own pointer both mean none.
int32_t end_of(int32_t word, int32_t c) { return word == c ? 0 : word; }

// An empty chain stores the container's own pointer in all three words: container 13 without
// members holds 13, 13, 13.
void set_ends(int32_t* w, int32_t c, int32_t first, int32_t last) {
  w[0] = first ? first : c;
  w[1] = last ? last : c;
  w[2] = w[1];
}

// Takes member p out of its owner's chain, editing its neighbours and the
// container in place.
void unlink_raw(Instance& in, int32_t p) {
  // With members 25, 37 and 49 under container 13, taking out 37 links 25 down to 49 and 49 up to
  // 25. Taking out 25 instead makes 37 the first and sets its up link to 13.
  int32_t c = in.header[p + kHOwner];
  int32_t* w = chain_words(in, c);
  if (!w) return;
  Extra& x = in.extra[p];
  int32_t up = x.up, down = x.down;
  int32_t first = end_of(w[0], c), last = end_of(w[1], c);
  if (first == p) first = end_of(down, c);
  if (last == p) last = end_of(up, c);
  if (up != 0 && up != c) in.extra[up].down = down ? down : c;
  if (down != 0 && down != c) in.extra[down].up = up ? up : c;
  set_ends(w, c, first, last);
  // Links of 0 mark a member that is in no chain; a chained member has the container's pointer at
  // an open end.
  x.up = 0;
  x.down = 0;
}

// Puts member p at the end of container c's chain.
void append_raw(Instance& in, int32_t c, int32_t p) {
  // Adding 25 and then 37 to the empty container 13 gives the words 25, 37, 37, with 25 linked
  // down to 37 and 37 down to 13. The owner word is not set here, so the caller must have done it.
  int32_t* w = chain_words(in, c);
  if (!w) return;
  int32_t last = end_of(w[1], c);
  Extra& x = in.extra[p];
  x.down = c;
  if (last == 0) {
    x.up = c;
    set_ends(w, c, p, p);
    return;
  }
  x.up = last;
  in.extra[last].down = p;
  set_ends(w, c, end_of(w[0], c) ? end_of(w[0], c) : p, p);
}

// Journals everything an unlink or append of p under c touches.
void touch_around(const ElemPtr& e, int32_t c) {
  // Must run before the edit, since touch saves the state it finds.
  Instance& in = db().inst[e.model];
  touch(e);
  if (c) touch(ElemPtr{e.model, c});
  auto it = in.extra.find(e.elem);
  if (it != in.extra.end()) {
    for (int32_t n : {it->second.up, it->second.down})
      if (n && n != c) touch(ElemPtr{e.model, n});
  }
  // An append rewrites the down link of the present last member, so that one is saved too.
  if (int32_t* w = chain_words(in, c)) {
    if (int32_t last = end_of(w[1], c)) touch(ElemPtr{e.model, last});
  }
}

bool class_of_walk(int32_t type) {
  int32_t cls = traversal_class(type);
  // Zero entries of the class list are empty places, so a type of class 0 is never walked.
  for (int32_t c : db().trav.classes)
    if (c != 0 && c == cls) return true;
  return false;
}

bool walkable(const Instance& in, int32_t p) {
  if (p < 1 || p + kHeaderWords - 1 > in.header_end) return false;
  const int32_t* h = &in.header[p];
  return (h[kHFlags] & kFInUse) && !(h[kHFlags] & kFErased) && class_of_walk(h[kHType]);
}

// One step of a walk over the members of the part or container that
// C_meqry_stnexte named: along the chain, or by pointer among the elements
// the container owns directly.
int32_t member_step(const ElemPtr* previous, ElemPtr* next, bool forward) {
  *next = ElemPtr{0, 0};
  const ElemPtr c = db().trav.limit_part;
  Instance* in = instance(c.model);
  if (!in) return 1;
  // A previous of another model, or with element 0, starts the walk anew. It must not be the same
  // object as next, which is already cleared.
  int32_t from = previous && previous->elem && previous->model == c.model ? previous->elem : 0;
  if (int32_t* w = chain_words(*in, c.elem)) {
    int32_t p = from == 0 ? end_of(forward ? w[0] : w[1], c.elem) : 0;
    if (from != 0) {
      // The previous element itself need not be walkable; only its links are used, so a walk can
      // go on from an element erased since.
      auto it = in->extra.find(from);
      if (it == in->extra.end()) return 1;
      p = end_of(forward ? it->second.down : it->second.up, c.elem);
    }
    // One more than the number of header slots, so a chain that loops back on itself still ends
    // the walk.
    int32_t guard = in->header_end / kHeaderWords + 1;
    for (; p != 0 && guard-- > 0;) {
      if (walkable(*in, p)) {
        *next = ElemPtr{c.model, p};
        return 0;
      }
      auto it = in->extra.find(p);
      if (it == in->extra.end()) break;
      p = end_of(forward ? it->second.down : it->second.up, c.elem);
    }
    return 1;
  }
  // First word of the last slot: with 12 header words and header_end 36 this is 25, and the scan
  // covers 1, 13 and 25.
  int32_t last = in->header_end - kHeaderWords + 1;
  int32_t p = forward ? (from ? from + kHeaderWords : 1) : (from ? from - kHeaderWords : last);
  for (; p >= 1 && p <= last; p += forward ? kHeaderWords : -kHeaderWords) {
    if (in->header[p + kHOwner] == c.elem && walkable(*in, p)) {
      *next = ElemPtr{c.model, p};
      return 0;
    }
  }
  return 1;
}

}  // namespace cu_chains

int32_t cu_member_step(const ElemPtr* previous, ElemPtr* next) {
  return cu_chains::member_step(previous, next, true);
}

namespace cu {

bool chained(const ElemPtr& container) {
  Instance* in = instance(container.model);
  return in && cu_chains::chain_words(*in, container.elem) != nullptr;
}

int32_t chain_first(const ElemPtr& container) {
  Instance* in = instance(container.model);
  int32_t* w = in ? cu_chains::chain_words(*in, container.elem) : nullptr;
  return w ? cu_chains::end_of(w[0], container.elem) : 0;
}

int32_t chain_last(const ElemPtr& container) {
  Instance* in = instance(container.model);
  int32_t* w = in ? cu_chains::chain_words(*in, container.elem) : nullptr;
  return w ? cu_chains::end_of(w[1], container.elem) : 0;
}

void chain_append(const ElemPtr& container, const ElemPtr& e) {
  Instance* in = instance(e.model);
  // The container is looked up in the model of e, so both must belong to the same model.
  if (!in || container.elem == 0 || !cu_chains::chain_words(*in, container.elem)) return;
  cu_chains::touch_around(e, container.elem);
  cu_chains::append_raw(*in, container.elem, e.elem);
}

void chain_unlink(const ElemPtr& e) {
  Instance* in = instance(e.model);
  if (!in || !hdr_any(e)) return;
  int32_t c = in->header[e.elem + kHOwner];
  if (!cu_chains::chain_words(*in, c)) return;
  cu_chains::touch_around(e, c);
  cu_chains::unlink_raw(*in, e.elem);
}

void move_under(const ElemPtr& e, int32_t owner) {
  Instance* in = instance(e.model);
  if (!in || !hdr_any(e)) return;
  // The unlink needs the old owner and the append the new one, so the owner word is written
  // between them. An owner that keeps no chain just gets the word.
  chain_unlink(e);
  touch(e);
  in->header[e.elem + kHOwner] = owner;
  chain_append(ElemPtr{e.model, owner}, e);
}

int32_t store_owner(const Instance& in) {
  // An element set as store target goes before the current detail, and the detail before the
  // current view.
  if (in.store_elem) return in.store_elem;
  return in.current_detail ? in.current_detail : in.current_view;
}

// Called when a slot is freed: its member leaves the chain it is in.
void chain_release(Instance& in, int32_t p) {
  // Edits the chain without journaling. The count check keeps unlink_raw from creating an extra
  // record for an element that has none.
  if (p >= 1 && p + kHeaderWords - 1 < static_cast<int32_t>(in.header.size()) &&
      cu_chains::chain_words(in, in.header[p + kHOwner]) && in.extra.count(p))
    cu_chains::unlink_raw(in, p);
}

}  // namespace cu

extern "C" {

int32_t C_mgqry_bnexte(const ElemPtr* previous, ElemPtr* next) {
  if (db().trav.limit_part.elem != 0) return cu_chains::member_step(previous, next, false);
  // Without a member limit: the forward traversal read backwards.
  *next = ElemPtr{0, 0};
  // Each call collects the whole forward walk, so its cost grows with the model and not with the
  // step.
  std::vector<ElemPtr> walk;
  ElemPtr at{0, 0}, step{0, 0};
  while (C_mgqry_nexte(&at, &step) == 0 && step.elem != 0) {
    walk.push_back(step);
    at = step;
  }
  auto it = walk.end();
  if (previous && previous->elem != 0) it = std::find(walk.begin(), walk.end(), *previous);
  if (it == walk.begin()) return 1;
  *next = *std::prev(it);
  return 0;
}

// Writes the owner word alone and leaves both chains as they are; move_under is the call that
// keeps them in step.
int32_t C_mgrpl_chgvwptr(const ElemPtr* element, int32_t value) {
  int32_t* h = element ? hdr_any(*element) : nullptr;
  if (!h) return 1;
  touch(*element);
  hdr_any(*element)[kHOwner] = value;
  return 0;
}

int32_t C_mgrpl_chgupptr(const ElemPtr* element, int32_t value) {
  if (!element || !hdr_any(*element)) return 1;
  touch(*element);
  extra(*element).up = value;
  return 0;
}

int32_t C_mgrpl_chgdwptr(const ElemPtr* element, int32_t value) {
  if (!element || !hdr_any(*element)) return 1;
  touch(*element);
  extra(*element).down = value;
  return 0;
}

int32_t C_mgqry_getupptr(const ElemPtr* element) {
  if (!element || !hdr_any(*element)) return 0;
  // Uses find because indexing would add an extra record during a mere query.
  auto& x = db().inst[element->model].extra;
  auto it = x.find(element->elem);
  return it == x.end() ? 0 : it->second.up;
}

int32_t C_mgqry_getdwptr(const ElemPtr* element) {
  if (!element || !hdr_any(*element)) return 0;
  auto& x = db().inst[element->model].extra;
  auto it = x.find(element->elem);
  return it == x.end() ? 0 : it->second.down;
}

}  // extern "C"

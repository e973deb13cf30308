// Storage of the model database: instances, areas, header slots, data
// blocks and the journal of the running step.
#include "platform/coreutil/model_db.h"

#include <algorithm>
#include <cstring>

#include "platform/coredata/coredata.h"

namespace cu {

namespace {

// Stores each model as a header area of fixed slots and a data area of blocks, both addressed by
// word index from 1. The current instance is mirrored in the MD and MODEL blocks: instance() takes
// changes in from there, and publish() writes the state back after an edit. Changes are journaled
// by touch or create before they count, and a step ends in commit_step or rollback_step. Growing
// an area can move it, so pointers into it must be fetched again afterwards.
bool live_instance(int32_t k) {
  return k >= 1 && k < static_cast<int32_t>(db().inst.size()) && db().inst[k].open;
}

// Pulls the words that code may have changed in MODEL back into the
// current instance.
void absorb(int32_t k) {
  // A changed free_head or current_part must reach MODEL before the next instance() call, or this
  // overwrites it with the old value.
  if (k != MD.current_instance || !live_instance(k)) return;
  Instance& in = db().inst[k];
  in.free_head = MODEL.free_head;
  in.current_part = MODEL.current_part;
  // The end can only rise and stays inside the area: with a capacity of 1200 and an end of 600, a
  // MODEL end of 612 is taken, while 588 leaves 600.
  in.header_end = std::max(in.header_end, std::min<int32_t>(MODEL.header_end,
                                                            static_cast<int32_t>(in.header.size()) - 1));
}
}  // namespace

Db& db() {
  static Db* d = [] {
    Db* x = new Db();  // never destroyed: blocks of coredata point into it until exit
    // Instances count from 1, so position 0 is a filler that live_instance refuses.
    x->inst.resize(1);
    return x;
  }();
  return *d;
}

void reset_db() {
  // This frees the areas that MD and the four area pointers refer to, so these are cleared right
  // after.
  db() = Db();
  db().inst.resize(1);
  MD = MdBlock();
  MODEL = ModelBlock();
  MD4D = nullptr;
  MD2D = nullptr;
  MD4H = nullptr;
  MD2H = nullptr;
  for (int i = 0; i < kCoredataMaxInstances; ++i) {
    free(AVWDTL.slot_table[i]);
    AVWDTL.slot_table[i] = nullptr;
    AVWDTL.table_size[i] = 0;
  }
  // Must come before the block is overwritten, which would lose the pointer.
  free(GPLIST.pages);
  GPLIST = GplistBlock();
  GPCOM2 = Gpcom2Block();
}

int32_t current_instance() { return MD.current_instance; }

Instance* instance(int32_t k) {
  if (!live_instance(k)) return nullptr;
  absorb(k);
  return &db().inst[k];
}

int32_t model_header(int32_t k, int32_t type) {
  Instance* in = instance(k);
  if (!in) return 0;
  for (int32_t p = 1; p + kHeaderWords - 1 <= in->header_end; p += kHeaderWords) {
    const int32_t* h = &in->header[p];
    if ((h[kHFlags] & kFInUse) && !(h[kHFlags] & kFErased) && h[kHType] == type) return p;
  }
  return 0;
}

// Does not absorb MODEL first, so the caller must have gone through instance() after other code
// last changed it.
void publish(int32_t k) {
  if (!live_instance(k) || k > kCoredataMaxInstances) return;
  Instance& in = db().inst[k];
  MdInstance& m = MD.instance[k - 1];
  m.open = 1;
  m.scratch_number = in.scratch_number;
  m.attributes = in.attributes;
  // Capacities are the highest usable index: an area of 1201 words has capacity 1200.
  m.data_capacity = static_cast<int32_t>(in.data.size()) - 1;
  m.header_capacity = static_cast<int32_t>(in.header.size()) - 1;
  m.data_area = in.data.data();
  m.header_area = in.header.data();
  // Part-header slot table: one entry per element number.
  int32_t need = m.header_capacity / kHeaderWords + 2;
  // The table only grows. Old entries are kept, new ones are 0, and a failed realloc leaves the
  // old table in place.
  if (AVWDTL.table_size[k - 1] < need) {
    auto* t = static_cast<int32_t*>(realloc(AVWDTL.slot_table[k - 1], sizeof(int32_t) * need));
    if (t) {
      std::fill(t + AVWDTL.table_size[k - 1], t + need, 0);
      AVWDTL.slot_table[k - 1] = t;
      AVWDTL.table_size[k - 1] = need;
    }
  }
  if (k != MD.current_instance) return;
  MD4D = in.data.data();
  // Shifting by one half word makes the halves count from 1 as well: word 1 is halves 1 and 2,
  // word 5 is halves 9 and 10.
  MD2D = reinterpret_cast<int16_t*>(in.data.data()) + 1;
  MD4H = in.header.data();
  MD2H = reinterpret_cast<int16_t*>(in.header.data()) + 1;
  MODEL.free_head = in.free_head;
  MODEL.data_capacity = m.data_capacity;
  MODEL.header_capacity = m.header_capacity;
  MODEL.capacity_copy = m.header_capacity;
  MODEL.data_end = in.data_end;
  MODEL.header_end = in.header_end;
  MODEL.current_part = in.current_part;
}

namespace {
int grow(std::vector<int32_t>& area, int32_t min_capacity) {
  if (static_cast<int32_t>(area.size()) - 1 >= min_capacity) return 0;
  // A forced refusal is used up only by a request that really needs growth.
  if (db().faults.growth_refusals > 0) {
    --db().faults.growth_refusals;
    return kCoreStoreRefused;
  }
  // Doubling keeps repeated growth cheap: 101 words become 202 for a wanted index of 150, but 501
  // for an index of 500.
  size_t cap = std::max<size_t>(area.size() * 2, static_cast<size_t>(min_capacity) + 1);
  area.resize(cap, 0);
  return 0;
}
}  // namespace

int grow_data(Instance& in, int32_t k, int32_t min_capacity) {
  int rc = grow(in.data, min_capacity);
  if (rc == 0) publish(k);
  return rc;
}

int grow_header(Instance& in, int32_t k, int32_t min_capacity) {
  int rc = grow(in.header, min_capacity);
  if (rc == 0) publish(k);
  return rc;
}

namespace {
bool slot_ok(const Instance& in, int32_t p) {
  // With 12 header words, valid slots start at 1, 13, 25 and so on, and must end within the used
  // part.
  return p >= 1 && (p - 1) % kHeaderWords == 0 && p + kHeaderWords - 1 <= in.header_end &&
         p + kHeaderWords - 1 < static_cast<int32_t>(in.header.size());
}
}  // namespace

// Also returns elements marked erased, which keep their slot until the step is committed; hdr
// leaves them out.
int32_t* hdr_any(const ElemPtr& e) {
  Instance* in = instance(e.model);
  if (!in || !slot_ok(*in, e.elem)) return nullptr;
  int32_t* h = &in->header[e.elem];
  if (!(h[kHFlags] & kFInUse)) return nullptr;
  return h;
}

int32_t* hdr(const ElemPtr& e) {
  int32_t* h = hdr_any(e);
  if (!h || (h[kHFlags] & kFErased)) return nullptr;
  return h;
}

// Adds an empty record when there is none and does not check the model, so callers test the header
// first.
Extra& extra(const ElemPtr& e) { return db().inst[e.model].extra[e.elem]; }

namespace {
int32_t block_len(const Instance& in, int32_t idx) {
  if (idx <= 0 || idx + 1 >= static_cast<int32_t>(in.data.size())) return 0;
  // A block is a length word, an owner word and the data. A length of 7 at index 40 means 5 data
  // words at 42 to 46; a length that does not fit the area reads as 0.
  int32_t n = in.data[idx] - 2;
  if (n < 0 || idx + 1 + n >= static_cast<int32_t>(in.data.size())) return 0;
  return n;
}
}  // namespace

int32_t data_len(const ElemPtr& e) {
  int32_t* h = hdr_any(e);
  return h ? block_len(db().inst[e.model], h[kHData]) : 0;
}

int32_t* data_words(const ElemPtr& e) {
  int32_t* h = hdr_any(e);
  // An empty block gives null as well, so null does not tell a missing element from one without
  // data.
  if (!h || h[kHData] <= 0 || data_len(e) <= 0) return nullptr;
  return &db().inst[e.model].data[h[kHData] + 2];
}

int32_t app_len(const ElemPtr& e) {
  int32_t* h = hdr_any(e);
  return h ? block_len(db().inst[e.model], h[kHAppData]) : 0;
}

int32_t* app_words(const ElemPtr& e) {
  int32_t* h = hdr_any(e);
  if (!h || h[kHAppData] <= 0 || app_len(e) <= 0) return nullptr;
  return &db().inst[e.model].data[h[kHAppData] + 2];
}

int32_t alloc_block(int32_t k, int32_t owner, int32_t words) {
  Instance* in = instance(k);
  if (!in || words < 0 || words > (1 << 26)) return 0;
  // With data_end 41 and 5 words, the length 7 goes to 41, the owner to 42, the data to 43 to 47,
  // and data_end becomes 48. Index 0 is never a block, so it can stand for failure.
  int32_t idx = in->data_end;
  if (grow_data(*in, k, idx + words + 2) != 0) return 0;
  in->data[idx] = words + 2;
  in->data[idx + 1] = owner;
  std::fill(in->data.begin() + idx + 2, in->data.begin() + idx + 2 + words, 0);
  in->data_end = idx + words + 2;
  if (k == MD.current_instance) MODEL.data_end = in->data_end;
  return idx;
}

namespace {
// Replaces the block at header word `which` by one holding `n` words.
int set_block(const ElemPtr& e, int which, const int32_t* words, int32_t n) {
  int32_t* h = hdr_any(e);
  if (!h) return 1;
  Instance& in = db().inst[e.model];
  int32_t idx = h[which];
  if (n == 0) {
    // Owner 0 marks the block as abandoned; its space comes back when pack_data runs.
    if (idx > 0 && block_len(in, idx) >= 0) in.data[idx + 1] = 0;
    h[which] = 0;
    return 0;
  }
  if (idx > 0 && block_len(in, idx) == n) {
    std::copy(words, words + n, in.data.begin() + idx + 2);
    return 0;
  }
  // The new block is made before the old one is given up, so a refusal leaves the old data in
  // place. words must not point into the data area, which may move here.
  int32_t fresh = alloc_block(e.model, e.elem, n);
  if (fresh == 0) return kCoreStoreRefused;
  h = hdr_any(e);  // the header area did not move, but stay safe
  if (h[which] > 0) in.data[h[which] + 1] = 0;
  h[which] = fresh;
  std::copy(words, words + n, in.data.begin() + fresh + 2);
  return 0;
}
}  // namespace

int set_data(const ElemPtr& e, const int32_t* words, int32_t n) { return set_block(e, kHData, words, n); }

int set_app(const ElemPtr& e, const std::vector<int32_t>& words) {
  return set_block(e, kHAppData, words.data(), static_cast<int32_t>(words.size()));
}

// Number of stores let through before forced refusals begin. With a delay of 2 and one refusal
// set, two stores pass, the third is refused and the fourth passes. It does not count down while
// no refusal is set.
int store_refusal_delay = 0;

bool take_store_refusal() {
  if (db().faults.store_refusals <= 0) return false;
  if (store_refusal_delay > 0) {
    --store_refusal_delay;
    return false;
  }
  --db().faults.store_refusals;
  return true;
}

// The template is read up to word 10, so it must hold at least 11 words; words must not point into
// this instance's data area, which may grow.
int create(int32_t k, const int32_t* tmpl, const int32_t* words, int32_t n, ElemPtr* out) {
  if (out) *out = ElemPtr{0, 0};
  Instance* in = instance(k);
  if (!in || n < 0) return kCoreStoreRefused;
  if (take_store_refusal()) return kCoreStoreRefused;
  // Room for the data first, so that a refusal leaves no half element.
  if (grow_data(*in, k, in->data_end + n + 2) != 0) return kCoreStoreRefused;
  int32_t p;
  // A chain head that is no valid slot, or is in use, is passed over and the element goes to the
  // end of the header area.
  if (in->free_head > 0 && slot_ok(*in, in->free_head) && !(in->header[in->free_head + kHFlags] & kFInUse)) {
    p = in->free_head;
    in->free_head = in->header[p];
    // MODEL holds the chain head of the current instance: keep it in step
    // before anything below absorbs MODEL again.
    if (k == MD.current_instance) MODEL.free_head = in->free_head;
  } else {
    p = in->header_end + 1;
    if (grow_header(*in, k, p + kHeaderWords - 1) != 0) return kCoreStoreRefused;
    in->header_end = p + kHeaderWords - 1;
  }
  int32_t* h = &in->header[p];
  std::fill(h, h + kHeaderWords, 0);
  h[kHType] = tmpl[0];
  h[kHSubtype] = tmpl[1] & 0xFFFF;
  h[kHFlags] = kFInUse | kFShown | kFShowb | (tmpl[2] == 0 ? kFTemporary : 0);
  h[kHStyle] = tmpl[3];
  h[kHColour] = tmpl[4];
  h[kHDisplay] = tmpl[5];
  h[kHPen] = tmpl[7];
  h[kHFlagWord] = tmpl[10];
  int32_t owner = store_owner(*in);
  h[kHOwner] = owner;
  h[kHSerial] = static_cast<int32_t>(++db().serial);
  // A reused slot must not inherit the links or index number of its former element.
  in->extra.erase(p);
  ElemPtr e{k, p};
  db().journal.push_back(Snapshot{e, true, {}, {}, {}, false, false, {}});
  // Marked as touched before chain_append runs, or touch would add a second, ordinary snapshot of
  // the new element.
  db().touched.insert({k, p});
  if (n > 0) {
    int32_t idx = alloc_block(k, p, n);  // room was made above
    in->header[p + kHData] = idx;
    std::copy(words, words + n, in->data.begin() + idx + 2);
  }
  if (owner) chain_append(ElemPtr{k, owner}, e);
  publish(k);
  if (out) *out = e;
  return 0;
}

void release_slot(Instance& in, int32_t p) {
  if (!slot_ok(in, p)) return;
  // Must come before the header is cleared, since the chain is found through the owner word.
  if (in.header[p + kHFlags] & kFInUse) chain_release(in, p);
  int32_t* h = &in.header[p];
  for (int w : {kHData, kHAppData}) {
    int32_t idx = h[w];
    if (idx > 0 && idx + 1 < static_cast<int32_t>(in.data.size())) in.data[idx + 1] = 0;
  }
  std::fill(h, h + kHeaderWords, 0);
  // Free slots are chained through their first word, latest first: after freeing 13 and then 25,
  // the head is 25 and its first word holds 13.
  h[0] = in.free_head;
  in.free_head = p;
  in.extra.erase(p);
  if (in.store_elem == p) in.store_elem = 0;
}

void release(const ElemPtr& e) {
  Instance* in = instance(e.model);
  if (!in) return;
  release_slot(*in, e.elem);
  // Carries the new free_head to MODEL; otherwise the next instance() call would bring back the
  // old one.
  publish(e.model);
}

void touch(const ElemPtr& e) {
  // Only the first call for an element saves anything until the touched set is cleared, so it has
  // to come before the first change.
  if (db().touched.count({e.model, e.elem})) return;
  int32_t* h = hdr_any(e);
  if (!h) return;
  Snapshot s;
  s.e = e;
  std::copy(h, h + kHeaderWords, s.header.begin());
  if (int32_t* d = data_words(e)) {
    s.had_data = true;
    s.data.assign(d, d + data_len(e));
  }
  if (int32_t* a = app_words(e)) {
    s.had_app = true;
    s.app.assign(a, a + app_len(e));
  }
  auto it = db().inst[e.model].extra.find(e.elem);
  if (it != db().inst[e.model].extra.end()) s.extra = it->second;
  db().journal.push_back(std::move(s));
  db().touched.insert({e.model, e.elem});
}

void commit_step() {
  // Elements erased during the step give their storage back now, once
  // each however often the step touched them.
  std::vector<ElemPtr> gone;
  // An element can have several journal entries after a mark, and a second release would put its
  // slot into the free chain twice.
  std::set<std::pair<int32_t, int32_t>> seen;
  for (const Snapshot& s : db().journal) {
    int32_t* h = hdr_any(s.e);
    if (h && (h[kHFlags] & kFErased) && seen.insert({s.e.model, s.e.elem}).second) gone.push_back(s.e);
  }
  for (const ElemPtr& e : gone) release(e);
  db().journal.clear();
  db().touched.clear();
}

namespace {

void undo_snapshot(const Snapshot& s) {
  Instance* in = instance(s.e.model);
  if (!in) return;
  if (s.created) {
    if (hdr_any(s.e)) release(s.e);
    return;
  }
  int32_t* h = &in->header[s.e.elem];
  // The element's blocks may have been replaced since the snapshot, so the present block indexes
  // are kept and the saved words are written through set_block. Empty saved data drops the block.
  int32_t data_idx = h[kHData], app_idx = h[kHAppData];
  std::copy(s.header.begin(), s.header.end(), h);
  h[kHData] = data_idx;
  h[kHAppData] = app_idx;
  set_block(s.e, kHData, s.data.data(), static_cast<int32_t>(s.data.size()));
  set_block(s.e, kHAppData, s.app.data(), static_cast<int32_t>(s.app.size()));
  // touch leaves the default value when there was no extra record, so a default here means
  // removing it.
  if (s.extra == Extra()) {
    in->extra.erase(s.e.elem);
  } else {
    in->extra[s.e.elem] = s.extra;
  }
  publish(s.e.model);
}

}  // namespace

void rollback_step() {
  // Newest first, so an element journaled both before and after a mark ends in its oldest state.
  for (auto it = db().journal.rbegin(); it != db().journal.rend(); ++it) undo_snapshot(*it);
  db().journal.clear();
  db().touched.clear();
}

void mark_step() {
  for (Snapshot& s : db().journal) s.marked = true;
  // Later changes of an element are journaled again, from its state at
  // the mark.
  db().touched.clear();
}

void rollback_running() {
  auto& j = db().journal;
  // Marked entries stay in the journal, so a later rollback_step can still undo them.
  while (!j.empty() && !j.back().marked) {
    const Snapshot s = std::move(j.back());
    j.pop_back();
    undo_snapshot(s);
  }
  db().touched.clear();
}

// Moves live blocks down over abandoned ones. With blocks of 7, 5 and 9 words at 1, 8 and 13 and
// the middle one abandoned, the third moves to 8 and data_end becomes 17. Pointers from data_words
// and app_words are stale afterwards.
int pack_data(int32_t k) {
  Instance* in = instance(k);
  if (!in) return 1;
  std::vector<int32_t>& d = in->data;
  int32_t to = 1;
  int32_t end = std::min<int32_t>(in->data_end, static_cast<int32_t>(d.size()));
  for (int32_t from = 1; from + 1 < end;) {
    int32_t len = d[from];
    if (len == 0) {  // the word a shortened block left behind
      ++from;
      continue;
    }
    if (len < 2 || from + len > end) break;  // a damaged chain ends the walk
    int32_t owner = d[from + 1];
    int32_t which = -1;
    if (owner > 0 && owner + kHeaderWords - 1 <= in->header_end &&
        (in->header[owner + kHFlags] & kFInUse)) {
      // A block lives only if its owner's header points back at it; an owner word alone is not
      // enough, as the slot may have been reused.
      if (in->header[owner + kHData] == from) which = kHData;
      else if (in->header[owner + kHAppData] == from) which = kHAppData;
    }
    if (which >= 0) {
      if (to != from) std::copy(d.begin() + from, d.begin() + from + len, d.begin() + to);
      in->header[owner + which] = to;
      to += len;
    }
    from += len;
  }
  std::fill(d.begin() + to, d.begin() + end, 0);
  in->data_end = to;
  publish(k);
  return 0;
}

int32_t set_flag(const ElemPtr* e, int32_t bit, int32_t on) {
  // Works on live elements only, so it can set kFErased but cannot clear it again; a rollback does
  // that through the saved header.
  int32_t* h = e ? hdr(*e) : nullptr;
  if (!h) return 1;
  touch(*e);
  h = hdr(*e);
  h[kHFlags] = on ? (h[kHFlags] | bit) : (h[kHFlags] & ~bit);
  return 0;
}

int32_t get_flag(const ElemPtr* e, int32_t bit) {
  int32_t* h = e ? hdr(*e) : nullptr;
  return (h && (h[kHFlags] & bit)) ? 1 : 0;
}

// Class 0 means that class_of_walk never matches the type, so member walks pass over it.
int32_t traversal_class(int32_t type) {
  switch (type) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 12: case 15: case 21: return 4;
    case 1000: case 1999: return 5;
    case 2000: case 2001: case 2002: case 2003: case 2005: case 2110: return 6;
    case 3009: case 3011: case 3012: case 3014: case 3015: case 3016: case 3018: case 3019:
    case 3020: case 3021: case 3030: case 3031: case 3032:
      return 7;
    default:
      if (type >= 9000 && type <= 9500) return 7;
      return 0;
  }
}

}  // namespace cu

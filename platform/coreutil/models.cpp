// Model instances, scratch models, views, traversal and the host controls.
#include <algorithm>
#include <cstring>
#include <sstream>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/model_db.h"
#include "platform/coreutil/style_groups.h"

using namespace cu;

namespace cu {

// The lowest closed slot is reused before the table grows. Growing can move the table, so an
// Instance pointer or reference taken before this call must be fetched again afterwards. The new
// instance is not made current here.
int32_t open_instance(int32_t scratch_number) {
  Db& d = db();
  int32_t k = 0;
  for (int32_t i = 1; i < static_cast<int32_t>(d.inst.size()); ++i) {
    if (!d.inst[i].open) { k = i; break; }
  }
  if (k == 0) {
    // Entry 0 counts in size() but is not handed out, so a size equal to the maximum still leaves
    // one instance to add, and a size above it means all are in use.
    if (static_cast<int32_t>(d.inst.size()) > kCoredataMaxInstances) return 0;
    k = static_cast<int32_t>(d.inst.size());
    d.inst.emplace_back();
  }
  Instance& in = d.inst[k];
  in = Instance();
  in.open = true;
  in.scratch_number = scratch_number;
  // The extra word is the unused element [0]: 1024 usable data words, and below it 128 header
  // slots of 12 words.
  in.data.assign(1024 + 1, 0);
  in.header.assign(12 * 128 + 1, 0);
  // A high-water mark: closing an instance leaves its slot in the table and does not lower this
  // count.
  MD.instance_count = std::max(MD.instance_count, k);
  publish(k);
  return k;
}

// A narrowed instance outranks the mode. Mode 3 takes open drawings alone, told by scratch number
// 0, so work models stay out of it; modes 1 and 2 both give the current instance.
std::vector<int32_t> walked_instances() {
  const TraversalState& t = db().trav;
  if (t.narrow_instance) return {t.narrow_instance};
  if (t.instance_mode == 3) {
    std::vector<int32_t> all;
    for (int32_t k = 1; k < static_cast<int32_t>(db().inst.size()); ++k)
      if (db().inst[k].open && db().inst[k].scratch_number == 0) all.push_back(k);
    return all;
  }
  return {MD.current_instance};
}

// `previous` serves as a position and need not be live any more, so a caller may erase the element
// it was just given and walk on. `admits` sees every slot from there on, free ones included, and
// must reject those itself.
int32_t step_instances(const ElemPtr* previous, ElemPtr* next, const std::function<bool(const ElemPtr&)>& admits) {
  *next = ElemPtr{0, 0};
  std::vector<int32_t> ks = walked_instances();
  size_t i = 0;
  int32_t from = 1;
  if (previous && previous->elem != 0) {
    auto it = std::find(ks.begin(), ks.end(), previous->model);
    // A position in an instance outside the walk ends it rather than starting it over.
    if (it == ks.end()) return 1;
    i = static_cast<size_t>(it - ks.begin());
    from = previous->elem + kHeaderWords;
  }
  // The start position holds for the first instance alone; each later one begins at its first
  // slot, pointer 1.
  for (; i < ks.size(); ++i, from = 1) {
    Instance* in = instance(ks[i]);
    if (!in) continue;
    // A slot counts when its twelfth word is still in use: with header_end 24 the slots at 1 and
    // 13 are visited and 25 is not.
    for (int32_t p = from; p + kHeaderWords - 1 <= in->header_end; p += kHeaderWords) {
      ElemPtr e{ks[i], p};
      if (admits(e)) {
        *next = e;
        return 0;
      }
    }
  }
  return 1;
}

}  // namespace cu

// One step of a walk limited to a container's members (member_chains.cpp).
int32_t cu_member_step(const ElemPtr* previous, ElemPtr* next);

namespace cu {
// Element stores that pass before fail_stores_after's refusals begin
// (model_db.cpp).
extern int store_refusal_delay;
}  // namespace cu

namespace {

constexpr int32_t kModelHeaderType = ELEM_MODEL_HEADER;
constexpr int32_t kModelHeaderWords = 34;  // word 33: the drawing's parameter table
constexpr int32_t kViewType = ELEM_VIEW;
constexpr int32_t kViewWords = 30;         // word 24 the axis element, 28 parameter table
constexpr int32_t kViewAxisWord = 24;
constexpr int32_t kViewAxisSubtype = 1;    // 0 is a part header's origin element
constexpr int32_t kPartHeaderType = ELEM_PART_HEADER;

// The slot is emptied but stays in the table, so the numbers of the other instances remain valid.
// Its journal entries must go too, or a later rollback would write old words into whatever
// instance takes the number next.
void close_instance(int32_t k) {
  Db& d = db();
  if (k < 1 || k >= static_cast<int32_t>(d.inst.size())) return;
  d.inst[k] = Instance();
  // MD.instance counts from 0, while instance numbers count from 1.
  MD.instance[k - 1] = MdInstance();
  // Journal entries of the closed instance are dropped with it.
  std::erase_if(d.journal, [k](const Snapshot& s) { return s.e.model == k; });
  std::erase_if(d.touched, [k](const auto& t) { return t.first == k; });
  // With the current instance gone its storage is freed, so the storage views are cleared. No
  // other instance is made current; that is left to the caller.
  if (MD.current_instance == k) {
    MD.current_instance = 0;
    MD4D = nullptr; MD2D = nullptr; MD4H = nullptr; MD2H = nullptr;
    MODEL = ModelBlock();
  }
}

// Deep copy; set members and parents that named the source instance name
// the target.
void copy_instance(const Instance& from, int32_t from_k, Instance& to, int32_t to_k) {
  // The target keeps its own scratch number, otherwise C_mltmi_mifind would no longer find a saved
  // copy under the number it was saved as.
  int32_t number = to.scratch_number;
  to = from;
  to.scratch_number = number;
  to.open = true;
  // Going from instance 1 to 3, member 1/25 becomes 3/25, while 2/13 still names instance 2.
  for (auto& [p, x] : to.extra) {
    for (ElemPtr& m : x.members)
      if (m.model == from_k) m.model = to_k;
    for (ElemPtr& m : x.parents)
      if (m.model == from_k) m.model = to_k;
  }
}

// Model state that MODEL holds for the current instance goes back to it
// before another instance is made current.
void switch_current(int32_t k) {
  if (MD.current_instance == k) return;
  // Called for its side effect. It has to run while MD still names the old instance, because
  // publish below overwrites MODEL with the new instance's values.
  if (Instance* old = instance(MD.current_instance)) (void)old;  // absorbs MODEL
  MD.current_instance = k;
  publish(k);
}

View* find_view(Instance& in, int32_t elem) {
  for (View& v : in.views)
    if (v.elem == elem) return &v;
  return nullptr;
}

// Zeros in the class list are empty places, so class 0 is not selected even when the list contains
// zeros.
bool class_selected(int32_t cls) {
  for (int32_t c : db().trav.classes)
    if (c != 0 && c == cls) return true;
  return false;
}

// The view an element lies in: the first owner of type 3005 up its chain.
int32_t view_of(const Instance& in, int32_t p) {
  // The guard ends the climb after 64 levels, so owner words that form a loop cannot hang a walk.
  for (int guard = 0; p > 0 && guard < 64; ++guard) {
    // An owner pointer whose 12-word header would run past the header area counts as no view.
    if (p + kHeaderWords - 1 >= static_cast<int32_t>(in.header.size())) return 0;
    if (in.header[p + kHType] == kViewType) return p;
    p = in.header[p + kHOwner];
  }
  return 0;
}

// The filter of the element walks: live, of a selected class and, unless all views are walked, in
// the current view. It indexes the tables directly, so `e` must name a slot within an existing
// instance, as the walks ensure.
bool visible(const ElemPtr& e) {
  Instance& in = db().inst[e.model];
  const int32_t* h = &in.header[e.elem];
  if (!(h[kHFlags] & kFInUse) || (h[kHFlags] & kFErased)) return false;
  if (!class_selected(traversal_class(h[kHType]))) return false;
  const TraversalState& t = db().trav;
  if (!t.all_views && in.current_view != 0) {
    // The search starts at the owner, so a view element is not measured against itself. An element
    // with no view above it passes as well, whichever view is current.
    int32_t v = view_of(in, h[kHOwner]);
    if (v != 0 && v != in.current_view) return false;
  }
  return true;
}

}  // namespace

extern "C" {

// Changes the current instance and leaves the active one as it was; C_mltmi_miactv sets both.
int32_t C_mltmi_micrnt(int32_t k) {
  if (!instance(k)) return 1;
  switch_current(k);
  return 0;
}

int32_t C_mltmi_miactv(int32_t k) {
  if (!instance(k)) return 1;
  MD.active_instance = k;
  MD.current_model = k;
  switch_current(k);
  return 0;
}

// Number 0 marks a drawing, so asking for 0 finds nothing instead of the first drawing.
int32_t C_mltmi_mifind(int32_t number) {
  for (int32_t k = 1; k < static_cast<int32_t>(db().inst.size()); ++k)
    if (db().inst[k].open && db().inst[k].scratch_number == number && number != 0) return k;
  return 0;
}

// Closes work models alone: a drawing, whose scratch number is 0, is refused with 1.
int32_t C_mltmi_miclos(int32_t k) {
  Instance* in = instance(k);
  if (!in || in->scratch_number == 0) return 1;
  close_instance(k);
  return 0;
}

// Attribute 3 drives bit 0 of the attribute word and kMiattrConverted its own bit. An attribute
// not handled here changes nothing and still answers 0.
int32_t C_mltmi_miattr(int32_t k, int32_t attribute, int32_t value) {
  Instance* in = instance(k);
  if (!in) return 1;
  if (attribute == 3) in->attributes = value ? (in->attributes | 1) : (in->attributes & ~1);
  if (attribute == kMiattrConverted)
    in->attributes = value ? (in->attributes | kModelConvertedBit) : (in->attributes & ~kModelConvertedBit);
  // The model id of a scratch instance, by which C_mltmi_mifind finds it.
  if (attribute == 1 && in->scratch_number != 0 && value != 0) in->scratch_number = value;
  // Published in every case, so that MD shows the changed words.
  publish(k);
  return 0;
}

// Mode 2 fills `out` with kDrmAttrTextBytes characters without a terminator; any other mode writes
// a single int32_t. The caller's buffer must fit the mode.
int32_t C_mltmi_drmatr(int32_t mode, int32_t k, void* out) {
  Instance* in = instance(k);
  if (!in) return 1;
  if (mode == 2) {
    if (out) drawing_attributes_text(*in, static_cast<char*>(out));
    return 0;
  }
  if (out) *static_cast<int32_t*>(out) = in->attributes;
  return 0;
}

// Copies instance k into the work model of that number, overwriting one that is already open and
// opening one otherwise. Number 0 is refused because it would make the copy a drawing.
int32_t C_mdlut_mdlsave(int32_t k, int32_t number) {
  Instance* src = instance(k);
  if (!src || number == 0) return 1;
  int32_t s = C_mltmi_mifind(number);
  if (s == 0) s = open_instance(number);
  if (s == 0) return 1;
  src = instance(k);  // the instance table may have moved
  copy_instance(*src, k, db().inst[s], s);
  publish(s);
  return 0;
}

// The reverse of C_mdlut_mdlsave. The work model stays open, so it can be restored again until
// C_mltmi_miclos closes it.
int32_t C_mdlut_mdlrstr(int32_t k, int32_t number) {
  int32_t s = C_mltmi_mifind(number);
  Instance* dst = instance(k);
  if (!dst || s == 0) return 1;
  // The restored model replaces whatever the running step did to it.
  std::erase_if(db().journal, [k](const Snapshot& x) { return x.e.model == k; });
  std::erase_if(db().touched, [k](const auto& t) { return t.first == k; });
  copy_instance(db().inst[s], s, *dst, k);
  // copy_instance kept the target's own number; setting 0 makes the restored instance a drawing,
  // whatever it was before.
  dst->scratch_number = 0;
  publish(k);
  return 0;
}

// Makes room ahead of a store instead of just testing for it: both areas may grow, so pointers
// into their words must be fetched again after the call.
int32_t C_mgqry_mfulck(int32_t mode, int32_t words, int32_t* status) {
  if (status) *status = 0;
  Instance* in = instance(MD.current_instance);
  if (!in) {
    if (status) *status = kCoreStoreRefused;
    return kCoreStoreRefused;
  }
  // The 2 covers the length and owner words of a block. With data_end 101 and 10 words, the block
  // takes indexes 101 to 112 and the capacity asked for is 113; a negative count is taken as 0.
  int32_t need = in->data_end + std::max(words, 0) + 2;
  // The header area gets room for four more elements beyond the last one in use.
  if (grow_data(*in, MD.current_instance, need) != 0 ||
      grow_header(*in, MD.current_instance, in->header_end + kHeaderWords * 4) != 0) {
    if (status) *status = kCoreStoreRefused;
    return kCoreStoreRefused;
  }
  return 0;
}

int32_t C_parts_ckpartmd(int32_t, int32_t k) {
  Instance* in = instance(k);
  return (in && in->current_part != 0) ? 1 : 0;
}

// Replaces the whole class filter and stays in force until the next call or a C_mgoper_rsttrv.
// Unused places are passed as 0.
int32_t C_mgoper_sttrvs(int32_t c1, int32_t c2, int32_t c3, int32_t c4, int32_t c5, int32_t c6, int32_t c7,
                        int32_t c8, int32_t all_views) {
  db().trav.classes = {c1, c2, c3, c4, c5, c6, c7, c8};
  db().trav.all_views = all_views;
  return 0;
}

// Op 1 saves the walk settings and starts from the defaults, which also lifts a part limit; op 2
// brings the last saved ones back. Calls nest, and op 2 with nothing saved answers 1.
int32_t C_mgoper_rsttrv(int32_t op) {
  Db& d = db();
  if (op == 1) {
    d.trav_saved.push_back(d.trav);
    TraversalState fresh;
    // The choice of instances has its own stack in C_mltmi_mistrv, so it is carried over here.
    fresh.instance_mode = d.trav.instance_mode;
    fresh.narrow_instance = d.trav.narrow_instance;
    d.trav = fresh;
    return 0;
  }
  if (op == 2 && !d.trav_saved.empty()) {
    TraversalState saved = d.trav_saved.back();
    d.trav_saved.pop_back();
    // The instance choice in force now wins over the saved one: after a save in mode 1 and a
    // change to mode 3, the restore brings back the classes and leaves mode 3.
    saved.instance_mode = d.trav.instance_mode;
    saved.narrow_instance = d.trav.narrow_instance;
    d.trav = saved;
    return 0;
  }
  return 1;
}

// Saves and restores just the instance mode and the narrowing, independently of the class filter's
// stack. Each op 1 needs its op 2.
int32_t C_mltmi_mistrv(int32_t op) {
  Db& d = db();
  if (op == 1) {
    d.inst_saved.push_back({d.trav.instance_mode, d.trav.narrow_instance});
    return 0;
  }
  if (op == 2 && !d.inst_saved.empty()) {
    d.trav.instance_mode = d.inst_saved.back().first;
    d.trav.narrow_instance = d.inst_saved.back().second;
    d.inst_saved.pop_back();
    return 0;
  }
  return 1;
}

int32_t C_mltmi_mitrvs(int32_t mode, int32_t, int32_t) {
  if (mode < 1 || mode > 3) return 1;
  db().trav.instance_mode = mode;
  // Narrowing outranks the mode in walked_instances, so it has to be lifted for the new mode to
  // take effect.
  db().trav.narrow_instance = 0;
  return 0;
}

// Of `ptr` just the model number is used. Op 0 or a null pointer lifts the narrowing, and an
// instance that is not open leaves it unchanged.
int32_t C_mltmi_mitrve(int32_t op, const ElemPtr* ptr) {
  if (op == 0 || !ptr) {
    db().trav.narrow_instance = 0;
    return 0;
  }
  if (!instance(ptr->model)) return 1;
  db().trav.narrow_instance = ptr->model;
  return 0;
}

int32_t C_mgqry_nexte(const ElemPtr* previous, ElemPtr* next) {
  // A part limit set with C_meqry_stnexte replaces the walk over slots by a walk over that
  // container's members.
  if (db().trav.limit_part.elem != 0) return cu_member_step(previous, next);
  return step_instances(previous, next, visible);
}

int32_t C_mgqry_nexte3(const ElemPtr* previous, ElemPtr* next) { return C_mgqry_nexte(previous, next); }

// The same walk backwards: from 0/0 the last element of the last instance
// walked, then each one before it.
int32_t C_mgqry_preve(const ElemPtr* following, ElemPtr* before) {
  *before = ElemPtr{0, 0};
  const std::vector<int32_t> ks = walked_instances();
  // A marker outside the range of real positions. Zero or -1 would not do as clearly, since
  // stepping back from element 1 gives 1 - 12 = -11, a valid way of saying that this instance is
  // finished.
  constexpr int32_t kFromTheEnd = INT32_MIN;
  size_t i = ks.size();
  int32_t from = kFromTheEnd;
  if (following && following->elem != 0) {
    auto it = std::find(ks.begin(), ks.end(), following->model);
    if (it == ks.end()) return 1;
    // `i` is one more than the index being walked, so the unsigned counter can stop at 0 without
    // wrapping.
    i = static_cast<size_t>(it - ks.begin()) + 1;
    from = following->elem - kHeaderWords;
  }
  for (; i > 0; --i, from = kFromTheEnd) {
    Instance* in = instance(ks[i - 1]);
    if (!in) continue;
    // Element pointers run 1, 1 + kHeaderWords, ... up to the header's end;
    // a step back from the first goes on in the instance before.
    int32_t p = from != kFromTheEnd ? from : 1 + (in->header_end - kHeaderWords) / kHeaderWords * kHeaderWords;
    // With header_end 36 the walk from the end starts at 1 + 24 / 12 * 12 = 25, the last slot.
    // With header_end 0 it starts at -11 and the loop does not run.
    for (; p >= 1; p -= kHeaderWords) {
      ElemPtr e{ks[i - 1], p};
      // `following` may lie beyond the header's end, so the bound is checked before `visible`
      // reads the slot.
      if (p + kHeaderWords - 1 <= in->header_end && visible(e)) {
        *before = e;
        return 0;
      }
    }
  }
  return 1;
}

// Stays in force for later C_mgqry_nexte calls until it is lifted with a null pointer or a 0
// element.
int32_t C_meqry_stnexte(const ElemPtr* part_header) {
  db().trav.limit_part = part_header ? *part_header : ElemPtr{0, 0};
  return 0;
}

// The part headers form a ring, so the walk does not end by itself: status 1 tells the caller that
// it stands at the first header, again or for the first time. The answer is 1 when the instance
// has none.
int32_t C_meqry_nextp(const ElemPtr* previous, ElemPtr* next, int32_t* status) {
  *next = ElemPtr{0, 0};
  if (status) *status = 0;
  int32_t k = (previous && previous->model) ? previous->model : MD.current_instance;
  Instance* in = instance(k);
  if (!in) return 1;
  auto is_head = [&](int32_t p) {
    const int32_t* h = &in->header[p];
    return (h[kHFlags] & kFInUse) && !(h[kHFlags] & kFErased) && h[kHType] == kPartHeaderType;
  };
  // The ring in pointer order: the header after `previous`, else the first
  // again (status 1: the first of the ring; 2: one after it).
  int32_t start = (previous && previous->elem > 0) ? previous->elem : 0;
  // A pointer inside a slot is first brought down to the slot's start: both 13 and 20 go on at 25.
  int32_t from = start == 0 ? 1 : start - (start - 1) % kHeaderWords + kHeaderWords;
  for (int32_t p = from; p + kHeaderWords - 1 <= in->header_end; p += kHeaderWords) {
    if (!is_head(p)) continue;
    *next = ElemPtr{k, p};
    if (status) *status = start == 0 ? 1 : 2;
    return 0;
  }
  // The wrap covers the slots before `from`, which include `previous` itself, so a sole part
  // header follows itself. For a fresh start `from` is 1 and this loop is empty.
  for (int32_t p = 1; p + kHeaderWords - 1 <= in->header_end && p < from; p += kHeaderWords) {
    if (!is_head(p)) continue;
    *next = ElemPtr{k, p};
    if (status) *status = 1;
    return 0;
  }
  return 1;
}

// Also a ring, in creation order: the view after the last is the first, and a sole view follows
// itself. A caller must stop when its starting view comes back; a `previous` that is no view gives
// the first one.
int32_t C_meqry_nextv(const ElemPtr* previous, ElemPtr* next) {
  *next = ElemPtr{0, 0};
  int32_t k = (previous && previous->model) ? previous->model : MD.current_instance;
  Instance* in = instance(k);
  if (!in || in->views.empty()) return 1;
  size_t i = 0;
  if (previous && previous->elem) {
    for (size_t j = 0; j < in->views.size(); ++j)
      if (in->views[j].elem == previous->elem) i = (j + 1) % in->views.size();
  }
  *next = ElemPtr{k, in->views[i].elem};
  return 0;
}

// Without a current view the caller still gets a usable axis, origin 0/0, no rotation and scale 1,
// along with the answer 1.
int32_t C_meqry_getax(int32_t* view_word, double* axis) {
  Instance* in = instance(MD.current_instance);
  View* v = in ? find_view(*in, in->current_view) : nullptr;
  static const double kIdentity[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  if (view_word) *view_word = v ? v->elem : 0;
  if (axis) std::copy(v ? v->axis.data() : kIdentity, (v ? v->axis.data() : kIdentity) + 5, axis);
  return v ? 0 : 1;
}

// `which` 1 follows the pointer the view keeps to its axis element; 4 searches the view's own 2000
// elements for one holding the axis now in force, and the first in pointer order wins.
int32_t C_meqry_getaxelm(int32_t which, ElemPtr* element) {
  *element = ElemPtr{0, 0};
  Instance* in = instance(MD.current_instance);
  View* v = in ? find_view(*in, in->current_view) : nullptr;
  if (!v) return 1;
  const ElemPtr view{MD.current_instance, v->elem};
  if (which == 1) {
    const int32_t* w = data_words(view);
    // Word 24 exists when the block has at least 25 words.
    if (!w || data_len(view) <= kViewAxisWord) return 1;
    ElemPtr ax{MD.current_instance, w[kViewAxisWord]};
    if (ax.elem == 0 || C_mgqry_getgt(&ax) != ELEM_GEOM_2000) return 1;
    *element = ax;
    return 0;
  }
  if (which != 4) return 1;
  const std::array<double, 5> want = v->axis;
  for (int32_t p = 1; p + kHeaderWords - 1 <= in->header_end; p += kHeaderWords) {
    ElemPtr e{MD.current_instance, p};
    const int32_t* h = hdr(e);
    // Five doubles fill ten 32-bit words, so a shorter block cannot hold an axis record.
    if (!h || h[kHType] != ELEM_GEOM_2000 || h[kHOwner] != v->elem || data_len(e) < 10) continue;
    std::array<double, 5> rec{};
    // Copied because the data area is an array of 32-bit words, which need not be aligned for a
    // double.
    std::memcpy(rec.data(), data_words(e), sizeof(double) * 5);
    // The match is exact, without tolerance: an axis that differs in the last bit is not found.
    if (rec == want) {
      *element = e;
      return 0;
    }
  }
  return 1;
}

// Flag 1 goes with the model header, when there are no views, or with a current detail; flag 0
// goes with the current view. The element word can be 0 if no view is current, so a caller has to
// test it.
int32_t C_meqry_getvdt(int32_t* flag, ElemPtr* element) {
  Instance* in = instance(MD.current_instance);
  if (flag) *flag = 0;
  if (element) *element = ElemPtr{0, 0};
  if (!in) return 1;
  if (in->views.empty()) {
    if (flag) *flag = 1;
    if (element) *element = ElemPtr{MD.current_instance, in->model_header};
    return 0;
  }
  if (in->current_detail) {
    if (flag) *flag = 1;
    if (element) *element = ElemPtr{MD.current_instance, in->current_detail};
    return 0;
  }
  if (element) *element = ElemPtr{MD.current_instance, in->current_view};
  return 0;
}

// The current view with its kind and its cell's part-mode state.
int32_t C_meqry_curvw(int32_t* kind, ElemPtr* view, int32_t* flag, int32_t* word) {
  int32_t detail = 0;
  ElemPtr e{0, 0};
  *kind = 0, *flag = 0, *word = 0;
  *view = ElemPtr{0, 0};
  if (C_meqry_getvdt(&detail, &e) != 0 || e.elem == 0) return 1;
  *kind = detail != 0 ? 1 : 0;
  *view = e;
  CelInfo info{};
  // A view or detail without cell information is no failure: flag and word stay 0 and the answer
  // is still 0.
  const int32_t rc = detail != 0 ? C_cel_gtdtinf(1, e.elem, &info, nullptr) : C_cel_gtavinf(1, e.elem, &info, nullptr);
  if (rc == 0) {
    *flag = (info.flags & 1) != 0 ? 1 : 0;
    *word = info.part;
  }
  return 0;
}

// Acts within the view's own instance and does not make that instance current. The detail is
// dropped because a current detail takes precedence over the view.
int32_t C_mgoper_activv(const ElemPtr* view) {
  if (!view) return 1;
  Instance* in = instance(view->model);
  if (!in || !find_view(*in, view->elem)) return 1;
  in->current_view = view->elem;
  in->current_detail = 0;
  return 0;
}

// Fills four words for C_meoper_setvdp: detail flag, instance, view or detail, storing element.
// The detail flag tells the restore which of the two the third word names.
int32_t C_meqry_getvdp(int32_t* saved) {
  Instance* in = instance(MD.current_instance);
  saved[0] = in && in->current_detail ? 1 : 0;
  saved[1] = MD.current_instance;
  saved[2] = in ? (in->current_detail ? in->current_detail : in->current_view) : 0;
  saved[3] = in ? in->store_elem : 0;
  return 0;
}

// Restores into the instance named in the saved words, which need not be current and is not made
// so. After a saved detail the current view stays as it is.
int32_t C_meoper_setvdp(const int32_t* saved) {
  Instance* in = instance(saved[1]);
  if (!in) return 1;
  if (saved[0]) {
    in->current_detail = saved[2];
  } else {
    in->current_view = saved[2];
    in->current_detail = 0;
  }
  in->store_elem = saved[3];
  return 0;
}

// Two independent pairs: 1 saves and 3 restores the current view's axis, 11 saves and 13 restores
// the pointer context. Each pair works on a stack, so saves and restores must nest; `area` holds
// four words.
int32_t C_meoper_ptrax(int32_t op, int32_t* area) {
  Db& d = db();
  switch (op) {
    case 1: {
      std::array<double, 5> ax{};
      C_meqry_getax(nullptr, ax.data());
      d.saved_axes.push_back(ax);
      return 0;
    }
    case 3: {
      if (d.saved_axes.empty()) return 1;
      Instance* in = instance(MD.current_instance);
      View* v = in ? find_view(*in, in->current_view) : nullptr;
      // The axis goes to the view that is current now. The entry is popped even when there is
      // none, which keeps saves and restores paired.
      if (v) v->axis = d.saved_axes.back();
      d.saved_axes.pop_back();
      return 0;
    }
    case 11:
      if (!area) return 1;
      area[0] = MD.current_instance;
      area[1] = MD.active_instance;
      area[2] = d.trav.narrow_instance;
      area[3] = d.trav.limit_part.elem ? d.trav.limit_part.model : 0;
      // The caller's four words have no place for the limit part's element, so it is kept on this
      // stack and joined with area[3] again at the restore.
      d.saved_ptr_ctx.push_back({area[0], area[1], area[2], d.trav.limit_part.elem});
      return 0;
    case 13: {
      if (!area) return 1;
      // The saved instance may have been closed in the meantime; then the current one stays.
      if (area[0] && instance(area[0])) switch_current(area[0]);
      d.trav.narrow_instance = area[2];
      if (!d.saved_ptr_ctx.empty()) {
        d.trav.limit_part = ElemPtr{area[3], d.saved_ptr_ctx.back()[3]};
        if (area[3] == 0) d.trav.limit_part = ElemPtr{0, 0};
        d.saved_ptr_ctx.pop_back();
      }
      return 0;
    }
    default:
      return 1;
  }
}

// An element at the top level has owner 0: the answer is then 0 with `owner` 0/0, while 1 means
// that the element itself is not live.
int32_t C_mgqry_getvwptr(const ElemPtr* element, ElemPtr* owner) {
  *owner = ElemPtr{0, 0};
  int32_t* h = hdr(*element);
  if (!h) return 1;
  if (h[kHOwner]) *owner = ElemPtr{element->model, h[kHOwner]};
  return 0;
}

int32_t C_meqry_getmdlh(int32_t kind, ElemPtr* element) {
  int32_t p = cu::model_header(MD.current_instance, kind);
  *element = ElemPtr{p != 0 ? MD.current_instance : 0, p};
  return p != 0 ? 0 : 1;
}

// Area 1 is the data area and 2 the header area. Any other area, like a refused growth, answers
// kCoreStoreRefused.
int32_t C_mgrpl_grwarea(int32_t area, int32_t capacity) {
  int32_t k = MD.current_instance;
  Instance* in = instance(k);
  if (!in) return kCoreStoreRefused;
  int rc = area == 1 ? grow_data(*in, k, capacity) : area == 2 ? grow_header(*in, k, capacity) : 1;
  return rc ? kCoreStoreRefused : 0;
}

// Makes sure that the page for this element number exists. page_count is the number of pages set
// up and linked, capacity the number allocated, so pages can be added without a reallocation while
// capacity lasts.
int32_t C_mgrpl_grwgpl(int32_t element_number) {
  int32_t need = element_number / kGplistElementsPerPage + 1;
  if (need <= GPCOM2.page_count) return 0;
  if (need > GPLIST.capacity) {
    if (db().faults.growth_refusals > 0) {
      --db().faults.growth_refusals;
      return kCoreStoreRefused;
    }
    // The result goes into a variable of its own, so that a failed reallocation leaves the
    // existing pages in place. A successful one may move them, so page pointers held elsewhere go
    // stale.
    auto* pages = static_cast<GplistPage*>(realloc(GPLIST.pages, sizeof(GplistPage) * need));
    if (!pages) return kCoreStoreRefused;
    GPLIST.pages = pages;
    GPLIST.capacity = need;
  }
  // Links each new page behind the one before. Going from 2 pages to 4, page 2 gets forward 3,
  // page 3 back 2 and forward 4, and page 4 back 3; the last page's forward stays 0.
  for (int32_t n = GPCOM2.page_count + 1; n <= need; ++n) {
    GplistPage& pg = GPLIST.pages[n - 1];
    std::memset(&pg, 0, sizeof pg);
    pg.back = n - 1;
    if (n > 1) GPLIST.pages[n - 2].forward = n;
  }
  GPCOM2.page_count = need;
  return 0;
}

}  // extern "C"

namespace coreutil_host {

void reset() {
  reset_db();
  reset_style_groups();
  reset_text_params();
}

// Opens a drawing, makes it active and current, and stores the model header as its first element,
// ahead of any view.
int32_t new_model() {
  int32_t k = open_instance(0);
  if (k == 0) return 0;
  C_mltmi_miactv(k);
  int32_t tmpl[kElemAttrWords] = {kModelHeaderType, 0, 1};
  std::vector<int32_t> words(kModelHeaderWords, 0);
  ElemPtr e{};
  create(k, tmpl, words.data(), kModelHeaderWords, &e);
  Instance& in = db().inst[k];
  in.model_header = e.elem;
  // Building a model is not part of any step.
  commit_step();
  publish(k);
  return k;
}

// `axis` must point to five doubles: origin x, y, cos, sin, scale. The view is stored in the
// current instance, and 0/0 is returned when there is none or the store is refused.
ElemPtr make_view(const char* id, const double* axis) {
  int32_t k = MD.current_instance;
  Instance* in = instance(k);
  if (!in) return ElemPtr{0, 0};
  int32_t tmpl[kElemAttrWords] = {kViewType, 0, 1};
  std::vector<int32_t> words(kViewWords, 0);
  int32_t saved_store = in->store_elem, saved_view = in->current_view, saved_detail = in->current_detail;
  // Cleared so that store_owner yields 0 for the view; otherwise it would be stored as a member of
  // the current view or detail.
  in->store_elem = 0;
  in->current_view = 0;
  in->current_detail = 0;
  ElemPtr e{};
  if (create(k, tmpl, words.data(), kViewWords, &e) != 0) {
    in->store_elem = saved_store;
    in->current_view = saved_view;
    in->current_detail = saved_detail;
    return ElemPtr{0, 0};
  }
  in = instance(k);
  // No members yet: the member chain's ends name the view itself.
  for (int32_t w = 17; w <= 19; ++w) data_words(e)[w] = e.elem;
  // The view's axis element: a 2000 element holding the axis record, its
  // first member, named in data word 24.
  in->store_elem = e.elem;
  int32_t axis_tmpl[kElemAttrWords] = {ELEM_GEOM_2000, kViewAxisSubtype, 1};
  std::vector<int32_t> axis_words(10, 0);
  std::memcpy(axis_words.data(), axis, sizeof(double) * 5);
  ElemPtr axis_elem{};
  // If the axis element is refused, the view is kept all the same with word 24 at 0, and
  // C_meqry_getaxelm(1) then answers 1.
  if (create(k, axis_tmpl, axis_words.data(), 10, &axis_elem) == 0) {
    in = instance(k);
    data_words(e)[kViewAxisWord] = axis_elem.elem;
  }
  in = instance(k);
  in->store_elem = saved_store;
  // The first view of an instance becomes the current one; later ones leave the choice alone.
  in->current_view = saved_view ? saved_view : e.elem;
  in->current_detail = saved_detail;
  View v;
  v.elem = e.elem;
  std::copy(axis, axis + 5, v.axis.begin());
  // Ids are two characters padded with blanks: "A" is kept as 'A' and ' ', a null or empty id as
  // two blanks.
  v.id[0] = id && id[0] ? id[0] : ' ';
  v.id[1] = id && id[0] && id[1] ? id[1] : ' ';
  in->views.push_back(v);
  // Ends the running step as a whole, so changes made earlier in that step can no longer be rolled
  // back.
  commit_step();
  return e;
}

ElemPtr find_view(int32_t k, const char* id) {
  Instance* in = instance(k);
  if (!in || !id) return ElemPtr{0, 0};
  char want[2] = {id[0] ? id[0] : ' ', id[0] && id[1] ? id[1] : ' '};
  // An id of more than two characters matches no view, rather than being cut to its first two.
  if (id[0] && id[1] && id[2]) return ElemPtr{0, 0};
  for (const View& v : in->views)
    if (v.id[0] == want[0] && v.id[1] == want[1]) return ElemPtr{k, v.elem};
  return ElemPtr{0, 0};
}

// `id` needs room for three characters, two and the terminator. Either output may be null.
bool view_info(const ElemPtr& view, char* id, double* axis) {
  Instance* in = instance(view.model);
  // The global qualifier is needed: inside this namespace the plain name finds the host function
  // above, which takes an instance number and an id.
  View* v = in ? ::find_view(*in, view.elem) : nullptr;
  if (!v) return false;
  if (id) id[0] = v->id[0], id[1] = v->id[1], id[2] = '\0';
  if (axis) std::copy(v->axis.begin(), v->axis.end(), axis);
  return true;
}

void fail_stores(int n) {
  // A delay left from fail_stores_after would let stores pass first, so it is cleared and the
  // refusals begin at once.
  db().faults.store_refusals = n;
  cu::store_refusal_delay = 0;
}
void fail_stores_after(int passing, int n) {
  db().faults.store_refusals = n;
  cu::store_refusal_delay = n > 0 ? passing : 0;
}
void refuse_growth(int n) { db().faults.growth_refusals = n; }
void answer_abort(int n) { db().faults.abort_yes = n; }
void limit_malloc(int64_t bytes) { db().faults.malloc_limit = bytes; }
int32_t message_flags() { return db().msg_flags; }
void select(const ElemPtr& e) { C_group_addtmp(&e); }
int journal_size() { return static_cast<int>(db().journal.size()); }

// Writes the instance as text in pointer order, elements first and then views, so equal models
// give equal text.
std::string dump(int32_t k) {
  std::ostringstream os;
  Instance* in = instance(k);
  if (!in) return "no instance\n";
  os << "instance " << k << "\n";
  for (int32_t p = 1; p + kHeaderWords - 1 <= in->header_end; p += kHeaderWords) {
    ElemPtr e{k, p};
    int32_t* h = hdr(e);
    if (!h) continue;
    // The erased, shown, highlighted and off-display bits are masked out, so that the display
    // state does not make two dumps differ.
    os << "elem " << p << " type " << h[kHType] << " sub " << (h[kHSubtype] & 0xFFFF) << " hend "
       << ((h[kHSubtype] >> 16) & 0xFFFF) << " flags " << (h[kHFlags] & ~(kFErased | kFShown | kFHighlight | kFOffDisplay)) << " style " << h[kHStyle]
       << " colour " << h[kHColour] << " display " << h[kHDisplay] << " owner " << h[kHOwner] << " pen "
       << h[kHPen] << " flagword " << h[kHFlagWord] << "\n";
    os << "  data";
    if (int32_t* d = data_words(e))
      for (int32_t i = 0; i < data_len(e); ++i) os << ' ' << d[i];
    os << "\n";
    if (int32_t* a = app_words(e)) {
      int32_t n = app_len(e);
      for (int32_t i = 0; i < n;) {
        // The first word of a record holds its length, itself included, in the low 16 bits and its
        // number in the high 16. 0x00050003 prints as "adata 5:" followed by two words.
        int32_t rec = a[i] & 0xFFFF;
        os << "  adata " << ((a[i] >> 16) & 0xFFFF) << ":";
        for (int32_t j = 1; j < rec && i + j < n; ++j) os << ' ' << a[i + j];
        os << "\n";
        // A length of 0 would keep `i` in place and loop forever.
        if (rec <= 0) break;
        i += rec;
      }
    }
    // Looked up with find, so that dumping does not add side records to elements that have none.
    auto it = in->extra.find(p);
    if (it != in->extra.end()) {
      const Extra& x = it->second;
      os << "  work " << x.work << " marker " << x.marker << " up " << x.up << " down " << x.down << " util "
         << x.utility << (x.is_set ? " set" : "");
      // The name is a fixed field of 20 characters, printed in full without relying on a
      // terminator.
      if (x.named) os << " name '" << std::string(x.name, 20) << "'";
      os << "\n";
      if (!x.members.empty()) {
        os << "  members";
        for (const ElemPtr& m : x.members) os << ' ' << m.model << '/' << m.elem;
        os << "\n";
      }
      if (!x.parents.empty()) {
        os << "  parents";
        for (const ElemPtr& m : x.parents) os << ' ' << m.model << '/' << m.elem;
        os << "\n";
      }
    }
  }
  for (const View& v : in->views) {
    os << "view " << v.elem << " '" << v.id[0] << v.id[1] << "'";
    for (double a : v.axis) os << ' ' << a;
    os << "\n";
  }
  os << "current view " << in->current_view << " part " << in->current_part << "\n";
  return os.str();
}

}  // namespace coreutil_host

// Item 3 of the placement family: points at the characteristic positions
// of picked elements, or of every element the traversal meets.
#include <cmath>
#include <cstring>
#include <vector>

#include "draftfn/frame/family_loops.h"
#include "draftfn/placement/placement_points.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kChrMaskPick = 1;
constexpr int32_t kChrMaskPickWalk = 9;
constexpr int32_t kChrDimensionTypes[4] = {ELEM_DIM_3015, 3019, ELEM_DIM_3016, 3020};
constexpr int32_t kChrMirrorWord = 10;  // data word 10 of a placed 2001 or 2002: 1 mirrored

// The points of one element, stored as they are found; a refused store
// stops the rest.
class ChrStore {
 public:
  bool put(double x, double y) {
    if (refused_) return false;
    const double p[2] = {x, y};
    ElemPtr out{};
    if (fkap::store_point(p, &out) != 0) {
      refused_ = true;
      return false;
    }
    SSR_ssr_ssr(5, 0, &out, nullptr);
    ++stored_;
    return true;
  }
  bool put(const double* p) { return put(p[0], p[1]); }
  // The reference point of an element, which fkap_elmpnt stores itself.
  void reference(const ElemPtr& e) {
    if (refused_) return;
    double p[2], second[2];
    ElemPtr made{};
    int32_t st = fkap::kStoreOrdinary;
    fkap::fkap_elmpnt(&e, &made, p, second, &st);
    if (st != 0) return;
    SSR_ssr_ssr(5, 0, &made, nullptr);
    ++stored_;
  }
  // Two end points: the second only when it lies apart from the first.
  void ends(const double* a, const double* b) {
    put(a);
    if (std::hypot(b[0] - a[0], b[1] - a[1]) > UNITS.distance_tol) put(b);
  }
  bool refused() const { return refused_; }
  int32_t stored() const { return stored_; }

 private:
  bool refused_ = false;
  int32_t stored_ = 0;
};

bool chr_endpts(const ElemPtr& e, double* a, double* b) {
  int32_t st = 1;
  C_mgqry_endpts(&e, a, b, nullptr, nullptr, &st);
  return st == 0;
}

std::vector<ElemPtr> chr_members(const ElemPtr& e) {
  int32_t is_set = 0, count = 0, parents = 0;
  C_meqry_qryset(&e, &is_set, &count, &parents);
  std::vector<ElemPtr> out;
  for (int32_t i = 0; i < count; ++i) {
    ElemPtr m{};
    if (C_meqry_getmem(&e, 1, i, &m) == 1) out.push_back(m);
  }
  return out;
}

void chr_text(const ElemPtr& text, ChrStore& store) {
  double anchor[2];
  if (C_cptxt_gettxt(&text, nullptr, nullptr, anchor, nullptr) == 0) store.put(anchor);
}

// A curve: an ellipse its ends and centre, a curve of spans the start of
// every span and the end of the last, a polyline curve its defining
// points, others the points of their span records.
void chr_curve(const ElemPtr& e, ChrStore& store) {
  const int32_t sub = C_mgqry_getsgt(&e);
  const int32_t doubles = C_mgqry_getdleng(&e) / 2;
  if (sub == 1) {
    double a[2], b[2], c[2];
    int32_t st = 1;
    if (chr_endpts(e, a, b)) store.ends(a, b);
    if (C_mgqry_ellcen(&e, c, &st) == 0 && st == 0) store.put(c);
  } else if (sub == 2) {
    int32_t spans = 0;
    if (C_splin_range(&e, &spans, nullptr, nullptr) != 0) return;
    for (int32_t k = 1; k <= spans + 1; ++k) {
      double p[2];
      if (C_splin_evlpar(&e, k, p, nullptr, nullptr) == 0) store.put(p);
    }
  } else {
    // Points at double 2i + 2 (defining points), or 10i - 6 (span records).
    const int32_t count = sub == 3 ? doubles / 2 - 2 : doubles / 10 + 1;
    for (int32_t i = 1; i <= count; ++i) {
      const int32_t at = sub == 3 ? 2 * i + 2 : 10 * i - 6;
      double p[2];
      if (at + 2 <= doubles && C_mgqry_retrve(&e, 2, at, p) == 0) store.put(p);
    }
  }
}

// A dimension's members: its lines' ends by their sub-kind, its texts'
// reference points (for the sub-kinds that carry them).
void chr_dimension(const ElemPtr& e, ChrStore& store) {
  const int32_t sub = C_mgqry_getsgt(&e);
  if (!((sub <= 3 || sub >= 7) && sub != 11)) return;
  for (const ElemPtr& m : chr_members(e)) {
    const int32_t type = C_mgqry_getgt(&m), msub = C_mgqry_getsgt(&m);
    double a[2], b[2];
    if (type == ELEM_LINE && (msub == 2 || msub == 3) && chr_endpts(m, a, b)) {
      store.put(a);
    } else if (type == ELEM_LINE && msub == 1 && chr_endpts(m, a, b)) {
      store.put(a);
      store.put(b);
    } else if (type == ELEM_TEXT) {
      chr_text(m, store);
    }
  }
}

// The definition of a 2002: the symbol it names, looked up in the base
// model while new elements go to the active overlay; without one, its own
// members.
ElemPtr chr_symbol(const ElemPtr& e) {
  const bool overlay = FKOVY2.mode == 1;
  if (overlay) C_mltmi_micrnt(MD.current_model);
  ElemPtr symbol{0, 0};
  const bool found = C_meqry_qrysym(&e, &symbol) == 0 && symbol.elem != 0;
  if (overlay) C_mltmi_micrnt(MD.current_instance);
  return found ? symbol : e;
}

// A 2001 or 2002 with a definition (the element whose members define it):
// the definition's point members placed by the element's placement record
// (the first five doubles, an axis), then its texts' reference points.
// False when it has no definition.
bool chr_definition(const ElemPtr& e, const ElemPtr& definition, ChrStore& store) {
  const std::vector<ElemPtr> members = chr_members(definition);
  if (members.empty()) return false;
  double axis[5];
  if (C_mgqry_retrve(&e, 5, 0, axis) != 0) return false;
  // Data word 10, the placement's mirror word: 1 for a definition mirrored
  // in y (word 3 of the attribute record is the line style, no flag).
  int32_t mirror = 0;
  if (C_mgqry_retrve_l(&e, 1, kChrMirrorWord, &mirror) != 0) mirror = 0;
  for (const ElemPtr& m : members) {
    double p[2], q[2];
    if (C_mgqry_getgt(&m) != ELEM_POINT || C_mgqry_retrve(&m, 2, 0, p) != 0) continue;
    if (mirror == 1) p[1] = -p[1];
    C_geom_t2dpt(1, axis, p, q);
    store.put(q);
  }
  for (const ElemPtr& m : members)
    if (C_mgqry_getgt(&m) == ELEM_TEXT) chr_text(m, store);
  return true;
}

// A 2002 or a compound text: of sub-kind 1 both ends of every member line
// with an extent, else its reference point.
void chr_compound(const ElemPtr& e, ChrStore& store) {
  if (C_mgqry_getsgt(&e) == 1) {
    for (const ElemPtr& m : chr_members(e)) {
      double a[2], b[2];
      if (C_mgqry_getgt(&m) != ELEM_LINE || !chr_endpts(m, a, b)) continue;
      if (std::hypot(b[0] - a[0], b[1] - a[1]) > 0.0) store.put(a), store.put(b);
    }
    return;
  }
  store.reference(e);
}

void chr_element(ElemPtr e, ChrStore& store) {
  e = fkap::first_member(e);
  const int32_t type = C_mgqry_getgt(&e);
  double a[2], b[2];
  switch (type) {
    case ELEM_GEOM_2000:
    case ELEM_PART:
      if (C_mgqry_retrve(&e, 2, 0, a) == 0) store.put(a);
      return;
    case ELEM_LINE:
      if (chr_endpts(e, a, b)) store.ends(a, b);
      return;
    case ELEM_CIRCLE: {
      // Its ends (a full circle's start once), then its centre.
      double c[5];
      if (C_mgqry_retrve(&e, 5, 0, c) != 0) return;
      const double s[2] = {c[0] + c[2] * std::cos(c[3]), c[1] + c[2] * std::sin(c[3])};
      const double t[2] = {c[0] + c[2] * std::cos(c[4]), c[1] + c[2] * std::sin(c[4])};
      store.ends(s, t);
      store.put(c);
      return;
    }
    case ELEM_CURVE_15:
      chr_curve(e, store);
      return;
    case ELEM_CURVE_21: {
      double n = 0.0;
      if (C_mgqry_retrve(&e, 1, 0, &n) != 0) return;
      for (int32_t i = 0; i < static_cast<int32_t>(n); ++i)
        if (C_mgqry_retrve(&e, 2, 1 + 2 * i, a) == 0) store.put(a);
      return;
    }
    case ELEM_TEXT:
      chr_text(e, store);
      return;
    case kFrameType: {
      double p[10];
      if (C_meqry_pts2005(&e, p) != 0) return;
      for (int i = 0; i < 5; ++i) store.put(p + 2 * i);
      return;
    }
    case ELEM_GEOM_2001:
      chr_definition(e, e, store);
      return;
    case ELEM_GEOM_2002:
      if (C_mgqry_getsgt(&e) <= 1 && chr_definition(e, chr_symbol(e), store)) return;
      chr_compound(e, store);
      return;
    case ELEM_COMPOUND_TEXT:
      chr_compound(e, store);
      return;
    default:
      for (int32_t t : kChrDimensionTypes)
        if (type == t) chr_dimension(e, store);
      return;
  }
}

}  // namespace

extern "C" int32_t C_fkap_chrpnt(void) {
  const bool walk_offered = C_meqry_pntmod(1, 0) == 1;
  int32_t pending = 0;
  for (;;) {
    int32_t a = pending;
    pending = 0;
    DLM_msg_pcmsg(walk_offered ? 34 : 58);
    if (a == 0) DLM_attn_attn(walk_offered ? kChrMaskPickWalk : kChrMaskPick, &a);
    if (a == DLM_ATTN_MENU) return 0;
    if (a == DLM_ATTN_END) return 1;
    ChrStore store;
    if (a == DLM_ATTN_PICK) {
      ElemPtr e{}, m{};
      int32_t t[2] = {}, mt[2] = {};
      double pos[2];
      DLM_attn_select(&e, t, &m, mt, pos);
      chr_element(e, store);
    } else if (a == DLM_ATTN_REPLY && walk_offered) {
      // Every element the traversal meets; the points stored on the way
      // are not walked again.
      std::vector<ElemPtr> walked;
      ElemPtr at{0, 0}, next{};
      while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
        walked.push_back(next);
        at = next;
      }
      for (const ElemPtr& e : walked) {
        if (store.refused()) break;
        chr_element(e, store);
      }
    } else {
      continue;
    }
    if (store.refused()) {
      // The points stored so far stay; nothing more is stored.
      int32_t drawn = 1;
      SSR_ssr_ssr(3, 0, nullptr, &drawn);
      C_mgqry_update(1);
      int32_t b = 0;
      DLM_attn_attn(draftfn_calls::kMaskMenuOrEnd, &b);
      return b == DLM_ATTN_END ? 1 : 0;
    }
    if (store.stored() == 0 || !fkap::step_drawn()) continue;
    DLM_msg_pcmsg(57);
    pending = fkap::take_back_wait(kChrMaskPickWalk);
  }
}

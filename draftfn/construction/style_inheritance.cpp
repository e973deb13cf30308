// The style a new element of the construction family inherits from the two
// elements it was made from: what both sources share, under the model
// database's inheritance switches, and the groups that hold both.
#include "draftfn/construction/construction_kernels.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/part_edits.h"
#include "platform/coreutil/style_groups.h"

namespace {

// Gives a new element the style values and group memberships on which its two sources agree.
// fkcn_inhatr reads the inheritance switches once and lets each gate one step: style A, plain
// style B, own style B, one header word, then the groups through fkcn_inhgrp. Every step writes
// straight to the new element, so a failed write returns at once and leaves the earlier steps in
// place.
constexpr int32_t kInDone = 0;
constexpr int32_t kInWriteFailed = 100;
constexpr int32_t kInNothing = 300;
constexpr int32_t kInNoStyleA = 8;    // style-A code that carries no group
constexpr int32_t kInOwnStyleB = 100; // style-B code of values of the element itself
constexpr int32_t kInPlainStyleBMax = 12;
constexpr int32_t kInDataType = 3008;

bool in_same(const ElemPtr& a, const ElemPtr& b) { return a.model == b.model && a.elem == b.elem; }

int32_t in_parents(const ElemPtr* e) {
  int32_t is_set = 0, members = 0, parents = 0;
  C_meqry_qryset(e, &is_set, &members, &parents);
  return parents;
}

}  // namespace

// A result of kInNothing means a precondition ruled the search out; kInDone also covers sources
// that share no group. A failed add ends the walk, but groups already joined keep the new element.
int32_t fkcn_inhgrp(const ElemPtr* s1, const ElemPtr* s2, const ElemPtr* n) {
  if (n->model != s1->model || n->model != s2->model || s1->model != MD.current_instance) return kInNothing;
  if (C_mgqry_getgt(s1) == kInDataType || C_mgqry_getgt(s2) == kInDataType || C_mgqry_getgt(n) == kInDataType)
    return kInNothing;
  const int32_t g1 = in_parents(s1), g2 = in_parents(s2);
  if (g1 == 0 || g2 == 0) return kInNothing;
  // Walk the groups of the source with fewer of them.
  const ElemPtr* a = g1 < g2 ? s1 : s2;
  const ElemPtr* b = g1 < g2 ? s2 : s1;
  const int32_t groups = g1 < g2 ? g1 : g2;
  for (int32_t i = 0; i < groups; ++i) {
    ElemPtr g{};
    if (C_mgqry_getpar(a, 1, i, &g) < 1 || g.elem == 0) continue;
    int32_t is_set = 0, members = 0, parents = 0;
    C_meqry_qryset(&g, &is_set, &members, &parents);
    for (int32_t j = 0; j < members; ++j) {
      ElemPtr m{};
      if (C_meqry_getmem(&g, 1, j, &m) < 1 || m.elem == 0) break;
      if (!in_same(m, *b)) continue;
      if (C_merpl_addmem(&g, 1, n) != 0) return kInWriteFailed;
      break;
    }
  }
  return kInDone;
}

int32_t fkcn_inhatr(const ElemPtr* s1, const ElemPtr* s2, const ElemPtr* n) {
  int32_t sw[kInheritSwitches] = {};
  C_styl2_gtinhert(sw);
  if (sw[0]) {
    int32_t c1 = 0, c2 = 0;
    double r1 = 0.0, r2 = 0.0;
    C_styl2_rdstya(s2, &c2, &r2);
    if (int32_t rc = C_styl2_rdstya(s1, &c1, &r1); rc != 0) return rc;
    if (c1 == c2 && c1 != kInNoStyleA && C_styl2_wrstya(n, c1, r1) != 0) return kInWriteFailed;
  }
  int32_t b1 = 0, b2 = 0, i1 = 0, i2 = 0;
  double q1 = 0.0, q2 = 0.0;
  C_styl2_rdstyb(s1, &b1, &i1, &q1);
  C_styl2_rdstyb(s2, &b2, &i2, &q2);
  // Only the code is inherited here: the element's own integer and real values are read first and
  // written back beside it, because the write takes all three.
  if (sw[1] && b1 == b2 && b1 >= 0 && b1 <= kInPlainStyleBMax) {
    int32_t bn = 0, in = 0;
    double qn = 0.0;
    C_styl2_rdstyb(n, &bn, &in, &qn);
    if (C_styl2_wrstyb(n, b1, in, qn) != 0) return kInWriteFailed;
  }
  // Code 100 lies outside the plain range of 0 to 12, so at most one of the two style-B steps
  // writes.
  if (sw[2] && b1 == kInOwnStyleB && b2 == kInOwnStyleB && i1 == i2 && q1 == q2) {
    if (C_styl2_wrstyb(n, b1, i1, q1) != 0) return kInWriteFailed;
  }
  if (sw[3]) {
    int32_t h1[kElemAttrWords] = {}, h2[kElemAttrWords] = {}, hn[kElemAttrWords] = {};
    // The new element's whole header is fetched so that the write-back changes word 5 alone.
    if (C_mgqry_retrvh(s1, h1) == 0 && C_mgqry_retrvh(s2, h2) == 0 && h1[5] == h2[5] &&
        C_mgqry_retrvh(n, hn) == 0) {
      hn[5] = h1[5];
      if (C_mgrpl_replch(n, hn) != 0) return kInWriteFailed;
    }
  }
  // Having nothing to inherit from groups is a normal outcome, so only a failed write is passed
  // on.
  if (sw[4] && fkcn_inhgrp(s1, s2, n) == kInWriteFailed) return kInWriteFailed;
  return kInDone;
}

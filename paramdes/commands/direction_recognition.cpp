// Direction recognition: lines along and across the view's axis tied to
// the axis lines, parallel lines gathered under one reference each and
// perpendicular lines tied to one another, without giving a line a second
// direction reference or tying a pair whose directions are tied already.
//
// The direction flags live in the weight word of the line entries.
#include <cmath>
#include <vector>

#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/commands/recognition.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

// Finds lines that run along or across the view's axis, or parallel or square to one another, and
// adds the sets that fix these relations. fkpd_auto_axisdir clears the flags of the line entries
// and ties lines to the axis; fkpd_auto_directions then lets one line after another lead a group
// and reads and extends the same flags. Running the axis pass second would wipe what the groups
// have recorded. Before most ties the parent sets of a line are searched for an existing relation.
// A refused set is skipped, while a failed store or an interrupt ends the run.
constexpr int32_t kDrAlong = 0x40, kDrAcross = 0x80, kDrParallel = 0x10, kDrSquare = 0x20;
constexpr int32_t kDrOptCorners = 0x100;
// Flags of a line entry.
constexpr int32_t kFlAxis1 = 1, kFlAxis2 = 2, kFlGrouped = 4, kFlSquared = 8, kFlMember = 0x10,
                  kFlReference = 0x20, kFlSquareToGroup = 0x40;
constexpr int32_t kDrSetParallel = 8, kDrSetSquare = 9, kDrSetAlong = 10, kDrSetAcross = 11;

// Only the two codes that must stop the run get through; a refused set turns into 0 and the caller
// goes on with the next line.
int32_t dr_pass_on(int32_t rc) { return rc == kFkpdRunStoreFailed || rc == kFkpdRunInterrupted ? rc : 0; }

// Collects pointers to the entries, not copies, so a flag written through the list is seen by the
// later passes.
std::vector<FkpdCurveCand*> dr_lines() {
  std::vector<FkpdCurveCand*> out;
  fkpd::cand_walk(fkpd::curve_head(false), [&](FkpdCurveCand& e) {
    out.push_back(&e);
    return true;
  });
  return out;
}

// For unit vectors this is the sine of the angle between them. Its sign is dropped, so (1,0) and
// (-1,0) give 0 and opposite lines count as parallel.
double dr_cross(const double* a, const double* b) { return std::fabs(a[0] * b[1] - a[1] * b[0]); }
// The cosine in the same way: 0 for square lines, whichever way they run.
double dr_dot(const double* a, const double* b) { return std::fabs(a[0] * b[0] + a[1] * b[1]); }

// The other of two members of a set, when `self` is one of them.
bool dr_other(const ElemPtr& set, int32_t i, int32_t j, const ElemPtr& self, ElemPtr* other) {
  ElemPtr a{}, b{};
  if (!pdu::set_member(set, i, &a) || !pdu::set_member(set, j, &b)) return false;
  if (a == self) *other = b;
  else if (b == self) *other = a;
  else return false;
  return true;
}

// Sets of this group hold their two lines as members 2 and 3, those of dr_direction_set as members
// 1 and 2; dr_other has to be called with the matching pair.
bool dr_angle_set(const ElemPtr& set) {
  int32_t kind = C_mgqry_getsgt(&set);
  return C_mgqry_getgt(&set) == ELEM_CONSTR_SET_3031 && (kind == 5 || kind == 8);
}
bool dr_direction_set(const ElemPtr& set) {
  int32_t kind = C_mgqry_getsgt(&set);
  return C_mgqry_getgt(&set) == ELEM_CONSTR_SET_3030 && (kind == 6 || kind == 8 || kind == 9);
}

// A parallel or perpendicular set between two lines unless their
// directions are tied already.
int32_t dr_tie(int32_t kind, const FkpdCurveCand* a, const FkpdCurveCand* b) {
  ElemPtr x = fkpd::cand_element(a->handle), y = fkpd::cand_element(b->handle);
  // A pair already tied counts as done and gets no second set, which would fix the same direction
  // twice.
  if (fkpd_auto_dirtied(&x, &y) == 1) return 0;
  return dr_pass_on(fkpd_auto_addgcon(kind, &x, &y));
}

// The perpendicular set where two lines meet: 0 made, -1 when they do not
// meet on both or the set was refused, -2 or -3.
int32_t dr_corner(int32_t scope, const ElemPtr* a, const double* rec_a, const ElemPtr* b, const double* rec_b) {
  double at[2];
  int32_t error = 0;
  // The point comes from the two records alone, so each line must still be found at that point
  // before they count as meeting.
  if (C_intsc_lnxln(rec_a, rec_b, at, &error) != 0 || error != 0) return -1;
  ElemPtr fa{}, fb{};
  if (fkpd_auto_findon(scope, ELEM_LINE, a, at, PDTOLER.tol_point, &fa) != 0) return -1;
  if (fkpd_auto_findon(scope, ELEM_LINE, b, at, PDTOLER.tol_point, &fb) != 0) return -1;
  // The set is made on the elements found at the point, which need not be the two passed in.
  int32_t rc = fkpd_auto_addgcon(kDrSetSquare, &fa, &fb);
  // Other refusals become -1, so that 0 tells dr_group_corner that a set really was made.
  return rc == kFkpdRunStoreFailed || rc == kFkpdRunInterrupted || rc == 0 ? rc : -1;
}

}  // namespace

extern "C" {

// Answers 1 only for a coincident, parallel or perpendicular set that holds both lines directly.
int32_t fkpd_auto_dirtied_geom(const ElemPtr* z, const ElemPtr* y) {
  for (const ElemPtr& set : pdu::all_parents(*z)) {
    ElemPtr other{};
    if (dr_direction_set(set) && dr_other(set, 1, 2, *z, &other) && other == *y) return 1;
  }
  return 0;
}

// Follows one angle set from z and, from the line at its other side, at most one direction set to
// y.
int32_t fkpd_auto_dirtied_angle(const ElemPtr* z, const ElemPtr* y) {
  for (const ElemPtr& set : pdu::all_parents(*z)) {
    ElemPtr other{};
    if (!dr_angle_set(set) || !dr_other(set, 2, 3, *z, &other)) continue;
    if (other == *y || fkpd_auto_dirtied_geom(&other, y) == 1) return 1;
  }
  return 0;
}

// Searches the chains that hold at most one angle set, with up to one direction set on either
// side. With x parallel to p, p at an angle to q and q square to y, the answer is 1. With x
// parallel to p and p parallel to y it is 0, as two direction sets in a row are not followed.
int32_t fkpd_auto_dirtied(const ElemPtr* x, const ElemPtr* y) {
  for (const ElemPtr& set : pdu::all_parents(*x)) {
    ElemPtr other{};
    if (dr_angle_set(set) && dr_other(set, 2, 3, *x, &other)) {
      if (other == *y || fkpd_auto_dirtied_geom(&other, y) == 1) return 1;
    } else if (dr_direction_set(set) && dr_other(set, 1, 2, *x, &other)) {
      if (other == *y) return 1;
      // A direction set may also hold elements that are not lines; the search goes on only through
      // lines.
      if (C_mgqry_getgt(&other) == ELEM_LINE && fkpd_auto_dirtied_angle(&other, y) == 1) return 1;
    }
  }
  return 0;
}

int32_t fkpd_auto_dirtied_dim(const ElemPtr* z, const ElemPtr* y) {
  ElemPtr held{};
  for (const ElemPtr& set : pdu::all_parents(*z)) {
    ElemPtr other{};
    int32_t kind = C_mgqry_getsgt(&set);
    if (dr_angle_set(set) && dr_other(set, 2, 3, *z, &other) && other == *y) return 1;
    // Two lines that are each tied to an axis line have a fixed angle between them, even with no
    // set in common.
    if (C_mgqry_getgt(&set) == ELEM_CONSTR_SET_3030 && (kind == kDrSetAlong || kind == kDrSetAcross) &&
        pdu_tstpcs2(y, ELEM_CONSTR_SET_3030, kDrSetAlong, kDrSetAcross, &held) != 0)
      return 1;
    if (dr_direction_set(set) && dr_other(set, 1, 2, *z, &other) && other == *y) return 1;
  }
  return 0;
}

int32_t fkpd_auto_axisdir(int32_t, int32_t kinds) {
  std::vector<FkpdCurveCand*> lines = dr_lines();
  // Cleared even when no axis kind is asked for, because fkpd_auto_directions starts from these
  // flags.
  for (FkpdCurveCand* e : lines) e->weight = 0;
  if (!(kinds & (kDrAlong | kDrAcross))) return 0;
  // The axis set is made when the first line is tied to it, so that a run
  // that ties nothing leaves the model as it was.
  ElemPtr axis1{0, 0}, axis2{0, 0};
  auto axis_lines = [&]() {
    ElemPtr axis{};
    // The axis lines are fetched once; later lines reuse them.
    if (!elem_is_null(axis1)) return true;
    return pdu_axis_ensure_linked(&axis) != 7 && pdu::set_member(axis, 2, &axis1) && pdu::set_member(axis, 3, &axis2);
  };
  int32_t view_word = 0;
  double ax[8] = {};
  C_meqry_getax(&view_word, ax);
  // The first two values of a line's record are compared as its normal. With the axis at (1,0), b
  // is (0,1), and a line recorded with (0,1) gives a cross product of 0 with b and so runs along
  // the axis.
  const double a[2] = {ax[2], ax[3]}, b[2] = {-ax[3], ax[2]};
  // The tolerances are angles, so their sines are taken to compare with the products of the unit
  // vectors.
  const double along = std::fabs(std::sin(PDTOLER.tol_parallel));
  const double across = std::fabs(std::sin(PDTOLER.tol_perpendicular));
  bool first_reference = true;
  // A line tied to an axis becomes a direction reference when the other
  // axis kind is off: every such line at corners only, else the first.
  auto reference = [&](FkpdCurveCand* e, int32_t flag) {
    // The flag decides whether the line may lead a group later: a reference still can, a line with
    // a plain axis flag cannot.
    if ((PDTOLER.options & kDrOptCorners) || first_reference) {
      e->weight = kFlReference;
      first_reference = false;
    } else {
      e->weight = flag;
    }
  };
  for (FkpdCurveCand* e : lines) {
    ElemPtr line = fkpd::cand_element(e->handle), held{};
    // A line already on an axis only gets its flag, 1 for along and otherwise across, and no new
    // set.
    int32_t tied = pdu_tstpcs2(&line, ELEM_CONSTR_SET_3030, kDrSetAlong, kDrSetAcross, &held);
    if (tied != 0) {
      e->weight = tied == 1 ? kFlAxis1 : kFlAxis2;
      continue;
    }
    int32_t rc = 0;
    // Along is tested first, so with wide tolerances a line that fits both is tied once, as along.
    if ((kinds & kDrAlong) && dr_cross(e->rec, b) <= along) {
      e->weight = kFlAxis1;
      if (!(kinds & kDrAcross)) reference(e, kFlAxis1);
      rc = axis_lines() ? fkpd_auto_addgcon(kDrSetAlong, &line, &axis1) : kFkpdRunStoreFailed;
    } else if ((kinds & kDrAcross) && dr_cross(e->rec, a) <= across) {
      e->weight = kFlAxis2;
      if (!(kinds & kDrAlong)) reference(e, kFlAxis2);
      rc = axis_lines() ? fkpd_auto_addgcon(kDrSetAcross, &line, &axis2) : kFkpdRunStoreFailed;
    }
    rc = dr_pass_on(rc);
    if (rc != 0) return rc;
  }
  return 0;
}

int32_t fkpd_auto_corner(int32_t scope, const ElemPtr* a, const double* rec_a, const ElemPtr* b,
                         const double* rec_b) {
  int32_t rc = dr_corner(scope, a, rec_a, b, rec_b);
  return rc == kFkpdRunStoreFailed || rc == kFkpdRunInterrupted || rc == -1 ? rc : 0;
}

}  // extern "C"

namespace {

// The plain group of the reference R (index r of the list).
int32_t dr_group(int32_t kinds, std::vector<FkpdCurveCand*>& lines, size_t r, double par, double sq) {
  FkpdCurveCand* ref = lines[r];
  FkpdCurveCand* best = ref;
  int32_t best_weight = 0;
  if (kinds & kDrParallel) {
    // The reference joins its own group, since it may turn out to be an ordinary member of it.
    ref->weight |= kFlMember;
    ElemPtr line = fkpd::cand_element(ref->handle);
    best_weight = fkpd_auto_weight(&line, ELEM_LINE, kDrSetParallel);
  }
  for (size_t i = r + 1; i < lines.size(); ++i) {
    FkpdCurveCand* e = lines[i];
    if (kinds & kDrParallel) {
      // With parallels on, a line that carries a flag already has its direction from an axis or an
      // earlier group and stays out.
      if (e->weight != 0) continue;
      if (dr_cross(e->rec, ref->rec) <= par) {
        e->weight |= kFlMember;
        ElemPtr line = fkpd::cand_element(e->handle);
        int32_t w = fkpd_auto_weight(&line, ELEM_LINE, kDrSetParallel);
        // Strictly greater, so the earlier line wins a tie: weights 2, 3, 3 choose the second
        // line.
        if (w > best_weight) best = e, best_weight = w;
        continue;
      }
    }
    if (!(kinds & kDrSquare) || dr_dot(e->rec, ref->rec) > sq) continue;
    ElemPtr x = fkpd::cand_element(e->handle), y = fkpd::cand_element(ref->handle);
    if (fkpd_auto_dirtied(&x, &y) == 1) continue;
    // The square line is tied to the reference, not to best, which is not known yet; the reference
    // is tied to best afterwards, which links the two.
    if (kinds & kDrParallel) {
      e->weight |= kFlSquared;
    } else if (ref->weight == 0 && e->weight == 0) {
      ref->weight = e->weight = kFlReference;
    } else if (ref->weight == kFlReference && e->weight == 0) {
      e->weight = kFlSquared;
    } else if (e->weight == kFlReference && ref->weight == 0) {
      ref->weight = kFlSquared;
    } else {
      continue;
    }
    int32_t rc = dr_pass_on(fkpd_auto_addgcon(kDrSetSquare, &x, &y));
    if (rc != 0) return rc;
  }
  if (!(kinds & kDrParallel)) return 0;
  // Members are tied in a second pass, as the one with the highest weight is known only after the
  // whole list has been compared.
  for (FkpdCurveCand* e : lines) {
    if (!(e->weight & kFlMember)) continue;
    // Removed at once, or the line would count as a member of the next group too.
    e->weight &= ~kFlMember;
    if (e == best) continue;
    e->weight |= kFlGrouped;
    int32_t rc = dr_tie(kDrSetParallel, e, best);
    if (rc != 0) return rc;
  }
  return 0;
}

// The group of R at corners only: perpendicular sets where the lines meet.
int32_t dr_group_corner(int32_t scope, int32_t kinds, std::vector<FkpdCurveCand*>& lines, size_t r, double par,
                        double sq) {
  FkpdCurveCand* ref = lines[r];
  FkpdCurveCand* best = ref;
  int32_t best_weight = 0;
  if (kinds & kDrParallel) {
    ref->weight |= kFlMember;
    ElemPtr line = fkpd::cand_element(ref->handle);
    best_weight = fkpd_auto_weight(&line, ELEM_LINE, kDrSetParallel);
  }
  for (size_t i = r + 1; i < lines.size(); ++i) {
    FkpdCurveCand* e = lines[i];
    // Unlike the plain group, references are let in here: being square to one line does not keep a
    // line from joining a parallel group.
    if (e->weight != 0 && e->weight != kFlReference) continue;
    if ((kinds & kDrParallel) && dr_cross(e->rec, ref->rec) <= par) {
      e->weight |= kFlMember;
      ElemPtr line = fkpd::cand_element(e->handle);
      int32_t w = fkpd_auto_weight(&line, ELEM_LINE, kDrSetParallel);
      if (w > best_weight) best = e, best_weight = w;
      continue;
    }
    if (!(kinds & kDrSquare) || dr_dot(e->rec, ref->rec) > sq) continue;
    if (kinds & kDrParallel) {
      // Only marked for now; the corner may be with another member of the group that has not been
      // found yet.
      e->weight |= kFlSquareToGroup;
      continue;
    }
    ElemPtr x = fkpd::cand_element(ref->handle), y = fkpd::cand_element(e->handle);
    // No flag is set here, so each pair of square lines that meet gets its own set; a pair that
    // does not meet is passed over.
    int32_t rc = fkpd_auto_corner(scope, &x, ref->rec, &y, e->rec);
    if (rc == kFkpdRunStoreFailed || rc == kFkpdRunInterrupted) return rc;
  }
  if (!(kinds & kDrParallel)) return 0;
  for (FkpdCurveCand* x : lines) {
    if (!(x->weight & kFlSquareToGroup)) continue;
    x->weight &= ~kFlSquareToGroup;
    for (FkpdCurveCand* y : lines) {
      if (!(y->weight & kFlMember)) continue;
      ElemPtr ex = fkpd::cand_element(x->handle), ey = fkpd::cand_element(y->handle);
      int32_t rc = dr_corner(scope, &ex, x->rec, &ey, y->rec);
      if (rc == kFkpdRunStoreFailed || rc == kFkpdRunInterrupted) return rc;
      // One corner is enough to fix the direction of x against the whole group, so the search
      // stops at the first member that it meets.
      if (rc == 0) {
        x->weight |= kFlReference;
        break;
      }
    }
  }
  bool referenced = false;
  for (FkpdCurveCand* x : lines) {
    if (!(x->weight & kFlMember)) continue;
    x->weight &= ~kFlMember;
    if (x == best) {
      x->weight |= kFlGrouped;
      continue;
    }
    // A member that is a reference has a direction already, so tying it to best is limited: not at
    // all when best is a reference too, and otherwise only for the first such member. With
    // references P and Q and a plain best R, P is tied to R and Q is left alone.
    if (x->weight & kFlReference) {
      if (best->weight & kFlReference) continue;
      if (referenced) continue;
      referenced = true;
    }
    int32_t rc = dr_tie(kDrSetParallel, x, best);
    if (rc != 0) return rc;
    // With this bit added a reference no longer equals kFlReference alone, so it cannot lead
    // another group.
    x->weight |= kFlGrouped;
  }
  return 0;
}

}  // namespace

extern "C" {

int32_t fkpd_auto_directions(int32_t scope, int32_t kinds) {
  if (!(kinds & (kDrParallel | kDrSquare))) return 0;
  const double par = std::fabs(std::sin(PDTOLER.tol_parallel));
  const double sq = std::fabs(std::sin(PDTOLER.tol_perpendicular));
  const bool corners = (PDTOLER.options & kDrOptCorners) && (kinds & kDrSquare);
  // References may lead when only perpendiculars are sought or at corners; in a plain run with
  // parallels they are passed over like other flagged lines.
  const bool references = !(kinds & kDrParallel) || ((kinds & kDrSquare) && (PDTOLER.options & kDrOptCorners));
  std::vector<FkpdCurveCand*> lines = dr_lines();
  for (size_t r = 0; r < lines.size(); ++r) {
    int32_t flags = lines[r]->weight;
    // Read afresh at each turn, because earlier groups may have flagged this line since the list
    // was built.
    if (!(flags == 0 || (references && flags == kFlReference))) continue;
    int32_t rc = corners ? dr_group_corner(scope, kinds, lines, r, par, sq) : dr_group(kinds, lines, r, par, sq);
    // The group functions hand back only a failed store or an interrupt, so anything but 0 ends
    // the run; sets made up to then stay.
    if (rc != 0) return rc;
  }
  return 0;
}

}  // extern "C"

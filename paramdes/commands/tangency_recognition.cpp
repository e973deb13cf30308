// Tangency recognition: circles and arcs touching each other, and lines
// touching circles and arcs.  Without the "only where the elements meet"
// option a tangency is made whenever the carriers touch; with it only
// when the contact point lies on both elements, between the elements (or
// those coincident with them) that hold it.
#include <cmath>
#include <vector>

#include "paramdes/commands/dimension_constraints.h"
#include "paramdes/commands/recognition.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

// Tests the candidate curves of a recognition run pair by pair and stores tangency constraints
// where they touch. The at-contact option decides the route for circle pairs: without it a given
// circle is tested against the candidates, with it a loop takes each candidate pair once. Lines
// against circles go through one loop in both modes. At-contact pairs share a step that computes
// the contact point and finds the elements holding it on both sides.
constexpr int32_t kTrKind = 0x8, kTrCoincidence = 0x4, kTrAtContact = 0x10;
constexpr int32_t kTrTangent = 7;
constexpr int32_t kTrNoContact = -1;

// Lets through only the two codes that must stop the whole run; other results become 0 so that the
// pair loops carry on.
int32_t tr_pass_on(int32_t rc) { return rc == kFkpdRunStoreFailed || rc == kFkpdRunInterrupted ? rc : 0; }

// The pointers lead into the candidate list itself, so no entry may be freed or moved while a
// caller loops over the result.
std::vector<FkpdCurveCand*> tr_entries(bool circles) {
  std::vector<FkpdCurveCand*> out;
  fkpd::cand_walk(fkpd::curve_head(circles), [&](FkpdCurveCand& e) {
    out.push_back(&e);
    return true;
  });
  return out;
}

// The contact point of a line and a circle: halfway between the foot of
// the centre on the line and the circle's point nearest that foot.
bool tr_contact_line(const double* line, const double* circle, double* contact) {
  // The circle record starts with its centre, so it also serves as a point. For the line y = 0 and
  // radius 4.9 around (0, 5) the foot is (0, 0), the near circle point (0, 0.1) and the contact
  // (0, 0.05).
  double q[2], p[2];
  if (C_intsc_ptxln(circle, line, q) != 0) return false;
  if (C_intsc_ptxcr(q, circle, p) != 0) return false;
  C_intsc_ptxpt(q, p, contact);
  return true;
}

// The contact point of two touching circles, outside or inside.
bool tr_contact_circles(const double* c1, const double* c2, double tol, double* contact) {
  const double e = std::hypot(c1[0] - c2[0], c1[1] - c2[1]);
  double p1[2], p2[2];
  // With radii 5 and 3 and a tolerance of 0.05, centres 8.02 apart touch outside (sum 8) and
  // centres 2.02 apart touch inside (difference 2).
  if (std::fabs(e - (c1[2] + c2[2])) <= tol) {
    if (C_intsc_ptxcr(c2, c1, p1) != 0 || C_intsc_ptxcr(c1, c2, p2) != 0) return false;
  } else if (std::fabs(e - std::fabs(c1[2] - c2[2])) <= tol) {
    const double* small = c1[2] > c2[2] ? c2 : c1;
    const double* large = small == c1 ? c2 : c1;
    // Projecting the large centre onto the small circle would give the wrong side: with radius 5
    // at (0, 0) and radius 3 at (2, 0) it yields (-1, 0), while going through p1 yields the
    // contact (5, 0).
    if (C_intsc_ptxcr(small, large, p1) != 0 || C_intsc_ptxcr(p1, small, p2) != 0) return false;
  } else {
    return false;
  }
  C_intsc_ptxpt(p1, p2, contact);
  return true;
}

}  // namespace

extern "C" {

int32_t fkpd_auto_circle_tangency(int32_t, int32_t kinds, const ElemPtr* circle) {
  // With the at-contact option circle pairs belong to fkpd_auto_tancircles, so nothing is done
  // here.
  if (!(kinds & kTrKind) || (PDTOLER.options & kTrAtContact)) return 0;
  const FkpdCurveCand* own = fkpd::curve_entry(true, circle->elem);
  if ((kinds & kTrCoincidence) && own == nullptr) return 0;
  double rec[5], tol[3];
  if (C_mgqry_retrve(circle, 5, 0, rec) != 0) return 0;
  fkpd::circle_tolerances(tol);
  for (FkpdCurveCand* e : tr_entries(true)) {
    if (e == own || e->handle == circle->elem) continue;
    if (fkpd_tol_relation(ELEM_CIRCLE, e->rec, ELEM_CIRCLE, rec, tol) != 1) continue;
    ElemPtr other = fkpd::cand_element(e->handle);
    int32_t rc = tr_pass_on(fkpd_auto_addgcon(kTrTangent, &other, circle));
    if (rc != 0) return rc;
  }
  return 0;
}

int32_t fkpd_auto_tanpoint(int32_t scope, int32_t type, const ElemPtr* first, const double* first_rec,
                           const ElemPtr* circle, const double* circle_rec) {
  const double tol = PDTOLER.tol_tangent;
  double contact[2];
  bool found = type == ELEM_LINE ? tr_contact_line(first_rec, circle_rec, contact)
                                 : tr_contact_circles(first_rec, circle_rec, tol, contact);
  if (!found) return kTrNoContact;
  ElemPtr a{}, b{};
  // The constraint goes to the elements found at the contact, which may differ from the pair
  // passed in; both sides must have one.
  if (fkpd_auto_findon(scope, type, first, contact, tol, &a) != 0) return kTrNoContact;
  if (fkpd_auto_findon(scope, ELEM_CIRCLE, circle, contact, tol, &b) != 0) return kTrNoContact;
  return tr_pass_on(fkpd_auto_addgcon(kTrTangent, &a, &b));
}

int32_t fkpd_auto_tancircles(int32_t scope, int32_t kinds) {
  if (!(kinds & kTrKind) || !(PDTOLER.options & kTrAtContact)) return 0;
  double tol[3];
  fkpd::circle_tolerances(tol);
  std::vector<FkpdCurveCand*> circles = tr_entries(true);
  for (size_t i = 0; i < circles.size(); ++i) {
    // Starting at i + 1 takes each pair once and no circle with itself: 4 circles give 6 pairs.
    for (size_t j = i + 1; j < circles.size(); ++j) {
      if (fkpd_tol_relation(ELEM_CIRCLE, circles[i]->rec, ELEM_CIRCLE, circles[j]->rec, tol) != 1) continue;
      ElemPtr a = fkpd::cand_element(circles[i]->handle), b = fkpd::cand_element(circles[j]->handle);
      int32_t rc = fkpd_auto_tanpoint(scope, ELEM_CIRCLE, &a, circles[i]->rec, &b, circles[j]->rec);
      // kTrNoContact is neither of these codes, so a pair without a usable contact is simply
      // passed over.
      if (rc == kFkpdRunStoreFailed || rc == kFkpdRunInterrupted) return rc;
    }
  }
  return 0;
}

int32_t fkpd_auto_tanlines(int32_t scope, int32_t kinds) {
  if (!(kinds & kTrKind)) return 0;
  double tol[3];
  fkpd::circle_tolerances(tol);
  std::vector<FkpdCurveCand*> lines = tr_entries(false);
  for (FkpdCurveCand* c : tr_entries(true)) {
    ElemPtr circle = fkpd::cand_element(c->handle);
    for (FkpdCurveCand* l : lines) {
      if (fkpd_tol_relation(ELEM_CIRCLE, c->rec, ELEM_LINE, l->rec, tol) != 1) continue;
      ElemPtr line = fkpd::cand_element(l->handle);
      int32_t rc = (PDTOLER.options & kTrAtContact)
                       ? fkpd_auto_tanpoint(scope, ELEM_LINE, &line, l->rec, &circle, c->rec)
                       : fkpd_auto_addgcon(kTrTangent, &line, &circle);
      if (rc == kFkpdRunStoreFailed || rc == kFkpdRunInterrupted) return rc;
    }
  }
  return 0;
}

}  // extern "C"

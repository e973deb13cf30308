// The boundary builder of the model database: a closed boundary of lines,
// arcs and curves collected from the operator's picks, or found around a
// position the operator indicated, as an ordered list with the sense of
// each element; and the queries that walk such a list.
//
// The builder asks the operator through the dialog manager, which lies
// above the model database and hands in its attention when it is loaded.
#ifndef TARVEX_PLATFORM_COREUTIL_BOUNDARY_BUILDER_H
#define TARVEX_PLATFORM_COREUTIL_BOUNDARY_BUILDER_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

constexpr int32_t kBoundaryMaxElements = 500;
constexpr int32_t kBoundaryComplete = 200;
// Side words: the boundary runs along an element from its start to its end
// (forward) or back; -1 a free slot.
constexpr int32_t kSideForward = 1, kSideBackward = 2, kSideFree = -1;

// Builds one boundary.  ctl: word 1 how it is given (1 picks, 2 an
// indicated position, 0 picks after a keyed value), word 2 the elements
// collected so far (in and out).  An attention the caller already took (a
// pick or a position not yet used) is used first; later ones are waited
// for.  Answers 200 when the boundary is closed (list and sides filled,
// word 2 its count; word 1 is cleared once its attention is used), 0 after a pick was added or taken back, 4 when an
// input could not be used (BOUND error word: -1 no boundary around the
// position, -2 a pick that does not continue the chain, -5 an element that
// cannot bound or a full list), 5 a menu pick, 6 the end.  groups, work
// and the last word are not used here.
int32_t C_bnd_create(int32_t* ctl, const int32_t* groups, void* work, ElemPtr* list, int32_t* sides, int32_t flag);
// The answer to the boundary list item picked during boundary input: the
// attention that ended the builder's last call (kept at BOUND byte 44280).
int32_t C_bnd_lstattn(int32_t* last_attention);
// The contours of a contour data element as the boundary group shown
// while another boundary is built.  0, 1 not a contour data element.
int32_t C_bnd_makcont(const ElemPtr* contour);
// Brightens the boundary group: (0, 0) all of it, (1, n) contour n, (1, 0)
// back to normal (the group is then given up).  0, 1 no group.
int32_t C_bnd_bndbrtgp(int32_t mode, int32_t n);
// Converts a one-piece boundary into pieces a contour keeps (count, pieces
// and directions in and out).  0, 1 it cannot be converted.
int32_t C_bnd_cvtbnd(int32_t mode, int32_t* count, ElemPtr* pieces, int32_t* directions);
// The point where a boundary list starts: the first element's start, or
// its end when the first side word runs it backwards.  0, 1 no such element.
int32_t C_bnd_startpt(const ElemPtr* list, int32_t side, double* point);
// The length of the first count elements of a list (lines, arcs, curves);
// old_length is answered when the list holds nothing that has a length.
double C_bnd_chainlen(int32_t flag, int32_t count, const ElemPtr* list, double old_length);
// Where a point lies on an element with these ends: 1 at the start, 2 at
// the end (and not at the start), 0 at neither.
int32_t C_geom_endmatch(const double* start, const double* end, const double* point);
// The display tolerance (the most a chord may stray from its arc, in model
// units) in values[0].  0.
int32_t C_mgqry_chordtol(double* values);

}  // extern "C"

namespace coreutil_host {

// One operator input of the builder: the attention code (1 pick, 2
// position, 4 reply, 5 menu, 6 end) with the picked element or the
// position.
struct BoundaryInput {
  int32_t code = 0;
  ElemPtr element{};
  double position[2] = {0.0, 0.0};
};
// mask 0 reports the latest attention without waiting (code 0 for none).
using BoundaryOperator = int32_t (*)(int32_t mask, BoundaryInput* input);
void set_boundary_operator(BoundaryOperator op);
void set_chord_tolerance(double tolerance);  // reset() keeps it; 0.01 at the start

}  // namespace coreutil_host

#endif

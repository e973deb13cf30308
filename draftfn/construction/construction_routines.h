// The construction family's items and the routines they share: the corner
// and fillet item with its three-element arc, the chamfer and the rework
// of a fillet or chamfer.  Each item takes the entry's attention result
// and leaves in it the code that ended it (6 ends the family).
#ifndef TARVEX_DRAFTFN_CONSTRUCTION_CONSTRUCTION_ROUTINES_H
#define TARVEX_DRAFTFN_CONSTRUCTION_CONSTRUCTION_ROUTINES_H

#include <cstdint>

#include "draftfn/construction/construction_kernels.h"

namespace fkcn {
constexpr int32_t kBlock = 9;
}  // namespace fkcn

// The items of menu 1.
DRAFTFN_INTERNAL void fkcn_corner(int32_t* result);
DRAFTFN_INTERNAL void fkcn_chamfer(int32_t* result);
DRAFTFN_INTERNAL void fkcn_rework(int32_t* result);

// The element of the last pick when it is a line, arc, usable curve or a
// polyline picked on a straight segment; type 0 (and message 2) otherwise.
DRAFTFN_INTERNAL void fkcn_pickel(ElemPtr* element, int32_t* type, int32_t* count, double* pick);
// The three-element step after a third pick: 1 the point is not between
// the circles, 3 ended, 7 no arc.
DRAFTFN_INTERNAL void fkcn_arc3step(int32_t* result, int32_t* step);
// The arc touching the first two elements of FKCNCM and its third line or
// point, stored; the first two elements' new data.  0 done, 2 failed.
DRAFTFN_INTERNAL void fkcn_arc3el(double* first_new, double* second_new, int32_t* status);
DRAFTFN_INTERNAL void fkcn_restore(const ElemPtr* first, int32_t first_count, const ElemPtr* second,
                                   int32_t second_count);
DRAFTFN_INTERNAL void fkcn_showver(int32_t new_version, const ElemPtr* element, int32_t count,
                                   const double* new_data, const double* saved, int32_t segment);
DRAFTFN_INTERNAL void fkcn_plnext(const ElemPtr* polyline, double* point, int32_t* segment);
DRAFTFN_INTERNAL void fkcn_unmark(int32_t highlight, const ElemPtr* element, int32_t display, int32_t substitute);
DRAFTFN_INTERNAL int32_t fkcn_onside(double a, double b, double c, double x, double y);
DRAFTFN_INTERNAL void fkcn_swap8(void* p, void* q);

// One chamfer between the two lines towards the side point: 0 done, 1 the
// geometry fails, 100 a store fails.  Both lines get their extents back on
// every failure.
DRAFTFN_INTERNAL int32_t fkcn_chmbld(const double* side, ElemPtr* first, ElemPtr* second, ElemPtr* chamfer,
                                     ElemPtr* corner);

// The rework's neighbour search and rebuilds.
DRAFTFN_INTERNAL int32_t fkcn_nbrs(int32_t kind, const ElemPtr* element, ElemPtr* first, ElemPtr* second);
DRAFTFN_INTERNAL int32_t fkcn_filmode(const ElemPtr* arc, const ElemPtr* first, const ElemPtr* second,
                                      double* reference);
DRAFTFN_INTERNAL int32_t fkcn_samedir(const ElemPtr* arc, const ElemPtr* neighbour);
DRAFTFN_INTERNAL int32_t fkcn_filredo(const ElemPtr* arc, const ElemPtr* first, const ElemPtr* second, int32_t mode,
                                      double radius, const double* reference, double* new_arc,
                                      int32_t* new_first, int32_t* new_second);
DRAFTFN_INTERNAL int32_t fkcn_chmredo(const ElemPtr* line, const ElemPtr* first, const ElemPtr* second,
                                      double length, double angle, double* new_line, double* new_first,
                                      double* new_second);
DRAFTFN_INTERNAL int32_t fkcn_chmend(const ElemPtr* line, const ElemPtr* first, double* point);
DRAFTFN_INTERNAL int32_t fkcn_chmflip(const ElemPtr* line, const double* position, double* point);
DRAFTFN_INTERNAL int32_t fkcn_marker(int32_t operation, const double* point, ElemPtr* marker);
DRAFTFN_INTERNAL int32_t fkcn_ptdiff(const double* p, const double* q);
DRAFTFN_INTERNAL int32_t fkcn_notpar(const double* u, const double* v);

// The scale of the current view (1 when it cannot be read).
DRAFTFN_INTERNAL double fkcn_viewscale();

// The parametric-design and hidden-line services, found in the program at
// the time of the call (paramdes and the parts module link draftfn).
// Without paramdes nothing is parametric; without the parts module no
// element carries hidden-line information.
DRAFTFN_INTERNAL inline int32_t fkcn_pdelm(const ElemPtr* e) {
  using Fn = int32_t (*)(const ElemPtr*, int32_t, int32_t, int32_t);
  auto fn = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "C_pdu_pdelm"));
  return fn ? fn(e, 1, 1, 1) : 0;
}
DRAFTFN_INTERNAL inline void fkcn_rmvhdinf(const ElemPtr* e) {
  using Fn = void (*)(const ElemPtr*);
  auto fn = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "C_parts_rmvhdinf"));
  if (fn) fn(e);
}

#endif  // TARVEX_DRAFTFN_CONSTRUCTION_CONSTRUCTION_ROUTINES_H

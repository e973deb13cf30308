// The geometry of the placement along a path: lines (type 2), circles and
// arcs (3) and curves (15) entered into a chain, the parameters of a base
// and an end point on one element, and the copies placed along it.
// Parameters: a line's parameter along it, a circle's angle, a curve's
// arc length from its shown start.
#ifndef TARVEX_DRAFTFN_PLACEMENT_PATH_GEOMETRY_H
#define TARVEX_DRAFTFN_PLACEMENT_PATH_GEOMETRY_H

#include <cstdint>

#include "draftfn/placement/placement_points.h"

namespace fkap __attribute__((visibility("hidden"))) {

// One element of a path: its type negated when it is run from its end.
struct PathEntry {
  ElemPtr element{0, 0};
  int32_t type = 0;
  double start = 0.0;
  double length = 0.0;
};

// Enters an element whose end meets the chain end (within ten distance
// tolerances): the chain end moves to its other end; an element met at
// its end runs from there with a negative type.  Status 0 entered, 1
// refused (another type, or not joined).
void fkap_pathadd(const ElemPtr* element, int32_t type, double* chain, PathEntry* entry, double* start,
                  double* length, int32_t* status);

// The parameters s0 and s1 of the base point and the end (input kind 2)
// or direction (input kind 1) point (points: base x, y, other x, y), the
// direction sign and, with an end point, the length between them.  A
// circle with an end point runs counter-clockwise and a full turn when the
// points coincide; a curve's coinciding points give length 0.  Status 0,
// 1 when a point cannot be put on the element.
void fkap_pathprm(const ElemPtr* element, int32_t type, int32_t input_kind, const double* points, double* length,
                  double* sign, double* s0, double* s1, int32_t* status);

// What a path places: point elements, a numbered library item or a part.
enum CopyObject : int32_t { kCopyPoint = 0, kCopyItem = 1, kCopyPart = 2 };

// A run of copies along one element.
struct CopyRun {
  ElemPtr element{0, 0};
  int32_t type = 0;  // negative: run from the end
  bool last = true;  // false while more path elements follow
  double pitch = 0.0;
  double start = 0.0;
  double sign = 1.0;
  double length = 0.0;
  int32_t object = kCopyPoint;
  int32_t number = -1;     // the numbered item
  ElemPtr part{0, 0};      // the part
  double scale = 0.0;      // the placement scale; 0 lets an item choose its own
};

// The scale and the rotation (cosine, sine) of a numbered item placed with
// the placement scale at a point where the path runs in the direction
// `angle`: the placement scale unless it is 0, else with the follow flag
// the pitch over the length of the item's reference vector, else 1; the
// rotation the path's less the reference vector's with the follow flag,
// else `fixed`.
void item_placement(double placement_scale, double pitch, const double* reference, int32_t follow, double angle,
                    const double* fixed, double* scale, double* rotation);

// Stores copies from the start parameter every pitch for the run's
// length: an open run of n pitches n + 1, a closed run (a whole circle or
// closed curve) n.  A point element, a numbered item (a 2001 element
// holding it, rotated and scaled) or a copy of the part (turned by the
// rotation of FKAPCM and scaled by the placement scale) at each place.
// pitch_used the pitch, last the distance of the last copy.  Status 0; 1
// type not handled (or the item or part is gone); 2 refused with message
// 55 (pitch below the distance tolerance) or 56 (run longer than the
// element); 3 a store refused.  Copies stored before a failure stay.
void fkap_emitcpy(const CopyRun& run, double* pitch_used, double* last, int32_t* status);

}  // namespace fkap

#endif

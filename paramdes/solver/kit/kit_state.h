// Kit-wide state.  Several systems may exist, but the tolerances, the
// configuration index, the mark-bit mask, the abort latch and the journal
// counter are single values for the whole kit; each operation loads its own
// system's values before it works.
#ifndef TARVEX_PARAMDES_SOLVER_KIT_KIT_STATE_H
#define TARVEX_PARAMDES_SOLVER_KIT_KIT_STATE_H

#include <cstdint>

namespace ksl {

inline constexpr double kDefaultResLinear = 1e-8;
inline constexpr double kDefaultResAngular = 1e-11;

struct kit_state {
  double res_linear = kDefaultResLinear;    // lengths
  double res_angular = kDefaultResAngular;  // angles, sines, cosines, ratios
  int32_t configuration_index = 1;          // 0 none, 1 real, 2 generic position
  uint32_t mark_mask = 0;                   // mark bits handed out (bits 0 to 13)
  bool abort_latch = false;                 // set by the first non-zero KSL_abort
  uint64_t call_counter = 0;                // every operation and callback call
  bool journal_on = false;                  // copied from the system's journal switch
  uint64_t creation_counter = 0;            // serials of list elements
  // Length per radian that makes angular residuals commensurate with
  // lengths; set by the numeric solver for each group it solves.
  double angle_scale = 57.295779513082325;
  // How many times the linear resolution the under-definition test allows
  // at least: the drawing's extent over res_size, not below 1; set while
  // the definitions are settled.
  double definition_scale = 1.0;
  // The analysis answers some questions from what a node's own links, or a
  // walk over the same group while nothing changes, already settle, and
  // spares the walks over long groups; off, it walks every time (the
  // answers are the same: tests compare the two).
  bool walk_shortcuts = true;
  // Moved on whenever the joining structure between geometry can grow: a
  // link made, moved or shown again, a node's freedoms or a set's anchoring
  // written, a dimension's rigidity or type set.  Hiding and removing links
  // leave it: what a walk found free stays free while it stands.
  uint64_t growth_epoch = 0;
  // Moved on whenever what a walk found tied to fixed geometry may come
  // loose: a link moved, a dimension's rigidity or type set, a set's
  // anchoring written, a geometry's type changed or a node destroyed, and a
  // link hidden or removed that such a tie goes by (see fixed_reach in
  // geometry_node.h).
  uint64_t loose_epoch = 1;
};

// The one instance.
kit_state& kit();

// A change of what joins geometry: it may grow or loosen every group.
inline void note_joins_changed() {
  ++kit().growth_epoch;
  ++kit().loose_epoch;
}

// res_size: the size of the model box that the resolutions assume.
inline double res_linear() { return kit().res_linear; }
inline double res_angular() { return kit().res_angular; }
inline double res_size() { return kit().res_linear / kit().res_angular; }
inline double angle_scale() { return kit().angle_scale; }

// The largest drawing the kit places, as a multiple of res_size: a million
// units at the default resolutions.
inline constexpr double kLargestDrawingScale = 1000.0;

// Whether two lines whose unit directions have the cross product cross, and
// whose distance apart at the place of interest is gap, are parallel within
// the resolutions: their crossing lies nowhere the kit places geometry.
// Two lines written parallel with 12 digits can differ in direction by more
// than res_angular (a line through two points 9 apart, each rounded to
// 1e-9); a point or circle put at their crossing would land 1e10 away,
// where no length keeps res_linear.
// The bound is a thousand times the largest drawing: a long strip of a
// hundred thousand uprights spans the largest drawing itself, and lines
// of it that cross within a few lengths of it cross where the kit places.
inline constexpr double kCrossingReachScale = 1000.0 * kLargestDrawingScale;
inline bool crossing_out_of_reach(double cross, double gap) {
  const double c = cross < 0.0 ? -cross : cross, g = gap < 0.0 ? -gap : gap;
  return c <= res_angular() || g >= c * res_size() * kCrossingReachScale;
}

// Polls the application's abort request.  With reset the latch is cleared
// first; once set, the latch answers TRUE without asking the application
// again.
bool poll_abort(bool reset);

}  // namespace ksl

#endif

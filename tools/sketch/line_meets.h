// Where the lines of one state of a sketch meet one another inside a box:
// the picture draws each line over the stretch between the outermost of
// them.  Lines of one direction never meet, and along a line the places
// where it meets the lines of another direction come in the order of those
// lines' offsets; so the lines are kept in groups of one direction, sorted
// by offset, and a line is tested only against the few lines of each other
// group that can be outermost on it, instead of against every line.
#ifndef TARVEX_TOOLS_SKETCH_LINE_MEETS_H
#define TARVEX_TOOLS_SKETCH_LINE_MEETS_H

#include <cstddef>
#include <vector>

#include "tools/sketch/sketch_app.h"

namespace sketch {

// A box of the model; a point on its border is inside.
struct model_box {
  double x0, y0, x1, y1;
  bool holds(ksl::vec p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

class line_meets {
 public:
  line_meets(const std::vector<app_geometry>& gs, const model_box& box);

  // Calls take(meet) for places inside the box where line i meets another
  // line: among them the two outermost along line i, and only places the
  // lines do meet at (as lines_meet computes them), so that the least and
  // the greatest of what take sees are those over every line.
  template <class F>
  void outermost(size_t i, F take) const;

 private:
  struct line {
    ksl::vec p, d;   // its point and unit direction
    double offset;   // cross(p, d of its group)
    size_t geometry;
  };
  struct group {
    ksl::vec d;
    std::vector<line> lines;  // by offset
  };
  bool meets_in_box(const line& l, const line& j, ksl::vec* at) const;
  // The places where l meets the lines of g inside the box, the outermost
  // two among them.
  void outermost_of(const line& l, const group& g, std::vector<ksl::vec>* meets) const;

  model_box box_;
  double tolerance_ = 0.0;  // in offset units
  bool by_groups_ = true;   // false: some number is not finite, every pair is tested
  std::vector<group> groups_;
  std::vector<size_t> group_of_;  // by geometry; SIZE_MAX for none
  std::vector<size_t> slot_of_;   // by geometry, within its group
};

template <class F>
void line_meets::outermost(size_t i, F take) const {
  if (group_of_[i] == static_cast<size_t>(-1)) return;
  const line& l = groups_[group_of_[i]].lines[slot_of_[i]];
  std::vector<ksl::vec> meets;
  for (size_t gi = 0; gi < groups_.size(); ++gi)
    if (gi != group_of_[i]) outermost_of(l, groups_[gi], &meets);
  for (ksl::vec at : meets) take(at);
}

}  // namespace sketch

#endif

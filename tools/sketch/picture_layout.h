// What is already drawn in a panel of the sketch picture, so that each new
// label and dimension line goes where it covers the least: every candidate
// place is priced by what it would cover, and the cheapest is taken.
// Coordinates are the picture's pixels.
#ifndef TARVEX_TOOLS_SKETCH_PICTURE_LAYOUT_H
#define TARVEX_TOOLS_SKETCH_PICTURE_LAYOUT_H

#include <cmath>
#include <vector>

#include "paramdes/solver/ksl.h"

namespace sketch {

struct pixel_box {
  double x0, y0, x1, y1;
};

// The box of a text of `chars` characters of the picture's label font,
// centred on c.
pixel_box text_box(ksl::vec c, size_t chars);

class picture_layout {
 public:
  explicit picture_layout(pixel_box panel);

  // What a new piece must not cover: a label or a dot, and a drawn line.
  void add_box(const pixel_box& b);
  // A label: no later label may cover it.
  void add_label(const pixel_box& b);
  // Whether b would cover a label, or leave the panel.
  bool label_blocked(const pixel_box& b) const;
  void add_segment(ksl::vec a, ksl::vec b);

  // The price of a label at b: the labels and dots it covers count most,
  // then the lines it crosses; anything outside the panel is never taken.
  // Pricing stops once the price reaches `enough` (a place that dear is
  // not wanted), answering a price of at least that.
  double box_cost(const pixel_box& b, double enough = HUGE_VAL) const;
  // The price of a line from a to b: the lines it would lie on and the
  // labels it crosses, and more lightly the lines it crosses; a line that
  // leaves the panel is never taken.
  double segment_cost(ksl::vec a, ksl::vec b) const;

 private:
  struct segment {
    ksl::vec a, b;
  };
  // The pieces drawn so far are kept in a grid of cells over the panel, so
  // that a price reads only the pieces near what it prices: each piece is
  // listed in every cell its bounds (with a few pixels of margin) touch, a
  // long segment in the cells along it, and a piece with a coordinate that
  // is not finite in the list that every price reads.  A price is a count
  // of what is covered, so the order the pieces are read in does not change
  // it.  The labels are kept in a grid of their own, for label_blocked.
  struct cell_range {
    int c0, r0, c1, r1;
  };
  bool cells_of(const pixel_box& b, cell_range* out) const;
  void file(const pixel_box& bounds, int item, bool is_box);
  void file_in(std::vector<std::vector<int>>& cells, const cell_range& r, int id);
  void file_along(ksl::vec a, ksl::vec b, int id);
  // Calls f(is_box, index) once for each piece that may touch b, until f
  // answers false.
  template <class F>
  void each_near(const pixel_box& b, F f) const;

  pixel_box panel_;
  std::vector<pixel_box> boxes_;
  std::vector<pixel_box> labels_;
  std::vector<segment> segments_;
  int cols_ = 1, rows_ = 1;
  std::vector<std::vector<int>> cell_items_;  // box i as 2i, segment i as 2i + 1
  std::vector<int> everywhere_;
  std::vector<std::vector<int>> label_cells_;  // label i as i
  std::vector<int> labels_everywhere_;
  mutable std::vector<unsigned> seen_;  // per id, the pass that last read it
  mutable unsigned pass_ = 0;
};

}  // namespace sketch

#endif

// Pair and triple placement dispatch: a node tied by one, two or three
// dimensions to geometry already placed is placed in closed form.  Every
// problem is worked twice, by two families with the same keys:
//   - sense recording (solve_pair*, record_*), run when the node is found
//     placeable: writes each dimension's recorded side and answers a sense
//     code (0 nothing to choose, -1 the combination is not handled);
//   - placement (place_*), run when the node is solved: composes into the
//     caller's transform the motion that makes the dimensions hold,
//     choosing among the solutions by the recorded sides and sense code,
//     and answers the freedoms fixed, or -1.
// Keys are built from reduced types (0 point-like, 1 line, 3 curve); a set
// or an empty geometry falls outside every table.  A link is the node_link
// at the placed end of a dimension.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_PAIR_DISPATCH_H
#define TARVEX_PARAMDES_SOLVER_NODES_PAIR_DISPATCH_H

#include "paramdes/solver/geometry/pair_problem.h"
#include "paramdes/solver/geometry/triangle_sense.h"

namespace ksl {

class d_link;
class d_node;
class geometry_node;

// The mirror of the symmetric pair node: the geometry node to place and
// the symmetric dimension whose axis relates it to the links' node.
struct mirror_context {
  geometry_node* mirror = nullptr;
  d_node* symmetric = nullptr;
};

// The row of a measure kind: distance 0, angle 1, symmetric 2, symmetric
// half 3, anything else -1.
int kind_index(int kind);

// Sense recording from the reduction.
int solve_pair(d_link* link);
int solve_pair_two(d_link* link1, d_link* link2, int flag);
int solve_pair_three(d_link* link1, d_link* link2, d_link* link3);

// Entries of the pre-placement rule and the cluster node; kind 1 ordinary,
// 2 a circle with a free radius (node).
int record_by_one(int kind, d_link* link, geometry_node* node);
int record_by_two(int kind, d_link* link1, d_link* link2, int translate_only, geometry_node* node);
int record_by_three(int kind, d_link* link1, d_link* link2, d_link* link3, geometry_node* node);
int place_by_one(int kind, d_link* link, int sense_code, int carry, int translate_only,
                 geometry_node* node, transform_record& out);
int place_by_two(int kind, d_link* link1, d_link* link2, int sense_code, int carry,
                 int translate_only, geometry_node* node, transform_record& out);
int place_by_three(int kind, d_link* link1, d_link* link2, d_link* link3, int sense_code,
                   int carry, geometry_node* node, transform_record& out);

// Mirrored entries of the symmetric pair node.
int record_mirrored_one(geometry_node* mirror, d_node* symmetric, d_link* link);
int record_mirrored_two(geometry_node* mirror, d_node* symmetric, d_link* link1, d_link* link2,
                        int with_radius);
int record_mirrored_three(geometry_node* mirror, d_node* symmetric, d_link* link1, d_link* link2,
                          d_link* link3);
int place_mirrored_one(geometry_node* mirror, d_node* symmetric, d_link* link,
                       transform_record& out);
int place_mirrored_two(geometry_node* mirror, d_node* symmetric, d_link* link1, d_link* link2,
                       int sense_code, transform_record& out, int with_radius);
int place_mirrored_three(geometry_node* mirror, d_node* symmetric, d_link* link1, d_link* link2,
                         d_link* link3, int sense_code, transform_record& out);

// The dispatchers.
int record_pair_sense(d_link* link, const mirror_context& m = {});
int record_two_by_kinds(d_link* link1, d_link* link2, int translate_only,
                        const mirror_context& m = {});
int record_two_sense(geometry_node* node, d_link* link1, d_link* link2,
                     const mirror_context& m = {});
int record_three_sense(geometry_node* node, d_link* link1, d_link* link2, d_link* link3,
                       const mirror_context& m = {});
int place_pair(d_link* link, int carry, int translate_only, transform_record& out,
               const mirror_context& m = {});
int place_two_by_kinds(d_link* link1, d_link* link2, int sense_code, int carry,
                       int translate_only, transform_record& out, const mirror_context& m = {});
int place_two(geometry_node* node, d_link* link1, d_link* link2, int sense_code, int carry,
              transform_record& out, const mirror_context& m = {});
int place_three(geometry_node* node, d_link* link1, d_link* link2, d_link* link3, int sense_code,
                int carry, transform_record& out, const mirror_context& m = {});

// Moves out half way between the motions the far ends of the two links
// have made (only one of them when the other dimension is angle-like).
void carry_between(transform_record& out, d_link* link1, d_link* link2);
// Adjusts a dimension seen through the mirror: an angle value is negated
// (and turned by pi on the symmetric dimension's side 2); otherwise the
// recorded side may be flipped.  Answers whether it flipped the side.
bool mirror_adjust(d_node* d, geometry_node* end_node, d_node* symmetric, double& value);

// The rows of the two-dimension circle table (place_two / record_two_sense)
// and of the triangle table (place_three / record_three_sense).
enum class two_row {
  none,                 // a set or empty geometry: -1
  two_points,           // 0
  point_line,           // 1
  line_point,           // 4 (problems exchanged)
  two_lines,            // 5
  centre_point_first,   // 16, 17: centre from problem 1, radius from 2
  centre_line_first,    // 20, 21
  centre_point_second,  // 32, 36
  centre_line_second,   // 33, 37
  by_kinds,             // a curve at a far end, or both indirect
};
two_row two_table_row(int key);

struct triangle_entry {
  triangle_label label;
  int order[3];  // problem indices 0..2 in argument order; for the
                 // fallback the two indirect ones, then the direct one
};
triangle_entry triangle_table_entry(int key);

}  // namespace ksl

#endif

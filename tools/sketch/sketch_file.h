// The sketch file: a small text description of geometries and dimensions
// for the solver's tests, demo and benchmarks.
//
//   # comment
//   point NAME x y
//   line NAME x y dx dy                 (a point on the line, its direction)
//   circle NAME cx cy r
//   ellipse NAME cx cy dx dy major minor
//   distance NAME G1 G2 value [dir dx dy | perp LINE | par LINE]
//   angle NAME G1 G2 degrees
//   radius NAME CIRCLE value
//   major_radius NAME ELLIPSE value
//   minor_radius NAME ELLIPSE value
//   concentric|parallel|perpendicular|coincident|tangent|equal_radius NAME G1 G2
//   help DIMENSION GEOMETRY x y
//   fix NAME...
//   given NAME...                       (kept where drawn: the rest of the
//                                        group is placed around it, the
//                                        first given kept first, as far as
//                                        the group's freedoms allow; a group
//                                        free of fixed geometry then moves
//                                        as one body so that its first given
//                                        geometry, and the direction to a
//                                        second, stay)
//
// One statement a line of at most 4,096 bytes (a fix or given statement may
// be as long as 16 MB, for drawings that fix many geometries); names are
// unique identifiers and must be declared before they are used; numbers are
// decimal, of magnitude at most 1e150 (so that squares of coordinates and
// their differences stay finite); angles are degrees, above -360 and below
// 360.  A radius value is not negative.  A distance value may be negative:
// its size is the distance, and the sign asks the solver for the other of
// the two places that two distances to one geometry give it (a negative
// value turns the side recorded for the pair).  A NUL byte in a line is an
// error.
#ifndef TARVEX_TOOLS_SKETCH_SKETCH_FILE_H
#define TARVEX_TOOLS_SKETCH_SKETCH_FILE_H

#include <istream>
#include <string>
#include <unordered_map>
#include <vector>

#include "paramdes/solver/ksl.h"

namespace sketch {

struct geometry {
  std::string name;
  ksl::g_type type = ksl::KSL_POINT;
  // point x y; line x y dx dy; circle cx cy r; ellipse cx cy dx dy major minor.
  std::vector<double> values;
  int line = 0;
};

struct help_point {
  int geometry = -1;  // index into the sketch's geometries
  ksl::vec point{0.0, 0.0};
};

struct dimension {
  std::string name;
  std::string keyword;  // as written
  ksl::d_type type = ksl::KSL_DISTANCE;
  bool is_radius = false;  // a radius dimension on one geometry
  int g1 = -1;
  int g2 = -1;             // -1 for a radius dimension
  bool has_value = false;
  double value = 0.0;      // as written (degrees for an angle)
  ksl::dir_type direction_kind = ksl::KSL_NOT_DIRECTED;
  ksl::vec direction{0.0, 0.0};
  int direction_line = -1;
  std::vector<help_point> help;
  int line = 0;
};

struct sketch {
  std::string name;  // the file's name as read, without its folders
  std::vector<geometry> geometries;
  std::vector<dimension> dimensions;
  std::vector<int> fixes;  // geometry indices, in statement order
  std::vector<int> given;  // geometry indices, in statement order

  // Name to index; -1 when there is none.
  int find_geometry(const std::string& name) const;
  int find_dimension(const std::string& name) const;

  std::unordered_map<std::string, int> geometry_index;
  std::unordered_map<std::string, int> dimension_index;
};

// Reads a sketch; on a malformed sketch answers false with a message
// "FILE:LINE: what".
bool parse_sketch(std::istream& in, const std::string& file_name, sketch* out, std::string* error);
bool read_sketch_file(const std::string& path, sketch* out, std::string* error);

// The largest magnitude a number of a sketch may have.
constexpr double kMaxMagnitude = 1e150;

// Parses a decimal number: optional sign, digits with an optional point,
// optional exponent; the whole text, and of magnitude at most kMaxMagnitude.
bool parse_number(const std::string& text, double* out);

}  // namespace sketch

#endif

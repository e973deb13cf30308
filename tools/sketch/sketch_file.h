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
//   given NAME...
//
// One statement a line; names are unique identifiers and must be declared
// before they are used; numbers are decimal; angles are degrees.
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

// Parses a decimal number: optional sign, digits with an optional point,
// optional exponent; the whole text, and finite.
bool parse_number(const std::string& text, double* out);

}  // namespace sketch

#endif

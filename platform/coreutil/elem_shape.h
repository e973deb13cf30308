// The drawn form of an element: what a pick measures against and what the
// display draws.  Points, lines, arcs and circles, curves (as cubic Bezier
// segments or point chains), texts, and compound elements (dimensions and
// the like) as the shapes of their members.
#ifndef TARVEX_PLATFORM_COREUTIL_ELEM_SHAPE_H
#define TARVEX_PLATFORM_COREUTIL_ELEM_SHAPE_H

#include <cstdint>
#include <string>
#include <vector>

#include "common/elem.h"

namespace coreutil_shape {

struct Piece {
  enum Kind { kPoint, kLine, kArc, kCubic, kPolyline, kText };
  Kind kind = kPoint;
  // kPoint: x, y.  kLine: x1, y1, x2, y2.  kCubic: start x, y, then per
  // segment the two control points and the end point (6 values).
  // kPolyline: the points.  kText: the origin.
  std::vector<double> xy;
  double cx = 0, cy = 0, r = 0, a0 = 0, a1 = 0;  // kArc: radians, counter-clockwise from a0 to a1
  double height = 0, angle = 0;                  // kText: height, angle in radians
  std::string text;                              // kText: the bytes as stored
  // kText: character width and gap (TextParams floats 1 and 2), the
  // alignment word (TextParams word 10: 1, 2, 3 the origin is the middle
  // of the first character, of the text, of the last character; others
  // the start of the base line) and the characters drawn (trailing blanks
  // are not).  The drawn length is chars x width + (chars - 1) x gap.
  double char_width = 0, char_gap = 0;
  int32_t alignment = 0;
  int32_t drawn_chars = 0;
};

struct Shape {
  ElemPtr elem{};
  int32_t type = 0;
  int32_t subtype = 0;
  bool compound = false;       // drawn as its members
  std::vector<Piece> pieces;   // empty for a compound
  std::vector<Shape> members;  // drawable members of a compound
};

// The shape of an element; false when it names no live element or the
// element has no drawn form (views, headers, data sets).
bool shape_of(const ElemPtr& e, Shape* out);

// True for a type whose members are drawn in its place (dimensions and
// other compound elements; not the data, parent, parameter and constraint
// sets).
bool is_compound_type(int32_t type);

// Distance from (x, y) to a shape; for a compound, to its nearest member,
// which is returned in *member when given.
double distance(const Shape& s, double x, double y, ElemPtr* member = nullptr);

// Points along a piece, for measuring and for bounds: lines and polylines
// as they are, arcs and curves sampled.
std::vector<double> outline(const Piece& p);

}  // namespace coreutil_shape

#endif

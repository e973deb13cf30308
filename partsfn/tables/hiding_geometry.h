// The hiding geometry of hidden-line processing: which stretches of a point,
// line, arc or curve lie strictly inside a part's contour.
//
// A contour element's data is a run of 32-bit words: the number of loops;
// per loop a header word whose high 16 bits are its number of pieces; per
// piece a header word (low 16 bits the sub-kind, high 16 bits the element
// type 2, 3, 15 or 21) and the piece's body:
//   2 line, 3 arc   five doubles, a direction word                 11 words
//   15 curve        a length word L, then L words: four doubles (start
//                   segment and fraction, end segment and fraction; a
//                   fifth, the offset, for sub-kind 2), the curve data
//                   and last the direction word                   L + 1 words
//   21 point list   a double n, n points, a direction word        4n + 3 words
// A direction word other than 0 runs the piece backwards (for a point list
// only the value 1 does).  Every count and length read from the words is
// checked against what is left of them before it is used.
//
// Comparisons use a tenth of the distance tolerance of UNITS.  Results:
// counts of values (even, ascending: start and end of each hidden
// interval), -6 when a piece cannot be read or a bound is reached (the run
// marks itself incomplete), -9 when the model refused a write with its
// code 100, -101 when the element is now hidden over its whole length.
#ifndef TARVEX_PARTSFN_TABLES_HIDING_GEOMETRY_H
#define TARVEX_PARTSFN_TABLES_HIDING_GEOMETRY_H

#include <cstdint>
#include <vector>

#include "common/elem.h"

constexpr int32_t kHideFailed = -6;
constexpr int32_t kHideRefused = -9;
constexpr int32_t kHideWhole = -101;
// Crossings collected per element and contour, and curve parameter pairs.
constexpr int32_t kHideMaxValues = 1000;
constexpr int32_t kHideMaxPairs = 500;
// A far point: the end of the test lines through points and full circles.
constexpr double kHideFar = 254000.0;
// Half a degree: the probe along a contour arc from an end on the line.
constexpr double kHideProbeAngle = 0.008726646259971648;

// An arc of a read piece: flag 0 runs counter-clockwise from a1 to a2,
// flag 1 clockwise from a2 to a1.
struct HiddenArc {
  double cx, cy, r, a1, a2;
  int32_t flag;
};

// One piece of a contour loop, as read: points in running order or arcs.
struct ContourPiece {
  enum Kind { kEmpty, kPoints, kArcs } kind = kEmpty;
  std::vector<double> xy;
  std::vector<HiddenArc> arcs;
};

// Where the reading stands in a contour's words.
struct ContourCursor {
  const int32_t* words;
  int32_t count;
  int32_t pos;
};

// A type-15 curve made ready for the curve library: its boundaries, the
// offset of sub-kind 2, and the segment records of ten doubles (start
// point, start derivative, four constants, end derivative) followed by the
// curve's end point.
struct CurveSpan {
  double start_seg = 1, start_frac = 0, end_seg = 1, end_frac = 1;
  double offset = 0;
  std::vector<double> data;
  int32_t segments() const { return data.size() >= 12 ? static_cast<int32_t>((data.size() - 2) / 10) : 0; }
};

// A segment number held in a double, 0 when it is no whole number that an
// int holds (segments count from 1).
inline int32_t parts_segment_number(double v) {
  return v >= -1e9 && v <= 1e9 ? static_cast<int32_t>(v) : 0;
}

// A (segment, fraction) pair of a curve cut.
struct CurvePair {
  double seg, frac;
};

// Boxes are minimum x, maximum x, minimum y, maximum y.
struct HideBox {
  double x0 = 1e15, x1 = -1e15, y0 = 1e15, y1 = -1e15;
  void add(double x, double y);
  bool overlaps(const double* contour_box) const;
};

// --- contour reading -------------------------------------------------------
int32_t parts_read_piece(ContourCursor& cursor, ContourPiece& piece);
// The number of loops, and the number of pieces of the loop at the cursor
// (its header word read); -6 when the words end.
int32_t parts_read_loops(ContourCursor& cursor);
int32_t parts_read_loop_header(ContourCursor& cursor);
// The box of a contour (what the run stores with it); -6 for unreadable words.
int32_t parts_contour_box(const int32_t* words, int32_t count, double* box);
// An arc's box: its end points and the extremes of the circle it passes.
void parts_arc_box(const double* arc, HideBox& box);

// --- cuts ---------------------------------------------------------------
int32_t parts_cut_line(const double* line, const int32_t* words, int32_t count, double* out);
int32_t parts_cut_arc(const double* arc, const int32_t* words, int32_t count, double* out);
int32_t parts_cut_polyline(const double* data, int32_t ndoubles, const int32_t* words, int32_t count,
                           CurvePair* out);
int32_t parts_cut_curve(const CurveSpan& span, const int32_t* words, int32_t count, CurvePair* out);

// --- hiding one element against one contour -----------------------------
int32_t parts_hide_point(const ElemPtr* point, const int32_t* words, int32_t count, const double* box,
                         int32_t* changed);
int32_t parts_hide_line(const ElemPtr* line, const int32_t* words, int32_t count, const double* box,
                        int32_t style, int32_t* changed);
int32_t parts_hide_arc(const ElemPtr* arc, const int32_t* words, int32_t count, const double* box,
                       int32_t style, int32_t* changed);
int32_t parts_hide_polyline(const ElemPtr* curve, const int32_t* words, int32_t count, const double* box,
                            int32_t style, int32_t* changed);
int32_t parts_hide_curve(const ElemPtr* curve, const int32_t* words, int32_t count, const double* box,
                         int32_t style, int32_t* changed);

// --- arcs ---------------------------------------------------------------
// 0 both points lie strictly inside both arcs, -1 only the first, -2 only
// the second, 1 the circles touch at a point inside both, 2 none usable.
int32_t parts_circles_meet(const double* arc, const double* contour_arc, double* p1, double* p2, double* a1,
                           double* a2);
void parts_concentric_overlap(double a1, double a2, double start, double end, std::vector<double>& on_boundary);
int32_t parts_on_boundary(const double* point, const int32_t* words, int32_t count);
// The fraction of the point projected on segment `seg` (from 1) of the
// span within [f0, f1]; 0 when a projection succeeded.
int32_t parts_project_on_segment(const CurveSpan& span, int32_t seg, double f0, double f1, const double* point,
                                 double* fraction);

// --- curves -------------------------------------------------------------
extern "C" int32_t C_parts_splitrp(const CurveSpan* span, double tolerance, int32_t max_pieces, int32_t* types,
                                   double* pieces, double* start_fractions, double* end_fractions);
double parts_segment_tolerance(const CurveSpan& span);
int32_t parts_curve_to_arcs(const CurveSpan& span, std::vector<HiddenArc>& arcs);
// The span of a type-15 element (its boundaries normalised); -6 unreadable.
int32_t parts_curve_span(const ElemPtr* curve, CurveSpan& span);
// Boundaries: a start fraction at 1 moves to the next segment, an end
// fraction at 0 to the end of the previous one.
void parts_normalise_span(CurveSpan& span);

// --- sorting, intervals, angles -----------------------------------------
extern "C" void C_parts_qsort(double* values, int32_t first, int32_t last);
void parts_sort_pairs(double* pairs, int32_t first, int32_t last, int32_t key);
int32_t parts_cancel_pairs(double* values, int32_t n);
int32_t parts_subtract_intervals(const double* a, int32_t na, const double* b, int32_t nb, double* out);
// The end of a cut: the crossings (made even, sorted) minus the runs along
// the boundary (sorted, coincident ends cancelled); the count of `result`,
// or -6 beyond the bound.
int32_t parts_finish_cut(std::vector<double>& crossings, std::vector<double>& on_boundary,
                         std::vector<double>& result);
// The answer of a merge of hidden information as the hiding answers it.
int32_t parts_hide_merge_result(int32_t rc);
// Erases (1) or draws (0) an element on the display.
void parts_hide_show(const ElemPtr* element, int32_t flag);
bool parts_angle_equal(double a, double b);
bool parts_angle_inside(double a, double start, double end);
double parts_angle_into(double a, double low, double high);

#endif

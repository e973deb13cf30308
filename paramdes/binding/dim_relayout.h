// Laying a drafting dimension (3015, 3016) out again after the geometry it
// measures moved.  The measured geometry comes from the members of the
// dimension's set; the dimension's components are loaded into DMSPC
// (slots: 1 dimension line, 2 second dimension line, 3 and 4 extension
// lines, 5 text, 6 leader, 7 text base line, 8 auxiliary line) and moved
// and re-cut: the dimension line, extension lines, leader and text follow
// the measured points, and the text keeps its relative place on the line
// and gets its reading angle.
//
// Records: a line is (nx, ny, c, t1, t2) with point(t) = c n + t d and d =
// (ny, -nx); a frame is (x0, y0, cos, sin, scale).  `tol` is UNITS byte 8,
// `atol` UNITS byte 24.
#ifndef TARVEX_PARAMDES_BINDING_DIM_RELAYOUT_H
#define TARVEX_PARAMDES_BINDING_DIM_RELAYOUT_H

#include <array>
#include <cstdint>
#include <vector>

#include "common/elem.h"

extern "C" {

// 0 when the dimension was laid out again; -1 when its set, its measured
// geometry or its sub-kind is not handled (writes made before the refusal
// stay).  Sets of kinds 1 to 4, 7 and 9 are linear; 6 and 10 radial.
int32_t pdu_dim_relayout(const ElemPtr* dimension);
// The points of a line record at t1 and t2.
void pdu_line_endpts(const double* line, double* start, double* end);

}  // extern "C"

namespace pdu {

using Line = std::array<double, 5>;
using Pt = std::array<double, 2>;

double tol();
double atol();

Pt line_at(const Line& l, double t);
Pt line_start(const Line& l);
Pt line_end(const Line& l);
double line_param(const Line& l, const Pt& p);
Pt line_foot(const Line& l, const Pt& p);
Pt midpoint(const Line& l);
double dist(const Pt& a, const Pt& b);
// The carrier of l moved parallel through p (its parameters kept).
Line line_through(const Line& l, const Pt& p);
// The same line run the other way.
void reverse(Line* l);
bool read_line(const ElemPtr& e, Line* l);
bool write_line(const ElemPtr& e, const Line& l);
// The line from p to q; for coincident points `seed` through p, of length
// tol, kept when it crosses `cross` and else turned a quarter turn.
Line line_from(const Pt& p, const Pt& q, const Line& seed, const Line* cross);

// A text's origin and its angle in tenths of a degree.
bool text_origin(const ElemPtr& t, Pt* p);
bool set_text_origin(const ElemPtr& t, const Pt& p);
int32_t text_angle(const ElemPtr& t);
void set_text_angle(const ElemPtr& t, int32_t a);

// Angle pair normalisation: -pi <= a < pi and 0 <= b - a <= 2 pi.
void angle_pair(double* a, double* b);
// The angle of c -> d minus that of a -> b, normalised as a pair.
double turn_angle(const Pt& a, const Pt& b, const Pt& c, const Pt& d);
// The reading angle of a line record in tenths of a degree.
int32_t reading_angle(const double line[5]);
// The text origin t's place on the old line a-b carried to the new line
// a2-b2; false when it lay outside.  `second` is the second dimension line
// when there is one.
bool relative_place(const Pt& a, const Pt& b, const Pt& t, const Pt& a2, const Pt& b2, const Line* second, Pt* out);

// Two copies of the view frame, the second turned by `turn`; their origins
// are set for each use.
struct Frames {
  explicit Frames(double phi);
  void at(const Pt& o0, const Pt& o1);
  Pt point(const Pt& p) const;
  void move(const ElemPtr& e) const;
  // Moves a line record from F0 to F1, c and t1 clamped to 1e10 in
  // magnitude; F1's origin becomes its new start.
  Line transfer(const Line& l);
  double f0[5];
  double f1[5];
  double turn = 0.0;
};

// A dimension being laid out: its components as loaded into DMSPC and
// their old records.
struct Layout {
  bool load(const ElemPtr& dimension);
  double stored(int32_t i) const;      // double i of the stored row
  void store(int32_t i, double v) const;
  bool has_range() const;              // the row holds the range (8 words)
  void range_into(Line* l) const;      // t1, t2 from the stored range
  void finish_range(const Line& l);    // store the range, complete the dimension
  // C_fkdm2_isoans puts the arrow heads back on the ends of the new
  // dimension line; the layout is then complete.
  void complete();
  // Carries every arrow head with the end of the dimension line it sat at
  // (turned with the line's direction there), unless the layout was
  // completed; nothing when the line did not move.
  void carry_arrows() const;

  ElemPtr dim{}, text{};
  int32_t type = 0, sub = 0;
  ElemPtr slot[8] = {};
  bool has_text = false, has_dl = false, has_dl2 = false, has_e1 = false, has_e2 = false;
  bool has_leader = false, has_base = false, has_aux = false;
  Pt t0{};
  Line dl{}, dl2{}, e1{}, e2{}, leader{}, base{}, aux{};
  // The arrow heads (3009 of sub-kind 3, the tip as two doubles) and the
  // ends and directions of travel of the dimension line as loaded.
  std::vector<ElemPtr> arrows;
  bool has_ends = false, completed = false;
  Pt ends[2] = {}, dirs[2] = {};
};

}  // namespace pdu

#endif

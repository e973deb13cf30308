// Measurements between geometries in the current configuration: the value a
// dimension measures now, which arrangement its geometries are in
// (orientation codes), where it touches each geometry (contact points),
// whether a dimension type may join two geometry types and how many
// freedoms it removes.  Nothing here holds state; the only thing changed is
// a dimension record's help points, when asked to store contact points.
//
// Orientation codes stand for three signs s1, s2, s3 (+1 or -1): plain codes
// 1 to 8 and sign codes 10 to 17 code the same eight triples; 0 (and any
// other value) decodes as 0, 0, +1.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_MEASUREMENTS_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_MEASUREMENTS_H

#include <cstdint>

#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/geometry/help_point.h"

namespace ksl {

inline constexpr int32_t kNoSecondGeometry = -1;
// Orientation codes: on which side of a circle (or curve) a dimension
// measures, as three signs s1, s2, s3.  Two families: the plain codes 1 to
// 8 (0 none) and the sign codes 10 to 17, 10 + [s1 > 0] + 2 [s2 > 0] +
// 4 [s3 > 0].
enum orientation_code : int {
  kNoOrientation = 0,
  kPlainOrientationLast = 8,
  kSignOrientationFirst = 10,
  kSignOrientationLast = 17,
  // What measure_orientation answers when neither geometry is a circle:
  // the sign code of s1 < 0, s2 < 0, s3 > 0.
  kNoCircleOrientation = kSignOrientationFirst + 4,
};

// Whether a dimension of the type may join geometries of the given types
// (g2 kNoSecondGeometry for a radius dimension on one geometry).
bool d_type_fits(int32_t type, int32_t g1, int32_t g2);

// Orientation codes.
void decode_orientation(int code, int* s1, int* s2, int* s3);
int encode_orientation(bool sign_family, int s1, int s2, int s3);
bool is_sign_orientation(int code);
bool is_plain_orientation(int code);
// which 0 reverses all three signs, 1 to 3 one of them; the result is in
// the family of the given code.
int flip_orientation(int code, int which);
bool orientation_sign(int code, bool first);

// Combinations of radii and values with the signs of a code.
double oriented_circle_distance(const geometry_record& circle, const geometry_record& other,
                                int code, bool first);
double oriented_radius_value(const geometry_record& g, double x, bool first, int code);
double oriented_offset(int code, bool first, double b, double c, double d);
double oriented_radius_term(const geometry_record& circle, int code, bool first, double b,
                            double c);

// Measurements of a pair.
int measure_orientation(const geometry_record& g1, const geometry_record& g2,
                        const dimension_record& record);
bool measure_dimension(int kind, double* value, const geometry_record& g1,
                       const geometry_record& g2);
double full_angle(double y, double x);  // atan2 in [0, 2 pi)
int direction_quadrant(const geometry_record& g1, const geometry_record& g2);
// 1 parallel, 2 anti-parallel, -1 / -2 perpendicular turning counter-
// clockwise / clockwise, 0 none of these.
int direction_relation(const geometry_record& g1, const geometry_record& g2);
double direction_angle(const geometry_record& g1, const geometry_record& g2);
bool g_radius_of_kind(int kind, double* value, const geometry_record& g);
bool point_offset(vec* out, const geometry_record& g1, const geometry_record& g2);
int d_measure_kind(const dimension_record& record);
bool d_target_value(int* kind, double* value, int code, const geometry_record& g1,
                    const geometry_record& g2, const dimension_record& record);
int d_freedoms_removed(const geometry_record& g1, const geometry_record& g2,
                       const dimension_record& record);
// The smallest of |x +- r1 +- r2|.
double min_radius_combination(double x, double r1, double r2);
// unit(a - b) when they are at least eps apart, else unit(c - d) when those
// are at least res_linear apart, else unit(a - c).
vec contact_direction(const vec& a, const vec& b, const vec& c, const vec& d, double eps);

// Help points and contact points (code is the dimension's orientation code;
// every help point passed must have been made for its geometry by
// new_help_point).
bool d_place_help_point(const geometry_record& g, const dimension_record& record, help_point& h);
bool d_place_help_point_mirrored(const geometry_record& g, const dimension_record& record,
                                 bool first, help_point& h);
void d_help_point_now(vec* out, const geometry_record& g, const dimension_record& record);
bool d_help_parameter_if(double* t, const geometry_record& g, const dimension_record& record);
void d_set_help_parameter(const geometry_record& g, dimension_record& record, double t);
// 0 not found, 3 found in the recorded arrangement, 2 found in the
// arrangement seen from the reversed reference direction, 1 another one.
int d_contact_search(const geometry_record& g1, const geometry_record& g2,
                     const dimension_record& record, int code, help_point& out1, help_point& out2);
bool d_find_contacts(const geometry_record& g1, const geometry_record& g2,
                     const dimension_record& record, int code, help_point& out1, help_point& out2);
bool d_find_contact_on(const geometry_record& g, const geometry_record& other,
                       const dimension_record& record, int code, help_point& out, bool first);
int check_contact_orientation(const geometry_record& g1, const geometry_record& g2,
                              const dimension_record& record, int code, help_point& h1,
                              help_point& h2, int step);
int contact_matches_orientation(const vec& c1, const vec& c2, const vec& p1, const vec& p2,
                                int code, int mask);
int d_orient_contacts(const geometry_record& g1, const geometry_record& g2,
                      const dimension_record& record, int code, help_point& out1,
                      help_point& out2);
int d_contacts_for_value(const geometry_record& g1, const geometry_record& g2,
                         const dimension_record& record, int code, double target,
                         help_point& out1, help_point& out2);
void d_update_contacts(const geometry_record& g1, const geometry_record& g2,
                       dimension_record& record, int code, bool with_target, double target);
// Negative when it cannot be measured: -res_linear when no contact points
// are found, -res_size when the nearest-point search fails.
double d_contact_distance(int code, const geometry_record& ga, const geometry_record& gb,
                          bool first, const dimension_record& record);
bool d_is_satisfied(const geometry_record& g1, const geometry_record& g2,
                    const dimension_record& record, int code, bool first);
bool d_current_value(double* value, const geometry_record& g1, const geometry_record& g2,
                     const dimension_record& record, int code, bool with_target, double target);
bool d_scale_ratio(const geometry_record& g1, const geometry_record& g2,
                   const dimension_record& record, double measured, double target, int code,
                   double* ratio);
bool d_contact_parameter(double* t, const geometry_record& g1, const dimension_record& record,
                         const geometry_record& g2);
bool d_contact_parameters(double* t1, double* t2, const geometry_record& g1,
                          const geometry_record& g2, const dimension_record& record);
bool help_points_same_side(const geometry_record& circle, const geometry_record& ga,
                           const geometry_record& gb, const dimension_record& record_a,
                           const dimension_record& record_b);
bool help_points_opposed(const geometry_record& g1, const geometry_record& g2,
                         const dimension_record& record);
bool triangle_contacts_found(const geometry_record& ga, const geometry_record& gb,
                             const geometry_record& gc, const dimension_record& rec_ab,
                             const dimension_record& rec_bc, const dimension_record& rec_ac,
                             int code_ab, int code_bc, int code_ac);
bool help_points_agree(const geometry_record& g, const help_point& h1, const help_point& h2);

// Extremes along a direction u; the record (may be null) supplies help
// points on circles and ellipses.
bool extreme_points(const geometry_record& g, const dimension_record* record, const vec& u,
                    vec* p1, vec* p2, int* count);
bool extreme_projections(const geometry_record& g, const dimension_record* record, const vec& u,
                         double* first, double* second, int* count);
bool nearest_extremes(const geometry_record& ga, const geometry_record& gb,
                      const dimension_record* record, const vec& u, vec* pa, vec* pb);
bool extent_distance(const geometry_record& ga, const geometry_record& gb,
                     const dimension_record* record, const vec& u, double* distance);

}  // namespace ksl

#endif

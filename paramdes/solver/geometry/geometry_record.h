// The kit's record of one geometry: the application's handle, its type and
// one motion per configuration.  The kit never copies application geometry;
// every accessor asks the application through its callback and applies the
// motion of the current configuration:
//   configuration 1, the real one: the geometry as the application holds it,
//     moved by what the solver found; this one is committed back;
//   configuration 2, the generic position: the geometry first moved by a
//     small deterministic motion, then solved; a geometry that ends elsewhere
//     than in configuration 1 is not determined by its constraints.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_GEOMETRY_RECORD_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_GEOMETRY_RECORD_H

#include <cstdint>

#include "paramdes/solver/geometry/transform_record.h"
#include "paramdes/solver/kit/pool.h"
#include "paramdes/solver/ksl.h"

namespace ksl {

// Geometry types known only inside the kit, after the interface's 0 to 5.
inline constexpr int32_t kCarriedRadiusCircle = 6;  // a circle whose radius another node carries
inline constexpr int32_t kNoGeometry = 7;           // a record without a handle

// Free-motion bits of a configuration comparison.
inline constexpr uint32_t kFreeRadius = 1;
inline constexpr uint32_t kFreeMajorRadius = 2;
inline constexpr uint32_t kFreeMinorRadius = 4;
inline constexpr uint32_t kFreeDirection = 8;
inline constexpr uint32_t kFreePosition = 16;

class geometry_record : public pool_allocated {
 public:
  // Both configurations identity, no handle; the type is set later.
  geometry_record() = default;
  // For an application geometry: asks its type.
  explicit geometry_record(void* app);
  virtual ~geometry_record() = default;
  // Copies both configurations, the internal flag, the handle and the type;
  // a copy of an internal record reads the coordinates of the original.
  geometry_record(const geometry_record& other) = default;
  geometry_record& operator=(const geometry_record& other) = default;

  // The type and the internal flag, which the sweeps over the nodes test,
  // lie before the motions, which only the placing reads.
  int32_t internal = 0;        // TRUE: carries its own coordinates
  int32_t type = kNoGeometry;  // g_type, or one of the kit's own 6 and 7
  void* handle = nullptr;      // application geometry; the record itself when internal
  transform_record config[2];  // configuration 1 and 2
};

// An auxiliary point or line made by the kit; never goes to the application.
class internal_point_record : public geometry_record {
 public:
  internal_point_record(double x, double y);
  internal_point_record(const internal_point_record&) = delete;
  internal_point_record& operator=(const internal_point_record&) = delete;
  vec position;
};

class internal_line_record : public geometry_record {
 public:
  internal_line_record(const vec& point, const vec& direction);
  internal_line_record(const internal_line_record&) = delete;
  internal_line_record& operator=(const internal_line_record&) = delete;
  vec point;
  vec direction;  // not necessarily of unit length
};

// Type tables.
int32_t g_reduced_type(int32_t type);  // 0 point-like, 1 line, 3 curve, 5 set, 7 none
bool g_is_circle(int32_t type);
bool g_has_direction(int32_t type);
int32_t g_freedoms(int32_t type);
int32_t g_rigid_freedoms(int32_t type);
int32_t g_size_freedoms(int32_t type);  // circle 1, ellipse 2, others 0

// Type tests of a record (a circle whose radius another node carries is a
// circle too).
inline bool is_point(const geometry_record& g) { return g.type == KSL_POINT; }
inline bool is_line(const geometry_record& g) { return g.type == KSL_LINE; }
inline bool is_circle(const geometry_record& g) { return g_is_circle(g.type); }
inline bool is_ellipse(const geometry_record& g) { return g.type == KSL_ELLIPSE; }
// Measured as a point: a point or a circle's centre.
inline bool is_point_like(const geometry_record& g) { return g_reduced_type(g.type) == 0; }
// An ellipse or a parametric curve.
inline bool is_curve(const geometry_record& g) { return g_reduced_type(g.type) == 3; }

// Type: 7 without handle, the record's own for an internal record, else the
// application's answer; then the current configuration is reset.
void g_identify_type(geometry_record& r);

// Configurations.
transform_record& current_config(geometry_record& r);
const transform_record* current_transform(const geometry_record& r);  // null with index 0
// The transform of the current configuration, or the identity when none is
// current.
inline transform_record current_or_identity(const geometry_record& r) {
  const transform_record* t = current_transform(r);
  return t ? *t : transform_record{};
}
void g_apply_transform(const transform_record& t, geometry_record& r);
void g_reset_configuration(geometry_record& r);

// Accessors, in the current configuration.
vec g_point_position(const geometry_record& r);
vec g_line_point(const geometry_record& r);
vec g_line_direction(const geometry_record& r);
vec g_circle_center(const geometry_record& r);
double g_circle_radius(const geometry_record& r);
void g_set_circle_radius(double radius, geometry_record& r);
vec g_position(const geometry_record& r);
vec g_direction(const geometry_record& r);

// Hand-back to the application.
logical g_commit(geometry_record& r);
void g_report_status(g_status previous, g_status now, const geometry_record& r);
void g_report_underdefined(int previous, int now, const geometry_record& r);

// Configuration comparison and the generic position.
uint32_t g_config_changes(geometry_record& r);
uint32_t no_config_changes(geometry_record& r);
void generic_transform(double index, double size, transform_record* t, double* radius_offset,
                       double* minor_offset);
void g_generic_position(geometry_record& r, double index, double size, int flag);

}  // namespace ksl

#endif

// KSL, the two-dimensional dimensional constraint solver kit.
//
// The application drives the kit through one `dimension_system` per drawing
// view: it adds its geometries, dimensions and radius dimensions as opaque
// handles, asks for an evaluation and reads statuses back.  The kit keeps no
// application data: every position, value and type is asked through the 41
// `KSL_*` callbacks declared at the end of this header, which the application
// links in, and every result (moved geometry, new radius, status change) is
// handed back through them.
#ifndef TARVEX_PARAMDES_SOLVER_KSL_H
#define TARVEX_PARAMDES_SOLVER_KSL_H

#include <cstdint>
#include <cstdio>

namespace ksl {

// Enumerations shared by the programming interface and the callbacks.  Their
// values are fixed; every one is a 32-bit integer at the interface.
enum g_type : int32_t {
  KSL_POINT = 0,
  KSL_LINE = 1,
  KSL_CIRCLE = 2,
  KSL_ELLIPSE = 3,
  KSL_PARAMETRIC = 4,
  KSL_SET = 5,
};

// 13 and 14 exist only for the kit's own dimensions.
enum d_type : int32_t {
  KSL_DISTANCE = 0,
  KSL_ANGLE = 1,
  KSL_CONCENTRIC = 2,
  KSL_RADIUS = 3,
  KSL_PARALLEL = 4,
  KSL_PERPENDICULAR = 5,
  KSL_COINCIDENT = 6,
  KSL_TANGENT = 7,
  KSL_IDENTICAL = 8,
  KSL_SYMMETRIC = 9,
  KSL_MAJOR_RADIUS = 10,
  KSL_MINOR_RADIUS = 11,
  KSL_EQUAL_RADIUS = 12,
};

enum e_type : int32_t {
  KSL_LINEAR_EQUATION = 0,
  KSL_NON_LINEAR_EQUATION = 1,
  KSL_INEQUALITY = 2,
};

enum g_status : int32_t {
  G_UNKNOWN = 0,
  G_FIXED = 1,
  G_OVER_DEFINED = 2,
  G_NON_ALGEBRAIC = 3,
  G_NOT_CONSISTENT = 4,
  G_NOT_CHANGED = 5,
  G_WELL_DEFINED = 6,
  G_UNDER_DEFINED = 7,
};

enum d_status : int32_t {
  D_UNKNOWN = 0,
  D_OVER_DEFINED = 1,
  D_NON_ALGEBRAIC = 2,
  D_NOT_CONSISTENT = 3,
  D_NOT_CHANGED = 4,
  D_SOLVED = 5,
};

enum logical : int32_t {
  FALSE = 0,
  TRUE = 1,
};

enum solve_mode : int32_t {
  KSL_MINIMUM_MOVE_SOLVE = 0,
  KSL_STANDARD_SOLVE = 1,
  KSL_RELAXATION_SOLVE = 2,
};

// Answer of a hand-back callback: whether the application applied it.
enum update_result : int32_t {
  KSL_DONE = 0,
  KSL_NOT_DONE = 1,
};

// How a distance is measured.
enum dir_type : int32_t {
  KSL_NOT_DIRECTED = 0,
  KSL_FIXED_DIRECTION = 1,
  KSL_PERPENDICULAR_TO_LINE = 2,
  KSL_PARALLEL_TO_LINE = 3,
};

struct vec {
  double x;
  double y;
};
static_assert(sizeof(vec) == 16, "vec is two doubles");

// The kit's node objects; the application only keeps and passes them back.
class geometry_node;
class d_node;
class r_node;
class constraint_system;

// One constraint system.  Only one operation of one system may run at a
// time: tolerances, configuration, mark bits, abort latch and journal are
// kit-wide values that each operation loads from its system.
class dimension_system {
 public:
  dimension_system();
  // Releases the system with every node, constraint and list it holds.  No
  // callback is called.
  ~dimension_system();
  dimension_system(const dimension_system&) = delete;
  dimension_system& operator=(const dimension_system&) = delete;

  geometry_node* add_g(void* geometry);
  d_node* add_d(void* dimension, geometry_node* g1, geometry_node* g2);
  r_node* add_r(void* dimension, geometry_node* g);
  void erase_g(geometry_node* g);
  void erase_d(d_node* d);
  void erase_r(r_node* r);
  d_status status_d(d_node* d);
  d_status status_r(r_node* r);
  void fix(geometry_node* g);
  void evaluate(int count, geometry_node* given[], solve_mode mode);
  logical re_evaluate(int count, geometry_node* given[], logical full, solve_mode mode);
  void undo_evaluation();
  void set_non_algebraic(logical on);
  logical debug_xmit();

  // This system's call journal switch (see set_journal_output).  Not an
  // operation of the kit: it is neither counted nor journalled.
  void set_journal(logical on);
  // The file debug_xmit writes ("ksldebug.xmt" in the current directory
  // until another is named).  Neither counted nor journalled.
  void set_xmit_file(const char* path);

 private:
  // The kit's own tests reach the record through this (defined with the
  // record, in the kit's internal headers); the application has no use
  // for it.
  friend constraint_system& system_record(dimension_system& s);
  constraint_system* system_;
};

// The call journal: one line for every operation of a journalled system and
// every callback it makes, numbered by the kit's call counter.  The journal
// is off until the application directs it to a stream that it opened and
// keeps open (null: nowhere again).  While it is directed somewhere, every
// system created starts with its journal switch on, so that its creation is
// written too; dimension_system::set_journal turns one system's switch on or
// off at any time.
void set_journal_output(std::FILE* out);

// The names of the interface's enumeration values, as the kit prints them
// ("G_WELL_DEFINED"); null for a value outside the enumeration.
const char* g_type_name(int32_t v);
const char* d_type_name(int32_t v);
const char* g_status_name(int32_t v);
const char* d_status_name(int32_t v);
const char* e_type_name(int32_t v);
const char* logical_name(int32_t v);
const char* solve_mode_name(int32_t v);
const char* update_result_name(int32_t v);
const char* dir_type_name(int32_t v);

}  // namespace ksl

// The callbacks.  Plain functions with fixed names that the application
// supplies; the kit cannot link without all 41.  Handles are passed exactly
// as the application gave them; a `vec*` is filled by the application (or
// read, for hand-backs).
extern "C" {

// Geometry, asked.
ksl::g_type KSL_g_identify(void* geometry);
void KSL_point_point(ksl::vec* out, void* geometry);
void KSL_line_point(ksl::vec* out, void* geometry);
void KSL_line_direction(ksl::vec* out, void* geometry);
void KSL_circle_center(ksl::vec* out, void* geometry);
double KSL_circle_radius(void* geometry);
void KSL_ellipse_center(ksl::vec* out, void* geometry);
void KSL_ellipse_direction(ksl::vec* out, void* geometry);
double KSL_ellipse_major_radius(void* geometry);
double KSL_ellipse_minor_radius(void* geometry);
ksl::logical KSL_parametric_limits(double* upper, double* lower, void* geometry);
void KSL_parametric_evaluator(ksl::vec* point, ksl::vec* first, ksl::vec* second, void* geometry,
                              double parameter);
void KSL_parametric_direction(ksl::vec* out, void* geometry);

// Dimensions, asked.
ksl::d_type KSL_dimension_type(void* dimension);
double KSL_dimension_value(void* dimension);
ksl::dir_type KSL_directed_distance(void* dimension, ksl::vec* direction, void** line);
ksl::update_result KSL_dimension_point(ksl::vec* out, void* dimension, void* geometry);
double KSL_dimension_parameter(void* dimension, void* geometry);

// Equations, inequalities and variables of the application (never called).
ksl::e_type KSL_equation_type(void* equation);
double KSL_equation_constant_value(void* equation);
double KSL_equation_coefficient_value(void* equation, void* variable, void* term);
ksl::update_result KSL_equation_derivative_value(void* equation, void* variable, void* term,
                                                 double* derivative);
double KSL_equation_residual(void* equation);
int KSL_inequality_minimum(double* minimum, void* equation);
int KSL_inequality_maximum(double* maximum, void* equation);
double KSL_variable_start_value(void* variable);

// Results, handed back.  The matrix is row major: (c, s, tx), (-s, c, ty),
// (0, 0, 1), mapping column vectors (x, y, 1).
ksl::update_result KSL_transform(const double matrix[3][3], void* geometry);
ksl::update_result KSL_set_radius(double radius, void* geometry);
ksl::update_result KSL_set_major_radius(double radius, void* geometry);
ksl::update_result KSL_set_minor_radius(double radius, void* geometry);
void KSL_dimension_point_update(const ksl::vec* point, void* dimension, void* geometry);
void KSL_dimension_parameter_update(double parameter, void* dimension, void* geometry);
void KSL_variable_new_value(double value, void* variable);
int KSL_g_status(ksl::g_status previous, ksl::g_status now, void* geometry);
void KSL_new_underdefined_status(int previous, int now, void* geometry);
void KSL_d_status(ksl::d_status previous, ksl::d_status now, void* dimension);
void KSL_v_status(ksl::g_status previous, ksl::g_status now, void* variable);
void KSL_e_status(ksl::d_status previous, ksl::d_status now, void* equation);

// Control and automatic dimensioning.
int KSL_abort(void);
double KSL_autodim_weight(ksl::d_type type, double value, void* g1, void* g2, const ksl::vec* help1,
                          const ksl::vec* help2, double parameter1, double parameter2);
void KSL_automatic_dimension(ksl::d_type type, double value, void* caller1, void* caller2, void* g1,
                             void* g2, const ksl::vec* help1, const ksl::vec* help2,
                             double parameter1, double parameter2);

}  // extern "C"

#endif

// A program outside the tree, built against an installed TARVEX: it solves
// a triangle by its three sides through the solver kit, and reads the
// header of a drawing it writes through idmsys.  Prints what it found and
// exits 0 when both are right.
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "idmsys/dwgformat/drawing_header.h"
#include "paramdes/solver/ksl.h"

namespace {

// The application's geometry: points (x, y) and lines (x, y, dx, dy).
struct shape {
  ksl::g_type type;
  double v[4];
};

// One condition between two shapes; value is the length for a distance and 0 for a coincidence.
struct dimension {
  ksl::d_type type;
  double value;
};

// Starts B and C near their places and lets the solver move them through KSL_transform, the one
// callback that writes to a shape. B has to go from (5, 0.5) to a point on the base 4 away from A.
bool solve_triangle() {
  // A fixed corner A on a fixed base line, B on the base, C above it; the
  // sides AB 4, BC 5 and CA 3 put the right angle at A.
  shape a{ksl::KSL_POINT, {0, 0, 0, 0}}, b{ksl::KSL_POINT, {5, 0.5, 0, 0}};
  shape c{ksl::KSL_POINT, {1, 3.5, 0, 0}}, base{ksl::KSL_LINE, {0, 0, 1, 0}};
  dimension ab{ksl::KSL_DISTANCE, 4}, bc{ksl::KSL_DISTANCE, 5}, ca{ksl::KSL_DISTANCE, 3};
  dimension a_on_base{ksl::KSL_COINCIDENT, 0}, b_on_base{ksl::KSL_COINCIDENT, 0};
  {
    // The system is given the addresses of the shapes and dimensions, so these are declared
    // outside its block and outlive it.
    ksl::dimension_system system;
    ksl::geometry_node* na = system.add_g(&a);
    ksl::geometry_node* nb = system.add_g(&b);
    ksl::geometry_node* nc = system.add_g(&c);
    ksl::geometry_node* nbase = system.add_g(&base);
    // With A and the base fixed, B and C have four free coordinates. The three lengths and
    // b_on_base settle them up to mirror images; a_on_base holds from the start.
    system.fix(na);
    system.fix(nbase);
    system.add_d(&a_on_base, na, nbase);
    system.add_d(&b_on_base, nb, nbase);
    system.add_d(&ab, na, nb);
    system.add_d(&bc, nb, nc);
    system.add_d(&ca, nc, na);
    system.evaluate(0, nullptr, ksl::KSL_STANDARD_SOLVE);
  }
  auto length = [](const shape& p, const shape& q) {
    return std::hypot(p.v[0] - q.v[0], p.v[1] - q.v[1]);
  };
  std::printf("triangle: A (%g, %g) B (%g, %g) C (%g, %g)\n", a.v[0], a.v[1], b.v[0], b.v[1],
              c.v[0], c.v[1]);
  // Only the lengths are compared, so a mirrored triangle passes as well.
  return std::fabs(length(a, b) - 4) < 1e-6 && std::fabs(length(b, c) - 5) < 1e-6 &&
         std::fabs(length(c, a) - 3) < 1e-6;
}

bool read_drawing() {
  char dir[] = "/tmp/tarvex-outside-XXXXXX";
  if (!mkdtemp(dir)) return false;
  std::string file = std::string(dir) + "/OUTSIDE.DWG";
  DwgHeaderV2 header;
  // Blanks fill every text field first; the binary fields, the signature and the name are then
  // written over them.
  std::memset(&header, ' ', sizeof header);
  header.zero = 0;
  header.one = 1;
  std::memcpy(header.signature, DWG_HDR_SIGNATURE, sizeof header.signature);
  // Copies exactly the size of the field, with no terminator counted on; the name is read back by
  // its size below for the same reason.
  std::memcpy(header.name, "OUTSIDE-DRAWING-0001", sizeof header.name);
  if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(&header, sizeof header, 1, f);
    std::fclose(f);
  }
  // Drive T: is the folder; the drawing is read by its path in the
  // system's form.
  setenv("QVDRIVE_T", dir, 1);
  unsigned char buffer[DWG_HDR_V3_SIZE];
  int16_t version = 0;
  int code = dwg_hdr_read("T:\\", "OUTSIDE.DWG", &version, buffer);
  DwgInfo info;
  dwg_hdr_info(version, buffer, &info);
  // The file goes first because rmdir needs an empty folder, and both go before the result is
  // judged, so a failure leaves nothing behind.
  unlink(file.c_str());
  rmdir(dir);
  std::string name(info.name, sizeof info.name);
  std::printf("drawing: code %d, version %d, name %s\n", code, version, name.c_str());
  return code == 0 && version == DWG_HDR_VER2 && name == "OUTSIDE-DRAWING-0001";
}

}  // namespace

int main() {
  // Both parts run before either result is looked at, so a failed triangle does not hide the
  // drawing's output.
  bool triangle = solve_triangle();
  bool drawing = read_drawing();
  std::printf("%s\n", triangle && drawing ? "outside program: ok" : "outside program: FAILED");
  return triangle && drawing ? 0 : 1;
}

// The solver's callbacks, answered from the shapes and dimensions above.
using ksl::vec;

namespace {
// The solver hands back the pointer that was given to add_g, so the cast holds as long as only
// shapes are added there; dim relies on the same for add_d.
shape& of(void* g) { return *static_cast<shape*>(g); }
dimension& dim(void* d) { return *static_cast<dimension*>(d); }
}  // namespace

extern "C" {

ksl::g_type KSL_g_identify(void* g) { return of(g).type; }
void KSL_point_point(vec* out, void* g) { *out = {of(g).v[0], of(g).v[1]}; }
void KSL_line_point(vec* out, void* g) { *out = {of(g).v[0], of(g).v[1]}; }
void KSL_line_direction(vec* out, void* g) { *out = {of(g).v[2], of(g).v[3]}; }
// The model has just points and lines. The callbacks for circles, ellipses and parametric curves
// are defined because the solver refers to them by name, and return neutral values.
void KSL_circle_center(vec*, void*) {}
double KSL_circle_radius(void*) { return 0.0; }
void KSL_ellipse_center(vec*, void*) {}
void KSL_ellipse_direction(vec*, void*) {}
double KSL_ellipse_major_radius(void*) { return 0.0; }
double KSL_ellipse_minor_radius(void*) { return 0.0; }
ksl::logical KSL_parametric_limits(double*, double*, void*) { return ksl::FALSE; }
void KSL_parametric_evaluator(vec*, vec*, vec*, void*, double) {}
void KSL_parametric_direction(vec*, void*) {}

ksl::d_type KSL_dimension_type(void* d) { return dim(d).type; }
double KSL_dimension_value(void* d) { return dim(d).value; }
// Distances carry no sign here, so B may lie on either side of A along the base.
ksl::dir_type KSL_directed_distance(void*, vec*, void**) { return ksl::KSL_NOT_DIRECTED; }
ksl::update_result KSL_dimension_point(vec*, void*, void*) { return ksl::KSL_NOT_DONE; }
double KSL_dimension_parameter(void*, void*) { return 0.0; }

// No equations or variables are added to the system, so this group too returns neutral values.
ksl::e_type KSL_equation_type(void*) { return ksl::KSL_LINEAR_EQUATION; }
double KSL_equation_constant_value(void*) { return 0.0; }
double KSL_equation_coefficient_value(void*, void*, void*) { return 0.0; }
ksl::update_result KSL_equation_derivative_value(void*, void*, void*, double*) {
  return ksl::KSL_NOT_DONE;
}
double KSL_equation_residual(void*) { return 0.0; }
int KSL_inequality_minimum(double*, void*) { return 0; }
int KSL_inequality_maximum(double*, void*) { return 0; }
double KSL_variable_start_value(void*) { return 0.0; }

// Applies the matrix to the shape in place, with the shift in the third column; the bottom row is
// not read. A shift of (-1, -0.5) takes B from (5, 0.5) to (4, 0).
ksl::update_result KSL_transform(const double m[3][3], void* g) {
  shape& s = of(g);
  // Both coordinates are copied first, since v[0] is overwritten before v[1] is worked out from
  // the old x.
  double x = s.v[0], y = s.v[1];
  s.v[0] = m[0][0] * x + m[0][1] * y + m[0][2];
  s.v[1] = m[1][0] * x + m[1][1] * y + m[1][2];
  // A direction turns but does not shift, so the third column is left out: a quarter turn takes
  // (1, 0) to (0, 1).
  if (s.type == ksl::KSL_LINE) {
    double dx = s.v[2], dy = s.v[3];
    s.v[2] = m[0][0] * dx + m[0][1] * dy;
    s.v[3] = m[1][0] * dx + m[1][1] * dy;
  }
  return ksl::KSL_DONE;
}
// No shape has a radius to change, so these three report that nothing was done.
ksl::update_result KSL_set_radius(double, void*) { return ksl::KSL_NOT_DONE; }
ksl::update_result KSL_set_major_radius(double, void*) { return ksl::KSL_NOT_DONE; }
ksl::update_result KSL_set_minor_radius(double, void*) { return ksl::KSL_NOT_DONE; }
void KSL_dimension_point_update(const vec*, void*, void*) {}
void KSL_dimension_parameter_update(double, void*, void*) {}
void KSL_variable_new_value(double, void*) {}
// Status reports are dropped; solve_triangle judges the outcome by measuring the sides.
int KSL_g_status(ksl::g_status, ksl::g_status, void*) { return 0; }
void KSL_new_underdefined_status(int, int, void*) {}
void KSL_d_status(ksl::d_status, ksl::d_status, void*) {}
void KSL_v_status(ksl::g_status, ksl::g_status, void*) {}
void KSL_e_status(ksl::d_status, ksl::d_status, void*) {}
int KSL_abort(void) { return 0; }
double KSL_autodim_weight(ksl::d_type, double, void*, void*, const vec*, const vec*, double,
                          double) {
  return 0.0;
}
void KSL_automatic_dimension(ksl::d_type, double, void*, void*, void*, void*, const vec*,
                             const vec*, double, double) {}

}  // extern "C"

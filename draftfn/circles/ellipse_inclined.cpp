// Item 3 of block 3: ellipses from a centre, a radius, an inclination and
// a direction, one after another; the axes follow from the radius and the
// inclination by the item's mode (choice group 1 of menu 5), turned to the
// direction measured in the view.
#include <cmath>

#include "draftfn/circles/circle_steps.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/ssrlib/ssrlib.h"

namespace fkci_steps {
namespace inclined __attribute__((visibility("hidden"))) {

constexpr double kAngleLimit = 0.999;  // |cos| and (mode 0) |sin| of the inclination above it are refused
constexpr int32_t kModelFull = 0x200000;

// The view's angle and scale, taken when the item starts.
struct View {
  double angle = 0.0, scale = 1.0;
};

double deg_to_rad(double degrees) {
  double r = 0.0;
  int32_t dms[3] = {};
  C_func1_angcnv(2, &r, &degrees, dms);
  return r;
}
double rad_to_deg(double radians) {
  double d = 0.0;
  int32_t dms[3] = {};
  C_func1_angcnv(1, &radians, &d, dms);
  return d;
}

// The centre: the attention (waited for when first) through the position
// input; status 4 switches the mode and shows the other item chosen.
int32_t ellcen(bool first, int32_t attention, double* centre) {
  if (first) {
    attention = wait(15);
    DLM_msg_clrlin(3);
  }
  double value = 0.0;
  int32_t status = FKUT_POS_NOTHING;
  C_fkut_attnpos(0, attention, centre, &value, &status);
  if (status == FKUT_POS_BACK) {
    FKCICM.incline_mode = FKCICM.incline_mode == 1 ? 0 : 1;
    DLM_menu_change(5, 1, FKCICM.incline_mode == 1 ? 2 : 1);
  }
  return status;
}

// The radius in the model: 0 when set, else the attention.
int32_t ellrad(const View& v, double* radius) {
  say(52, FKCICM.radius);
  const int32_t a = wait(13);
  double r = 0.0;
  if (a == DLM_ATTN_PICK) {
    const fkcv_steps::Pick p = fkcv_steps::read_pick();
    if (p.type != 3 || C_mgqry_retrve(&p.sel, 1, 2, &r) != 0) return DLM_ATTN_PICK;
  } else if (a == DLM_ATTN_KEYIN) {
    int32_t n = 0;
    double keyed = 0.0;
    if (DLM_attn_keydbl(1, &n, &keyed) != 0 || n != 1) return a;
    r = keyed * v.scale;
  } else if (a == DLM_ATTN_REPLY) {
    r = FKCICM.radius * v.scale;
  } else {
    return a;
  }
  r = std::fabs(r);
  if (!(r > UNITS.distance_tol)) {
    DLM_msg_pcmsg(56);
    return a;
  }
  FKCICM.radius = r / v.scale;
  say(6, FKCICM.radius);
  *radius = r;
  return 0;
}

// The inclination in degrees: 0 when accepted, else the attention.
int32_t ellinca(int32_t mode) {
  say(53, FKCICM.inclination);
  const int32_t a = wait(12);
  DLM_msg_clrlin(3);
  double radians = 0.0, degrees = 0.0;
  if (a == DLM_ATTN_KEYIN) {
    int32_t dms[3] = {};
    if (DLM_attn_keyang(&radians, &degrees, dms) != 0) return a;
  } else if (a == DLM_ATTN_REPLY) {
    degrees = FKCICM.inclination;
    radians = deg_to_rad(degrees);
  } else {
    return a;
  }
  if (std::fabs(std::cos(radians)) > kAngleLimit || (mode == 0 && std::fabs(std::sin(radians)) > kAngleLimit)) {
    DLM_msg_pcmsg(55);
    return a;
  }
  FKCICM.inclination = degrees;
  say(59, degrees);
  return 0;
}

// The unit direction of the first axis: 0 when accepted, else the
// attention.
int32_t elldir(const View& v, double* unit) {
  say(54, FKCICM.axis_angle);
  const int32_t a = wait(13);
  double phi = 0.0, degrees = 0.0;
  if (a == DLM_ATTN_PICK) {
    const fkcv_steps::Pick p = fkcv_steps::read_pick();
    double n[2];
    if (p.type != 2 || C_mgqry_retrve(&p.sel, 2, 0, n) != 0) return DLM_ATTN_PICK;
    phi = C_func1_atanx(-n[0], n[1]) - v.angle;
    degrees = rad_to_deg(phi);
  } else if (a == DLM_ATTN_KEYIN) {
    int32_t dms[3] = {};
    if (DLM_attn_keyang(&phi, &degrees, dms) != 0) return a;
  } else if (a == DLM_ATTN_REPLY) {
    degrees = FKCICM.axis_angle;
    phi = deg_to_rad(degrees);
  } else {
    return a;
  }
  unit[0] = std::cos(phi + v.angle);
  unit[1] = std::sin(phi + v.angle);
  FKCICM.axis_angle = degrees;
  say(60, degrees);
  return 0;
}

// The semi-axes along and across the direction.
void ellsemi(int32_t mode, double radius, double* a, double* b) {
  const double theta = deg_to_rad(FKCICM.inclination);
  if (mode == 0) {
    *a = radius;
    *b = radius / std::fabs(std::tan(theta));
  } else {
    *a = radius / std::fabs(std::sin(theta));
    *b = radius;
  }
}

// Each step repeated until it answers 0; 5 and 6 end the pass.
template <typename Step>
int32_t repeat(Step step) {
  for (;;) {
    const int32_t r = step();
    if (r == 0 || r == DLM_ATTN_MENU || r == DLM_ATTN_END) return r;
  }
}

int32_t run() {
  C_mgqry_update(1);
  View v;
  double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  int32_t view_word = 0;
  C_meqry_getax(&view_word, axis);
  v.angle = C_func1_atanx(axis[3], axis[2]);
  v.scale = axis[4] != 0.0 ? axis[4] : 1.0;
  FKCICM.radius = std::fabs(FKCICM.radius);
  DLM_menu_setid(5);
  const int32_t q = DLM_menu_query(1);
  FKCICM.incline_mode = q == 2 ? 1 : 0;
  DLM_menu_change(5, 1, q);
  bool first = true;
  int32_t a = 0;
  for (;;) {
    const int32_t mode = FKCICM.incline_mode;
    DLM_msg_pcmsg(mode == 0 ? 51 : 50);
    DLM_msg_pcmsg(mode == 0 ? 57 : 58);
    double centre[2] = {}, radius = 0.0, unit[2] = {1.0, 0.0};
    int32_t r = ellcen(first, a, centre);
    if (r == FKUT_POS_END) return 1;
    if (r != FKUT_POS_MENU) {
      if (r != FKUT_POS_POINT) {
        first = true;
        continue;
      }
      r = repeat([&] { return ellrad(v, &radius); });
      if (r == 0) r = repeat([&] { return ellinca(FKCICM.incline_mode); });
      double semi_a = 0.0, semi_b = 0.0;
      if (r == 0) {
        ellsemi(FKCICM.incline_mode, radius, &semi_a, &semi_b);
        r = repeat([&] { return elldir(v, unit); });
      }
      if (r == DLM_ATTN_END) return 1;
      if (r == 0) {
        const EllipseRecord e = ellipse_record(centre, semi_a, semi_b, unit);
        int32_t header[kElemAttrWords] = {15, 1, 1};
        int32_t st = kStoreFull;
        ElemPtr made{};
        C_mgcrt_stoell(header, &e, &made, &st);
        if (st == kStoreFull) {
          DLM_msg_clrlin(2);
          int32_t end = 0;
          DLM_attn_attn(kModelFull, &end);
          return 1;
        }
        if (drawn(made) == 0) {
          C_ovut2_redraw();
          continue;
        }
        a = fkci_ellnext(made, 61);
        if (a == DLM_ATTN_END) return 1;
        if (a != DLM_ATTN_MENU) {
          first = false;
          continue;
        }
        r = DLM_ATTN_MENU;
      }
    }
    // A menu pick: choice group 1 sets the mode, any other leaves.
    int32_t group = 0, item = 0;
    DLM_attn_mnuslt(&group, &item);
    if (group != 1) return 0;
    DLM_msg_clrlin(3);
    FKCICM.incline_mode = item == 2 ? 1 : 0;
    first = true;
  }
}

}  // namespace inclined
}  // namespace fkci_steps

// Ellipses by centre, radius, inclination and direction until the end or
// the model is full (1) or a pick of another menu (0).
extern "C" int32_t C_fkci_ellinc(void) { return fkci_steps::inclined::run(); }

// Item 4 of block 3: the ellipse a circle of a given diameter shows on a
// face of a cube drawn pictorially.  The two pictorial angles (or the
// isometric 30 and 30) give nine construction lines of a cube corner; the
// chosen face's four lines (a parallelogram) give the ellipse, which the
// operator places by its centre as often as wanted.
#include <cmath>

#include "draftfn/circles/circle_steps.h"
#include "draftfn/circles/ellipse_kernels.h"
#include "draftfn/lines/line_routines.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/ssrlib/ssrlib.h"

namespace fkci_steps {
namespace pictorial __attribute__((visibility("hidden"))) {

constexpr double kUnit = 1.0;         // the unit of the foreshortening formulas
constexpr double kPicAngleLow = 0.0;     // a pictorial angle lies above it (degrees)
constexpr double kPicAngleHigh = 90.0;   // and below it; also the bound of the two angles' sum
constexpr double kTrigLimit = 0.999;  // limit of the absolute sine and cosine
constexpr double kIsoAngle = 30.0;
constexpr int32_t kModelFull = 0x200000;

// The nine construction lines of the cube corner: the elements and their
// records.
struct Cube {
  ElemPtr elem[9]{};
  double rec[9][5]{};
};

double deg_to_rad(double degrees) {
  double r = 0.0;
  int32_t dms[3] = {};
  C_func1_angcnv(2, &r, &degrees, dms);
  return r;
}

// a.x + b.y of the crossing of two line records, with (a, b) the normal
// of a third.
double through_crossing(const double* l1, const double* l2, double a, double b) {
  const double det = l1[0] * l2[1] - l1[1] * l2[0];
  const double x = (l1[2] * l2[1] - l1[1] * l2[2]) / det;
  const double y = (l1[0] * l2[2] - l1[2] * l2[0]) / det;
  return a * x + b * y;
}

bool angle_ok(double degrees) {
  const double r = deg_to_rad(degrees);
  return degrees > kPicAngleLow && degrees < kPicAngleHigh && std::fabs(std::cos(r)) <= kTrigLimit &&
         std::fabs(std::sin(r)) <= kTrigLimit;
}

// A menu pick: the face (choice group 1, 0), the mode (choice group 2,
// 1), or 5 for any other pick; other attentions unchanged.
int32_t fkci_picmenu(int32_t attention, int32_t* face, int32_t* iso) {
  if (attention != DLM_ATTN_MENU) return attention;
  int32_t group = 0, item = 0;
  DLM_attn_mnuslt(&group, &item);
  if (group == 1) {
    *face = item;
    return 0;
  }
  if (group == 2) {
    *iso = item == 1 ? 0 : 1;
    return 1;
  }
  return DLM_ATTN_MENU;
}

// The nine lines of the cube corner stored (temporary, highlighted):
// 0, or the store status.
int32_t fkci_cubelin(int32_t iso, double rv, double rw, double general, double isometric,
                     Cube* cube) {
  const double t = std::tan(rw) / std::tan(rv);
  const double d = t / (t + kUnit);
  const double e1 = std::sqrt(d), e2 = std::sqrt(kUnit - d);
  const double g = std::tan(rv) * e1 / e2;
  const double h = std::sqrt(kUnit - g * g);
  const double j = h * e2, k = e1 * h;
  const double m = std::sqrt(kUnit - k * k), n = std::sqrt(kUnit - j * j);
  const double s1 = iso ? isometric : general * m;
  const double s2 = iso ? isometric : general * n;
  const double s3 = iso ? isometric : general * h;
  const double sv = std::sin(rv), cv = std::cos(rv), sw = std::sin(rw), cw = std::cos(rw);
  double(*l)[5] = cube->rec;
  const double rows[7][3] = {{1, 0, cv * s2},       {-sv, cv, 0},  {1, 0, 0},           {-sv, cv, cv * s3},
                             {-sw, -cw, 0}, {1, 0, -cw * s1}, {-sw, -cw, -cw * s3}};
  for (int32_t i = 0; i < 7; ++i)
    for (int32_t c = 0; c < 3; ++c) l[i][c] = rows[i][c];
  l[7][0] = -sv, l[7][1] = cv, l[7][2] = through_crossing(l[5], l[6], -sv, cv);
  l[8][0] = -sw, l[8][1] = -cw, l[8][2] = through_crossing(l[0], l[3], -sw, -cw);
  const int32_t header[kElemAttrWords] = {2, 0, 1, 4};
  for (int32_t i = 0; i < 9; ++i) {
    fklc_fullspan(l[i]);
    int32_t status = 0;
    C_mgcrt_stoelt(header, 5, l[i], nullptr, &cube->elem[i], &status);
    if (status != 0) {
      DLM_msg_pcmsg(16);
      return status;
    }
    C_disp_bright(12, &cube->elem[i]);
  }
  return 0;
}

// The four lines of face f, first and third parallel, second and fourth.
void fkci_facelin(int32_t face, const double* four[4], const Cube& cube) {
  static constexpr int32_t kFaces[3][4] = {{1, 2, 3, 4}, {3, 5, 6, 7}, {4, 7, 8, 9}};
  const int32_t f = face >= 1 && face <= 3 ? face - 1 : 0;
  for (int32_t i = 0; i < 4; ++i) four[i] = cube.rec[kFaces[f][i] - 1];
}

// The ellipse of face f, its axes turned by the view angle: 0, or 1 when
// the lines make none.
int32_t fkci_picrec(int32_t face, const Cube& cube, double view_angle, EllipseRecord* rec) {
  const double* four[4];
  fkci_facelin(face, four, cube);
  double centre[2], a = 0.0, b = 0.0, angle = 0.0;
  if (fkci_parell(four[0], four[1], four[2], four[3], centre, &a, &b, &angle) != 0) return 1;
  angle += view_angle;
  const double unit[2] = {std::cos(angle), std::sin(angle)};
  *rec = ellipse_record(centre, a, b, unit);
  return 0;
}

int32_t model_full() {
  DLM_msg_clrlin(2);
  int32_t end = 0;
  DLM_attn_attn(kModelFull, &end);
  return 1;
}

class Run {
 public:
  int32_t go();

 private:
  enum Step { kAngles, kIsoDefaults, kPair, kSize, kLines, kCentre, kNext };
  int32_t face_ = 1, iso_ = 0, state_ = 1;
  double v_ = kIsoAngle, w_ = kIsoAngle, rv_ = 0.0, rw_ = 0.0;
  double view_angle_ = 0.0, scale_ = 1.0, size_ = 0.0;
  Cube cube_;
  EllipseRecord rec_{};
  ElemPtr last_{};
  int32_t result_ = 0;

  // Each step answers the next, or -1 with result_ set.
  int32_t angles();
  int32_t pair();
  int32_t size();
  int32_t centre();
  int32_t next();
  // A size checked and kept as the mode's default; false after a refusal.
  bool take_size(double d);
  void mark() { C_mgqry_update(state_ == 1 ? 1 : 0); }
  int32_t leave(int32_t r) {
    result_ = r;
    return -1;
  }
};

bool Run::take_size(double d) {
  if (!iso_) d = std::fabs(d);
  if (scale_ * d < UNITS.distance_tol) {
    DLM_msg_clrlin(3);
    DLM_msg_pcmsg(iso_ ? 74 : 81);
    return false;
  }
  say(iso_ ? 78 : 77, d);
  (iso_ ? FKCICM.iso_size : FKCICM.general_size) = d;
  size_ = scale_ * d;
  return true;
}

int32_t Run::angles() {
  if (iso_) return kIsoDefaults;
  DLM_msg_pcmsg(68);
  DLM_msg_pcmsg(87);
  const int32_t a = wait(12);
  DLM_msg_clrlin(3);
  if (a == DLM_ATTN_REPLY) {
    DLM_menu_change(3, 2, 2);
    return kIsoDefaults;
  }
  if (a != DLM_ATTN_KEYIN) {
    const int32_t r = fkci_picmenu(a, &face_, &iso_);
    return r == 0 || r == 1 ? kAngles : leave(a - 5);
  }
  int32_t n = 0;
  double keyed[2] = {};
  if (DLM_attn_keydbl(2, &n, keyed) != 0 || n < 1) return kAngles;
  if (!angle_ok(keyed[0])) {
    DLM_msg_pcmsg(55);
    return kAngles;
  }
  v_ = keyed[0];
  say(75, v_);
  if (n == 1) {
    DLM_msg_pcmsg(73);
    for (;;) {
      const int32_t b = wait(4);
      if (b == DLM_ATTN_KEYIN) {
        if (DLM_attn_keydbl(1, &n, &keyed[1]) == 0 && n == 1) break;
        continue;
      }
      const int32_t r = fkci_picmenu(b, &face_, &iso_);
      if (r == 1) return kAngles;
      if (r != 0) return leave(b - 5);
    }
  }
  if (!angle_ok(keyed[1])) {
    DLM_msg_clrlin(3);
    DLM_msg_pcmsg(55);
    return kAngles;
  }
  w_ = keyed[1];
  return kPair;
}

int32_t Run::pair() {
  if (!iso_ && (std::fabs(std::sin(deg_to_rad(v_ + w_))) >= kTrigLimit || v_ + w_ >= kPicAngleHigh)) {
    DLM_msg_clrlin(3);
    DLM_msg_pcmsg(16);
    return kAngles;
  }
  rv_ = deg_to_rad(v_);
  rw_ = deg_to_rad(w_);
  say(75, v_);
  say(76, w_);
  return kSize;
}

int32_t Run::size() {
  for (;;) {
    say(iso_ ? 70 : 69, iso_ ? FKCICM.iso_size : FKCICM.general_size);
    const int32_t a = wait(12);
    double d = 0.0;
    if (a == DLM_ATTN_KEYIN) {
      int32_t n = 0;
      if (DLM_attn_keydbl(1, &n, &d) != 0 || n != 1) continue;
    } else if (a == DLM_ATTN_REPLY) {
      d = iso_ ? FKCICM.iso_size : FKCICM.general_size;
    } else {
      const int32_t r = fkci_picmenu(a, &face_, &iso_);
      if (r == 1) {
        DLM_msg_clrlin(3);
        return kAngles;
      }
      if (r == 0) continue;
      return leave(a - 5);
    }
    if (take_size(d)) return kLines;
  }
}

int32_t Run::centre() {
  for (;;) {
    DLM_msg_pcmsg(71);
    const int32_t a = wait(7);
    DLM_msg_clrlin(3);
    double at[2] = {}, value = 0.0;
    int32_t status = FKUT_POS_NOTHING;
    C_fkut_attnpos(0, a, at, &value, &status);
    if (status == FKUT_POS_MENU || status == FKUT_POS_END) {
      const int32_t r = fkci_picmenu(status, &face_, &iso_);
      if (r == 0) continue;
      C_mgqry_update(0);
      return r == 1 ? kAngles : leave(status - 5);
    }
    if (status != FKUT_POS_POINT) continue;
    if (fkci_picrec(face_, cube_, view_angle_, &rec_) != 0) {
      C_mgqry_update(0);
      DLM_msg_pcmsg(16);
      return kAngles;
    }
    C_geom_v2sto(at, rec_.centre);
    const int32_t header[kElemAttrWords] = {15, 1, 1};
    int32_t st = kStoreFull;
    C_mgcrt_stoell(header, &rec_, &last_, &st);
    if (st == kStoreFull) {
      C_mgqry_update(0);
      return leave(model_full());
    }
    if (st != 0) {
      C_mgqry_update(0);
      DLM_msg_pcmsg(16);
      return kAngles;
    }
    if (drawn(last_) == 0) {
      C_ovut2_redraw();
      return kAngles;
    }
    return kNext;
  }
}

int32_t Run::next() {
  for (;;) {
    DLM_msg_pcmsg(iso_ ? 82 : 72);
    const int32_t a = wait(15);
    DLM_msg_clrlin(3);
    double at[2] = {}, value = 0.0;
    int32_t status = FKUT_POS_NOTHING;
    C_fkut_attnpos(1, a, at, &value, &status);
    if (status == FKUT_POS_BACK) {
      state_ = state_ == 1 ? 2 : 1;
      C_disp_bright(state_, &last_);
    } else if (status == FKUT_POS_POINT) {
      C_geom_v2sto(at, rec_.centre);
      mark();
      const int32_t header[kElemAttrWords] = {15, 1, 1};
      int32_t st = kStoreFull;
      ElemPtr made{};
      C_mgcrt_stoell(header, &rec_, &made, &st);
      if (st == kStoreFull) return leave(model_full());
      if (st != 0) {
        DLM_msg_clrlin(3);
        DLM_msg_pcmsg(16);
        continue;
      }
      last_ = made;
      if (drawn(made) == 0) {
        C_ovut2_redraw();
        return kAngles;
      }
      state_ = 1;
    } else if (status == FKUT_POS_VALUE) {
      if (!take_size(value)) continue;
      mark();
      state_ = 1;
      return kLines;
    } else if (status != FKUT_POS_PICK && status != FKUT_POS_NOTHING) {
      const int32_t r = fkci_picmenu(status, &face_, &iso_);
      if (r == 0) {
        double keep[2];
        C_geom_v2sto(rec_.centre, keep);
        if (fkci_picrec(face_, cube_, view_angle_, &rec_) == 0) C_geom_v2sto(keep, rec_.centre);
        continue;
      }
      mark();
      return r == 1 ? kAngles : leave(status - 5);
    }
  }
}

int32_t Run::go() {
  C_mgqry_update(1);
  DLM_menu_setid(3);
  face_ = DLM_menu_query(1);
  if (face_ < 1 || face_ > 3) face_ = 1;
  iso_ = DLM_menu_query(2) == 2 ? 1 : 0;
  double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  int32_t view_word = 0;
  C_meqry_getax(&view_word, axis);
  view_angle_ = C_func1_atanx(axis[3], axis[2]);
  scale_ = axis[4] != 0.0 ? axis[4] : 1.0;
  int32_t step = kAngles;
  for (;;) {
    switch (step) {
      case kAngles:
        step = angles();
        break;
      case kIsoDefaults:
        DLM_msg_pcmsg(88);
        v_ = w_ = kIsoAngle;
        iso_ = 1;
        step = pair();
        break;
      case kPair:
        step = pair();
        break;
      case kSize:
        step = size();
        break;
      case kLines:
        if (fkci_cubelin(iso_, rv_, rw_, size_, size_, &cube_) != 0) {
          C_mgqry_update(0);
          return model_full();
        }
        step = kCentre;
        break;
      case kCentre:
        step = centre();
        break;
      case kNext:
        step = next();
        break;
      default:
        return result_;
    }
  }
}

}  // namespace pictorial
}  // namespace fkci_steps

// Pictorial ellipses placed by their centres until the end or the model
// is full (1) or a pick of another menu (0).
extern "C" int32_t C_fkci_ellpic(void) {
  fkci_steps::pictorial::Run run;
  return run.go();
}

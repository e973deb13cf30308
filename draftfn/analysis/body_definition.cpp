// How a region becomes a body: two face lines in a side view for an
// extruded body, or an axis in the region's own view and a full or half
// turn for a body of revolution.  Every line is taken into the region
// view's coordinates through the views' places in space.
#include <cmath>
#include <utility>

#include "draftfn/analysis/body_definition.h"
#include "draftfn/analysis/mass_properties.h"
#include "draftfn/frame/prompt_step.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace draftfn_analysis {

namespace {

using draftfn_frame::prompt_step;
using draftfn_frame::PromptStep;
using draftfn_frame::refuse;
using draftfn_frame::StepAnswer;

constexpr double kLengthThreshold = 1e-9, kParallelTolerance = 1e-6, kCrossThreshold = 1e-9;
constexpr double kSideThreshold = 0.0;
constexpr int32_t kMsgWrongView = 296, kMsgNoPlane = 298;

bool same(const ElemPtr& a, const ElemPtr& b) { return a.model == b.model && a.elem == b.elem; }

// The picked element, its type and the view that holds it.
struct Picked {
  ElemPtr e{}, view{};
  int32_t type = 0;
};
Picked read_pick() {
  Picked p;
  int32_t type[2] = {0, 0};
  DLM_attn_select(&p.e, type, nullptr, nullptr, nullptr);
  p.type = type[0];
  C_meqry_elmvw(&p.e, &p.view);
  return p;
}

// The ends of a line in a view's coordinates.
void line_ends(const ElemPtr& line, const double* axis, double* p1, double* p2) {
  double s[2] = {0, 0}, e[2] = {0, 0};
  int32_t status = 0;
  C_mgqry_endpts(&line, s, e, nullptr, nullptr, &status);
  C_geom_t2dpt(2, axis, s, p1);
  C_geom_t2dpt(2, axis, e, p2);
}

// Column c of a placement's rotation (region or line view into space).
void column(const double* placement, int c, double* v) {
  for (int i = 0; i < 3; ++i) v[i] = placement[3 * c + i];
}
// A space vector in a view's coordinates (the rotation's transpose).
void into_view(const double* placement, const double* v, double* out) {
  for (int c = 0; c < 3; ++c)
    out[c] = placement[3 * c] * v[0] + placement[3 * c + 1] * v[1] + placement[3 * c + 2] * v[2];
}

// The direction across the region's plane of another view's normal: that
// view's (0, 0, 1) in the region view (x, y).
void normal_in_region(const double* other, const double* region, double* n) {
  double z[3], v[3];
  column(other, 2, z);
  into_view(region, z, v);
  n[0] = v[0];
  n[1] = v[1];
}

// The axis normal taken across the section view's normal n, so that the
// section view's x and y are the body's distance from the axis and its
// height over the region plane, whichever way the axis line was drawn.
// When the normal turns over, the constant turns with it so that the axis
// stays the same line.
void align_axis(const double* n) {
  MpSession& ms = mp_session();
  const double len = std::hypot(n[0], n[1]);
  const double a = n[1] / len, b = -n[0] / len;
  if (a * ms.axis_line[0] + b * ms.axis_line[1] < 0.0) ms.axis_line[2] = -ms.axis_line[2];
  ms.axis_line[0] = a;
  ms.axis_line[1] = b;
}

}  // namespace

void fkan_placement(const ElemPtr& view, double* placement) {
  double def[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, axis[5] = {0, 0, 1, 0, 1};
  C_meqry_vwdef(&view, def);
  C_meqry_vwaxis(&view, axis);
  // View x and y run along the axis record's direction in the plane; the
  // plane lies in space by the definition's rows.
  const double c = axis[2], s = axis[3];
  const double local[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};  // columns: view x, y, z in the plane
  for (int col = 0; col < 3; ++col)
    for (int i = 0; i < 3; ++i)
      placement[3 * col + i] = def[3 * i] * local[col][0] + def[3 * i + 1] * local[col][1] + def[3 * i + 2] * local[col][2];
  for (int i = 0; i < 3; ++i) placement[9 + i] = def[3 * i] * axis[0] + def[3 * i + 1] * axis[1] + def[9 + i];
}

int32_t fkan_planeln(const double* p1, const double* p2, const double* o, const double* normal, double* s,
                     double* i) {
  double n[2], len = 0.0;
  C_geom_v2norm(normal, n, &len);
  if (len < kLengthThreshold) return 2;
  if (std::fabs(1.0 - len) > kParallelTolerance) return 3;
  const double d[2] = {p2[0] - p1[0], p2[1] - p1[1]};
  const double u = d[0] * n[0] + d[1] * n[1], w = d[0] * n[1] - d[1] * n[0];
  if (std::fabs(w) < kCrossThreshold) return 1;
  *s = u / w;
  const double e[2] = {p1[0] - o[0], p1[1] - o[1]};
  *i = (e[0] * n[0] + e[1] * n[1]) - (e[0] * n[1] - e[1] * n[0]) * *s;
  return 0;
}

void fkan_axisln(const double* region_axis, const ElemPtr& pick, double* line) {
  double s[2], e[2];
  line_ends(pick, region_axis, s, e);
  double n[2] = {s[1] - e[1], e[0] - s[0]}, len = 0.0;
  C_geom_v2norm(n, n, &len);
  line[0] = n[0];
  line[1] = n[1];
  line[2] = n[0] * e[0] + n[1] * e[1];
}

int32_t fkan_planes(const ElemPtr& region_pick) {
  MpSession& ms = mp_session();
  const double* region = ms.placement;
  double s1 = 0, i1 = 0, s2 = 0, i2 = 0, origin[2] = {0, 0}, normal[2] = {0, 0};
  Picked first;
  C_disp_bright(2, &region_pick);
  int32_t r = prompt_step({.prompt = 203, .mask = 1, .traverse = true, .clear_reply = true}, [&](int32_t a) {
    if (a != DLM_ATTN_PICK) return StepAnswer::kPass;
    first = read_pick();
    if (first.type == 1) return StepAnswer::kLeave;
    if (first.type != 2) return StepAnswer::kAgain;
    if (same(first.view, ms.region_view)) return refuse(kMsgWrongView);
    double axis[5], placement[12], p1[2], p2[2], z[3], v[3];
    C_mgoper_activv(&first.view);
    C_meqry_vwaxis(&first.view, axis);
    fkan_placement(first.view, placement);
    line_ends(first.e, axis, p1, p2);
    // The side view's normal seen in the region: the body's x.
    normal_in_region(placement, region, ms.direction);
    // The region's origin and normal seen in the side view.
    for (int k = 0; k < 3; ++k) z[k] = region[9 + k] - placement[9 + k];
    into_view(placement, z, v);
    origin[0] = v[0];
    origin[1] = v[1];
    normal_in_region(region, placement, normal);
    if (fkan_planeln(p1, p2, origin, normal, &s1, &i1) != 0) return refuse(kMsgNoPlane);
    return StepAnswer::kTaken;
  });
  C_disp_bright(1, &region_pick);
  if (r != 0) return r == DLM_ATTN_PICK ? 1 : r;
  C_disp_bright(2, &first.e);
  r = prompt_step({.prompt = 204, .mask = 9, .reply_ends = true}, [&](int32_t a) {
    if (a != DLM_ATTN_PICK) return StepAnswer::kPass;
    const Picked p = read_pick();
    if (p.type != 2) return StepAnswer::kAgain;
    if (same(p.e, first.e) || (!same(p.view, first.view) && !same(p.view, ms.region_view)))
      return refuse(kMsgNoPlane);
    if (same(p.view, ms.region_view)) return refuse(kMsgWrongView);
    double axis[5], p1[2], p2[2];
    C_meqry_vwaxis(&first.view, axis);
    line_ends(p.e, axis, p1, p2);
    if (fkan_planeln(p1, p2, origin, normal, &s2, &i2) != 0) return refuse(kMsgNoPlane);
    return StepAnswer::kTaken;
  });
  C_disp_bright(1, &first.e);
  if (r != 0) return r;
  if (i2 < i1) {
    std::swap(i1, i2);
    std::swap(s1, s2);
  }
  ms.slopes[0] = s1;
  ms.slopes[1] = s2;
  ms.intercepts[0] = i1;
  ms.intercepts[1] = i2;
  DLM_msg_clrlin(3);
  return 0;
}

int32_t fkan_halfrev(const ElemPtr& axis_pick, const double* p1, const double* p2) {
  MpSession& ms = mp_session();
  Picked section;
  double section_normal[2] = {0, 0};
  int32_t r = prompt_step({.prompt = 247, .mask = 1}, [&](int32_t a) {
    if (a != DLM_ATTN_PICK) return StepAnswer::kPass;
    section = read_pick();
    if (section.type != 2) return StepAnswer::kAgain;
    if (same(section.view, ms.region_view)) return refuse(kMsgWrongView);
    double placement[12], n[2], s = 0, i = 0, o[2] = {0, 0};
    fkan_placement(section.view, placement);
    normal_in_region(placement, ms.placement, n);
    if (fkan_planeln(p1, p2, o, n, &s, &i) != 1) return refuse(kMsgNoPlane);
    section_normal[0] = n[0];
    section_normal[1] = n[1];
    return StepAnswer::kTaken;
  });
  C_disp_bright(1, &axis_pick);
  if (r != 0) return r;
  // The side is read in the section view: the body's axes must agree
  // with it, or the half turn would land on the other side whenever the
  // axis line was drawn the other way.
  align_axis(section_normal);
  C_disp_bright(2, &section.e);
  double axis[5], line[3];
  C_meqry_vwaxis(&section.view, axis);
  fkan_axisln(axis, section.e, line);
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  DLM_msg_pcmsg(211);
  r = prompt_step({.mask = 2}, [&](int32_t a) {
    if (a != DLM_ATTN_POSITION) return StepAnswer::kPass;
    double k[2], v[2];
    DLM_attn_ind(k);
    C_geom_t2dpt(2, axis, k, v);
    const double e = line[1] * v[1] + line[0] * v[0] - line[2];
    ms.sweep = M_PI;
    ms.centre = std::atan2(line[1], line[0]) + (e < kSideThreshold ? M_PI : 0.0) - std::atan2(axis[3], axis[2]);
    return StepAnswer::kTaken;
  });
  C_disp_bright(1, &section.e);
  return r;
}

namespace {

// The sector prompts' lines: each section line as it lies (a, b, c) in the
// section view, and the normal that faces the sector side.  The side is
// turned on a copy of the normal only, so the line itself (and with it the
// corner x0) never changes when a side is chosen again.
struct SectionLine {
  Picked pick;
  double line[3] = {0, 0, 0};
  double normal[2] = {0, 0};
};

SectionLine section_line(const Picked& p) {
  SectionLine l;
  l.pick = p;
  double axis[5];
  C_meqry_vwaxis(&p.view, axis);
  fkan_axisln(axis, p.e, l.line);
  l.normal[0] = l.line[0];
  l.normal[1] = l.line[1];
  return l;
}

// The indicated position in the section view's coordinates.
void section_position(const ElemPtr& view, double* v) {
  double k[2] = {0, 0}, axis[5];
  DLM_attn_ind(k);
  C_meqry_vwaxis(&view, axis);
  C_geom_t2dpt(2, axis, k, v);
}

bool is_section_view(const Picked& p, const double* p1, const double* p2) {
  double placement[12], n[2], s = 0, i = 0, o[2] = {0, 0};
  fkan_placement(p.view, placement);
  normal_in_region(placement, mp_session().placement, n);
  return fkan_planeln(p1, p2, o, n, &s, &i) == 1;
}

// A line picked at a sector prompt: handed back in pending (the step
// leaves), anything else passed over.
StepAnswer hand_back(Picked* pending, bool* handed) {
  const Picked p = read_pick();
  if (p.type != 2) return StepAnswer::kAgain;
  *pending = p;
  *handed = true;
  return StepAnswer::kLeave;
}

// The position indicated in the section view, from the corner x0.
void from_corner(const SectionLine& first, const double* x0, double* k) {
  section_position(first.pick.view, k);
  k[0] -= x0[0];
  k[1] -= x0[1];
}

// The sector's sides and the inside of the sector, by indicated positions;
// -1 when a line is picked meanwhile (handed back in pending).
int32_t fkan_sectdir(const SectionLine& first, const SectionLine& second, const double* x0, Picked* pending) {
  MpSession& ms = mp_session();
  double n1[2] = {first.normal[0], first.normal[1]}, n2[2] = {second.normal[0], second.normal[1]};
  bool handed = false;
  int32_t r = prompt_step({.prompt = 210, .mask = 3, .clear_reply = true}, [&](int32_t a) {
    if (a == DLM_ATTN_PICK) return hand_back(pending, &handed);
    if (a != DLM_ATTN_POSITION) return StepAnswer::kPass;
    double k[2];
    from_corner(first, x0, k);
    // The second line's half on the side of the position.
    if (n2[1] * k[0] - n2[0] * k[1] < kSideThreshold) n2[0] = -n2[0], n2[1] = -n2[1];
    return StepAnswer::kTaken;
  });
  if (handed) return -1;
  if (r == 0) r = prompt_step({.prompt = 211, .mask = 2}, [&](int32_t a) {
    if (a != DLM_ATTN_POSITION) return StepAnswer::kPass;
    double k[2];
    from_corner(first, x0, k);
    const double s1 = n1[0] * k[0] + n1[1] * k[1], s2 = n2[0] * k[0] + n2[1] * k[1];
    if (s1 < kSideThreshold || s2 > kSideThreshold) {
      std::swap(n1[0], n2[0]);
      std::swap(n1[1], n2[1]);
    }
    double t1 = std::atan2(n2[1], n2[0]);
    const double t2 = std::atan2(n1[1], n1[0]);
    while (t1 < t2) t1 += 2.0 * M_PI;
    double axis[5];
    C_meqry_vwaxis(&first.pick.view, axis);
    // The bisector of the two normals turned back a quarter is the
    // bisector of the two half-lines, less the section view's rotation.
    ms.sweep = t1 - t2;
    ms.centre = (t1 + t2) / 2.0 - M_PI / 2.0 - std::atan2(axis[3], axis[2]);
    return StepAnswer::kTaken;
  });
  C_disp_bright(1, &first.pick.e);
  C_disp_bright(1, &second.pick.e);
  return r;
}

// The sector between the first section line and a second one of the same
// view; -1 when a line is picked at the first prompt (handed back).
int32_t fkan_sector(const SectionLine& first_in, const double* p1, const double* p2, Picked* pending) {
  SectionLine first = first_in;
  double q1[2] = {0, 0};
  bool handed = false;
  int32_t r = prompt_step({.prompt = 208, .mask = 3, .clear_reply = true}, [&](int32_t a) {
    if (a == DLM_ATTN_PICK) return hand_back(pending, &handed);
    if (a != DLM_ATTN_POSITION) return StepAnswer::kPass;
    section_position(first.pick.view, q1);
    return StepAnswer::kTaken;
  });
  if (handed) return -1;
  if (r != 0) {
    C_disp_bright(1, &first.pick.e);
    return r;
  }
  SectionLine second;
  double x0[2] = {0, 0};
  bool asked = false, have_pick = false;
  Picked p;
  // After a refused line the prompt goes on with the lines already kept.
  auto ask_again = [&]() -> int32_t {
    const int32_t d = fkan_sectdir(first, second, x0, &p);
    if (d == -1) have_pick = true;
    return d;
  };
  for (;;) {
    if (!have_pick) {
      DLM_msg_clrlin(2);
      DLM_msg_clrlin(3);
      DLM_msg_pcmsg(209);
      DLM_attn_attn(1, &r);
      if (r == DLM_ATTN_END) break;
      if (r == DLM_ATTN_MENU) {
        if (draftfn_frame::menu_ends_step()) break;
        continue;
      }
      if (r != DLM_ATTN_PICK) continue;
      p = read_pick();
    }
    have_pick = false;
    if (p.type != 2) continue;
    const bool usable = !same(p.view, mp_session().region_view) && same(p.view, first.pick.view) &&
                        is_section_view(p, p1, p2);
    const SectionLine line = usable ? section_line(p) : SectionLine{};
    const double det = line.line[1] * first.line[0] - first.line[1] * line.line[0];
    if (!usable || std::fabs(det) < kParallelTolerance) {
      DLM_msg_pcmsg(kMsgNoPlane);
      if (!asked) continue;
      r = ask_again();
      if (r == -1) continue;
      return r;
    }
    if (asked) C_disp_bright(1, &second.pick.e);
    C_disp_bright(2, &p.e);
    second = line;
    x0[0] = (first.line[2] * second.line[1] - first.line[1] * second.line[2]) / det;
    x0[1] = (second.line[2] * first.line[0] - first.line[2] * second.line[0]) / det;
    // The first line's half on the side of the first position.
    first.normal[0] = first.line[0];
    first.normal[1] = first.line[1];
    const double k[2] = {q1[0] - x0[0], q1[1] - x0[1]};
    if (first.normal[1] * k[0] - k[1] * first.normal[0] < kSideThreshold)
      first.normal[0] = -first.normal[0], first.normal[1] = -first.normal[1];
    DLM_msg_clrlin(3);
    asked = true;
    r = ask_again();
    if (r == -1) continue;
    return r;
  }
  C_disp_bright(1, &first.pick.e);
  if (asked) C_disp_bright(1, &second.pick.e);
  return r;
}

}  // namespace

int32_t fkan_axis(const ElemPtr& region_pick) {
  MpSession& ms = mp_session();
  Picked axis_line;
  C_disp_bright(2, &region_pick);
  // The prompt shows the wall thickness with it.
  const PromptStep axis_step = {.prompt = 206,
                                .mask = 1,
                                .traverse = true,
                                .clear_reply = true,
                                .also = [] { DLM_msg_pcmsgd(96, 1, &mp_session().wall); }};
  int32_t r = prompt_step(axis_step, [&](int32_t a) {
    if (a != DLM_ATTN_PICK) return StepAnswer::kPass;
    axis_line = read_pick();
    if (axis_line.type == 1) return StepAnswer::kLeave;
    if (axis_line.type != 2) return StepAnswer::kAgain;
    if (!same(axis_line.view, ms.region_view)) return refuse(kMsgNoPlane);
    return StepAnswer::kTaken;
  });
  C_disp_bright(1, &region_pick);
  if (r != 0) return r == DLM_ATTN_PICK ? 1 : r;
  double p1[2], p2[2];
  auto take_axis = [&]() {
    C_disp_bright(2, &axis_line.e);
    C_mgoper_activv(&ms.region_view);
    line_ends(axis_line.e, ms.region_axis, p1, p2);
    fkan_axisln(ms.region_axis, axis_line.e, ms.axis_line);
    DLM_msg_clrlin(3);
  };
  take_axis();
  for (;;) {
    DLM_menu_enabled(1, -1, 1, -2);
    DLM_msg_clrlin(2);
    DLM_msg_pcmsg(207);
    C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 0, 0, 1);
    DLM_attn_attn(1, &r);
    if (r == DLM_ATTN_END) {
      C_disp_bright(1, &axis_line.e);
      return r;
    }
    if (r == DLM_ATTN_MENU) {
      int32_t g = 0, it = 0;
      DLM_attn_mnuslt(&g, &it);
      if (g == -1) {
        C_disp_bright(1, &axis_line.e);
        return DLM_ATTN_MENU;
      }
      if (g != 1) continue;
      if (it == 1) return fkan_halfrev(axis_line.e, p1, p2);
      ms.sweep = 2.0 * M_PI;
      ms.centre = 0.0;
      C_disp_bright(1, &axis_line.e);
      return 0;
    }
    if (r == DLM_ATTN_PICK) {
      Picked p = read_pick();
      bool have_section = false;
      SectionLine section;
      // A line picked at a sector prompt is treated here as if it had been
      // picked at the sweep prompt.
      while (p.type == 2) {
        if (same(p.view, ms.region_view)) {
          if (have_section) {
            DLM_msg_pcmsg(kMsgNoPlane);
            r = fkan_sector(section, p1, p2, &p);
            if (r == -1) continue;
            return r;
          }
          // Another line of the region view becomes the axis.
          C_disp_bright(1, &axis_line.e);
          axis_line = p;
          take_axis();
          break;
        }
        double placement[12], n[2];
        fkan_placement(p.view, placement);
        normal_in_region(placement, ms.placement, n);
        if (!is_section_view(p, p1, p2)) {
          DLM_msg_pcmsg(kMsgNoPlane);
          if (!have_section) break;
          r = fkan_sector(section, p1, p2, &p);
          if (r == -1) continue;
          return r;
        }
        C_disp_bright(1, have_section ? &section.pick.e : &axis_line.e);
        C_disp_bright(2, &p.e);
        align_axis(n);
        section = section_line(p);
        have_section = true;
        r = fkan_sector(section, p1, p2, &p);
        if (r == -1) continue;
        return r;
      }
    }
  }
}

}  // namespace draftfn_analysis

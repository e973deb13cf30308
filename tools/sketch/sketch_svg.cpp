#include "tools/sketch/sketch_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

namespace sketch {

namespace {

constexpr double kPanel = 400.0;   // panel size in pixels
constexpr double kMargin = 30.0;

const char* status_colour(ksl::g_status s) {
  switch (s) {
    case ksl::G_FIXED: return "#000000";
    case ksl::G_OVER_DEFINED: return "#d62728";
    case ksl::G_NON_ALGEBRAIC: return "#8c564b";
    case ksl::G_NOT_CONSISTENT: return "#ff7f0e";
    case ksl::G_NOT_CHANGED: return "#9467bd";
    case ksl::G_WELL_DEFINED: return "#2ca02c";
    case ksl::G_UNDER_DEFINED: return "#1f77b4";
    default: return "#7f7f7f";
  }
}

struct box {
  double x0 = std::numeric_limits<double>::max(), y0 = x0;
  double x1 = -x0, y1 = -x0;
  void add(double x, double y, double r = 0.0) {
    x0 = std::min(x0, x - r);
    y0 = std::min(y0, y - r);
    x1 = std::max(x1, x + r);
    y1 = std::max(y1, y + r);
  }
};

void extend(box& b, const std::vector<app_geometry>& gs) {
  for (const app_geometry& g : gs) {
    const auto& v = g.values;
    switch (g.source->type) {
      case ksl::KSL_CIRCLE: b.add(v[0], v[1], v[2]); break;
      case ksl::KSL_ELLIPSE: b.add(v[0], v[1], std::max(v[4], v[5])); break;
      default: b.add(v[0], v[1]); break;
    }
  }
}

// Maps model coordinates into one panel (y up in the model, down in SVG).
struct view {
  double ox, scale, cx, cy;
  double x(double mx) const { return ox + kPanel / 2 + (mx - cx) * scale; }
  double y(double my) const { return kMargin + kPanel / 2 - (my - cy) * scale; }
};

void draw_panel(std::string& svg, const std::vector<app_geometry>& gs, const view& v,
                const char* title, bool coloured, int panel) {
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "<clipPath id=\"p%d\"><rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\"/></clipPath>\n"
                "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"none\" stroke=\"#cccccc\"/>\n"
                "<text x=\"%g\" y=\"%g\" font-size=\"14\">%s</text>\n<g clip-path=\"url(#p%d)\">\n",
                panel, v.ox, kMargin, kPanel, kPanel, v.ox, kMargin, kPanel, kPanel, v.ox,
                kMargin - 8, title, panel);
  svg += buf;
  double reach = 4 * kPanel / v.scale;
  for (const app_geometry& g : gs) {
    const char* colour = coloured ? status_colour(g.status) : "#555555";
    const auto& p = g.values;
    switch (g.source->type) {
      case ksl::KSL_POINT:
        std::snprintf(buf, sizeof buf, "<circle cx=\"%g\" cy=\"%g\" r=\"3\" fill=\"%s\"/>\n",
                      v.x(p[0]), v.y(p[1]), colour);
        break;
      case ksl::KSL_LINE: {
        double n = std::hypot(p[2], p[3]);
        double dx = p[2] / n * reach, dy = p[3] / n * reach;
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\" stroke=\"%s\"/>\n",
                      v.x(p[0] - dx), v.y(p[1] - dy), v.x(p[0] + dx), v.y(p[1] + dy), colour);
        break;
      }
      case ksl::KSL_CIRCLE:
        std::snprintf(buf, sizeof buf,
                      "<circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"none\" stroke=\"%s\"/>\n",
                      v.x(p[0]), v.y(p[1]), p[2] * v.scale, colour);
        break;
      case ksl::KSL_ELLIPSE: {
        double angle = -std::atan2(p[3], p[2]) * 180.0 / 3.14159265358979323846;
        std::snprintf(buf, sizeof buf,
                      "<ellipse cx=\"%g\" cy=\"%g\" rx=\"%g\" ry=\"%g\" fill=\"none\" stroke=\"%s\" "
                      "transform=\"rotate(%g %g %g)\"/>\n",
                      v.x(p[0]), v.y(p[1]), p[4] * v.scale, p[5] * v.scale, colour, angle,
                      v.x(p[0]), v.y(p[1]));
        break;
      }
      default:
        buf[0] = '\0';
        break;
    }
    svg += buf;
    std::snprintf(buf, sizeof buf, "<text x=\"%g\" y=\"%g\" font-size=\"10\" fill=\"%s\">",
                  v.x(p[0]) + 4, v.y(p[1]) - 4, colour);
    svg += buf;
    svg += g.source->name;  // names are identifiers: nothing to escape
    svg += "</text>\n";
  }
  svg += "</g>\n";
}

}  // namespace

std::string sketch_svg(const run_result& r) {
  box b;
  extend(b, r.before);
  extend(b, r.after);
  if (r.before.empty()) b.add(0, 0);
  double size = std::max({b.x1 - b.x0, b.y1 - b.y0, 1e-9});
  double scale = (kPanel - 2 * kMargin) / size;
  double cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
  char head[256];
  std::snprintf(head, sizeof head,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" "
                "font-family=\"sans-serif\">\n",
                2 * kPanel + 3 * kMargin, kPanel + 2 * kMargin);
  std::string svg = head;
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  draw_panel(svg, r.before, view{kMargin, scale, cx, cy}, "before", false, 1);
  draw_panel(svg, r.after, view{2 * kMargin + kPanel, scale, cx, cy}, "after", true, 2);
  svg += "</svg>\n";
  return svg;
}

bool write_sketch_svg(const std::string& path, const run_result& r, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << sketch_svg(r);
  if (!out) {
    *error = path + ": cannot write";
    return false;
  }
  return true;
}

}  // namespace sketch

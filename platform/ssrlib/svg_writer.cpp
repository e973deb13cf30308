// SVG pictures of a view of the display record.
#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/markup_text.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/drawing_range.h"
#include "platform/coreutil/elem_shape.h"
#include "platform/ssrlib/ssrlib_host.h"
#include "platform/ssrlib/ssrlib_lattice.h"
#include "platform/ssrlib/svg_hidden.h"

namespace {

using coreutil_shape::Piece;
using coreutil_shape::Shape;

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kHiddenBit = 0x2;
constexpr int32_t kHighlightBit = 0x800;
constexpr int kAttrWordBits = 9;

std::string num(double v) { return ssrlib_svg::svg_number(v); }

// Texts keep Shift-JIS bytes; the picture needs UTF-8.  Bytes that do not
// convert become '?'.
std::string to_utf8(const std::string& bytes) {
  bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return bytes;
  iconv_t cd = iconv_open("UTF-8", "SHIFT_JIS");
  std::string out;
  if (cd != reinterpret_cast<iconv_t>(-1)) {
    std::string in = bytes;
    out.resize(in.size() * 4 + 4);
    char* ip = in.data();
    char* op = out.data();
    size_t il = in.size(), ol = out.size();
    while (il > 0) {
      if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1)) break;
      if (ol == 0) break;
      *op++ = '?', --ol, ++ip, --il;  // skip a byte that does not convert
    }
    out.resize(out.size() - ol);
    iconv_close(cd);
    return out;
  }
  for (char c : bytes) out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
  return out;
}

const char* class_of(const Shape& s) {
  if (s.compound) return "dimension";
  if (s.pieces.empty()) return "element";
  const Piece& p = s.pieces.front();
  switch (p.kind) {
    case Piece::kPoint: return "point";
    case Piece::kLine: return "line";
    case Piece::kArc: return coreutil_range::arc_sweep(p.a0, p.a1) >= 2 * kPi - 1e-9 ? "circle" : "arc";
    case Piece::kCubic: case Piece::kPolyline: return "curve";
    case Piece::kText: return "text";
  }
  return "element";
}

struct Bounds {
  double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
  void add(double x, double y) {
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  bool empty() const { return x0 > x1; }
};

// Where a text's characters start on its base line and how long they are
// drawn.  A text with a character width is drawn as long as the display
// measures it (SSR_ssr_GetNoteInfo: chars x width + (chars - 1) x gap),
// placed by its alignment; others start at their origin with an estimate.
struct TextRun {
  double x = 0, y = 0, length = 0;
  bool measured = false;
};
TextRun text_run(const Piece& p) {
  TextRun r{p.xy[0], p.xy[1], 0.6 * p.height * static_cast<double>(p.text.size()), false};
  if (!(p.char_width > 0.0) || p.drawn_chars <= 0) return r;
  const double w = p.char_width, n = p.drawn_chars;
  r.length = std::max(n * w + (n - 1) * p.char_gap, 0.0);
  r.measured = true;
  double along = 0.0;
  switch (p.alignment) {
    case 1: along = -w / 2.0; break;
    case 2: along = -r.length / 2.0; break;
    case 3: along = -r.length + w / 2.0; break;
    default: return r;
  }
  const double up = -p.height / 2.0;  // an aligned text's origin is the middle of its characters
  const double c = std::cos(p.angle), s = std::sin(p.angle);
  r.x += along * c - up * s;
  r.y += along * s + up * c;
  return r;
}

void add_bounds(const Shape& s, Bounds& b) {
  for (const Shape& m : s.members) add_bounds(m, b);
  for (const Piece& p : s.pieces) {
    std::vector<double> pts = coreutil_shape::outline(p);
    for (size_t i = 0; i + 1 < pts.size(); i += 2) b.add(pts[i], pts[i + 1]);
    if (p.kind == Piece::kText) {
      const TextRun r = text_run(p);
      double c = std::cos(p.angle), s2 = std::sin(p.angle);
      b.add(r.x, r.y);
      b.add(r.x + r.length * c, r.y + r.length * s2);
      b.add(r.x - p.height * s2, r.y + p.height * c);
    }
  }
}

// Model y runs up, SVG y down: every y is negated.
void write_piece(std::ostream& o, const Piece& p, double mark) {
  switch (p.kind) {
    case Piece::kPoint:
      o << "<circle class=\"mark\" cx=\"" << num(p.xy[0]) << "\" cy=\"" << num(-p.xy[1]) << "\" r=\"" << num(mark)
        << "\"/>";
      break;
    case Piece::kLine:
      o << "<line x1=\"" << num(p.xy[0]) << "\" y1=\"" << num(-p.xy[1]) << "\" x2=\"" << num(p.xy[2])
        << "\" y2=\"" << num(-p.xy[3]) << "\"/>";
      break;
    case Piece::kArc: {
      const double sweep = coreutil_range::arc_sweep(p.a0, p.a1);
      if (sweep >= 2 * kPi - 1e-9) {
        o << "<circle cx=\"" << num(p.cx) << "\" cy=\"" << num(-p.cy) << "\" r=\"" << num(p.r) << "\"/>";
        break;
      }
      double sx = p.cx + p.r * std::cos(p.a0), sy = p.cy + p.r * std::sin(p.a0);
      double ex = p.cx + p.r * std::cos(p.a0 + sweep), ey = p.cy + p.r * std::sin(p.a0 + sweep);
      // Counter-clockwise in the model is counter-clockwise on the page,
      // which is SVG's negative sweep once y runs down.
      o << "<path d=\"M " << num(sx) << " " << num(-sy) << " A " << num(p.r) << " " << num(p.r) << " 0 "
        << (sweep > kPi ? 1 : 0) << " 0 " << num(ex) << " " << num(-ey) << "\"/>";
      break;
    }
    case Piece::kCubic: {
      o << "<path d=\"M " << num(p.xy[0]) << " " << num(-p.xy[1]);
      for (size_t i = 2; i + 6 <= p.xy.size(); i += 6)
        o << " C " << num(p.xy[i]) << " " << num(-p.xy[i + 1]) << " " << num(p.xy[i + 2]) << " "
          << num(-p.xy[i + 3]) << " " << num(p.xy[i + 4]) << " " << num(-p.xy[i + 5]);
      o << "\"/>";
      break;
    }
    case Piece::kPolyline: {
      o << "<polyline points=\"";
      for (size_t i = 0; i + 1 < p.xy.size(); i += 2) o << (i ? " " : "") << num(p.xy[i]) << "," << num(-p.xy[i + 1]);
      o << "\"/>";
      break;
    }
    case Piece::kText: {
      double deg = p.angle * 180.0 / kPi;
      const TextRun r = text_run(p);
      o << "<text x=\"" << num(r.x) << "\" y=\"" << num(-r.y) << "\" font-size=\"" << num(p.height) << "\"";
      if (r.measured) o << " textLength=\"" << num(r.length) << "\" lengthAdjust=\"spacingAndGlyphs\"";
      if (std::fabs(deg) > 1e-9)
        o << " transform=\"rotate(" << num(-deg) << " " << num(r.x) << " " << num(-r.y) << ")\"";
      o << ">" << markup::text(to_utf8(p.text)) << "</text>";
      break;
    }
  }
}

bool highlighted(const ElemPtr& e) {
  int32_t attr[kElemAttrWords] = {};
  return C_mgqry_retrvh(&e, attr) == 0 && (attr[kAttrWordBits] & kHighlightBit);
}

bool hidden(const ElemPtr& e) {
  int32_t attr[kElemAttrWords] = {};
  return C_mgqry_retrvh(&e, attr) != 0 || (attr[kAttrWordBits] & kHiddenBit);
}

void write_shape(std::ostream& o, const Shape& s, double mark, bool lit, const std::string& indent) {
  bool hl = lit || highlighted(s.elem);
  o << indent << "<g class=\"" << class_of(s) << (hl ? " highlight" : "") << "\" data-elem=\"" << s.elem.model
    << "/" << s.elem.elem << "\">";
  if (s.compound) {
    o << "\n";
    for (const Shape& m : s.members) write_shape(o, m, mark, hl, indent + "  ");
    o << indent;
  } else if (!ssrlib_svg::write_hidden(o, s.elem, mark)) {
    for (const Piece& p : s.pieces) write_piece(o, p, mark);
  }
  o << "</g>\n";
}

void members_of(const Shape& s, std::set<std::pair<int32_t, int32_t>>& out) {
  for (const Shape& m : s.members) {
    out.insert({m.elem.model, m.elem.elem});
    members_of(m, out);
  }
}

// The elements a detail holds at any depth: a detail is drawn in no view
// of its own, so its picture takes what it holds rather than what is shown.
std::vector<ElemPtr> held_by(const ElemPtr& detail) {
  std::vector<ElemPtr> out;
  C_mgoper_rsttrv(1);
  C_mltmi_mistrv(1);
  if (C_mltmi_mitrve(1, &detail) == 0) {
    ElemPtr cur{0, 0}, next{};
    while (C_mgqry_nexte(&cur, &next) == 0 && next.elem != 0) {
      cur = next;
      ElemPtr up = cur, owner{};
      for (int depth = 0; depth < 512 && C_mgqry_getvwptr(&up, &owner) == 0 && owner.elem != 0; ++depth) {
        if (owner == detail) {
          out.push_back(cur);
          break;
        }
        up = owner;
      }
    }
  }
  C_mltmi_mistrv(2);
  C_mgoper_rsttrv(2);
  return out;
}

}  // namespace

namespace ssrlib_host {

namespace {

// What a drawing area shows of the model: the rectangle seen and the
// picture's size in pixels.
struct AreaFrame {
  double x0, y0, x1, y1;
  double width, height;
};

// Every element of a drawing that has a drawn form: a drawing area shows
// the whole drawing bound to it.
std::vector<ElemPtr> drawing_of(int32_t instance) {
  std::vector<ElemPtr> out;
  const int32_t current = MD.current_instance;
  C_mgoper_rsttrv(1);
  C_mltmi_mistrv(1);
  ElemPtr scope{instance, 0};
  if (C_mltmi_mitrve(1, &scope) == 0) {
    C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 8, 1);
    ElemPtr cur{0, 0}, next{};
    while (C_mgqry_nexte(&cur, &next) == 0 && next.elem != 0) out.push_back(cur = next);
  }
  C_mltmi_mistrv(2);
  C_mgoper_rsttrv(2);
  if (MD.current_instance != current) C_mltmi_micrnt(current);
  return out;
}

// The outermost part element above an element whose box flag is set: a
// part shown as its box (a reference part switched to it) is pictured as
// the rectangle round what it holds.
ElemPtr boxed_part(const ElemPtr& e) {
  constexpr int32_t kPartElementType = 2003;
  ElemPtr found{0, 0}, cur = e;
  for (int i = 0; i < 512 && cur.elem != 0; ++i) {
    const int32_t type = C_mgqry_getgt(&cur);
    if (type == ELEM_VIEW) break;
    if (type == kPartElementType && C_meqry_getnbxb(&cur) == 1) found = cur;
    if (!ssrlib_host::drawn_through(&cur)) break;
  }
  return found;
}

// A title cut into lines at its spaces, each line no wider than `pixels` in
// the title's bold 13-pixel font (taken as 8.5 pixels a character, wide
// enough for the capitals and digits that titles hold); a word longer than
// a line stands on a line of its own.
std::vector<std::string> title_lines(const std::string& title, double pixels) {
  std::vector<std::string> lines;
  const size_t most = static_cast<size_t>(std::max(pixels / 8.5, 10.0));
  std::string line;
  size_t chars = 0;  // of the line, UTF-8 continuation bytes not counted
  for (size_t at = 0; at < title.size();) {
    size_t end = title.find(' ', at);
    if (end == std::string::npos) end = title.size();
    const std::string word = title.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    size_t word_chars = 0;
    for (char c : word) word_chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (!line.empty() && chars + 1 + word_chars > most) lines.push_back(line), line.clear(), chars = 0;
    if (!line.empty()) line += ' ', ++chars;
    line += word, chars += word_chars;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string picture(const ElemPtr& view, const AreaFrame* area, ssrlib_host::PictureOptions* options) {
  std::vector<Shape> shapes;
  std::set<std::pair<int32_t, int32_t>> inside;  // members drawn with their compound
  for (const ElemPtr& e : area ? drawing_of(view.model) : C_mgqry_getgt(&view) == ELEM_DETAIL ? held_by(view) : shown(view)) {
    Shape s;
    if (hidden(e) || !coreutil_shape::shape_of(e, &s)) continue;
    members_of(s, inside);
    shapes.push_back(std::move(s));
  }
  std::erase_if(shapes, [&](const Shape& s) { return inside.count({s.elem.model, s.elem.elem}) > 0; });
  std::map<std::pair<int32_t, int32_t>, Bounds> boxes;  // by boxed part element
  std::erase_if(shapes, [&](const Shape& s) {
    const ElemPtr part = boxed_part(s.elem);
    if (part.elem == 0) return false;
    add_bounds(s, boxes[{part.model, part.elem}]);
    return true;
  });

  Bounds b;
  for (const Shape& s : shapes) add_bounds(s, b);
  for (const auto& [part, box] : boxes) b.add(box.x0, box.y0), b.add(box.x1, box.y1);
  if (b.empty()) b.add(0, 0), b.add(100, 100);
  // An area's picture shows exactly the rectangle the area sees, at the
  // area's size; a view's is fitted round its elements.
  if (area) b = Bounds{}, b.add(area->x0, area->y0), b.add(area->x1, area->y1);
  double w = std::max(b.x1 - b.x0, 1e-6), h = std::max(b.y1 - b.y0, 1e-6);
  double size = std::max(w, h), margin = area ? 0.0 : size * 0.05;
  // A frame handed in keeps its scale and its stroke; the rectangle grows
  // to hold this drawing too, with a margin where the drawing reaches out
  // of the frame.
  const bool framed = options && options->frame.set && options->frame.pixels_per_unit > 0;
  if (framed) {
    b.add(b.x0 - margin, b.y0 - margin), b.add(b.x1 + margin, b.y1 + margin);
    b.add(options->frame.x0, options->frame.y0), b.add(options->frame.x1, options->frame.y1);
    w = b.x1 - b.x0, h = b.y1 - b.y0, margin = 0.0;
  }
  double stroke = framed ? options->frame.stroke : size / 400.0;
  char id[3] = "  ";
  coreutil_host::view_info(view, id, nullptr);

  std::ostringstream o;
  double px = framed ? options->frame.pixels_per_unit : (area ? area->width : 800.0) / (w + 2 * margin);
  if (options)
    options->frame = ssrlib_host::PictureFrame{true, b.x0 - margin, b.y0 - margin, b.x1 + margin, b.y1 + margin, px, stroke};
  // The title: a band above the drawing, of 30 pixels and 17 more for each
  // further line that a title too long for the picture's width takes.
  const std::vector<std::string> title =
      options ? title_lines(to_utf8(options->title), (w + 2 * margin) * px - 16.0) : std::vector<std::string>{};
  const double band = title.empty() ? 0.0 : (30.0 + 17.0 * static_cast<double>(title.size() - 1)) / px;
  o << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" << num(b.x0 - margin) << " " << num(-b.y1 - margin - band)
    << " " << num(w + 2 * margin) << " " << num(h + 2 * margin + band) << "\" width=\"" << num((w + 2 * margin) * px)
    << "\" height=\"" << num((h + 2 * margin + band) * px) << "\">\n";
  o << "<title>view " << markup::text(id) << " (" << view.model << "/" << view.elem << ")";
  if (area)
    o << " in a drawing area, centre " << num((b.x0 + b.x1) / 2) << " " << num((b.y0 + b.y1) / 2) << ", "
      << num(area->width) << " by " << num(area->height) << " pixels";
  o << "</title>\n";
  o << "<style>g{fill:none;stroke:#1a1a1a;stroke-width:" << num(stroke)
    << "} g.highlight{stroke:#d01010} circle.mark{fill:#1a1a1a} g.highlight circle.mark{fill:#d01010}"
       " text{fill:#1a1a1a;stroke:none;font-family:sans-serif} g.highlight text{fill:#d01010}</style>\n";
  o << "<rect x=\"" << num(b.x0 - margin) << "\" y=\"" << num(-b.y1 - margin - band) << "\" width=\"" << num(w + 2 * margin)
    << "\" height=\"" << num(h + 2 * margin + band) << "\" fill=\"#ffffff\" stroke=\"none\"/>\n";
  for (size_t i = 0; i < title.size(); ++i)
    o << "<text class=\"title\" x=\"" << num(b.x0 - margin + 8.0 / px) << "\" y=\""
      << num(-b.y1 - margin - band + (20.0 + 17.0 * static_cast<double>(i)) / px) << "\" font-size=\"" << num(13.0 / px)
      << "\" style=\"fill:#1a1a1a;stroke:none;font-family:sans-serif;font-weight:bold\">"
      << markup::text(title[i]) << "</text>\n";
  const double bounds[4] = {b.x0 - margin, b.y0 - margin, b.x1 + margin, b.y1 + margin};
  o << ssrlib_lattice::svg_lines(view, bounds, stroke);
  for (const Shape& s : shapes) write_shape(o, s, stroke * 2.5, false, "");
  for (const auto& [part, box] : boxes)
    o << "<g class=\"box\" data-elem=\"" << part.first << "/" << part.second << "\"><rect x=\"" << num(box.x0)
      << "\" y=\"" << num(-box.y1) << "\" width=\"" << num(box.x1 - box.x0) << "\" height=\"" << num(box.y1 - box.y0)
      << "\"/></g>\n";
  o << "</svg>\n";
  return o.str();
}

bool write_text(const std::string& text, const std::string& path, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    if (error) *error = path + ": cannot be written";
    return false;
  }
  out << text;
  out.close();
  if (!out) {
    if (error) *error = path + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace

std::string svg_of(const ElemPtr& view) { return picture(view, nullptr, nullptr); }

bool write_svg(const ElemPtr& view, const std::string& path, std::string* error) {
  return write_text(svg_of(view), path, error);
}

std::string svg_of(const ElemPtr& view, PictureOptions* options) { return picture(view, nullptr, options); }

bool write_svg(const ElemPtr& view, PictureOptions* options, const std::string& path, std::string* error) {
  return write_text(svg_of(view, options), path, error);
}

std::string svg_of_area(const ElemPtr& view, const double* parms, int32_t width, int32_t height, double unit) {
  const double scale = parms[3] > 0.0 ? parms[3] : 1.0, per_pixel = 1.0 / ((unit > 0.0 ? unit : 1.0) * scale);
  const double w = std::max(width, 1), h = std::max(height, 1);
  const AreaFrame area{parms[0] - w * per_pixel / 2, parms[1] - h * per_pixel / 2, parms[0] + w * per_pixel / 2,
                       parms[1] + h * per_pixel / 2, w, h};
  return picture(view, &area, nullptr);
}

bool write_area_svg(const ElemPtr& view, const double* parms, int32_t width, int32_t height, double unit,
                    const std::string& path, std::string* error) {
  return write_text(svg_of_area(view, parms, width, height, unit), path, error);
}

}  // namespace ssrlib_host

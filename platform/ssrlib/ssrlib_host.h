// Control of the display stand-in for the host program and tests: the
// record of what is drawn, and SVG pictures of a view.
#ifndef TARVEX_PLATFORM_SSRLIB_SSRLIB_HOST_H
#define TARVEX_PLATFORM_SSRLIB_SSRLIB_HOST_H

#include <cstdint>
#include <string>
#include <vector>

#include "common/elem.h"

namespace ssrlib_host {

// Empties the record and the journal.
void reset();

// The next `count` display updates (SSR_ssr_ssr mode 3) report that they
// drew nothing (status 0).
void fail_updates(int32_t count);

// Every display call, one a line ("draw 1/13", "off 1/13", "expose 1",
// "clear", "clear window K", "update", ...).
const std::vector<std::string>& journal();

// The view an element is drawn on: its owner chain's view, else the
// current view of its instance.
ElemPtr view_of(const ElemPtr& e);

// One step up the chain an element is drawn through: a part header to the
// part element that uses it, anything else to its view pointer.  False at
// the top.
bool drawn_through(ElemPtr* cur);

// The elements drawn on a view, in pointer order; whether one is.
std::vector<ElemPtr> shown(const ElemPtr& view);
bool is_shown(const ElemPtr& e);

// True while an instance's lattice is drawn (SSR_ltc_draw, SSR_ltc_erase).
bool lattice_drawn(int32_t instance);

// Model length of one pixel (SSR_qval_MMPixel).
void set_mm_pixel(double value);

// An SVG picture of a view: every element drawn on it that still exists
// and is not hidden, compound elements (dimensions) as groups of their
// members, highlighted elements marked.  Each element is a <g> with
// class (point, line, arc, circle, curve, text, dimension, with
// "highlight" added) and data-elem "MODEL/ELEMENT".  A detail, drawn in no
// view, is pictured with every element it holds.
std::string svg_of(const ElemPtr& view);
bool write_svg(const ElemPtr& view, const std::string& path, std::string* error);

// What a picture of a view shows beyond the view: a title line written
// above the drawing, and the frame (the model rectangle seen and the
// pixels per model unit).  A frame that is set on the way in is kept: the
// picture is drawn at its scale, round its rectangle grown to hold the
// drawing, so that two pictures of one drawing compare at one scale.  The
// frame drawn is handed back.
struct PictureFrame {
  bool set = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double pixels_per_unit = 0;
  double stroke = 0;  // line width, in model units
};
struct PictureOptions {
  std::string title;
  PictureFrame frame;
};
std::string svg_of(const ElemPtr& view, PictureOptions* options);
bool write_svg(const ElemPtr& view, PictureOptions* options, const std::string& path, std::string* error);

// The same picture as a pop-up drawing area shows it: the rectangle its
// display parameters (centre x, y, a pass-through word pair, the scale)
// see on an area of width by height pixels, one model unit taking `unit`
// pixels at scale 1; the picture has the area's size.
std::string svg_of_area(const ElemPtr& view, const double* parms, int32_t width, int32_t height, double unit);
bool write_area_svg(const ElemPtr& view, const double* parms, int32_t width, int32_t height, double unit,
                    const std::string& path, std::string* error);

}  // namespace ssrlib_host

#endif

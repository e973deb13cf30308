// The hidden-line test application: a drawing described in a plain text
// file is built in a fresh model, the hidden-line run goes over its view,
// and the hidden stretches of every element are reported.
//
// One item a line, '#' starting a comment:
//   tol T                      the distance tolerance (0.01 when absent)
//   part NAME Z [in PARENT]    a shown part with z value Z, contour switch
//                              on, in the view or in an earlier part
//   loop X1 Y1 ... Xn Yn       a closed loop of straight pieces of the
//                              current part's contour (a later loop: a hole)
//   circle CX CY R             a loop of one full circle
//   free                       later elements lie in the view itself
//   point X Y | line X1 Y1 X2 Y2 | arc CX CY R A1 A2 (degrees,
//   counter-clockwise) | polyline X1 Y1 X2 Y2 ...   the elements, in the
//                              current part (after a part line) or the view
#ifndef TARVEX_TOOLS_HIDDEN_HIDDEN_DRAWING_H
#define TARVEX_TOOLS_HIDDEN_HIDDEN_DRAWING_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/elem.h"

namespace parts_hidden {

struct Item {
  std::string word;           // tol, part, loop, circle, free, point, line, arc, polyline
  std::string name, parent;   // part
  std::vector<double> values;
  int line = 0;
};

// Reads a drawing; false with the line that is not understood.
bool read_drawing(const std::string& text, std::vector<Item>* items, std::string* error);

struct Outcome {
  int32_t result = 0;                // what the run answered
  std::vector<std::string> elements;  // one line per element, in input order
};

// Builds the drawing in a fresh model with one view: the elements in input
// order with their kinds.  False with the line that cannot be built.
struct Built {
  std::vector<std::pair<std::string, ElemPtr>> elements;
  ElemPtr view{0, 0};
};
bool build_drawing(const std::vector<Item>& items, Built* built, std::string* error);
// One line per element: its number, kind and hidden stretches.
std::vector<std::string> report_drawing(const Built& built);

// Builds the drawing in a fresh model, runs C_parts_exechide(scope, 0) on
// its view and reports.  With `svg` the view's picture is written there.
bool run_drawing(const std::vector<Item>& items, const std::string& svg, Outcome* out, std::string* error,
                 int32_t scope = 1);

}  // namespace parts_hidden

#endif

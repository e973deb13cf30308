// The sketch picture: every distance, angle and radius labelled with its
// name and value (measured before, asked after), and the key of the status
// colours.
#include "tools/sketch/sketch_svg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/sketch/picture_layout.h"

namespace sketch {
namespace {

// A triangle by its sides, a circle on one corner and a line at an angle
// to the base, drawn off its dimensions.
const char* kPictureSketch =
    "point A 0 0\n"
    "line base 0 0 1 0\n"
    "fix A base\n"
    "point B 48 0\n"
    "coincident B_on_base B base\n"
    "point C 33 25\n"
    "distance AB A B 50\n"
    "distance AC A C 40\n"
    "distance BC B C 30\n"
    "circle K 33 25 3\n"
    "concentric K_at K C\n"
    "radius K_r K 4\n"
    "line L 0 0 0.5 1\n"
    "coincident L_at_A A L\n"
    "angle tilt base L 60\n";

// The picture's text elements, in order, as "text|text|...".
std::string texts_of(const std::string& svg) {
  std::string out;
  for (size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
    size_t open = svg.find('>', at) + 1;
    out += svg.substr(open, svg.find("</text>", open) - open) + "|";
  }
  return out;
}

TEST(SketchSvg, DimensionsCarryNameAndValueAndTheKeyEveryStatus) {
  std::istringstream in(kPictureSketch);
  sketch s;
  std::string error;
  ASSERT_TRUE(parse_sketch(in, "drawings/t&u.sketch", &s, &error)) << error;
  run_options options;
  options.changes = {{"BC", 35.0}};
  run_result r;
  ASSERT_TRUE(run_sketch(s, options, &r, &error)) << error;
  std::string svg = sketch_svg(s, options, r);
  ASSERT_EQ(svg.rfind("<svg", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);

  std::string texts = texts_of(svg);
  // The picture names its drawing.
  EXPECT_EQ(texts.rfind("t&amp;u.sketch|", 0), 0u) << texts;
  // Before: the values measured on the drawing (BC is sqrt(15^2 + 25^2),
  // the tilt atan(2) in degrees); after: the values asked, and the change
  // with the value it replaced.  Relations carry no label.
  for (const char* label : {"|AB=48|", "|AC=41.4|", "|BC=29.15|", "|K_r=3|", "|tilt=63.43&#176;|",
                            "|AB=50|", "|AC=40|", "|BC=35 (was 30)|", "|K_r=4|", "|tilt=60&#176;|"})
    EXPECT_NE(texts.find(label), std::string::npos) << label << " in " << texts;
  EXPECT_EQ(texts.find("K_at"), std::string::npos) << texts;
  // Every geometry is named in each panel.
  for (const char* name : {"|A|", "|B|", "|C|", "|K|", "|L|", "|base|"}) {
    size_t first = texts.find(name);
    ASSERT_NE(first, std::string::npos) << name;
    EXPECT_NE(texts.find(name, first + 1), std::string::npos) << name;
  }
  // The key names every status, geometry and dimension alike.
  for (const char* status :
       {"G_FIXED", "G_WELL_DEFINED, D_SOLVED", "G_UNDER_DEFINED", "G_OVER_DEFINED, D_OVER_DEFINED",
        "G_NOT_CONSISTENT, D_NOT_CONSISTENT", "G_NOT_CHANGED, D_NOT_CHANGED",
        "G_NON_ALGEBRAIC, D_NON_ALGEBRAIC", "G_UNKNOWN, D_UNKNOWN"})
    EXPECT_NE(texts.find(std::string("|") + status + "|"), std::string::npos) << status;
}

TEST(SketchSvg, ADimensionTheSolutionDoesNotMeetShowsWhatItMeasures) {
  // A second width that disagrees with the first: over-defined, and the
  // picture shows both what it asks and what the drawing measures.
  std::istringstream in(
      "point O 0 0\n"
      "point P 40 0\n"
      "fix O\n"
      "distance width O P 40\n"
      "distance width_again O P 45\n");
  sketch s;
  std::string error;
  ASSERT_TRUE(parse_sketch(in, "t.sketch", &s, &error)) << error;
  run_result r;
  ASSERT_TRUE(run_sketch(s, {}, &r, &error)) << error;
  std::string texts = texts_of(sketch_svg(s, {}, r));
  EXPECT_NE(texts.find("|width_again=45 &#8800; 40|"), std::string::npos) << texts;
  EXPECT_NE(texts.find("|width=40|"), std::string::npos) << texts;
}

// The boxes of the picture's labels (names and dimension values, centred
// texts of the label font), in order.
std::vector<pixel_box> label_boxes(const std::string& svg) {
  std::vector<pixel_box> out;
  for (size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
    const size_t close = svg.find('>', at);
    const std::string tag = svg.substr(at, close - at);
    if (tag.find("text-anchor=\"middle\"") == std::string::npos) continue;
    auto attr = [&](const char* name) { return std::stod(tag.substr(tag.find(name) + std::strlen(name))); };
    const size_t open = close + 1;
    std::string text = svg.substr(open, svg.find("</text>", open) - open);
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i, ++chars)
      if (text[i] == '&') i = text.find(';', i);
    out.push_back(text_box({attr(" x=\""), attr(" y=\"") - 3.5}, chars));
  }
  return out;
}

// Every example drawing, as drawn and after its change: no label of the
// picture covers another.
TEST(SketchSvg, NoLabelCoversAnother) {
  int pictures = 0;
  for (const char* folder : {"/examples/sketches", "/tools/sketch/examples"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TARVEX_SOURCE_DIR) + folder)) {
      if (entry.path().extension() != ".sketch") continue;
      sketch s;
      std::string error;
      ASSERT_TRUE(read_sketch_file(entry.path().string(), &s, &error)) << error;
      std::ifstream in(entry.path());
      std::string line, change;
      while (std::getline(in, line))
        if (line.rfind("# change: ", 0) == 0) change = line.substr(10);
      std::vector<run_options> runs(1);
      if (size_t eq = change.find('='); eq != std::string::npos) {
        runs.emplace_back();
        runs.back().changes = {{change.substr(0, eq), std::stod(change.substr(eq + 1))}};
      }
      for (const run_options& o : runs) {
        run_result r;
        ASSERT_TRUE(run_sketch(s, o, &r, &error)) << error;
        const std::vector<pixel_box> boxes = label_boxes(sketch_svg(s, o, r));
        ++pictures;
        for (size_t i = 0; i < boxes.size(); ++i)
          for (size_t j = i + 1; j < boxes.size(); ++j) {
            const pixel_box &a = boxes[i], &b = boxes[j];
            EXPECT_FALSE(a.x0 < b.x1 - 0.01 && b.x0 < a.x1 - 0.01 && a.y0 < b.y1 - 0.01 && b.y0 < a.y1 - 0.01)
                << entry.path().filename() << (o.changes.empty() ? "" : " changed") << ": labels " << i << " and " << j;
          }
      }
    }
  }
  EXPECT_GE(pictures, 30);
}

}  // namespace
}  // namespace sketch

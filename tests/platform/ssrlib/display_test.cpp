// The display record and the SVG picture of a view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/ssrlib/ssrlib.h"
#include "platform/ssrlib/ssrlib_host.h"
#include "svg_scan.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    coreutil_host::reset();
    ssrlib_host::reset();
    ASSERT_NE(coreutil_host::new_model(), 0);
    const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    v1_ = coreutil_host::make_view("V1", axis);
    v2_ = coreutil_host::make_view("V2", axis);
  }
  void TearDown() override {
    ssrlib_host::reset();
    coreutil_host::reset();
  }
  ElemPtr store(int32_t type, int32_t sub, std::vector<double> d, ElemPtr view = {}) {
    C_mecrt_ststoelm(view.elem ? &view : &v1_);
    int32_t tmpl[kElemAttrWords] = {type, sub, 1}, st = 1;
    ElemPtr e{};
    C_mgcrt_stoelm(tmpl, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  ElemPtr text(double x, double y, float h, int32_t tenths, const std::string& s) {
    C_mecrt_ststoelm(&v1_);
    int32_t params[kTextParamWords] = {};
    std::memcpy(&params[0], &h, sizeof h);
    params[5] = tenths;
    double pos[2] = {x, y};
    ElemPtr e{};
    int32_t st = 1;
    C_cptxt_maktxt(0, 0, pos, params, static_cast<int32_t>(s.size()), s.data(), &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  void draw(const ElemPtr& e) {
    int32_t st = -1;
    ASSERT_EQ(SSR_ssr_ssr(5, 0, &e, &st), 0);
  }
  ElemPtr v1_{}, v2_{};
};

TEST_F(DisplayTest, RecordsWhatIsDrawnAndTakenOffPerView) {
  ElemPtr a = store(1, 0, {1, 2});
  ElemPtr b = store(1, 0, {3, 4}, v2_);
  draw(b);
  draw(a);
  draw(a);
  EXPECT_EQ(ssrlib_host::shown(v1_), std::vector<ElemPtr>{a});
  EXPECT_EQ(ssrlib_host::shown(v2_), std::vector<ElemPtr>{b});
  int32_t st = -1;
  SSR_ssr_ssr(5, 1, &a, &st);
  EXPECT_FALSE(ssrlib_host::is_shown(a));
  SSR_ssr_ssr(3, 0, nullptr, &st);
  EXPECT_EQ(st, 1);
  ElemPtr none{1, 9999};
  EXPECT_EQ(SSR_ssr_ssr(5, 0, &none, &st), 1);
  std::vector<std::string> want = {"draw 1/" + std::to_string(b.elem), "draw 1/" + std::to_string(a.elem),
                                   "draw 1/" + std::to_string(a.elem), "off 1/" + std::to_string(a.elem),
                                   "update 3 0"};
  EXPECT_EQ(ssrlib_host::journal(), want);

  SSR_ssr_ClearWindow();
  EXPECT_TRUE(ssrlib_host::shown(v2_).empty());
  SSR_mlsr_ModelExpose(1, 1);  // every element with a drawn form, views and headers not
  EXPECT_EQ(ssrlib_host::shown(v1_), std::vector<ElemPtr>{a});
  EXPECT_EQ(ssrlib_host::shown(v2_), std::vector<ElemPtr>{b});
}

// The members of a part, and of a part nested in it, whose headers were
// stored while another view was current are drawn on the view that holds
// the part's use.
TEST_F(DisplayTest, PartMembersAreDrawnOnTheViewOfTheirUse) {
  auto words = [](int32_t type, std::vector<int32_t> w, const ElemPtr& under) {
    C_mecrt_ststoelm(&under);
    int32_t tmpl[kElemAttrWords] = {type, 10, 1}, st = 1;
    ElemPtr e{};
    C_mgcrt_stoelm_l(tmpl, static_cast<int32_t>(w.size()), w.data(), &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  };
  auto part = [&](const ElemPtr& parent) {
    ElemPtr header = words(3410, std::vector<int32_t>(33, 0), v2_);
    std::vector<int32_t> use(12, 0);
    use[11] = header.elem;
    ElemPtr element = words(2003, use, parent);
    C_mgrpl_replce_l(&header, 1, 30, &element.elem);
    return header;
  };
  ElemPtr outer = part(v1_);
  ElemPtr inner = part(outer);
  ElemPtr a = store(1, 0, {1, 2}, outer);
  ElemPtr b = store(1, 0, {3, 4}, inner);
  SSR_mlsr_ModelExpose(1, 1);
  EXPECT_EQ(ssrlib_host::shown(v1_), (std::vector<ElemPtr>{a, b}));
  EXPECT_TRUE(ssrlib_host::shown(v2_).empty());
}

TEST_F(DisplayTest, ClearingTheWindowOfOneInstanceLeavesTheOthersShown) {
  ElemPtr a = store(1, 0, {1, 2});
  const int32_t first = MD.current_instance;
  const int32_t second = coreutil_host::new_model();
  ASSERT_NE(second, 0);
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr v = coreutil_host::make_view("W1", axis);
  ElemPtr b = store(1, 0, {3, 4}, v);
  SSR_mlsr_ModelExpose(first, 0);
  SSR_mlsr_ModelExpose(second, 0);
  ASSERT_TRUE(ssrlib_host::is_shown(a) && ssrlib_host::is_shown(b));
  ASSERT_EQ(C_disp_clrwdw(), 0);  // the current instance: the second
  EXPECT_TRUE(ssrlib_host::is_shown(a));
  EXPECT_FALSE(ssrlib_host::is_shown(b));
  EXPECT_EQ(ssrlib_host::journal().back(), "clear window " + std::to_string(second));
}

// While a pop-up area is the draw target, clearing clears the area only:
// the model window keeps what it shows until the target is given back.
TEST_F(DisplayTest, ClearingWhileAnAreaIsTheDrawTargetLeavesTheModelWindowShown) {
  ElemPtr a = store(1, 0, {1, 2});
  SSR_mlsr_ModelExpose(MD.current_instance, 0);
  coreutil_host::set_draw_target(71, 3);
  ASSERT_EQ(C_disp_clrwdw(), 0);
  EXPECT_TRUE(ssrlib_host::is_shown(a));
  EXPECT_EQ(ssrlib_host::journal().back(), "clear area 71/3");
  coreutil_host::set_draw_target(0, 0);
  ASSERT_EQ(C_disp_clrwdw(), 0);
  EXPECT_FALSE(ssrlib_host::is_shown(a));
}

TEST_F(DisplayTest, SvgOfEveryElementKind) {
  ElemPtr pt = store(1, 0, {10, 10});
  double p[2] = {0, 0}, q[2] = {100, 0}, line[5];
  int32_t st;
  C_geom_ptlpt(p, q, line, &st);
  ElemPtr ln = store(2, 0, {line, line + 5});
  ElemPtr arc = store(3, 0, {50, 40, 20, 0, kTwoPi / 2});
  ElemPtr cir = store(3, 0, {150, 110, 15, 0, kTwoPi});
  ElemPtr smooth = store(15, 0, {1, 0, 1, 1, 0, 80, 30, 0, 1, 0, 1, 0, 30, 0, 40, 80, 0});
  ElemPtr chain = store(15, 3, {1, 0, 2, 1, 120, 0, 140, 30, 160, 0});
  ElemPtr poly = store(21, 0, {3, 120, 50, 140, 70, 160, 50});
  ElemPtr tx = text(0, 130, 6, 900, "a<b & \x82\xa0");
  ElemPtr d1 = store(2, 1, {0, 1, -15, 0, 100});
  ElemPtr d2 = text(45, -13, 5, 0, "100");
  ElemPtr members[2] = {d1, d2}, dim{};
  C_mecrt_ststoelm(&v1_);
  ASSERT_EQ(C_mecrt_makset(3015, 0, 2, members, &dim, &st), 0);
  SSR_mlsr_ModelExpose(1, 1);
  C_disp_bright(2, &cir);
  C_mgrpl_sethidb(1, &poly);  // hidden: left out

  svgscan::Picture pic = svgscan::scan(ssrlib_host::svg_of(v1_));
  ASSERT_TRUE(pic.well_formed);
  std::map<std::string, const svgscan::Group*> by_elem;
  std::multiset<std::string> top;
  for (const auto& g : pic.groups) {
    by_elem[g.elem] = &g;
    if (g.parent < 0) top.insert(g.cls);
  }
  auto id = [](const ElemPtr& e) { return "1/" + std::to_string(e.elem); };
  EXPECT_EQ(top, (std::multiset<std::string>{"point", "line", "arc", "circle highlight", "curve", "curve", "text",
                                              "dimension"}));
  EXPECT_FALSE(by_elem.count(id(poly)));

  const svgscan::Tag& mark = by_elem.at(id(pt))->shapes.at(0);
  EXPECT_EQ(mark.name, "circle");
  EXPECT_EQ(svgscan::num(mark, "cy"), -10.0);  // y runs down in the picture
  const svgscan::Tag& l = by_elem.at(id(ln))->shapes.at(0);
  EXPECT_EQ(l.name, "line");
  EXPECT_NEAR(svgscan::num(l, "x1"), 0, 1e-9);
  EXPECT_NEAR(svgscan::num(l, "x2"), 100, 1e-9);
  // The upper half circle runs from (70, 40) to (30, 40) over the top: in
  // the picture counter-clockwise, sweep flag 0, small arc.
  EXPECT_EQ(by_elem.at(id(arc))->shapes.at(0).attrs.at("d"), "M 70 -40 A 20 20 0 0 0 30 -40");
  const svgscan::Tag& c = by_elem.at(id(cir))->shapes.at(0);
  EXPECT_EQ(c.name, "circle");
  EXPECT_EQ(svgscan::num(c, "r"), 15.0);
  // The span (0, 80) -> (40, 80) with derivatives (30, 0): control points
  // a third of a derivative from its ends.
  EXPECT_EQ(by_elem.at(id(smooth))->shapes.at(0).attrs.at("d"), "M 0 -80 C 10 -80 30 -80 40 -80");
  EXPECT_EQ(by_elem.at(id(chain))->shapes.at(0).attrs.at("points"), "120,0 140,-30 160,0");
  const svgscan::Tag& t = by_elem.at(id(tx))->shapes.at(0);
  EXPECT_EQ(t.text, "a&lt;b &amp; \xe3\x81\x82");  // escaped, Shift-JIS as UTF-8
  EXPECT_EQ(t.attrs.at("transform"), "rotate(-90 0 -130)");
  EXPECT_EQ(svgscan::num(t, "font-size"), 6.0);
  const svgscan::Group* dg = by_elem.at(id(dim));
  ASSERT_EQ(dg->children.size(), 2u);
  EXPECT_EQ(pic.groups[static_cast<size_t>(dg->children[0])].cls, "line");
  EXPECT_EQ(pic.groups[static_cast<size_t>(dg->children[1])].cls, "text");
  // The members are drawn inside the dimension only.
  int d1_groups = 0;
  for (const auto& g : pic.groups) d1_groups += g.elem == id(d1);
  EXPECT_EQ(d1_groups, 1);

  // The view box holds everything drawn.
  std::vector<double> box;
  std::istringstream vb(pic.svg.attrs.at("viewBox"));
  for (double x; vb >> x;) box.push_back(x);
  ASSERT_EQ(box.size(), 4u);
  EXPECT_LT(box[0], 0.0);
  EXPECT_GT(box[0] + box[2], 165.0);
  EXPECT_LT(box[1], -136.0);  // the text's top
  EXPECT_GT(box[1] + box[3], 15.0);

  // Erased elements leave the picture.
  C_mgers_erasee(&cir, &st);
  C_mgqry_update(1);
  EXPECT_EQ(ssrlib_host::svg_of(v1_).find("class=\"circle"), std::string::npos);
}

// An arc whose angles no drawing holds (an end of -1.8e308 once sent the
// sweep into an endless loop) and geometry beyond the range have no drawn
// form; the picture holds the rest and only finite numbers.
TEST_F(DisplayTest, GeometryBeyondTheDrawingRangeIsLeftOutOfThePicture) {
  const double inf = std::numeric_limits<double>::infinity();
  for (const std::vector<double>& d : std::vector<std::vector<double>>{{0, 5, 3, 0, -1.7976931348623157e308},
                                                                       {0, 5, 3, -inf, 1},
                                                                       {1e308, 1e308, 1e308, 0, kTwoPi},
                                                                       {0, 0, std::nan(""), 0, kTwoPi}})
    draw(store(3, 0, d));
  draw(store(2, 0, {0, 1, 1e301, 0, 10}));
  draw(store(3, 0, {0, 5, 3, 5.235987755982989, 7.330382858376184}));
  const std::string svg = ssrlib_host::svg_of(v1_);
  svgscan::Picture pic = svgscan::scan(svg);
  EXPECT_TRUE(pic.well_formed);
  ASSERT_EQ(pic.groups.size(), 1u) << svg;
  EXPECT_EQ(pic.groups[0].cls, "arc");
  EXPECT_EQ(svg.find("inf"), std::string::npos) << svg;
  EXPECT_EQ(svg.find("nan"), std::string::npos) << svg;
}

// A title goes above the drawing, and a picture drawn in an earlier one's
// frame keeps its scale: a drawing grown to twice the width is twice as
// wide in pixels, the earlier drawing's place is still in view, and the
// grown side keeps as much margin as the earlier picture had there.
TEST_F(DisplayTest, TitledPicturesKeepTheScaleOfTheirFrame) {
  double p[2] = {0, 0}, q[2] = {100, 0}, line[5];
  int32_t st;
  C_geom_ptlpt(p, q, line, &st);
  draw(store(2, 0, {line, line + 5}));
  ssrlib_host::PictureOptions before;
  before.title = "plate, view V1, before: as drawn <100>";
  const std::string first = ssrlib_host::svg_of(v1_, &before);
  EXPECT_NE(first.find(">plate, view V1, before: as drawn &lt;100&gt;</text>"), std::string::npos) << first;
  svgscan::Picture a = svgscan::scan(first);
  ASSERT_TRUE(a.well_formed);
  EXPECT_TRUE(before.frame.set);

  q[0] = 200;
  C_geom_ptlpt(p, q, line, &st);
  draw(store(2, 0, {line, line + 5}));
  ssrlib_host::PictureOptions after;
  after.title = "plate, view V1, after: twice as wide";
  after.frame = before.frame;
  svgscan::Picture b = svgscan::scan(ssrlib_host::svg_of(v1_, &after));
  ASSERT_TRUE(b.well_formed);
  EXPECT_DOUBLE_EQ(after.frame.pixels_per_unit, before.frame.pixels_per_unit);
  EXPECT_LE(after.frame.x0, before.frame.x0);
  EXPECT_GE(after.frame.x1 - 200.0, before.frame.x1 - 100.0);
  const double w1 = svgscan::num(a.svg, "width"), w2 = svgscan::num(b.svg, "width");
  EXPECT_NEAR(w2 / w1, (after.frame.x1 - after.frame.x0) / (before.frame.x1 - before.frame.x0), 1e-5);
  EXPECT_GT(w2, 1.5 * w1);
  // Without options the picture is as it always was.
  EXPECT_EQ(ssrlib_host::svg_of(v1_).find("class=\"title\""), std::string::npos);
}

// A title longer than the picture is wide goes on as many lines as it
// needs, each as wide as the picture at most, and every word is shown.
TEST_F(DisplayTest, ALongTitleIsShownWhole) {
  double p[2] = {0, 0}, q[2] = {100, 0}, line[5];
  int32_t st;
  C_geom_ptlpt(p, q, line, &st);
  draw(store(2, 0, {line, line + 5}));
  std::string title;
  for (int i = 0; i < 40; ++i) title += "word" + std::to_string(i) + " ";
  title += "last";
  ssrlib_host::PictureOptions options;
  options.title = title;
  const std::string svg = ssrlib_host::svg_of(v1_, &options);
  const double width = svgscan::num(svgscan::scan(svg).svg, "width");
  std::string shown;
  int lines = 0;
  for (size_t at = svg.find("class=\"title\""); at != std::string::npos; at = svg.find("class=\"title\"", at + 1)) {
    const size_t open = svg.find('>', at) + 1;
    const std::string text = svg.substr(open, svg.find("</text>", open) - open);
    EXPECT_LE(static_cast<double>(text.size()) * 8.5, width) << text;
    shown += (shown.empty() ? "" : " ") + text;
    ++lines;
  }
  EXPECT_GT(lines, 1);
  EXPECT_EQ(shown, title);
}

TEST_F(DisplayTest, EmptyViewGivesAnEmptyPicture) {
  svgscan::Picture pic = svgscan::scan(ssrlib_host::svg_of(v2_));
  EXPECT_TRUE(pic.well_formed);
  EXPECT_TRUE(pic.groups.empty());
  std::string error;
  EXPECT_FALSE(ssrlib_host::write_svg(v2_, "/nonexistent-dir/x.svg", &error));
  EXPECT_EQ(error, "/nonexistent-dir/x.svg: cannot be written");
}

}  // namespace

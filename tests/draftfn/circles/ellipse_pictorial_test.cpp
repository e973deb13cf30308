// The pictorial ellipse run through the family entry under a script.  Each
// stored ellipse is checked on its own against the face it was drawn on:
// a parallelogram about the placed centre whose sides run along the
// face's two pictorial axes, shortened (general mode) by the factors of an
// orthographic projection whose projected axes are the vertical and the
// two angles; the ellipse must pass through the four side midpoints and
// touch the sides there.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/draftfn/circles/ellipse_session.h"

namespace ellipse_pictorial_test {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

struct Face {
  bool iso;
  double v, w;  // degrees
  int face;
  double size;
  double cx, cy;
};

// The face's two side directions and their lengths.
void face_sides(const Face& f, double d[2][2], double len[2]) {
  double fv = 1.0, fw = 1.0, fz = 1.0;
  const double v = f.v * kDeg, w = f.w * kDeg;
  if (!f.iso) {
    // Columns of the projection of the three unit axes are orthonormal.
    const double r = std::cos(v) * std::sin(v) / (std::cos(w) * std::sin(w));
    const double fv2 = 1.0 / (std::cos(v) * std::cos(v) + r * std::cos(w) * std::cos(w));
    const double fw2 = r * fv2;
    fv = std::sqrt(fv2);
    fw = std::sqrt(fw2);
    fz = std::sqrt(1.0 - fv2 * std::sin(v) * std::sin(v) - fw2 * std::sin(w) * std::sin(w));
  }
  const double up[3] = {0.0, 1.0, fz}, along_v[3] = {std::cos(v), std::sin(v), fv},
               along_w[3] = {-std::cos(w), std::sin(w), fw};
  const double* pair[3][2] = {{up, along_v}, {up, along_w}, {along_v, along_w}};
  for (int i = 0; i < 2; ++i) {
    const double* s = pair[f.face - 1][i];
    d[i][0] = s[0];
    d[i][1] = s[1];
    len[i] = s[2] * f.size;
  }
}

void expect_on_face(const EllipseShape& e, const Face& f) {
  double d[2][2], len[2];
  face_sides(f, d, len);
  const double e1[2] = {std::cos(e.degrees * kDeg), std::sin(e.degrees * kDeg)}, e2[2] = {-e1[1], e1[0]};
  EXPECT_NEAR(e.cx, f.cx, 1e-7);
  EXPECT_NEAR(e.cy, f.cy, 1e-7);
  for (int i = 0; i < 2; ++i) {
    const double* tangent = d[1 - i];
    for (double sign : {1.0, -1.0}) {
      const double p[2] = {sign * len[i] / 2 * d[i][0], sign * len[i] / 2 * d[i][1]};
      const double x = (p[0] * e1[0] + p[1] * e1[1]) / e.a, y = (p[0] * e2[0] + p[1] * e2[1]) / e.b;
      EXPECT_NEAR(x * x + y * y, 1.0, 1e-7) << "midpoint of side " << i;
      const double grad[2] = {x / e.a * e1[0] + y / e.b * e2[0], x / e.a * e1[1] + y / e.b * e2[1]};
      EXPECT_NEAR(grad[0] * tangent[0] + grad[1] * tangent[1], 0.0, 1e-7) << "touching side " << i;
    }
  }
}

class EllipsePictorial : public EllipseSession {
 protected:
  void run(const std::string& inputs) { run_item(4, inputs); }
};

TEST_F(EllipsePictorial, EachFaceTouchesItsParallelogramAtTheMidpoints) {
  const struct {
    const char* name;
    const char* inputs;
    Face face;
    const char* shown_message;  // a refusal or prompt the run must show, or ""
  } rows[] = {
      {"isometric, top face", "menu 1 3\nback\nkey 20\nkey 100,100\n", {true, 30, 30, 3, 20, 100, 100}, "3/88"},
      {"isometric, left face", "menu 1 1\nback\nkey 20\nkey 0,0\n", {true, 30, 30, 1, 20, 0, 0}, ""},
      {"isometric, right face", "menu 1 2\nback\nkey 12\nkey 5,-5\n", {true, 30, 30, 2, 12, 5, -5}, ""},
      {"isometric mode from the menu", "menu 1 3\nmenu 2 2\nkey 20\nkey 0,0\n", {true, 30, 30, 3, 20, 0, 0}, ""},
      {"general, top face", "menu 1 3\nkey 20,40\nkey 30\nkey 10,10\n", {false, 20, 40, 3, 30, 10, 10}, ""},
      {"general, left face", "menu 1 1\nkey 15,50\nkey 30\nkey 0,0\n", {false, 15, 50, 1, 30, 0, 0}, ""},
      {"general, right face", "menu 1 2\nkey 42,7\nkey 10\nkey 0,0\n", {false, 42, 7, 2, 10, 0, 0}, ""},
      {"one keyed angle asks for the second", "menu 1 3\nkey 20\nkey 40\nkey 30\nkey 0,0\n",
       {false, 20, 40, 3, 30, 0, 0}, "3/73"},
      {"an angle of 0 refused", "menu 1 3\nkey 0,40\nkey 20,40\nkey 30\nkey 0,0\n", {false, 20, 40, 3, 30, 0, 0},
       "3/55"},
      {"an angle of 90 refused", "menu 1 3\nkey 90,40\nkey 20,40\nkey 30\nkey 0,0\n",
       {false, 20, 40, 3, 30, 0, 0}, "3/55"},
      {"angles adding up to 90 refused", "menu 1 3\nkey 50,40\nkey 20,40\nkey 30\nkey 0,0\n",
       {false, 20, 40, 3, 30, 0, 0}, "3/16"},
      {"general size 0 refused", "menu 1 3\nkey 20,40\nkey 0\nkey 30\nkey 0,0\n", {false, 20, 40, 3, 30, 0, 0},
       "3/81"},
      {"isometric size 0 refused", "menu 1 3\nback\nkey 0\nkey 20\nkey 0,0\n", {true, 30, 30, 3, 20, 0, 0},
       "3/74"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    run(row.inputs);
    const std::vector<EllipseShape> e = ellipses();
    ASSERT_EQ(e.size(), 1u);
    expect_on_face(e[0], row.face);
    if (*row.shown_message) { EXPECT_TRUE(shown(row.shown_message)); }
  }
  // The hand values of the isometric top face of diameter 20.
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  run("menu 1 3\nback\nkey 20\nkey 100,100\n");
  const std::vector<EllipseShape> e = ellipses();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_NEAR(e[0].a, 12.24744871, 1e-8);
  EXPECT_NEAR(e[0].b, 7.07106781, 1e-8);
  EXPECT_NEAR(std::fmod(e[0].degrees, 180.0), 0.0, 1e-8);
  EXPECT_DOUBLE_EQ(FKCICM.iso_size, 20.0);
}

// Placements one after another: a changed face or size applies from the
// next placement on, and an ellipse taken back before the next one goes.
TEST_F(EllipsePictorial, ChangedFaceAndSizeApplyToTheNextPlacement) {
  run("menu 1 3\nback\nkey 20\nkey 0,0\n"
      "menu 1 1\npoint 50 0\n"
      "key 10\nkey 0,50\n"
      "point 90 90\nback\npoint 70 70\n");
  const std::vector<EllipseShape> e = ellipses();
  ASSERT_EQ(e.size(), 4u);
  expect_on_face(e[0], {true, 30, 30, 3, 20, 0, 0});
  expect_on_face(e[1], {true, 30, 30, 1, 20, 50, 0});
  expect_on_face(e[2], {true, 30, 30, 1, 10, 0, 50});
  expect_on_face(e[3], {true, 30, 30, 1, 10, 70, 70});
  EXPECT_DOUBLE_EQ(FKCICM.iso_size, 10.0);
}

}  // namespace ellipse_pictorial_test

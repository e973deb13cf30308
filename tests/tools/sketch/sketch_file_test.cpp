// The sketch reader.
#include "tools/sketch/sketch_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace sketch {
namespace {

// Reads a sketch from text in memory. The name t.sketch stands in for a file name and is what the
// error messages begin with, as in "t.sketch:2: ...".
bool parse(const std::string& text, sketch* s, std::string* error) {
  std::istringstream in(text);
  return parse_sketch(in, "t.sketch", s, error);
}

TEST(SketchFile, ReadsEveryStatement) {
  // The text mixes in a comment line, a carriage return before a newline, a trailing comment, an
  // exponent and an empty line, so these are read along with the statements.
  const char* text =
      "# comment line\r\n"
      "point P 0 0   # trailing comment\n"
      "point Q 1e1 -0.5\n"
      "line L 0 0 1 0\n"
      "line M 0 5 0 1\n"
      "circle C 20 0 4\n"
      "circle D 30 0 4\n"
      "ellipse E 0 20 1 0 6 3\n"
      "\n"
      "distance d1 P Q 10\n"
      "distance d2 P Q 10 dir 1 0\n"
      "distance d3 P Q 10 perp L\n"
      "distance d4 P C 10 par M\n"
      "angle a L M 90\n"
      "radius r C 4\n"
      "major_radius ra E 6\n"
      "minor_radius rb E 3\n"
      "concentric k P C\n"
      "parallel pa L M\n"
      "perpendicular pe L M\n"
      "coincident co P L\n"
      "tangent ta L C\n"
      "equal_radius eq C D\n"
      "distance cd C D 10\n"
      "help cd C 24 0\n"
      "help cd D 26 0\n"
      "fix P L\n"
      "given Q\n";
  sketch s;
  std::string error;
  ASSERT_TRUE(parse(text, &s, &error)) << error;
  // P, Q, L, M, C, D and E take the indexes 0 to 6 in the order written; the index checks below
  // rest on that order.
  ASSERT_EQ(s.geometries.size(), 7u);
  // Only the statements from d1 to cd make dimensions. The help, fix and given lines add to what
  // is there, so cd is the last, at index 14.
  ASSERT_EQ(s.dimensions.size(), 15u);
  EXPECT_EQ(s.geometries[1].values, (std::vector<double>{10, -0.5}));
  EXPECT_EQ(s.geometries[6].type, ksl::KSL_ELLIPSE);
  const dimension& d2 = s.dimensions[1];
  EXPECT_EQ(d2.direction_kind, ksl::KSL_FIXED_DIRECTION);
  EXPECT_EQ(d2.direction.x, 1);
  EXPECT_EQ(s.dimensions[2].direction_kind, ksl::KSL_PERPENDICULAR_TO_LINE);
  // The line is kept as its index among the geometries: L is the third one, hence 2.
  EXPECT_EQ(s.dimensions[2].direction_line, 2);
  EXPECT_EQ(s.dimensions[3].direction_kind, ksl::KSL_PARALLEL_TO_LINE);
  EXPECT_EQ(s.dimensions[4].type, ksl::KSL_ANGLE);
  EXPECT_EQ(s.dimensions[4].value, 90);
  EXPECT_TRUE(s.dimensions[5].is_radius);
  // A radius belongs to a single geometry, and -1 marks the absent second one.
  EXPECT_EQ(s.dimensions[5].g2, -1);
  EXPECT_EQ(s.dimensions[7].type, ksl::KSL_MINOR_RADIUS);
  // Dimension 8 is the concentric k, which is written without a number.
  EXPECT_FALSE(s.dimensions[8].has_value);
  EXPECT_EQ(s.dimensions[13].type, ksl::KSL_EQUAL_RADIUS);
  // Both help lines name cd, one for each of its circles, and end up in that dimension.
  EXPECT_EQ(s.dimensions[14].help.size(), 2u);
  // fix P L is stored as the indexes of P and L, and given Q as the index of Q.
  EXPECT_EQ(s.fixes, (std::vector<int>{0, 2}));
  EXPECT_EQ(s.given, (std::vector<int>{1}));
  EXPECT_EQ(s.dimensions[14].line, 24);
}

// Each row breaks one rule, and the message must give the line where it is broken. The argument
// counts include the name, so a point takes 3. Geometries and dimensions share one set of names,
// yet fix accepts geometries only.
TEST(SketchFile, MalformedLinesNameTheFileAndLine) {
  using namespace std::string_literals;
  // text is a std::string because one row holds a NUL byte. That row's literal has the s suffix,
  // which keeps its full length; a plain literal would be cut at the NUL and read as a valid
  // point.
  struct row {
    std::string text;
    const char* error;
  } rows[] = {
      {"point P 0\n", "t.sketch:1: 'point' takes 3 arguments"},
      {"point P 0 x\n", "t.sketch:1: bad number 'x'"},
      {"point P 0 0x10\n", "t.sketch:1: bad number '0x10'"},
      {"point P 0 inf\n", "t.sketch:1: bad number 'inf'"},
      {"point P 0 1e999\n", "t.sketch:1: number '1e999' out of range (magnitude above 1e150)"},
      {"point P 0 0\npoint Q -1e308 0\n", "t.sketch:2: number '-1e308' out of range (magnitude above 1e150)"},
      {"point P 0 0\npoint Q 0 0\ndistance d P Q 1 dir 1e200 0\n",
       "t.sketch:3: number '1e200' out of range (magnitude above 1e150)"},
      {"point P 0 0\0 1\n"s, "t.sketch:1: NUL byte in the line"},
      {"circle C 0 0 1\nradius r C -1\n", "t.sketch:2: radius 'r' is negative"},
      {"ellipse E 0 0 1 0 2 1\nminor_radius r E -0.5\n", "t.sketch:2: radius 'r' is negative"},
      {"line L 0 0 1 0\nline M 0 0 0 1\nangle a L M 360\n", "t.sketch:3: angle 'a' lies outside (-360, 360) degrees"},
      {"line L 0 0 1 0\nline M 0 0 0 1\nangle a L M -360\n", "t.sketch:3: angle 'a' lies outside (-360, 360) degrees"},
      {"point 9P 0 0\n", "t.sketch:1: bad name '9P'"},
      {"point P 0 0\n\npoint P 1 1\n", "t.sketch:3: name 'P' used twice"},
      {"point P 0 0\ndistance P P P 1\n", "t.sketch:2: name 'P' used twice"},
      {"line L 0 0 0 0\n", "t.sketch:1: line 'L' has no direction"},
      {"circle C 0 0 -1\n", "t.sketch:1: circle 'C' needs a positive radius"},
      {"ellipse E 0 0 1 0 0 1\n", "t.sketch:1: ellipse 'E' needs positive radii"},
      {"square S 0 0\n", "t.sketch:1: unknown statement 'square'"},
      {"point P 0 0\ndistance d P Q 1\n", "t.sketch:2: no geometry 'Q'"},
      {"point P 0 0\npoint Q 0 0\ndistance d P Q 1 dir 0 0\n",
       "t.sketch:3: direction of 'd' is zero"},
      {"point P 0 0\npoint Q 0 0\ndistance d P Q 1 perp P\n", "t.sketch:3: 'P' is not a line"},
      {"point P 0 0\npoint Q 0 0\ndistance d P Q 1 sideways 1 2\n",
       "t.sketch:3: bad tail of distance 'd': dir dx dy, perp LINE or par LINE"},
      {"point P 0 0\npoint Q 0 0\ndistance d P Q\n",
       "t.sketch:3: 'distance' takes NAME G1 G2 value [dir dx dy | perp LINE | par LINE]"},
      {"point P 0 0\nparallel p P\n", "t.sketch:2: 'parallel' takes 3 arguments"},
      {"circle C 0 0 1\nradius r C\n", "t.sketch:2: 'radius' takes 3 arguments"},
      {"help d C 0 0\n", "t.sketch:1: no dimension 'd'"},
      {"point P 0 0\npoint Q 1 0\ndistance d P Q 1\nhelp d P 0 0\n",
       "t.sketch:4: a help point lies on a circle or an ellipse end"},
      {"circle C 0 0 1\ncircle D 3 0 1\ncircle F 0 5 1\ndistance d C D 1\nhelp d F 0 0\n",
       "t.sketch:5: 'F' is not an end of 'd'"},
      {"fix\n", "t.sketch:1: 'fix' names at least one geometry"},
      {"point A 0 0\nfix A A\n", "t.sketch:2: geometry 'A' named twice in 'fix'"},
      {"point A 0 0\npoint B 1 0\nfix A\nfix B A\n", "t.sketch:4: geometry 'A' named twice in 'fix'"},
      {"point A 0 0\ngiven A\ngiven A\n", "t.sketch:3: geometry 'A' named twice in 'given'"},
      {"point P 0 0\ngiven P nothing\n", "t.sketch:2: no geometry 'nothing'"},
      {"point P 0 0\ndistance d P P 1\nfix d\n", "t.sketch:3: no geometry 'd'"},
  };
  for (const row& r : rows) {
    // Every row gets an empty sketch of its own, so names from an earlier row cannot cause a
    // clash.
    sketch s;
    std::string error;
    EXPECT_FALSE(parse(r.text, &s, &error)) << r.text;
    // The whole message is compared, so a change of wording in the reader has to be made here too.
    EXPECT_EQ(error, r.error) << r.text;
  }
}

TEST(SketchFile, OverlongLineDirectoryAndMissingFile) {
  sketch s;
  std::string error;
  // The length limit holds for a comment line as well, although its words are never used.
  EXPECT_FALSE(parse("# " + std::string(5000, 'x') + "\n", &s, &error));
  EXPECT_EQ(error, "t.sketch:1: line too long");
  EXPECT_FALSE(read_sketch_file("/nonexistent/x.sketch", &s, &error));
  EXPECT_EQ(error, "/nonexistent/x.sketch: cannot open");
  // A directory gets a message of its own, different from that of a path that cannot be opened.
  EXPECT_FALSE(read_sketch_file("/tmp", &s, &error));
  EXPECT_EQ(error, "/tmp: is a directory");
}

// Words part at every blank a stream would part them at; the last line
// needs no newline; a file reads as its text does through a stream.
TEST(SketchFile, BlanksLastLineAndFileReadAlike) {
  // The blanks here include tab, vertical tab, form feed and carriage return. The second line
  // holds nothing but a carriage return, and the last one ends without a newline.
  const std::string text =
      "\tpoint\vP 1\f2\r\n\r\n  line L 0 0 1 0 #x\n"
      "distance d P L 3";
  sketch s;
  std::string error;
  ASSERT_TRUE(parse(text, &s, &error)) << error;
  ASSERT_EQ(s.geometries.size(), 2u);
  // Only the form feed separates 1 from 2, so it must part words; otherwise the point would lack
  // an argument.
  EXPECT_EQ(s.geometries[0].values, (std::vector<double>{1, 2}));
  ASSERT_EQ(s.dimensions.size(), 1u);
  EXPECT_EQ(s.dimensions[0].value, 3);
  EXPECT_EQ(s.dimensions[0].line, 4);

  const std::string path = ::testing::TempDir() + "sketch_file_test.sketch";
  {
    // Binary mode writes the bytes as they are, and the closing brace closes the file, so its
    // content is complete before it is read back.
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  sketch f;
  ASSERT_TRUE(read_sketch_file(path, &f, &error)) << error;
  EXPECT_EQ(f.geometries[0].values, s.geometries[0].values);
  EXPECT_EQ(f.dimensions[0].line, 4);
  {
    std::ofstream out(path, std::ios::binary);
    out << "point P 0 0\nfix P P\n";
  }
  EXPECT_FALSE(read_sketch_file(path, &f, &error));
  EXPECT_EQ(error, path + ":2: geometry 'P' named twice in 'fix'");
  std::remove(path.c_str());
}

// A fix or given statement may name more geometries than one ordinary line
// holds; other statements keep the short limit.
TEST(SketchFile, LongFixAndGivenLines) {
  std::string text, names;
  for (int i = 0; i < 1000; ++i) {
    text += "point P" + std::to_string(i) + " " + std::to_string(i) + " 0\n";
    names += " P" + std::to_string(i);
  }
  // Guards the premise of the test. The names take 10 * 3 + 90 * 4 + 900 * 5 = 4890 characters;
  // with fewer points the lines might no longer be long ones.
  ASSERT_GT(names.size(), 4096u);
  sketch s;
  std::string error;
  // The blanks before given show that the longer limit also applies to an indented statement.
  ASSERT_TRUE(parse(text + "fix" + names + "\n  given" + names + "\n", &s, &error)) << error;
  EXPECT_EQ(s.fixes.size(), 1000u);
  EXPECT_EQ(s.given.size(), 1000u);
  EXPECT_FALSE(parse(text + "fixes" + names + "\n", &s, &error));
  EXPECT_EQ(error, "t.sketch:1001: line too long");
}

// A negative distance is a distance asked on the other side, so it reads.
TEST(SketchFile, NegativeDistanceAndAnglesInsideTheTurnRead) {
  sketch s;
  std::string error;
  // Both angles lie just inside the open range from -360 to 360; the limits themselves are
  // refused.
  ASSERT_TRUE(parse("point P 0 0\npoint Q 1 0\ndistance d P Q -5\nline L 0 0 1 0\nline M 0 0 0 1\n"
                    "angle a L M -359.9\nangle b L M 359.9\n",
                    &s, &error))
      << error;
  // The sign is kept in the stored value, for the distance as for the angle after it.
  EXPECT_EQ(s.dimensions[0].value, -5);
  EXPECT_EQ(s.dimensions[1].value, -359.9);
}

TEST(SketchFile, Numbers) {
  double v;
  // A leading plus is accepted, and digits may be missing on one side of the point.
  for (const char* good : {"0", "-1", "+2.5", ".5", "5.", "1e3", "1.5E-2"}) {
    EXPECT_TRUE(parse_number(good, &v)) << good;
  }
  // The limit itself is still allowed, with either sign meant by magnitude; 1.0001e150 below is
  // already too large.
  EXPECT_TRUE(parse_number("-1e150", &v));
  // The whole text must be the number, so even a trailing blank fails. Hexadecimal and nan are
  // refused, although the C library's strtod would read them.
  for (const char* bad : {"", "-", ".", "e3", "1e", "1.2.3", "nan", "0x1p3", "1 ", "1.0001e150", "1e308"}) {
    EXPECT_FALSE(parse_number(bad, &v)) << bad;
  }
}

}  // namespace
}  // namespace sketch

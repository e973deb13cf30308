// Result texts: the value field keeps its width and reads back what it
// shows, value lines read back whole, results combine by the parallel-axis
// rule, and placeholders are filled in exactly their width.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "draftfn/analysis/mass_properties.h"
#include "draftfn/analysis/result_texts.h"

namespace result_texts_test {

using namespace draftfn_analysis;

std::string field(double v, int32_t* refused = nullptr) {
  char out[kValueField];
  const int32_t r = fkan_valfield(v, 0.0, out);
  if (refused) *refused = r;
  return r == 0 ? std::string(out, kValueField) : std::string();
}

TEST(ResultTexts, ValueFieldKeepsItsWidthAndReadsBack) {
  const struct {
    double v;
    const char* text;  // empty: refused
  } rows[] = {
      {1.5e12, " 1.500000E12"},   {-1.5e12, "-1.500000E12"}, {9.42477796, " 9.424778E00"},
      {1.5e-5, " 1.500000E-5"},   {-2.25e-3, "-2.250000E-3"}, {1.5e-12, " 1.50000E-12"},
      {-3.75e-45, "-3.75000E-45"}, {9.9999996e-10, " 1.000000E-9"}, {9.87654321e99, " 9.876543E99"},
      {0.0, " 0.000000E00"},      {1e100, ""},                {1e-100, ""},
      {-9.9999999e99, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.v);
    int32_t refused = 0;
    const std::string got = field(r.v, &refused);
    EXPECT_EQ(got, r.text);
    EXPECT_EQ(refused, r.text[0] == '\0' ? 1 : 0);
    if (!got.empty()) {
      EXPECT_NEAR(std::strtod(got.c_str(), nullptr), r.v, 5e-6 * std::fabs(r.v));
    }
  }
}

// The zero text below 1e-12 of a value's scale: the reach for the
// centroid, |mass| times the reach squared for the moments and products,
// the value itself (so only a true zero) for the others.  A result known
// by its values alone reaches its largest |centroid coordinate| plus its
// radius of gyration: mass 2, centroid (1, -3, 0.5), moments 4, 6 and 8
// give 3 + sqrt(18 / 4).
TEST(ResultTexts, ZeroTextByEachValuesScale) {
  const double values[kResultValues] = {1, 2, 1, -3, 0.5, 4, 6, 8, 0, 0, 0, 0.1, 20, 6};
  const struct {
    int32_t slot;
    double scale;
  } scales[] = {{1, 2}, {2, 10}, {4, 10}, {5, 200}, {10, 200}, {11, 0.1}, {12, 20}, {13, 6}};
  for (const auto& c : scales) EXPECT_DOUBLE_EQ(fkan_zeroscale(c.slot, values, 10.0), c.scale) << c.slot;
  EXPECT_DOUBLE_EQ(fkan_valreach(values), 3 + std::sqrt(4.5));
  const struct {
    double v, scale;
    const char* text;
  } rows[] = {
      {3.00221e-17, 2.0, " 0.000000E00"},  {-6.73285e-17, 4.0, " 0.000000E00"},
      {1.9e-12, 2.0, " 0.000000E00"},      {2.1e-12, 2.0, " 2.10000E-12"},
      {3.00221e-17, 1e-6, " 3.00221E-17"}, {1e-290, 0.0, ""},
      {0.0, 0.0, " 0.000000E00"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.v);
    char out[kValueField];
    const int32_t refused = fkan_valfield(r.v, r.scale, out);
    EXPECT_EQ(refused, r.text[0] == '\0' ? 1 : 0);
    if (refused == 0) {
      EXPECT_EQ(std::string(out, kValueField), r.text);
    }
  }
}

// Fourteen published values written as a value line and read back; the
// boundary length as its absolute value; a line that is no value line.
TEST(ResultTexts, ValueLineRoundTrip) {
  const double values[kResultValues] = {7,       0.9424778, 0.0,  0.5,     -1.25e-3, 1.5e12, 2.0,
                                        1.5e-12, -4.0,      0.0,  3.25e-7, 0.1,      9.42477796, -6.0};
  std::string line;
  ASSERT_EQ(fkan_valline(values, 0.0, &line), 0);
  EXPECT_EQ(line.size(), static_cast<size_t>(kNumberField + 13 * (1 + kValueField)));
  EXPECT_EQ(line.substr(0, 5), "   7.");
  double back[kResultValues];
  ASSERT_TRUE(fkan_isvalline(line.c_str(), static_cast<int32_t>(line.size()), back));
  for (int k = 0; k < kResultValues; ++k) {
    const double want = k == 13 ? 6.0 : values[k];
    EXPECT_NEAR(back[k], want, 5e-6 * std::fabs(want)) << "slot " << k;
  }
  double big[kResultValues] = {1, 1e100};
  EXPECT_EQ(fkan_valline(big, 0.0, &line), 1);
  const std::string other = "DENSITY 0.1";
  EXPECT_FALSE(fkan_isvalline(other.c_str(), static_cast<int32_t>(other.size()), back));
  line = "  100." + std::string(13, ' ');
  for (int k = 0; k < 13; ++k) line += " 1.0";
  EXPECT_FALSE(fkan_isvalline(line.c_str(), static_cast<int32_t>(line.size()), back));  // no result 100
}

TEST(ResultTexts, CentredLabels) {
  const struct {
    const char* label;
    int32_t n;
    const char* want;
  } rows[] = {{"MASS", 14, "     MASS     "}, {"NO  ", 6, "  NO  "}, {"CG-X", 5, "CG-X "}, {"", 4, "    "}};
  for (const auto& r : rows) {
    char out[16];
    fkan_ctrlbl(out, r.label, r.n);
    EXPECT_EQ(std::string(out, static_cast<size_t>(r.n)), r.want) << r.label;
  }
  EXPECT_EQ(fkan_labelline().size(), static_cast<size_t>(6 + 13 * 14));
}

// The combined header stands over the value line: every label lies
// inside the columns of its value field, the lead's over the number.
TEST(ResultTexts, CombinedHeaderStandsOverTheValueFields) {
  double v[kResultValues];
  for (int32_t k = 0; k < kResultValues; ++k) v[k] = k == 0 ? 7 : -1.25 * k;
  std::string values;
  ASSERT_EQ(fkan_valline(v, 0.0, &values), 0);
  const std::string header = fkan_cmblabels();
  ASSERT_EQ(header.size(), values.size());
  for (int32_t k = 0; k < kResultValues; ++k) {
    const size_t width = k == 0 ? kNumberField : kValueField + 1;
    const size_t from = k == 0 ? 0 : kNumberField + width * static_cast<size_t>(k - 1);
    const std::string label = header.substr(from, width), field = values.substr(from, width);
    const size_t lf = label.find_first_not_of(' '), ll = label.find_last_not_of(' ');
    const size_t vf = field.find_first_not_of(' '), vl = field.find_last_not_of(' ');
    ASSERT_NE(lf, std::string::npos) << "label " << k;
    ASSERT_NE(vf, std::string::npos) << "value " << k;
    EXPECT_TRUE(lf <= vl && vf <= ll) << "slot " << k << ": '" << label << "' over '" << field << "'";
  }
}

// Two unit masses at (0, 0, 0) and (2, 0, 0): mass 2, centroid (1, 0, 0),
// 2 added to the moments about y and z; the density is total mass over
// total volume.
TEST(ResultTexts, CombinedByTheParallelAxisRule) {
  const double a[kResultValues] = {1, 1, 0, 0, 0, 0.1, 0.2, 0.3, 0, 0, 0, 1.0, 1.0, 4};
  const double b[kResultValues] = {2, 1, 2, 0, 0, 0.1, 0.2, 0.3, 0, 0, 0, 0.5, 2.0, 4};
  double sums[kResultValues] = {};
  fkan_cmbadd(a, sums);
  fkan_cmbadd(b, sums);
  mp_session().totals = MpResult{};
  for (int k = 0; k < kResultValues; ++k) mp_session().totals.v[k] = sums[k];
  double out[kResultValues];
  ASSERT_EQ(fkan_mpcentr(out), 0);
  EXPECT_DOUBLE_EQ(out[1], 2.0);
  EXPECT_DOUBLE_EQ(out[2], 1.0);
  EXPECT_DOUBLE_EQ(out[3], 0.0);
  EXPECT_DOUBLE_EQ(out[5], 0.2);
  EXPECT_DOUBLE_EQ(out[6], 0.4 + 2.0);
  EXPECT_DOUBLE_EQ(out[7], 0.6 + 2.0);
  EXPECT_DOUBLE_EQ(out[11], 2.0 / 3.0);

  // Mass 3 at x = 0.1 and mass 1 at x = -0.3 balance on x = 0, which the
  // sums miss by rounding; the combined line, scaled by its own reach,
  // writes zero there, and the product xy that their offsets make.
  const double c[kResultValues] = {1, 3, 0.1, 0.2, 0, 0.1, 0.1, 0.1, 0, 0, 0, 1, 3, 4};
  const double d[kResultValues] = {2, 1, -0.3, 0, 0, 0.1, 0.1, 0.1, 0, 0, 0, 1, 1, 4};
  for (double& v : sums) v = 0.0;
  fkan_cmbadd(c, sums);
  fkan_cmbadd(d, sums);
  for (int k = 0; k < kResultValues; ++k) mp_session().totals.v[k] = sums[k];
  ASSERT_EQ(fkan_mpcentr(out), 0);
  ASSERT_NE(out[2], 0.0);
  EXPECT_LT(std::fabs(out[2]), 1e-16);
  std::string line;
  ASSERT_EQ(fkan_valline(out, fkan_valreach(out), &line), 0);
  EXPECT_EQ(line.substr(5 + 13 + 1, kValueField), " 0.000000E00");
  EXPECT_EQ(line.substr(5 + 13 * 7 + 1, kValueField), " 6.000000E-2");  // 3 (0.1)(0.2), less 4 (0)(0.15)
}

// A combination knows its values only to what the seven digits of the
// lines it read leave: two bodies whose first moments cancel to the digits
// shown (masses 0.9424778 and 0.2827433 at y = 0.5 and -1.666667) give a
// centroid y of -2.25e-8 that is rounding, so the zero text; a centroid x
// of 1.5e-9 from bodies at 4.5e-9 and -1.5e-9, and a product of -2.2e-9
// from products of that size, are values; so is a moment of 2.5 about a
// centroid a thousand units out, whose sums about the origin are some
// millions.
TEST(ResultTexts, CombinedLineZeroesWhatTheReadDigitsCannotTell) {
  using Line = std::array<double, kResultValues>;
  const struct {
    const char* what;
    Line a, b;
    int32_t slot;
    const char* text;
  } rows[] = {
      {"cancelled first moments",
       {1, 9.424778e-1, 0, 0.5, 0, 1.256637, 2.356194, 1.256637, 0, 0, 0, 0.1, 9.424778, 4},
       {2, 2.827433e-1, 0, -1.666667, 0, 3.555497e-1, 7.068583e-1, 3.555497e-1, 0, 0, 0, 0.1, 2.827433, 2.6},
       3, " 0.000000E00"},
      {"a small centroid of small terms",
       {1, 9.424778e-1, 4.5e-9, 0.5, 0, 1.256637, 2.356194, 1.256637, -3.298672e-9, 0, 0, 0.1, 9.424778, 4},
       {2, 9.424778e-1, -1.5e-9, 0.5, 0, 1.256637, 2.356194, 1.256637, 1.099557e-9, 0, 0, 0.1, 9.424778, 4},
       2, " 1.500000E-9"},
      {"a small product of small terms",
       {1, 9.424778e-1, 4.5e-9, 0.5, 0, 1.256637, 2.356194, 1.256637, -3.298672e-9, 0, 0, 0.1, 9.424778, 4},
       {2, 9.424778e-1, -1.5e-9, 0.5, 0, 1.256637, 2.356194, 1.256637, 1.099557e-9, 0, 0, 0.1, 9.424778, 4},
       8, "-2.199115E-9"},
      {"a moment far from the origin",
       {1, 9.424778e-1, 0, 1000.5, 0, 1.256637, 2.356194, 1.256637, 0, 0, 0, 0.1, 9.424778, 4},
       {2, 9.424778e-1, 0, 1000.5, 0, 1.256637, 2.356194, 1.256637, 0, 0, 0, 0.1, 9.424778, 4},
       5, " 2.513274E00"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    double sums[kResultValues] = {};
    fkan_cmbadd(r.a.data(), sums);
    fkan_cmbadd(r.b.data(), sums);
    mp_session().totals = MpResult{};
    for (int k = 0; k < kResultValues; ++k) mp_session().totals.v[k] = sums[k];
    double out[kResultValues];
    ASSERT_EQ(fkan_mpcentr(out), 0);
    double reads[2 * kResultValues], limits[kResultValues];
    std::copy(r.a.begin(), r.a.end(), reads);
    std::copy(r.b.begin(), r.b.end(), reads + kResultValues);
    fkan_cmblimits(reads, 2, out, limits);
    std::string line;
    ASSERT_EQ(fkan_valline(out, fkan_valreach(out), &line, limits), 0);
    EXPECT_EQ(line.substr(kNumberField + (kValueField + 1) * (r.slot - 1) + 1, kValueField), r.text);
  }
}

// Placeholders: only texts of 8 to 12 characters that match a key's
// pattern are filled, in their own width, the exponent kept whole.
TEST(ResultTexts, PlaceholdersFilledInTheirWidth) {
  const double values[kResultValues] = {7, 1.5e12, 0, 0, 0, 1.5e-12, 0, 0, 0, 0, 0, 0.1, 0, -6.0};
  const struct {
    const char* text;
    int32_t key;
    const char* want;
  } rows[] = {
      {"**MASS*", -1, ""},                  // 7 characters
      {"**MASS  ", 1, " 1.50E12"},         // 5 mantissa characters
      {"**MASS  ****", 1, " 1.500000E12"},  // the whole field
      {"**MASS  *****", -1, ""},           // 13 characters
      {"**ixx   *", 5, " 1.50E-12"},        // the exponent moves whole
      {"**CGX   **", 2, "0.00000000"},       // zero
      {"**RESNUM", 0, " 7      "},
      {"**LENGTH****", 13, " 6.000000E00"},  // the boundary length as its size
      {"**NOKEY*", -1, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    char out[kPlaceholderMax] = {};
    const int32_t n = static_cast<int32_t>(std::string(r.text).size());
    ASSERT_EQ(fkan_fillplace(r.text, n, values, out), r.key);
    if (r.key >= 0) {
      EXPECT_EQ(std::string(out, static_cast<size_t>(n)), r.want);
    }
  }
  double twelve[kResultValues] = {12};
  char out[kPlaceholderMax];
  ASSERT_EQ(fkan_fillplace("**RESNUM", 8, twelve, out), 0);
  EXPECT_EQ(std::string(out, 8), "12      ");
  double huge[kResultValues] = {1, 1e100};
  EXPECT_EQ(fkan_fillplace("**MASS  ", 8, huge, out), -2);
}

}  // namespace result_texts_test

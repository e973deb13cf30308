#include "platform/qvtcpt41/server/part_number_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qvserver;

namespace {

// What a text of fields reads as: "LL:W" for each field, "" when refused.
std::string fields_of(const std::string& text) {
  std::vector<PartNumberField> fields;
  if (!part_number_fields(text, &fields)) return "";
  std::string out;
  for (const PartNumberField& f : fields) out += (out.empty() ? "" : " ") + f.label + ":" + std::to_string(f.width);
  return out;
}

}  // namespace

// A label is one or two bytes of a name's characters, taken as it is; a
// width is digits only, 1 to 40, and all widths add up to 40 at most in
// at most eight fields.
TEST(PartNumberFields, LabelsAndWidthsAreReadStrictly) {
  const struct {
    std::string text, read;
  } cases[] = {
      {"PN:16,FN:4", "PN:16 FN:4"},
      {"a:5,-1:4,0:3,_:01", "a:5 -1:4 0:3 _:1"},  // labels, not numbers
      {"\x88\x9f:40", "\x88\x9f:40"},              // one two-byte character
      {"A:5,B:5,C:5,D:5,E:5,F:5,G:5,H:5", "A:5 B:5 C:5 D:5 E:5 F:5 G:5 H:5"},
      {"AB:0000000000000000000000040", "AB:40"},   // leading zeros only
      // Empty, or no field.
      {"", ""}, {",", ""}, {"AB:5,", ""}, {",AB:5", ""}, {"AB:5,,CD:5", ""},
      // A label that is none: missing, too long, blanks, signs, separators.
      {":5", ""}, {"ABC:5", ""}, {" 1:5", ""}, {"1 :5", ""}, {"+1:5", ""}, {"A.:5", ""}, {"\x88:5", ""},
      // A width that is none or out of its range.
      {"3:", ""}, {"AB:0", ""}, {"AB:41", ""}, {"AB:-5", ""}, {"AB:+5", ""}, {"AB: 5", ""}, {"AB:5 ", ""},
      {"AB:5x", ""}, {"AB:99999999999999999999", ""}, {"AB:5:5", ""},
      // Beyond the table: widths over 40 together, a ninth field.
      {"AB:20,CD:21", ""}, {"A:1,B:1,C:1,D:1,E:1,F:1,G:1,H:1,I:1", ""},
      // A label twice: a field is found by its label.
      {"PN:5,PN:5", ""}, {"PN:5,FN:4,PN:1", ""}, {"\x88\x9f:5,\x88\x9f:5", ""},
      {"PN:5,pn:5", "PN:5 pn:5"},
  };
  for (const auto& c : cases) EXPECT_EQ(fields_of(c.text), c.read) << "[" << c.text << "]";
}

// Fields are kept as read: a width as its number, without leading zeros.
TEST(PartNumberFields, AreKeptAsRead) {
  const struct {
    std::string text, kept;
  } cases[] = {{"PN:016", "PN:16"}, {"PN:16,FN:04", "PN:16,FN:4"}, {"-:5", "-:5"}};
  for (const auto& c : cases) {
    std::vector<PartNumberField> fields;
    ASSERT_TRUE(part_number_fields(c.text, &fields)) << c.text;
    EXPECT_EQ(part_number_text(fields), c.kept);
  }
}

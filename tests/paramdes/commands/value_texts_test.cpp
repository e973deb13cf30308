// Parameter assignment texts and number texts: the readers' table of cases.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/param_command_services.h"

namespace {

// Feeds texts to the two readers, C_fkpd_asignprm for "name = value" and C_fkpd_asignval for a
// bare number, and compares the result code, the name field and the value. Both outputs are filled
// with marker values before each call in the table, so a reader that writes something it should
// leave alone is caught as well as one that reads wrongly.
constexpr double kUnset = -999.0;

// Result 0 means the text was read, 1 that it was refused, and 2 that a name came without a value.
// The value is written only with 0, but the name can be written on failure too: "AB_=1" gives 1
// and still leaves AB.
struct TextCase {
  bool assignment;   // C_fkpd_asignprm, else C_fkpd_asignval
  std::string text;
  int32_t result;
  const char* name;  // the name field written (blank-padded to 20), null: not written
  double value;      // the value written, kUnset: not written
};

TEST(ValueTexts, TableOfCases) {
  const std::string long_value = "X=" + std::string(514, ' ') + "7";       // a value part of 515 characters
  const std::string too_long_value = "X=" + std::string(515, ' ') + "7";  // and of 516
  // Being too long is refused before the name is written, unlike a bad character after the name.
  const TextCase cases[] = {
      {true, "len = 10", 0, "LEN", 10.0},
      {true, "A1", 2, "A1", kUnset},
      {true, "A1 =", 2, "A1", kUnset},
      {true, "  a1=", 2, "A1", kUnset},
      {true, "ABCDEFGH=1", 0, "ABCDEFGH", 1.0},
      {true, "ABCDEFGHI=1", 1, nullptr, kUnset},
      {true, "1A=2", 1, nullptr, kUnset},
      {true, "AB_=1", 1, "AB", kUnset},
      {true, "", 1, nullptr, kUnset},
      {true, "   ", 1, nullptr, kUnset},
      {true, "W = -2.5e1", 0, "W", -25.0},
      {true, long_value, 0, "X", 7.0},
      {true, too_long_value, 1, nullptr, kUnset},  // a value part beyond the buffer is refused
      {false, "12", 0, nullptr, 12.0},
      {false, "-1.5", 0, nullptr, -1.5},
      {false, "+.5", 0, nullptr, 0.5},
      {false, "5.", 0, nullptr, 5.0},
      {false, "1.E5", 0, nullptr, 1e5},
      {false, "2e-3", 0, nullptr, 2e-3},
      {false, " 7 ", 0, nullptr, 7.0},
      {false, "", 1, nullptr, kUnset},
      {false, ".", 1, nullptr, kUnset},
      {false, "-", 1, nullptr, kUnset},
      {false, "+.", 1, nullptr, kUnset},
      {false, "1 2", 1, nullptr, kUnset},
      {false, "1e", 1, nullptr, kUnset},
      {false, "e5", 1, nullptr, kUnset},
      {false, "-e5", 1, nullptr, kUnset},
      {false, ".e5", 1, nullptr, kUnset},
      {false, "1e.5", 1, nullptr, kUnset},
      {false, "1.2.3", 1, nullptr, kUnset},
      {false, "5+", 1, nullptr, kUnset},
      {false, "1e+", 1, nullptr, kUnset},
      {false, "12a", 1, nullptr, kUnset},
      {false, std::string(33, '1'), 1, nullptr, kUnset},
      {false, std::string(32, '1'), 0, nullptr, 11111111111111111111111111111111.0},
      {false, std::string(32, ' '), 0, nullptr, 0.0},  // blanks pass the number check
      {false, " ", 0, nullptr, 0.0},
  };
  for (const TextCase& c : cases) {
    char name[20];
    // The field has no terminating null, so the checks below build their strings from exactly 20
    // characters.
    std::memset(name, '#', sizeof name);
    double value = kUnset;
    int32_t length = static_cast<int32_t>(c.text.size());
    int32_t rc = c.assignment ? C_fkpd_asignprm(c.text.data(), length, name, &value)
                              : C_fkpd_asignval(c.text.data(), length, &value);
    std::string what = (c.assignment ? "asignprm '" : "asignval '") + c.text.substr(0, 40) + "'";
    EXPECT_EQ(rc, c.result) << what;
    if (c.name) {
      std::string expected = c.name;
      expected.resize(20, ' ');
      EXPECT_EQ(std::string(name, 20), expected) << what;
    } else {
      // C_fkpd_asignval is not handed the name at all, so its cases pass through here as well.
      EXPECT_EQ(std::string(name, 20), std::string(20, '#')) << what;
    }
    EXPECT_DOUBLE_EQ(value, c.value) << what;
  }
}

// Both refused calls share v, so the one check after them covers a negative and a zero length. The
// text itself is readable, which leaves the length as the only cause.
TEST(ValueTexts, LengthsOutsideTheRange) {
  double v = kUnset;
  EXPECT_EQ(C_fkpd_asignval("12", -1, &v), 1);
  EXPECT_EQ(C_fkpd_asignval("12", 0, &v), 1);
  EXPECT_EQ(v, kUnset);
  EXPECT_EQ(C_fkpd_asignval("12345", 2, &v), 0);  // only the length given is read
  EXPECT_EQ(v, 12.0);
}

}  // namespace

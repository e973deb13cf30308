// The expression evaluator: the notation as one table of cases, value
// items, and the limits of the token buffer and of the operand slots.
#include "paramdes/binding/expression_eval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/coredata/coredata.h"

namespace {

void add_run(std::vector<unsigned char>& t, const std::string& text) {
  t.push_back(PDU_TOKEN_TEXT);
  t.push_back(static_cast<unsigned char>(text.size()));
  t.insert(t.end(), text.begin(), text.end());
}

void add_value(std::vector<unsigned char>& t, double v) {
  unsigned char bytes[sizeof v];
  std::memcpy(bytes, &v, sizeof v);
  t.push_back(PDU_TOKEN_VALUE);
  t.push_back(sizeof v);
  t.insert(t.end(), bytes, bytes + sizeof v);
}

int eval(const std::vector<unsigned char>& tokens, double* value) {
  std::vector<unsigned char> t(tokens);
  t.push_back(PDU_TOKEN_END);
  t.push_back(0);
  return C_pdu_formval(t.data(), value);
}

int eval_text(const std::string& text, double* value) {
  std::vector<unsigned char> t;
  add_run(t, text);
  return eval(t, value);
}

class ExpressionEval : public ::testing::Test {
 protected:
  void TearDown() override { UNITS.unit_length = saved_; }
  double saved_ = UNITS.unit_length;
};

TEST_F(ExpressionEval, Notation) {
  struct Case {
    const char* text;
    int code;
    double value;
    double units = 1.0;
  } cases[] = {
      {"2*(-5)", 0, -10}, {"-5", 0, -5}, {"MAX(3,-5)", 0, 3}, {"MIN(3,-5,1)", 0, -5},
      {"2*-3", 0, -1},  // the second operator replaces the first
      {"1+2*3", 0, 7}, {"10-2-3", 0, 5}, {"8/2/2", 0, 2}, {"2*(3+4)*5", 0, 70},
      {"2**10", 0, 1024}, {"(-2)**3", 0, -8}, {"(-2)**0.5", 1, 0}, {"0**0", 1, 0}, {"10**17", 1, 0},
      {"1.5E2", 0, 150}, {"1E-3", 0, 0.001}, {"2E(1+1)", 0, 200}, {"1E21", 1, 0}, {"-1.5E2", 0, -150},
      {"10:30", 0, 10.5}, {"10:30:36", 0, 10.51},
      {"SIN(30)", 0, 0.5}, {"TAN(90)", 0, 1e10}, {"COS(-180)", 0, -1}, {"SIN(-90)", 0, -1},
      {"COS(90)", 1, 0}, {"2*SIN(30)", 0, 1}, {"-SIN(30)", 0, -0.5}, {"MAX(1,SIN(30))+SIN(30)", 0, 1.5},
      {"ATAN(1)", 0, 45}, {"ATAN(1,-1)", 0, 135}, {"ABS(-2)", 0, 2},
      {"ASIN(2)", 0, 90}, {"ASIN(-2)", 0, -90}, {"ACOS(-2)", 0, -180}, {"ACOS(0.5)", 0, 60},
      {"INT(-2.5)", 0, -3}, {"INT(2.7)", 0, 2}, {"INT(-3)", 0, -3}, {"I(2.5)", 0, 3}, {"I(-2.7)", 0, -3},
      {"BTW(5,1,3)", 0, 3}, {"BTW(5,3,1)", 0, 3}, {"BTW(0,1,3)", 0, 1},
      {"BTW(1,2)", 1, 0}, {"3+BTW(1,2)", 0, 3},  // another count leaves the predecessor
      {"LOG(1000)", 0, 3}, {"LOG(-1)", 1, 0},
      {"7/0", 0, 7}, {"1+1/2", 0, 1.5}, {"FOO(4)", 0, 4},
      {"1'6\"", 0, 457.2, 25.4}, {"1'", 0, 304.8, 25.4}, {"2\"+1", 0, 51.8, 25.4},
      {"999999999999999", 0, 999999999999999}, {"999999999999999*10", 1, 0},
      {"1000000000000000", 1, 0}, {"1000000000000000+1", 1, 0},  // a number of 1e15 or more
      {"2-2", 1, 0}, {"0.0000000000000001", 1, 0},  // a zero result
      {"5,7", 0, 5},  // a comma at depth 0 ends the expression
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    UNITS.unit_length = c.units;
    double v = -99;
    EXPECT_EQ(eval_text(c.text, &v), c.code);
    EXPECT_NEAR(v, c.value, 1e-9 * std::max(1.0, std::fabs(c.value)));
  }
}

TEST_F(ExpressionEval, NumbersKeepTheirSignificantDigits) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"9.9999999999999999", 9.9999999999999},  // fourteen digits after a leading "9."
      {"1.23456789012345678", 1.234567890123456},
      {"0.1234567890123456789", 0.123456789012345},  // places below 1e-15 are skipped
      {"(-12)", -12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double v = 0;
    ASSERT_EQ(pdu_num_parse(c.text, static_cast<int>(std::strlen(c.text)), &v), 0);
    EXPECT_DOUBLE_EQ(v, c.value);
  }
  double v = 5;
  EXPECT_EQ(pdu_num_parse("83333333333334'", 15, &v), 1);  // the feet reach 1e15 inches
  EXPECT_EQ(v, 0);
}

TEST_F(ExpressionEval, ValueItemsStandForVariables) {
  std::vector<unsigned char> t;
  add_run(t, "2*(");
  add_value(t, 3.5);
  add_run(t, ")+");
  add_value(t, 1.0);
  add_run(t, "+MAX(");
  add_value(t, -4.0);
  add_run(t, ",");
  add_value(t, 2.0);
  add_run(t, ")+");
  add_value(t, 10.0);
  add_run(t, ":30");
  double v = 0;
  ASSERT_EQ(eval(t, &v), 0);
  EXPECT_DOUBLE_EQ(v, 2 * 3.5 + 1 + 2 + 10.5);

  t.clear();
  add_value(t, std::nan(""));
  EXPECT_EQ(eval(t, &v), 1);
  EXPECT_EQ(v, 0);
}

TEST_F(ExpressionEval, BuffersAndSlotsHaveLimits) {
  double v = 0;
  std::string sum = "1";
  for (int i = 0; i < 79; ++i) sum += "+1";
  ASSERT_EQ(eval_text(sum, &v), 0);  // 80 slots
  EXPECT_EQ(v, 80);
  EXPECT_EQ(eval_text(sum + "+1", &v), 1);  // the 81st slot
  EXPECT_EQ(v, 0);

  // Runs up to the last of 1,024 bytes with no end item: refused without a
  // byte read beyond them.
  std::vector<unsigned char> full;
  add_run(full, "5");
  while (full.size() + 2 + 255 <= kPduTokenMax) add_run(full, std::string(255, ' '));
  add_run(full, std::string(kPduTokenMax - full.size() - 2, ' '));
  ASSERT_EQ(full.size(), static_cast<size_t>(kPduTokenMax));
  EXPECT_EQ(C_pdu_formval(full.data(), &v), 1);
  // An item kind that does not exist, and a value item of another size.
  EXPECT_EQ(C_pdu_formval(std::vector<unsigned char>{3, 0, 0, 0}.data(), &v), 1);
  EXPECT_EQ(C_pdu_formval(std::vector<unsigned char>{2, 4, 0, 0, 0, 0, 0, 0}.data(), &v), 1);
}

}  // namespace

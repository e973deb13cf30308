/*
 * Checks the table that turns service codes into texts, and the last recorded code that dwg_perror
 * prints from. That code outlives a single test, so whoever sets it should put it back to 0.
 */
#include "idmsys/dwgformat/service_codes.h"

#include <gtest/gtest.h>

TEST(ServiceCodes, EveryCodeHasItsTextAndOthersAreUndefined) {
  const std::pair<int, const char*> table[] = {
      {0, "Error is none"},
      {3, "Path is not found"},
      {18, "No More!"},
      {31, "File I/O Error"},
      {32, "File is busy"},
      {40, "End of list"},
      {41, "Division(Drive) is not found"},
      {42, "TARVEX is not found"},
      {43, "Group is not found"},
      {44, "User is not found"},
      {45, "Drawing's attribute is invalid"},
      {46, "Password is invalid"},
      {47, "Data is nothing"},
      {48, "Overflow"},
      {49, "Time error"},
      {50, "EXT01 error"},
      {51, "EXT02 error"},
      {52, "EXT03 error"},
      {53, "Still Active"},
      {55, "Parameter is invalid"},
      {56, "No Disk or Memory!"},
      {57, "Format is invalid"},
      {59, "This file is not QV-Drawing"},
      {60, "Socket I/O Error"},
      {61, "Login error"},
      {65, "Access Permission is denied"},
      {80, "File is already exist"},
      {95, "Function is not found"},
      {96, "Server execution error"},
      {97, "Error"},
      {99, "Debug"},
  };
  int with_text = 0;
  for (auto [code, text] : table) EXPECT_STREQ(dwg_errtext(code), text) << code;
  // The table proves only that its own codes are right. This sweep from -5 to 120 counts all
  // texts, so a code that gained one without a row here would push the total past the 31 rows.
  for (int code = -5; code <= 120; ++code)
    if (std::string(dwg_errtext(code)) != "Undefined Error") ++with_text;
  EXPECT_EQ(with_text, 31);
  for (int code : {1, 2, 54, 58, 98, 100, -1}) EXPECT_STREQ(dwg_errtext(code), "Undefined Error");
}

TEST(ServiceCodes, LastCodeIsKeptAndPrinted) {
  dwg_errcode_set(65);
  EXPECT_EQ(dwg_errcode_get(), 65);
  EXPECT_EQ(dwg_errcode_get(), 65);  // reading does not clear it
  testing::internal::CaptureStderr();
  int n = dwg_perror("open");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "open:Access Permission is denied\n");
  // The return value is the number of characters printed: 5 for the prefix and colon, 27 for the
  // text and 1 for the newline.
  EXPECT_EQ(n, 33);
  dwg_errcode_set(0);
}

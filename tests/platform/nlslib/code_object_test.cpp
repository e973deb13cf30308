#include <gtest/gtest.h>

#include "platform/nlslib/nlslib.h"

TEST(NlsCodeObject, ShiftJisTextsKeepTheCode) {
  EXPECT_EQ(NLS_code_object(0x8140, NLS_CS_DOUBLE), 0x8140);
  EXPECT_EQ(NLS_code_object(0x816A, NLS_CS_DOUBLE), 0x816A);
}

TEST(NlsCodeObject, OtherSetsConvertTheBlankAndParentheses) {
  // The ideographic blank and the full-width parentheses in EUC-JP.
  EXPECT_EQ(NLS_code_object(0x8140, NLS_CS_SINGLE), 0xA1A1);
  EXPECT_EQ(NLS_code_object(0x8169, NLS_CS_SINGLE), 0xA1CA);
  EXPECT_EQ(NLS_code_object(0x816A, NLS_CS_ENGLISH), 0xA1CB);
  // A code that is no Shift-JIS character stays as it is.
  EXPECT_EQ(NLS_code_object(0x81FF, NLS_CS_SINGLE), 0x81FF);
}

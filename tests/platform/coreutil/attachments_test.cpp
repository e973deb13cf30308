// Attribute elements with elements attached to them, texts stored at an
// anchor and read back, and the number form of the code conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/platform/coreutil/model_fixture.h"

namespace {

class AttachmentTest : public ModelTest {
 protected:
  // The height 3.5 is copied bit for bit into the first parameter word, as assigning it to the
  // integer would leave 3. The other words stay zero, and the anchor is (4, 5), which the tests
  // read back.
  ElemPtr text(const char* chars, int32_t mode = 1) {
    int32_t params[kTextParamWords] = {};
    const float h = 3.5f;
    std::memcpy(&params[0], &h, sizeof h);
    const double at[2] = {4.0, 5.0};
    ElemPtr t{};
    int32_t status = -1;
    EXPECT_EQ(C_merpl_puttxt(mode, at, params, static_cast<int32_t>(std::strlen(chars)), chars, &t, &status), 0);
    EXPECT_EQ(status, 0);
    return t;
  }
};

// The attribute is made with 2 slots, numbered from 0, so slot 1 is taken while 2 and -1 are
// refused. A text in the place of the attribute is refused as well.
TEST_F(AttachmentTest, TextsAttachUnderSlotNumbersAndGoBackWithTheStep) {
  const int32_t key[3] = {7, 8, 9};
  ElemPtr attr{}, other{};
  int32_t status = -1;
  ASSERT_EQ(C_mecrt_makatt(10, 4, 2, 3, key, &attr, &status), 0);
  ASSERT_EQ(C_mecrt_makatt(10, 5, 1, 0, nullptr, &other, &status), 0);
  EXPECT_EQ(C_mgqry_getgt(&attr), 3008);
  ElemPtr t = text("AB");
  // Marks the step after the elements are made, so that the later C_mgqry_update(0) takes back the
  // attachments but leaves the attributes and the text.
  C_mgqry_update(1);
  EXPECT_EQ(C_merpl_attatt(&attr, 1, &t), 0);
  EXPECT_EQ(C_merpl_attatt(&attr, 2, &t), 1);
  EXPECT_EQ(C_merpl_attatt(&attr, -1, &t), 1);
  EXPECT_EQ(C_merpl_attatt(&t, 0, &attr), 1);
  EXPECT_EQ(C_merpl_attatt(&other, 0, &t), 0);
  ElemPtr got[3] = {};
  ASSERT_EQ(C_meqry_getatt(&t, 3, 0, got), 2);
  EXPECT_EQ(got[0], attr);
  EXPECT_EQ(got[1], other);
  // Room for one and a start at index 1 give the second attribute alone.
  ASSERT_EQ(C_meqry_getatt(&t, 1, 1, got), 1);
  EXPECT_EQ(got[0], other);
  int32_t kind = 0, slots = 0, words[4] = {}, n = 0;
  ASSERT_EQ(C_meqry_attqry(&attr, &kind, &slots, 4, words, &n), 0);
  EXPECT_EQ(kind, 4);
  EXPECT_EQ(slots, 2);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(words[2], 9);
  EXPECT_EQ(C_meqry_attqry(&t, &kind, &slots, 4, words, &n), 1);
  C_mgqry_update(0);  // the attachments were the running step's
  EXPECT_EQ(C_meqry_getatt(&t, 3, 0, got), 0);
  // Attached anew, because the take back has just removed the earlier attachment and the erasure
  // needs one to act on.
  C_merpl_attatt(&attr, 0, &t);
  C_mgers_erasee(&attr, &status);
  EXPECT_EQ(C_meqry_getatt(&t, 3, 0, got), 0);  // an erased attribute holds nothing
}

TEST_F(AttachmentTest, TextsAreStoredAtTheirAnchorAndTemporaryOnesGoWithTheSet) {
  KANJI.next_text_set = 10;
  ElemPtr t = text("HELLO");
  EXPECT_EQ(C_mgqry_getsgt(&t), 10);
  char chars[16] = {};
  int32_t n = 0, params[kTextParamWords] = {};
  double anchor[2] = {};
  ASSERT_EQ(C_cptxt_gettxt(&t, chars, &n, anchor, params), 0);
  EXPECT_EQ(std::string(chars, static_cast<size_t>(n)), "HELLO");
  EXPECT_DOUBLE_EQ(anchor[0], 4.0);
  EXPECT_DOUBLE_EQ(anchor[1], 5.0);
  EXPECT_EQ(C_cptxt_gettxt(&view, chars, &n, nullptr, nullptr), 1);
  C_mgqry_update(1);
  // This text is made after the step mark and t before it, so after C_mgqry_update(0) the pointer
  // check fails for this one and still passes for t.
  ElemPtr temporary = text("TMP", 3);
  int32_t status = -1;
  ASSERT_EQ(C_mgqry_ptrchk(&temporary, &status), 0);
  EXPECT_EQ(status, 0);
  C_mgqry_update(0);
  C_mgqry_ptrchk(&temporary, &status);
  EXPECT_NE(status, 0);
  C_mgqry_ptrchk(&t, &status);
  EXPECT_EQ(status, 0);
  ElemPtr none{};
  const double at[2] = {0.0, 0.0};
  // Mode 2 with an all-zero element pointer is refused with 100.
  EXPECT_EQ(C_merpl_puttxt(2, at, params, 1, "X", &none, &status), 100);
  // KANJI is a global that outlives the test, so the set number is put back for the texts of later
  // tests.
  KANJI.next_text_set = 0;
}

// Mode 0 accepts the digits and leaves both text and length alone; mode 1 is refused with 1.
TEST_F(AttachmentTest, NumbersKeepTheirCharactersInTheCodeConversion) {
  char digits[8] = "123";
  int32_t n = 3;
  EXPECT_EQ(C_func1_kjchng(0, digits, &n), 0);
  EXPECT_EQ(n, 3);
  EXPECT_STREQ(digits, "123");
  EXPECT_EQ(C_func1_kjchng(1, digits, &n), 1);
}

}  // namespace

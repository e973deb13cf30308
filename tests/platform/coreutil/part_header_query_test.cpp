// The header query of a part referring to another drawing, and the text
// conversion that shows its drawing name and the converted dimension texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/coreutil/model_fixture.h"

namespace {

class PartHeaderQuery : public ModelTest {};

// The group, user and drawing of a kind-30 part, its NULs read as blanks;
// another kind, a part without the record and another element leave the
// record blank and answer 1.
TEST_F(PartHeaderQuery, ReferencePartsOnly) {
  auto part_of = [&](int32_t kind, bool with_record) {
    const ElemPtr header = store_words(3410, kind, std::vector<int32_t>(33, 0));
    if (with_record) {
      char item[52] = {};
      std::memcpy(item, "GRP1USER01", 10);
      std::memcpy(item + 12, "PLATE", 5);
      int32_t words[13];
      std::memcpy(words, item, sizeof item);
      EXPECT_EQ(C_mgrpl_repadta(&header, 0, 5044, 13, words), 0);
    }
    std::vector<int32_t> w(12, 0);
    w[11] = header.elem;
    return store_words(2003, 0, w);
  };
  char record[52];
  const ElemPtr reference = part_of(30, true);
  ASSERT_EQ(C_meqry_rphdrq(&reference, record), 0);
  EXPECT_EQ(std::string(record, 52), "GRP1USER01  PLATE" + std::string(35, ' '));
  const struct {
    const char* name;
    ElemPtr e;
  } refused[] = {{"kind 11", part_of(11, true)}, {"no record", part_of(30, false)},
                 {"a line", store_words(2, 0, std::vector<int32_t>(10, 0))}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    std::memset(record, 'x', sizeof record);
    EXPECT_EQ(C_meqry_rphdrq(&c.e, record), 1);
    EXPECT_EQ(std::string(record, 52), std::string(52, ' '));
  }
}

TEST_F(PartHeaderQuery, TextConversion) {
  const struct {
    int32_t mode;
    std::string in;
    int32_t out_size;
    std::string out;
  } cases[] = {
      {1, "PLATE   ", 80, "PLATE"},          // the visible characters
      {1, std::string("AB\0CD", 5), 80, "AB"},  // up to a terminator
      {4, "12\n+0.1\r\n-0.1", 80, "12 +0.1  -0.1"},
      {4, "123456", 4, "123"},                 // cut to the room, terminated
      {2, "PLATE", 80, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    char out[80];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(C_cptxt_txtcnv(c.mode, c.in.data(), static_cast<int32_t>(c.in.size()), out, c.out_size),
              static_cast<int32_t>(c.out.size()));
    EXPECT_EQ(std::string(out), c.out);
  }
}

}  // namespace

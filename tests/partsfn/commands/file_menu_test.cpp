// The selection of menu 14: a picked own part is taken with the parts
// nested in it; a nested part that cannot be filed (it holds a detail
// placement) is refused and the parts enclosing it are taken out again,
// while a nested library part is passed over without a refusal.
#include "partsfn/commands/file_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "partsfn/model/part_attributes.h"
#include "platform/coreutil/coreutil.h"
#include "tests/partsfn/model/parts_fixture.h"

namespace {

class FileMenuTest : public PartsTest {
 protected:
  Part named(const char* text, int32_t kind, const ElemPtr& parent) {
    const Part p = make_part_in(kind, parent);
    PartId id{};
    EXPECT_EQ(C_parts_divideid(3, text, &id), 0);
    EXPECT_EQ(C_parts_stpartid(3, &p.element, id), 0);
    return p;
  }
  static bool selected(const Part& p) {
    int32_t flag = 0;
    return C_group_sbinqtmp(&p.element, &flag) == 0 && flag == 1;
  }
};

TEST_F(FileMenuTest, APartThatCannotBeFiledTakesItsEnclosingPartsOut) {
  struct Case {
    const char* name;
    int32_t inner_kind;
    bool detail;  // the inner part holds a detail placement
    int32_t result;
    bool outer, inner, beside;
  } cases[] = {
      {"all own", PART_KIND_OWN, false, 0, true, true, true},
      {"detail placement", PART_KIND_OWN, true, 12, false, false, true},
      {"library part", PART_KIND_LIBRARY, false, 0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PartsTest::SetUp();
    const Part outer = named("OUTER|1", PART_KIND_OWN, ElemPtr{0, 0});
    const Part inner = named("INNER|1", c.inner_kind, outer.header);
    const Part beside = named("BESIDE|1", PART_KIND_OWN, outer.header);
    if (c.detail) {
      ElemPtr detail = store_words(2001, 0, std::vector<int32_t>(12, 0)), moved{};
      int32_t st = 0;
      C_mecrt_ststoelm(&inner.header);
      C_mgrpl_trelem(131, nullptr, nullptr, &detail, &moved, &st);
      C_mecrt_ststoelm(nullptr);
    }
    C_group_sbclrtmp();
    EXPECT_EQ(parts_file_select_part(&outer.header), c.result);
    EXPECT_EQ(selected(outer), c.outer);
    EXPECT_EQ(selected(inner), c.inner);
    EXPECT_EQ(selected(beside), c.beside);
    // Taking the outer part out again leaves what lies beside.
    parts_file_unselect_parents(&beside.element);
    EXPECT_FALSE(selected(outer));
  }
}

}  // namespace

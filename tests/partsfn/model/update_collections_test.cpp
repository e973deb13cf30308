// The collection of the parts an update may touch: refusals by the kinds of
// members, blank ids, and shared parts taken once.
#include "partsfn/model/update_collections.h"

#include <gtest/gtest.h>

#include <vector>

#include "partsfn/model/part_attributes.h"
#include "partsfn/model/work_lists.h"
#include "tests/partsfn/model/parts_fixture.h"

namespace {

class UpdateCollectionsTest : public PartsTest {
 protected:
  // Makes a part and gives it an id split from the text. Parts made without this helper keep a
  // blank id, which the blank-id test relies on. The default parent of zeros leaves the choice of
  // parent to the fixture.
  Part named(int32_t kind, const char* text, const ElemPtr& parent = ElemPtr{0, 0}) {
    Part p = make_part_in(kind, parent);
    PartId id{};
    C_parts_divideid(3, text, &id);
    C_parts_stpartid(3, &p.element, id);
    C_mgqry_update(1);
    return p;
  }
  // Reads the collected parts as header element numbers. The first node with element 0 is the end
  // marker; nodes behind it may exist but do not belong to the list.
  static std::vector<int32_t> list1() {
    std::vector<int32_t> out;
    for (auto* n = static_cast<WorkNode*>(C_parts_gethead(1)); n && n->element != 0; n = n->forward)
      out.push_back(n->element);
    return out;
  }
};

TEST_F(UpdateCollectionsTest, APartHoldingAReferencePartDeepInsideIsLeftOut) {
  Part first = named(PART_KIND_OWN, "A");
  Part second = named(PART_KIND_OWN, "B");
  Part middle = named(PART_KIND_OWN, "C", second.header);
  make_part_in(PART_KIND_REFERENCE, middle.header);
  Part third = named(PART_KIND_OWN, "D");
  // The walk over the model has to come first: it fills list 0, from which the collection picks
  // parts into list 1. List 0 survives this, so later tests collect twice after one walk.
  ASSERT_EQ(C_parts_gtnestp2(2, model, 0), 0);
  PartId id{};
  ElemPtr at{};
  EXPECT_EQ(parts_collect_update(PARTS_COLLECT_NO_REFERENCE, &id, &at), PARTS_REFUSED_REFERENCE);
  // The part reported is the one that directly holds the reference part, C, although B around it
  // is left out too. A and D are still collected despite the refusal code.
  EXPECT_EQ(at, middle.element);
  EXPECT_EQ(std::string(id.id, 1), "C");
  EXPECT_EQ(list1(), (std::vector<int32_t>{first.header.elem, third.header.elem}));
}

TEST_F(UpdateCollectionsTest, BlankIdsLibraryPartsAndTheFlagsThemselves) {
  Part plain = named(PART_KIND_OWN, "P");
  Part blank = make_part(PART_KIND_OWN);
  Part holder = named(PART_KIND_OWN, "H");
  Part lib = named(PART_KIND_LIBRARY, "L", holder.header);
  ASSERT_EQ(C_parts_gtnestp2(2, model, 0), 0);
  PartId id{};
  ElemPtr at{};
  EXPECT_EQ(parts_collect_update(PARTS_COLLECT_NO_BLANK_ID, &id, &at), PARTS_REFUSED_BLANK_ID);
  EXPECT_EQ(at, blank.element);
  EXPECT_EQ(C_parts_spaceid(3, id), 1);
  EXPECT_EQ(list1(), (std::vector<int32_t>{plain.header.elem, holder.header.elem, lib.header.elem}));
  // The reported part is again the holder, H, and the library part inside it is left out with it.
  // The part with the blank id is back, since each call applies only the flags it is given.
  EXPECT_EQ(parts_collect_update(PARTS_COLLECT_NO_LIBRARY, &id, &at), PARTS_REFUSED_LIBRARY);
  EXPECT_EQ(at, holder.element);
  EXPECT_EQ(list1(), (std::vector<int32_t>{plain.header.elem, blank.header.elem}));
  // A bit outside the known flags is refused as a bad argument instead of being ignored.
  EXPECT_EQ(parts_collect_update(0x40, &id, &at), PARTS_BAD_ARG);
}

TEST_F(UpdateCollectionsTest, ASharedPartIsTakenOnce) {
  Part a = named(PART_KIND_OWN, "S");
  Part b = named(PART_KIND_OWN, "S");
  Part c = named(PART_KIND_OWN, "T");
  // Sharing is a link between the two headers, and the equal ids alone are not what is tested. Of
  // the pair the first in walk order is taken; without the flag both are listed.
  share(a.header, b.header);
  ASSERT_EQ(C_parts_gtnestp2(2, model, 0), 0);
  PartId id{};
  ElemPtr at{};
  EXPECT_EQ(parts_collect_update(PARTS_COLLECT_SHARED_ONCE, &id, &at), 0);
  EXPECT_EQ(list1(), (std::vector<int32_t>{a.header.elem, c.header.elem}));
  EXPECT_EQ(parts_collect_update(PARTS_COLLECT_NO_DETAIL, &id, &at), 0);
  EXPECT_EQ(list1(), (std::vector<int32_t>{a.header.elem, b.header.elem, c.header.elem}));
}

TEST_F(UpdateCollectionsTest, PickedPartsDeepestFirstWithRefusedOnesUnpickedUpwards) {
  Part a = named(PART_KIND_OWN, "A");
  Part d = named(PART_KIND_OWN, "D");
  Part c = named(PART_KIND_OWN, "C", d.header);
  Part b = named(PART_KIND_OWN, "B", d.header);
  make_part_in(PART_KIND_REFERENCE, b.header);
  ASSERT_EQ(C_parts_gtnestp2(2, model, 0), 0);
  PartId id{};
  ElemPtr at{};
  EXPECT_EQ(parts_collect_update_tmpgrp(PARTS_COLLECT_NO_REFERENCE, &id, &at), 0) << "nothing picked";
  // The parts are picked one by one, and the reference part inside b is not among them: it counts
  // by being held, not by being picked.
  for (const Part& p : {a, c, b, d}) C_group_sbaddtmp(&p.element);
  EXPECT_EQ(parts_collect_update_tmpgrp(PARTS_COLLECT_NO_REFERENCE, &id, &at), PARTS_REFUSED_REFERENCE);
  EXPECT_EQ(at, b.element);
  // b refused takes d, which encloses it, along; c passes.
  EXPECT_EQ(list1(), (std::vector<int32_t>{a.header.elem, c.header.elem}));
  int32_t flag = 0;
  C_group_sbinqtmp(&c.element, &flag);
  EXPECT_EQ(flag, 1);
  // A refusal also changes the group itself: d has lost its pick, while c, which passed, keeps it.
  C_group_sbinqtmp(&d.element, &flag);
  EXPECT_EQ(flag, 0);
}

}  // namespace

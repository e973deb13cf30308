// The pick of a part and its refusals, the loop check, key-ins of three
// numbers, the sub-temporary group, text slots and the walk over free
// reference parts.
#include "partsfn/model/part_pick.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "partsfn/model/part_attributes.h"
#include "parts_fixture.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"

namespace {

class PartPickTest : public PartsTest {
 protected:
  void SetUp() override {
    PartsTest::SetUp();
    dlgmgr_host::reset();
  }
  void TearDown() override {
    dlgmgr_host::reset();
    PartsTest::TearDown();
  }
  // The operator's next action, taken.
  void operator_does(const std::string& line) {
    // A failed ASSERT leaves only this helper and not the test that called it, and it compiles
    // only because the helper returns void.
    std::string error;
    ASSERT_TRUE(dlgmgr_host::load_script_text(line + "\n", "t", &error)) << error;
    int32_t code = 0;
    // Taking the attention moves the scripted action into the dialogue state, where the functions
    // under test look for it. Without this step they would still see the previous action.
    DLM_attn_attn(0xF, &code);
  }
  Part part(int32_t kind, const char* id, const ElemPtr& parent = ElemPtr{0, 0}) {
    Part p = make_part_in(kind, parent);
    PartId pid{};
    C_parts_divideid(3, id, &pid);
    C_parts_stpartid(3, &p.element, pid);
    return p;
  }
  static std::string at(const ElemPtr& e) { return "@" + std::to_string(e.elem); }
};

TEST_F(PartPickTest, PicksInTheDrawing) {
  Part own = part(PART_KIND_OWN, "A");
  Part lib = part(PART_KIND_LIBRARY, "L");
  ElemPtr own_member = member_of(own.header);
  ElemPtr lib_member = member_of(lib.header);
  ElemPtr loose = line(3, 3, 4, 4);
  // Kind 1 wants an own part and activates it, kind 2 takes an own part and kind 3 a library part.
  // Code 16 refuses the part element itself for kind 1, 17 a part that is not an own one, and 25
  // an element in no part.
  struct Case {
    ElemPtr picked;
    int32_t kind, rc;
    ElemPtr part;
  } cases[] = {
      {own.element, 1, 16, {0, 0}},          // the part element itself, to activate
      {own.element, 2, 0, own.element},
      {lib_member, 3, 0, lib.element},
      {lib_member, 1, 17, {0, 0}},           // no own part
      {loose, 2, 25, {0, 0}},
      {own_member, 1, 0, own.element},       // made the active part
      {own_member, 5, 10, {9, 9}},
  };
  // The order of the cases matters: the one that activates a part comes after the refusals, which
  // expect a zero pointer while no part is active.
  for (const Case& c : cases) {
    operator_does("pick " + at(c.picked));
    // The odd start value shows whether the result was written. Refusals for a valid kind
    // overwrite it with zeros, while the invalid kind 5 leaves it alone.
    ElemPtr out{9, 9};
    EXPECT_EQ(C_parts_partact(1, c.kind, &out), c.rc) << c.picked.elem << " kind " << c.kind;
    EXPECT_EQ(out, c.part) << c.picked.elem << " kind " << c.kind;
  }
  ElemPtr out{};
  EXPECT_EQ(C_parts_partact(2, 2, &out), 10);
}

TEST_F(PartPickTest, IdsKeyedIn) {
  Part hidden = part(PART_KIND_OWN, "H|1");
  Part shown_lib = part(PART_KIND_LIBRARY, "L|1");
  // The library part and the own part carry the same id on purpose, so the kind asked for has to
  // decide which one is found.
  Part shown_own = part(PART_KIND_OWN, "L|1");
  // The hidden part separates the kinds: kind 1 reports it as hidden with 15, kinds 2 and 3 answer
  // 28, and kind 4 accepts it.
  C_mgrpl_sho(2, &hidden.element);
  struct Case {
    const char* keyed;
    int32_t kind, rc;
    ElemPtr part;
  } cases[] = {
      {"text H|1", 1, 15, {0, 0}},  // found only hidden
      {"text H|1", 2, 28, {0, 0}},
      {"text H|1", 3, 28, {0, 0}},
      {"text H|1", 4, 0, hidden.element},
      {"text L|1", 3, 0, shown_lib.element},
      {"text L|1", 2, 0, shown_lib.element},
      {"text L|1", 1, 0, shown_own.element},  // the own one, made the active part
      {"text NONE", 2, 14, shown_own.element},  // refusals give the active part back
      {"text A|B|C", 2, 2, shown_own.element},
      {"point 1 1", 2, 2, shown_own.element},  // no key-in
  };
  // The cases build on one another. The seventh activates shown_own, and the three refusals after
  // it return that part instead of a zero pointer.
  for (const Case& c : cases) {
    operator_does(c.keyed);
    ElemPtr out{9, 9};
    EXPECT_EQ(C_parts_partact(3, c.kind, &out), c.rc) << c.keyed << " kind " << c.kind;
    EXPECT_EQ(out, c.part) << c.keyed << " kind " << c.kind;
  }
}

TEST_F(PartPickTest, KeyInsOfThreeNumbers) {
  struct Case {
    const char* keyed;
    std::vector<int32_t> given;
    std::vector<double> values;
  } cases[] = {
      {"key 5", {1, 0, 0}, {5, -1, -1}},
      {"key ,5", {0, 1, 0}, {-1, 5, -1}},
      {"key 1,2", {1, 1, 0}, {1, 2, -1}},
      {"key 1,,3", {1, 0, 1}, {1, -1, 3}},
      {"key ,,3", {0, 0, 1}, {-1, -1, 3}},
      {"key 1,2,3", {1, 1, 1}, {1, 2, 3}},
      {"key 1,2,3,4", {0, 0, 0}, {-1, -1, -1}},
      {"point 1 1", {0, 0, 0}, {-1, -1, -1}},
  };
  for (const Case& c : cases) {
    operator_does(c.keyed);
    // The flags start at 7, so a 0 in the result was really written. The values start at -1 and
    // keep it wherever no number was keyed in.
    int32_t given[3] = {7, 7, 7};
    double values[3] = {-1, -1, -1};
    // Bad input is not an error here. Four numbers, or a point instead of a key-in, return 0 with
    // all three flags at 0, so callers must look at the flags. For "1,,3" the flags are 1, 0, 1
    // and the middle value stays -1.
    ASSERT_EQ(parts_keyin_3values(given, values), 0);
    EXPECT_EQ(std::vector<int32_t>(given, given + 3), c.given) << c.keyed;
    EXPECT_EQ(std::vector<double>(values, values + 3), c.values) << c.keyed;
  }
}

TEST_F(PartPickTest, APartInTheTargetsNestingIsALoop) {
  Part top = part(PART_KIND_OWN, "T");
  Part mid = part(PART_KIND_OWN, "M", top.header);
  Part low = part(PART_KIND_OWN, "L", mid.header);
  Part other = part(PART_KIND_OWN, "O");
  struct Case {
    const Part* moved;
    const Part* target;
    int32_t flag;
  } cases[] = {{&low, &top, 1}, {&top, &top, 1}, {&low, &mid, 1}, {&top, &low, 0}, {&mid, &low, 0}, {&other, &mid, 0}};
  for (const Case& c : cases) {
    // A start value of -1 is neither answer, so it shows that the call wrote the flag.
    int32_t flag = -1;
    ASSERT_EQ(C_parts_ilogmove(&c.moved->element, &c.target->element, &flag), 0);
    EXPECT_EQ(flag, c.flag) << c.moved->element.elem << " under " << c.target->element.elem;
  }
  // Through a shared use: `other` shares its header with a part nested in
  // the target.
  Part twin = part(PART_KIND_OWN, "W", mid.header);
  // twin lies in mid, and mid lies in top, so the set makes other count as a part within top.
  // Against mid, other gave 0 in the table above, before the set existed.
  share(twin.header, other.header);
  int32_t flag = -1;
  ASSERT_EQ(C_parts_ilogmove(&other.element, &top.element, &flag), 0);
  EXPECT_EQ(flag, 1);
  // Parts of two models.
  int32_t second = coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  coreutil_host::make_view("V1", axis);
  Part far = make_part(PART_KIND_OWN);
  ASSERT_EQ(C_parts_ilogmove(&far.element, &top.element, &flag), 0);
  EXPECT_EQ(flag, 1);
  // A header is not accepted in place of a part element, and the answer is 21.
  EXPECT_EQ(C_parts_ilogmove(&top.header, &low.element, &flag), 21);
  (void)second;
}

TEST_F(PartPickTest, SplitElementsEnterTheSubTemporaryGroupAsTheirPieces) {
  ElemPtr root = store(15, 0, std::vector<double>(16, 0.0));
  ElemPtr p1 = store(15, 2, std::vector<double>(8, 0.0));
  ElemPtr p2 = store(15, 2, std::vector<double>(8, 0.0));
  ElemPtr plain = line(0, 0, 2, 2);
  coreutil_host::split_piece(p1, root);
  coreutil_host::split_piece(p2, root);
  // Only the root is selected. The two pieces are not, so they can reach the group only through
  // the expansion.
  coreutil_host::select(root);
  coreutil_host::select(plain);
  ASSERT_EQ(parts_tmpgrp_expand(), 0);
  std::vector<ElemPtr> group;
  // The zero pointer asks for the first member. After that, each member found is handed back to
  // get the next one.
  ElemPtr prev{0, 0}, next{};
  while (C_group_sbnxttmp(&prev, &next) == 0 && next.elem) group.push_back(prev = next);
  // The pieces take the root's place in the order they were attached, ahead of the line selected
  // after it, and the root itself is gone.
  EXPECT_EQ(group, (std::vector<ElemPtr>{p1, p2, plain}));
}

TEST_F(PartPickTest, TextSlotsAreKeptByNumber) {
  char text[256], back[256];
  std::memset(back, 'x', sizeof back);
  // Reading a slot that was not stored succeeds and fills all 256 bytes with zeros, so the x
  // characters must be gone.
  ASSERT_EQ(parts_textslot(2, 41, back), 0);
  EXPECT_EQ(std::string(back, 256), std::string(256, '\0'));  // never stored
  // The numbers are stored out of order and read back in another order, which fails if slots are
  // found by position instead of by number.
  for (int32_t n : {5, 2, 9, 0}) {
    std::memset(text, 'a' + n, sizeof text);
    ASSERT_EQ(parts_textslot(1, n, text), 0);
  }
  for (int32_t n : {0, 2, 5, 9}) {
    ASSERT_EQ(parts_textslot(2, n, back), 0);
    // Checking the last byte shows that the full 256 bytes were kept. Slot 5 holds the letter f,
    // five places after a.
    EXPECT_EQ(back[255], 'a' + n) << n;
  }
  std::memset(text, 'z', sizeof text);
  ASSERT_EQ(parts_textslot(1, 5, text), 0);  // replaced in place
  parts_textslot(2, 5, back);
  EXPECT_EQ(back[0], 'z');
  // The first argument selects the action, 1 to store and 2 to read; 3 is answered with 10.
  EXPECT_EQ(parts_textslot(3, 5, back), 10);
  coreutil_host::limit_malloc(1);
  // Slot 77 is new and has to be allocated, which the limit set above prevents.
  EXPECT_EQ(parts_textslot(1, 77, text), 212);
  EXPECT_EQ(parts_textslot(1, 9, text), 0);  // an existing slot needs no memory
}

TEST_F(PartPickTest, TheWalkOverFreeReferencePartsKeepsItsPlace) {
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  // One reference part is placed in each sort of container that counts: r1 in the active view, r2
  // in an own part's header, r3 in a second view and r4 in a detail.
  Part r1 = make_part(PART_KIND_REFERENCE);
  Part own = make_part(PART_KIND_OWN);
  Part r2 = make_part_in(PART_KIND_REFERENCE, own.header);
  make_part_in(PART_KIND_REFERENCE, r1.header);  // inside a reference part: not free
  ElemPtr v2 = coreutil_host::make_view("V2", axis);
  Part r3 = make_part_in(PART_KIND_REFERENCE, v2);
  ElemPtr detail = store_words(3007, 0, std::vector<int32_t>(30, 0));
  Part r4 = make_part_in(PART_KIND_REFERENCE, detail);
  auto walk = [](int32_t views, int32_t details, int32_t headers) {
    std::vector<std::pair<ElemPtr, ElemPtr>> out;
    // The three arguments say which sorts of container are still to be walked. The walk clears
    // them as it finishes, so all must be 0 at the end.
    PartsRefWalkState state{details};
    // This loop does not move prev on itself, so the place in the walk has to be kept elsewhere.
    ElemPtr prev{0, 0}, next{}, container{};
    while (C_parts_nextrp(&views, &state, &headers, &prev, &next, &container) == 0) out.push_back({next, container});
    EXPECT_EQ(views, 0);
    EXPECT_EQ(state.details_pending, 0);
    EXPECT_EQ(headers, 0);
    return out;
  };
  // The order follows the container and not the time of creation: views come first, then details,
  // then headers. That puts r2 last although it was made before r3.
  auto all = walk(1, 1, 1);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0], std::make_pair(r1.element, view));
  EXPECT_EQ(all[1], std::make_pair(r3.element, v2));
  EXPECT_EQ(all[2], std::make_pair(r4.element, detail));
  EXPECT_EQ(all[3], std::make_pair(r2.element, own.header));
  auto headers_only = walk(0, 0, 1);
  ASSERT_EQ(headers_only.size(), 1u);
  EXPECT_EQ(headers_only[0].first, r2.element);
  // A walk started inside another waits for it and goes on after it.
  int32_t views = 1, headers = 1;
  PartsRefWalkState state{1};
  ElemPtr prev{0, 0}, next{}, container{};
  // The outer walk stops after r1, with its place still open while the complete inner walk runs.
  ASSERT_EQ(C_parts_nextrp(&views, &state, &headers, &prev, &next, &container), 0);
  EXPECT_EQ(next, r1.element);
  EXPECT_EQ(walk(1, 1, 1).size(), 4u);
  // Had the inner walk overwritten the saved place, this would start again at r1 or find nothing.
  // r3 is what follows r1 in the full walk.
  ASSERT_EQ(C_parts_nextrp(&views, &state, &headers, &prev, &next, &container), 0);
  EXPECT_EQ(next, r3.element);
}

}  // namespace

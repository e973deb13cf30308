// The identify command's walk: the skip list of set types, the owner shown
// for a member, the ends of the model, and the step from the current
// element visiting the same elements in the same order as the walk from
// the model's start.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "draftfn/analysis/identify_walk.h"
#include "draftfn/draftfn.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "platform/coreutil/coreutil.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace identify_walk_test {

class IdentifyWalk : public FrameTest {
 protected:
  ElemPtr line(double y) {
    const double row[5] = {0, 1, y, 0, 10};
    const int32_t tmpl[kElemAttrWords] = {2, 0, 1};
    ElemPtr e{};
    int32_t st = 1;
    EXPECT_EQ(C_mgcrt_stoelm(tmpl, 5, row, nullptr, &e, &st), 0);
    return e;
  }
  ElemPtr set(int32_t type, const std::vector<ElemPtr>& members) {
    ElemPtr s{};
    int32_t st = 1;
    EXPECT_EQ(C_mecrt_makset(type, 1, static_cast<int32_t>(members.size()), members.data(), &s, &st), 0);
    return s;
  }
  // In element order: a line, a dimension (its value element 3009 and a
  // member line), the sets 3011 and 3030 (walked, but skipped), a compound
  // text 3018, a type 9100 set, and a last line.  A set made without
  // members gets a value element 3009 of its own, which is skipped too.
  void drawing() {
    names_[line(0).elem] = "L1";
    const int32_t value_tmpl[kElemAttrWords] = {3009, 1, 1};
    const int32_t words[2] = {0, 0};
    ElemPtr value{};
    int32_t st = 1;
    C_mgcrt_stodata(value_tmpl, 2, words, &value, &st);
    names_[value.elem] = "V";
    const ElemPtr member = line(5);
    names_[member.elem] = "M";
    names_[set(3015, {value, member}).elem] = "D";
    names_[set(3011, {}).elem] = "S11";
    names_[set(3030, {}).elem] = "S30";
    names_[set(3018, {}).elem] = "T";
    names_[set(9100, {}).elem] = "N";
    names_[line(9).elem] = "L2";
  }
  // Elements the test did not make (the fixture's) by their type.
  std::string name(int32_t elem) const {
    auto it = names_.find(elem);
    const ElemPtr e{MD.current_instance, elem};
    return it == names_.end() ? "t" + std::to_string(C_mgqry_getgt(&e)) : it->second;
  }
  // The (shown, component) names of every step from L1 or L2 until none.
  std::vector<std::string> walk(int32_t (*step)(int32_t, int32_t*), int32_t direction, const char* from) {
    int32_t record[3] = {MD.current_instance, 0, 0};
    for (const auto& [elem, n] : names_)
      if (n == from) record[1] = record[2] = elem;
    std::vector<std::string> out;
    while (step(direction, record) == 0 && out.size() < 50) out.push_back(name(record[1]) + "/" + name(record[2]));
    return out;
  }
  std::map<int32_t, std::string> names_;
};

TEST_F(IdentifyWalk, SkipsSetsButDimensionsAndShowsOwners) {
  drawing();
  // The value elements and the sets 3011 and 3030 are stepped over; the
  // dimension's member line is shown through the dimension.
  const std::vector<std::string> forward = {"D/M", "D/D", "T/T", "N/N", "L2/L2"};
  // Backwards the walk ends on the model's header element (2000), first of all.
  const std::vector<std::string> back = {"N/N", "T/T", "D/D", "D/M", "L1/L1", "t2000/t2000"};
  for (auto* step : {fkan_idnext, fkan_idstep}) {
    EXPECT_EQ(walk(step, 2, "L1"), forward);
    EXPECT_EQ(walk(step, 1, "L2"), back);
    int32_t record[3] = {MD.current_instance, 0, 0};
    EXPECT_EQ(step(3, record), 1) << "no such direction";
  }
}

// On a larger drawing, the step from the current element gives the walk
// from the start's sequence both ways, and the settings of the traversal
// come back as they were.
TEST_F(IdentifyWalk, StepFromTheCurrentElementVisitsTheSameSequence) {
  for (int k = 0; k < 40; ++k) {
    names_[line(k).elem] = "L" + std::to_string(k);
    // Dimensions at 0, 14 and 28; sets 3017 (not walked) at 7, 21 and 35.
    if (k % 7 == 0) names_[set(k % 2 ? 3017 : 3015, {}).elem] = "S" + std::to_string(k);
  }
  C_mgoper_sttrvs(2, 0, 0, 0, 0, 0, 0, 0, 0);
  for (int32_t direction : {1, 2}) {
    const char* from = direction == 2 ? "L0" : "L39";
    const std::vector<std::string> slow = walk(fkan_idnext, direction, from);
    // 39 lines and 3 dimensions; backwards the model's header element too.
    EXPECT_EQ(slow.size(), direction == 1 ? 43u : 42u);
    EXPECT_EQ(walk(fkan_idstep, direction, from), slow);
  }
  // Only lines walked again: the class settings were put back.
  ElemPtr at{0, 0}, next{0, 0};
  int32_t count = 0;
  while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) at = next, ++count;
  EXPECT_EQ(count, 40);
  // Every class: the walk backwards from the model's first element ends.
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 8, 1);
  ElemPtr first{0, 0};
  ASSERT_EQ(C_mgqry_nexte(nullptr, &first), 0);
  EXPECT_NE(C_mgqry_preve(&first, &next), 0);
  EXPECT_EQ(next.elem, 0);
}

// The command under a script: a keyed element, the window opened by the
// reply key, the walk on through the dimension's member, the members
// stepped round both ways, a member number out of range keeping the member,
// a keyed pointer, no element further, and an element that does not exist.
TEST_F(IdentifyWalk, CommandShowsIdentitiesWhileWalkingAndStepping) {
  drawing();
  std::map<std::string, int32_t> at;
  for (const auto& [elem, n] : names_) at[n] = elem;
  const std::string m = std::to_string(MD.current_instance);
  auto id = [&](const char* shown, const char* component) {
    return "message 16 99 " + m + " " + std::to_string(at[shown]) + " " + std::to_string(at[component]);
  };
  DLM_msg_setblock(16);
  script("key " + std::to_string(at["L1"]) + "\nback\nwindow 110 8 button\nwindow 110 3 button\n"
         "window 110 6 keyin 7\nwindow 110 4 button\nwindow 110 10 keyin " + std::to_string(at["L2"]) +
         "\nwindow 110 8 button\nkey 99999\nend\n");
  EXPECT_EQ(C_fkan_identify(), DLM_ATTN_END);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  std::vector<std::string> ids;
  for (const std::string& r : records())
    if (r.rfind("message 16 99 ", 0) == 0) ids.push_back(r);
  const std::vector<std::string> expected = {id("L1", "L1"), id("D", "M"), id("D", "V"), id("D", "V"),
                                             id("D", "M"), id("L2", "L2")};
  EXPECT_EQ(ids, expected);
  EXPECT_TRUE(shown("16/169"));
}

// The window's fill: the header words as rows, the member number of the
// component among two members, one member, none; and the emptied window.
TEST_F(IdentifyWalk, WindowFillsHeaderRowsAndMembers) {
  drawing();
  std::map<std::string, int32_t> at;
  for (const auto& [elem, n] : names_) at[n] = elem;
  auto row = [](int32_t list, int32_t line) {
    char text[256] = "";
    return DLM_pop_GetListItem(110, list, line, text) == 0 ? std::string(text) : std::string("-");
  };
  auto keyin = [] {
    char text[256] = "";
    DLM_pop_GetKeyinText(110, 6, text);
    return std::string(text);
  };
  struct Case {
    const char *shown, *component, *number, *header, *member;
  } cases[] = {
      {"D", "M", "2", "type        3015", "type        2"},     // the component is member 2
      {"D", "D", "1", "type        3015", "type        3009"},  // not a member: the first
      {"T", "T", "1", "type        3018", "type        3009"},  // one member
      {"L1", "L1", "", "type        2", "-"},                   // none
  };
  for (const Case& c : cases) {
    int32_t record[3] = {MD.current_instance, at[c.shown], at[c.component]};
    fkan_idwin(0, record);
    EXPECT_EQ(keyin(), c.number) << c.shown;
    EXPECT_EQ(row(1, 1), c.header) << c.shown;
    EXPECT_EQ(row(5, 1), c.member) << c.shown;
    EXPECT_EQ(row(1, 21).substr(0, 12), "index no.   ");
    fkan_idwin(2, record);
    EXPECT_EQ(row(1, 1), "-");
    EXPECT_EQ(keyin(), "");
    fkan_idwin(3, record);
  }
}

}  // namespace identify_walk_test

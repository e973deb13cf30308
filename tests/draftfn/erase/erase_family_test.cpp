// The erase family run under a script: the order of its item groups, the
// refusals of erase by pick, the erase of the current set, loose points,
// the clean-up of dimension-like elements and the restore.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/flowed_text_sets.h"
#include "platform/coreutil/coreutil_host.h"
#include "tests/draftfn/erase/erase_fixture.h"

namespace {

class EraseFamily : public EraseTest {
 protected:
  static std::string at(const ElemPtr& e) { return "@" + std::to_string(e.elem); }
  // Runs the family under a script; the run must end.
  void run(const std::string& text) {
    script(text);
    EXPECT_EQ(C_fkcm_maincm(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(FKCMC2.active, 0);
  }
  static ElemPtr store_as(int32_t type, int32_t sub, int32_t ndoubles = 2) {
    int32_t tmpl[kElemAttrWords] = {type, sub, 1};
    std::vector<double> d(static_cast<size_t>(ndoubles), 1.0);
    ElemPtr e{};
    int32_t st = 0;
    C_mgcrt_stoelm(tmpl, ndoubles, d.data(), nullptr, &e, &st);
    return e;
  }
  static void name_set(const ElemPtr& s, const std::string& name) {
    char buf[21];
    std::memset(buf, ' ', 20);
    std::memcpy(buf, name.data(), name.size());
    buf[20] = 0;
    int32_t st = 0;
    C_merpl_putnam(&s, buf, &st);
  }
};

// With items chosen in groups 1, 2 and 3 at once, group 1 runs first, then
// group 3, then group 2.
TEST_F(EraseFamily, GroupOrder) {
  struct Case {
    const char* name;
    int32_t chosen[3];  // items of groups 1, 2 and 3
    std::string first;  // the first message the item shows
  };
  const Case cases[] = {
      {"all three", {3, 1, 7}, "19/1"},
      {"groups 2 and 3", {0, 1, 7}, "19/62"},
      {"group 2 alone", {0, 1, 0}, "19/4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    erase_defaults();
    styled_line(0, 0, 1, 0);
    DLM_menu_setid(1);
    for (int32_t g = 1; g <= 3; ++g)
      if (c.chosen[g - 1]) DLM_menu_change(1, g, c.chosen[g - 1]);
    run("end\nend\n");
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().front(), c.first);
  }
}

// After an item, a menu pick it ended with runs the picked item at once;
// any other ending asks anew at the prompt with no item chosen.
TEST_F(EraseFamily, NextItemAfterAnItem) {
  styled_line(0, 0, 1, 0);
  run("menu 3 2\nmenu 2 1\nmenu 1 3\nmenu 3 2\nend\n");
  const std::vector<std::string> m = messages();
  EXPECT_EQ(std::count(m.begin(), m.end(), "19/5"), 4) << ::testing::PrintToString(m);
  EXPECT_EQ(std::count(m.begin(), m.end(), "19/4"), 1) << ::testing::PrintToString(m);
  // Four prompts: at the start and after each of three items; none after
  // item 3 of group 1, whose ending pick ran group 3's item 2 straight
  // away.  The other group is released before each item (group 3 for
  // group 1 and group 1 for group 3) and all three at each prompt after
  // an item.
  EXPECT_EQ(count("menu change 19 1 1 0"), 2 + 3);
  EXPECT_EQ(count("menu change 19 1 3 0"), 1 + 3);
}

// The fence item left with a pick outside its menu shows menu 1 with its
// three groups again and goes back to the outer loop, which finds the
// fence item still chosen and runs it again.
TEST_F(EraseFamily, FenceLeftByAnotherMenuGoesBackToTheOuterLoop) {
  DLM_menu_change(1, 3, 5);
  run("menu -1 1\nend\n");
  EXPECT_EQ(count("menu groups 19 1 1 3"), 1);
  const std::vector<std::string> m = messages();
  EXPECT_EQ(std::count(m.begin(), m.end(), "19/74"), 2);
}

// Item 3 refuses what may not be erased, saying why, and goes on picking.
TEST_F(EraseFamily, PickRefusals) {
  struct Case {
    const char* name;
    ElemPtr (*make)();
    std::string message;
  };
  const Case cases[] = {
      {"view axis element", [] { return store_as(2000, 0, 5); }, "19/65"},
      {"parametric and protected",
       [] {
         ElemPtr e = styled_line(0, 0, 1, 0);
         C_mgrpl_setpdb(1, &e);
         C_merpl_setersb(1, &e);
         return e;
       },
       "19/63"},
      {"type 2004", [] { return store_as(2004, 0); }, "19/66"},
      {"held point of sub-type 1",
       [] {
         ElemPtr p = point_of(1, 1, 1);
         compound_of(3015, 0, {p});
         return p;
       },
       "19/67"},
      {"held line", [] {
         ElemPtr l = styled_line(0, 0, 1, 0);
         compound_of(3016, 0, {l});
         return l;
       }, "19/68"},
      {"protected text of a flowed text",
       [] {
         ElemPtr t = store_as(1000, 0, 20);
         C_merpl_setersb(1, &t);
         ElemPtr lines = compound_of(3012, 0, {t});
         name_set(lines, std::string(flowed_text::kLineSetPrefix) + "26121510000000001");
         ElemPtr frame = compound_of(3012, 0, {lines});
         name_set(frame, std::string(flowed_text::kFrameSetPrefix) + "261215100000");
         const double frame_data[9] = {4, 0, 0, 1, 0, 1, 1, 0, 1};
         C_mgrpl_repadta(&frame, 0, flowed_text::kFrameDataCode, 18, reinterpret_cast<const int32_t*>(frame_data));
         return t;
       },
       "19/69"},
      {"protected line of a group of sub-type 1",
       [] {
         ElemPtr l = styled_line(0, 0, 1, 0);
         C_merpl_setersb(1, &l);
         compound_of(3012, 1, {l});
         return l;
       },
       "19/64"},
      {"protected line", [] {
         ElemPtr l = styled_line(0, 0, 1, 0);
         C_merpl_setersb(1, &l);
         return l;
       }, "19/30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    erase_defaults();
    const ElemPtr e = c.make();
    run("menu 1 3\npick " + at(e) + "\nend\nend\n");
    EXPECT_TRUE(shown(c.message)) << testing::PrintToString(messages());
    EXPECT_TRUE(exists(e));
  }
}

// The next pick confirms the erase of the element shown as taken; 4 takes
// it back; a point of sub-type 1 asks once more, and a pick there takes
// the next element instead.
TEST_F(EraseFamily, EraseByPick) {
  const ElemPtr l = styled_line(0, 0, 10, 0), p = point_of(5, 5, 1), q = styled_line(0, 5, 10, 5);
  run("menu 1 3\npick " + at(l) + "\nback\npick " + at(l) + "\npick " + at(p) + "\npick " + at(q) +
      "\nback\nend\nend\n");
  EXPECT_FALSE(exists(l));
  EXPECT_TRUE(exists(p));
  EXPECT_TRUE(exists(q));
  std::vector<std::string> m = messages();
  EXPECT_EQ(std::count(m.begin(), m.end(), "19/3"), 3);
  EXPECT_EQ(std::count(m.begin(), m.end(), "19/33"), 1);
}

// The erase of the set: an element whose erase fails ends the walk all the
// same, a 3011 of sub-type 2 is never erased, protected and held elements
// stay.
TEST_F(EraseFamily, SetEraseEnds) {
  const ElemPtr a = styled_line(0, 0, 1, 0), b = point_of(2, 2);
  const ElemPtr piece = store_as(15, 2, 12);  // a split piece without its root: the removal fails
  const ElemPtr kept = compound_of(3011, 2, {point_of(3, 3)});
  const ElemPtr guarded = styled_line(0, 1, 1, 1);
  C_merpl_setersb(1, &guarded);
  const ElemPtr member = styled_line(0, 2, 1, 2);
  compound_of(3016, 0, {member});
  take({piece, a, kept, guarded, member, b});
  int32_t result = -1;
  fkcm_delset(1, &result);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(exists(a));
  EXPECT_FALSE(exists(b));
  for (const ElemPtr& e : {piece, kept, guarded, member}) EXPECT_TRUE(exists(e));
  int32_t state = -1;
  C_mgcur_qrystt(&state);
  EXPECT_EQ(state, 0);
}

// With a current set, item 3's 4 marks the whole set and the next answer
// erases it; protected members stay.
TEST_F(EraseFamily, WholeSetFromItemThree) {
  const ElemPtr a = styled_line(0, 0, 1, 0), g = styled_line(0, 1, 1, 1), out = styled_line(0, 2, 1, 2);
  C_merpl_setersb(1, &g);
  take({a, g});
  C_mgcur_refrsh();
  run("menu 1 3\nback\nend\n");
  EXPECT_TRUE(shown("19/2"));
  EXPECT_TRUE(shown("19/18"));
  EXPECT_FALSE(exists(a));
  EXPECT_TRUE(exists(g));
  EXPECT_TRUE(exists(out));
}

// Group 2 brings back what the family erased since it started.
TEST_F(EraseFamily, RestoreBringsBackTheErased) {
  const ElemPtr l = styled_line(0, 0, 10, 0), m = styled_line(0, 5, 10, 5);
  point_of(3, 3);
  C_mgqry_update(1);
  const std::string before = coreutil_host::dump(MD.current_instance);
  run("menu 1 3\npick " + at(l) + "\npick " + at(m) + "\nmenu 2 1\nend\n");
  EXPECT_EQ(coreutil_host::dump(MD.current_instance), before);
  EXPECT_TRUE(shown("19/4"));
  EXPECT_EQ(FKCMLK.restoring, 0);
}

// Group 3 item 1: the loose points (sub-type 0) go after the confirmation;
// everything else stays.
TEST_F(EraseFamily, LoosePoints) {
  const ElemPtr p1 = point_of(0, 0), p2 = point_of(1, 1), marked = point_of(2, 2, 1), l = styled_line(0, 0, 5, 5);
  run("menu 3 1\nback\nend\n");
  EXPECT_FALSE(exists(p1));
  EXPECT_FALSE(exists(p2));
  EXPECT_TRUE(exists(marked));
  EXPECT_TRUE(exists(l));
  EXPECT_TRUE(shown("19/8"));

  start({0.0, 0.0, 1.0, 0.0, 1.0});
  erase_defaults();
  styled_line(0, 0, 1, 1);
  run("menu 3 1\nback\nend\n");
  EXPECT_TRUE(shown("19/10"));
}

// Items 2 and 3 change only the display mode of dimension-like elements by
// their third header word; item 4's first clean-up erases one without
// owners at once and marks one whose owner has members.
TEST_F(EraseFamily, DimensionStates) {
  auto dimension = [](int32_t third) {
    int32_t tmpl[kElemAttrWords] = {3015, 0, third};
    ElemPtr s{};
    int32_t st = 0;
    ElemPtr l = styled_line(0, 0, 1, 0);
    C_mecrt_makset(3015, 0, 1, &l, &s, &st);
    int32_t attr[kElemAttrWords] = {};
    C_mgqry_retrvh(&s, attr);
    attr[2] = third;
    C_mgrpl_replch(&s, attr);
    (void)tmpl;
    return s;
  };
  const ElemPtr d0 = dimension(0), d1 = dimension(1);
  fkcm_dimmode(1);
  EXPECT_EQ(C_meqry_getutl(&d0), 6);
  EXPECT_EQ(C_meqry_getutl(&d1), 0);
  fkcm_dimmode(2);
  EXPECT_EQ(C_meqry_getutl(&d1), 7);

  const ElemPtr owned = dimension(1);
  compound_of(3012, 0, {owned, styled_line(5, 5, 6, 6)});
  fkcm_dimmode(5);
  EXPECT_FALSE(exists(d1));
  EXPECT_TRUE(exists(d0));
  EXPECT_TRUE(exists(owned));
  int32_t marked[2] = {0, 0};
  C_mgcur_cntmk(marked);
  EXPECT_EQ(marked[0], 1);
}

}  // namespace

namespace {

// Item 6: a line picked takes every line whatever its sub-type, and the
// confirmation erases them; circles stay.
TEST_F(EraseFamily, KindTakesEveryLine) {
  const ElemPtr l1 = styled_line(0, 0, 1, 0), l2 = styled_line(0, 1, 1, 1, 0, 3);
  int32_t tmpl[kElemAttrWords] = {3, 0, 1};
  const double c[5] = {5, 5, 1, 0, 6.283185307179586};
  ElemPtr circle{};
  int32_t st = 0;
  C_mgcrt_stoelm(tmpl, 5, c, nullptr, &circle, &st);
  run("menu 3 6\npick " + at(l1) + "\nback\nend\n");
  EXPECT_FALSE(exists(l1));
  EXPECT_FALSE(exists(l2));
  EXPECT_TRUE(exists(circle));
  EXPECT_TRUE(shown("19/46"));
}

// A split piece picked names the kind of the element it was split from.
TEST_F(EraseFamily, KindOfASplitPieceIsItsRoots) {
  const ElemPtr l1 = styled_line(0, 0, 1, 0), l2 = styled_line(0, 1, 1, 1);
  const ElemPtr piece = store_as(15, 2, 12);
  ASSERT_TRUE(coreutil_host::split_piece(piece, l1));
  run("menu 3 6\npick " + at(piece) + "\nback\nend\n");
  EXPECT_FALSE(exists(l1));
  EXPECT_FALSE(exists(l2));
}

// The list holds 29 kinds: a 30th is refused with message 78 and left out.
TEST_F(EraseFamily, ThirtiethKindRefused) {
  std::vector<ElemPtr> marks;
  std::string text = "menu 3 6\n";
  for (int32_t sub = 2; sub < 32; ++sub) {
    marks.push_back(store_as(2002, sub, 12));
    text += "pick " + at(marks.back()) + "\n";
  }
  run(text + "back\nend\n");
  std::vector<std::string> m = messages();
  EXPECT_EQ(std::count(m.begin(), m.end(), "19/78"), 1);
  for (size_t k = 0; k + 1 < marks.size(); ++k) EXPECT_FALSE(exists(marks[k])) << k;
  EXPECT_TRUE(exists(marks.back()));
}

}  // namespace

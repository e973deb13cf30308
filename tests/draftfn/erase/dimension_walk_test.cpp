// The dimension clean-up walk and the annotation walk that go on from their
// cursor give what the walks starting again from the beginning after every
// element gave: the same elements erased and marked, in the same order, on
// drawings where dimension-like elements hold one another, belong to
// groups, are temporary or protected.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/draftfn/erase/erase_fixture.h"

namespace {

class DimensionWalk : public EraseTest {
 protected:
  static ElemPtr dimension_of(int32_t type, const std::vector<ElemPtr>& members, int32_t third) {
    ElemPtr d = compound_of(type, 0, members);
    int32_t attr[kElemAttrWords] = {};
    C_mgqry_retrvh(&d, attr);
    attr[2] = third;
    C_mgrpl_replch(&d, attr);
    return d;
  }
  // A drawing drawn from the seed; the dimension-like elements in the
  // order made.
  std::vector<ElemPtr> drawing(unsigned seed) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    erase_defaults();
    std::mt19937 rng(seed);
    std::vector<ElemPtr> dims;
    for (int k = 0; k < 40; ++k) {
      std::vector<ElemPtr> members = {styled_line(k, 0, k, 1)};
      // Some hold an earlier dimension, which their erase may free.
      if (!dims.empty() && rng() % 4 == 0) members.push_back(dims[rng() % dims.size()]);
      const int32_t type = rng() % 2 ? 3015 : 3019;
      dims.push_back(dimension_of(type, members, rng() % 5 == 0 ? 0 : 1));
      if (rng() % 6 == 0) compound_of(3012, 1, {dims.back(), styled_line(k, 2, k, 3)});
      if (rng() % 9 == 0) C_mgcur_mrkout(&dims.back());
    }
    return dims;
  }
  // What the walk left: each dimension's type (0 erased) and state, and
  // the marked walk.
  static std::string outcome(const std::vector<ElemPtr>& dims) {
    std::string s;
    for (const ElemPtr& d : dims)
      s += std::to_string(C_mgqry_getgt(&d)) + "/" + std::to_string(C_mgcur_elmstt(&d)) + " ";
    s += "| marked";
    ElemPtr at{0, 0}, e{};
    while (C_mgcur_nextmk(&at, &e) == 0 && e.elem != 0) {
      at = e;
      s += " " + std::to_string(e.elem);
    }
    return s;
  }
};

TEST_F(DimensionWalk, GoingOnFromTheCursorGivesWhatTheRestartGave) {
  bool erased = false, marked = false;
  for (int32_t kind : {3, 4, 5, 6}) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " seed " + std::to_string(seed));
      std::vector<ElemPtr> dims = drawing(seed);
      draftfn_erase::g_dimmode_restart = true;
      fkcm_dimmode(kind);
      const std::string restarted = outcome(dims);
      dims = drawing(seed);
      draftfn_erase::g_dimmode_restart = false;
      fkcm_dimmode(kind);
      EXPECT_EQ(outcome(dims), restarted);
      erased = erased || restarted.find(" 0/") != std::string::npos || restarted.rfind("0/", 0) == 0;
      marked = marked || restarted.find("| marked ") != std::string::npos;
    }
  }
  EXPECT_TRUE(erased);
  EXPECT_TRUE(marked);
}

// Annotation lines (style 8), listed 2002 elements, texts, compound texts
// and dimensions holding some of them, some already marked or temporary.
TEST_F(DimensionWalk, TheAnnotationWalkGoingOnGivesWhatTheRestartGave) {
  auto store = [](int32_t type, int32_t sub, int32_t ordinary) {
    int32_t tmpl[kElemAttrWords] = {type, sub, ordinary};
    double d[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ElemPtr e{};
    int32_t st = 0;
    C_mgcrt_stoelm(tmpl, 8, d, nullptr, &e, &st);
    return e;
  };
  auto drawing = [&](unsigned seed) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    erase_defaults();
    std::mt19937 rng(seed);
    std::vector<ElemPtr> all;
    for (int k = 0; k < 60; ++k) {
      switch (rng() % 5) {
        case 0: all.push_back(styled_line(k, 0, k, 1, rng() % 3 ? 8 : 0)); break;
        case 1: all.push_back(store(2002, static_cast<int32_t>(rng() % 10), 1)); break;
        case 2: all.push_back(store(1000, 0, rng() % 6 ? 1 : 0)); break;
        case 3: all.push_back(compound_of(3018, 5, {store(1000, 0, 1)})); break;
        default: {
          std::vector<ElemPtr> members = {styled_line(k, 2, k, 3, 8)};
          if (!all.empty() && rng() % 3 == 0) members.push_back(all[rng() % all.size()]);
          all.push_back(compound_of(rng() % 2 ? 3015 : 3019, 0, members));
        }
      }
      if (rng() % 10 == 0) C_mgcur_mrkout(&all.back());
    }
    return all;
  };
  bool marked = false;
  for (int32_t kind : {1, 2, 3, 4}) {
    for (unsigned seed = 1; seed <= 10; ++seed) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " seed " + std::to_string(seed));
      std::vector<ElemPtr> all = drawing(seed);
      draftfn_erase::g_annmark_restart = true;
      fkcm_annmark(kind);
      const std::string restarted = outcome(all);
      all = drawing(seed);
      draftfn_erase::g_annmark_restart = false;
      fkcm_annmark(kind);
      EXPECT_EQ(outcome(all), restarted);
      marked = marked || restarted.find("| marked ") != std::string::npos;
    }
  }
  EXPECT_TRUE(marked);
}

}  // namespace

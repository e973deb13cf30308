#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draftfn/frame/family_loops.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

// What the test sub-commands were asked to run, and what they answer.
std::vector<std::string> g_loop_runs;
std::vector<int32_t> g_loop_answers;

// A test sub-command waits as a least body does; the next answer of the
// list, when there is one, replaces the attention it got.
int32_t loop_answer() {
  int32_t a = 0;
  DLM_attn_attn(0, &a);
  if (g_loop_answers.empty()) return a;
  a = g_loop_answers.front();
  g_loop_answers.erase(g_loop_answers.begin());
  return a;
}

template <int N>
int32_t loop_item() {
  g_loop_runs.push_back("item " + std::to_string(N));
  return loop_answer();
}

class FamilyLoops : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    g_loop_runs.clear();
    g_loop_answers.clear();
  }
};

const draftfn_frame::IntCommand kLoopAnalysis[5] = {loop_item<1>, loop_item<2>, loop_item<3>, loop_item<4>,
                                                    loop_item<5>};

// Block 16: any item but 1 to 4 runs the default sub-command; a result of
// 0 takes the chosen item back, so that the prompt is shown next; 6 or
// more leaves.
TEST_F(FamilyLoops, AnalysisDefaultItemAndResultZero) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<int32_t> answers;
    std::vector<std::string> runs;
    std::vector<std::string> prompts;
    int releases;  // menu 1 shown with no item chosen after a result of 0
  };
  const Case cases[] = {
      {"items 5 and 9 run the default", "menu 1 5\nmenu 1 9\nend\n", {}, {"item 5", "item 5"}, {"16/74"}, 0},
      {"result 7 leaves", "menu 1 1\nmenu 1 1\n", {7}, {"item 1"}, {"16/74"}, 0},
      {"item 2 then result 0 shows the prompt", "menu 1 2\nmenu 1 2\nend\n", {0}, {"item 2"}, {"16/74", "16/74"}, 1},
      {"result 5 keeps the item", "menu 1 4\nmenu 1 4\nend\n", {}, {"item 4", "item 4"}, {"16/74"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    g_loop_runs.clear();
    g_loop_answers = c.answers;
    script(c.script);
    EXPECT_EQ(draftfn_frame::analysis_loop(kLoopAnalysis), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(g_loop_runs, c.runs);
    EXPECT_EQ(messages(), c.prompts);
    EXPECT_EQ(count("menu change 16 1 1 0"), c.releases);
  }
}

// Block 16 items 2 and 3 tell the shared boundary collection which of them
// runs.
TEST_F(FamilyLoops, AnalysisRegionWord) {
  FKANCM.region_item = -1;
  script("menu 1 3\nend\n");
  draftfn_frame::analysis_loop(kLoopAnalysis);
  EXPECT_EQ(FKANCM.region_item, 1);
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  script("menu 1 2\nend\n");
  draftfn_frame::analysis_loop(kLoopAnalysis);
  EXPECT_EQ(FKANCM.region_item, 0);
}

}  // namespace

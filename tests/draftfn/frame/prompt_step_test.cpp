#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draftfn/frame/prompt_step.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

using draftfn_frame::StepAnswer;

// A step that takes a position right of the y axis, refuses one left of it
// with message 298, and passes everything else to the step.
int32_t position_step(bool reply_ends, int* positions) {
  return draftfn_frame::prompt_step(
      {.prompt = 211, .mask = 0xA, .clear_reply = true, .reply_ends = reply_ends}, [&](int32_t a) {
        if (a != DLM_ATTN_POSITION) return StepAnswer::kPass;
        ++*positions;
        double p[2] = {0, 0};
        DLM_attn_ind(p);
        return p[0] > 0 ? StepAnswer::kTaken : draftfn_frame::refuse(298);
      });
}

class PromptStep : public FrameTest {};

TEST_F(PromptStep, AnswersRefusalsMenuEndAndReply) {
  struct Case {
    const char* name;
    std::string script;
    bool reply_ends;
    int32_t result;
    int positions;     // handed to the handler
    int prompts;       // times the prompt was shown
    int refusals;
  };
  const Case cases[] = {
      {"taken after a refusal", "point -1 0\npoint 2 0\n", false, 0, 2, 2, 1},
      {"the menu's end leaves", "menu -1 0\n", false, DLM_ATTN_MENU, 0, 1, 0},
      {"the end key leaves", "point -3 1\nend\n", false, DLM_ATTN_END, 1, 2, 1},
      {"the reply key is waited past", "back\npoint 1 1\n", false, 0, 1, 2, 0},
      {"the reply key ends the step", "back\n", true, DLM_ATTN_REPLY, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    script(c.script);
    int positions = 0;
    EXPECT_EQ(position_step(c.reply_ends, &positions), c.result);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(positions, c.positions);
    int prompts = 0, refusals = 0;
    for (const std::string& m : messages()) {
      prompts += m.ends_with("/211");
      refusals += m.ends_with("/298");
    }
    EXPECT_EQ(prompts, c.prompts);
    EXPECT_EQ(refusals, c.refusals);
  }
}

// A step whose own choice (group 2 of the menu) is taken while it waits at
// prompt 211; every other answer, menu picks of other groups included, is
// handed on.
TEST_F(PromptStep, MenuChoicesTakenOthersHandedOn) {
  struct Case {
    const char* name;
    std::string script;
    int32_t result;
    int32_t choice;  // the last choice taken, 0 none
    int prompts;
  };
  const Case cases[] = {
      {"a choice, then a position", "menu 2 4\npoint 1 1\n", DLM_ATTN_POSITION, 4, 2},
      {"two choices, then another group's pick", "menu 2 4\nmenu 2 5\nmenu 1 3\n", DLM_ATTN_MENU, 5, 3},
      {"the menu's end is handed on", "menu -1 0\n", DLM_ATTN_MENU, 0, 1},
      {"the end key", "end\n", DLM_ATTN_END, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    script(c.script);
    DLM_menu_setblock(1);
    DLM_menu_setid(1);
    int32_t choice = 0;
    const int32_t r = draftfn_frame::wait_past_menu([] { return draftfn_frame::ask(211, 0xA); },
                                                    [&] {
                                                      int32_t group = 0, item = 0;
                                                      DLM_attn_mnuslt(&group, &item);
                                                      if (group != 2) return false;
                                                      choice = item;
                                                      return true;
                                                    });
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(choice, c.choice);
    int prompts = 0;
    for (const std::string& m : messages()) prompts += m.ends_with("/211");
    EXPECT_EQ(prompts, c.prompts);
  }
}

}  // namespace

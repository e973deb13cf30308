// Message ids, message lines, dialog boxes, the abort poll and the general
// error dialog.
#include "partsfn/display/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display_fixture.h"
#include "partsfn/model/mode_words.h"

namespace {

// Checks the parts message ids and the calls that show them, mostly by comparing a transcript of
// what reached the display with the expected lines. Ids are built from block and number, handed to
// a display call, and the transcript and the returned code are then checked. Dialog answers and
// abort requests are set through the host before the call that uses them. Batch mode and the abort
// poll switch are shared state that outlasts a call, so tests that change them put them back at
// their end.
class MessagesTest : public DisplayTest {};

TEST_F(MessagesTest, IdsDecodeByTheirKind) {
  struct Case {
    MsgId id;
    // The default and set fields come back still in their bit positions: set 2 reads as 0x8000 and
    // default 1 as 0x40000, not as 2 and 1.
    int32_t kind, block, default_field, set_field, number;  // as C_parts_gtmsginf gives them
  } cases[] = {
      {0x11C00001, 0x10000000, 7, 0, 0, 1},             // message 7/1
      {0x16400109, 0x10000000, 25, 0, 0, 265},          // message 25/265
      {0x3200012D, 0x30000000, 8, 0, 0, 0x3200012D},    // text 8/301: the whole id
      {0x21C44BBA, 0x20000000, 7, 0x40000, 0x4000, 3002},  // dialog 7/3002, set 1, default 1
      {0x21C48093, 0x20000000, 7, 0x40000, 0x8000, 147},   // dialog 7/147, set 2, default 1
      {0x00000005, 0, 0, 0, 0, 5},                       // no parts id
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id);
    // Starting at -1 makes an output the call leaves unwritten differ from every expected value,
    // zeros included.
    int32_t block = -1, def = -1, set = -1, number = -1;
    EXPECT_EQ(C_parts_gtmsginf(c.id, &block, &def, &set, &number), c.kind);
    EXPECT_EQ(block, c.block);
    EXPECT_EQ(def, c.default_field);
    EXPECT_EQ(set, c.set_field);
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(C_parts_gtmsgno(c.id, &number), c.block);
    // Unlike the call above, this one gives a number for message ids only; texts, dialogs and
    // plain numbers give 0, though the block is still returned.
    EXPECT_EQ(number, c.kind == 0x10000000 ? c.number : 0);
    int32_t w2 = -1, w3 = -1;
    EXPECT_EQ(C_parts_gttxtinf(c.id, &block, &w2, &w3, &number), c.kind);
    EXPECT_EQ(w2 + w3, 0);
    // The reverse of C_parts_gtmsginf: a text id gives its low 12 bits (0x3200012D gives 0x12D,
    // 301), and the other kinds give the whole id.
    EXPECT_EQ(number, static_cast<int32_t>(c.kind == 0x30000000 ? c.id & 0xFFF : c.id));
    EXPECT_EQ(C_parts_gttxtno(c.id, &number), c.block);
    EXPECT_EQ(number, c.kind == 0x30000000 ? 301 : 0);
  }
  // The builders must give the ids decoded above. Block 25 shifted left by 22 is 0x6400000; with
  // the message kind 0x10000000 and number 0x109 that makes 0x16400109. A dialog adds its default
  // shifted by 18 and its set by 14.
  EXPECT_EQ(parts_message_id(25, 265), 0x16400109u);
  EXPECT_EQ(parts_text_id(8, 301), 0x3200012Du);
  EXPECT_EQ(parts_dialog_id(7, 3002, 1, 1), 0x21C44BBAu);
  EXPECT_EQ(parts_dialog_id(7, 147, 2, 1), 0x21C48093u);
}

TEST_F(MessagesTest, MessageLinesWithTheirValuesWithinTheRecords) {
  C_parts_dspmsg(parts_message_id(0, 12));  // block 0 is block 7
  C_parts_clrmsg(parts_message_id(25, 265));
  MsgIntRecord ints{12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
  C_parts_dspmsgi(parts_message_id(7, 40), ints);  // a count above 10 shows ten
  MsgRealRecord reals{2, {0.5, -1.25}};
  C_parts_dspmsgd(parts_message_id(7, 41), reals);
  // Full character fields without a terminator: each read up to its 20 bytes.
  MsgCharRecord chars{};
  chars.count = 2;
  std::memset(chars.fields, 'A', sizeof chars.fields);
  // Five bytes take in the terminator, so this field ends after P-12 and the A's behind it are not
  // shown.
  std::memcpy(chars.fields[1], "P-12", 5);
  C_parts_dspmsgc(parts_message_id(7, 42), chars);
  MsgTextRecord text{};
  std::memset(text.text, 'x', sizeof text.text);
  text.length = 90;  // read up to the record's 80 bytes
  C_parts_dspmsga(parts_message_id(7, 43), text);
  EXPECT_EQ(transcript(), "message 7 12\n"
                          "clear field 25 265\n"
                          "message 7 40 1 2 3 4 5 6 7 8 9 10\n"
                          "message 7 41 0.5 -1.25\n"
                          "message 7 42 " + std::string(20, 'A') + " P-12\n"
                          "message 7 43 " + std::string(80, 'x') + "\n");
}

TEST_F(MessagesTest, NothingIsShownForNoValuesAnotherKindOrInBatchMode) {
  // The count decides, not the contents: a value is present, but a count of 0 shows nothing.
  C_parts_dspmsgi(parts_message_id(7, 40), MsgIntRecord{0, {1}});
  C_parts_dspmsga(parts_message_id(7, 43), MsgTextRecord{0, "abc"});
  C_parts_dspmsg(parts_dialog_id(7, 147, 2, 1));
  C_parts_dspmsg(parts_text_id(8, 301));
  C_parts_clrmsg(parts_text_id(8, 301));
  // Number 0 names no message, even with a valid kind and block.
  C_parts_dspmsg(parts_message_id(7, 0));
  EXPECT_EQ(transcript(), "");

  // These ids and records are valid with a count of 1, so only batch mode can account for the
  // empty transcript.
  C_parts_stmodbat(1);
  C_parts_dspmsg(parts_message_id(7, 12));
  C_parts_clrmsg(parts_message_id(7, 12));
  C_parts_dspmsgi(parts_message_id(7, 40), MsgIntRecord{1, {1}});
  C_parts_dspmsgd(parts_message_id(7, 40), MsgRealRecord{1, {1.0}});
  C_parts_dspmsgc(parts_message_id(7, 40), MsgCharRecord{1, {"a"}});
  C_parts_dspmsga(parts_message_id(7, 40), MsgTextRecord{1, "a"});
  EXPECT_EQ(transcript(), "");
  C_parts_stmodbat(0);
}

TEST_F(MessagesTest, DialogsPassTheirButtonCodesAndGiveTheButtonChosen) {
  struct Case {
    uint32_t set, def;     // the id's fields
    int32_t answer;        // the dialog manager's answer
    const char* box;       // "message box SETCODE answered ANSWER"
    int32_t button;        // what C_parts_dspdlg gives
  } cases[] = {
      {1, 1, 4, "message box 4 answered 4", 1},
      {2, 1, 16, "message box 20 answered 16", 2},  // dialog 7/147
      {3, 3, 1, "message box 3 answered 1", 3},
      {4, 4, 2, "message box 19 answered 2", 4},
      {5, 5, 8, "message box 24 answered 8", 5},    // dialog 7/3111
      {6, 6, 32, "message box 56 answered 32", 6},
      {2, 1, 64, "message box 20 answered 64", 0},  // not a button of the table
      {7, 0, 4, "message box 0 answered 4", 1},     // a set outside the table passes 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    dlgmgr_host::clear_transcript();
    dlgmgr_host::answer_message_box(c.answer);
    // The answer is turned into a button by its code alone: 16 gives button 2 and 4 gives button
    // 1, even for set 7, whose box code is 0. An unknown code such as 64 gives 0.
    EXPECT_EQ(C_parts_dspdlg(parts_dialog_id(7, 147, c.set, c.def)), c.button);
    EXPECT_TRUE(transcript_has(c.box)) << transcript();
  }
  // The default button's code goes with the set's.
  MsgId dialog_3111 = parts_dialog_id(0, 3111, 5, 5);
  C_parts_dspdlg(dialog_3111);  // no answer given: the box answers its default
  // The id was built with block 0, which a dialog also shows as block 7.
  EXPECT_TRUE(transcript_has("message 7 3111")) << transcript();
  EXPECT_TRUE(transcript_has("message box 24 answered 8")) << transcript();

  dlgmgr_host::clear_transcript();
  EXPECT_EQ(C_parts_dspdlg(parts_message_id(7, 147)), 0);  // names no dialog
  EXPECT_EQ(C_parts_dspdlg(parts_dialog_id(7, 0, 1, 1)), 0);
  EXPECT_EQ(transcript(), "");
}

TEST_F(MessagesTest, ADialogThatCannotBeShownPromptsInTheMessageLines) {
  script("ack\n");
  // Answer 0 stands for a box that could not be shown, which leads to the prompt and its scripted
  // reply. The result is then the attention code, not a button number.
  dlgmgr_host::answer_message_box(0);
  EXPECT_EQ(C_parts_dspdlg(parts_dialog_id(7, 3002, 1, 1)), DLM_ATTN_REPLY);
  EXPECT_EQ(transcript(), "message 7 3002\n"
                          "message box 4 answered 0\n"
                          "clear line 2\n"
                          "clear line 3\n"
                          "message 7 30\n"
                          "attn 0x200000: ack\n"
                          "clear field 7 30\n");

  // In batch mode the prompt stays silent and nobody is asked.
  dlgmgr_host::clear_transcript();
  C_parts_stmodbat(1);
  // Set again because an answer serves one box only; without it the box would answer its default.
  dlgmgr_host::answer_message_box(0);
  EXPECT_EQ(C_parts_dspdlg(parts_dialog_id(7, 3002, 1, 1)), 0);
  EXPECT_EQ(transcript(), "message 7 3002\nmessage box 4 answered 0\n");
  C_parts_stmodbat(0);
}

TEST_F(MessagesTest, TheGeneralErrorDialogAlwaysEndsTheCommand) {
  EXPECT_EQ(C_parts_dsperror(1), 6);
  EXPECT_EQ(C_parts_dsperror(2), 6);
  // Read once after both calls, so the two bits are checked together and not matched to a
  // particular code.
  EXPECT_EQ(coreutil_host::message_flags(), (1 << 9) | (1 << 8));
  dlgmgr_host::clear_transcript();
  EXPECT_EQ(C_parts_dsperror(3), 6);
  EXPECT_EQ(transcript(), "clear line 2\nclear line 3\n");
  // Code 3 clears the two lines but leaves the flags as the earlier calls set them.
  EXPECT_EQ(coreutil_host::message_flags(), (1 << 9) | (1 << 8));
}

TEST_F(MessagesTest, TheAbortPollStartsPollsAndEndsSilentInBatchMode) {
  EXPECT_EQ(C_parts_dspabort(PARTS_ABORT_START, parts_message_id(7, 55)), 0);
  EXPECT_EQ(C_parts_dspabort(PARTS_ABORT_POLL, 0), 0);
  coreutil_host::answer_abort(1);
  EXPECT_EQ(C_parts_dspabort(PARTS_ABORT_POLL, 0), PARTS_DSP_ABORT_ASKED);
  EXPECT_EQ(C_parts_dspabort(PARTS_ABORT_END, 0), 0);
  // 22 is none of the start, poll and end steps, so it is refused while polling is active.
  EXPECT_EQ(C_parts_dspabort(22, 0), PARTS_DSP_BAD_ARG);

  // Batch mode, or abort polling forbidden, answers 0 and asks nothing.
  for (int silent = 0; silent < 2; ++silent) {
    // Each round turns on one cause alone: batch mode first, then the forbidden poll with batch
    // mode off.
    C_parts_stmodbat(silent == 0 ? 1 : 0);
    IUEQV.no_abort_poll = silent == 1 ? 1 : 0;
    EXPECT_EQ(C_parts_dspabort(PARTS_ABORT_START, parts_message_id(7, 55)), 0);
    coreutil_host::answer_abort(1);
    EXPECT_EQ(C_parts_dspabort(PARTS_ABORT_POLL, 0), 0);
    // Even the unknown step gives 0 here, so the silent check comes before the check of the
    // argument.
    EXPECT_EQ(C_parts_dspabort(22, 0), 0);
    // Withdraws the request, which the silent poll did not report, before the next round starts.
    coreutil_host::answer_abort(0);
  }
  C_parts_stmodbat(0);
  IUEQV.no_abort_poll = 0;
}

}  // namespace

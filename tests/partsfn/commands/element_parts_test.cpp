// Symbols, details and compound texts turned into parts by the move
// command: the part made at the element's place, kept or dropped by what
// is shown when the command ends, a mirrored symbol mirrored back with
// readable texts, and the refusals of the pick.
#include "partsfn/commands/element_parts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "partsfn/commands/part_moves.h"
#include "partsfn/display/messages.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_erasure.h"
#include "partsfn/model/part_ids.h"
#include "platform/coreutil/appdata_items.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/fnlib2/fnlib2.h"
#include "tests/partsfn/display/display_fixture.h"

namespace {

class ElementPartsTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    DLM_menu_setblock(7);
    DLM_msg_setblock(kPartsMessageBlock);
    DLM_menu_setid(6);
    // Symbol 1: a part header holding a line from (0, 1) to (2, 1) and the
    // text "AB" at (0, 2).
    definition = store_words(PARTS_TYPE_HEADER, PART_KIND_OWN, std::vector<int32_t>(kPartHeaderWords, 0));
    std::vector<int32_t> chains(kPartHeaderChains, definition.elem);
    C_mgrpl_replce_l(&definition, kPartHeaderChains, 0, chains.data());
    C_mecrt_ststoelm(&definition);
    line(0, 1, 2, 1);
    text_at(0, 2, "AB", 0);
    C_mecrt_ststoelm(nullptr);
    std::vector<int32_t> table(4, 0);
    table[0] = definition.elem;
    store_words(3004, 0, table);
    C_mgqry_update(1);
  }
  ElemPtr text_at(double x, double y, const char* chars, int32_t subtype) {
    const double at[2] = {x, y};
    ElemPtr t{};
    int32_t status = 0;
    C_cptxt_maktxt(2, subtype, at, nullptr, static_cast<int32_t>(std::strlen(chars)), chars, &t, &status);
    return t;
  }
  // A use of symbol 1 at (10, 5) along the x axis, mirrored or not.
  ElemPtr symbol(int32_t mirrored) {
    std::vector<int32_t> words(12, 0);
    const double axis[5] = {10, 5, 1, 0, 1};
    std::memcpy(words.data(), axis, sizeof axis);
    words[10] = mirrored;
    words[11] = 1;
    ElemPtr e = store_words(2002, 0, words);
    C_mgqry_update(1);
    return e;
  }
  static std::string pick(const ElemPtr& e) { return "pick @" + std::to_string(e.elem) + "\n"; }
  // The part elements in the view.
  std::vector<ElemPtr> parts() {
    std::vector<ElemPtr> out;
    for (const ElemPtr& e : members(view))
      if (C_mgqry_getgt(&e) == PARTS_TYPE_ELEMENT) out.push_back(e);
    return out;
  }
  static std::string id_of(const ElemPtr& part) {
    PartId id{};
    C_parts_gtpartid(PARTS_ID_AND_SUFFIX, &part, &id);
    std::string s(id.id, kPartIdChars);
    return s.substr(0, s.find(' '));
  }
  // The first member of the part of the type.
  static ElemPtr member(const ElemPtr& part, int32_t type) {
    ElemPtr header{};
    C_meqry_getpahdr(&part, &header);
    for (const ElemPtr& e : members(header))
      if (C_mgqry_getgt(&e) == type) return e;
    return ElemPtr{};
  }
  int32_t run(const std::string& replies) {
    script(replies);
    int32_t refusal = 0;
    return parts_move_parts(2, 2, &refusal);
  }
  ElemPtr definition{};
};

// Attention 4 makes the part (a symbol has no name: the id is asked for);
// a second attention 4 hides it again.  The command's end keeps what is
// shown: the part replaces the symbol, or the part is erased.
TEST_F(ElementPartsTest, ThePartShownAtTheEndReplacesTheSymbol) {
  struct Case {
    const char* replies;
    bool kept;
  } cases[] = {
      {"back\nkey NUT\nend\n", true},
      {"back\nkey NUT\nback\nend\n", false},
      {"key NUT\nend\n", true},  // a key-in makes the part with that id at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replies);
    const ElemPtr sym = symbol(0);
    EXPECT_EQ(run(pick(sym) + c.replies), 6);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure() << "\n" << transcript();
    EXPECT_TRUE(transcript_has("message 7 301")) << transcript();
    EXPECT_EQ(C_mgqry_getgt(&sym) == 2002, !c.kept);
    std::vector<ElemPtr> made = parts();
    ASSERT_EQ(made.size(), c.kept ? 1u : 0u);
    if (!c.kept) {
      EXPECT_EQ(C_mgrpl_elmsho(&sym), 1);
      int32_t status = 0;
      C_mgers_erasee(&sym, &status);
      C_mgqry_update(1);
      continue;
    }
    EXPECT_EQ(id_of(made[0]), "NUT");
    const ElemPtr l = member(made[0], 2);
    double d[5];
    ASSERT_EQ(C_mgqry_retrve(&l, 5, 0, d), 0);
    EXPECT_NEAR(d[2] * d[1], 6.0, 1e-9) << "the line at the symbol's place, y = 1 + 5";
    C_parts_erasepa(1, &made[0]);
    int32_t status = 0;
    C_mgers_erasez(&made[0], &status);
    C_mgqry_update(1);
  }
}

// A mirrored symbol: the part is its mirror image about the placement's
// axis, and its text, mirrored too, is turned by a half turn so that it
// reads left to right.
TEST_F(ElementPartsTest, AMirroredSymbolsPartHasReadableTexts) {
  const ElemPtr sym = symbol(1);
  EXPECT_EQ(run(pick(sym) + "back\nkey NUT\nend\n"), 6);
  std::vector<ElemPtr> made = parts();
  ASSERT_EQ(made.size(), 1u) << transcript();
  const ElemPtr l = member(made[0], 2), t = member(made[0], 1000);
  double d[5];
  ASSERT_EQ(C_mgqry_retrve(&l, 5, 0, d), 0);
  EXPECT_NEAR(std::abs(d[2]), 4.0, 1e-9) << "the line from y = 6 mirrored about y = 5";
  double anchor[2];
  int32_t params[kTextParamWords], length = 0;
  char chars[8];
  ASSERT_EQ(C_cptxt_gettxt(&t, chars, &length, anchor, params), 0);
  EXPECT_NEAR(anchor[0], 10.0, 1e-9);
  EXPECT_NEAR(anchor[1], 3.0, 1e-9);
  EXPECT_EQ(params[5], 1800);
  float width;
  std::memcpy(&width, &params[1], sizeof width);
  EXPECT_GT(width, 0.0f) << "the characters run forwards";
}

// A detail placement with attention 4 becomes a part whose id is the
// detail's name; the placement goes when the command ends with the part.
TEST_F(ElementPartsTest, ADetailsNameBecomesThePartsId) {
  const ElemPtr detail = store_words(3007, 0, std::vector<int32_t>(30, 0));
  C_merpl_ptdlnm(&detail, "FLANGE  ");
  C_mecrt_ststoelm(&detail);
  line(0, 0, 1, 0);
  C_mecrt_ststoelm(nullptr);
  store_words(3003, 0, {0, detail.elem});
  std::vector<int32_t> words(12, 0);
  const double axis[5] = {3, 4, 1, 0, 1};
  std::memcpy(words.data(), axis, sizeof axis);
  words[11] = detail.elem;
  const ElemPtr placement = store_words(2001, 0, words);
  C_mgqry_update(1);
  EXPECT_EQ(run(pick(placement) + "back\nend\n"), 6);
  EXPECT_TRUE(transcript_has("message 7 329 1 FLANGE")) << transcript();
  std::vector<ElemPtr> made = parts();
  ASSERT_EQ(made.size(), 1u) << transcript();
  EXPECT_EQ(id_of(made[0]), "FLANGE");
  EXPECT_NE(C_mgqry_getgt(&placement), 2001);
}

// A compound text becomes a part of its symbol with its texts as single
// texts of the part; the compound text goes when the part is kept.
TEST_F(ElementPartsTest, ACompoundTextsTextsBecomeTextsOfThePart) {
  const ElemPtr sym = symbol(0), label = text_at(10, 0, "XY", 4);
  const ElemPtr contents[2] = {sym, label};
  ElemPtr compound{};
  int32_t status = 0;
  ASSERT_EQ(C_mecrt_makset(3018, 5, 2, contents, &compound, &status), 0);
  C_mgqry_update(1);
  EXPECT_EQ(run(pick(compound) + "back\nkey NUT\nend\n"), 6);
  std::vector<ElemPtr> made = parts();
  ASSERT_EQ(made.size(), 1u) << transcript();
  ElemPtr header{};
  C_meqry_getpahdr(&made[0], &header);
  std::vector<std::string> texts;
  for (const ElemPtr& e : members(header)) {
    if (C_mgqry_getgt(&e) != 1000) continue;
    char chars[8];
    int32_t length = 0;
    C_cptxt_gettxt(&e, chars, &length, nullptr, nullptr);
    texts.emplace_back(chars, static_cast<size_t>(length));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"AB", "XY"}));
  EXPECT_NE(C_mgqry_getgt(&compound), 3018);
}

// Refused picks change nothing: a symbol fnlib2 will not take (7/323), a
// symbol marked for erasing (7/314), a line outside every part (7/34).
TEST_F(ElementPartsTest, RefusedPicksLeaveTheModelAsItWas) {
  const ElemPtr sym = symbol(0), loose = line(0, 9, 1, 9);
  C_mgqry_update(1);
  const std::string before = coreutil_host::dump(model);
  struct Case {
    const char* name;
    ElemPtr picked;
    const char* message;
  } cases[] = {{"refused symbol", sym, "message 7 323"},
               {"marked symbol", sym, "message 7 314"},
               {"loose line", loose, "message 7 34"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dlgmgr_host::clear_transcript();
    fnlib2_synoint_refuse(std::string(c.name) == "refused symbol" ? 1 : 0);
    C_merpl_setersb(std::string(c.name) == "marked symbol" ? 1 : 0, &sym);
    EXPECT_EQ(run(pick(c.picked) + "end\n"), 6);
    EXPECT_TRUE(transcript_has(c.message)) << transcript();
    EXPECT_TRUE(parts().empty());
  }
  fnlib2_synoint_refuse(0);
  C_merpl_setersb(0, &sym);
  C_mgqry_update(1);
  EXPECT_EQ(coreutil_host::dump(model), before);
}

}  // namespace

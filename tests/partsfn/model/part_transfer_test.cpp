// Transfer of parts between models through the mailbox: a library part
// with a nested part read into the drawing, the refusal of a transfer into
// the source itself, a whole view, and a failure undone exactly.
#include "partsfn/model/part_transfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "partsfn/model/part_attributes.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_creation.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/part_searches.h"
#include "platform/coreutil/appdata_items.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/fnlib2/fnlib2.h"
#include "tests/partsfn/model/parts_fixture.h"

namespace {

// Checks that parts, views and symbols keep their content and nesting when they are transferred,
// copied or moved, and that a refused or failed call leaves the models as they were. The fixture
// builds a library model with a part P that holds a line and a nested part Q with a point, next to
// an empty drawing which it leaves active. Tests working inside the library must therefore switch
// to it first. Text dumps taken before and after a call are compared to show that a model did not
// change. The last test uses no fixture and places an assembly from a real drawing into a second
// copy of that drawing.
class PartTransferTest : public PartsTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, since the drawing and its view are taken from the model
    // and view it creates.
    PartsTest::SetUp();
    drawing = model;
    drawing_view = view;
    library = coreutil_host::new_model();
    const double axis[5] = {0, 0, 1, 0, 1};
    library_view = coreutil_host::make_view("L1", axis);
    // In the library: part P at (5, 0) with a line and a nested part Q
    // holding a point.
    const PlacementAxis at{5, 0, 1, 0, 1};
    ASSERT_EQ(C_parts_ctsbpart(PART_KIND_LIBRARY, &library_view, &at, &p), 0);
    ASSERT_EQ(C_meqry_getpahdr(&p, &p_header), 0);
    // Q is created under P's header, not under the view, which makes it nested. Its placement is
    // again (5, 0), in model coordinates and not relative to P.
    ASSERT_EQ(C_parts_ctsbpart(PART_KIND_LIBRARY, &p_header, &at, &q), 0);
    C_meqry_getpahdr(&q, &q_header);
    // New elements are stored under the header set here. It is switched before the point, which
    // would otherwise end up in P beside the line, and cleared afterwards so that later elements
    // do not land in Q.
    C_mecrt_ststoelm(&p_header);
    line(5, 0, 6, 0);
    C_mecrt_ststoelm(&q_header);
    point(5, 1);
    C_mecrt_ststoelm(nullptr);
    PartId id{};
    C_parts_divideid(3, "BOLT|M8", &id);
    C_parts_stpartid(3, &p, id);
    C_mgqry_update(1);
    // The drawing is made active last, so a test that does not switch models starts in the target
    // of the transfer.
    C_mltmi_miactv(drawing);
  }
  int32_t drawing = 0, library = 0;
  ElemPtr drawing_view{}, library_view{}, p{}, p_header{}, q{}, q_header{};
};

TEST_F(PartTransferTest, ALibraryPartWithItsNestedPartIsReadIntoTheDrawing) {
  std::string library_before = coreutil_host::dump(library);
  ElemPtr made{};
  // Mode 1 takes a part header as its source, while mode 2, used further down, takes a view. The
  // source is in the library and the target view in the drawing.
  ASSERT_EQ(C_parts_transfer(1, 1, &p_header, &drawing_view, &made), 0);
  EXPECT_EQ(made.model, drawing);
  // The transfer has to work in both models, so the active one must be the drawing again when it
  // returns.
  EXPECT_EQ(MD.active_instance, drawing);
  EXPECT_EQ(C_mgqry_getsgt(&made), PART_KIND_LIBRARY);
  ElemPtr up{};
  C_mgqry_getvwptr(&made, &up);
  EXPECT_EQ(up, drawing_view);
  double axis[5];
  C_mgqry_retrve(&made, 5, 0, axis);
  EXPECT_EQ(axis[0], 5.0) << "the library placement; the caller moves it";
  PartId id{};
  ASSERT_EQ(C_parts_gtpartid(3, &made, &id), 0);
  EXPECT_EQ(std::string(id.id, 4), "BOLT");
  ElemPtr header = header_of(made);
  int32_t lines = 0, origins = 0;
  ElemPtr nested{};
  // The members are counted by type: one line and one origin are expected, and the part element
  // among them leads to the nested part.
  for (const ElemPtr& m : members(header)) {
    int32_t t = C_mgqry_getgt(&m);
    lines += t == 2;
    origins += t == PARTS_TYPE_ORIGIN;
    if (t == PARTS_TYPE_ELEMENT) nested = m;
  }
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(origins, 1);
  // The header stores only the element number of its origin, so the model number has to be added
  // to form a full pointer. The number must be the new one in the drawing, not the one copied from
  // the library.
  int32_t origin_word = 0;
  C_mgqry_retrve_l(&header, 1, kPartHeaderOrigin, &origin_word);
  ElemPtr origin{drawing, origin_word};
  EXPECT_EQ(C_mgqry_getgt(&origin), PARTS_TYPE_ORIGIN);
  ASSERT_NE(nested.elem, 0);
  ElemPtr nested_header = header_of(nested);
  EXPECT_EQ(nested_header.model, drawing);
  EXPECT_EQ(C_mgqry_getgt(&nested_header), PARTS_TYPE_HEADER);
  // Links are checked in both directions: the element leads to its header, and the header leads
  // back to the element and counts one use.
  ElemPtr back{};
  C_meqry_getpaptr(&nested_header, &back);
  EXPECT_EQ(back.elem, nested.elem);
  EXPECT_EQ(C_meqry_getpacnt(&nested_header), 1);
  std::vector<ElemPtr> inner = members(nested_header);
  // This check must stop the test on an empty list, because back() on an empty vector is
  // undefined.
  ASSERT_FALSE(inner.empty());
  EXPECT_EQ(C_mgqry_getgt(&inner.back()), 1);
  // Reading a part out must not change the library in any way.
  EXPECT_EQ(coreutil_host::dump(library), library_before);
  EXPECT_EQ(C_mltmi_mifind(7001), 0);
}

TEST_F(PartTransferTest, ATransferIntoTheSourcesOwnDescendantIsRefused) {
  // Source and target are both in the library here, so it has to be the active model.
  C_mltmi_miactv(library);
  std::string before = coreutil_host::dump(library);
  ElemPtr made{};
  // Q lies inside P, so a copy of P placed in Q would have to contain itself. The call is refused
  // before anything is stored, as the equal dumps show.
  EXPECT_EQ(C_parts_transfer(1, 1, &p_header, &q_header, &made), PARTS_LIMIT);
  EXPECT_EQ(made, (ElemPtr{0, 0}));
  EXPECT_EQ(coreutil_host::dump(library), before);
}

TEST_F(PartTransferTest, AViewBecomesAPartWithTheIdentityPlacement) {
  ElemPtr made{};
  ASSERT_EQ(C_parts_transfer(2, 1, &library_view, &drawing_view, &made), 0);
  // A view has no part kind to carry over, so the new part becomes an own part, while P inside it
  // keeps its library kind.
  EXPECT_EQ(C_mgqry_getsgt(&made), PART_KIND_OWN);
  double axis[5];
  C_mgqry_retrve(&made, 5, 0, axis);
  // The values stand for no shift and no rotation, unlike P, which carries its (5, 0) placement
  // along.
  EXPECT_EQ(std::vector<double>(axis, axis + 5), (std::vector<double>{0, 0, 1, 0, 1}));
  bool holds_p = false;
  for (const ElemPtr& m : members(header_of(made)))
    if (C_mgqry_getgt(&m) == PARTS_TYPE_ELEMENT && C_mgqry_getsgt(&m) == PART_KIND_LIBRARY) holds_p = true;
  EXPECT_TRUE(holds_p);
}

// A transferred view's details are details again and keep their names when
// they are single-byte text; a double-byte or blank name is not carried
// over.
TEST_F(PartTransferTest, DetailsOfATransferredViewKeepTheirSingleByteNames) {
  C_mltmi_miactv(library);
  C_mgoper_activv(&library_view);
  // Each name fills exactly 8 bytes. The second is two double-byte characters followed by four
  // blanks, and the third is all blanks.
  const char* names[] = {"DET-A   ", "\x82\xa0\x82\xa2    ", "        "};
  for (const char* name : names) {
    ElemPtr d = store_words(3007, 0, std::vector<int32_t>(30, 0));
    ASSERT_EQ(d.model, library);
    ASSERT_EQ(C_merpl_ptdlnm(&d, name), 0);
  }
  C_mgqry_update(1);
  C_mltmi_miactv(drawing);
  ElemPtr made{};
  ASSERT_EQ(C_parts_transfer(2, 1, &library_view, &drawing_view, &made), 0);
  std::vector<std::string> got;
  // The walk through the details uses the current model, so the drawing is selected first.
  C_mltmi_micrnt(drawing);
  ElemPtr at{drawing, 0}, next{}, first{};
  // The walk starts from element 0 and ends on an error, on a zero element or on meeting the first
  // detail again, which keeps a closed chain from looping for ever.
  while (C_meqry_nextd(&at, &next) == 0 && next.elem != 0 && next.elem != first.elem) {
    if (first.elem == 0) first = next;
    char name[8];
    ASSERT_EQ(C_meqry_gtdlnm(&next, name), 0);
    // The name has no terminating zero, so its length is given explicitly.
    got.emplace_back(name, 8);
    EXPECT_EQ(C_mgqry_getsgt(&next), 0) << "a detail, not a reference-drawing view";
    at = next;
  }
  // All three details arrive in their old order, but the double-byte name comes back as blanks.
  EXPECT_EQ(got, (std::vector<std::string>{"DET-A   ", "        ", "        "}));
}

TEST_F(PartTransferTest, AFailureWhileReadingBackLeavesTheTargetExactlyAsBefore) {
  // The drawing gets a line of its own, so the comparison also shows that content already present
  // survives the undo.
  line(0, 0, 1, 1);
  C_mgqry_update(1);
  std::string before = coreutil_host::dump(drawing);
  // Stores are made to fail part of the way through, when the transfer may already have written to
  // the drawing and has something to take back.
  coreutil_host::fail_stores_after(4, 1);
  ElemPtr made{};
  EXPECT_EQ(C_parts_transfer(1, 1, &p_header, &drawing_view, &made), PARTS_MODEL_FULL);
  EXPECT_EQ(made, (ElemPtr{0, 0}));
  EXPECT_EQ(coreutil_host::dump(drawing), before);
  EXPECT_EQ(C_mltmi_mifind(7001), 0);
  EXPECT_EQ(MD.active_instance, drawing);
}

}  // namespace

namespace {

TEST_F(PartTransferTest, APartIsMovedWithEverythingNestedInIt) {
  C_mltmi_miactv(library);
  // The move is the difference of the two points, here 10 upwards, and not a jump to the second
  // point.
  const double from[2] = {5, 0}, to[2] = {5, 10};
  ElemPtr out{};
  // The flag is cleared before the text is made, so the 1 checked at the end must have been set
  // within this test.
  GPCOM.text_flag = 0;
  C_mecrt_ststoelm(&q_header);
  double anchor[2] = {5, 2};
  int32_t params[kTextParamWords] = {};
  ElemPtr text{};
  int32_t status = 0;
  C_merpl_puttxt(1, anchor, params, 2, "M8", &text, &status);
  C_mecrt_ststoelm(nullptr);
  C_mgqry_update(1);
  ASSERT_EQ(C_parts_translpa(&p, from, to, &out), 0);
  EXPECT_EQ(out, p);
  double axis[5];
  C_mgqry_retrve(&p, 5, 0, axis);
  EXPECT_EQ(axis[1], 10.0);
  // Q's placement is in model coordinates, so moving P must change it too. It goes from 0 to 10; a
  // value of 20 would mean it was moved both as a member of P and on its own.
  C_mgqry_retrve(&q, 5, 0, axis);
  EXPECT_EQ(axis[1], 10.0) << "the nested part element moves once";
  // Only Q's point is checked, which goes from y = 1 to 11; the text and other members are
  // skipped.
  for (const ElemPtr& m : members(q_header)) {
    if (C_mgqry_getgt(&m) != 1) continue;
    double pt[2];
    C_mgqry_retrve(&m, 2, 0, pt);
    EXPECT_EQ(pt[1], 11.0);
  }
  EXPECT_EQ(GPCOM.text_flag, 1);
  // The move expects the part element, so the header of the same part is refused.
  EXPECT_EQ(C_parts_translpa(&p_header, from, to, &out), PARTS_NOT_PART_ELEMENT);
}

}  // namespace

namespace {

TEST_F(PartTransferTest, APartIsCopiedWithinItsModel) {
  C_mltmi_miactv(library);
  ElemPtr copy{};
  ASSERT_EQ(C_parts_copypart(&p, &library_view, &copy), 0);
  EXPECT_NE(copy, p);
  ElemPtr header = header_of(copy);
  // A header of its own makes this a real copy; with P's header it would only be another shared
  // use of the same part.
  EXPECT_NE(header, p_header);
  EXPECT_EQ(C_mgqry_getsgt(&copy), PART_KIND_LIBRARY);
  PartId id{};
  ASSERT_EQ(C_parts_gtpartid(3, &copy, &id), 0);
  EXPECT_EQ(std::string(id.id, 4), "BOLT");
  ElemPtr nested{};
  int32_t lines = 0;
  for (const ElemPtr& m : members(header)) {
    lines += C_mgqry_getgt(&m) == 2;
    if (C_mgqry_getgt(&m) == PARTS_TYPE_ELEMENT) nested = m;
  }
  EXPECT_EQ(lines, 1);
  ASSERT_NE(nested.elem, 0);
  EXPECT_NE(header_of(nested), q_header) << "the nested part has a header of its own";
  EXPECT_EQ(C_parts_gtcopypa(), 0);
  // Into the part's own nesting: refused, nothing made.
  std::string before = coreutil_host::dump(library);
  ElemPtr none{};
  // As with the transfer, Q's header lies inside P, so the copy would contain itself.
  EXPECT_EQ(C_parts_copypart(&p, &q_header, &none), PARTS_LIMIT);
  EXPECT_EQ(coreutil_host::dump(library), before);
}

// An element that is neither a part nor a detail placement is copied
// through its symbol: a symbol reference names its symbol by number in the
// model's symbol table, a compound text by its first member.
TEST_F(PartTransferTest, ASymbolIsCopiedAsAnOwnPartOfItsDefinition) {
  C_mltmi_miactv(library);
  C_mltmi_micrnt(library);
  // The symbol's definition: a part header holding a line.
  ElemPtr definition = store_words(PARTS_TYPE_HEADER, PART_KIND_OWN, std::vector<int32_t>(kPartHeaderWords, 0));
  // An empty chain points back at its own header, so the chain words are filled with the header's
  // number before a member is added.
  std::vector<int32_t> chains(kPartHeaderChains, definition.elem);
  C_mgrpl_replce_l(&definition, kPartHeaderChains, 0, chains.data());
  member_of(definition);
  int32_t status = 0;
  std::vector<int32_t> table(12, 0);  // three symbols, the second one defined
  // The table has four words for each symbol, so symbol n starts at word 4 * (n - 1) and symbol 2
  // at word 4.
  table[4] = definition.elem;
  store_words(3004, 0, table);
  auto reference = [&](int32_t n) {
    std::vector<int32_t> words(12, 0);
    // Word 11 of the reference holds the symbol number, counted from 1.
    words[11] = n;
    return store_words(2002, 0, words);
  };
  ElemPtr second = reference(2), text{};
  // The compound text is a set whose only member is the reference to symbol 2, so both sources
  // lead to the same definition.
  ASSERT_EQ(C_mecrt_makset(3018, 5, 1, &second, &text, &status), 0);
  C_mgqry_update(1);
  // Numbers 0 and 4 are outside the table's range of 1 to 3. Number 1 is inside it, but its entry
  // is zero, so there is no definition to copy. All three give the same error.
  const struct {
    const char* name;
    ElemPtr source;
    int32_t rc;
  } cases[] = {{"symbol 2", second, PARTS_OK},
               {"compound text naming symbol 2", text, PARTS_OK},
               {"symbol 1, undefined", reference(1), PARTS_BAD_ARG},
               {"symbol 0", reference(0), PARTS_BAD_ARG},
               {"symbol 4 of 3", reference(4), PARTS_BAD_ARG}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ElemPtr copy{};
    ASSERT_EQ(C_parts_copypart(&c.source, &library_view, &copy), c.rc);
    if (c.rc != PARTS_OK) {
      EXPECT_EQ(copy, (ElemPtr{0, 0}));
      // A failed copy has no header, so the checks on its members must be skipped.
      continue;
    }
    EXPECT_EQ(C_mgqry_getsgt(&copy), PART_KIND_OWN);
    std::vector<ElemPtr> in = members(header_of(copy));
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(C_mgqry_getgt(&in[0]), 2) << "the definition's line";
  }
}

TEST_F(PartTransferTest, AFailedCopyErasesWhatItMade) {
  C_mltmi_miactv(library);
  C_mgqry_update(1);
  std::string before = coreutil_host::dump(library);
  coreutil_host::fail_stores_after(3, 1);
  ElemPtr copy{};
  EXPECT_EQ(C_parts_copypart(&p, &library_view, &copy), PARTS_MODEL_FULL);
  EXPECT_EQ(copy, (ElemPtr{0, 0}));
  ElemPtr list{};
  // The first word of the header list is its count. It must be 2 again, for P and Q, with no entry
  // left from the failed copy.
  C_meqry_getmdlh(PARTS_TYPE_HEADER_LIST, &list);
  int32_t count = 0;
  C_mgqry_retrve_l(&list, 1, 0, &count);
  EXPECT_EQ(count, 2) << "the list is as it was";
  C_mgqry_update(1);
  EXPECT_EQ(coreutil_host::dump(library), before);
}

}  // namespace

namespace {

// Under system initialisation a transfer points SYDTA at the target's
// symbol table, counts its symbols up to the limit and lets fnlib2 take
// them up; without it SYDTA stays as it was.
TEST_F(PartTransferTest, UnderSystemInitialisationTheTargetsSymbolsAreCounted) {
  C_mltmi_micrnt(drawing);
  ElemPtr table = store_words(3004, 0, std::vector<int32_t>(12, 0));  // three symbols
  C_mgqry_update(1);
  static int32_t init_word = 1;
  const struct {
    bool init;
    // The count starts at -1, so the first case shows it was not touched. A limit of 0 means no
    // limit and gives 3, while a limit of 2 stops the count at 2.
    int32_t limit, count;
  } cases[] = {{false, 0, -1}, {true, 0, 3}, {true, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    // The block is set afresh for each case, so a table or count from the previous transfer cannot
    // pass for a new result.
    SYDTA = SydtaBlock{ElemPtr{0, 0}, -1, c.limit};
    C_parts_stinitsy(c.init ? &init_word : nullptr);
    // The pass counters keep running from case to case, so the values before the transfer are
    // subtracted afterwards.
    int32_t passes = fnlib2_symbol_passes(1), passes2 = fnlib2_symbol_passes(2);
    ElemPtr made{};
    ASSERT_EQ(C_parts_transfer(1, 1, &p_header, &drawing_view, &made), 0);
    EXPECT_EQ(SYDTA.table, c.init ? table : ElemPtr{});
    EXPECT_EQ(SYDTA.count, c.count);
    EXPECT_EQ(fnlib2_symbol_passes(1) - passes, c.init ? 1 : 0);
    EXPECT_EQ(fnlib2_symbol_passes(2) - passes2, c.init ? 1 : 0);
  }
  // Both settings are global and would otherwise still be in force for the tests that run later.
  C_parts_stinitsy(nullptr);
  SYDTA = SydtaBlock{};
}

}  // namespace

namespace {

// The pump's assembly placed into a copy of the pump: the nested parts come
// along with their contours, and the drawing's shared bolt stays shared.
TEST(PartTransferExample, ThePumpsAssemblyIsPlacedIntoADrawingWithSharedParts) {
  coreutil_host::reset();
  const std::string pump = std::string(TARVEX_SOURCE_DIR) + "/examples/parts/PUMP.DWG";
  // The same drawing is loaded twice, once as source and once as target, so each part of the
  // assembly already exists in the target before the transfer.
  int32_t library = 0, target = 0;
  ASSERT_EQ(coreutil_host::load_drawing(pump, &library), coreutil_host::kDrawingOk);
  ASSERT_EQ(coreutil_host::load_drawing(pump, &target), coreutil_host::kDrawingOk);
  if (PARTSCOM.separator[0] == '\0') PARTSCOM.separator[0] = '|';
  // The record names no model, so the search depends on the one selected just before. The return
  // code is not passed on: when nothing matches, the result has element 0.
  auto find = [](const char* text, int32_t position) {
    PartId id{};
    EXPECT_EQ(C_parts_divideid(3, text, &id), 0);
    ElemPtr part{0, 0};
    PartsSameIdRecord r{};
    r.flags = PARTS_CMP_ID | PARTS_CMP_SUFFIX;
    r.position = position;
    r.id = id;
    r.found = &part;
    C_parts_gtsameid(r);
    return part;
  };
  C_mltmi_miactv(library);
  C_mltmi_micrnt(library);
  ElemPtr assembly = find("ASSEMBLY|A", 1), header{};
  ASSERT_EQ(C_parts_ckpaptr(&assembly, &header), 0);
  C_mltmi_miactv(target);
  C_mltmi_micrnt(target);
  ElemPtr bolt = find("BOLT|M8", 1);
  // The bolt must be shared before the transfer, or the same check afterwards would prove nothing.
  ASSERT_EQ(C_parts_ckshared(&bolt), 1);
  ElemPtr view = coreutil_host::find_view(target, "FR");
  ElemPtr made{};
  ASSERT_EQ(C_parts_transfer(1, 1, &header, &view, &made), 0);
  C_mltmi_micrnt(target);
  EXPECT_EQ(C_parts_ckshared(&bolt), 1) << "the drawing's bolt is still shared";
  // Position 1 is the seal the target already had, so only a second one shows that the nested part
  // was transferred.
  EXPECT_NE(find("SEAL|1", 2).elem, 0) << "the nested parts came along";
  EXPECT_NE(find("KEY|1", 2).elem, 0);

  // The placed body has contour data of its own with the source's contour.
  auto contour_words = [](const ElemPtr& part) {
    ElemPtr h{}, contour{};
    C_meqry_getpahdr(&part, &h);
    C_meqry_gtcntptr(&h, &contour);
    std::vector<int32_t> words;
    if (contour.elem != 0 && C_mgqry_getgt(&contour) == 3130) {
      words.resize(static_cast<size_t>(C_mgqry_getdleng(&contour)));
      C_mgqry_retrve_l(&contour, static_cast<int32_t>(words.size()), 0, words.data());
    }
    return std::make_pair(contour.elem, words);
  };
  auto [own_contour, own_words] = contour_words(find("BODY|1", 1));
  auto [placed_contour, placed_words] = contour_words(find("BODY|1", 2));
  ASSERT_FALSE(own_words.empty());
  EXPECT_EQ(own_words[0], 1) << "one contour";
  // The numbers must differ while the words agree: the placed body has its own contour element
  // with the same data, not a link to the old one.
  EXPECT_NE(placed_contour, own_contour);
  EXPECT_EQ(placed_words, own_words) << "placed with the identity placement";
}

}  // namespace

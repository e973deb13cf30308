// Searches by id, description and library name.
#include "partsfn/model/part_searches.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "partsfn/model/part_attributes.h"
#include "parts_fixture.h"

namespace {

// Builds small models whose parts have chosen ids, descriptions, library names and nesting, then
// checks which part each search returns. The fixture's helpers create and name the parts, fill
// fixed-width descriptions and wrap the search by id, whose return code stays in a shared member
// until the next call. Creation order matters, because the expected nth match, the order within a
// pair and the header positions all follow it. When a search is given model 0 it looks at the
// sub-temporary group instead, so those tests fill the group step by step.
class PartSearchesTest : public PartsTest {
 protected:
  // A null id leaves the part without a stored id, while an empty string still goes through the
  // divide and store calls and gives it a blank one. The pair search depends on that difference.
  Part part(int32_t kind, const char* id, const ElemPtr& parent = ElemPtr{0, 0}) {
    Part p = make_part_in(kind, parent);
    if (id) {
      PartId pid{};
      C_parts_divideid(3, id, &pid);
      C_parts_stpartid(3, &p.element, pid);
    }
    return p;
  }
  static PartDesc desc_of(const char* line1, const char* line2) {
    PartDesc d{};
    // The text is blank-filled, not zero-filled, so a short line is padded to its 40 columns.
    // Nothing here cuts the input: a first line over 40 characters would run into the second.
    std::memset(d.text, ' ', sizeof d.text);
    d.mark = kPartDescMark;
    std::memcpy(d.text, line1, std::strlen(line1));
    std::memcpy(d.text + 40, line2, std::strlen(line2));
    d.line_count = 2;
    d.lines[0] = PartDescLine{1, 0, 1, 40};
    // The third number is a 1-based start and the fourth a length, so 41 here is the byte at text
    // + 40.
    d.lines[1] = PartDescLine{2, 0, 41, 40};
    return d;
  }
  ElemPtr same_id(int32_t flags, int32_t n, const char* text, const char* library = "") {
    // The result starts as {9, 9}, so a failed search that clears it to {0, 0} can be told from
    // one that never wrote to it.
    ElemPtr found{9, 9};
    PartsSameIdRecord r{};
    r.flags = flags;
    r.position = n;
    C_parts_divideid(3, text, &r.id);
    // Library names are compared as 8 blank-padded bytes, so "LIB1" given here equals the stored
    // "LIB1    ".
    std::memset(r.library, ' ', 8);
    std::memcpy(r.library, library, std::strlen(library));
    r.found = &found;
    last_rc = C_parts_gtsameid(r);
    return found;
  }
  int32_t last_rc = 0;
};

TEST_F(PartSearchesTest, TheNthPartWithAnIdInPartHeaderOrder) {
  Part a = part(PART_KIND_OWN, "AB|1");
  Part abc = part(PART_KIND_OWN, "ABC|1");
  Part b = part(PART_KIND_LIBRARY, "AB|2");
  C_parts_stlibnam(&b.element, "LIB1    ");
  // Bit 1 compares the id, bit 2 the suffix and 0x20 the library name; n counts matches from 1.
  // For {2, 2, "|1"} the parts with suffix 1 are a and abc, so the second is abc. For {1 | 0x20,
  // 1, "AB"} part a comes first but has no library name, so b is the first match.
  struct Case {
    int32_t flags, n;
    const char* id;
    const char* library;
    int32_t rc;
    ElemPtr found;
  } cases[] = {
      {1, 1, "AB", "", 0, a.element},
      {1, 2, "AB", "", 0, b.element},   // "AB" never finds "ABC"
      {1, 3, "AB", "", 10, {0, 0}},
      {3, 1, "AB|2", "", 0, b.element},
      {2, 2, "|1", "", 0, abc.element},
      {1 | 0x20, 1, "AB", "LIB1", 0, b.element},
      {0x20, 1, "AB", "LIB1", 10, {0, 0}},  // the id is read with the same flags: none asked for
      {1, 0, "AB", "", 10, {0, 0}},
      {0, 1, "AB", "", 10, {0, 0}},
  };
  for (const Case& c : cases) {
    ElemPtr found = same_id(c.flags, c.n, c.id, c.library);
    EXPECT_EQ(last_rc, c.rc) << c.flags << " " << c.n << " " << c.id;
    EXPECT_EQ(found, c.found) << c.flags << " " << c.n << " " << c.id;
  }
}

TEST_F(PartSearchesTest, PairsOfOwnPartsWithOneId) {
  Part blank1 = part(PART_KIND_OWN, "");  // a blank id stored
  Part blank2 = part(PART_KIND_OWN, "");
  Part x1 = part(PART_KIND_OWN, "X|1");
  // This library part has the same id and lies between the two own parts. If it counted, the first
  // pair would be x1 with this part and not x1 with x2.
  part(PART_KIND_LIBRARY, "X|1");
  Part x2 = part(PART_KIND_OWN, "X|2");
  int32_t found = 0;
  PartId id{};
  ElemPtr first{}, second{};
  ASSERT_EQ(parts_find_same_id_pair(1, 0, model, &found, &id, &first, &second), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(first, x1.element);
  EXPECT_EQ(second, x2.element);
  EXPECT_EQ(std::string(id.id, 1), "X");
  ASSERT_EQ(parts_find_same_id_pair(3, 0, model, &found, &id, &first, &second), 0);
  EXPECT_EQ(found, 0);  // the suffixes differ; the library part does not count
  // Blank ids count from flags 11 on.
  ASSERT_EQ(parts_find_same_id_pair(8 | 3, 0, model, &found, &id, &first, &second), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(first, blank1.element);
  EXPECT_EQ(second, blank2.element);
  // Shared uses of one part are no pair in shared mode 1.
  share(x1.header, x2.header);
  ASSERT_EQ(parts_find_same_id_pair(1, 1, model, &found, &id, &first, &second), 0);
  EXPECT_EQ(found, 0);
  // Model 0: the parts of the sub-temporary group.
  C_group_sbaddtmp(&x2.element);
  // The group now holds one "X" part and one blank one. Under flags 1 a blank id does not count,
  // so there is still no pair until x1 joins.
  C_group_sbaddtmp(&blank1.element);
  ASSERT_EQ(parts_find_same_id_pair(1, 0, 0, &found, &id, &first, &second), 0);
  EXPECT_EQ(found, 0);
  C_group_sbaddtmp(&x1.element);
  // x1 and x2 share a header by now, but shared mode is 0 here, so they count as a pair again.
  ASSERT_EQ(parts_find_same_id_pair(1, 0, 0, &found, &id, &first, &second), 0);
  EXPECT_EQ(found, 1);
  // A model number that was never set up gives an error code, not a successful search with nothing
  // found.
  EXPECT_EQ(parts_find_same_id_pair(1, 0, 77, &found, &id, &first, &second), 101);
}

TEST_F(PartSearchesTest, LibraryPartsThatConflictWithOwnParts) {
  Part own = part(PART_KIND_OWN, "VALVE|1");
  Part same_text = part(PART_KIND_LIBRARY, "VALVE|1");
  Part other_text = part(PART_KIND_PARAM_LIBRARY, "VALVE|1");
  C_parts_stlibnam(&same_text.element, "LIBA    ");
  C_parts_stlibnam(&other_text.element, "LIBB    ");
  C_parts_stdesc(2, &own.element, desc_of("BALL VALVE", ""));
  C_parts_stdesc(2, &same_text.element, desc_of("BALL VALVE", ""));
  C_parts_stdesc(2, &other_text.element, desc_of("GATE VALVE", ""));
  ElemPtr found{};
  // Both library parts have the own part's id and suffix, so without further flags the first in
  // header order is returned.
  EXPECT_EQ(parts_find_libconflict(model, 3, &own.element, "", &found), 1);
  EXPECT_EQ(found, same_text.element);
  // With 0x40 the descriptions must differ as well: same_text also says "BALL VALVE" and is passed
  // over, which leaves the "GATE VALVE" part.
  EXPECT_EQ(parts_find_libconflict(model, 3 | 0x40, &own.element, "", &found), 1);
  EXPECT_EQ(found, other_text.element);
  // 0x20 limits the search to the named library, so the earlier part from LIBA is skipped.
  EXPECT_EQ(parts_find_libconflict(model, 3 | 0x20, &own.element, "LIBB    ", &found), 1);
  EXPECT_EQ(found, other_text.element);
  EXPECT_EQ(parts_find_libconflict(model, 3 | 0x20, &own.element, "LIBC    ", &found), 0);
  int32_t twin = 0;
  PartId id{};
  ElemPtr o{}, l{};
  // Here no own part is passed in. The search finds the own part itself and returns both halves of
  // the pair.
  ASSERT_EQ(parts_find_imported_twin(3 | 0x40, model, "", &twin, &id, &o, &l), 0);
  EXPECT_EQ(twin, 1);
  EXPECT_EQ(o, own.element);
  EXPECT_EQ(l, other_text.element);
}

TEST_F(PartSearchesTest, ALibraryPartInsideAnOwnPartOfItsId) {
  Part outer = part(PART_KIND_OWN, "GEAR");
  Part mid = part(PART_KIND_OWN, "BOX", outer.header);
  // The library part sits two levels below the own part of its id, with "BOX" between, so looking
  // only at the direct parent would miss it.
  Part lib = part(PART_KIND_LIBRARY, "GEAR", mid.header);
  Part loose = part(PART_KIND_LIBRARY, "BOX");
  C_parts_stlibnam(&lib.element, "GEARS   ");
  int32_t found = 0;
  PartId id{};
  ElemPtr l{}, o{};
  // The record holds the addresses of the locals, so it can be used again with another model and
  // each call overwrites the same results.
  PartsNestedLibRecord r{1 | 0x20, model, {'G', 'E', 'A', 'R', 'S', ' ', ' ', ' '}, &found, &id, &l, &o};
  ASSERT_EQ(parts_find_nested_libpart(r), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(l, lib.element);
  EXPECT_EQ(o, outer.element);
  // Model 0: only own parts in the sub-temporary group hold it.
  r.model = 0;
  ASSERT_EQ(parts_find_nested_libpart(r), 0);
  EXPECT_EQ(found, 0);
  // Adding the outer part alone is enough; neither the library part nor the part between them has
  // to be in the group.
  C_group_sbaddtmp(&outer.element);
  ASSERT_EQ(parts_find_nested_libpart(r), 0);
  EXPECT_EQ(found, 1);
  (void)loose;
}

TEST_F(PartSearchesTest, DescriptionsMatchEntryByEntry) {
  Part a = part(PART_KIND_OWN, "A");
  Part b = part(PART_KIND_OWN, "B");
  Part c = part(PART_KIND_OWN, "C");
  C_parts_stdesc(1, &a.element, desc_of("PUMP", "STEEL"));
  C_parts_stdesc(1, &b.element, desc_of("PUMP", "BRASS"));
  C_parts_stdesc(1, &c.element, desc_of("PUMP", "STEEL"));
  PartDesc want{};
  std::memset(want.text, ' ', sizeof want.text);
  std::memcpy(want.text + 40, "STEEL", 5);
  want.line_count = 1;
  want.lines[0] = PartDescLine{2, 0, 41, 5};
  ElemPtr found{};
  ASSERT_EQ(parts_find_by_desc(1, &want, &found), 0);
  EXPECT_EQ(found, a.element);
  ASSERT_EQ(parts_find_by_desc(2, &want, &found), 0);
  EXPECT_EQ(found, c.element);
  EXPECT_EQ(parts_find_by_desc(3, &want, &found), 28);
  EXPECT_EQ(parts_find_by_desc(0, &want, &found), 10);
  want.lines[0].key = 7;  // no line with that key
  EXPECT_EQ(parts_find_by_desc(1, &want, &found), 28);
}

TEST_F(PartSearchesTest, TheSearchCommandsStep) {
  PARTSLIB.import.line_count = 2;
  PARTSLIB.import.lines[0] = LibLine{1, 40, 1, {}};
  PARTSLIB.import.lines[1] = LibLine{41, 40, 2, {}};
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  Part a = part(PART_KIND_OWN, "SHAFT|1");  // header 1
  ElemPtr v2 = coreutil_host::make_view("V2", axis);
  part(PART_KIND_OWN, "SHAFT|1", v2);       // header 2, in the other view
  Part b = part(PART_KIND_OWN, "SHAFT|1");  // header 3
  part(PART_KIND_REFERENCE, nullptr);       // header 4
  Part c = part(PART_KIND_OWN, "ROD");      // header 5
  C_parts_stdesc(2, &c.element, desc_of("LONG", "STEEL"));
  // A found part is shown bright through bit 0x800 of attribute word 9. The next successful search
  // must clear it on the part found before.
  auto bright = [](const ElemPtr& e) {
    int32_t attr[kElemAttrWords] = {};
    C_mgqry_retrvh(&e, attr);
    return (attr[9] & 0x800) != 0;
  };
  char texts[3][kPartDescSlotBytes] = {};
  std::strcpy(texts[0], "SHAFT|1");
  // The position goes in as the header to start from, itself included, and comes back as the
  // header of the match. Starting at 2 skips the part in view V2 and returns 3.
  int32_t position = 1;
  ElemPtr found{0, 0};
  ASSERT_EQ(parts_find_keyed_id(4, &position, texts, &found), 0);
  EXPECT_EQ(found, a.element);
  EXPECT_EQ(position, 1);
  EXPECT_TRUE(bright(a.element));
  position = 2;  // the part in the other view is passed over
  ASSERT_EQ(parts_find_keyed_id(4, &position, texts, &found), 0);
  EXPECT_EQ(found, b.element);
  EXPECT_EQ(position, 3);
  EXPECT_FALSE(bright(a.element));
  EXPECT_TRUE(bright(b.element));
  position = 2;
  ASSERT_EQ(parts_find_keyed_id(1, &position, texts, &found), 0);  // backward
  EXPECT_EQ(found, a.element);
  // With a description line the part must match it too.
  std::strcpy(texts[2], "STEEL");
  position = 1;
  EXPECT_EQ(parts_find_keyed_id(4, &position, texts, &found), 28);
  EXPECT_EQ(found, a.element);  // unchanged
  // The description alone.
  texts[0][0] = '\0';
  ASSERT_EQ(parts_find_keyed_id(4, &position, texts, &found), 0);
  EXPECT_EQ(found, c.element);
  // Neither: the part headers by position, reference parts passed over.
  texts[2][0] = '\0';
  // Header 4 is the reference part, so a forward step from it ends at 5 and a backward step at 3.
  position = 4;
  ASSERT_EQ(parts_find_keyed_id(4, &position, texts, &found), 0);
  EXPECT_EQ(position, 5);
  EXPECT_EQ(found, c.element);
  position = 4;
  ASSERT_EQ(parts_find_keyed_id(1, &position, texts, &found), 0);
  EXPECT_EQ(position, 3);
  EXPECT_EQ(found, b.element);
  // There are five part headers, so 6 is past the end and nothing is found.
  position = 6;
  EXPECT_EQ(parts_find_keyed_id(4, &position, texts, &found), 28);
  std::strcpy(texts[0], "NONE");
  position = 1;
  EXPECT_EQ(parts_find_keyed_id(4, &position, texts, &found), 28);
}

// With no separator set every key is an id alone, cut to 16 characters:
// a part with a suffix is found by its id.
TEST_F(PartSearchesTest, WithoutASeparatorAKeyIsAnIdAlone) {
  Part shaft = part(PART_KIND_OWN, "SHAFT|1");
  Part longer = part(PART_KIND_OWN, "ABCDEFGHIJKLMNOP");
  // The separator is cleared only after the parts exist, because part() needs it to split
  // "SHAFT|1" into id and suffix.
  PARTSCOM.separator[0] = '\0';
  struct Case {
    const char* key;
    ElemPtr part;
  } cases[] = {{"SHAFT", shaft.element}, {"ABCDEFGHIJKLMNOPQ", longer.element}};
  for (const Case& c : cases) {
    char texts[3][kPartDescSlotBytes] = {};
    std::strcpy(texts[0], c.key);
    int32_t position = 1;
    ElemPtr found{0, 0};
    EXPECT_EQ(parts_find_keyed_id(4, &position, texts, &found), 0) << c.key;
    EXPECT_EQ(found, c.part) << c.key;
  }
}

}  // namespace

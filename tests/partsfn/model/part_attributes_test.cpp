// Part attributes on the part header: the accessors and their missing
// results, the one-description-per-id rule among own parts, all attributes
// at once, and the outermost part.
#include "partsfn/model/part_attributes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "parts_fixture.h"

namespace {

class PartAttributesTest : public PartsTest {
 protected:
  static PartId id_of(const char* text) {
    PartId id{};
    EXPECT_EQ(C_parts_divideid(3, text, &id), 0) << text;
    return id;
  }
  static PartDesc desc_of(const char* text) {
    PartDesc d{};
    std::memset(d.text, ' ', sizeof d.text);
    d.mark = kPartDescMark;
    std::memcpy(d.text, text, std::strlen(text));
    d.line_count = 1;
    d.lines[0] = PartDescLine{1, 0, 1, static_cast<int16_t>(std::strlen(text))};
    return d;
  }
  static std::string text_of(const PartDesc& d) {
    std::string t(d.text, sizeof d.text);
    return t.substr(0, t.find_last_not_of(' ') + 1);
  }
  std::string desc(int32_t mode, const ElemPtr& part) {
    PartDesc d{};
    int32_t rc = C_parts_gtdesc(mode, &part, &d);
    return rc == 0 ? text_of(d) : "rc " + std::to_string(rc);
  }
  bool own_desc(const ElemPtr& header) {
    int32_t words = 0, buffer[106];
    return C_mgqry_retadta(&header, 106, 1, 5042, &words, buffer) == 0;
  }
};

TEST_F(PartAttributesTest, MissingAttributesGiveTheirOwnResults) {
  Part own = make_part(PART_KIND_OWN);
  Part ref = make_part(PART_KIND_REFERENCE);
  PartId id{};
  double z = 9;
  PartDesc d{};
  int32_t sw = 9;
  RefIndex ri{};
  char lib[8] = {'x'};
  struct Case {
    const char* what;
    int32_t rc, want;
  } cases[] = {
      {"id", C_parts_gtpartid(3, &own.element, &id), 41},
      {"id of a reference part", C_parts_gtpartid(3, &ref.element, &id), 41},
      {"id without flags", C_parts_gtpartid(4, &own.element, &id), 10},
      {"z", C_parts_gtzvalue(&own.element, &z), 32},
      {"description", C_parts_gtdesc(2, &own.element, &d), 43},
      {"description mode 3", C_parts_gtdesc(3, &own.element, &d), 10},
      {"contour switch", C_parts_gtcontsw(&own.element, &sw), 44},
      {"reference index", C_parts_gtrefidx(&ref.element, &ri), 45},
      {"reference index of an own part", C_parts_gtrefidx(&own.element, &ri), 45},
      {"library name", C_parts_gtlibnam(&own.element, lib), 46},
      {"a header instead of an element", C_parts_gtzvalue(&own.header, &z), 21},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rc, c.want) << c.what;
  EXPECT_EQ(z, 0.0);
  EXPECT_EQ(sw, 0);
  EXPECT_EQ(std::string(id.id, 16), std::string(16, ' '));
  EXPECT_EQ(id.id_length, 16);
  EXPECT_EQ(lib[0], '\0');
  EXPECT_EQ(d.mark, kPartDescMark);
}

TEST_F(PartAttributesTest, EachAttributeRoundTripsAndSettersRefuseOtherModels) {
  Part own = make_part(PART_KIND_OWN);
  Part ref = make_part(PART_KIND_REFERENCE);
  ASSERT_EQ(C_parts_stpartid(3, &own.element, id_of("PUMP|A")), 0);
  PartId id{};
  ASSERT_EQ(C_parts_gtpartid(2, &own.element, &id), 0);
  EXPECT_EQ(std::string(id.id, 16), std::string(16, ' '));  // flag 2: the suffix alone
  EXPECT_EQ(std::string(id.suffix, 4), "A   ");
  ASSERT_EQ(C_parts_stzvalue(&own.element, 12.5), 0);
  double z = 0;
  ASSERT_EQ(C_parts_gtzvalue(&own.element, &z), 0);
  EXPECT_EQ(z, 12.5);
  ASSERT_EQ(C_parts_stcontsw(&own.element, 7), 0);
  int32_t sw = 0;
  ASSERT_EQ(C_parts_gtcontsw(&own.element, &sw), 0);
  EXPECT_EQ(sw, 1);
  RefIndex ri{};
  std::memcpy(ri.group, "GRPX", 4);
  std::memcpy(ri.user, "USER01XX", 8);
  std::memcpy(ri.drawing, "DRAWING", 7);
  ri.group_length = 3;
  ri.user_length = 6;
  ASSERT_EQ(parts_set_refidx(&ref.element, ri), 0);
  RefIndex back{};
  ASSERT_EQ(C_parts_gtrefidx(&ref.element, &back), 0);
  EXPECT_EQ(std::string(back.group, 4), std::string("GRP\0", 4));
  EXPECT_EQ(back.group_length, 3);
  EXPECT_EQ(back.user_length, 6);
  EXPECT_EQ(std::string(back.drawing, 7), "DRAWING");
  ASSERT_EQ(C_parts_stlibnam(&own.element, "MECHLIB1"), 0);
  char lib[8];
  ASSERT_EQ(C_parts_gtlibnam(&own.element, lib), 0);
  EXPECT_EQ(std::string(lib, 8), "MECHLIB1");

  // A part of a model that is not the active one is read, never written.
  int32_t other = coreutil_host::new_model();  // now the active one
  ASSERT_NE(other, 0);
  EXPECT_EQ(C_parts_stzvalue(&own.element, 1.0), 1);
  EXPECT_EQ(C_parts_gtzvalue(&own.element, &z), 0);
  EXPECT_EQ(z, 12.5);
}

TEST_F(PartAttributesTest, OwnPartsWithOneIdShareOneDescription) {
  Part a = make_part(PART_KIND_OWN);
  Part b = make_part(PART_KIND_OWN);
  Part lib = make_part(PART_KIND_LIBRARY);
  for (const Part* p : {&a, &b, &lib}) ASSERT_EQ(C_parts_stpartid(3, &p->element, id_of("BOLT")), 0);
  // Stored through the second part, it lands on the first that has one,
  // or on the part itself.
  ASSERT_EQ(C_parts_stdesc(1, &b.element, desc_of("HEX BOLT")), 0);
  EXPECT_TRUE(own_desc(b.header));
  EXPECT_FALSE(own_desc(a.header));
  ASSERT_EQ(C_parts_stdesc(1, &a.element, desc_of("HEX BOLT M8")), 0);
  EXPECT_FALSE(own_desc(a.header));
  EXPECT_EQ(desc(1, a.element), "HEX BOLT M8");
  EXPECT_EQ(desc(1, b.element), "HEX BOLT M8");
  EXPECT_EQ(desc(2, a.element), "rc 43");
  // A library part keeps its own.
  ASSERT_EQ(C_parts_stdesc(1, &lib.element, desc_of("LIBRARY BOLT")), 0);
  EXPECT_EQ(desc(1, lib.element), "LIBRARY BOLT");
  EXPECT_EQ(desc(1, a.element), "HEX BOLT M8");
  // A blank id has no description by id, though the part stores one.
  Part blank = make_part(PART_KIND_OWN);
  EXPECT_EQ(C_parts_stdesc(1, &blank.element, desc_of("X")), 10);
  ASSERT_EQ(C_parts_stdesc(2, &blank.element, desc_of("X")), 0);
  EXPECT_EQ(desc(1, blank.element), "rc 43");
  EXPECT_EQ(desc(2, blank.element), "X");
}

TEST_F(PartAttributesTest, ANewIdHandsTheDescriptionOnOrKeepsIt) {
  Part a = make_part(PART_KIND_OWN);
  Part b = make_part(PART_KIND_OWN);
  Part c = make_part(PART_KIND_OWN);
  ASSERT_EQ(C_parts_stpartid(3, &a.element, id_of("NUT")), 0);
  ASSERT_EQ(C_parts_stpartid(3, &b.element, id_of("NUT")), 0);
  ASSERT_EQ(C_parts_stdesc(2, &a.element, desc_of("NUT M8")), 0);
  // a leaves NUT: b carries the description on.
  ASSERT_EQ(C_parts_stpartid(1, &a.element, id_of("WASHER")), 0);
  EXPECT_TRUE(own_desc(b.header));
  EXPECT_EQ(desc(1, b.element), "NUT M8");
  EXPECT_TRUE(own_desc(a.header));  // no own part carried WASHER: kept
  EXPECT_EQ(desc(1, a.element), "NUT M8");
  // The only part of an id keeps its description under a free new id...
  ASSERT_EQ(C_parts_stpartid(1, &a.element, id_of("SPACER")), 0);
  EXPECT_EQ(desc(2, a.element), "NUT M8");
  // ...and loses it to an id another own part already has.
  ASSERT_EQ(C_parts_stpartid(1, &c.element, id_of("RING")), 0);
  ASSERT_EQ(C_parts_stpartid(1, &a.element, id_of("RING")), 0);
  EXPECT_FALSE(own_desc(a.header));
  // A part without a description by id takes its old id's description.
  ASSERT_EQ(C_parts_stpartid(1, &c.element, id_of("NUT")), 0);
  EXPECT_EQ(desc(1, c.element), "NUT M8");
  Part d = make_part(PART_KIND_OWN);
  ASSERT_EQ(C_parts_stpartid(1, &d.element, id_of("NUT")), 0);
  ASSERT_EQ(C_parts_stpartid(1, &d.element, id_of("BOLT")), 0);
  EXPECT_EQ(desc(2, d.element), "NUT M8");
  // A part left without an id has no description.
  ASSERT_EQ(C_parts_stpartid(1, &d.element, id_of("")), 0);
  EXPECT_FALSE(own_desc(d.header));
}

TEST_F(PartAttributesTest, HandingOverBeforeErasing) {
  Part a = make_part(PART_KIND_OWN);
  Part b = make_part(PART_KIND_OWN);
  Part alone = make_part(PART_KIND_OWN);
  for (const Part* p : {&a, &b}) C_parts_stpartid(3, &p->element, id_of("KEY"));
  C_parts_stpartid(3, &alone.element, id_of("LONE"));
  C_parts_stdesc(2, &a.element, desc_of("KEY 5"));
  C_parts_stdesc(2, &alone.element, desc_of("LONE ONE"));
  ASSERT_EQ(parts_desc_handover(&a.element), 0);
  EXPECT_FALSE(own_desc(a.header));
  EXPECT_EQ(desc(2, b.element), "KEY 5");
  ASSERT_EQ(parts_desc_handover(&alone.element), 0);
  EXPECT_EQ(desc(2, alone.element), "LONE ONE");  // nobody to take it
}

TEST_F(PartAttributesTest, AContourElementStandsForAMissingSwitch) {
  Part p = make_part(PART_KIND_OWN);
  int32_t contour = store_words(3130, 0, {0}).elem;
  C_mgrpl_replce_l(&p.header, 1, kPartHeaderContour, &contour);
  int32_t sw = 0;
  EXPECT_EQ(C_parts_gtcontsw(&p.element, &sw), 44);
  EXPECT_EQ(sw, 1);
}

TEST_F(PartAttributesTest, AllAttributesAtOnceStopAtTheFirstFailure) {
  Part p = make_part(PART_KIND_OWN);
  PartAttrRecord in{};
  in.id = id_of("");
  in.z = 3.0;
  in.desc = desc_of("MAIN SHAFT");
  in.contour_switch = 1;
  std::memcpy(in.library_name, "LIB00001", 8);
  int32_t presence = -1;
  // A blank id is stored, and then refuses the description by id: the
  // attributes after it are never stored.
  EXPECT_EQ(C_parts_setadta(0x3F, &p.header, in, &presence), 100);
  EXPECT_EQ(presence, 0x01);
  double z = 0;
  EXPECT_EQ(C_parts_gtzvalue(&p.element, &z), 32);
  in.id = id_of("SHAFT|2");
  ASSERT_EQ(C_parts_setadta(0x3F, &p.header, in, &presence), 0);
  EXPECT_EQ(presence, 0x3F);
  PartAttrRecord out{};
  ASSERT_EQ(C_parts_getadta(0x3F, &p.header, &out, &presence), 0);
  EXPECT_EQ(presence, 0x2F);  // only a reference part gives a reference index back
  EXPECT_EQ(std::string(out.id.id, 5), "SHAFT");
  EXPECT_EQ(std::string(out.id.suffix, 4), "2   ");
  EXPECT_EQ(out.z, 3.0);
  EXPECT_EQ(text_of(out.desc), "MAIN SHAFT");
  EXPECT_EQ(std::string(out.library_name, 8), "LIB00001");
  EXPECT_EQ(C_parts_getadta(1, &p.element, &out, &presence), 22);
}

TEST_F(PartAttributesTest, TheOutermostPartAboveAPart) {
  Part a = make_part(PART_KIND_OWN);
  Part b = make_part_in(PART_KIND_LIBRARY, a.header);
  Part c = make_part_in(PART_KIND_OWN, b.header);
  ElemPtr top{};
  for (const Part* p : {&a, &b, &c}) {
    ASSERT_EQ(C_parts_gttoppa(&p->element, &top), 0);
    EXPECT_EQ(top, a.element);
  }
  EXPECT_EQ(C_parts_gttoppa(&a.header, &top), 21);
}

}  // namespace

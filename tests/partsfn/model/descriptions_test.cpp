// Descriptions laid out by a library record's line table.
#include "partsfn/model/descriptions.h"

#include <string>

#include "parts_fixture.h"

namespace {

PartDesc make_desc(const std::string& text) {
  PartDesc d{};
  d.mark = kPartDescMark;
  std::memset(d.text, ' ', sizeof d.text);
  std::memcpy(d.text, text.data(), std::min(text.size(), sizeof d.text));
  return d;
}

void add_entry(PartDesc& d, int16_t key, int16_t position, int16_t length) {
  d.lines[d.line_count++] = PartDescLine{key, 0, position, length};
}

void add_line(LibRecord& lib, int32_t column, int32_t length, int32_t key) {
  LibLine& l = lib.lines[lib.line_count++];
  l.column = column;
  l.length = length;
  l.key = key;
}

TEST(Descriptions, LinesComeFromTheirEntriesOrTheLayoutsOwnColumn) {
  PartDesc d = make_desc("BOLT M8   STEEL     ZINC");
  add_entry(d, 7, 11, 10);  // key 7: STEEL
  add_entry(d, 7, 1, 4);    // a second entry of key 7 is not taken
  add_entry(d, 3, 1, 7);    // key 3: BOLT M8
  LibRecord lib{};
  add_line(lib, 1, 10, 3);
  add_line(lib, 1, 5, 7);
  add_line(lib, 21, 4, 9);   // no entry: the layout's column
  add_line(lib, 250, 20, 8); // cut at the end of the area
  char lines[kPartDescLines][kPartDescSlotBytes];
  ASSERT_EQ(C_parts_divdesc(d, lib, lines), 4);
  EXPECT_STREQ(lines[0], "BOLT M8");
  EXPECT_STREQ(lines[1], "STEEL     ");
  EXPECT_STREQ(lines[2], "ZINC");
  EXPECT_STREQ(lines[3], "       ");

  char area[kPartDescTextBytes];
  ASSERT_EQ(C_parts_descdata(lib, d, area), 0);
  // Later lines overwrite earlier ones where their columns meet.
  EXPECT_EQ(std::string(area, 24), "STEELM8             ZINC");
  EXPECT_EQ(std::string(area + 24, 232), std::string(232, ' '));
}

TEST(Descriptions, TextEndsAtATerminatorAndNeverSplitsADoubleByteCharacter) {
  PartDesc d = make_desc("AB");
  d.text[2] = '\0';
  std::memcpy(d.text + 10, "\x8a\xbf\x8e\x9a", 4);
  add_entry(d, 1, 1, 8);
  add_entry(d, 2, 10, 4);      // a blank and the first kanji whole
  add_entry(d, 3, 300, 4);     // outside the area
  add_entry(d, 4, 256, -3);
  LibRecord lib{};
  for (int32_t key = 1; key <= 4; ++key) add_line(lib, 1, 10, key);
  char lines[kPartDescLines][kPartDescSlotBytes];
  ASSERT_EQ(C_parts_divdesc(d, lib, lines), 4);
  EXPECT_STREQ(lines[0], "AB");
  EXPECT_STREQ(lines[1], " \x8a\xbf");
  EXPECT_STREQ(lines[2], "");
  EXPECT_STREQ(lines[3], "");

  LibRecord cut{};
  add_line(cut, 1, 3, 2);
  add_line(cut, 0, 3, 1);  // a column outside the area is passed over
  char area[kPartDescTextBytes];
  C_parts_descdata(cut, d, area);
  EXPECT_EQ(std::string(area, 4), " \x8a\xbf ");
}

TEST(Descriptions, ALayoutOutsideItsTableGivesNoLines) {
  PartDesc d = make_desc("X");
  d.line_count = 99;
  LibRecord lib{};
  lib.line_count = -1;
  char lines[kPartDescLines][kPartDescSlotBytes];
  EXPECT_EQ(C_parts_divdesc(d, lib, lines), 0);
  lib.line_count = 25;  // no more than the table's 20
  EXPECT_EQ(C_parts_divdesc(d, lib, lines), 20);
}

TEST(Descriptions, BlankTextAreaMarksAnEmptyPart) {
  EXPECT_EQ(parts_desc_isblank(make_desc("")), 1);
  PartDesc d = make_desc("");
  d.text[255] = 'x';
  EXPECT_EQ(parts_desc_isblank(d), 0);
}

}  // namespace

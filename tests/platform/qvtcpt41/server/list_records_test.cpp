// What a list knows of a drawing and hands out: the records taken from its
// header, the list parameters that filter and the sort that orders them.
#include "platform/qvtcpt41/server/list_records.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/qvtcpt41/qvtcpt41.h"
#include "platform/qvtcpt41/server/drawing_samples.h"
#include "support/temp_dir.h"

namespace {

using drawingsamples::Sample;
using qvserver::ListedDrawing;

// Writes the sample to a temporary file and describes it through an open descriptor. Name, status
// and the size 1234 are handed in by the caller, not read from the file, so tests can tell them
// apart from what the header holds.
ListedDrawing listed_of(const Sample& s, const std::string& name = "PLAN1", int status = 1) {
  testsupport::TempDir dir;
  std::string path = dir.file("d.dwg");
  testsupport::write_file(path, drawingsamples::drawing(s));
  int fd = open(path.c_str(), O_RDONLY);
  ListedDrawing d;
  EXPECT_TRUE(qvserver::describe_drawing(fd, name, status, 1234, d));
  close(fd);
  return d;
}

std::string field(const std::string& r, size_t at, size_t n) { return r.substr(at, n); }

}  // namespace

TEST(ListRecords, RecordOfAVersion3Drawing) {
  Sample s;
  // The header says status 2 while listed_of is given 3; the record must show the 3.
  s.flags = "P2O1";
  ListedDrawing d = listed_of(s, "PLAN1", 3);
  const std::string& r = d.record;
  ASSERT_EQ(r.size(), 220u);
  EXPECT_EQ(field(r, 0, 20), "PLAN1" + std::string(15, ' '));
  EXPECT_EQ(field(r, 20, 6), std::string("P3O131"));  // plot, status from the bookkeeping, overlay, raster, kind
  EXPECT_EQ(field(r, 48, 7), "A MODEL");
  EXPECT_EQ(field(r, 148, 7), "2024133");
  EXPECT_EQ(field(r, 156, 4), "1729");
  EXPECT_EQ(field(r, 160, 8), "USER01  ");
  EXPECT_EQ(field(r, 168, 7), "2024100");
  EXPECT_EQ(field(r, 192, 8), std::string(8, ' '));  // never a password
  // The size lies in the record as four raw bytes in the machine's own order, hence the copy into
  // an integer.
  uint32_t size;
  std::memcpy(&size, r.data() + 188, 4);
  EXPECT_EQ(size, 1234u);
  EXPECT_EQ(d.kind, 8);
  // Plot, overlay and raster are all set, so all three low bits are: 1 + 2 + 4.
  EXPECT_EQ(d.flags, 7);
  EXPECT_EQ(d.updated, 202405121729);  // day 133 of a leap year: 12 May

  // The client's record widens the name's place from 20 bytes to 40 and keeps the other 200 bytes
  // as they are, so byte n of the server's record, from 20 on, is found at n + 20.
  std::string c = qvserver::client_record(d);
  ASSERT_EQ(c.size(), 240u);
  EXPECT_EQ(field(c, 0, 5), "PLAN1");
  EXPECT_EQ(field(c, 40, 200), field(r, 20, 200));
}

TEST(ListRecords, KindsOfVersion2AndLdDrawings) {
  struct Case {
    int version;
    std::string text;
    uint8_t bits;
    int kind;
    // Lengths are given because the bytes include NULs. The last case splits its literal, since
    // "\035" would be read as one octal escape.
    std::string at23;  // bytes 23-25
  } cases[] = {
      {2, "", 0x00, 1, std::string("\0\0\0", 3)},
      {2, "", 0x20, 4, std::string("M\x20\0", 3)},
      {2, "", 0x80, 2, std::string("M\0\0", 3)},
      {3, "LD12", 0, 16, std::string("\0LD", 3)},
      {3, "35", 0, 8, std::string("\0" "35", 3)},
  };
  for (const Case& c : cases) {
    Sample s;
    s.version = c.version;
    s.version_text = c.text;
    s.kind_bits = c.bits;
    s.updated = c.version == 2 ? "97133" : "1997133";
    ListedDrawing d = listed_of(s);
    EXPECT_EQ(d.kind, c.kind) << c.version << c.text << int(c.bits);
    EXPECT_EQ(field(d.record, 23, 3), c.at23) << c.version << c.text << int(c.bits);
    // The record keeps the date as the header has it, with version 2's five digits followed by two
    // NULs; only the number in updated gains the century, 97 becoming 1997.
    EXPECT_EQ(field(d.record, 148, 7), c.version == 2 ? std::string("97133\0\0", 7) : "1997133");
    // Dividing by 10000 drops hour and minute. Day 133 less the 120 days of January to April is 13
    // May.
    EXPECT_EQ(d.updated / 10000, 19970513);  // 1997 is no leap year
    if (c.kind == 16) {
      EXPECT_EQ(field(d.record, 26, 2), "12");
    }
    // The two version-2 bits go to different places: 0x20 shows at byte 24, 0x80 at byte 30.
    if (c.bits == 0x80) {
      EXPECT_EQ(static_cast<uint8_t>(d.record[30]), 0x80);
    }
  }
}

TEST(ListRecords, ListParametersFilter) {
  Sample s;
  s.flags = "P1 0";
  ListedDrawing d = listed_of(s, "AB-100");
  QvListParams4 p{};
  // Each call sets the flags afresh while the other fields of p keep what earlier steps left. That
  // does no harm, as a field counts only when its flag is set. server_names chooses how the name
  // pattern is read: commas for single characters, or wildcards.
  auto check = [&](uint32_t flags, bool server_names) {
    p.flags = static_cast<int32_t>(flags);
    std::string block(reinterpret_cast<const char*>(&p), sizeof p);
    qvserver::ListFilter f;
    EXPECT_TRUE(qvserver::decode_list_params(block, 4, f));
    return qvserver::listed(f, d, server_names);
  };
  std::strcpy(p.name, "AB,,,,");
  // Overwrites the NUL that strcpy left at byte 6, so that all 20 bytes are pattern. The 18 commas
  // then match "-100" and the 14 blanks behind the name.
  std::memset(p.name + 6, ',', 14);
  EXPECT_TRUE(check(1, true));
  std::strcpy(p.name, "AC*");
  EXPECT_FALSE(check(1, false));
  // Letter case does not matter in a wildcard pattern.
  std::strcpy(p.name, "ab-*");
  EXPECT_TRUE(check(1, false));
  std::strcpy(p.text, "*MOD*");
  EXPECT_TRUE(check(2, true));
  std::strcpy(p.text, "*PLAN*");
  EXPECT_FALSE(check(2, true));
  // kinds is a mask of kind values: 7 is 1 + 2 + 4 and leaves out this drawing's 8.
  p.kinds = 7;
  EXPECT_FALSE(check(4, true));  // a W3 drawing
  p.kinds = 8;
  EXPECT_TRUE(check(4, true));
  std::memcpy(p.filter, "USER02  ", 8);
  EXPECT_FALSE(check(8, true));
  std::memcpy(p.filter, "user01  ", 8);
  EXPECT_TRUE(check(8, true));
  // Year, month, day, hour and minute, set to the very minute of the sample's update, day 133 of
  // 2024 at 17:29, to test both edges of the range.
  int32_t from[5] = {2024, 5, 12, 17, 29}, to[5] = {2024, 5, 12, 17, 29};
  std::memcpy(p.from, from, sizeof from);
  std::memcpy(p.to, to, sizeof to);
  EXPECT_TRUE(check(16, true));   // from is included
  EXPECT_FALSE(check(32, true));  // to is not
  p.flag_mask = 1;
  EXPECT_FALSE(check(64, true));  // not an overlay
  // One shared bit is enough: the drawing is a plot but no overlay, and still passes a mask that
  // names both.
  p.flag_mask = 3;
  EXPECT_TRUE(check(64, true));
  EXPECT_TRUE(check(512, true));  // the server's list alone: everything
  qvserver::ListFilter f;
  EXPECT_FALSE(qvserver::decode_list_params(std::string(100, '\0'), 4, f));
  EXPECT_FALSE(qvserver::decode_list_params(std::string(300, '\0'), 5, f));
}

TEST(ListRecords, SortByKeyOrderAndNamePositions) {
  std::vector<ListedDrawing> list(3);
  const char* names[] = {"B-2", "A-3", "C-1"};
  for (int i = 0; i < 3; ++i) {
    list[static_cast<size_t>(i)].name = names[i];
    // Updated falls from 300 to 298 while created rises from 100 to 102, so ascending order by one
    // differs from ascending order by the other. No key has ties.
    list[static_cast<size_t>(i)].updated = 300 - i;
    list[static_cast<size_t>(i)].created = 100 + i;
  }
  // Packs order (1 ascending, 2 descending) with key (1 name, 2 updated, 3 created), and the first
  // and last name positions to compare, where 0 and 0 take the whole name. The list is sorted in
  // place, so each call starts from the order the last one left.
  auto order = [&](int16_t o, int16_t k, int16_t first = 0, int16_t last = 0) {
    int16_t sort[2] = {o, k}, range[2] = {first, last};
    qvserver::sort_drawings(list, qvserver::decode_sort(std::string(reinterpret_cast<char*>(sort), 4),
                                                        std::string(reinterpret_cast<char*>(range), 4)));
    std::string out;
    for (const auto& d : list) out += d.name + " ";
    return out;
  };
  EXPECT_EQ(order(1, 1), "A-3 B-2 C-1 ");
  EXPECT_EQ(order(2, 1), "C-1 B-2 A-3 ");
  EXPECT_EQ(order(1, 1, 3, 3), "C-1 B-2 A-3 ");  // the third character only
  EXPECT_EQ(order(1, 2), "C-1 A-3 B-2 ");
  EXPECT_EQ(order(2, 3), "C-1 A-3 B-2 ");
  EXPECT_EQ(order(0, 0), "A-3 B-2 C-1 ");  // no sort: by name
}

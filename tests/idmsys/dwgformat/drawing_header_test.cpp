#include "idmsys/dwgformat/drawing_header.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/env_guard.h"
#include "support/temp_dir.h"

namespace {

template <size_t N>
void put(char (&field)[N], const char* text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text, std::min(N, std::strlen(text)));
}

void put16(uint8_t* p, int v, bool big_endian) {
  auto u = static_cast<uint16_t>(v);
  p[big_endian ? 0 : 1] = static_cast<uint8_t>(u >> 8);
  p[big_endian ? 1 : 0] = static_cast<uint8_t>(u);
}

std::string text(const char* p, size_t n) { return std::string(p, n); }

// A hand-built version-2 header: created 12:34 on day 123 of (19|20)YY,
// with the version stamps in the chosen byte orders.
struct V2Fields {
  const char* create_date = "64123 ";
  const char* create_time = "1234";
  int version_word = 210;
  bool version_big_endian = false;
  bool time_stamp_big_endian = false;
  bool date_stamp_big_endian = true;
  int time_stamp = 1234;
  int date_stamp = 64123 - 80000;
};

DwgHeaderV2 make_v2(const V2Fields& s = {}) {
  DwgHeaderV2 h;
  std::memset(&h, 0xA5, sizeof h);  // carried bytes: anything
  h.zero = 0;
  h.one = 1;
  std::memcpy(h.signature, "KWT QV", 6);
  std::memcpy(h.name, "ABCDEFGHIJKLMNOPQRST", 20);
  put(h.flags, "P2O1");
  put(h.model_text, "BRACKET \x82\xa0 REV B");
  put(h.create_user, "USER01");
  put(h.update_user, "USER02");
  std::memcpy(h.create_date, s.create_date, 6);
  std::memcpy(h.create_time, s.create_time, 4);
  std::memcpy(h.update_date, "99365 ", 6);
  std::memcpy(h.update_time, "2359", 4);
  std::memcpy(h.field_020, "F020F020", 8);
  std::memcpy(h.field_400.field_080, "F080F0", 6);
  put16(h.field_400.time_stamp, s.time_stamp, s.time_stamp_big_endian);
  put16(h.field_400.date_stamp, s.date_stamp, s.date_stamp_big_endian);
  put16(h.field_400.version_word, s.version_word, s.version_big_endian);
  h.field_100[0] = 0;
  h.field_100[1] = 0x11;
  return h;
}

DwgHeaderV3 make_v3(const char* version_text = "31", uint8_t kind = 1) {
  DwgHeaderV3 h;
  std::memset(&h, 0x5A, sizeof h);
  std::memcpy(h.version_text, "    ", 4);
  std::memcpy(h.version_text, version_text, std::strlen(version_text));
  h.field_400.kind = kind;
  std::memcpy(h.name, "ABCDEFGHIJKLMNOPQRST", 20);
  put(h.flags, " 1  ");
  put(h.model_text, "PLATE");
  put(h.create_user, "DESIGNER");
  put(h.update_user, "CHECKER");
  std::memcpy(h.create_date, "1998001 ", 8);
  std::memcpy(h.create_time, "0815", 4);
  std::memcpy(h.update_date, "2024366 ", 8);
  std::memcpy(h.update_time, "1700", 4);
  std::memcpy(h.field_020, "G020G020", 8);
  std::memcpy(h.field_400.field_080, "G080G0", 6);
  return h;
}

int version_of(const DwgInfo& info) { return info.version[0] << 8 | info.version[1]; }

TEST(DrawingHeader, RecognisesBothLayouts) {
  DwgHeaderV2 v2 = make_v2();
  EXPECT_TRUE(dwg_hdr_is_ver2(&v2));
  EXPECT_EQ(dwg_hdr_kind_of(&v2), 1);
  v2.one = 2;
  EXPECT_FALSE(dwg_hdr_is_ver2(&v2));
  v2.one = 1;
  v2.signature[5] = 'v';
  EXPECT_FALSE(dwg_hdr_is_ver2(&v2));

  struct Case {
    const char* text;
    uint8_t kind;
    int kind_of;  // 0: not a header
  };
  const Case cases[] = {
      {"31", 1, 2},   {"31", 4, 2},    {"39", 129, 2}, {"30", 132, 2}, {"31", 0, 0},
      {"31", 5, 0},   {"31", 128, 0},  {"31", 133, 0}, {"LD21", 16, 16}, {"ld21", 16, 16},
      {"Ld05", 31, 16}, {"LD21", 15, 0}, {"LD21", 32, 0}, {"LX21", 16, 0},  {"21", 1, 0},
  };
  for (const Case& c : cases) {
    DwgHeaderV3 h = make_v3(c.text, c.kind);
    SCOPED_TRACE(std::string(c.text) + " kind " + std::to_string(c.kind));
    EXPECT_EQ(dwg_hdr_is_ver3(&h), c.kind_of != 0);
    EXPECT_EQ(dwg_hdr_kind_of(&h), c.kind_of);
  }
}

TEST(DrawingHeader, VersionNumbers) {
  struct Text {
    const char* text;
    int number;
  };
  for (const Text& t : {Text{"31", 310}, Text{"LD21", 210}, Text{"LD05", 150}, Text{"27", 370},
                        Text{"ld13", 130}, Text{"39", 390}}) {
    DwgHeaderV3 h = make_v3(t.text, t.text[0] == '3' || t.text[0] == '2' ? 1 : 16);
    EXPECT_EQ(dwg_hdr_version3(h.version_text), t.number) << t.text;
    DwgInfo info;
    dwg_hdr_info(DWG_HDR_VER3, &h, &info);
    EXPECT_EQ(version_of(info), t.number) << t.text;
  }

  struct Stamped {
    const char* what;
    V2Fields fields;
    int number;
  };
  V2Fields le;                       // time little-endian, date big-endian
  V2Fields be = le;                  // the other orders
  be.time_stamp_big_endian = true;
  be.date_stamp_big_endian = false;
  V2Fields word_be = le;             // 210 big-endian reads as a negative word
  word_be.version_big_endian = true;
  V2Fields wrong_time = le;
  wrong_time.time_stamp = 1235;
  V2Fields wrong_date = le;
  wrong_date.date_stamp = 64124 - 80000;
  V2Fields capped = le;
  capped.version_word = 350;
  V2Fields zero = le;
  zero.version_word = 0;
  V2Fields v1 = le;
  v1.version_word = 150;
  V2Fields year_00 = le;             // the date stamp wraps to 16 bits
  year_00.create_date = "00001 ";
  year_00.date_stamp = 1 - 80000;
  const Stamped cases[] = {
      {"stamps match", le, 210},  {"other orders", be, 210},  {"word big-endian", word_be, 210},
      {"wrong time", wrong_time, 200}, {"wrong date", wrong_date, 200}, {"350 capped", capped, 250},
      {"word 0", zero, 200},      {"version 150", v1, 150},   {"year 00", year_00, 210},
  };
  for (const Stamped& c : cases) {
    DwgHeaderV2 h = make_v2(c.fields);
    EXPECT_EQ(dwg_hdr_version2(h.create_date, h.create_time, &h.field_400), c.number) << c.what;
    DwgInfo info;
    dwg_hdr_info(DWG_HDR_VER2, &h, &info);
    EXPECT_EQ(version_of(info), c.number) << c.what;
  }
}

TEST(DrawingHeader, YearWindowAndDateCompletion) {
  const int window[][2] = {{0, 2000}, {64, 2064}, {65, 1965}, {99, 1999}, {123, 123}};
  for (const auto& w : window) EXPECT_EQ(dwg_year_window(w[0]), w[1]) << w[0];

  char date[9] = "0064123 ";
  char time[7] = "1234//";
  dwg_date_fix(date, time);
  EXPECT_EQ(text(date, 8), "2064123 ");
  EXPECT_EQ(text(time, 4), "1234");
  int sec = std::stoi(text(time + 4, 2));
  EXPECT_GE(sec, 0);
  EXPECT_LE(sec, 59);

  char date65[9] = "0065001X";
  char time_done[7] = "123400";
  dwg_date_fix(date65, time_done);
  EXPECT_EQ(text(date65, 8), "1965001X");
  EXPECT_EQ(text(time_done, 6), "123400");

  for (const char* kept : {"1999123 ", "2024001 "}) {
    char d[9];
    std::memcpy(d, kept, 9);
    char t[7] = "000000";
    dwg_date_fix(d, t);
    EXPECT_EQ(text(d, 8), kept);
  }
}

TEST(DrawingHeader, InfoOfVersion2) {
  DwgHeaderV2 h = make_v2();
  DwgInfo info;
  std::memset(&info, 0xFF, sizeof info);
  dwg_hdr_info(DWG_HDR_VER2, &h, &info);

  EXPECT_EQ(info.kind_char, '0');
  EXPECT_EQ(text(info.name_key, 4), "AEOT");
  EXPECT_EQ(text(info.create_user, 8), "USER01  ");
  EXPECT_EQ(text(info.update_user, 8), "USER02  ");
  EXPECT_EQ(text(info.name, 20), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(text(info.create_date, 8), "2064123 ");
  EXPECT_EQ(text(info.create_time, 6), "123400");
  EXPECT_EQ(text(info.update_date, 8), "1999365 ");
  EXPECT_EQ(text(info.update_time, 4), "2359");
  EXPECT_TRUE(isdigit(info.update_time[4]) && isdigit(info.update_time[5]));
  EXPECT_EQ(text(reinterpret_cast<char*>(info.field_020), 8), "F020F020");
  EXPECT_EQ(text(info.flags, 4), "P2O1");
  EXPECT_EQ(info.kind_digit, '1');
  EXPECT_EQ(info.blank, ' ');
  EXPECT_EQ(version_of(info), 210);
  EXPECT_EQ(text(reinterpret_cast<char*>(info.field_080), 6), "F080F0");
  EXPECT_EQ(info.field_100[1], 0x11);
  EXPECT_EQ(std::memcmp(info.field_400, &h.field_400, 16), 0);
  EXPECT_EQ(text(info.model_text, 58), text(h.model_text, 58));
  // Untouched bytes stay zero, the version text among them.
  const auto* raw = reinterpret_cast<const uint8_t*>(&info);
  for (int i : {0, 1, 2, 4, 5, 6, 7, 12, 17, 106, 109, 184, 191}) EXPECT_EQ(raw[i], 0) << i;

  // The kind digit comes from byte 168.
  const std::pair<uint8_t, char> kinds[] = {{0x00, '1'}, {0x80, '2'}, {0x20, '3'}, {0xA0, '3'}};
  for (auto [bits, digit] : kinds) {
    h.field_100[0] = bits;
    dwg_hdr_info(DWG_HDR_VER2, &h, &info);
    EXPECT_EQ(info.kind_digit, digit) << int(bits);
  }
}

TEST(DrawingHeader, InfoOfVersion3) {
  DwgHeaderV3 h = make_v3("LD21", 16);
  DwgInfo info;
  dwg_hdr_info(DWG_HDR_VER3, &h, &info);
  EXPECT_EQ(info.kind_char, 'H');
  EXPECT_EQ(info.kind_digit, '5');
  EXPECT_EQ(text(info.create_user, 8), "DESIGNER");
  EXPECT_EQ(text(info.create_date, 8), "1998001 ");
  EXPECT_EQ(text(info.create_time, 6), "081500");
  EXPECT_EQ(text(info.update_date, 8), "2024366 ");
  EXPECT_EQ(text(info.version_text, 4), "LD21");
  EXPECT_EQ(text(reinterpret_cast<char*>(info.field_080), 6), "G080G0");
  EXPECT_EQ(info.field_100[0], 0);
  EXPECT_EQ(std::memcmp(info.field_400, &h.field_400, 16), 0);

  DwgHeaderV3 h3 = make_v3("31", 2);
  dwg_hdr_info(DWG_HDR_VER3, &h3, &info);
  EXPECT_EQ(info.kind_char, '1');
  EXPECT_EQ(info.kind_digit, '4');

  // A version-3 date that starts with 0 is completed as well.
  std::memcpy(h3.create_date, "0099123 ", 8);
  dwg_hdr_to_info(DWG_HDR_VER3, DWG_INFO_CREATED, &h3, &info);
  EXPECT_EQ(text(info.create_date, 8), "1999123 ");

  // Any other version only clears the record.
  std::memset(&info, 0xFF, sizeof info);
  dwg_hdr_info(0, &h, &info);
  EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&info), reinterpret_cast<uint8_t*>(&info) + 192),
            std::vector<uint8_t>(192, 0));
}

TEST(DrawingHeader, InfoBackToHeader) {
  // Everything moves back where it came from: the header is unchanged.
  DwgHeaderV2 v2 = make_v2();
  DwgInfo info;
  dwg_hdr_info(DWG_HDR_VER2, &v2, &info);
  DwgHeaderV2 v2_back = v2;
  dwg_info_to_hdr(DWG_HDR_VER2, DWG_INFO_ALL, &info, &v2_back);
  EXPECT_EQ(std::memcmp(&v2_back, &v2, sizeof v2), 0);

  DwgHeaderV3 v3 = make_v3("LD21", 17);
  dwg_hdr_info(DWG_HDR_VER3, &v3, &info);
  DwgHeaderV3 v3_back = v3;
  dwg_info_to_hdr(DWG_HDR_VER3, DWG_INFO_ALL, &info, &v3_back);
  EXPECT_EQ(std::memcmp(&v3_back, &v3, sizeof v3), 0);

  // Into a blank header: each field lands at its offset, seconds and the
  // century of a version-2 date are not written.
  DwgHeaderV2 blank{};
  dwg_hdr_info(DWG_HDR_VER2, &v2, &info);
  dwg_info_to_hdr(DWG_HDR_VER2, DWG_INFO_ALL, &info, &blank);
  EXPECT_EQ(text(blank.create_date, 6), "64123 ");
  EXPECT_EQ(text(blank.create_time, 4), "1234");
  EXPECT_EQ(text(blank.update_date, 6), "99365 ");
  EXPECT_EQ(text(blank.name, 20), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(text(blank.create_user, 6), "USER01");
  EXPECT_EQ(blank.reserved_166[0], 0);
  EXPECT_EQ(blank.field_400.reserved[0], v2.field_400.reserved[0]);

  // With 0x080 and 0x400 both set, bytes 138-143 come from field 0x400.
  std::memcpy(info.field_080, "XXXXXX", 6);
  DwgHeaderV2 both = v2;
  dwg_info_to_hdr(DWG_HDR_VER2, DWG_INFO_FIELD_080 | DWG_INFO_FIELD_400, &info, &both);
  EXPECT_EQ(text(reinterpret_cast<char*>(both.field_400.field_080), 6), "F080F0");
  dwg_info_to_hdr(DWG_HDR_VER2, DWG_INFO_FIELD_080, &info, &both);
  EXPECT_EQ(text(reinterpret_cast<char*>(both.field_400.field_080), 6), "XXXXXX");

  // Version 3 takes field 0x080 only inside field 0x400, and its dates whole.
  DwgInfo info3;
  dwg_hdr_info(DWG_HDR_VER3, &v3, &info3);
  std::memcpy(info3.field_080, "XXXXXX", 6);
  std::memcpy(info3.create_date, "2001002 ", 8);
  DwgHeaderV3 only = v3;
  dwg_info_to_hdr(DWG_HDR_VER3, DWG_INFO_FIELD_080 | DWG_INFO_CREATED, &info3, &only);
  EXPECT_EQ(text(reinterpret_cast<char*>(only.field_400.field_080), 6), "G080G0");
  EXPECT_EQ(text(only.create_date, 8), "2001002 ");
}

TEST(DrawingHeader, SplitDatesAndFlags) {
  DwgHeaderV2 v2 = make_v2();
  int16_t d[10];
  dwg_hdr_dates(DWG_HDR_VER2, &v2, d);
  EXPECT_EQ(std::vector<int16_t>(d, d + 4), (std::vector<int16_t>{2064, 123, 12, 34}));
  EXPECT_EQ(std::vector<int16_t>(d + 5, d + 9), (std::vector<int16_t>{1999, 365, 23, 59}));
  EXPECT_LE(d[4], 59);
  DwgHeaderV3 v3 = make_v3();
  dwg_hdr_dates(DWG_HDR_VER3, &v3, d);
  EXPECT_EQ(std::vector<int16_t>(d, d + 4), (std::vector<int16_t>{1998, 1, 8, 15}));
  EXPECT_EQ(std::vector<int16_t>(d + 5, d + 9), (std::vector<int16_t>{2024, 366, 17, 0}));

  char flags[4];
  dwg_hdr_flags(DWG_HDR_VER2, &v2, flags);
  EXPECT_EQ(text(flags, 4), "P2O1");
  dwg_hdr_flags(DWG_HDR_VER3, &v3, flags);
  EXPECT_EQ(text(flags, 4), " 1  ");

  DwgInfo info{};
  dwg_info_put_word(&info, 0x01020304u);
  EXPECT_EQ(std::vector<uint8_t>(info.word, info.word + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
}

class DrawingHeaderFile : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  testsupport::EnvGuard drive{"QVDRIVE_T", dir.path().c_str()};

  void write(const std::string& name, const std::string& bytes) {
    testsupport::write_file(dir.file(name), bytes);
  }
  static std::string bytes_of(const void* p, size_t n) {
    return std::string(static_cast<const char*>(p), n);
  }
};

TEST_F(DrawingHeaderFile, ReadsBothVersionsAndKeepsThePosition) {
  DwgHeaderV2 v2 = make_v2();
  write("V2.DWG", bytes_of(&v2, sizeof v2) + std::string(100, 'x'));
  DwgHeaderV3 v3 = make_v3("LD21", 20);
  write("V3.DWG", std::string(20, '\0') + bytes_of(&v3, sizeof v3) + "tail");

  uint8_t buffer[400];
  int16_t version = -1;
  ASSERT_EQ(dwg_hdr_read("T:\\", "V2.DWG", &version, buffer), 0);
  EXPECT_EQ(version, 2);
  EXPECT_EQ(std::memcmp(buffer, &v2, 256), 0);
  ASSERT_EQ(dwg_hdr_read("T:", "V3.DWG", &version, buffer), 0);
  EXPECT_EQ(version, 3);
  EXPECT_EQ(std::memcmp(buffer, &v3, 400), 0);

  int fd = open(dir.file("V3.DWG").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  lseek(fd, 7, SEEK_SET);
  EXPECT_EQ(dwg_hdr_read_fd(fd, &version, buffer), 0);
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 7);
  close(fd);
}

TEST_F(DrawingHeaderFile, RefusesWhatIsNoDrawing) {
  write("SHORT.DWG", std::string(255, '\0'));
  write("TEXT.DWG", std::string(600, 'a'));
  DwgHeaderV2 v2 = make_v2();
  write("V2SHORT.DWG", bytes_of(&v2, 200));  // the signature is there, 256 bytes are not
  std::filesystem::create_directory(dir.file("SUB"));

  struct Case {
    const char* name;
    int code;
  };
  for (const Case& c : {Case{"SHORT.DWG", 31}, Case{"TEXT.DWG", 59}, Case{"V2SHORT.DWG", 31},
                        Case{"SUB", 59}, Case{"MISSING.DWG", 2}}) {
    uint8_t buffer[400];
    int16_t version = -1;
    EXPECT_EQ(dwg_hdr_read("T:\\", c.name, &version, buffer), c.code) << c.name;
    EXPECT_EQ(version, 0) << c.name;
  }
}

TEST_F(DrawingHeaderFile, WritesAtTheVersionsOffset) {
  std::string body(1000, '.');
  write("D.DWG", body);
  DwgHeaderV3 v3 = make_v3();
  ASSERT_EQ(dwg_hdr_write("T:\\", "D.DWG", 3, &v3), 0);
  std::string after = testsupport::read_file(dir.file("D.DWG"));
  EXPECT_EQ(after.substr(0, 20), body.substr(0, 20));
  EXPECT_EQ(after.substr(20, 400), bytes_of(&v3, 400));
  EXPECT_EQ(after.substr(420), body.substr(420));

  DwgHeaderV2 v2 = make_v2();
  ASSERT_EQ(dwg_hdr_write("T:\\", "D.DWG", 2, &v2), 0);
  after = testsupport::read_file(dir.file("D.DWG"));
  EXPECT_EQ(after.substr(0, 256), bytes_of(&v2, 256));
  EXPECT_EQ(after.size(), body.size());

  // Patch a field through the information record and read it back.
  DwgInfo info;
  dwg_hdr_info(2, &v2, &info);
  std::memcpy(info.flags, "    ", 4);
  dwg_info_to_hdr(2, DWG_INFO_FLAGS, &info, &v2);
  ASSERT_EQ(dwg_hdr_write("T:\\", "D.DWG", 2, &v2), 0);
  uint8_t buffer[400];
  int16_t version = 0;
  ASSERT_EQ(dwg_hdr_read("T:\\", "D.DWG", &version, buffer), 0);
  char flags[4];
  dwg_hdr_flags(version, buffer, flags);
  EXPECT_EQ(text(flags, 4), "    ");

  EXPECT_EQ(dwg_hdr_write("T:\\", "NONE.DWG", 2, &v2), 2);
  EXPECT_FALSE(std::filesystem::exists(dir.file("NONE.DWG")));
}

}  // namespace

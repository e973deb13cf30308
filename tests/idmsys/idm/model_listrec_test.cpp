// The records of model lists as hand-made bytes: the kind rule, the year
// window, digit fields, records cut short, GX kinds and the empty password.
#include "idmsys/idm/model_listrec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A 220-byte server record with the given bytes at their offsets.
struct ListRec {
  // Bytes that a test does not set stay zero, so each case also shows how the reader treats empty
  // fields.
  std::string bytes = std::string(idm::kServerRecordSize, '\0');
  // Overwrites in place and returns the record for chaining. Empty text changes nothing, and
  // offset plus length must stay within the record, or the string would grow.
  ListRec& at(size_t offset, const std::string& text) {
    bytes.replace(offset, text.size(), text);
    return *this;
  }
  const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(bytes.data()); }
};

// Volume, group and user come from the place, because the record itself carries only the model's
// name and its details.
IdmModelX listrec_x(const ListRec& r, bool text = true) {
  IdmModelS place{};
  place.vol = 3;
  std::strcpy(place.group, "GRP1");
  std::strcpy(place.user, "USR001");
  IdmModelX x;
  idm::server_record_to_model(r.data(), r.bytes.size(), IDM_REC_X, place, text, &x);
  return x;
}

// Digits at 24 give kind 8 and are the version themselves; "LD" gives 16 with the version from 26.
// Otherwise the marker M at 23 decides whether bits count: bit 5 of byte 24 gives 4, then bit 7 of
// byte 30 gives 2, and with neither, or without the marker, the kind is 1.
TEST(ModelListRecord, KindRule) {
  struct ListRecCase {
    std::string mark, kind, ld, w2d;
    int want;
    std::string version;
  } cases[] = {
      {"", "31", "", "", 8, "31"},
      {"", "3X", "", "", 0, ""},
      {"", "LD", "12", "", 16, "12"},
      {"", "\xFF\xFF", "", "", 0, ""},
      {"", "  ", "", "", 1, ""},
      {"M", "\x20 ", "", "", 4, ""},
      {"M", "  ", "", "\x80", 4, ""},  // a blank has bit 5 too: W23 before W2D
      {"M", "\x01 ", "", "\x80", 2, ""},
      {"M", "\x01 ", "", "", 1, ""},
      {"1", "\x20 ", "", "\x80", 1, ""},  // raster, not the marker
  };
  for (const ListRecCase& c : cases) {
    ListRec r;
    r.at(23, c.mark).at(24, c.kind).at(26, c.ld).at(30, c.w2d);
    IdmModelX x = listrec_x(r);
    EXPECT_EQ(x.x.dwgtype, c.want) << c.mark << "/" << c.kind;
    EXPECT_EQ(std::string(x.x.dwgver), c.version) << c.kind;
  }
}

// Five digits are a two-digit year and a day. Years from 65 on fall in the 1900s and those up to
// 64 in the 2000s, so 65001 becomes 1965001 and 64365 becomes 2064365. Seven digits, or kind 31,
// are taken as they stand.
TEST(ModelListRecord, YearWindowForKindsBelowW3) {
  struct ListRecCase {
    std::string kind, date;
    int32_t want;
  } cases[] = {
      {"  ", "97133", 1997133}, {"  ", "05133", 2005133}, {"  ", "65001", 1965001},
      {"  ", "64365", 2064365}, {"  ", "45200", 2045200}, {"31", "2024133", 2024133},
      {"31", "97133", 97133},   {"  ", "1997133", 1997133},
  };
  for (const ListRecCase& c : cases) {
    IdmModelX x = listrec_x(ListRec().at(24, c.kind).at(148, c.date).at(168, c.date));
    EXPECT_EQ(x.x.update.date, c.want) << c.kind << " " << c.date;
    EXPECT_EQ(x.x.create.date, c.want) << c.kind << " " << c.date;
  }
}

TEST(ModelListRecord, FieldsOfAServerRecord) {
  ListRec r;
  // The four characters at 20 are read one by one: P sets the plot flag, 2 is the read status, O
  // sets the overlay flag and 1 the raster flag.
  r.at(0, "PLAN1               ").at(20, "P2O1").at(24, "31").at(48, "a model text");
  r.at(148, "2024133").at(156, "1729").at(160, "USER01  ").at(168, "2024100").at(176, "0800");
  // Sizes are little-endian: the bytes 10 27 00 00 are hex 2710, which is 10,000.
  r.at(180, "USER02  ").at(188, std::string("\x10\x27\0\0", 4)).at(192, "SECRET12").at(200, std::string("\x05\0\0\0", 4));
  IdmModelX x = listrec_x(r);
  EXPECT_EQ(x.s.vol, 3);
  EXPECT_STREQ(x.s.group, "GRP1");
  EXPECT_STREQ(x.s.name, "PLAN1               ");
  EXPECT_EQ(x.x.flags, IDM_FLAG_PLOT | IDM_FLAG_OVERLAY | IDM_FLAG_RASTER);
  EXPECT_EQ(x.x.read_status, 2);
  EXPECT_STREQ(x.x.text, "A MODEL TEXT");
  EXPECT_EQ(x.x.update.time, 1729);
  EXPECT_EQ(x.x.create.time, 800);
  EXPECT_STREQ(x.x.uuserid, "USER01  ");
  EXPECT_STREQ(x.x.cuserid, "USER02  ");
  EXPECT_EQ(x.x.dwgsize, 10000);
  EXPECT_EQ(x.x.compressed, 5);
  EXPECT_STREQ(x.x.password, "");  // never handed out
  EXPECT_STREQ(listrec_x(r, false).x.text, "");
  // Type 1 records end after the name.
  IdmModelS s;
  // The target is a bare IdmModelS, so the record type has to match it; asking for IDM_REC_X would
  // write the extension past its end.
  idm::server_record_to_model(r.data(), r.bytes.size(), IDM_REC_S, x.s, true, &s);
  EXPECT_STREQ(s.name, "PLAN1               ");
}

TEST(ModelListRecord, StatusAndDigitFieldsThatHoldOtherCharacters) {
  struct ListRecCase {
    std::string status;
    // A status that is not a known digit, a zero byte included, reads as 5.
    int want;
  } statuses[] = {{"1", 1}, {"4", 4}, {"5", 5}, {"0", 5}, {"x", 5}, {"", 5}};
  for (const ListRecCase& c : statuses) EXPECT_EQ(listrec_x(ListRec().at(21, c.status)).x.read_status, c.want) << c.status;
  struct ListRecDigits {
    std::string field;
    // Trailing blanks or a zero byte end the number, but another character inside it makes the
    // whole field 0, not the digits before it.
    int32_t want;
  } digits[] = {{"2024133", 2024133}, {"20241 3", 0}, {"2024-33", 0}, {"202", 202},
                {"   ", 0},           {"97133  ", 97133}};
  for (const ListRecDigits& d : digits)
    EXPECT_EQ(listrec_x(ListRec().at(24, "31").at(148, d.field)).x.update.date, d.want) << d.field;
}

TEST(ModelListRecord, ARecordCutShortReadsOnlyItsOwnBytes) {
  ListRec r;
  r.at(0, "SHORT").at(24, "31").at(148, "2024133");
  IdmModelS place{};
  IdmModelX x;
  // Only the first 150 bytes: the date is cut to "20", the rest is zero.
  idm::server_record_to_model(r.data(), 150, IDM_REC_X, place, true, &x);
  EXPECT_STREQ(x.s.name, "SHORT");
  EXPECT_EQ(x.x.update.date, 20);
  EXPECT_EQ(x.x.dwgsize, 0);
  EXPECT_STREQ(x.x.uuserid, "");
  // With no bytes at all the record reads as zeros. The kind was 8 after the call above, so 1
  // shows that old contents do not survive.
  idm::server_record_to_model(r.data(), 0, IDM_REC_X, place, true, &x);
  EXPECT_EQ(x.x.dwgtype, 1);
}

TEST(ModelListRecord, ShortTextAndClientEntryLieShifted) {
  ListRec r;
  r.at(0, "PLAN1").at(21, "3").at(24, "31").at(188, std::string("\x64\0\0\0", 4));
  IdmModelExt from_text{};
  // The short text starts at offset 20 of the server record, so both the pointer and the shift
  // leave out the name.
  idm::fill_extension(r.data() + 20, idm::kShortTextSize, idm::kShiftShortText, true, &from_text);
  EXPECT_EQ(from_text.read_status, 3);
  EXPECT_EQ(from_text.dwgtype, 8);
  EXPECT_EQ(from_text.dwgsize, 100);
  // The client name field takes 40 bytes, 9 of name and 31 of zeros, so each later field lies 20
  // bytes further on than in a server record.
  std::string entry = std::string("plan1.qvd") + std::string(31, '\0') + r.bytes.substr(20);
  entry.resize(idm::kClientEntrySize, '\0');
  IdmModelSC where{};
  where.vol = 7;
  std::strcpy(where.path, "C:\\DWG");
  IdmModelXC xc;
  idm::client_entry_to_model(reinterpret_cast<const uint8_t*>(entry.data()), entry.size(), IDM_REC_XC, where, false,
                             &xc);
  EXPECT_STREQ(xc.sc.name, "PLAN1.QVD");
  EXPECT_STREQ(xc.sc.path, "C:\\DWG");
  EXPECT_EQ(xc.x.read_status, 3);
  EXPECT_EQ(xc.x.dwgsize, 100);
  EXPECT_STREQ(xc.x.password, "");
}

TEST(ModelListRecord, GxKindsAndStatuses) {
  struct ListRecCase {
    std::string flags;
    // The first flag character gives the plot flag. The second is either a letter that picks the
    // kind, or a digit that means kind 256 and is mapped to a status: 6 becomes 2, 5 becomes 6,
    // and 9 becomes 0.
    int kind, status, plot;
  } cases[] = {{"PI", 512, 0, 2}, {" A", 128, 0, 0}, {" P", 64, 0, 0}, {" M", 32, 0, 0}, {" 1", 256, 1, 0},
               {" 3", 256, 3, 0}, {" 6", 256, 2, 0}, {" 5", 256, 6, 0}, {" 4", 256, 4, 0}, {" 9", 256, 0, 0}};
  IdmModelS place{};
  place.vol = 9;
  for (const ListRecCase& c : cases) {
    // Seven letters and 13 blanks fill the 20-byte name, which puts the flags at offset 20.
    std::string r = "GXMODEL" + std::string(13, ' ') + c.flags;
    r.resize(idm::kGxRecordSize, '\0');
    IdmModelX x;
    idm::gx_record_to_model(reinterpret_cast<const uint8_t*>(r.data()), r.size(), place, &x);
    EXPECT_EQ(x.x.dwgtype, c.kind) << c.flags;
    EXPECT_EQ(x.x.read_status, c.status) << c.flags;
    EXPECT_EQ(x.x.flags, c.plot) << c.flags;
    EXPECT_EQ(x.s.vol, 9);
    EXPECT_EQ(std::string(x.s.name), "GXMODEL" + std::string(13, ' '));
  }
}

}  // namespace

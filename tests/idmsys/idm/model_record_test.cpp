/*
 * Checks the accessors that read and write model records by record type, the byte layout of those
 * records, and the two checks on the length and blanks of a text. Types 1 and 2 carry a group and
 * user, types 3 and 4 a path, and types 2 and 4 add the extended fields. An accessor called for a
 * type that lacks its field gives 0 or null. The edge cases set a marker as the last error before
 * each call, which shows whether the call set one, and compare the record's bytes to show that a
 * refused put wrote nothing.
 */
#include "idmsys/idm/model_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/volume_table.h"
#include "local_volume_fixture.h"

namespace {

// Other deliverables index the records by these offsets.
TEST(ModelRecordTest, LayoutsAreTheInterface) {
  // Each pair is a size or offset as compiled and the number it must have. The extended fields
  // keep their order in both long records, 1012 bytes further on in IdmModelXC: flags are at 64
  // and 1076, the text at 104 and 1116. The text fields follow each other without gaps, so the
  // text's 101 bytes end at 205, where the password begins.
  struct Field {
    size_t offset, expected;
  } fields[] = {
      {sizeof(IdmModelS), 64},     {sizeof(IdmModelX), 232},     {sizeof(IdmModelSC), 1076},
      {sizeof(IdmModelXC), 1244},  {sizeof(IdmSearchCriteria), 200},
      {offsetof(IdmModelS, vol), 0},       {offsetof(IdmModelS, group), 1},     {offsetof(IdmModelS, user), 6},
      {offsetof(IdmModelS, name), 13},     {offsetof(IdmModelS, apldata1), 56}, {offsetof(IdmModelS, apldata2), 60},
      {offsetof(IdmModelSC, path), 1},     {offsetof(IdmModelSC, name), 1026},
      {offsetof(IdmModelSC, apldata1), 1068}, {offsetof(IdmModelSC, apldata2), 1072},
      {offsetof(IdmModelX, x.flags), 64},  {offsetof(IdmModelX, x.read_status), 68},
      {offsetof(IdmModelX, x.compressed), 72}, {offsetof(IdmModelX, x.dwgtype), 76},
      {offsetof(IdmModelX, x.dwgver), 80}, {offsetof(IdmModelX, x.dwgsize), 84},
      {offsetof(IdmModelX, x.create), 88}, {offsetof(IdmModelX, x.update), 96},
      {offsetof(IdmModelX, x.text), 104},  {offsetof(IdmModelX, x.password), 205},
      {offsetof(IdmModelX, x.cuserid), 214}, {offsetof(IdmModelX, x.uuserid), 223},
      {offsetof(IdmModelXC, x.flags), 1076}, {offsetof(IdmModelXC, x.read_status), 1080},
      {offsetof(IdmModelXC, x.compressed), 1084}, {offsetof(IdmModelXC, x.dwgtype), 1088},
      {offsetof(IdmModelXC, x.dwgver), 1092}, {offsetof(IdmModelXC, x.dwgsize), 1096},
      {offsetof(IdmModelXC, x.create), 1100}, {offsetof(IdmModelXC, x.update), 1108},
      {offsetof(IdmModelXC, x.text), 1116},  {offsetof(IdmModelXC, x.password), 1217},
      {offsetof(IdmModelXC, x.cuserid), 1226}, {offsetof(IdmModelXC, x.uuserid), 1235},
      {offsetof(IdmSearchCriteria, name), 32}, {offsetof(IdmSearchCriteria, text), 73},
      {offsetof(IdmSearchCriteria, user_id), 174}, {offsetof(IdmSearchCriteria, from), 184},
      {offsetof(IdmSearchCriteria, to), 192},
  };
  // The "line" in a failure message is the index in the table above, counted from 0.
  for (size_t i = 0; i < std::size(fields); ++i) EXPECT_EQ(fields[i].offset, fields[i].expected) << "line " << i;

  // Numbers are little-endian in the record bytes.
  IdmModelX x{};
  // The value goes to offset 56, lowest byte first, so 0x01020304 is found as 4, 3, 2, 1. The size
  // is checked the same way at offset 84.
  ASSERT_EQ(IDM_idm_idmmodel_putApldata1(2, &x, 0x01020304u), 1);
  ASSERT_EQ(IDM_idm_idmmodel_putDwgsize(2, &x, 0x0A0B0C0D), 1);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&x);
  EXPECT_EQ(std::vector<int>(bytes + 56, bytes + 60), (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(std::vector<int>(bytes + 84, bytes + 88), (std::vector<int>{0x0D, 0x0C, 0x0B, 0x0A}));
}

constexpr int kUntouched = 999;  // last error set before each case

using ModelAccessorTest = LocalVolumeTest;

using Rec = unsigned char[1244];

// Reduces a pointer to 0 or 1, so that calls returning pointers fit the same result column as
// calls returning numbers.
intptr_t ptr(const void* p) { return p != nullptr; }

// Each row starts from a zeroed record, prepares it, makes one call and checks the result, the
// last error and, unless the row allows a change, every byte of the record.
TEST_F(ModelAccessorTest, EdgeCases) {
  IdmDate when{1997128, 1729};
  struct Case {
    const char* what;
    int type;
    std::function<void(Rec&)> prepare;  // the record before the call
    std::function<intptr_t(Rec&)> call;
    intptr_t result;  // pointers compare as 0 (null) or 1
    int error;        // last error after the call
    bool changes;     // whether the record may change
  };
  auto none = [](Rec&) {};
  // Writes straight into the record, past the checks of the put functions, so that values they
  // refuse can be planted, such as a read status of 6 or a drawing kind of 600. The capture is by
  // value because offset and v are gone by the time the row runs.
  auto at = [](size_t offset, int32_t v) { return [=](Rec& r) { std::memcpy(r + offset, &v, 4); }; };
  // Only the pointer t is captured, not the characters, so the text must outlive the table; the
  // rows pass string literals.
  auto text_at = [](size_t offset, const char* t) { return [=](Rec& r) { std::strcpy(reinterpret_cast<char*>(r) + offset, t); }; };
  // A local copy lets the [=] row below capture the number itself instead of the fixture's this
  // pointer.
  int vol = vol_;
  // Refused puts return 0 with error 160, except a null date and compression on a type without
  // extended fields, which leave the error alone. Reads that find nothing usable return 0 or null
  // and set no error. Limits are tried on both sides, as with a path of 1024 and one of 1025
  // characters. Reading is wider than writing for the read status: 5 is refused by the put, yet a
  // stored 5 reads back as 5, while a stored 6 reads as 0.
  const Case cases[] = {
      {"group of blanks refused", 1, none, [](Rec& r) { return IDM_idm_idmmodel_putGroup(1, r, "    "); }, 0, 160, false},
      {"group of blanks reads null", 2, text_at(1, "    "), [](Rec& r) { return ptr(IDM_idm_idmmodel_getGroup(2, r)); }, 0, kUntouched, false},
      {"group of 5 refused", 1, none, [](Rec& r) { return IDM_idm_idmmodel_putGroup(1, r, "ABCDE"); }, 0, 160, false},
      {"group of 4 stored", 2, none, [](Rec& r) { return IDM_idm_idmmodel_putGroup(2, r, "ABCD"); }, 1, kUntouched, true},
      {"group on type 3", 3, text_at(1, "ABCD"), [](Rec& r) { return ptr(IDM_idm_idmmodel_getGroup(3, r)); }, 0, kUntouched, false},
      {"group put on type 3", 3, none, [](Rec& r) { return IDM_idm_idmmodel_putGroup(3, r, "G"); }, 0, 160, false},
      {"user of 7 refused", 1, none, [](Rec& r) { return IDM_idm_idmmodel_putUser(1, r, "ABCDEFG"); }, 0, 160, false},
      {"path on type 1", 1, text_at(1, "C:\\"), [](Rec& r) { return ptr(IDM_idm_idmmodel_getPath(1, r)); }, 0, kUntouched, false},
      {"path put on type 1", 1, none, [](Rec& r) { return IDM_idm_idmmodel_putPath(1, r, "C:\\"); }, 0, 160, false},
      {"path of 1024 stored", 4, none, [](Rec& r) { return IDM_idm_idmmodel_putPath(4, r, std::string(1024, 'p').c_str()); }, 1, kUntouched, true},
      {"path of 1025 refused", 3, none, [](Rec& r) { return IDM_idm_idmmodel_putPath(3, r, std::string(1025, 'p').c_str()); }, 0, 160, false},
      {"empty model name stored", 1, text_at(13, "OLD"), [](Rec& r) { return IDM_idm_idmmodel_putModelname(1, r, ""); }, 1, kUntouched, true},
      {"empty model name read", 3, none, [](Rec& r) { return ptr(IDM_idm_idmmodel_getModelname(3, r)); }, 1, kUntouched, false},
      {"model name of 41 refused", 4, none, [](Rec& r) { return IDM_idm_idmmodel_putModelname(4, r, std::string(41, 'n').c_str()); }, 0, 160, false},
      {"model name on type 5", 5, none, [](Rec& r) { return IDM_idm_idmmodel_putModelname(5, r, "N"); }, 0, 160, false},
      {"application value on type 6", 6, none, [](Rec& r) { return IDM_idm_idmmodel_putApldata1(6, r, 7); }, 0, 160, false},
      {"application value read on type 5", 5, at(56, 7), [](Rec& r) { return intptr_t{IDM_idm_idmmodel_getApldata2(5, r)}; }, 0, kUntouched, false},
      {"volume not in the table", 1, none, [](Rec& r) { return IDM_idm_idmmodel_putVol(1, r, 2); }, 0, 160, false},
      {"volume 0", 3, none, [](Rec& r) { return IDM_idm_idmmodel_putVol(3, r, 0); }, 0, 160, false},
      {"volume in the low byte", 4, none, [=](Rec& r) { return IDM_idm_idmmodel_putVol(4, r, 0x100 | vol); }, 1, kUntouched, true},
      {"volume read on type 6", 6, at(0, 1), [](Rec& r) { return intptr_t{IDM_idm_idmmodel_getVol(6, r)}; }, 0, kUntouched, false},
      {"flag read on type 1", 1, at(64, 7), [](Rec& r) { return intptr_t{IDM_idm_idmmodel_getPlotF(1, r)}; }, 0, kUntouched, false},
      {"flag read on type 3", 3, at(1076, 7), [](Rec& r) { return intptr_t{IDM_idm_idmmodel_getRasterF(3, r)}; }, 0, kUntouched, false},
      {"flag put on type 1", 1, none, [](Rec& r) { return IDM_idm_idmmodel_putOverlayF(1, r, 1); }, 0, 160, false},
      {"read status 5 refused", 2, none, [](Rec& r) { return IDM_idm_idmmodel_putReadF(2, r, 5); }, 0, 160, false},
      {"read status 0 refused", 4, none, [](Rec& r) { return IDM_idm_idmmodel_putReadF(4, r, 0); }, 0, 160, false},
      {"stored read status 5 reads 5", 2, at(68, 5), [](Rec& r) { return intptr_t{IDM_idm_idmmodel_getReadF(2, r)}; }, 5, kUntouched, false},
      {"stored read status 6 reads 0", 4, at(1080, 6), [](Rec& r) { return intptr_t{IDM_idm_idmmodel_getReadF(4, r)}; }, 0, kUntouched, false},
      {"read status on type 3", 3, at(1080, 2), [](Rec& r) { return intptr_t{IDM_idm_idmmodel_getReadF(3, r)}; }, 0, kUntouched, false},
      {"drawing kind 513 refused", 2, none, [](Rec& r) { return IDM_idm_idmmodel_putDwgtype(2, r, 513); }, 0, 160, false},
      {"drawing kind 0 refused", 4, none, [](Rec& r) { return IDM_idm_idmmodel_putDwgtype(4, r, 0); }, 0, 160, false},
      {"drawing kind 512 stored", 2, none, [](Rec& r) { return IDM_idm_idmmodel_putDwgtype(2, r, 512); }, 1, kUntouched, true},
      {"stored kind 600 reads 0", 2, at(76, 600), [](Rec& r) { return intptr_t{IDM_idm_idmmodel_getDwgtype(2, r)}; }, 0, kUntouched, false},
      {"compression 0 on type 1", 1, none, [](Rec& r) { return IDM_idm_idmmodel_putCompF(1, r, 0); }, 0, kUntouched, false},
      {"compression 1 on type 3", 3, none, [](Rec& r) { return IDM_idm_idmmodel_putCompF(3, r, 1); }, 0, kUntouched, false},
      {"negative size refused", 2, none, [](Rec& r) { return IDM_idm_idmmodel_putDwgsize(2, r, -1); }, 0, 160, false},
      {"version of 3 characters refused", 2, none, [](Rec& r) { return IDM_idm_idmmodel_putDwgver(2, r, "300"); }, 0, 160, false},
      {"version of a blank refused", 4, none, [](Rec& r) { return IDM_idm_idmmodel_putDwgver(4, r, " "); }, 0, 160, false},
      {"version on type 1", 1, none, [](Rec& r) { return ptr(IDM_idm_idmmodel_getDwgver(1, r)); }, 0, kUntouched, false},
      {"null date", 2, none, [](Rec& r) { return IDM_idm_idmmodel_putCreate(2, r, nullptr); }, 0, kUntouched, false},
      {"date on type 1", 1, none, [&](Rec& r) { return IDM_idm_idmmodel_putUpdate(1, r, &when); }, 0, 160, false},
      {"date read on type 3", 3, none, [](Rec& r) { return ptr(IDM_idm_idmmodel_getCreate(3, r)); }, 0, kUntouched, false},
      {"model text on type 3", 3, none, [](Rec& r) { return IDM_idm_idmmodel_putModeltext(3, r, "T"); }, 0, 160, false},
      {"null model text empties", 2, text_at(104, "OLD"), [](Rec& r) { return IDM_idm_idmmodel_putModeltext(2, r, nullptr); }, 1, kUntouched, true},
      {"model text of blanks reads null", 2, text_at(104, "   "), [](Rec& r) { return ptr(IDM_idm_idmmodel_getModeltext(2, r)); }, 0, kUntouched, false},
      {"password of 9 refused", 4, none, [](Rec& r) { return IDM_idm_idmmodel_putPassword(4, r, "123456789"); }, 0, 160, false},
      {"creator of 8 stored", 4, none, [](Rec& r) { return IDM_idm_idmmodel_putCuserid(4, r, "12345678"); }, 1, kUntouched, true},
      {"updater empty refused", 2, none, [](Rec& r) { return IDM_idm_idmmodel_putUuserid(2, r, ""); }, 0, 160, false},
  };
  for (const Case& c : cases) {
    // Rec has the size of the largest record, 1244 bytes, whatever type the row names. A value
    // planted at 1076 for type 3, whose record ends there, is therefore still inside the buffer.
    Rec rec{};
    c.prepare(rec);
    Rec before;
    // Copied after prepare and before the call, so the comparison below shows only what the call
    // did.
    std::memcpy(before, rec, sizeof rec);
    // Set last before the call, so that prepare cannot disturb it. If 999 is still there
    // afterwards, the call set no error.
    idm_set_error(kUntouched);
    EXPECT_EQ(c.call(rec), c.result) << c.what;
    EXPECT_EQ(IDM_idm_idmerr_get_error(nullptr), c.error) << c.what;
    if (!c.changes) {
      // Compares all 1244 bytes, which also catches a put that clears its field before refusing,
      // or one that writes past the end of a shorter record.
      EXPECT_EQ(std::memcmp(rec, before, sizeof rec), 0) << c.what;
    }
  }
}

// The type number passed must match the struct: 4 goes with IdmModelXC. The volume has to be vol_,
// because putVol refuses a number that is not in the volume table.
TEST_F(ModelAccessorTest, StoredValuesReadBack) {
  IdmModelXC xc{};
  ASSERT_EQ(IDM_idm_idmmodel_putVol(4, &xc, vol_), 1);
  ASSERT_EQ(IDM_idm_idmmodel_putPath(4, &xc, "C:\\WORK"), 1);
  ASSERT_EQ(IDM_idm_idmmodel_putModelname(4, &xc, "PLAN"), 1);
  EXPECT_EQ(IDM_idm_idmmodel_getVol(4, &xc), vol_);
  EXPECT_STREQ(IDM_idm_idmmodel_getPath(4, &xc), "C:\\WORK");
  EXPECT_STREQ(IDM_idm_idmmodel_getModelname(4, &xc), "PLAN");

  // Flags are set and cleared one bit at a time.
  ASSERT_EQ(IDM_idm_idmmodel_putPlotF(4, &xc, 1), 1);
  // The 5 is stored as one bit, not as a number, so it reads back as 1 below.
  ASSERT_EQ(IDM_idm_idmmodel_putRasterF(4, &xc, 5), 1);
  ASSERT_EQ(IDM_idm_idmmodel_putPlotF(4, &xc, 0), 1);
  // Compares the whole word: clearing the plot flag must remove its own bit and leave the raster
  // bit, with nothing else set.
  EXPECT_EQ(xc.x.flags, IDM_FLAG_RASTER);
  EXPECT_EQ(IDM_idm_idmmodel_getRasterF(4, &xc), 1);
  EXPECT_EQ(IDM_idm_idmmodel_getPlotF(4, &xc), 0);

  // The compression word takes non-zero values by OR; zero clears it.
  IDM_idm_idmmodel_putCompF(4, &xc, 1);
  IDM_idm_idmmodel_putCompF(4, &xc, 4);
  // 1 and then 4 give 1 | 4 = 5; a plain store would leave 4.
  EXPECT_EQ(IDM_idm_idmmodel_getCompF(4, &xc), 5);
  IDM_idm_idmmodel_putCompF(4, &xc, 0);
  EXPECT_EQ(IDM_idm_idmmodel_getCompF(4, &xc), 0);

  // The version field is zeroed before two characters are copied.
  std::memcpy(xc.x.dwgver, "xxxx", 4);
  ASSERT_EQ(IDM_idm_idmmodel_putDwgver(4, &xc, "3"), 1);
  // Both strings are built with an explicit length of 4, so the zero bytes are compared too
  // instead of ending the text after "3".
  EXPECT_EQ(std::string(xc.x.dwgver, 4), std::string("3\0\0\0", 4));

  IdmDate when{1997128, 1729};
  ASSERT_EQ(IDM_idm_idmmodel_putUpdate(4, &xc, &when), 1);
  EXPECT_EQ(IDM_idm_idmmodel_getUpdate(4, &xc)->date, 1997128);
  EXPECT_EQ(IDM_idm_idmmodel_getUpdate(4, &xc)->time, 1729);
}

// A model text longer than its field is cut at 100 characters, one less
// where the 100th would be the first byte of a double-byte character.
TEST_F(ModelAccessorTest, ModelTextsAreCutToTheirField) {
  IdmModelX x{};
  IdmSearchCriteria criteria{};
  // With the field full of x, the put has to write the terminator itself. Without one, reading the
  // text would run on into the password field.
  std::memset(x.x.text, 'x', sizeof x.x.text);  // no terminator left
  std::string single(150, 'a');
  std::string wide(99, 'a');
  // The lead byte has index 99, making it the 100th character. A cut at 100 would keep it without
  // its second byte, so only the 99 letters before it are stored. The literal is split because the
  // b's are hex digits and would otherwise be taken into the \xA0 escape.
  wide.append("\x82\xA0" "bbb");  // lead byte at 99
  struct Case {
    std::string text;
    std::string stored;
  } cases[] = {{single, single.substr(0, 100)}, {wide, std::string(99, 'a')}, {"SHORT", "SHORT"}};
  // The same two targets are reused for every text, so "SHORT" is written over 99 leftover letters
  // and must still end after five characters.
  for (const Case& c : cases) {
    idm_set_error(kUntouched);
    EXPECT_EQ(IDM_idm_idmmodel_putModeltext(2, &x, c.text.c_str()), 1);
    EXPECT_EQ(IDM_idm_idmmodel_putModeltextS(&criteria, c.text.c_str()), 1);
    // A cut counts as success: the put returns 1 and sets no error, so a caller is not told that
    // text was lost.
    EXPECT_EQ(IDM_idm_idmerr_get_error(nullptr), kUntouched);
    EXPECT_EQ(std::string(x.x.text), c.stored);
    EXPECT_EQ(std::string(criteria.text), c.stored);
    EXPECT_STREQ(IDM_idm_idmmodel_getModeltext(2, &x), c.stored.c_str());
  }
  EXPECT_EQ(x.x.password[0], '\0');  // the next field is untouched
  // A null text is accepted and empties the field, and an empty text is read back as a null
  // pointer rather than as "".
  EXPECT_EQ(IDM_idm_idmmodel_putModeltextS(&criteria, nullptr), 1);
  EXPECT_EQ(IDM_idm_idmmodel_getModeltextS(&criteria), nullptr);
}

TEST_F(ModelAccessorTest, SearchNamePattern) {
  IdmSearchCriteria criteria{};
  idm_set_error(kUntouched);
  // An unset pattern reads as null, unlike the name in a model record, where getModelname returns
  // a pointer even when the name is empty.
  EXPECT_EQ(IDM_idm_idmmodel_getModelnameS(&criteria), nullptr);  // empty
  EXPECT_EQ(IDM_idm_idmmodel_putModelnameS(&criteria, "PLAN*"), 1);
  EXPECT_STREQ(IDM_idm_idmmodel_getModelnameS(&criteria), "PLAN*");
  EXPECT_EQ(IDM_idm_idmerr_get_error(nullptr), kUntouched);
  // A search pattern needs at least one character that is not a blank, whereas putModelname
  // accepts "" for a model record.
  const char* bad_names[] = {"", "  ", nullptr};
  for (const char* bad : bad_names) {
    EXPECT_EQ(IDM_idm_idmmodel_putModelnameS(&criteria, bad), 0);
    EXPECT_EQ(IDM_idm_idmerr_get_error(nullptr), 160);
  }
  // The name field has 41 bytes, from offset 32 to 73, which leaves room for 40 characters and the
  // terminator. A longer pattern is refused, not cut as a model text would be.
  EXPECT_EQ(IDM_idm_idmmodel_putModelnameS(&criteria, std::string(41, 'n').c_str()), 0);
  // The pattern stored at the start survives every refused put above.
  EXPECT_STREQ(criteria.name, "PLAN*");
}

// A text fits when it is not null and has at most n characters; it is present when it also holds
// something other than blanks. So "" and "   " fit in 4 but are not present, and "ABCDE" is
// neither. Blanks count towards the length: " A " uses all 3 characters. The edge cases show the
// same difference, where putGroup refuses blanks and putModelname stores an empty name.
TEST(ModelTextTests, PresentAndFitting) {
  struct Case {
    const char* text;
    int n, present, fits;
  } cases[] = {
      {nullptr, 4, 0, 0}, {"", 4, 0, 1}, {"   ", 4, 0, 1}, {" A ", 3, 1, 1}, {"ABCD", 4, 1, 1}, {"ABCDE", 4, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(idm_text_present(c.text, c.n), c.present) << (c.text ? c.text : "null");
    EXPECT_EQ(idm_text_fits(c.text, c.n), c.fits) << (c.text ? c.text : "null");
  }
}

}  // namespace

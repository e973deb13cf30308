// The drawing manager's configuration as the host sets it, and the drawing
// attributes of a model.
#include <cstring>
#include <string>

#include "model_fixture.h"
#include "support/temp_dir.h"

namespace {

using Item = int32_t (*)(char*);

// Covers values the host sets through coreutil_host and the calls that read them back:
// configuration items, name field layouts and wildcard records. A value that is not set makes its
// call return 1 and leave the caller's buffer alone, which the tests show by filling the buffer
// with a marker first. The last test takes a drawing's name through a save and a load.
class DrmConfigTest : public ModelTest {};

TEST_F(DrmConfigTest, ConfigurationItemsAreCutToTheirLengthAndMissingOnesLeaveTheOutput) {
  struct Case {
    int item;
    Item call;
    const char* set;
    const char* want;
  } cases[] = {
      {1, C_drm_cfguid, "OPERATOR1", "OPERATOR"},  {2, C_drm_cfgpsw, "secret", "secret"},
      {3, C_drm_cfgdrv, "AB", "A"},                {4, C_drm_cfggrp, "GRP12", "GRP1"},
      {5, C_drm_cfgsgp, "USER01X", "USER01"},      {7, C_drm_cfgdrv_os, "C", "C"},
      {8, C_drm_cfgdir_os, "\\PARTS\\LIB", "\\PARTS\\LIB"}, {10, C_drm_cfgext_os, ".DWGX", ".DWG"},
  };
  for (const Case& c : cases) {
    char out[300];
    std::strcpy(out, "untouched");
    EXPECT_EQ(c.call(out), 1) << c.item;
    EXPECT_STREQ(out, "untouched");
    // Too long a value is cut, not refused: "OPERATOR1" comes back as its first 8 characters, "AB"
    // as "A". Setting nullptr afterwards clears the item, so the call returns 1 again.
    coreutil_host::set_drm_item(c.item, c.set);
    EXPECT_EQ(c.call(out), 0) << c.item;
    EXPECT_STREQ(out, c.want);
    coreutil_host::set_drm_item(c.item, nullptr);
    EXPECT_EQ(c.call(out), 1) << c.item;
  }
  coreutil_host::set_drm_item(2, "pw");
  // Unlike the window display, configuration items do not outlive a reset.
  coreutil_host::reset();
  char out[16] = "x";
  EXPECT_EQ(C_drm_cfgpsw(out), 1);
  EXPECT_STREQ(out, "x");
}

TEST_F(DrmConfigTest, NameFieldLayoutsAreKeptPerVolumeAndGroup) {
  int32_t widths[8];
  char codes[16];
  // Filling the bytes with 0x11 makes each width 0x11111111, so a failed lookup that wrote
  // anything to the first one would show.
  std::memset(widths, 0x11, sizeof widths);
  EXPECT_EQ(C_flut_ptnflds(3, "GRP", widths, codes), 1);
  EXPECT_EQ(widths[0], 0x11111111);

  const int32_t set[] = {10, 6, 4, 0};
  coreutil_host::set_name_fields(3, "GRP", set, "PNFNRV");
  ASSERT_EQ(C_flut_ptnflds(3, "GRP", widths, codes), 0);
  EXPECT_EQ(widths[0], 10);
  EXPECT_EQ(widths[2], 4);
  EXPECT_EQ(widths[3], 0);
  // The set list stops at its 0 in fourth place, yet the last of the eight widths has lost its
  // filler too.
  EXPECT_EQ(widths[7], 0);
  EXPECT_EQ(std::string(codes, 6), "PNFNRV");
  EXPECT_EQ(C_flut_ptnflds(3, "GRQ", widths, codes), 1);
  EXPECT_EQ(C_flut_ptnflds(4, "GRP", widths, codes), 1);
  // The group is read as a 4-character field.
  EXPECT_EQ(C_flut_ptnflds(3, "GRP\0xyz", widths, codes), 0);
}

TEST_F(DrmConfigTest, WildcardSlotsKeepTheirRecordPerForm) {
  unsigned char record[kFlutWildRecordBytes], out[kFlutWildRecordBytes];
  for (int i = 0; i < kFlutWildRecordBytes; ++i) record[i] = static_cast<unsigned char>(i);
  std::memset(out, 0xEE, sizeof out);
  EXPECT_EQ(C_flut_wildrtrv(6, out), 1);
  EXPECT_EQ(out[0], 0xEE);
  // Form 0 is the one C_flut_wildrtrv reads; slot 6 stays empty for C_flut_wildrtrv_os, and so
  // does slot 5.
  coreutil_host::set_wildcard(0, 6, record);
  ASSERT_EQ(C_flut_wildrtrv(6, out), 0);
  EXPECT_EQ(std::memcmp(out, record, sizeof out), 0);
  EXPECT_EQ(C_flut_wildrtrv_os(6, out), 1);
  EXPECT_EQ(C_flut_wildrtrv(5, out), 1);

  EXPECT_EQ(C_flut_cfgsys(0), 0);
  coreutil_host::set_flut_cfgsys(1);
  EXPECT_NE(C_flut_cfgsys(0), 0);
}

TEST_F(DrmConfigTest, DrawingAttributesCarryTheNameOfTheDrawingFile) {
  char text[kDrmAttrTextBytes];
  ASSERT_EQ(C_mltmi_drmatr(2, model, text), 0);
  // Mode 2 fills the whole field with blanks and is compared by length, as no terminator is relied
  // on.
  EXPECT_EQ(std::string(text, sizeof text), std::string(kDrmAttrTextBytes, ' '));

  testsupport::TempDir dir;
  ASSERT_EQ(coreutil_host::save_drawing(model, dir.file("LIBDWG01.dwg")), coreutil_host::kDrawingOk);
  int32_t loaded = 0;
  ASSERT_EQ(coreutil_host::load_drawing(dir.file("LIBDWG01.dwg"), &loaded), coreutil_host::kDrawingOk);
  ASSERT_EQ(C_mltmi_drmatr(2, loaded, text), 0);
  // The name is the file name without its extension: 8 characters, then blanks to the full width.
  EXPECT_EQ(std::string(text, sizeof text), "LIBDWG01" + std::string(kDrmAttrTextBytes - 8, ' '));

  // The other modes still give the attribute word.
  C_mltmi_miattr(loaded, 3, 1);
  int32_t word = 0;
  ASSERT_EQ(C_mltmi_drmatr(0, loaded, &word), 0);
  EXPECT_EQ(word & 1, 1);
  EXPECT_EQ(C_mltmi_drmatr(2, 99, text), 1);
}

}  // namespace

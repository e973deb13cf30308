// The display texts of the parts settings and the option switches.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display_fixture.h"
#include "idmsys/idm/volume_table.h"
#include "partsfn/display/messages.h"
#include "partsfn/model/global_values.h"

namespace {

// Fills the global setting blocks with known values and reads them back as texts by kind number,
// then does the same for option switches by switch number. The blocks are shared by the whole
// program, so the tests put back the volume table and the option words they changed.
class SettingTextsTest : public DisplayTest {};

TEST_F(SettingTextsTest, EachSettingShowsAtMostItsWidth) {
  IDM_idm_vvtbl_vvinit();
  int volume = IDM_idm_vvtbl_vvadd(4, "LIBVOL", "HOSTA");
  ASSERT_NE(volume, 0);
  unsigned char id = static_cast<unsigned char>(volume);
  C_parts_paglval(PARTS_GV_SET, 1, &id);
  // Only four of the six characters are copied, which matches the expected text GRPA.
  std::memcpy(PARTSC2.group, "GRPAxx", 4);
  std::memcpy(PARTSC2.user, "USER01", 6);
  std::memset(PARTSC2.drawing_name, 'D', 20);
  std::memcpy(PARTSLIB.current.name, "LIBRARY1", 8);
  PARTSCOM.separator[0] = '|';
  std::memset(PARTSC2.ws_directory, 'w', 255);
  std::memset(PARTSC2.ws_file, 'f', 24);
  struct Case {
    int32_t kind;
    std::string text;
  } cases[] = {
      {1, "LIBV"},  // the volume's name, 4 characters
      {17, ""},     // the workstation drive names no volume
      {2, "GRPA"},
      {3, "USER01"},
      {4, std::string(20, 'D')},
      {7, "LIBRARY1"},
      {8, "|"},
      {18, std::string(255, 'w')},
      {19, std::string(24, 'f')},
      {12, ""},
      {0, ""},
  };
  for (const Case& c : cases) {
    char buffer[kPartsTextBytes];
    // The filler makes a missing terminator visible, also for the kinds whose expected text is
    // empty.
    std::memset(buffer, '#', sizeof buffer);
    C_parts_gtdspmsg(c.kind, buffer);
    EXPECT_EQ(std::string(buffer), c.text) << c.kind;
  }
  IDM_idm_vvtbl_vvinit();
}

TEST_F(SettingTextsTest, OptionSwitchesOfTheCadSystem) {
  WILDEX.options = 1;
  IOBF2.io_options = 0;
  EXPECT_EQ(C_parts_gtvarflg(1), 0);
  EXPECT_EQ(C_parts_gtvarflg(2), 0);
  // Going from 1 to 3 adds the bit of value 2, and going from 0 to 5 adds those of 1 and 4.
  // Switches 1 and 2 then turn from 0 to 1.
  WILDEX.options = 3;
  IOBF2.io_options = 5;
  EXPECT_EQ(C_parts_gtvarflg(1), 1);
  EXPECT_EQ(C_parts_gtvarflg(2), 1);
  EXPECT_EQ(C_parts_gtvarflg(3), 0);
  WILDEX.options = 0;
  IOBF2.io_options = 0;
}

}  // namespace

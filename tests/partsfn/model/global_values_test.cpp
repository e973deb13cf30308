// Parts global values, the configuration items the parts module reads and
// the parts directories.
#include "partsfn/model/global_values.h"

#include <string>

#include "idmsys/idm/volume_table.h"
#include "parts_fixture.h"
#include "support/temp_dir.h"

namespace {

// Checks the calls that pass data between callers and the shared parts blocks: global values by
// item number, configuration items, and directory paths. The tests write a block, table or item
// directly and read it through the call, or the other way round. Buffers are prefilled or reused,
// so that a call which should leave them alone can be seen to do so.
class GlobalValuesTest : public PartsTest {};

// Each row names an item, its size and the block field behind it. SET is checked against the field
// itself, then GET against the bytes put in, so a wrong field cannot hide behind a matching pair.
TEST_F(GlobalValuesTest, EachItemMovesExactlyItsBytesBetweenBufferAndBlock) {
  struct Case {
    int32_t item, bytes;
    const void* field;
  } cases[] = {
      {1, 1, &PARTSC2.volume_id},      {2, 4, PARTSC2.group},           {3, 6, PARTSC2.user},
      {4, 20, PARTSC2.drawing_name},   {5, 20, PARTSC2.value5},         {6, 2, &PARTSC3.value6},
      {7, 8, PARTSLIB.current.name},   {8, 1, PARTSCOM.separator},      {9, 8, PARTSLIB.import.name},
      {10, 4, &PARTSC2.contour_number}, {11, 8, &PARTSC2.scale},        {12, 8, &PARTSC2.angle},
      {13, 8, &PARTSC2.z},             {14, 4, &PARTSLIB.volume_id},    {15, 4, PARTSLIB.current.group},
      {16, 6, PARTSLIB.current.user},  {17, 1, &PARTSC2.ws_drive},      {18, 255, PARTSC2.ws_directory},
      {19, 24, PARTSC2.ws_file},
  };
  for (const Case& c : cases) {
    unsigned char in[300], out[300];
    // The pattern shifts by seven per item, so bytes left by a neighbouring item do not match:
    // item 1 starts with 8, item 2 with 15.
    for (int i = 0; i < 300; ++i) in[i] = static_cast<unsigned char>(c.item * 7 + i + 1);
    std::memset(out, 0xEE, sizeof out);
    EXPECT_EQ(parts_global_value_bytes(c.item), c.bytes) << c.item;
    C_parts_paglval(PARTS_GV_SET, c.item, in);
    EXPECT_EQ(std::memcmp(c.field, in, static_cast<size_t>(c.bytes)), 0) << c.item;
    C_parts_paglval(PARTS_GV_GET, c.item, out);
    EXPECT_EQ(std::memcmp(out, in, static_cast<size_t>(c.bytes)), 0) << c.item;
    // The byte after the value must keep its fill, which shows that GET copies no more than the
    // item's size.
    EXPECT_EQ(out[c.bytes], 0xEE) << c.item;
    // SET with a null pointer resets the item: to zero bytes, except for the scale in item 11,
    // which goes back to 1.0.
    C_parts_paglval(PARTS_GV_SET, c.item, nullptr);
    C_parts_paglval(PARTS_GV_GET, c.item, out);
    if (c.item == 11) {
      EXPECT_EQ(PARTSC2.scale, 1.0);
    } else {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(c.bytes)),
                std::string(static_cast<size_t>(c.bytes), '\0'))
          << c.item;
    }
  }
}

TEST_F(GlobalValuesTest, PlacementValuesAndTheDirectoryAsCallersUseThem) {
  double scale = 2.5;
  C_parts_paglval(PARTS_GV_SET, 11, &scale);
  EXPECT_EQ(PARTSC2.scale, 2.5);
  double angle = 30.0;
  C_parts_paglval(PARTS_GV_SET, 12, &angle);
  C_parts_paglval(PARTS_GV_SET, 12, nullptr);
  EXPECT_EQ(PARTSC2.angle, 0.0);

  // The directory is read whole, also when the text stored is shorter.
  std::strcpy(PARTSC2.ws_directory, "\\PARTS");
  // The buffer is larger than the item. GET copies 255 bytes, so offset 254 is the last one
  // written and offset 255 keeps its Z.
  char directory[300];
  std::memset(directory, 'Z', sizeof directory);
  C_parts_paglval(PARTS_GV_GET, 18, directory);
  EXPECT_STREQ(directory, "\\PARTS");
  EXPECT_EQ(directory[254], '\0');
  EXPECT_EQ(directory[255], 'Z');
}

// Operation 22 is neither GET nor SET, and items 0 and 20 lie just outside 1 to 19; all give 10.
// GET into a null pointer for a valid item gives 0.
TEST_F(GlobalValuesTest, OtherOperationsAndItemsChangeNothing) {
  PARTSC2.scale = 3.0;
  double value = 9.0;
  EXPECT_EQ(C_parts_paglval(22, 11, &value), 10);
  EXPECT_EQ(C_parts_paglval(22, 11, nullptr), 10);
  EXPECT_EQ(PARTSC2.scale, 3.0);
  char out[4] = "abc";
  EXPECT_EQ(C_parts_paglval(PARTS_GV_GET, 0, out), 10);
  EXPECT_EQ(C_parts_paglval(PARTS_GV_SET, 20, nullptr), 10);
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(C_parts_paglval(PARTS_GV_GET, 11, nullptr), 0);
}

// The return value is the length of the text, 5 for OPER1. An unset item and the numbers 0 and 11
// give 0 and leave the buffer as it was.
TEST_F(GlobalValuesTest, ConfigurationItemsAreCutAndAMissingOneLeavesTheText) {
  char text[256];
  std::strcpy(text, "untouched");
  EXPECT_EQ(C_parts_gtdrmcm(1, text), 0);
  EXPECT_STREQ(text, "untouched");
  coreutil_host::set_drm_item(1, "OPER1");
  coreutil_host::set_drm_item(2, "pw");
  coreutil_host::set_drm_item(8, "\\LIB\\PARTS");
  EXPECT_EQ(C_parts_gtdrmcm(1, text), 5);
  EXPECT_STREQ(text, "OPER1");
  EXPECT_EQ(C_parts_gtdrmcm(2, text), 2);
  EXPECT_STREQ(text, "pw");
  EXPECT_EQ(C_parts_gtdrmcm(8, text), 10);
  EXPECT_STREQ(text, "\\LIB\\PARTS");
  EXPECT_EQ(C_parts_gtdrmcm(0, text), 0);
  EXPECT_EQ(C_parts_gtdrmcm(11, text), 0);
  EXPECT_STREQ(text, "\\LIB\\PARTS");

  // Items 6 and 9: the drawing attributes of the current model.
  testsupport::TempDir dir;
  // Saving and loading gives the current model a drawing name. Item 6 then returns it padded to 40
  // characters: the seven of LIB0001 and 33 blanks.
  ASSERT_EQ(coreutil_host::save_drawing(model, dir.file("LIB0001.dwg")), coreutil_host::kDrawingOk);
  int32_t loaded = 0;
  ASSERT_EQ(coreutil_host::load_drawing(dir.file("LIB0001.dwg"), &loaded), coreutil_host::kDrawingOk);
  ASSERT_EQ(MD.current_model, loaded);
  EXPECT_EQ(C_parts_gtdrmcm(6, text), 40);
  EXPECT_EQ(std::string(text), "LIB0001" + std::string(33, ' '));
  EXPECT_EQ(C_parts_gtdrmcm(9, text), 24);
}

TEST_F(GlobalValuesTest, DirectoriesTakeTheirDriveLetters) {
  DRVCM.parts_list_drive = 'P';
  QVFILE.work_drive = 'W';
  QVFILE.system_drive = 'S';
  char path[140];
  ASSERT_EQ(C_parts_gtflpath(1, path), 0);
  EXPECT_STREQ(path, "P:\\TARVEX");
  C_parts_gtflpath(2, path);
  EXPECT_STREQ(path, "W:\\TARVEX");
  C_parts_gtflpath(3, path);
  EXPECT_STREQ(path, "S:\\TARVEX");
  // An unknown kind gives 10 and keeps the path of the call before.
  EXPECT_EQ(C_parts_gtflpath(4, path), 10);
  EXPECT_STREQ(path, "S:\\TARVEX");
}

// Kind 0 turns a leading volume id into its drive letter and kind 9 does the reverse, both in
// place. An unknown id is dropped, an unknown letter stays. A path of 131 characters still
// converts; one of 132 gives 11 and is left unchanged.
TEST_F(GlobalValuesTest, PathsConvertBetweenVolumeIdsAndDriveLetters) {
  IDM_idm_vvtbl_vvinit();
  int d = IDM_idm_vvtbl_vvadd(4, "D", "HOSTA");
  ASSERT_NE(d, 0);
  // The volume id is a single byte standing where the drive letter would.
  const std::string id_path = std::string(1, static_cast<char>(d)) + ":\\LIB";
  struct Case {
    int32_t kind;
    std::string in, out;
    int32_t rc;
  } cases[] = {
      {0, id_path, "D:\\LIB", 0},
      {0, "", "", 0},
      {0, "/srv/lib", "", 0},
      {0, "lib\\parts", "lib\\parts", 0},
      {0, std::string(1, '\x7f') + ":\\LIB", ":\\LIB", 0},  // an id the table does not name
      {9, "D:\\LIB", id_path, 0},
      {9, "Q:\\LIB", "Q:\\LIB", 0},
      {9, "lib\\parts", "", 0},
      {9, "/srv/lib", "", 0},
      {0, id_path + std::string(125, 'x'), "D:\\LIB" + std::string(125, 'x'), 0},  // 131 characters
      {0, id_path + std::string(126, 'x'), id_path + std::string(126, 'x'), 11},
      {9, "D:\\" + std::string(129, 'x'), "D:\\" + std::string(129, 'x'), 11},
  };
  for (const Case& c : cases) {
    char path[200];
    std::strcpy(path, c.in.c_str());
    EXPECT_EQ(C_parts_gtflpath(c.kind, path), c.rc) << c.kind << " " << c.in;
    EXPECT_EQ(std::string(path), c.out) << c.kind << " " << c.in;
  }
  // Empties the volume table again, so the entry for D does not reach later tests.
  IDM_idm_vvtbl_vvinit();
}

}  // namespace

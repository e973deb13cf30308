// The parts system file's items that fill the shared parts blocks.
#include "partsfn/model/sysfile_items.h"

#include <map>
#include <set>

#include "parts_fixture.h"

namespace {

// The name serves only the failure messages; start and size give the byte range in which an item's
// field has to lie.
struct Block {
  const char* name;
  const void* start;
  size_t size;
};

TEST(SysfileItems, EveryItemFillsAFieldInsideItsSectionsBlock) {
  // The map is keyed by section number. An item of a section not listed here makes blocks.at()
  // below throw, which fails the test.
  const std::map<int32_t, Block> blocks = {
      {PARTS_SYS_COMMON, {"PARTSCOM", &PARTSCOM, sizeof PARTSCOM}},
      {PARTS_SYS_HIDDEN, {"HIDDEN", &HIDDEN, sizeof HIDDEN}},
      {PARTS_SYS_PMN, {"PMNC", &PMNC, sizeof PMNC}},
      {PARTS_SYS_BOM, {"TABLE", &TABLE, sizeof TABLE}},
      {PARTS_SYS_LIBRARY, {"PARTSLIB", &PARTSLIB, sizeof PARTSLIB}},
  };
  int32_t count = 0;
  const PartsSysItem* items = parts_sysf_block_items(&count);
  // One term for each of five blocks, 72 items in all, so adding or dropping a table entry means
  // changing this sum.
  EXPECT_EQ(count, 42 + 4 + 5 + 14 + 7);
  std::set<int32_t> keys;
  std::set<const void*> fields;
  for (int32_t i = 0; i < count; ++i) {
    const PartsSysItem& it = items[i];
    EXPECT_TRUE(keys.insert(it.key).second) << it.key;
    EXPECT_TRUE(fields.insert(it.field).second) << it.key;
    // The addresses are compared, so the lookup has to return the table's own entry and not an
    // equal copy.
    EXPECT_EQ(parts_sysf_block_item(it.key), &it);
    // The key holds the section in its upper part, section * 65536 + item, so the division drops
    // the item number.
    const Block& b = blocks.at(it.key / 65536);
    // A first-byte item writes one byte although its length in the file is longer: item 201 of the
    // common section has length 4 but fills only separator[0]. The other kinds are counted with
    // their full length.
    size_t written = it.value == PARTS_SYSV_FIRST_BYTE ? 1 : static_cast<size_t>(it.length);
    // The difference is signed, so a field in front of its block gives a negative number. That is
    // tested before the cast to size_t below, which would turn it into a huge one.
    auto at = static_cast<const char*>(it.field) - static_cast<const char*>(b.start);
    EXPECT_GE(at, 0) << b.name << " " << it.key;
    EXPECT_LE(static_cast<size_t>(at) + written, b.size) << b.name << " " << it.key;
    if (it.value == PARTS_SYSV_INT) {
      EXPECT_EQ(it.length, 4) << it.key;
    }
    if (it.key / 65536 == PARTS_SYS_PMN) {
      ASSERT_NE(it.present, nullptr);
      // The flag stands directly in front of its text: four bytes after the flag's address the
      // field begins.
      EXPECT_EQ(reinterpret_cast<const char*>(it.present) + 4, it.field);
    } else {
      EXPECT_EQ(it.present, nullptr) << it.key;
    }
  }
}

TEST(SysfileItems, ItemsReachTheFieldsTheirReadersUse) {
  struct Case {
    int32_t section, item;
    const void* field;
    int32_t length, value;
  } cases[] = {
      {PARTS_SYS_COMMON, 201, PARTSCOM.separator, 4, PARTS_SYSV_FIRST_BYTE},
      {PARTS_SYS_COMMON, 2821, &PARTSCOM.test_level, 4, PARTS_SYSV_INT},
      {PARTS_SYS_COMMON, 1301, PARTSCOM.kind_labels[1], 4, PARTS_SYSV_BYTES},
      {PARTS_SYS_COMMON, 3901, &PARTSCOM.busy_switches[4], 4, PARTS_SYSV_INT},
      {PARTS_SYS_PMN, 101, PMNC.text1, 136, PARTS_SYSV_BYTES},
      {PARTS_SYS_BOM, 2212, &TABLE.info_size[1], 4, PARTS_SYSV_INT},
      {PARTS_SYS_LIBRARY, 201, PARTSLIB.volume, 4, PARTS_SYSV_VOLUME},
      {PARTS_SYS_HIDDEN, 101, HIDDEN.title, 20, PARTS_SYSV_BYTES},
  };
  for (const Case& c : cases) {
    const PartsSysItem* it = parts_sysf_block_item(parts_sys_key(c.section, c.item));
    ASSERT_NE(it, nullptr) << c.section << " " << c.item;
    EXPECT_EQ(it->field, c.field) << c.item;
    EXPECT_EQ(it->length, c.length) << c.item;
    EXPECT_EQ(it->value, c.value) << c.item;
  }
  // Items of the library and bill-of-materials records fill no block.
  EXPECT_EQ(parts_sysf_block_item(parts_sys_key(PARTS_SYS_LIBRARY, 501)), nullptr);
  // The section alone does not decide: item 2212 of this same section has a field in TABLE, while
  // item 101 has none.
  EXPECT_EQ(parts_sysf_block_item(parts_sys_key(PARTS_SYS_BOM, 101)), nullptr);
  EXPECT_EQ(parts_sysf_block_item(parts_sys_key(8, 101)), nullptr);
}

}  // namespace

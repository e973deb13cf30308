// The parts system file's items that fill the shared parts blocks.
#include "partsfn/model/sysfile_items.h"

#include <algorithm>
#include <iterator>

#include "platform/coredata/coredata.h"

namespace parts_sysitems {

// A 32-bit integer item goes to a 32-bit word, and to nothing else.
void* int_field(int32_t& field) { return &field; }

// Builds one table row. The key is section x 65536 + item, so PARTS_INT(C, 311, ...) gets 65536 +
// 311 = 65847. The present pointer stays null here, and PARTS_PMN writes its row out itself
// because it needs one.
#define PARTS_ITEM(section, item, length, value, field) \
  { parts_sys_key(section, item), length, value, static_cast<void*>(field), nullptr }
// int_field takes an int32_t reference, so naming a field of another type fails to compile instead
// of letting four bytes be written over it.
#define PARTS_INT(section, item, field) PARTS_ITEM(section, item, 4, PARTS_SYSV_INT, int_field(field))
// The length is the size of the field, and C_parts_stkeyinf refuses an item of any other length.
// The field must therefore be the array itself, not a pointer to it, and resizing the array
// changes what the file has to hold. The copy fills the whole array and adds no terminator.
#define PARTS_TEXT(section, item, field) PARTS_ITEM(section, item, static_cast<int32_t>(sizeof(field)), PARTS_SYSV_BYTES, field)
// The number n is pasted into both member names: PARTS_PMN(301, 3) fills PMNC.text3 and has
// PMNC.present3 set to 1 once the item is stored.
#define PARTS_PMN(item, n) \
  { parts_sys_key(PARTS_SYS_PMN, item), static_cast<int32_t>(sizeof PMNC.text##n), PARTS_SYSV_BYTES, PMNC.text##n, &PMNC.present##n }

// Short section names keep the rows below on one line each. PMN needs none, as PARTS_PMN supplies
// that section.
constexpr int32_t C = PARTS_SYS_COMMON;
constexpr int32_t H = PARTS_SYS_HIDDEN;
constexpr int32_t B = PARTS_SYS_BOM;
constexpr int32_t L = PARTS_SYS_LIBRARY;

// Rows are grouped by section but not sorted by key: HIDDEN (32) stands before PMN (16), and item
// 1301 before 1201 because the labels follow the kind order 10, 20, 11, 21, 30. A search that
// relies on sorted keys would miss rows. Keys must be unique, since a lookup stops at the first
// match. A BOM or LIBRARY item listed here is taken before the record stores see it, so it must
// not reuse one of their item numbers.
const PartsSysItem kItems[] = {
    PARTS_INT(C, 101, PARTSCOM.common_value_101),
    PARTS_ITEM(C, 201, 4, PARTS_SYSV_FIRST_BYTE, PARTSCOM.separator),
    PARTS_INT(C, 311, PARTSCOM.tree_size[0]),
    PARTS_INT(C, 312, PARTSCOM.tree_size[1]),
    PARTS_INT(C, 401, PARTSCOM.tree_placement),
    PARTS_INT(C, 501, PARTSCOM.desc_placement),
    PARTS_INT(C, 701, PARTSCOM.full_display_limit),
    PARTS_TEXT(C, 801, PARTSCOM.tree_title),
    PARTS_TEXT(C, 901, PARTSCOM.desc_title),
    PARTS_TEXT(C, 1101, PARTSCOM.kind_labels[0]),  // kind 10
    PARTS_TEXT(C, 1301, PARTSCOM.kind_labels[1]),  // kind 20
    PARTS_TEXT(C, 1201, PARTSCOM.kind_labels[2]),  // kind 11
    PARTS_TEXT(C, 1401, PARTSCOM.kind_labels[3]),  // kind 21
    PARTS_TEXT(C, 1501, PARTSCOM.kind_labels[4]),  // kind 30
    PARTS_TEXT(C, 1601, PARTSCOM.preview_title),
    PARTS_INT(C, 1701, PARTSCOM.preview_placement),
    PARTS_INT(C, 1811, PARTSCOM.preview_size[0]),
    PARTS_INT(C, 1812, PARTSCOM.preview_size[1]),
    PARTS_INT(C, 1901, PARTSCOM.length_unit),
    PARTS_TEXT(C, 2001, PARTSCOM.search_title),
    PARTS_INT(C, 2101, PARTSCOM.search_placement),
    PARTS_TEXT(C, 2201, PARTSCOM.view_list_title),
    PARTS_INT(C, 2301, PARTSCOM.view_list_placement),
    PARTS_INT(C, 2411, PARTSCOM.view_list_size[0]),
    PARTS_INT(C, 2412, PARTSCOM.view_list_size[1]),
    PARTS_INT(C, 2501, PARTSCOM.tree_indent),
    PARTS_TEXT(C, 2601, PARTSCOM.shared_mark),
    PARTS_INT(C, 2701, PARTSCOM.model_tree_depth),
    PARTS_INT(C, 2801, PARTSCOM.workstation_switch),
    PARTS_INT(C, 2811, PARTSCOM.debug_level),
    PARTS_INT(C, 2821, PARTSCOM.test_level),
    PARTS_INT(C, 2901, PARTSCOM.desc_keyin_width),
    PARTS_INT(C, 3001, PARTSCOM.desc_layout_switch),
    PARTS_INT(C, 3101, PARTSCOM.search_keyin_width),
    PARTS_INT(C, 3201, PARTSCOM.search_layout_switch),
    PARTS_INT(C, 3301, PARTSCOM.sort_placement),
    PARTS_TEXT(C, 3401, PARTSCOM.sort_title),
    PARTS_INT(C, 3501, PARTSCOM.busy_switches[0]),  // busy kind 10
    PARTS_INT(C, 3601, PARTSCOM.busy_switches[1]),  // 40
    PARTS_INT(C, 3701, PARTSCOM.busy_switches[2]),  // 50
    PARTS_INT(C, 3801, PARTSCOM.busy_switches[3]),  // 60 and 70
    PARTS_INT(C, 3901, PARTSCOM.busy_switches[4]),  // 20, 30 and 80

    PARTS_TEXT(H, 101, HIDDEN.title),
    PARTS_INT(H, 201, HIDDEN.placement),
    PARTS_INT(H, 311, HIDDEN.size[0]),
    PARTS_INT(H, 312, HIDDEN.size[1]),

    PARTS_PMN(101, 1),
    PARTS_PMN(201, 2),
    PARTS_PMN(301, 3),
    PARTS_PMN(401, 4),
    PARTS_PMN(501, 5),

    PARTS_TEXT(B, 1401, TABLE.bom_title),
    PARTS_INT(B, 1501, TABLE.bom_placement),
    PARTS_INT(B, 1611, TABLE.bom_size[0]),
    PARTS_INT(B, 1612, TABLE.bom_size[1]),
    PARTS_TEXT(B, 1701, TABLE.format_title),
    PARTS_INT(B, 1801, TABLE.format_placement),
    PARTS_INT(B, 1911, TABLE.format_size[0]),
    PARTS_INT(B, 1912, TABLE.format_size[1]),
    PARTS_TEXT(B, 2001, TABLE.info_title),
    PARTS_INT(B, 2101, TABLE.info_placement),
    PARTS_INT(B, 2211, TABLE.info_size[0]),
    PARTS_INT(B, 2212, TABLE.info_size[1]),
    PARTS_TEXT(B, 2301, TABLE.output_title),
    PARTS_INT(B, 2401, TABLE.output_placement),

    PARTS_INT(L, 101, PARTSLIB.value101),
    PARTS_ITEM(L, 201, 4, PARTS_SYSV_VOLUME, PARTSLIB.volume),
    PARTS_TEXT(L, 801, PARTSLIB.window_title),
    PARTS_INT(L, 901, PARTSLIB.window_placement),
    PARTS_INT(L, 1011, PARTSLIB.window_size[0]),
    PARTS_INT(L, 1012, PARTSLIB.window_size[1]),
    PARTS_INT(L, 1101, PARTSLIB.value1101),
};

#undef PARTS_PMN
#undef PARTS_TEXT
#undef PARTS_INT
#undef PARTS_ITEM

}  // namespace parts_sysitems

extern "C" {

const PartsSysItem* parts_sysf_block_item(int32_t key) {
  using parts_sysitems::kItems;
  // A linear search from the front, which needs no order in the table.
  auto it = std::find_if(std::begin(kItems), std::end(kItems), [key](const PartsSysItem& i) { return i.key == key; });
  // The pointer leads into the constant table itself, so it stays valid for the whole run and the
  // caller must not free it.
  return it == std::end(kItems) ? nullptr : &*it;
}

const PartsSysItem* parts_sysf_block_items(int32_t* count) {
  // A null count is allowed for a caller that wants only the table.
  if (count) *count = static_cast<int32_t>(std::size(parts_sysitems::kItems));
  return parts_sysitems::kItems;
}

}  // extern "C"

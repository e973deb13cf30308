// The items of the parts system file by key: into the shared parts blocks,
// a library record or a bill-of-materials record.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "idmsys/idm/volume_table.h"
#include "idmsys/sys/bit_ops.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/sysfile.h"
#include "partsfn/model/sysfile_items.h"
#include "platform/coredata/coredata.h"

namespace parts_sysf_keys {

// Takes one item of the parts system file at a time and stores its value where its key says.
// C_parts_stkeyinf splits the key into section and item, tries the shared block table first, and
// hands what is left of the LIBRARY and BOM sections to the record stores. Repeated items build up
// lines, columns and lists through counters, so the result depends on the order of the items. A
// record must be cleared with mode 1 or 2 before its first item, and the display-order counter is
// shared, so only one library record can be filled at a time.
constexpr int32_t kLibLines = 20;  // description lines and display-order values of a library record

// The count of display-order values (LIBRARY item 400) read into the
// current library record.
int32_t g_display_order_count = 0;

int32_t int_value(const void* value) {
  int32_t v = 0;
  SYS_mem_bsw4(&v, value);
  return v;
}

// A length of the file in its unit (PARTSCOM item 1901) in model length.
double length_value(const void* value) {
  double v = 0.0;
  SYS_mem_bsw8(&v, value);
  // The divisor is the number of file units in one inch, with millimetres for any unit not listed.
  // A stored 50.8 gives 50.8 / 25.4 = 2 inches, then 2 x UNITS.unit_length. PARTSCOM.length_unit
  // has to be loaded before a length is converted.
  double per_inch = 25.4;
  switch (PARTSCOM.length_unit) {
    case 1: per_inch = 0.0254; break;
    case 2: per_inch = 2.54; break;
    case 3: per_inch = 1.0; break;
    // Feet: 0.5 / (1/12) = 6 inches.
    case 4: per_inch = 1.0 / 12.0; break;
    default: break;
  }
  return v * UNITS.unit_length / per_inch;
}

// The caller has already matched the item's length against the table, so the copies here do not
// check it again.
int32_t store_block_item(const PartsSysItem& item, const void* value) {
  switch (item.value) {
    case PARTS_SYSV_INT: *static_cast<int32_t*>(item.field) = int_value(value); break;
    case PARTS_SYSV_FIRST_BYTE: *static_cast<char*>(item.field) = *static_cast<const char*>(value); break;
    case PARTS_SYSV_VOLUME: {
      // Four volume characters, and beside them the volume's id.
      char name[5] = {};
      // Only four characters are copied into the five zeroed ones, which leaves a terminator for
      // the volume lookup.
      std::memcpy(name, value, 4);
      // This writes to PARTSLIB by name and not through item.field, so the volume kind fits only
      // the PARTSLIB.volume row.
      std::memcpy(PARTSLIB.volume, value, 4);
      int id = IDM_idm_vvtbl_vvfind(name);
      PARTSLIB.volume_id = static_cast<uint8_t>(id);
      break;
    }
    default: std::memcpy(item.field, value, static_cast<size_t>(item.length)); break;
  }
  // The flag is only ever set here; an item that does not come leaves it as it was.
  if (item.present) *item.present = 1;
  return 0;
}

// LIBRARY items of a library record.
int32_t store_library_item(int32_t item, int32_t length, const void* value, LibRecord* lib) {
  struct Fixed {
    int32_t item, length;
  };
  // Each item must come with exactly this length. The copies below take the size of the record
  // field, so a length here must not be smaller than its field.
  static const Fixed kItems[] = {{301, 4}, {302, 4}, {303, 4}, {304, 20}, {400, 4},
                                 {501, 8}, {601, 40}, {701, 4}, {702, 8}};
  const Fixed* f = std::find_if(std::begin(kItems), std::end(kItems), [&](const Fixed& x) { return x.item == item; });
  if (f == std::end(kItems) || f->length != length) return PARTS_SYSF_ITEM_REFUSED;
  // Without a record, a well-formed item is accepted and dropped, while a bad one has already been
  // refused.
  if (!lib) return 0;
  // With 20 lines filled this is null, and the values of further lines are dropped without an
  // error.
  LibLine* line = lib->line_count < kLibLines ? &lib->lines[lib->line_count] : nullptr;
  switch (item) {
    case 301: if (line) line->column = int_value(value); break;
    case 302: if (line) line->length = int_value(value); break;
    case 303: if (line) line->key = int_value(value); break;
    // The title closes a line. Items 301 to 303 fill lines[0], 304 adds the title and raises
    // line_count to 1, and the next 301 goes to lines[1]. A value that comes after its title lands
    // in the following line.
    case 304:
      if (line) {
        std::memcpy(line->title, value, sizeof line->title);
        ++lib->line_count;
        PARTSSYS.flags |= PARTS_SYSF_LIBRARY_LINE;
      }
      break;
    case 400:
      // The position is kept outside the record, so modes 2 and 3 must reset it before another
      // record's values arrive.
      if (g_display_order_count < kLibLines) lib->display_order[g_display_order_count++] = int_value(value);
      break;
    case 501: std::memcpy(lib->name, value, sizeof lib->name); break;
    case 601: std::memcpy(lib->title, value, sizeof lib->title); break;
    case 701: std::memcpy(lib->group, value, sizeof lib->group); break;
    default:
      std::memcpy(lib->user, value, sizeof lib->user);
      // The flag depends on a name that is neither blank nor zero, so the name must be in the
      // record before this item comes.
      if (std::any_of(lib->name, lib->name + sizeof lib->name, [](char c) { return c != '\0' && c != ' '; }))
        PARTSSYS.flags |= PARTS_SYSF_LIBRARY_USER;
      break;
  }
  return 0;
}

// BOM items of a bill-of-materials record.
int32_t store_bom_item(int32_t item, int32_t length, const void* value, PartsBomRecord* bom) {
  struct Fixed {
    int32_t item, length;
  };
  static const Fixed kItems[] = {{101, 50}, {201, 50}, {300, 50}, {400, 50}, {501, 50}, {601, 20},
                                 {700, 4},  {800, 8},  {900, 4},  {1001, 4}, {1002, 4}, {1101, 8},
                                 {1201, 4}, {1202, 8}, {1301, 4}};
  const Fixed* f = std::find_if(std::begin(kItems), std::end(kItems), [&](const Fixed& x) { return x.item == item; });
  if (f == std::end(kItems) || f->length != length) return PARTS_SYSF_ITEM_REFUSED;
  if (!bom) return 0;
  // Null once kBomColumns columns are filled; values for further columns are then dropped.
  PartsBomColumn* column = bom->column_count < kBomColumns ? &bom->columns[bom->column_count] : nullptr;
  switch (item) {
    case 101: std::memcpy(bom->seq_title, value, kBomTitleChars); break;
    case 201: std::memcpy(bom->id_title, value, kBomTitleChars); break;
    case 501: std::memcpy(bom->qty_title, value, kBomTitleChars); break;
    case 300:
      // Titles are appended in the order they come, and those beyond kBomTitles are ignored.
      if (bom->field_count < kBomTitles) std::memcpy(bom->field_titles[bom->field_count++], value, kBomTitleChars);
      break;
    case 400:
      if (bom->list_count < kBomTitles) std::memcpy(bom->list_titles[bom->list_count++], value, kBomTitleChars);
      break;
    case 601: std::memcpy(bom->format_name, value, sizeof bom->format_name); break;
    case 700: if (column) column->code = int_value(value); break;
    case 800: if (column) column->width = length_value(value); break;
    // The alignment closes a column, so its code (700) and width (800) must come before it.
    case 900:
      if (column) {
        column->alignment = int_value(value);
        ++bom->column_count;
      }
      break;
    case 1001: bom->rule_kinds[0] = int_value(value); break;
    case 1002: bom->rule_kinds[1] = int_value(value); break;
    case 1101: bom->text_height = length_value(value); break;
    case 1201: bom->direction = int_value(value); break;
    case 1202: bom->row_height = length_value(value); break;
    // Only item 1301 gets here, as the table above has refused unknown numbers.
    default: bom->row_attribute_kind = int_value(value); break;
  }
  return 0;
}

}  // namespace parts_sysf_keys

extern "C" {

int32_t C_parts_swapbyte(int32_t value) {
  int32_t out = 0;
  SYS_mem_bsw4(&out, &value);
  return out;
}

int32_t C_parts_stkeyinf(int32_t mode, int32_t key, int32_t length, const void* value, PartsBomRecord* bom,
                         LibRecord* lib) {
  using namespace parts_sysf_keys;
  switch (mode) {
    case 1:
      if (bom) std::memset(bom, 0, sizeof *bom);
      return 0;
    case 2:
      if (lib) std::memset(lib, 0, sizeof *lib);
      // The counter is reset together with the record, or the first display-order value would not
      // go to index 0.
      g_display_order_count = 0;
      return 0;
    // Clears the display order alone, so that a record's own list replaces the one from the
    // section defaults while the other defaults stay.
    case 3:
      if (lib) std::memset(lib->display_order, 0, sizeof lib->display_order);
      g_display_order_count = 0;
      return 0;
    case 0: break;
    default: return 0;
  }
  // The unsigned shift keeps a key with its top bit set from giving a negative section. Key 262445
  // splits into section 4 and item 301.
  int32_t section = static_cast<int32_t>(static_cast<uint32_t>(key) >> 16);
  int32_t item = key & 0xFFFF;
  switch (section) {
    case PARTS_SYS_COMMON:
    case PARTS_SYS_BOM:
    case PARTS_SYS_LIBRARY:
    case PARTS_SYS_PMN:
    case PARTS_SYS_HIDDEN:
      break;
    default:
      return 0;  // another section's item is passed over
  }
  // The block table comes first, so a block item met while reading a record still goes to the
  // shared blocks.
  if (const PartsSysItem* it = parts_sysf_block_item(key)) {
    if (length != it->length) return PARTS_SYSF_ITEM_REFUSED;
    return store_block_item(*it, value);
  }
  if (section == PARTS_SYS_LIBRARY) return store_library_item(item, length, value, lib);
  if (section == PARTS_SYS_BOM) return store_bom_item(item, length, value, bom);
  // COMMON, PMN and HIDDEN have no record to fall back on. The record readers turn a refusal into
  // a bad file, while the start-up read passes over it.
  return PARTS_SYSF_ITEM_REFUSED;
}

}  // extern "C"

// The lookup of a part's id in the parts registry of the library location,
// a page of ten registrations at a time.
#include "partsfn/commands/registration_lookup.h"

#include <cstring>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/sys/bit_ops.h"

namespace {

constexpr int32_t kLookupPage = 10;
constexpr int32_t kLookupKeyAt = 12, kLookupNameChars = 20, kLookupIdAt = 52, kLookupSuffixAt = 68;
constexpr int32_t kLookupIdChars = 16, kLookupSuffixChars = 4;

bool lookup_library_key(unsigned char type) { return type == 0xEE || type == 0xFF || type == 0xEF; }

}  // namespace

extern "C" {

int32_t parts_swap4(int32_t value) {
  int32_t out = 0;
  SYS_mem_bsw4(&out, &value);
  return out;
}

int32_t parts_reg_find_id(int32_t flags, const char* volume_data, const char* volume_detail, int32_t library_part,
                          PartId id, LibRecord lib, WorkNode* node) {
  char library[9] = {}, group[5] = {}, user[7] = {};
  std::memcpy(library, lib.name, 8);
  std::memcpy(group, lib.group, 4);
  std::memcpy(user, lib.user, 6);
  // The search key: an id or suffix not searched for is filled with a
  // separator that the id does not hold, which matches any.
  char id_text[kLookupIdChars + kLookupSuffixChars + 1] = {};
  std::memcpy(id_text, id.id, kLookupIdChars);
  std::memcpy(id_text + kLookupIdChars, id.suffix, kLookupSuffixChars);
  const char separator = parts_free_separator(id_text);
  char key[kLookupIdChars + kLookupSuffixChars + 1] = {};
  std::memset(key, separator, kLookupIdChars + kLookupSuffixChars);
  if (flags & 1) std::memcpy(key, id.id, kLookupIdChars);
  if (flags & 2) std::memcpy(key + kLookupIdChars, id.suffix, kLookupSuffixChars);
  std::memset(node->data1, 0, sizeof node->data1);
  std::memcpy(node->data2, &id, sizeof id);
  bool drawing_taken = false;
  std::vector<char> records(static_cast<size_t>(kPartsRegistryRecordBytes) * kLookupPage);
  for (int32_t first = 1;; first += kLookupPage) {
    int32_t count = 0;
    if (C_par_gfndpid(volume_data, library, volume_detail, group, user, first, first + kLookupPage - 1, separator,
                      key, &count, records.data()) != 0)
      return -1;
    if (count <= 0) return 0;
    for (int32_t i = 0; i < count && i < kLookupPage; ++i) {
      const char* r = records.data() + static_cast<size_t>(kPartsRegistryRecordBytes) * i;
      const char* drawing_key = r + kLookupKeyAt;
      const bool marked = C_parts_chkdwgid(drawing_key) == 1;
      if (!drawing_taken) {
        std::memcpy(node->data1, drawing_key + (marked ? kLookupNameChars : 0), kLookupNameChars);
        drawing_taken = true;
      }
      const bool same_id = std::memcmp(r + kLookupIdAt, id.id, kLookupIdChars) == 0;
      const bool same_suffix = std::memcmp(r + kLookupSuffixAt, id.suffix, kLookupSuffixChars) == 0;
      if (!library_part && !marked && same_id) return 1;
      if (library_part && same_id && same_suffix && lookup_library_key(static_cast<unsigned char>(drawing_key[0])))
        return 1;
    }
  }
}

}  // extern "C"

// The lookup of a part's id in the parts registry of the library location,
// a page of ten registrations at a time, and the marking of the
// registrations a filing takes over.
#include "partsfn/commands/registration_lookup.h"

#include <cstring>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/sys/bit_ops.h"

namespace {

// Searches the parts registry by id, ten registrations a page, and sends registrations back under
// changed keys. Both marking functions build a key with lookup_id_key, walk the matches through
// lookup_each and write through lookup_send; a change (operation 3) follows when the backup copy
// (operation 2) of the same registration went through. parts_reg_find_id has a page loop of its
// own, because it writes what it finds into the caller's work node. Nothing is kept between calls.
constexpr int32_t kLookupPage = 10;
// Id and suffix lie side by side (bytes 52 to 67 and 68 to 71), so one 20-byte compare or copy
// starting at the id covers both.
constexpr int32_t kLookupKeyAt = 12, kLookupNameChars = 20, kLookupIdAt = 52, kLookupSuffixAt = 68;
constexpr int32_t kLookupIdChars = 16, kLookupSuffixChars = 4;

// The type is taken unsigned: with a signed plain char a key byte of 0xEE would be negative and
// match none of the three values.
bool lookup_library_key(unsigned char type) { return type == 0xEE || type == 0xFF || type == 0xEF; }

struct LookupPlace {
  const char *data, *detail;
  // One byte longer than the field and zero-filled, so the fixed-width names copied in end with a
  // NUL. data and detail are borrowed pointers and must outlive the place.
  char library[9] = {}, group[5] = {}, user[7] = {};
  LookupPlace(const char* volume_data, const char* volume_detail, const LibRecord& lib)
      : data(volume_data), detail(volume_detail) {
    std::memcpy(library, lib.name, 8);
    std::memcpy(group, lib.group, 4);
    std::memcpy(user, lib.user, 6);
  }
};

// Every registration of the search key, page by page, to f until it
// answers false: 0, or the registry's error.
template <typename F>
int32_t lookup_each(const LookupPlace& at, char separator, const char* key, F f) {
  std::vector<char> records(static_cast<size_t>(kPartsRegistryRecordBytes) * kLookupPage);
  // Positions count from 1: the pages are 1 to 10, 11 to 20 and so on. A partly filled page does
  // not end the search; the next one, answering with count 0, does.
  for (int32_t first = 1;; first += kLookupPage) {
    int32_t count = 0;
    if (int32_t rc = C_par_gfndpid(at.data, at.library, at.detail, at.group, at.user, first,
                                   first + kLookupPage - 1, separator, key, &count, records.data());
        rc != 0)
      return rc;
    if (count <= 0) return 0;
    // The second bound keeps the walk inside the ten-record buffer whatever count the registry
    // gives. The pointer handed to f holds until the next page overwrites the buffer.
    for (int32_t i = 0; i < count && i < kLookupPage; ++i)
      if (!f(records.data() + static_cast<size_t>(kPartsRegistryRecordBytes) * i)) return 0;
  }
}

// The key of a record's id with any suffix.
void lookup_id_key(const char* record, char* key, char* separator) {
  char id[kLookupIdChars + 1] = {};
  std::memcpy(id, record + kLookupIdAt, kLookupIdChars);
  *separator = parts_free_separator(id);
  // All 20 places get the separator before the id goes over the first 16, so the four suffix
  // places still hold it and match any suffix. The key buffer needs 21 bytes.
  std::memset(key, *separator, kLookupIdChars + kLookupSuffixChars);
  std::memcpy(key, record + kLookupIdAt, kLookupIdChars);
  key[kLookupIdChars + kLookupSuffixChars] = '\0';
}

// A registration sent again under a key of the type, the process tag and
// the drawing name (20 characters): operation 2 (a backup copy) or 3.
int32_t lookup_send(const LookupPlace& at, int32_t operation, const char* record, unsigned char type,
                    const char* tag, const char* drawing) {
  // Works on a copy, so the caller's record keeps its own key. The new key is the type at byte 12,
  // 19 characters of tag at 13 to 31 and the drawing name at 32 to 51.
  char copy[kPartsRegistryRecordBytes];
  std::memcpy(copy, record, sizeof copy);
  copy[kLookupKeyAt] = static_cast<char>(type);
  std::memcpy(copy + kLookupKeyAt + 1, tag, kLookupNameChars - 1);
  std::memcpy(copy + kLookupKeyAt + kLookupNameChars, drawing, kLookupNameChars);
  int32_t result = 0;
  return C_par_gaddinf(at.data, at.library, at.detail, at.group, at.user, operation, 1, copy, &result);
}

// A plain key begins with the drawing name itself, which is why the marking functions pass the
// start of the key as the drawing; a marked one has the name 20 bytes further on.
bool lookup_plain(const char* record) { return C_parts_chkdwgid(record + kLookupKeyAt) != 1; }
bool lookup_same_id_and_suffix(const char* a, const char* b) {
  return std::memcmp(a + kLookupIdAt, b + kLookupIdAt, kLookupIdChars + kLookupSuffixChars) == 0;
}

}  // namespace

extern "C" {

// Applied twice it gives the value back, so it serves both directions; 1 becomes 0x01000000.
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
  // Chosen against id and suffix together, so the separator occurs in neither, whichever of them
  // the flags put into the key.
  const char separator = parts_free_separator(id_text);
  char key[kLookupIdChars + kLookupSuffixChars + 1] = {};
  std::memset(key, separator, kLookupIdChars + kLookupSuffixChars);
  // With flags 1 the key is the 16 id characters and four separators; with 2, sixteen separators
  // and the suffix; with 3, no separator is left.
  if (flags & 1) std::memcpy(key, id.id, kLookupIdChars);
  if (flags & 2) std::memcpy(key + kLookupIdChars, id.suffix, kLookupSuffixChars);
  // Cleared before the search, so a part without registrations leaves a zeroed drawing field and
  // not the value of an earlier use.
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
        // Taken from the first registration the search returns, even if that one fails the tests
        // below and a later one decides the answer.
        std::memcpy(node->data1, drawing_key + (marked ? kLookupNameChars : 0), kLookupNameChars);
        drawing_taken = true;
      }
      const bool same_id = std::memcmp(r + kLookupIdAt, id.id, kLookupIdChars) == 0;
      const bool same_suffix = std::memcmp(r + kLookupSuffixAt, id.suffix, kLookupSuffixChars) == 0;
      // For an own part the suffix plays no role: the same id with another suffix counts as
      // registered. A library part needs both to agree, and a key type that lookup_library_key
      // accepts.
      if (!library_part && !marked && same_id) return 1;
      if (library_part && same_id && same_suffix && lookup_library_key(static_cast<unsigned char>(drawing_key[0])))
        return 1;
    }
  }
}

// The order of the registrations matters. If R belongs to drawing B and the registry lists A's
// registration before B's, A's is backed up and changed to 0xFE; if B's comes first, own_met is
// set and A's gets its backup alone.
int32_t parts_reg_mark_own(const char* volume_data, const char* volume_detail, const char* record, LibRecord lib,
                           const char* tag) {
  const LookupPlace at(volume_data, volume_detail, lib);
  const char* own_drawing = record + kLookupKeyAt + kLookupNameChars;
  char key[kLookupIdChars + kLookupSuffixChars + 1], separator = ' ';
  lookup_id_key(record, key, &separator);
  bool own_met = false;
  int32_t failed = 0;
  const int32_t rc = lookup_each(at, separator, key, [&](const char* r) {
    if (!lookup_plain(r)) return true;
    // The backup goes first, so when it fails the registration itself is still unchanged.
    failed = lookup_send(at, 2, r, 0xF7, tag, r + kLookupKeyAt);
    if (failed == 0 && std::memcmp(r + kLookupKeyAt, own_drawing, kLookupNameChars) == 0) own_met = true;
    else if (failed == 0 && !own_met && lookup_same_id_and_suffix(r, record))
      failed = lookup_send(at, 3, r, 0xFE, tag, own_drawing);
    // Answering false ends the walk, but lookup_each then returns 0 as for a normal end; the
    // result below therefore tests failed as well as rc.
    return failed == 0;
  });
  return rc != 0 || failed != 0 ? -1 : 1;
}

int32_t parts_reg_mark_lib(const char* volume_data, const char* volume_detail, const char* record, LibRecord lib,
                           const char* tag, char* drawing) {
  const LookupPlace at(volume_data, volume_detail, lib);
  const char* own_drawing = record + kLookupKeyAt + kLookupNameChars;
  char key[kLookupIdChars + kLookupSuffixChars + 1], separator = ' ';
  lookup_id_key(record, key, &separator);
  int32_t answer = 0, failed = 0;
  const int32_t rc = lookup_each(at, separator, key, [&](const char* r) {
    // The search key matches any suffix, so registrations with another suffix are sorted out here.
    if (!lookup_plain(r) || !lookup_same_id_and_suffix(r, record)) return true;
    failed = lookup_send(at, 2, r, 0xF7, tag, r + kLookupKeyAt);
    if (failed == 0 && std::memcmp(r + kLookupKeyAt, own_drawing, kLookupNameChars) != 0) {
      // With several registrations in other drawings the last one's name remains. It is 20
      // characters without a NUL, and drawing stays untouched while the answer is 0.
      std::memcpy(drawing, r + kLookupKeyAt, kLookupNameChars);
      answer = 1;
    }
    if (failed == 0) {
      char sent[kPartsRegistryRecordBytes];
      // The registration takes over R's kind, counts and description, while its key keeps naming
      // the drawing it was found in.
      std::memcpy(sent, record, sizeof sent);
      std::memcpy(sent + kLookupIdAt, r + kLookupIdAt, kLookupIdChars + kLookupSuffixChars);
      failed = lookup_send(at, 3, sent, 0xEF, tag, r + kLookupKeyAt);
    }
    return failed == 0;
  });
  return rc != 0 || failed != 0 ? -1 : answer;
}

}  // extern "C"

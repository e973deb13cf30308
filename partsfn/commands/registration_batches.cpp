// A batch of registration records sent to the parts registry, the parts
// it took made library parts, and the registrations it met marked.
#include "partsfn/commands/registration_batches.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "partsfn/commands/filing_keys.h"
#include "partsfn/commands/registration_lookup.h"
#include "partsfn/model/descriptions.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_kinds.h"

namespace {

// Builds fixed-length registration records and sends them to the parts registry as a batch. One
// function lays out a record; the other adds an array of them, makes the accepted own parts (flag
// 0) library parts, and sets aside records whose id the registry already knows. For those it marks
// the registrations met and then sends altered copies of the records in a second call. The flags,
// records and elements run in step, one entry per record.
constexpr int32_t kBatchKnownId = 5001, kBatchRegistryFailure = 5003, kBatchNoLibraryPart = 100;
// The key starts at byte 12, and the name inside it takes bytes 32 to 51, ending just before the
// part id at 52.
constexpr int32_t kBatchKeyAt = 12, kBatchNameAt = 32, kBatchNameChars = 20;

}  // namespace

extern "C" {

// The record needs room for kPartsRegistryRecordBytes. It is blanked first, so a 5-character id
// takes bytes 52 to 56 and the rest of its field stays blank.
int32_t parts_reg_record(const ElemPtr* part, int32_t library_part, const WorkNode* node, const char* drawing,
                         LibRecord lib, char* record) {
  constexpr int32_t kRecordDescAt = 72;
  std::memset(record, ' ', kPartsRegistryRecordBytes);
  PartId id{};
  if (int32_t rc = C_parts_gtpartid(PARTS_ID_AND_SUFFIX, part, &id); rc != 0) return rc;
  int32_t kind = 0;
  C_parts_ckpakind(part, &kind);
  // A part not sent as a library part has its kind raised by one, so 3 goes out as 4. The three
  // words fill bytes 0 to 11.
  const int32_t words[3] = {parts_swap4(library_part ? kind : kind + 1), parts_swap4(node->child_count),
                            parts_swap4(node->level)};
  std::memcpy(record, words, sizeof words);
  RegistryKey key{};
  parts_reg_marked_key(library_part ? PARTS_KEY_LIBRARY : PARTS_KEY_OWN, drawing, &key);
  std::memcpy(record + kBatchKeyAt, key.bytes, sizeof key.bytes);
  std::memcpy(record + 52, id.id, static_cast<size_t>(std::clamp(id.id_length, 0, kPartIdChars)));
  std::memcpy(record + 68, id.suffix, static_cast<size_t>(std::clamp(id.suffix_length, 0, kPartSuffixChars)));
  PartDesc desc{};
  // A failed description read is no error here: the field stays blank and the answer is 0.
  if (C_parts_gtdesc(1, part, &desc) == 0) C_parts_descdata(lib, desc, record + kRecordDescAt);
  return 0;
}

// With flags 0, 0, 1, results 0, 5001, 5001 and both modes 2, *made becomes 2, *index 1, and
// records 1 and 2 are set aside.
int32_t parts_reg_add_batch(const char* volume_data, const char* volume_detail, int32_t mode, int32_t conflict_mode,
                            int32_t count, const int32_t* flags, const char* records, const ElemPtr* elements,
                            LibRecord lib, const char* tag, int32_t* index, int32_t* made) {
  *index = -1;
  *made = 0;
  // Each buffer is one byte longer than the text copied, so its last zero ends the string.
  char library[9] = {}, group[5] = {}, user[7] = {};
  std::memcpy(library, lib.name, 8);
  std::memcpy(group, lib.group, 4);
  std::memcpy(user, lib.user, 6);
  std::vector<int32_t> results(static_cast<size_t>(count > 0 ? count : 0), 0);
  if (count <= 0) return 0;
  if (int32_t rc = C_par_gaddinf(volume_data, library, volume_detail, group, user, 1, count, records, results.data());
      rc != 0)
    return rc;
  int32_t result = 0;
  std::vector<int32_t> aside;
  for (int32_t i = 0; i < count; ++i) {
    const bool own = flags[i] == 0;
    if (results[static_cast<size_t>(i)] == 0 && own) {
      ++*made;
      if (parts_chgglobl_members(&elements[i], lib.name) != 0) return kBatchNoLibraryPart;
    } else if (results[static_cast<size_t>(i)] == kBatchKnownId && own) {
      // Only the first clash is kept. Mode 1 reports 5001 but the loop goes on, so parts accepted
      // later in the batch still become library parts.
      if (*index < 0) *index = i;
      if (mode == 1) {
        result = kBatchKnownId;
      } else if (mode == 2 && conflict_mode == 2) {
        ++*made;
        if (parts_chgglobl_members(&elements[i], lib.name) != 0) return kBatchNoLibraryPart;
        aside.push_back(i);
      }
    } else if (results[static_cast<size_t>(i)] == kBatchKnownId) {
      aside.push_back(i);
    }
  }
  // The registrations met: marked, and the records that take them over
  // sent as changes.
  std::vector<char> changes;
  for (int32_t i : aside) {
    const char* record = records + static_cast<size_t>(kPartsRegistryRecordBytes) * i;
    std::vector<char> change(record, record + kPartsRegistryRecordBytes);
    if (flags[i] == 0) {
      // A failure here returns before any change record is sent.
      if (parts_reg_mark_own(volume_data, volume_detail, record, lib, tag) < 0) return kBatchRegistryFailure;
      change[kBatchKeyAt] = static_cast<char>(0xE1);
    } else {
      char drawing[kBatchNameChars] = {};
      const int32_t other = parts_reg_mark_lib(volume_data, volume_detail, record, lib, tag, drawing);
      if (other < 0) return kBatchRegistryFailure;
      if (other == 0) continue;
      change[kBatchKeyAt] = static_cast<char>(0xFE);
      std::memcpy(change.data() + kBatchNameAt, drawing, kBatchNameChars);
    }
    changes.insert(changes.end(), change.begin(), change.end());
  }
  if (!changes.empty()) {
    const int32_t n = static_cast<int32_t>(changes.size() / kPartsRegistryRecordBytes);
    std::vector<int32_t> ignored(static_cast<size_t>(n), 0);
    // Sent with 3 where the first call had 1; only the call's own code counts, not the results per
    // record.
    if (C_par_gaddinf(volume_data, library, volume_detail, group, user, 3, n, changes.data(), ignored.data()) != 0)
      return kBatchRegistryFailure;
  }
  return result;
}

}  // extern "C"

// The registry lookup of the library place command.
#include "partsfn/commands/library_placing.h"

#include <cstring>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "partsfn/commands/menu_loop.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/list_sources.h"
#include "partsfn/model/drawing_calls.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_erasure.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_transfer.h"
#include "partsfn/model/upper_calls.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/coreutil/drawing_manager.h"

namespace {

constexpr int32_t kPlacingPage = 10;
constexpr int32_t kPlacingKeyAt = 12, kPlacingNameChars = 20, kPlacingKeyBytes = 40;
constexpr unsigned char kPlacingFiledMark = 0xE7;
constexpr int32_t kPlacingUnreachable = 60, kPlacingNoRegistry = 2100, kPlacingNotFound = 2022;

}  // namespace

extern "C" {

int32_t parts_registry_first_key(const char* data, const char* detail, const char* library, const char* group,
                                 const char* user, PartId id, int32_t filed_only, char* key, int32_t* found) {
  *found = 0;
  std::memset(key, 0, kPlacingKeyBytes);
  char flat[kPartFlatIdBytes] = {};
  C_parts_flatid(PARTS_ID_AND_SUFFIX, id, flat);
  const char separator = parts_free_separator(flat);
  char search[kPartIdChars + kPartSuffixChars + 1] = {};
  std::memset(search, ' ', kPartIdChars + kPartSuffixChars);
  std::memcpy(search, id.id, static_cast<size_t>(std::min<int32_t>(id.id_length, kPartIdChars)));
  std::memcpy(search + kPartIdChars, id.suffix,
              static_cast<size_t>(std::min<int32_t>(id.suffix_length, kPartSuffixChars)));
  std::vector<char> records(static_cast<size_t>(kPartsRegistryRecordBytes) * kPlacingPage);
  for (int32_t first = 1;; first += kPlacingPage) {
    int32_t count = 0;
    const int32_t rc = C_par_gfndpid(data, library, detail, group, user, first, first + kPlacingPage - 1, separator,
                                     search, &count, records.data());
    if (rc != 0 || count <= 0) return rc;
    for (int32_t i = 0; i < count && i < kPlacingPage; ++i) {
      const char* k = records.data() + static_cast<size_t>(kPartsRegistryRecordBytes) * i + kPlacingKeyAt;
      if (filed_only && static_cast<unsigned char>(k[0]) != kPlacingFiledMark && C_parts_chkdwgid(k) != 0) continue;
      std::memcpy(key, k, kPlacingKeyBytes);
      *found = 1;
      return 0;
    }
    if (count < kPlacingPage) return 0;
  }
}

int32_t parts_registry_find_drawing(int32_t volume, PartId id, char* drawing, int32_t* refusal) {
  std::memset(drawing, 0, kPlacingKeyBytes);
  char data[kDrmVolumeDataBytes] = {}, detail[kDrmVolumeDetailBytes] = {};
  if (int32_t rc = C_parts_dwghtvol(0x10001, volume, data, detail); rc != 0) return rc;
  char library[9] = {}, group[5] = {}, user[7] = {};
  C_parts_paglval(PARTS_GV_GET, 7, library);
  C_parts_paglval(PARTS_GV_GET, 15, group);
  C_parts_paglval(PARTS_GV_GET, 16, user);
  char key[kPlacingKeyBytes] = {};
  int32_t found = 0;
  const int32_t rc = parts_registry_first_key(data, detail, library, group, user, id, 1, key, &found);
  if (rc == kPlacingUnreachable) {
    parts_show_refusal(refusal, parts_message_id(25, 80));
    return kPlacingNoRegistry;
  }
  // Any other failure of the registry counts as nothing found.
  if (rc != 0 || !found) {
    parts_show_refusal(refusal, parts_message_id(kPartsMessageBlock, 26));
    return kPlacingNotFound;
  }
  const bool filed_mark = static_cast<unsigned char>(key[0]) == kPlacingFiledMark;
  std::memcpy(drawing, key + (filed_mark ? kPlacingNameChars : 0), kPlacingNameChars);
  return 0;
}

int32_t parts_place_library_transfer(const PlacementAxis* axis, const PartId*, int32_t z_flag, double z,
                                     const ElemPtr* source, ElemPtr* placed) {
  *placed = ElemPtr{0, 0};
  C_parts_busycurs(40, 3, 21);
  C_mltmi_micrnt(MD.active_instance);
  ElemPtr target{0, 0};
  C_meqry_gtstoelm(&target);
  const ElemPtr header = parts_links::header_of(*source);
  ElemPtr made{0, 0};
  int32_t rc = C_parts_transfer(1, 1, &header, &target, &made);
  if (rc == 0) {
    C_mgqry_update(1);
    PlacementAxis from{};
    C_mgqry_retrve(source, 5, 0, &from.origin_x);
    C_mltmi_micrnt(MD.active_instance);
    int32_t status = 0;
    ElemPtr moved{0, 0};
    rc = C_mgrpl_trelem(1010, &from.origin_x, &axis->origin_x, &made, &moved, &status);
    if (rc == 0) rc = status;
    if (rc == 0 && z_flag) rc = C_parts_stzvalue(&made, z);
    if (rc == 0) {
      C_mgqry_update(1);
      *placed = made;
    } else {
      // The new part goes again, with everything in it.
      C_mgqry_update(0);
      C_parts_erasepa(1, &made);
      C_mgers_erasee(&made, &status);
      C_mgqry_update(1);
      C_fkdt1_dtunget();
    }
  }
  C_parts_busycurs(40, 3, 11);
  return rc;
}

}  // extern "C"

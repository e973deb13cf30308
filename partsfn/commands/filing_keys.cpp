// The registry keys of a filing and the key steps that commit or roll
// back its registrations.
#include "partsfn/commands/filing_keys.h"

#include <algorithm>
#include <cstring>

#include "idmsys/dwgclient/dwgclient.h"
#include "partsfn/model/part_ids.h"

namespace {

// Moves the registrations of one filing between temporary marked keys, final marked keys and plain
// keys. A numbered key step builds the keys it needs and hands them to the rename or delete call
// at the library's location. The commit and the rollback are fixed sequences of such steps. No
// state is kept between the steps, so their order carries the meaning: step 41 has to run before
// the steps that look for marked keys by their final codes.
constexpr int32_t kFilingRegistryFailure = 5003;
constexpr int32_t kFilingTypes[] = {PARTS_KEY_LIBRARY, PARTS_KEY_TAKEN_OVER, PARTS_KEY_OWN_AGAIN, PARTS_KEY_OWN,
                                    PARTS_KEY_BACKUP};

// The library's name (8), group (4) and user (6) as terminated texts.
struct FilingPlace {
  // Each array is one char longer than the field copied into it and starts as zeros, so a library
  // name that fills its 8 characters still ends in a zero.
  char library[9] = {}, group[5] = {}, user[7] = {};
  explicit FilingPlace(const LibRecord& lib) {
    std::memcpy(library, lib.name, 8);
    std::memcpy(group, lib.group, 4);
    std::memcpy(user, lib.user, 6);
  }
};

RegistryKey filing_key(int32_t type, const char* name) {
  RegistryKey key{};
  parts_reg_marked_key(type, name, &key);
  return key;
}

// Every call is made; the first error is kept.
struct FilingCalls {
  const char *data, *detail;
  const LibRecord& lib;
  int32_t* count;
  int32_t first_error = 0;

  void note(int32_t rc, int32_t n) {
    *count += rc == 0 ? n : 0;
    if (rc != 0 && first_error == 0) first_error = rc;
  }
  void rekey(const RegistryKey& from, const RegistryKey& to) {
    // The call sets its count to 0 before it works, so it gets a local one; handing it the running
    // total would lose what earlier calls added.
    int32_t n = 0;
    const int32_t rc = parts_reg_repdwg(data, detail, lib, &from, &to, &n);
    note(rc, n);
  }
  void remove(const RegistryKey& key) {
    int32_t n = 0;
    const int32_t rc = parts_reg_deldwg(data, detail, lib, &key, &n);
    note(rc, n);
  }
};

}  // namespace

extern "C" {

void parts_reg_plain_key(const char* name, RegistryKey* key) {
  std::memset(key->bytes, 0, sizeof key->bytes);
  std::memcpy(key->bytes, name, kPartsDrawingNameChars);
}

void parts_reg_marked_key(int32_t type, const char* name, RegistryKey* key) {
  std::memset(key->bytes, 0, sizeof key->bytes);
  // Only the low eight bits are stored: the final backup code 0xE7 + 0x10 becomes the byte 0xF7.
  key->bytes[0] = static_cast<char>(type);
  char tag[kPartsProcessTagChars + 1] = {};
  parts_process_tag(1, tag);
  std::memcpy(key->bytes + 1, tag, kPartsProcessTagChars);
  if (name) std::memcpy(key->bytes + kPartsRegistryKeyBytes - kPartsDrawingNameChars, name, kPartsDrawingNameChars);
}

int32_t parts_reg_repdwg(const char* volume_data, const char* volume_detail, LibRecord lib, const RegistryKey* from,
                         const RegistryKey* to, int32_t* count) {
  const FilingPlace place(lib);
  *count = 0;
  return C_par_grepdwg(volume_data, place.library, volume_detail, place.group, place.user, from->bytes, to->bytes,
                       count);
}

int32_t parts_reg_deldwg(const char* volume_data, const char* volume_detail, LibRecord lib, const RegistryKey* key,
                         int32_t* count) {
  const FilingPlace place(lib);
  *count = 0;
  return C_par_gdeldwg(volume_data, place.library, volume_detail, place.group, place.user, key->bytes, count);
}

int32_t parts_file_key_step(int32_t step, const char* volume_data, const char* volume_detail, LibRecord lib,
                            const char* name, int32_t* count) {
  FilingCalls calls{volume_data, volume_detail, lib, count};
  const RegistryKey plain_to{};  // all zeros: back to the plain key
  switch (step) {
    case 41:
      // The tag and the drawing name stay and only byte 0 changes, for a library part from 0xEF to
      // 0xFF.
      for (int32_t type : kFilingTypes) calls.rekey(filing_key(type, name), filing_key(type + kPartsKeyFinal, name));
      break;
    case 51:
      // The name argument holds 40 characters here, the old name at 0 and the new one at 20.
      // Backup keys are left out because they carry the drawing of the registration they keep.
      for (int32_t type : kFilingTypes)
        if (type != PARTS_KEY_BACKUP)
          calls.rekey(filing_key(type, name), filing_key(type, name + kPartsDrawingNameChars));
      break;
    case 62: case 64: case 65: case 66: case 67: {
      // Indexed by step - 62: step 66 picks index 4, the code 0xE1, and so looks for 0xF1. The 0
      // at index 1 only fills the gap of step 63, which has no case label.
      constexpr int32_t kPlainTypes[] = {PARTS_KEY_BACKUP, 0, PARTS_KEY_LIBRARY, PARTS_KEY_TAKEN_OVER,
                                         PARTS_KEY_OWN_AGAIN, PARTS_KEY_OWN};
      // A backup copy is keyed with the drawing of the registration it
      // keeps, which need not be the filed drawing (a registration of
      // another drawing taken over): every backup of this process is made
      // a registration again, or a taken-over registration would be lost.
      calls.rekey(filing_key(kPlainTypes[step - 62] + kPartsKeyFinal, step == 62 ? nullptr : name), plain_to);
      break;
    }
    case 71: {
      // The name argument is read as a whole key, so the caller must pass 40 bytes.
      RegistryKey key{};
      std::memcpy(key.bytes, name, kPartsRegistryKeyBytes);
      calls.remove(key);
      break;
    }
    case 73: {
      RegistryKey key{};
      parts_reg_plain_key(name, &key);
      calls.remove(key);
      break;
    }
    case 72: case 74: case 75: case 76: case 77: {
      constexpr int32_t kDeletedTypes[] = {PARTS_KEY_BACKUP, 0, PARTS_KEY_LIBRARY, PARTS_KEY_TAKEN_OVER,
                                           PARTS_KEY_OWN_AGAIN, PARTS_KEY_OWN};
      // The null name leaves the drawing bytes zero, so the deletion reaches this process's
      // registrations of the type under any drawing. Step 75 picks index 3, 0xEE, and deletes
      // under 0xFE.
      calls.remove(filing_key(kDeletedTypes[step - 72] + kPartsKeyFinal, nullptr));
      break;
    }
    default:
      break;
  }
  return calls.first_error;
}

int32_t parts_file_commit_keys(const char* volume_data, const char* volume_detail, LibRecord lib, const char* name,
                               const char* new_name, int32_t* count) {
  *count = 0;
  // Step 51 takes both names as one field of 40 characters, so they are joined here.
  char names[2 * kPartsDrawingNameChars];
  std::memcpy(names, name, kPartsDrawingNameChars);
  const char* filed = name;
  if (new_name) {
    std::memcpy(names + kPartsDrawingNameChars, new_name, kPartsDrawingNameChars);
    if (parts_file_key_step(51, volume_data, volume_detail, lib, names, count) != 0) return kFilingRegistryFailure;
    filed = new_name;
  }
  // Step 73 deletes the plain registrations of the filed name, so it must precede 64, 66 and 67,
  // which would otherwise have their new plain registrations deleted with the old ones.
  for (int32_t step : {41, 73, 75, 64, 72, 66, 67})
    if (parts_file_key_step(step, volume_data, volume_detail, lib, filed, count) != 0)
      return kFilingRegistryFailure;
  return 0;
}

void parts_file_rollback_keys(const char* volume_data, const char* volume_detail, LibRecord lib, const char* name,
                              int32_t* count) {
  *count = 0;
  // The results are ignored on purpose of the sequence: a failed step doesn't keep the later ones
  // from running. Step 41 goes first because 62 and 74 to 77 address final codes; it is also the
  // only step here that uses the name.
  for (int32_t step : {41, 62, 74, 75, 76, 77}) parts_file_key_step(step, volume_data, volume_detail, lib, name, count);
}

}  // extern "C"

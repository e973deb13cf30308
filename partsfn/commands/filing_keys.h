// The keys under which a filing registers parts in the parts registry of
// the library location, and the key steps that turn its temporary keys
// into plain registrations of the filed drawing (the commit) or take them
// back (the rollback).
#ifndef TARVEX_PARTSFN_COMMANDS_FILING_KEYS_H
#define TARVEX_PARTSFN_COMMANDS_FILING_KEYS_H

#include <cstdint>

#include "platform/coredata/coredata.h"

extern "C" {

// A registration's drawing field, 40 bytes.  Plain: the drawing name in
// bytes 0 to 19, zeros after it.  Marked: a type code in byte 0, the
// process tag in bytes 1 to 19, the drawing name in bytes 20 to 39 (zeros
// there stand for every drawing, in a deletion).
constexpr int32_t kPartsRegistryKeyBytes = 40;
constexpr int32_t kPartsDrawingNameChars = 20;
struct RegistryKey {
  char bytes[kPartsRegistryKeyBytes];
};

// Temporary type codes of marked keys; each one's final code lies 0x10
// above it.
enum PartsRegistryKeyType : int32_t {
  PARTS_KEY_OWN = 0xE0,          // an own part filed now
  PARTS_KEY_OWN_AGAIN = 0xE1,    // an own part filed again over a registered id
  PARTS_KEY_LIBRARY = 0xEF,      // a library part of this library, met or re-keyed
  PARTS_KEY_TAKEN_OVER = 0xEE,   // a registration of another drawing taken over
  PARTS_KEY_BACKUP = 0xE7,       // the backup copy of a registration changed
};
constexpr int32_t kPartsKeyFinal = 0x10;

// The plain key of a drawing name (20 characters, as it stands).
void parts_reg_plain_key(const char* name, RegistryKey* key);
// The marked key of a type code, this process's tag and a drawing name
// (20 characters; null: zeros).
void parts_reg_marked_key(int32_t type, const char* name, RegistryKey* key);

// The registry operations at the library location: the volume data and
// detail that C_parts_dwghtvol gives and the library's name, group and
// user.  Every registration keyed with from gets to (to all zeros: the
// plain key of the drawing in from's bytes 20 to 39); the registrations a
// key names are deleted.  *count the number changed or deleted; 0 or the
// registry's error.
int32_t parts_reg_repdwg(const char* volume_data, const char* volume_detail, LibRecord lib,
                         const RegistryKey* from, const RegistryKey* to, int32_t* count);
int32_t parts_reg_deldwg(const char* volume_data, const char* volume_detail, LibRecord lib,
                         const RegistryKey* key, int32_t* count);

// One key step of a filing for the drawing name (20 characters; step 51:
// the old name and then the new one, 40; step 71: a whole key):
//   41 the temporary keys of the five types become final;
//   51 the temporary keys of every type but the backup's are renamed;
//   62 every backup copy of this process (whatever drawing it keeps)
//      and 64 to 67 the final keys of the library, taken-over,
//      filed-again and own types become plain;
//   71 deletes by the given key, 72 to 77 the final keys of this process
//      of the backup, (73: the plain registrations of the drawing),
//      library, taken-over, filed-again and own types.
// The counts of its calls are added into *count.  0, or the first error
// of its calls (the step still makes all of them); another step code
// answers 0 and does nothing.
int32_t parts_file_key_step(int32_t step, const char* volume_data, const char* volume_detail, LibRecord lib,
                            const char* name, int32_t* count);

// The commit of a filing after its drawing was filed: the keys renamed
// when the drawing got a new name (new_name not null), then steps 41, 73,
// 75, 64, 72, 66 and 67.  It stops at the first failure, so that what is
// not committed yet stays marked: 0, or 5003.
int32_t parts_file_commit_keys(const char* volume_data, const char* volume_detail, LibRecord lib,
                               const char* name, const char* new_name, int32_t* count);
// The registry's part of the rollback: steps 41, 62, 74, 75, 76 and 77
// (the backup copies become plain registrations again, the new and
// changed registrations of this process go).
void parts_file_rollback_keys(const char* volume_data, const char* volume_detail, LibRecord lib,
                              const char* name, int32_t* count);

}  // extern "C"

#endif

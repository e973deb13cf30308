// What the registration of filed parts asks of the parts registry before
// it sends a part (whether the library registers the part's id already),
// and the marking of the registrations that a filing takes over.
#ifndef TARVEX_PARTSFN_COMMANDS_REGISTRATION_LOOKUP_H
#define TARVEX_PARTSFN_COMMANDS_REGISTRATION_LOOKUP_H

#include <cstdint>

#include "partsfn/display/list_sources.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/work_lists.h"
#include "platform/coredata/coredata.h"

extern "C" {

// A registration record (kPartsRegistryRecordBytes): kind, nested count
// and level as big-endian words, the 40-byte drawing key at byte 12, id
// (16) at 52, suffix (4) at 68, the description line (256) at 72, 12
// blanks.

// The four bytes of a value reversed (the registry's words are big-endian).
int32_t parts_swap4(int32_t value);

// Whether the library registers the part's id: flags 1 the id with any
// suffix, 2 the suffix with any id, 3 both.  An own part (library_part 0)
// is registered by any plain registration of its id; a library part by a
// registration of its id and suffix keyed 0xEE, 0xFF or 0xEF.  The node's
// first data field gets the drawing of the first registration found, its
// second the part's id.  1 registered, 0 not; -1 when the registry cannot
// be searched, which the registration takes as its failure rather than
// as "not registered".
int32_t parts_reg_find_id(int32_t flags, const char* volume_data, const char* volume_detail, int32_t library_part,
                          PartId id, LibRecord lib, WorkNode* node);

// An own part filed again (its record R, keyed with the process tag and
// its drawing): every plain registration of R's id gets a backup copy
// keyed 0xF7 (tag, its drawing); until a registration of R's own drawing
// is met, one of another drawing with R's id and suffix is changed to the
// key 0xFE (tag, R's drawing), which the commit drops and the rollback
// restores from its backup.  1; -1 when the registry fails a search, a
// backup or a change (the registration then fails instead of going on
// with registrations it could not restore).
int32_t parts_reg_mark_own(const char* volume_data, const char* volume_detail, const char* record, LibRecord lib,
                           const char* tag);
// A library part already registered (its record R): every plain
// registration of R's id and suffix gets a backup copy keyed 0xF7 and is
// changed to R under the key 0xEF (tag, that registration's drawing).
// 1 with the drawing name (20 characters) when one of them lies in
// another drawing than R's, else 0; -1 when the registry fails.
int32_t parts_reg_mark_lib(const char* volume_data, const char* volume_detail, const char* record, LibRecord lib,
                           const char* tag, char* drawing);

}  // extern "C"

#endif

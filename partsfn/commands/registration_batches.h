// The records and batches in which the registration of filed parts sends
// parts to the parts registry, and what it does with the registry's
// answers.
#ifndef TARVEX_PARTSFN_COMMANDS_REGISTRATION_BATCHES_H
#define TARVEX_PARTSFN_COMMANDS_REGISTRATION_BATCHES_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/model/work_lists.h"
#include "platform/coredata/coredata.h"

extern "C" {

constexpr int32_t kPartsBatchRecords = 10;

// The registration record of a part (340 bytes into record): blanks, the
// kind it has as a library part (an own part's kind + 1, a library part's
// own) and the node's child count and level as big-endian words, the
// temporary key of the filing (0xE0 an own part, 0xEF a library part; the
// process tag and the drawing name, 20 characters), the id and suffix as
// long as they are, the description laid out by the library's lines.  0,
// or the error of reading the part's id.
int32_t parts_reg_record(const ElemPtr* part, int32_t library_part, const WorkNode* node, const char* drawing,
                         LibRecord lib, char* record);

// Sends count records (340 bytes each; flags[i] 0 an own part, 1 a
// library part; elements[i] its part element) with operation 1.  An own
// part the registry took becomes a library part of the library and is
// counted in *made.  A record whose id and suffix the library registers
// (5001): an own part gives its index in *index (the first such) and in
// mode 1 the result 5001; in mode 2 with conflict mode 2 it is counted,
// becomes a library part and its registrations are marked as taken over
// (its own record changed to the key 0xE1); a library part's
// registrations are marked and, when one lay in another drawing, its
// record changed to the key 0xFE of that drawing.  The changes go with
// operation 3.  0 or 5001; 100 when a part cannot be made a library part;
// 5003 when the registry fails a marking or a change; the registry's
// error of operation 1.
int32_t parts_reg_add_batch(const char* volume_data, const char* volume_detail, int32_t mode, int32_t conflict_mode,
                            int32_t count, const int32_t* flags, const char* records, const ElemPtr* elements,
                            LibRecord lib, const char* tag, int32_t* index, int32_t* made);

}  // extern "C"

#endif

// The registration pass of a filing: which parts of the drawing are
// registered in the parts registry under the filing's temporary keys, sent
// ten at a time, and where a pass stopped at an id the library registers
// goes on after the operator's decision.
#ifndef TARVEX_PARTSFN_COMMANDS_REGISTRATION_PASS_H
#define TARVEX_PARTSFN_COMMANDS_REGISTRATION_PASS_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/commands/registration_batches.h"
#include "platform/coredata/coredata.h"

extern "C" {

// What a pass keeps between calls while the module is loaded: set by a
// pass in mode 1, which keeps the part it stopped at; any other pass
// clears it.
struct PartsRegPassState {
  int32_t first_call;
  ElemPtr resume;
};
PartsRegPassState* parts_reg_batch_state();

// A batch being filled: its records (340 bytes each, blanks when unused),
// beside each the flag (0 own part, 1 library part) and the part element.
struct PartsRegBatch {
  int32_t count;
  int32_t flags[kPartsBatchRecords];
  ElemPtr elements[kPartsBatchRecords];
  char records[kPartsBatchRecords * 340];
};

// Sends a non-empty batch with parts_reg_add_batch and empties it.  The
// parts it made library parts are added to *count on 0 and 5001; on 5001
// the record that met a known id goes to conflict_record (340 bytes) and
// its part to *resume.  The batch's result.
int32_t parts_reg_flush(const char* volume_data, const char* volume_detail, int32_t mode, int32_t conflict_mode,
                        PartsRegBatch* batch, LibRecord lib, const char* tag, char* conflict_record, ElemPtr* resume,
                        int32_t* count);

// Work list 1 reordered so that library parts (kinds 11 and 21) come
// first: each library part's node trades contents with the earliest node
// met of another kind, whose role passes to the node after it.
void parts_libparts_first(int32_t model, int32_t list);

// The registration pass.  Mode 0 checks the model, 10 the selection (a
// part the collection refuses: its reason in *conflict, its id in the
// conflict record at bytes 52 and 68, its part element in *resume; 0);
// mode 1 registers; mode 2 goes on from the part a mode-1 pass stopped at,
// or registers from the first part, skipping (conflict mode 1) or filing
// again (2) parts whose id the library registers.  drawing: the drawing
// name, 20 characters.  0; 5001 with the part's id in the conflict record
// and the part in *resume when mode 1 meets a registered id; 212; 100;
// 5003 when the registry cannot be searched or fails a marking; the
// registry's error of adding.
int32_t parts_reg_register(int32_t whole_model, int32_t mode, int32_t conflict_mode, const char* volume_data,
                           const char* volume_detail, LibRecord lib, const char* drawing, int32_t* conflict,
                           char* conflict_record, int32_t* count, ElemPtr* resume);

}  // extern "C"

#endif

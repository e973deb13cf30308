// The filing of parts into a library as steps, one per call of
// C_parts_filepa: the checks of the parts, the registration, the model's
// preparation, the drawing filed, and the key steps of the commit and the
// rollback.
#ifndef TARVEX_PARTSFN_COMMANDS_FILING_STEPS_H
#define TARVEX_PARTSFN_COMMANDS_FILING_STEPS_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/model/part_ids.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/drawing_manager.h"

extern "C" {

// Step codes of a filing.
enum PartsFilingStep : int32_t {
  PARTS_FILE_ALL = 0,           // the whole filing
  PARTS_FILE_SAME_IDS = 11,     // two own parts with one id
  PARTS_FILE_NESTED_LIB = 13,   // a library part of the id inside an own part of it
  PARTS_FILE_SAME_ID_LIB = 12,  // a library part with an own part's id and suffix
  PARTS_FILE_NOT_FILED = 14,    // parts that cannot be filed
  PARTS_FILE_TWIN_LIB = 15,     // a library part with an own part's id, another description
  PARTS_FILE_REGISTER = 21,     // scratch copy, stale keys deleted, registration
  PARTS_FILE_REGISTER_ON = 22,  // the registration goes on (conflict mode)
  PARTS_FILE_PREPARE = 23,      // the model prepared for filing
  PARTS_FILE_END_CONVERT = 24,  // the conversion's work model closed
  PARTS_FILE_CLOSE_COPY = 81,   // scratch copy 7001 closed
  PARTS_FILE_DONE = 91,
  PARTS_FILE_ROLLBACK = 92,
};

// One step of a filing.  model: 0 the sub-temporary group (selected
// parts), else the model; volume: the library volume; lib: the library
// chosen; conflict_mode 1 skips parts whose id the library registers, 2
// files them again; kind: the drawing-file kind of step 0; name: the
// drawing name, 20 characters (step 51: old and new, 40; step 71: a key).
// Every output is cleared first.  The step's result: 0; 2032 with the id
// and both parts of a conflict; 51, 53, 56 with the id and part that
// cannot be filed; 101; 100; 212; 600; 2001; 2036; 2038; 5001 with the id
// and the part a registration stopped at; 5003 a registry failure (the
// key steps answer it too, so that a commit is checked).
int32_t C_parts_filepa(int32_t step, int32_t model, int32_t volume, LibRecord lib, int32_t conflict_mode,
                       int32_t kind, const char* name, int32_t* service_result, PartId* id, int32_t* count,
                       ElemPtr* first, ElemPtr* second);

// Files the active model into the library location under the drawing
// name (20 characters, blank-padded; the group and user of the library),
// through C_parts_dwgfile with its kind and callback.  Its result, the
// service code and the recorded size.
int32_t parts_file_drawing(int32_t kind, int32_t volume, LibRecord lib, const char* name, DrmProgress progress,
                           int32_t* service_code, int32_t* size);

}  // extern "C"

#endif

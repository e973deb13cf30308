// Searches for parts by id, description and library name, in part-header
// order.
#ifndef TARVEX_PARTSFN_MODEL_PART_SEARCHES_H
#define TARVEX_PARTSFN_MODEL_PART_SEARCHES_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/model/descriptions.h"
#include "partsfn/model/part_ids.h"

extern "C" {

// Flag of the searches beside PARTS_CMP_ID and PARTS_CMP_SUFFIX.
enum PartsSearchFlag : int32_t {
  PARTS_CMP_LIBRARY = 0x20,  // the library name, 8 bytes
  PARTS_CMP_DESC = 0x40,     // the description text
};

// What C_parts_gtsameid looks for: the position-th part (from 1) of the
// current model whose id (flag 1: the id's used length, the rest of the
// part's id blank), suffix (flag 2) and library name (flag 0x20) equal
// those given; each part's id is read with the same flags.
struct PartsSameIdRecord {
  int32_t flags;
  int32_t position;
  PartId id;
  char library[8];
  ElemPtr* found;  // out: the part element, 0/0 when none
};
// 0; 10 without a flag, for a position below 1 or when fewer parts match.
int32_t C_parts_gtsameid(PartsSameIdRecord record);

// Two own parts with equal ids (flags 1 and 2 as for C_parts_gtpartid;
// parts whose compared fields are blank are passed over while the flags
// are below 11; in shared mode 1 a second part in the first one's parent
// set does not count), among the parts of the model, or of the sub-
// temporary group for model 0.  *found 1 with the id and both part
// elements; 0, or 101 when the model cannot be made current.
int32_t parts_find_same_id_pair(int32_t flags, int32_t shared_mode, int32_t model, int32_t* found, PartId* id,
                                ElemPtr* first, ElemPtr* second);
// 1 when a library part other than own_part has the own part's id (flags
// 1, 2) and, with flag 0x40, a description text other than the own
// part's and, with flag 0x20, the library name given; the first such part
// into *library_part.  Model 0 searches the sub-temporary group.
int32_t parts_find_libconflict(int32_t model, int32_t flags, const ElemPtr* own_part, const char* library,
                               ElemPtr* library_part);
// The first own part for which parts_find_libconflict finds a library
// part: *found 1, its id and both parts.  0.
int32_t parts_find_imported_twin(int32_t flags, int32_t model, const char* library, int32_t* found, PartId* id,
                                 ElemPtr* own_part, ElemPtr* library_part);
// A library part with the library name (flag 0x20) that lies inside an
// own part with its id (flags 1, 2); with model 0 only own parts in the
// sub-temporary group count.  *found 1 with the id and both parts.  0.
struct PartsNestedLibRecord {
  int32_t flags;
  int32_t model;
  char library[8];
  int32_t* found;
  PartId* id;
  ElemPtr* library_part;
  ElemPtr* own_part;
};
int32_t parts_find_nested_libpart(PartsNestedLibRecord record);
// The n-th part of the current model whose description (by id) matches
// the record entry by entry: the same line key and the same text over the
// record entry's length at its position.  10 for n below 1, 28 when fewer.
int32_t parts_find_by_desc(int32_t n, const PartDesc* desc, ElemPtr* part);
// One step of the search command.  texts[0] holds the id text (empty:
// none), texts[1..] the description lines of the import library's layout.
// Direction 4 searches forward from *position, any other backward; the
// part found (in the current view or detail) replaces *part, which is
// unbrightened while the new one is brightened.  0, or 28 when nothing is
// found.
int32_t parts_find_keyed_id(int32_t direction, int32_t* position, const char (*texts)[kPartDescSlotBytes],
                            ElemPtr* part);

}  // extern "C"

#endif

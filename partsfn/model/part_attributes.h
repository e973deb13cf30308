// The attributes of a part, kept as application data of its part header:
// id and suffix, z value, description, contour switch, reference index and
// library name; all of them at once in a PartAttrRecord; the rule that
// keeps one description per id among own parts; and the outermost part
// above a part.  Every accessor takes a part element (the two of all
// attributes a part header) and answers the check's code when it fails.
// Setters refuse with 1 a part outside the active model; getters read any.
#ifndef TARVEX_PARTSFN_MODEL_PART_ATTRIBUTES_H
#define TARVEX_PARTSFN_MODEL_PART_ATTRIBUTES_H

#include <cstddef>
#include <cstdint>

#include "common/elem.h"
#include "partsfn/model/descriptions.h"
#include "partsfn/model/part_ids.h"

extern "C" {

// The reference index of a reference part: the group, the user (6 of 8
// bytes used) and the drawing name of the drawing it shows, zero-padded,
// with the used lengths of group and user.
struct RefIndex {
  char group[4];
  char user[8];
  char drawing[40];
  int32_t group_length;
  int32_t user_length;
};
static_assert(sizeof(RefIndex) == 60 && offsetof(RefIndex, group_length) == 52, "RefIndex is 60 bytes");
constexpr int32_t kRefIndexGroupChars = 4;
constexpr int32_t kRefIndexUserChars = 6;

constexpr int32_t kPartLibraryNameChars = 8;

// Every attribute of a part in one record, with the selection flags of
// C_parts_getadta and C_parts_setadta (also the presence bits they report).
struct PartAttrRecord {
  PartId id;
  double z;
  PartDesc desc;
  int32_t contour_switch;
  RefIndex ref_index;
  char library_name[kPartLibraryNameChars];
};
enum PartAttrFlag : int32_t {
  PARTS_ATTR_SEL_ID = 1,
  PARTS_ATTR_SEL_DESC = 2,
  PARTS_ATTR_SEL_Z = 4,
  PARTS_ATTR_SEL_CONTOUR = 8,
  PARTS_ATTR_SEL_REF_INDEX = 0x10,
  PARTS_ATTR_SEL_LIBRARY = 0x20,
};

// Id (flag 1) and suffix (flag 2).  The getter fills blanks and the
// lengths 16 and 4 first; 10 without flag 1 or 2; 41 for a reference part
// or a part without an id.  The setter keeps one description per id among
// own parts (a part that gives up an id hands its description on) and
// drops the description of a part left without an id; 100 when a store
// fails.
int32_t C_parts_gtpartid(int32_t flags, const ElemPtr* part, PartId* out);
int32_t C_parts_stpartid(int32_t flags, const ElemPtr* part, PartId id);
// Z value: 0.0 and 32 for a reference part or a part without one.
int32_t C_parts_gtzvalue(const ElemPtr* part, double* z);
int32_t C_parts_stzvalue(const ElemPtr* part, double z);
// Description.  Mode 2, and any mode for a library part, reads and writes
// the part's own; mode 1 on an own part goes by its id: the description of
// the first own part (in part-header order) with that id that carries one.
// The getter clears the record first (blank text, mark 64); 10 for another
// mode; 43 for a reference part, a blank id (mode 1) or no description.
// The setter gives 10 for another mode or a blank id (mode 1), 43 for a
// reference part, 100 when the store fails.
int32_t C_parts_gtdesc(int32_t mode, const ElemPtr* part, PartDesc* out);
int32_t C_parts_stdesc(int32_t mode, const ElemPtr* part, PartDesc desc);
int32_t parts_read_desc(const ElemPtr* part, PartDesc* out);  // the part's own; 43 none
// Contour switch: 0 or 1.  Without a stored switch the getter gives 44,
// with *out 1 when the part has a contour element.
int32_t C_parts_gtcontsw(const ElemPtr* part, int32_t* out);
int32_t C_parts_stcontsw(const ElemPtr* part, int32_t value);
// Reference index of a reference part (45 for any other or none).
int32_t C_parts_gtrefidx(const ElemPtr* part, RefIndex* out);
int32_t parts_set_refidx(const ElemPtr* part, RefIndex index);
// Library name, 8 characters (46 none; the out field is zeroed first).
int32_t C_parts_gtlibnam(const ElemPtr* part, char* name);
int32_t C_parts_stlibnam(const ElemPtr* part, const char* name);

// All selected attributes of the part of a header.  getadta: each getter
// into its field (the id with flags 3, the description with mode 1), the
// presence bits of those found; 0 after a valid header.  setadta: each
// setter in the order of the flags; the first failure ends with 100, the
// bits of those stored stay.
int32_t C_parts_getadta(int32_t flags, const ElemPtr* header, PartAttrRecord* out, int32_t* presence);
int32_t C_parts_setadta(int32_t flags, const ElemPtr* header, PartAttrRecord in, int32_t* presence);

// Before an own part is erased or made a library part: its description
// goes to the next own part with its id.  0, or 100 when the store fails.
int32_t parts_desc_handover(const ElemPtr* part);

// The outermost part element above a part (the part itself when it lies
// directly in a view or detail).
int32_t C_parts_gttoppa(const ElemPtr* part, ElemPtr* out);

}  // extern "C"

#endif

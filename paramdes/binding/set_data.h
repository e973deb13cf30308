// Constraint sets and their SetData.
//
// A constraint set is a set element: 3030 a geometric constraint, 3031 a
// driving dimension, 3032 a reference dimension (measured, never driving).
// Member 0 is its SetData, an element 3009 of sub-kind 2 whose 32-bit words
// hold groups, one after another:
//
//   word 0   header: low 16 bits (format << 8) | (code & 0xFF), high 16
//            bits the record count
//   1 ...    the records, 2 words each in format 0, 3 in format 1:
//            word 0 the solver node handle (0 while unlinked), word 1 two
//            signed 16-bit member indices a (low) and b (high), and in
//            format 1 word 2 two signed 16-bit values c (low) and d (high)
//
// The code byte is signed: -1 (stored 255) stands for the set's own
// dimension, 0 to 6 for a GeomConCode.  b = 0 means the record concerns
// member a alone.
#ifndef TARVEX_PARAMDES_BINDING_SET_DATA_H
#define TARVEX_PARAMDES_BINDING_SET_DATA_H

#include <cstdint>
#include <functional>
#include <vector>

#include "common/elem.h"

extern "C" {

enum {
  kPduSetDataType = ELEM_SET_DATA,
  kPduSetDataKind = 2,
  kPduOwnDimension = -1,  // group code of the set's own dimension
  kPduGeomConCodes = 7,   // GeomConCode 0 to 6
};

// Kinds of the geometric constraint sets (3030).
enum {
  kPduAxisSet = 1,
  kPduCoincidentSet = 2,
  kPduVertexSet = 3,
  kPduConcentricSet = 4,
  kPduMidpointSet = 5,
  kPduDirectionSet = 12,
  kPduFixSet = 13,
};

// One entry of the GeomConCode table: a first word (0 in every entry) and
// the d_type answered, or a marker below 0 for an angle (-1 angle 0, -2
// angle pi).
struct GeomConCode {
  int32_t first;
  int32_t type;
};
static_assert(sizeof(GeomConCode) == 8, "a GeomConCode entry is two words");

// The entry of a code, or null outside 0 to 6.
const GeomConCode* pdu_geomcon(int32_t code);

// Packs and unpacks a group header.  The format is the low 16 bits taken
// unsigned and shifted right by 8; the code is the low byte taken signed;
// the count the high 16 bits.
void pdu_sdata_sethdr(int32_t* word, int32_t format, int32_t code, int32_t count);
void pdu_sdata_hdr(int32_t word, int32_t* format, int32_t* code, int32_t* count);
// Offset of record i from its group header: i*2 + 1 in format 0, i*3 + 1
// in format 1 (the code is not used).
int32_t pdu_sdata_pos(int32_t format, int32_t code, int32_t i);
// Packs and unpacks a record: values a, b, c, d, of which format 0 uses a
// and b (c and d read 0).
void pdu_sdata_put(int32_t* record, int32_t format, int32_t node, const int32_t values[4]);
void pdu_sdata_get(const int32_t* record, int32_t format, int32_t* node, int32_t values[4]);

}  // extern "C"

namespace pdu {

// One record met by a walk over a set's SetData.
struct SetRecord {
  int32_t format;
  int32_t code;
  int32_t group;   // 0 for the first group
  int32_t index;   // record number within its group
  int32_t offset;  // word index of the record in the SetData
  int32_t node;
  int32_t values[4];
};

// A set's SetData: its element and its words.
struct SetData {
  ElemPtr element{};
  std::vector<int32_t> words;
};

// Reads member 0 of a set whole; false when the set has none or it cannot
// be read.
bool sdata_load(const ElemPtr& set, SetData* out);

// Calls `visit` for every record of every group (or of the first group
// only), in order.  A group header whose format is neither 0 nor 1, or
// whose record count runs past the data, prints "set data broken!" on
// standard output and ends the walk there: no record beyond the data is
// read.
void sdata_walk(const std::vector<int32_t>& words, bool first_group_only,
                const std::function<void(const SetRecord&)>& visit);

// Writes the node word of the record at `offset` of a SetData element.
bool sdata_store_node(const ElemPtr& sdata, int32_t offset, int32_t node);

// Member i of a set, or false when there is none (negative i included).
bool set_member(const ElemPtr& set, int32_t i, ElemPtr* member);
// The number of members of a set (0 for an element that is none).
int32_t member_count(const ElemPtr& set);
// The sets that hold an element, in order, of one type and, unless kind is
// -1, one kind.
std::vector<ElemPtr> parent_sets(const ElemPtr& e, int32_t type, int32_t kind);

}  // namespace pdu

#endif

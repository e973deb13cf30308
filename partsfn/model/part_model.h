// The parts data model: how a part lives in the model database, its kinds
// and classes, its attribute codes and the result codes every parts
// function shares.
//
// A part is two linked elements.  The part element (type 2003) stands for
// one use of the part under a view, detail or enclosing part header; the
// part header (type 3410) owns the members, the origin element and the
// attributes, kept as application data on it.  Both carry the part's
// PartKind as their sub-type.  The part headers of a model are listed in
// its model header of type 3400.
#ifndef TARVEX_PARTSFN_MODEL_PART_MODEL_H
#define TARVEX_PARTSFN_MODEL_PART_MODEL_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// The placement of a part element (its element data of kind 5) and of a
// part's origin element.  The identity is 0, 0, 1, 0, 1.
struct PlacementAxis {
  double origin_x;
  double origin_y;
  double dir_cos;  // direction cosine
  double dir_sin;  // direction sine
  double scale;
};
static_assert(sizeof(PlacementAxis) == 40, "five doubles");

// Element types of the part structure.
enum PartElemType : int32_t {
  PARTS_TYPE_ORIGIN = 2000,       // sub-type 0: a part header's origin element
  PARTS_TYPE_ELEMENT = 2003,      // part element, sub-type the PartKind
  PARTS_TYPE_HEADER_LIST = 3400,  // the model's part-header list
  PARTS_TYPE_HEADER = 3410,       // part header, sub-type the PartKind
};

enum PartKind : int32_t {
  PART_KIND_OWN = 10,            // defined in this drawing
  PART_KIND_LIBRARY = 11,        // placed from a library drawing
  PART_KIND_PARAMETRIC = 20,     // own part whose members carry constraints
  PART_KIND_PARAM_LIBRARY = 21,  // parametric library part
  PART_KIND_REFERENCE = 30,      // refers to another drawing
};

enum PartClass : int32_t {
  PART_CLASS_NONE = 0,
  PART_CLASS_OWN = 1,        // kinds 10 and 20; only these can be the active part
  PART_CLASS_LIBRARY = 2,    // kinds 11 and 21
  PART_CLASS_REFERENCE = 3,  // kind 30
};

// The part element's 12 data words: the PlacementAxis (10 words), a zero
// word and the part header's element pointer.
constexpr int32_t kPartElementWords = 12;
constexpr int32_t kPartElementHeaderWord = 11;

// The part header's 33 data words.  Words 0 to 23 are chain heads, set to
// the header's own pointer while empty.
constexpr int32_t kPartHeaderWords = 33;
constexpr int32_t kPartHeaderChains = 24;
constexpr int32_t kPartHeaderOrigin = 24;      // the origin element
constexpr int32_t kPartHeaderParameter = 27;   // the parameter data element
constexpr int32_t kPartHeaderContour = 28;     // the contour data element
constexpr int32_t kPartHeaderOrigin2 = 29;     // the origin element again
constexpr int32_t kPartHeaderLastPart = 30;    // the part element stored last

// The part-header list (model header 3400): data word 0 the number of
// slots, words 1 to n the part headers' pointers, 0 for a free slot.  A
// header's slot is also its part index (coreutil C_cel_adpaidx).
constexpr int32_t kPartListCountWord = 0;

// Attribute data of a part header, by application-data code, with the
// words each record takes.
enum PartAttrCode : int32_t {
  PARTS_ATTR_ID = 5040,         // 16-character id and 4-character suffix, blank-padded: 5 words
  PARTS_ATTR_Z = 5041,          // z value, a double: 2 words
  PARTS_ATTR_DESC = 5042,       // PartDesc up to its last line entry: 66 + 2 per entry, at most 106
  PARTS_ATTR_CONTOUR = 5043,    // contour switch: 1 word
  PARTS_ATTR_REF_INDEX = 5044,  // RefIndex of a kind-30 part: 13 words
  PARTS_ATTR_LIBRARY = 5045,    // library name, 8 characters: 2 words
};
constexpr int32_t kPartsAttrIdWords = 5;
constexpr int32_t kPartsAttrZWords = 2;
constexpr int32_t kPartsAttrDescBaseWords = 66;
constexpr int32_t kPartsAttrDescMaxWords = 106;
constexpr int32_t kPartsAttrContourWords = 1;
constexpr int32_t kPartsAttrRefIndexWords = 13;
constexpr int32_t kPartsAttrLibraryWords = 2;

// Results of the parts functions: 0 for success, else one of these.
enum PartsResult : int32_t {
  PARTS_SYSF_NO_FILE = -999,      // no parts system file
  PARTS_SYSF_UNUSABLE = -111,     // the parts system file is not usable
  PARTS_SYSF_ITEM_REFUSED = -1,   // an item of the parts system file is refused
  PARTS_OK = 0,
  PARTS_BAD_POINTER = 1,          // the element pointer is not valid
  PARTS_BAD_KEYIN = 2,            // a key-in too long or malformed; refusal of the part pick
  PARTS_MENU_PICK = 5,            // a menu item was picked instead
  PARTS_ENDED = 6,                // the operator ended the command, or a general error was shown
  PARTS_BAD_ARG = 10,             // a type, kind or number outside the defined ones
  PARTS_LIMIT = 11,               // a limit reached (nesting 100, path 131, 50 contours), or a walk ended
  PARTS_PICK_13 = 13,             // refusals of the part pick: 13 to 17 and 25
  PARTS_PICK_14 = 14,
  PARTS_PICK_15 = 15,
  PARTS_PICK_16 = 16,
  PARTS_PICK_17 = 17,
  PARTS_NOT_PART_ELEMENT = 21,    // not type 2003 with a PartKind sub-type
  PARTS_NOT_PART_HEADER = 22,     // not type 3410 with a PartKind sub-type
  PARTS_NOT_IN_PART = 25,         // also a refusal of the part pick
  PARTS_NO_PART = 28,
  PARTS_NO_Z = 32,
  PARTS_NO_ID = 41,               // always for kind 30
  PARTS_NO_DESC = 43,
  PARTS_NO_CONTOUR_SWITCH = 44,
  PARTS_NO_REF_INDEX = 45,
  PARTS_NO_LIBRARY_NAME = 46,
  PARTS_MODEL_FULL = 100,
  PARTS_NOT_CURRENT = 101,        // the model instance was not made current
  PARTS_DWG_102 = 102,            // results of a drawing call: 102, 103, 109, 111, 261,
  PARTS_DWG_103 = 103,            // 2021, 2033, 2039, 2044, 2045 and 2100
  PARTS_DWG_109 = 109,
  PARTS_DWG_111 = 111,
  PARTS_SYSF_NOT_OPENED = 202,    // record readers: the parts system file cannot be opened
  PARTS_SYSF_BAD = 205,           // record readers: the file is bad or an item refused
  PARTS_NO_MEMORY = 212,          // memory or a model resource ran out
  PARTS_DWG_261 = 261,
  PARTS_BAD_CALL_KIND = 300,      // a drawing-call kind outside 1 to 5
  PARTS_VOLUME_REFUSED = 2001,    // a volume or drawing-manager check refused
  PARTS_ID_PATTERN = 2005,        // an id does not fit the model-name pattern
  PARTS_VOLUME_READ_ONLY = 2006,
  PARTS_DWG_2021 = 2021,
  PARTS_NO_CONTENT = 2022,        // the part has no contour, or the drawing has no parts
  PARTS_DWG_2033 = 2033,
  PARTS_FILING_2034 = 2034,       // filing the drawing failed: 2034 and 2060
  PARTS_NO_ENTRY = 2038,          // an item or operation outside its table, or a privilege refused
  PARTS_DWG_2039 = 2039,
  PARTS_DWG_2044 = 2044,
  PARTS_DWG_2045 = 2045,
  PARTS_FILING_2060 = 2060,
  PARTS_DWG_2100 = 2100,
};

}  // extern "C"

#endif

// Parameter tables: named numeric parameters kept in a data element 3131
// (sub-kind 0) of 32-bit words, sorted by name.
//
//   word 0        header word 0: in a view's table (and the single table of
//                 a part model or a model without views) the handle of the
//                 view's solver system, 0 none
//   word 1        header word 1: 0
//   2 + 17 i ...  entry i, a ParamEntry of 17 words
//
// The capacity is the number of whole entries after the header; used
// entries come first, sorted ascending by their 20-character names, and a
// free entry has a blank name.
//
// Where a table hangs: a part model keeps its single table in word 27 of
// its current part element, a model whose view query reports a single
// table in word 27 of the element the query gives; otherwise the drawing's
// table is in word 33 of the model header element (pointer 1) and each
// view's in word 28 of its view element.
#ifndef TARVEX_PARAMDES_BINDING_PARAM_TABLES_H
#define TARVEX_PARAMDES_BINDING_PARAM_TABLES_H

#include <cstddef>
#include <cstdint>

#include "common/elem.h"
#include "common/param_data_services.h"

extern "C" {

enum {
  kPduParamNameChars = 20,
  kPduParamTextChars = 32,
  kPduParamEntryWords = 17,
  kPduParamHeaderWords = 2,
  kPduParamGrowth = 8,  // entries added when the drawing table is full
};

// One entry, byte-exact as stored.
#pragma pack(push, 4)
struct ParamEntry {
  char name[kPduParamNameChars];  // upper case, blank-padded, no terminator
  char text[kPduParamTextChars];  // blank when inserted
  double value;
  int16_t defining_set;  // 0 none, 1 a definition set (kind 100), 2 a set of kind 101 names it
  int16_t references;    // parameter references in driving dimensions' expressions
  int16_t field3;        // two further fields, passed through
  int16_t field4;
};
#pragma pack(pop)
static_assert(sizeof(ParamEntry) == 68, "a parameter entry is 17 words");
static_assert(offsetof(ParamEntry, text) == 20, "text at byte 20");
static_assert(offsetof(ParamEntry, value) == 52, "value at byte 52");
static_assert(offsetof(ParamEntry, defining_set) == 60, "defining set at byte 60");
static_assert(offsetof(ParamEntry, references) == 62, "reference count at byte 62");
static_assert(offsetof(ParamEntry, field3) == 64, "further fields at byte 64");


// Makes the table have at least n entries, creating it when it is missing
// and filling new entries blank: 0, or 1 when a store or expansion failed.
int32_t C_pdu_putcptb(int32_t which, int32_t n);

// Erases the table of `which` and clears the word that names it: 0, or 1
// when there is no such table.
int32_t pdu_cptb_erase(int32_t which);

// Reads entry i: 0, or 1 when there is no such entry.  The four 16-bit
// fields come back sign-extended.
int32_t C_pdu_rtcprm(const ElemPtr* table, int32_t i, char* name, char* text, double* value, int32_t* fields);
// Writes entry i whole: 0, or 1 when there is no such entry.
int32_t pdu_putcprm(const ElemPtr* table, int32_t i, const char* name, const char* text, double value,
                    const int32_t* fields);

// The index of a name in the drawing table, -1 when absent.  Names are
// compared over 20 characters; a shorter name ends at its NUL and counts
// blank-padded.
int32_t C_pdu_prmfind(const char* name);
// Finds the name in the drawing table; flags 2 writes *value into the
// entry, flags 1 returns the value held before; 3 exchanges them.  The
// index, or -1.
int32_t C_pdu_prmval(int32_t flags, const char* name, double* value);
// Inserts a parameter in name order: 0, 2 when the name exists, 1 when the
// table could not grow (a full table grows by 8 entries first).
int32_t C_pdu_prmadd(const char* name, double value);
// Deletes a parameter: 0, or 1 when absent.
int32_t pdu_prmdel(const char* name);
// Adds delta to a parameter's reference count: 0, or 1 when absent.
int32_t pdu_prm_addref(const char* name, int32_t delta);

}  // extern "C"

#endif

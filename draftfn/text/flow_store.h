// The stored form of a flowed text: a frame set (type 3012) named by the
// frame-set prefix and a 12-character identifier, carrying the frame in
// application data 5200, and one line set per paragraph holding the line
// texts.  The reading, creation, rewriting and dissolving of that
// structure, and the text settings of the flowed-text command.
#ifndef TARVEX_DRAFTFN_TEXT_FLOW_STORE_H
#define TARVEX_DRAFTFN_TEXT_FLOW_STORE_H

#include <cstdint>

#include "common/elem.h"
#include "common/flowed_text_sets.h"
#include "draftfn/text/text_list.h"

extern "C" {

// The frame set of a flowed text and its identifier (no terminator).
struct FlowGroup {
  ElemPtr set;
  char id[flowed_text::kIdentifierLength];
};

// Results of the storage beyond 0, 1 and -1.
constexpr int32_t kFlowSetsUsedUp = 3;  // the database's set numbers ran out
constexpr int32_t kFlowTooManyTexts = 203;
constexpr int32_t kFlowParamSet = 205;    // a text lies in a parameter set
constexpr int32_t kFlowConstraint = 206;  // a text lies in a constraint or dimension set
constexpr int32_t kFlowBadMode = 201;

// Reads the flowed text that holds `text` (mode 1, 3 or 4; taken 1 when
// the settings were chosen already): the frame into `frame`, the set and
// identifier into `group`, the codes into the code buffer and the texts
// into the list.  0; 1 not part of a flowed text; -1 the frame record
// cannot be read or no text was found; 203, 205, 206.
FKLS_INTERNAL int32_t fktx_flwread(int32_t mode, const ElemPtr* text, int32_t taken, FrameRec* frame, FlowGroup* group);
// Mode 2 creates the frame set, 3 rewrites its outline: 0, -1.
FKLS_INTERNAL int32_t fktx_frmsto(int32_t mode, FrameRec* frame, FlowGroup* group);
FKLS_INTERNAL int32_t fktx_flwnew(FrameRec* frame, FlowGroup* group);
FKLS_INTERNAL int32_t fktx_flwempty(FlowGroup* group);
FKLS_INTERNAL int32_t fktx_flwwrit(int32_t mode, FlowGroup* group);
FKLS_INTERNAL int32_t fktx_lsetdel(FlowGroup* group, int32_t count);
FKLS_INTERNAL int32_t fktx_orgdel(int32_t mode, FlowGroup* group);
FKLS_INTERNAL int32_t fktx_flwdel(FlowGroup* group, const char* name);
FKLS_INTERNAL int32_t fktx_setshow(FlowGroup* group);
// Sorts list[first..last] (indices into the position list) by y, highest
// first, and texts of the same y by x, lowest first.
FKLS_INTERNAL void fktx_possort(int32_t* list, int32_t first, int32_t last);

// The flowed-text command (item 7 of the text family) and its parts:
// the sub-commands answer 0 done, 1000 left by the operator, -1 failure,
// 204 no room for a new flowed text, 3 the set limit reached, 10 no
// memory, 14 more than 1000 lines, or the codes of what they call.
FKLS_INTERNAL int32_t fktx_flwmain(void);
FKLS_INTERNAL int32_t fktx_flwedit(void);
FKLS_INTERNAL int32_t fktx_flwmake(int32_t* created);
FKLS_INTERNAL int32_t fktx_flwrefr(void);
FKLS_INTERNAL int32_t fktx_flwfree(void);
// The pick of a flowed text: mode 1 to edit, 3 to pour into a new frame,
// 4 to dissolve (several picks, the last one kept); 201 another mode.
FKLS_INTERNAL int32_t fktx_flwpick(int32_t mode, FrameRec* frame, FlowGroup* group);
FKLS_INTERNAL int32_t fktx_flwconf(void);
FKLS_INTERNAL int32_t fktx_prmpick(void);

// The position list of the storage: one (x, y) pair per text index.
FKLS_INTERNAL void fktx_posset(int32_t index, double x, double y);

}  // extern "C"

// The codes of a text's characters and back: a lead byte of a double-byte
// character set pairs with the next byte, a byte 2 escapes the next byte
// as a layout code; every other byte is a single-byte character.  Answers
// the count written (at most `room`).
int32_t flow_codes_of(int32_t charset, const char* chars, int32_t length, uint16_t* codes, int32_t room);
int32_t flow_bytes_of(const uint16_t* codes, int32_t n, char* chars, int32_t room);

#endif  // TARVEX_DRAFTFN_TEXT_FLOW_STORE_H

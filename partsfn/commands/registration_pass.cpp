// The registration pass of a filing: the parts of the drawing collected,
// library parts first, looked up in the parts registry and sent in
// batches of ten under the filing's temporary keys.
#include "partsfn/commands/registration_pass.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "partsfn/commands/registration_lookup.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/update_collections.h"
#include "partsfn/model/work_lists.h"
#include "platform/coreutil/coreutil.h"

namespace {

// Collects the drawing's parts into work list 1, puts library parts first and walks the list,
// looking up each candidate's id and filling a batch that parts_reg_flush sends when it holds ten
// records and once more at the end. g_pass links two calls: a mode-1 pass stopped at a known id
// leaves its part there, and the next call, if in mode 2, goes on from that part without
// collecting again. A call in another mode in between drops that position. Modes 0 and 10 end
// after the collection.
constexpr int32_t kPassKnownId = 5001, kPassRegistryFailure = 5003;
// The same places as in a registration record, so a conflict record gives its id at bytes 52 and
// 68 whether it was copied from a batch or filled by pass_put_id.
constexpr int32_t kPassIdAt = 52, kPassSuffixAt = 68;
constexpr int32_t kPassCollectFlags = PARTS_COLLECT_NO_DETAIL | PARTS_COLLECT_NO_REFERENCE |
                                      PARTS_COLLECT_NO_BLANK_ID | PARTS_COLLECT_SHARED_ONCE;

// One state for the whole module, so the passes of two filings must not be interleaved.
PartsRegPassState g_pass{};

bool pass_library_kind(int32_t kind) { return kind == PART_KIND_LIBRARY || kind == PART_KIND_PARAM_LIBRARY; }

void pass_empty(PartsRegBatch* batch) {
  batch->count = 0;
  // Unused records are blank by rule. Flags and elements need no clearing, since they are read
  // below count.
  std::memset(batch->records, ' ', sizeof batch->records);
}

// The id of a part into a record's id and suffix fields.
void pass_put_id(char* record, const PartId& id) {
  std::memset(record + kPassIdAt, ' ', kPartIdChars + kPartSuffixChars);
  std::memcpy(record + kPassIdAt, id.id, kPartIdChars);
  std::memcpy(record + kPassSuffixAt, id.suffix, kPartSuffixChars);
}

// Whether the batch holds a library part with the id and suffix already.
bool pass_batch_has_library(const PartsRegBatch& batch, const char* record) {
  // Looks at the current batch alone. A duplicate whose first copy went out earlier is left to
  // parts_reg_find_id, which accepts the temporary key 0xEF.
  for (int32_t i = 0; i < batch.count; ++i)
    if (batch.flags[i] == 1 &&
        std::memcmp(batch.records + 340 * i + kPassIdAt, record + kPassIdAt, kPartIdChars + kPartSuffixChars) == 0)
      return true;
  return false;
}

// Fills list 0 and collects list 1 from it: 0, a refusal (51, 53, 56)
// with the part's id and element, or 212.
int32_t pass_collect(int32_t mode, int32_t whole_model, PartId* id, ElemPtr* part) {
  if (C_parts_gtnestp2(4, MD.current_instance, 0) != PARTS_OK) return PARTS_NO_MEMORY;
  // Mode 0 takes the whole model and mode 10 the selection, whatever whole_model says; modes 1 and
  // 2 follow whole_model.
  const bool whole = mode == 0 || (mode != 10 && whole_model);
  const int32_t rc = whole ? parts_collect_update(kPassCollectFlags, id, part)
                           : parts_collect_update_tmpgrp(kPassCollectFlags, id, part);
  // The three refusals and 0 go through unchanged; any other answer of the collection is reported
  // as 212.
  if (rc == PARTS_REFUSED_DETAIL || rc == PARTS_REFUSED_BLANK_ID || rc == PARTS_REFUSED_REFERENCE || rc == 0)
    return rc;
  return PARTS_NO_MEMORY;
}

}  // namespace

extern "C" {

PartsRegPassState* parts_reg_batch_state() { return &g_pass; }

int32_t parts_reg_flush(const char* volume_data, const char* volume_detail, int32_t mode, int32_t conflict_mode,
                        PartsRegBatch* batch, LibRecord lib, const char* tag, char* conflict_record, ElemPtr* resume,
                        int32_t* count) {
  // Lets the pass flush once more at its end without a test: after exactly 20 records the third
  // flush finds nothing to send.
  if (batch->count == 0) return 0;
  int32_t index = -1, made = 0;
  const int32_t rc = parts_reg_add_batch(volume_data, volume_detail, mode, conflict_mode, batch->count, batch->flags,
                                         batch->records, batch->elements, lib, tag, &index, &made);
  // 5001 does not mean that the batch came to nothing: own parts the registry took are library
  // parts by then and have to be counted.
  if (rc == 0 || rc == kPassKnownId) *count += made;
  if (rc == kPassKnownId && index >= 0) {
    // Has to come before pass_empty, which blanks the record that index points to.
    std::memcpy(conflict_record, batch->records + 340 * index, 340);
    *resume = batch->elements[index];
  }
  pass_empty(batch);
  return rc;
}

// With O for another kind and L for a library part, O1 L1 O2 L2 becomes L1 O1 O2 L2 and then L1 L2
// O2 O1: library parts keep their order, the others may not. A list already in order is left as it
// is.
void parts_libparts_first(int32_t model, int32_t list) {
  WorkNode* earliest = nullptr;  // the earliest node met of another kind
  for (auto* n = static_cast<WorkNode*>(C_parts_gethead(list)); n && n->element != 0; n = n->forward) {
    const ElemPtr header{model, n->element};
    if (C_mgqry_getgt(&header) != ELEM_PART_HEADER) continue;
    if (!pass_library_kind(C_mgqry_getsgt(&header))) {
      if (!earliest) earliest = n;
      continue;
    }
    if (!earliest) continue;
    // The contents from the element word up to the forward link trade
    // places; the links stay.
    constexpr size_t from = offsetof(WorkNode, element), to = offsetof(WorkNode, forward);
    // Just the bytes between the two offsets move, so a WorkNode member that belongs to the part
    // must be declared between element and forward, or it stays with the wrong part.
    char held[to - from];
    std::memcpy(held, reinterpret_cast<char*>(n) + from, to - from);
    std::memcpy(reinterpret_cast<char*>(n) + from, reinterpret_cast<char*>(earliest) + from, to - from);
    std::memcpy(reinterpret_cast<char*>(earliest) + from, held, to - from);
    // If earliest stood directly before n, its successor is n itself, which now holds the part of
    // the other kind.
    earliest = earliest->forward;
  }
}

int32_t parts_reg_register(int32_t whole_model, int32_t mode, int32_t conflict_mode, const char* volume_data,
                           const char* volume_detail, LibRecord lib, const char* drawing, int32_t* conflict,
                           char* conflict_record, int32_t* count, ElemPtr* resume) {
  *conflict = 0;
  *count = 0;
  *resume = ElemPtr{0, 0};
  std::memset(conflict_record, 0, 340);
  char tag[kPartsProcessTagChars + 1] = {};
  parts_process_tag(1, tag);

  // A continuation goes on from the part a stopped first pass kept; a
  // pass in mode 2 after a first pass that did not stop has nothing to go
  // on from and starts from the first part.
  bool continuation = false;
  ElemPtr resume_at{0, 0};
  if (mode == 1) {
    g_pass.first_call = 1;
    g_pass.resume = ElemPtr{0, 0};
  } else if (mode == 2 && g_pass.first_call != 0) {
    // Used up here: a second mode-2 call in a row finds first_call 0, collects again and starts
    // from the first part.
    g_pass.first_call = 0;
    continuation = !elem_is_null(g_pass.resume);
    // Saved before the next line clears it; the loop compares against this copy.
    resume_at = g_pass.resume;
    g_pass.resume = ElemPtr{0, 0};
  } else {
    g_pass.first_call = 0;
    g_pass.resume = ElemPtr{0, 0};
  }

  const int32_t model = MD.current_instance;
  if (!continuation) {
    PartId refused_id{};
    ElemPtr refused{0, 0};
    const int32_t rc = pass_collect(mode, whole_model, &refused_id, &refused);
    if (mode == 0 || mode == 10) C_parts_clrarea(3);
    if (rc == PARTS_NO_MEMORY) {
      C_parts_clrarea(1);
      return PARTS_NO_MEMORY;
    }
    // In modes 1 and 2 a refusal is reported through *conflict and the pass still goes on to
    // register.
    if (rc != 0) {
      *conflict = rc;
      if (mode == 0 || mode == 10) {
        pass_put_id(conflict_record, refused_id);
        *resume = refused;
      }
    }
    if (mode == 0 || mode == 10) return 0;
  }
  parts_libparts_first(model, 1);

  PartsRegBatch batch{};
  pass_empty(&batch);
  ElemPtr stopped{0, 0};
  int32_t result = 0;
  bool skipping = continuation;
  for (auto* n = static_cast<WorkNode*>(C_parts_gethead(1)); n && n->element != 0 && result == 0; n = n->forward) {
    const ElemPtr header{model, n->element};
    if (C_mgqry_getgt(&header) != ELEM_PART_HEADER) continue;
    ElemPtr part{0, 0};
    int32_t kind = 0;
    if (C_meqry_getpaptr(&header, &part) != 0 || C_parts_ckpakind(&part, &kind) != 0) continue;
    if (kind == PART_KIND_REFERENCE) continue;
    if (skipping) {
      // Everything before the kept part is passed over. That part itself is handled again, and
      // this time conflict_mode decides about it.
      if (part != resume_at) continue;
      skipping = false;
    }
    const bool library = pass_library_kind(kind);
    if (library) {
      char name[9] = {};
      // Library parts of another library than the one being registered are left out.
      if (C_parts_gtlibnam(&part, name) != 0 || std::memcmp(name, lib.name, 8) != 0) continue;
    }
    PartId id{};
    if (C_parts_gtpartid(PARTS_ID_AND_SUFFIX, &part, &id) != 0) continue;
    // Flag 1 searches by id with any suffix, so an own part conflicts on its id alone. The call
    // also fills the data fields of node n.
    const int32_t found = parts_reg_find_id(1, volume_data, volume_detail, library ? 1 : 0, id, lib, n);
    if (found < 0) {
      // The nonzero result also keeps the flush after the loop from sending the records still
      // waiting.
      result = kPassRegistryFailure;
      break;
    }
    if (!library && found == 1) {
      if (mode == 1) {
        pass_put_id(conflict_record, id);
        stopped = part;
        int32_t made = 0;
        char ignored[340];
        ElemPtr ignored_part{0, 0};
        // A continuation starts at the stopped part, so the records gathered before it must go out
        // now. The throwaway arguments keep a known id met in this flush from replacing the one
        // just noted; a result such as 5003 does replace 5001.
        const int32_t rc = parts_reg_flush(volume_data, volume_detail, mode, conflict_mode, &batch, lib, tag, ignored,
                                           &ignored_part, &made);
        *count += made;
        result = rc == 0 || rc == kPassKnownId ? kPassKnownId : rc;
        break;
      }
      if (conflict_mode == 1) continue;
    }
    if (library && found == 1) continue;
    // Built directly in the next free slot. count rises only once the record is accepted, so a
    // rejected slot is blanked and used again.
    char* record = batch.records + 340 * batch.count;
    if (parts_reg_record(&part, library ? 1 : 0, n, drawing, lib, record) != 0) {
      std::memset(record, ' ', 340);
      continue;
    }
    if (library && pass_batch_has_library(batch, record)) {
      std::memset(record, ' ', 340);
      continue;
    }
    if (!library) n->flags |= PARTS_NODE_MARK4;
    n->flags |= PARTS_NODE_MARK2;
    batch.flags[batch.count] = library ? 1 : 0;
    batch.elements[batch.count] = part;
    ++batch.count;
    // Sending at ten keeps count below the array size, so the slot taken above exists on every
    // round.
    if (batch.count == kPartsBatchRecords)
      result = parts_reg_flush(volume_data, volume_detail, mode, conflict_mode, &batch, lib, tag, conflict_record,
                               &stopped, count);
  }
  if (result == 0) result = parts_reg_flush(volume_data, volume_detail, mode, conflict_mode, &batch, lib, tag,
                                            conflict_record, &stopped, count);
  C_parts_clrarea(1);
  if (result == kPassKnownId) {
    // After a mode-1 pass first_call is still 1, and together with this part it makes the next
    // mode-2 call a continuation.
    g_pass.resume = stopped;
    *resume = stopped;
  }
  return result;
}

}  // extern "C"

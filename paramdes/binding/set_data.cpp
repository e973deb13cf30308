/*
 * Packs, unpacks and walks the SetData words of constraint sets, and finds the members and parents
 * of sets. sdata_load copies a set's words out of the drawing, and sdata_walk splits them into
 * groups and records using the header and record helpers. Each record carries its word offset,
 * which sdata_store_node takes to write a node handle back to the element.
 */
#include "paramdes/binding/set_data.h"

#include <cstdio>

#include "paramdes/solver/ksl.h"
#include "platform/coreutil/coreutil.h"

namespace {

// Indexed by the code stored in group headers, so changing the order would change the meaning of
// existing sets.
constexpr GeomConCode kGeomConTable[kPduGeomConCodes] = {
    {0, ksl::KSL_COINCIDENT}, {0, ksl::KSL_TANGENT}, {0, ksl::KSL_CONCENTRIC}, {0, ksl::KSL_PARALLEL},
    {0, ksl::KSL_PERPENDICULAR}, {0, -1}, {0, -2},
};

int32_t sdata_low_half(int32_t w) { return static_cast<int16_t>(static_cast<uint32_t>(w) & 0xFFFF); }
int32_t sdata_high_half(int32_t w) { return static_cast<int16_t>(static_cast<uint32_t>(w) >> 16); }
// The low value is masked because the sign bits of a negative one would overwrite the high half:
// -2 and 3 pack to 0x0003FFFE. Values outside the signed 16-bit range lose their upper bits.
int32_t sdata_halves(int32_t low, int32_t high) {
  return static_cast<int32_t>((static_cast<uint32_t>(low) & 0xFFFF) | (static_cast<uint32_t>(high) << 16));
}

int32_t sdata_record_words(int32_t format) { return format == 1 ? 3 : 2; }

}  // namespace

extern "C" {

const GeomConCode* pdu_geomcon(int32_t code) {
  return code >= 0 && code < kPduGeomConCodes ? &kGeomConTable[code] : nullptr;
}

// Format 1, code -1 and count 2 give 0x000201FF. Masking the code to a byte keeps its sign bits
// out of the format.
void pdu_sdata_sethdr(int32_t* word, int32_t format, int32_t code, int32_t count) {
  uint32_t low = ((static_cast<uint32_t>(format) << 8) | (static_cast<uint32_t>(code) & 0xFF)) & 0xFFFF;
  *word = static_cast<int32_t>(low | (static_cast<uint32_t>(count) << 16));
}

void pdu_sdata_hdr(int32_t word, int32_t* format, int32_t* code, int32_t* count) {
  uint32_t w = static_cast<uint32_t>(word);
  *format = static_cast<int32_t>((w & 0xFFFF) >> 8);
  *code = static_cast<int8_t>(w & 0xFF);
  *count = static_cast<int32_t>(w >> 16);
}

int32_t pdu_sdata_pos(int32_t format, int32_t, int32_t i) { return i * sdata_record_words(format) + 1; }

void pdu_sdata_put(int32_t* record, int32_t format, int32_t node, const int32_t values[4]) {
  record[0] = node;
  record[1] = sdata_halves(values[0], values[1]);
  if (format == 1) record[2] = sdata_halves(values[2], values[3]);
}

void pdu_sdata_get(const int32_t* record, int32_t format, int32_t* node, int32_t values[4]) {
  *node = record[0];
  values[0] = sdata_low_half(record[1]);
  values[1] = sdata_high_half(record[1]);
  // In format 0 the record ends after two words, so record[2] would belong to the next record or
  // lie past the data.
  values[2] = format == 1 ? sdata_low_half(record[2]) : 0;
  values[3] = format == 1 ? sdata_high_half(record[2]) : 0;
}

}  // extern "C"

namespace pdu {

// A set whose SetData has length 0 loads successfully with no words. After a failed read the words
// may be zero filler, so use them only when the answer is true.
bool sdata_load(const ElemPtr& set, SetData* out) {
  out->words.clear();
  if (!set_member(set, 0, &out->element)) return false;
  int32_t type = 0, sub = 0, third = 0, length = 0;
  if (C_mgqry_gethdr(&out->element, &type, &sub, &third, &length) != 0 || length < 0) return false;
  out->words.assign(static_cast<size_t>(length), 0);
  return length == 0 || C_mgqry_retrve_l(&out->element, length, 0, out->words.data()) == 0;
}

void sdata_walk(const std::vector<int32_t>& words, bool first_group_only,
                const std::function<void(const SetRecord&)>& visit) {
  const int64_t size = static_cast<int64_t>(words.size());
  int64_t at = 0;
  for (int32_t group = 0; at < size; ++group) {
    int32_t format, code, count;
    pdu_sdata_hdr(words[static_cast<size_t>(at)], &format, &code, &count);
    // A broken header says nothing reliable about where the next group
    // starts, and a count past the end would read beyond the data: the
    // rest of the set stays unread.
    if ((format != 0 && format != 1) || at + 1 + int64_t{count} * sdata_record_words(format) > size) {
      std::fputs("set data broken!\n", stdout);
      return;
    }
    for (int32_t i = 0; i < count; ++i) {
      SetRecord r{};
      r.format = format;
      r.code = code;
      r.group = group;
      r.index = i;
      r.offset = static_cast<int32_t>(at + pdu_sdata_pos(format, code, i));
      pdu_sdata_get(&words[static_cast<size_t>(r.offset)], format, &r.node, r.values);
      visit(r);
    }
    if (first_group_only) return;
    // Two records in format 0 take 1 + 2 * 2 = 5 words, so the next header is at word 5. An empty
    // group still advances by its header, so the walk always ends.
    at += 1 + int64_t{count} * sdata_record_words(format);
  }
}

// The node is the first word of a record, so SetRecord::offset can be passed as it is. Words
// loaded earlier by sdata_load do not see the change.
bool sdata_store_node(const ElemPtr& sdata, int32_t offset, int32_t node) {
  return C_mgrpl_replce_l(&sdata, 1, offset, &node) == 0;
}

bool set_member(const ElemPtr& set, int32_t i, ElemPtr* member) {
  *member = ElemPtr{0, 0};
  if (i < 0) return false;
  // A null member counts as missing, even when the query itself succeeds.
  return C_meqry_getmem(&set, 1, i, member) == 1 && !elem_is_null(*member);
}

int32_t member_count(const ElemPtr& set) {
  int32_t is_set = 0, members = 0, parents = 0;
  C_meqry_qryset(&set, &is_set, &members, &parents);
  return members;
}

std::vector<ElemPtr> parent_sets(const ElemPtr& e, int32_t type, int32_t kind) {
  std::vector<ElemPtr> out;
  int32_t is_set = 0, members = 0, parents = 0;
  C_meqry_qryset(&e, &is_set, &members, &parents);
  for (int32_t i = 0; i < parents; ++i) {
    ElemPtr p{};
    // Parents that cannot be fetched are left out, so the result may be shorter than the parent
    // count.
    if (C_mgqry_getpar(&e, 1, i, &p) == 1 && C_mgqry_getgt(&p) == type && (kind == -1 || C_mgqry_getsgt(&p) == kind))
      out.push_back(p);
  }
  return out;
}

}  // namespace pdu

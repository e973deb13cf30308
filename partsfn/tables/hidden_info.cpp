// Hidden information on elements: what hidden-line processing records on
// the points, lines, arcs and curves that lie behind parts, the model's
// hidden-line style and the work bits of a selective run.
#include "partsfn/tables/hidden_info.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

// Lengths are in 32-bit words, so a curve record is five doubles: a slot whose first word is the
// style, then segment and fraction of the start and of the end. A line or arc record is three: the
// style slot, start and end.
constexpr int32_t kHdCurveWords = 10;
constexpr int32_t kHdLineWords = 6;
// Largest record the model database keeps (its length lies in 16 bits).
constexpr int32_t kHdMaxRecordWords = 0xFFFE;

bool hd_info_type(int32_t type) {
  return type == ELEM_POINT || type == ELEM_LINE || type == ELEM_CIRCLE || type == ELEM_CURVE_15 ||
         type == ELEM_CURVE_21;
}

// Only the low 16 bits are judged, as a signed number, so 0x10003 passes as style 3.
bool hd_valid_style(int32_t word) {
  const auto s = static_cast<int16_t>(word & 0xFFFF);
  return (s >= 0 && s <= 6) || s == 9;
}

// Words of one interval record of the element type, 0 for a point.
int32_t hd_record_words(int32_t type) {
  if (type == ELEM_LINE || type == ELEM_CIRCLE) return kHdLineWords;
  if (type == ELEM_CURVE_15 || type == ELEM_CURVE_21) return kHdCurveWords;
  return 0;
}

// The element's type, or a result code: -1 invalid pointer, -2 a type that
// carries no hidden information.
int32_t hd_checked_type(const ElemPtr* e) {
  // Status starts at 1, so a check that returns without setting it counts as a failure.
  int32_t status = 1;
  if (!e || C_mgqry_ptrchk(e, &status) != 0 || status != 0) return kHdBadPointer;
  const int32_t type = C_mgqry_getgt(e);
  return hd_info_type(type) ? type : kHdBadType;
}

int32_t hd_write_result(int32_t rc) {
  if (rc == 0) return kHdOk;
  return rc == kCoreStoreRefused ? kHdRefused : kHdNoMemory;
}

// Reads, changes and writes back the whole work word, so the other bits keep their values.
int32_t hd_set_work_bit(const ElemPtr* e, int32_t bit, bool on) {
  const int32_t w = C_mgqry_getwork(e);
  C_mgrpl_chgwork(e, on ? (w | bit) : (w & ~bit));
  return 0;
}

// The interval records as they are stored, checked against the record's
// length: the count never reaches beyond the words the record holds.
int32_t hd_read_records(const ElemPtr* e, int32_t type, std::vector<int32_t>& words) {
  int32_t length = 0;
  // The length includes the count word, so anything below 1 has no count to read.
  if (C_parts_adsublen(e, 1, kHiddenInfoCode, &length) != 0 || length < 1) return kHdNone;
  words.assign(static_cast<size_t>(length), 0);
  int32_t got = 0;
  if (C_mgqry_retadta(e, length, 1, kHiddenInfoCode, &got, words.data()) != 0 || got != length) return kHdNone;
  const int32_t n = words[0];
  // The product is taken in 64 bits so that a huge stored count cannot wrap round and pass the
  // check. Two line records need 12 words, hence a length of at least 13.
  const int64_t need = static_cast<int64_t>(n) * hd_record_words(type);
  if (n < 0 || need > length - 1) return kHdNone;
  return n;
}

}  // namespace

double parts_hidden_tol() { return UNITS.distance_tol / 10.0; }

// Merges two lists of start and end pairs, each already sorted by start, always taking the lower
// start next. Intervals that overlap or touch are joined: 0-2, 5-6 with 1-3 gives 0-3, 5-6 and the
// answer 4, the number of doubles written. An odd last value is dropped, and `out` needs room for
// na + nb doubles.
int32_t parts_union_intervals(const double* a, int32_t na, const double* b, int32_t nb, double* out) {
  na &= ~1;
  nb &= ~1;
  int32_t i = 0, j = 0, n = 0;
  bool open = false;
  double cur_end = 0.0;
  while (i < na || j < nb) {
    const double* next;
    if (j >= nb || (i < na && a[i] <= b[j])) {
      next = a + i;
      i += 2;
    } else {
      next = b + j;
      j += 2;
    }
    // The running interval is written out only when the next start lies beyond its end, since
    // until then a later interval may still lengthen it.
    if (open && next[0] <= cur_end) {
      if (next[1] > cur_end) cur_end = next[1];
      continue;
    }
    if (open) out[n++] = cur_end;
    out[n++] = next[0];
    cur_end = next[1];
    open = true;
  }
  if (open) out[n++] = cur_end;
  return n;
}

bool parts_is_hiding_member(const ElemPtr* e) { return (C_mgqry_getwork(e) & kHidingMemberBit) != 0; }
bool parts_is_hidden_member(const ElemPtr* e) { return (C_mgqry_getwork(e) & kHiddenMemberBit) != 0; }

extern "C" {

// The style is kept on element 1 of the model. The stored word is returned whole, although only
// its low half is checked.
int32_t C_parts_gethdsty(int32_t model) {
  const ElemPtr header{model, 1};
  int32_t n = 0, word = 0;
  if (C_mgqry_retadta(&header, 1, 1, kHiddenStyleCode, &n, &word) != 0) return kHdNoStyle;
  if (n < 1 || !hd_valid_style(word)) return kHdBadStyle;
  return word;
}

// Writes to the current model only, whereas the reading function takes any model number.
int32_t C_parts_sethdsty(int32_t style) {
  if (!hd_valid_style(style)) return kHdBadStyle;
  const ElemPtr header{MD.current_model, 1};
  return C_mgrpl_repadta(&header, 1, kHiddenStyleCode, 1, &style) == 0 ? kHdOk : kHdNoMemory;
}

// Reads just the first stored word. The count is not compared with the record's length here;
// hd_read_records does that before records are copied.
int32_t C_parts_gethdnum(const ElemPtr* e) {
  const int32_t type = hd_checked_type(e);
  if (type < 0) return type;
  int32_t n = 0, count = 0;
  if (C_mgqry_retadta(e, 1, 1, kHiddenInfoCode, &n, &count) != 0 || n < 1) return kHdNone;
  return count;
}

// Answers the number of records and copies them without the leading count. With null `records` it
// only counts; otherwise the caller must have room for all of them, 6 or 10 words each. A point
// has a count but no records, so nothing is copied.
int32_t C_parts_gethdinf(const ElemPtr* e, double* records) {
  const int32_t type = hd_checked_type(e);
  if (type < 0) return type;
  if (type == ELEM_POINT) return C_parts_gethdnum(e);
  // Allocation failure becomes a result code here, because an exception must not pass into C
  // callers.
  try {
    std::vector<int32_t> words;
    const int32_t n = hd_read_records(e, type, words);
    if (n > 0 && records)
      std::memcpy(records, words.data() + 1, sizeof(int32_t) * static_cast<size_t>(n) * hd_record_words(type));
    return n;
  } catch (const std::bad_alloc&) {
    return kHdNoMemory;
  }
}

// Replaces the whole hidden information of the element. A point takes count 0 or 1 and needs no
// records; the other types need at least one record.
int32_t C_parts_sethdinf(const ElemPtr* e, int32_t count, const double* records) {
  const int32_t type = hd_checked_type(e);
  if (type < 0) return type;
  if (type == ELEM_POINT ? (count != 0 && count != 1) : count <= 0) return kHdBadCount;
  const int64_t words = 1 + static_cast<int64_t>(count) * hd_record_words(type);
  // The size limit allows 10922 line or arc records (65533 words with the count) or 6553 curve
  // records; more are answered with kHdNoMemory.
  if (words > kHdMaxRecordWords || (words > 1 && !records)) return kHdNoMemory;
  try {
    std::vector<int32_t> buffer(static_cast<size_t>(words));
    buffer[0] = count;
    if (words > 1) std::memcpy(buffer.data() + 1, records, sizeof(int32_t) * static_cast<size_t>(words - 1));
    const int32_t rc = hd_write_result(
        C_mgrpl_repadta(e, 1, kHiddenInfoCode, static_cast<int32_t>(words), buffer.data()));
    // The mark follows the information: a refused write leaves the
    // element as it was.
    if (rc == kHdOk) C_merpl_sthiden(1, e);
    return rc;
  } catch (const std::bad_alloc&) {
    return kHdNoMemory;
  }
}

void C_parts_rmvhdinf(const ElemPtr* e) {
  if (!e || !hd_info_type(C_mgqry_getgt(e))) return;
  // The hidden mark is cleared only once the information is really deleted, so the two stay in
  // step.
  if (C_meers_deladta(e, 1, kHiddenInfoCode) == 0) C_merpl_sthiden(0, e);
}

// Joins new intervals with those already stored, rewrites all records and then gives every one of
// them `style`; the styles the old records had are not kept. For curves each parameter is segment
// plus fraction, so 2.5 is the middle of segment 2.
int32_t C_parts_addhdxpt(const ElemPtr* e, const double* params, int32_t count, int32_t style) {
  int32_t type = 0;
  if (!e || C_mgqry_gethdr(e, &type, nullptr, nullptr, nullptr) != 0) return kHdBadPointer;
  if (type != ELEM_LINE && type != ELEM_CIRCLE && type != ELEM_CURVE_15 && type != ELEM_CURVE_21)
    return kHdBadType;
  int32_t have = C_parts_gethdnum(e);
  if (have == kHdBadPointer || have == kHdBadType) return have;
  // Any other negative answer means there is nothing stored yet to merge with.
  if (have < 0) have = 0;
  // Without usable parameters the stored intervals are still rewritten, so such a call just
  // restyles them.
  if (count < 0 || (count > 0 && !params)) count = 0;
  count &= ~1;
  const bool curve = type == ELEM_CURVE_15 || type == ELEM_CURVE_21;
  const int32_t rec = hd_record_words(type);
  const double tol = parts_hidden_tol();
  try {
    std::vector<double> old;
    if (have > 0) {
      // The records as stored, their count checked against their length.
      std::vector<int32_t> words;
      const int32_t n = hd_read_records(e, type, words);
      // Stored records that fail the length check end the call before anything is overwritten.
      if (n < 0) return kHdNoMemory;
      std::vector<double> slots(static_cast<size_t>(n) * rec / 2);
      if (!slots.empty()) std::memcpy(slots.data(), words.data() + 1, sizeof(double) * slots.size());
      for (int32_t k = 0; k < n; ++k) {
        const double* s = &slots[static_cast<size_t>(k) * rec / 2];
        if (curve) {
          old.push_back(s[1] + s[2]);
          old.push_back(s[3] + s[4]);
        } else {
          old.push_back(s[1]);
          old.push_back(s[2]);
        }
      }
    }
    bool wrapped = false;
    if (type == ELEM_CURVE_15) {
      double h[4] = {};
      if (C_mgqry_retrve(e, 4, 0, h) != 0) return kHdNoMemory;
      const double start = h[0] + h[1];
      // The shown range crosses the seam when its end lies below its start. Stored values below
      // the start are then raised by 4 so that they sort after it: with start 3.5, 1.25 becomes
      // 5.25. The values in `params` are compared as given, not raised.
      wrapped = h[2] + h[3] < start;
      if (wrapped)
        for (double& v : old)
          if (v < start) v += 4.0;
    }
    std::vector<double> merged;
    if (old.empty()) {
      // With nothing stored, the new intervals are taken in the order given, neither sorted nor
      // joined.
      merged.assign(params, params + count);
    } else {
      merged.resize(old.size() + static_cast<size_t>(count));
      merged.resize(static_cast<size_t>(parts_union_intervals(
          old.data(), static_cast<int32_t>(old.size()), params, count, merged.data())));
    }
    const int32_t n = static_cast<int32_t>(merged.size() / 2);
    // Count 0 is refused for these types, so an empty result ends in kHdBadCount with nothing
    // written.
    if (n == 0) return C_parts_sethdinf(e, 0, nullptr);
    std::vector<double> slots(static_cast<size_t>(n) * rec / 2, 0.0);
    for (int32_t k = 0; k < n; ++k) {
      double* s = &slots[static_cast<size_t>(k) * rec / 2];
      if (!curve) {
        s[1] = merged[2 * k];
        s[2] = merged[2 * k + 1];
        continue;
      }
      for (int end = 0; end < 2; ++end) {
        const double p = merged[2 * k + end];
        double whole = std::floor(p), frac = p - whole;
        // A value on a segment boundary is stored as the end of the earlier segment: 3.0 becomes
        // segment 2, fraction 1. Only 1.0 stays segment 1, fraction 0, having no segment before
        // it.
        if (std::fabs(whole - 1.0) >= tol && std::fabs(frac) < tol) {
          whole -= 1.0;
          frac = 1.0;
        }
        // Undoes the raising, 5.25 becoming segment 1, fraction 0.25. It must follow the boundary
        // step, which turns 5.0 into segment 4, fraction 1, and so leaves the seam at the end of
        // segment 4.
        if (wrapped && whole > 4.0) whole -= 4.0;
        s[1 + 2 * end] = whole;
        s[2 + 2 * end] = frac;
      }
    }
    const int32_t rc = C_parts_sethdinf(e, n, slots.data());
    if (rc != kHdOk) return rc;
  } catch (const std::bad_alloc&) {
    return kHdNoMemory;
  }
  // Styles come last because the records were just written with a zero style word and must exist
  // before C_parts_sethdls accepts their numbers.
  const int32_t total = C_parts_gethdnum(e);
  for (int32_t k = 1; k <= total; ++k) C_parts_sethdls(e, k, style);
  return kHdOk;
}

int32_t C_parts_gethdls(const ElemPtr* e, int32_t k) {
  const int32_t type = hd_checked_type(e);
  if (type < 0) return type;
  const int32_t n = C_parts_gethdnum(e);
  const int32_t rec = hd_record_words(type);
  // Records are numbered from 1 and follow the count word, so line record 3 has its style word at
  // 13. The 64-bit product keeps a large k from overflowing before the range test.
  const int64_t at = static_cast<int64_t>(rec) * (k - 1) + 1;
  if (rec == 0 || k < 1 || n < k || at > kHdMaxRecordWords) return kHdNone;
  int32_t word = 0;
  if (C_mgqry_rtsbdt_l(e, 1, kHiddenInfoCode, static_cast<int32_t>(at), &word) != 0) return kHdNone;
  return word;
}

// The style word is stored as given, without a validity check; C_parts_chkhdls judges it on
// reading.
int32_t C_parts_sethdls(const ElemPtr* e, int32_t k, int32_t style) {
  const int32_t type = hd_checked_type(e);
  if (type < 0) return type;
  const int32_t n = C_parts_gethdnum(e);
  const int32_t rec = hd_record_words(type);
  const int64_t at = static_cast<int64_t>(rec) * (k - 1) + 1;
  if (rec == 0 || k < 1 || n < k || at > kHdMaxRecordWords) return kHdNone;
  if (C_mgrpl_rpsbdt_l(e, 1, kHiddenInfoCode, static_cast<int32_t>(at), style) != 0) return kHdNone;
  return kHdOk;
}

// A record's own style is stored with 10000 added, which tells an explicit style 0 (10000) from an
// unset word (0). So 10003 gives 3, while 3 or 10007 gives the default.
int32_t C_parts_chkhdls(const ElemPtr* e, int32_t k, int32_t default_style, int32_t* style) {
  const int32_t word = C_parts_gethdls(e, k);
  int32_t result = default_style;
  if (word > 9999 && hd_valid_style(word - 10000)) result = static_cast<int16_t>((word - 10000) & 0xFFFF);
  if (style) *style = result;
  return result;
}

// Walks the attached data in the element's block to the wanted occurrence of `code`, counted from
// 1. The length given excludes the header word, and `length` is left untouched when the answer is
// 1.
int32_t C_parts_adsublen(const ElemPtr* e, int32_t occurrence, int32_t code, int32_t* length) {
  int32_t start = 0, block = 0;
  if (!e || occurrence < 1 || C_mgqry_ptrck2(e, &start, &block) != 0 || start <= 0 || block <= 2) return 1;
  if (e->model < 1 || e->model > kCoredataMaxInstances) return 1;
  const MdInstance& inst = MD.instance[e->model - 1];
  if (!inst.data_area || static_cast<int64_t>(start) + block - 1 > inst.data_capacity) return 1;
  const int32_t* area = inst.data_area;
  int32_t found = 0;
  for (int32_t pos = start + 2; pos < start + block;) {
    // The header holds the code in its high half and the word count, itself included, in its low
    // half. The mask after the shift removes the sign bits of a negative header.
    const int32_t header = area[pos];
    const int32_t words = header & 0xFFFF;
    if (((header >> 16) & 0xFFFF) == (code & 0xFFFF) && ++found == occurrence) {
      if (length) *length = words - 1;
      return 0;
    }
    // A zero count would never advance, so the walk stops there.
    if (words <= 0) break;
    pos += words;
  }
  return 1;
}

int32_t C_parts_SetHidingMember(const ElemPtr* e) { return hd_set_work_bit(e, kHidingMemberBit, true); }
int32_t C_parts_ResetHidingMember(const ElemPtr* e) { return hd_set_work_bit(e, kHidingMemberBit, false); }
int32_t C_parts_SetHiddenMember(const ElemPtr* e) { return hd_set_work_bit(e, kHiddenMemberBit, true); }
int32_t C_parts_ResetHiddenMember(const ElemPtr* e) { return hd_set_work_bit(e, kHiddenMemberBit, false); }

// Zeroes the entire work word of each element visited, not just the two member bits.
int32_t C_parts_ClearWorkAll() {
  ElemPtr e{0, 0}, next{0, 0};
  while (C_mgqry_nexte(&e, &next) == 0 && next.elem != 0) {
    C_mgrpl_chgwork(&next, 0);
    e = next;
  }
  return 0;
}

}  // extern "C"

// Attribute elements (type 3008) and the elements attached to them, and
// texts stored and read whole at one anchor.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_db.h"

namespace {

constexpr int32_t kAttributeType = 3008;
// The two head words precede the caller's own words in the element's data: C_mecrt_makatt writes
// them, C_merpl_attatt reads word 1 as its slot limit and C_meqry_attqry skips both.
constexpr int32_t kAttrHeadWords = 2;  // kind, slot count

// Tested before the head words are read, so that a missing header, another element type or data
// shorter than two words is never taken for an attribute.
bool attribute_live(const ElemPtr& a) {
  const int32_t* h = cu::hdr(a);
  return h && h[cu::kHType] == kAttributeType && cu::data_len(a) >= kAttrHeadWords;
}

}  // namespace

extern "C" {

// The text goes in at one anchor, mode 1 as an ordinary element, mode 3 as a temporary one. out
// must be valid and holds 0/0 after a refusal; status may be null.
int32_t C_merpl_puttxt(int32_t mode, const double* anchor, const int32_t* params, int32_t length, const char* chars,
                       ElemPtr* out, int32_t* status) {
  *out = ElemPtr{0, 0};
  if ((mode != 1 && mode != 3) || !anchor || !params) {
    if (status) *status = kCoreStoreRefused;
    return kCoreStoreRefused;
  }
  ElemPtr made{};
  int32_t st = 0;
  int32_t rc = C_cptxt_maktxt(0, KANJI.next_text_set, anchor, params, length, chars, &made, &st);
  if (rc == 0 && mode == 3) {
    // Temporary: the same words stored as a temporary element.
    std::vector<int32_t> words(static_cast<size_t>(C_mgqry_getdleng(&made)));
    // The data must be read before the erase below, because made is the only pointer to it and is
    // then overwritten with the new element.
    C_mgqry_retrve_l(&made, static_cast<int32_t>(words.size()), 0, words.data());
    int32_t erased = 0;
    C_mgers_erasez(&made, &erased);
    // Word 2 left at 0 makes the element temporary; C_mecrt_makatt stores 1 there.
    int32_t tmpl[kElemAttrWords] = {ELEM_TEXT, KANJI.next_text_set, 0};
    tmpl[4] = COLR.colour;
    rc = C_mgcrt_stoelt_l(tmpl, static_cast<int32_t>(words.size()), words.data(), &made, &st);
  }
  if (rc != 0) {
    if (status) *status = kCoreStoreRefused;
    return kCoreStoreRefused;
  }
  *out = made;
  if (status) *status = 0;
  return 0;
}

// On failure length, anchor and params stay as they were. chars goes straight to the reader, so
// the caller provides the room.
int32_t C_cptxt_gettxt(const ElemPtr* text, char* chars, int32_t* length, double* anchor, int32_t* params) {
  double positions[6] = {};
  int32_t p[kTextParamWords] = {};
  int32_t n = 0, status = 0;
  if (C_cptxt_brktxt(0, text, nullptr, positions, p, &n, chars, &status) != 0) return 1;
  if (length) *length = n;
  if (anchor) std::memcpy(anchor, positions, sizeof(double) * 2);
  if (params) std::memcpy(params, p, sizeof p);
  return 0;
}

int32_t C_mecrt_makatt(int32_t subtype, int32_t kind, int32_t slots, int32_t nwords, const int32_t* words,
                       ElemPtr* out, int32_t* status) {
  *out = ElemPtr{0, 0};
  if (slots < 0 || nwords < 0 || (nwords > 0 && !words)) {
    if (status) *status = kCoreStoreRefused;
    return kCoreStoreRefused;
  }
  // Kind 7 with 3 slots and two words a, b is stored as {7, 3, a, b}.
  std::vector<int32_t> data{kind, slots};
  if (nwords > 0) data.insert(data.end(), words, words + nwords);
  int32_t tmpl[kElemAttrWords] = {kAttributeType, subtype, 1};
  return C_mgcrt_stodata(tmpl, static_cast<int32_t>(data.size()), data.data(), out, status);
}

int32_t C_merpl_attatt(const ElemPtr* attribute, int32_t number, const ElemPtr* element) {
  if (!attribute || !element || !attribute_live(*attribute) || !cu::hdr(*element)) return 1;
  // The attachment keeps only the attribute's element number, without its model, so both must lie
  // in the same model for C_meqry_getatt to find it again.
  if (attribute->model != element->model) return 1;
  const int32_t slots = cu::data_words(*attribute)[1];
  if (number < 0 || number >= slots) return 1;
  cu::touch(*element);
  cu::extra(*element).attachments.push_back({attribute->elem, number});
  return 0;
}

int32_t C_meqry_getatt(const ElemPtr* element, int32_t n, int32_t index, ElemPtr* out) {
  if (!element || !cu::hdr(*element) || n <= 0 || index < 0) return 0;
  int32_t seen = 0, written = 0;
  for (const auto& [attr, number] : cu::extra(*element).attachments) {
    const ElemPtr a{element->model, attr};
    if (!attribute_live(a)) continue;
    // index counts live attachments only: with A, B, C live, index 1 and n 2 skip A and give B and
    // C.
    if (seen++ < index) continue;
    out[written++] = a;
    if (written == n) break;
  }
  return written;
}

int32_t C_meqry_attqry(const ElemPtr* attribute, int32_t* kind, int32_t* slots, int32_t max_words, int32_t* words,
                       int32_t* nwords) {
  if (!attribute || !attribute_live(*attribute)) return 1;
  const int32_t* w = cu::data_words(*attribute);
  const int32_t len = cu::data_len(*attribute) - kAttrHeadWords;
  if (kind) *kind = w[0];
  if (slots) *slots = w[1];
  // The full count is reported even when max_words cuts the copy: 3 words with max_words 2 copy 2
  // and report 3.
  if (nwords) *nwords = len;
  if (words && max_words > 0) std::memcpy(words, w + kAttrHeadWords, sizeof(int32_t) * std::min(max_words, len));
  return 0;
}

}  // extern "C"

// The attributes of a part on its part header, and the description rule
// among own parts with one id.
#include "partsfn/model/part_attributes.h"

#include <algorithm>
#include <cstring>

#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_searches.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace parts_attrs {

using namespace parts_links;

// The id item 5040: 16 id characters, then 4 suffix characters.
struct IdItem {
  // Blank-padded and without a terminator, so it is compared with memcmp over the full 16
  // characters and not as a C string.
  char id[kPartIdChars];
  char suffix[kPartSuffixChars];
};
static_assert(sizeof(IdItem) == kPartsAttrIdWords * 4, "the id item is 5 words");

// The stored reference index (5044): group, user, drawing name.
constexpr int32_t kRefIndexBytes = kPartsAttrRefIndexWords * 4;

// The kinds that share one description among parts with the same id. Library kinds keep a
// description each, and a reference part belongs to neither group.
bool own_kind(int32_t kind) { return kind == PART_KIND_OWN || kind == PART_KIND_PARAMETRIC; }
bool library_kind(int32_t kind) { return kind == PART_KIND_LIBRARY || kind == PART_KIND_PARAM_LIBRARY; }

// Reads an item of the header into buffer (at most max_words); 0 when it
// is there.
int32_t read_item(const ElemPtr& header, int32_t code, int32_t max_words, void* buffer, int32_t* words = nullptr) {
  // The word count is handed back even when the read fails. A return of 0 only says that the item
  // exists, so callers that need a full item also compare the count with the size they expect.
  int32_t got = 0;
  int32_t rc = C_mgqry_retadta(&header, max_words, 1, code, &got, static_cast<int32_t*>(buffer));
  if (words) *words = got;
  return rc;
}

// Any failure of the replace call is reported as PARTS_MODEL_FULL, whatever its own code was.
int32_t write_item(const ElemPtr& header, int32_t code, int32_t words, const void* buffer) {
  return C_mgrpl_repadta(&header, 1, code, words, static_cast<const int32_t*>(buffer)) == 0 ? PARTS_OK
                                                                                             : PARTS_MODEL_FULL;
}

// The part's header and kind, checked; setters also refuse a part outside
// the active model.
int32_t header_for(const ElemPtr* part, ElemPtr* header, int32_t* kind, bool setter) {
  // The pointer check also delivers the header. The active-model test comes after it, so a setter
  // passes on the check's own error first, and header and kind are already filled when
  // PARTS_BAD_POINTER comes from the model test.
  int32_t rc = C_parts_ckpaptr(part, header);
  if (rc != PARTS_OK) return rc;
  C_parts_ckpakind(part, kind);
  if (setter && part->model != MD.active_instance) return PARTS_BAD_POINTER;
  return PARTS_OK;
}

// A missing or short item gives an id and suffix of blanks, which is how callers recognise a part
// without an id. The read goes to a separate variable so that a partial item cannot disturb those
// blanks.
IdItem stored_id(const ElemPtr& header) {
  IdItem item;
  std::memset(&item, ' ', sizeof item);
  IdItem got;
  int32_t words = 0;
  if (read_item(header, PARTS_ATTR_ID, kPartsAttrIdWords, &got, &words) == 0 && words >= kPartsAttrIdWords) item = got;
  return item;
}

// Only the space character counts as blank; a field of zero bytes does not.
bool blank(const char* text, size_t n) {
  return std::all_of(text, text + n, [](char c) { return c == ' '; });
}

void clear_desc(PartDesc* desc) {
  std::memset(desc, 0, sizeof *desc);
  std::memset(desc->text, ' ', sizeof desc->text);
  desc->mark = kPartDescMark;
}

// The part's own description (5042), at most 106 words.
int32_t read_own_desc(const ElemPtr& header, PartDesc* out) {
  clear_desc(out);
  int32_t buffer[kPartsAttrDescMaxWords] = {};
  int32_t words = 0;
  if (read_item(header, PARTS_ATTR_DESC, kPartsAttrDescMaxWords, buffer, &words) != 0) return PARTS_NO_DESC;
  // Only the words that were stored are copied, so a short item leaves the rest of the description
  // as clear_desc set it, with blanks in the text and not the zeros of the buffer. The two limits
  // keep the copy inside both the structure and the buffer.
  std::memcpy(out, buffer, std::min<size_t>(sizeof *out, static_cast<size_t>(std::min(words, kPartsAttrDescMaxWords)) * 4));
  return PARTS_OK;
}

// Tests for the item alone. A stored description that is blank still counts, so it ends the
// searches in C_parts_gtdesc and C_parts_stdesc.
bool has_own_desc(const ElemPtr& header) {
  int32_t words = 0;
  int32_t buffer[kPartsAttrDescMaxWords];
  return read_item(header, PARTS_ATTR_DESC, kPartsAttrDescMaxWords, buffer, &words) == 0;
}

// The own parts with the 16-character id, in part-header order.
template <class Fn>
void own_parts_with_id(int32_t model, const char* id, Fn fn) {
  // The callback returns true to go on to the next header and false to stop. The suffix is not
  // compared, so parts that differ only in suffix belong to the same group.
  for_each_header(model, [&](const ElemPtr& header) {
    if (!own_kind(C_mgqry_getsgt(&header))) return true;
    IdItem item = stored_id(header);
    if (std::memcmp(item.id, id, kPartIdChars) != 0) return true;
    return fn(header);
  });
}

// The first own part with the id other than `self` when self comes first:
// the header to hand a description to, 0/0 when there is none.
ElemPtr heir_of(const ElemPtr& self, const char* id) {
  // With parts A, B and C on one id in header order, the heir of A is B, and the heir of B or of C
  // is A. The walk stops at the second match because no later one can be the answer. When self is
  // the only match, second is still 0/0.
  ElemPtr first{0, 0}, second{0, 0};
  own_parts_with_id(self.model, id, [&](const ElemPtr& header) {
    if (first.elem == 0) {
      first = header;
      return true;
    }
    second = header;
    return false;
  });
  if (!same(first, self)) return first;
  return second;
}

// The stored form of a description: its head and text area, then one
// entry a line it names.
int32_t write_desc(const ElemPtr& header, const PartDesc& desc) {
  if (header.model != MD.active_instance) return PARTS_BAD_POINTER;
  // The clamp keeps the item length in range whatever line_count says. Each line adds two words,
  // so a count of 3 stores the base words plus 6.
  int32_t entries = std::clamp<int32_t>(desc.line_count, 0, kPartDescLines);
  int32_t buffer[kPartsAttrDescMaxWords] = {};
  std::memcpy(buffer, &desc, sizeof desc);
  return write_item(header, PARTS_ATTR_DESC, kPartsAttrDescBaseWords + 2 * entries, buffer);
}

ElemPtr header_element(const ElemPtr& header) { return element_of(header); }

}  // namespace parts_attrs

extern "C" {

// The output is set to blanks with full lengths before any check, so it is defined on every error
// return. The lengths stay at the full field widths and do not tell how many characters are in
// use.
int32_t C_parts_gtpartid(int32_t flags, const ElemPtr* part, PartId* out) {
  using namespace parts_attrs;
  std::memset(out->id, ' ', sizeof out->id);
  std::memset(out->suffix, ' ', sizeof out->suffix);
  out->id_length = kPartIdChars;
  out->suffix_length = kPartSuffixChars;
  ElemPtr header{0, 0};
  int32_t kind = 0;
  int32_t rc = header_for(part, &header, &kind, false);
  if (rc != PARTS_OK) return rc;
  if (!(flags & (PARTS_CMP_ID | PARTS_CMP_SUFFIX))) return PARTS_BAD_ARG;
  if (kind == PART_KIND_REFERENCE) return PARTS_NO_ID;
  IdItem item;
  int32_t words = 0;
  if (read_item(header, PARTS_ATTR_ID, kPartsAttrIdWords, &item, &words) != 0 || words < kPartsAttrIdWords)
    return PARTS_NO_ID;
  // The half that was not asked for stays blank.
  if (flags & PARTS_CMP_ID) std::memcpy(out->id, item.id, sizeof out->id);
  if (flags & PARTS_CMP_SUFFIX) std::memcpy(out->suffix, item.suffix, sizeof out->suffix);
  return PARTS_OK;
}

int32_t C_parts_stpartid(int32_t flags, const ElemPtr* part, PartId id) {
  using namespace parts_attrs;
  ElemPtr header{0, 0};
  int32_t kind = 0;
  int32_t rc = header_for(part, &header, &kind, true);
  if (rc != PARTS_OK) return rc;
  // Starting from the stored item lets a call that sets only the id or only the suffix write the
  // other half back unchanged.
  IdItem item = stored_id(header);
  if (flags & PARTS_CMP_ID) {
    char fresh[kPartIdChars];
    std::memset(fresh, ' ', sizeof fresh);
    // Copying ends at the given length, at the field width or at a zero byte, whichever comes
    // first; the rest stays blank.
    for (int32_t i = 0; i < std::clamp<int32_t>(id.id_length, 0, kPartIdChars) && id.id[i] != '\0'; ++i)
      fresh[i] = id.id[i];
    // A first id given to a part without one, or the same id set again, moves no description.
    if (own_kind(kind) && !blank(item.id, kPartIdChars) && std::memcmp(item.id, fresh, kPartIdChars) != 0) {
      // The part leaves its old id: its description stays with that id's
      // parts, and it takes over the description of its new id's parts.
      PartDesc own;
      bool new_id_taken = false;
      // This must run before the new id is written: the part still carries its old id, so a match
      // is another part.
      own_parts_with_id(part->model, fresh, [&](const ElemPtr&) {
        new_id_taken = true;
        return false;
      });
      // Say A and B have id X and A holds the description. Renaming A to an unused Y writes the
      // description to B, and A keeps its copy. Renaming A to a Z that C already has also writes
      // it to B, but removes it from A.
      if (read_own_desc(header, &own) == PARTS_OK && !parts_desc_isblank(own)) {
        ElemPtr heir = heir_of(header, item.id);
        if (heir.elem == 0) heir = header;
        if (!same(heir, header) && write_desc(heir, own) != PARTS_OK) return PARTS_MODEL_FULL;
        // A copy left here could come before the new group's own description in header order, and
        // the searches by id would then find it first.
        if (new_id_taken) C_meers_deladta(&header, 1, PARTS_ATTR_DESC);
      } else {
        // The part holds no description itself, so the one shared under its old id is looked up,
        // which works because that id is still stored. It is copied to the part only when the new
        // id has no parts yet; otherwise the part joins that group's description.
        PartDesc by_id;
        if (C_parts_gtdesc(1, part, &by_id) == PARTS_OK && !parts_desc_isblank(by_id) && !new_id_taken &&
            write_desc(header, by_id) != PARTS_OK)
          return PARTS_MODEL_FULL;
      }
    }
    // The id is replaced after the description steps, since they search by the old one. If one of
    // them fails, the old id is still in the model.
    std::memcpy(item.id, fresh, sizeof fresh);
    if (write_item(header, PARTS_ATTR_ID, kPartsAttrIdWords, &item) != PARTS_OK) return PARTS_MODEL_FULL;
  }
  if (flags & PARTS_CMP_SUFFIX) {
    std::memset(item.suffix, ' ', sizeof item.suffix);
    for (int32_t i = 0; i < std::clamp<int32_t>(id.suffix_length, 0, kPartSuffixChars) && id.suffix[i] != '\0';
         ++i)
      item.suffix[i] = id.suffix[i];
    // With both flags set the item is written a second time, now with the new id and the new
    // suffix together.
    if (write_item(header, PARTS_ATTR_ID, kPartsAttrIdWords, &item) != PARTS_OK) return PARTS_MODEL_FULL;
  }
  // A part without an id has no description.
  if (blank(item.id, kPartIdChars)) C_meers_deladta(&header, 1, PARTS_ATTR_DESC);
  return PARTS_OK;
}

int32_t C_parts_gtzvalue(const ElemPtr* part, double* z) {
  using namespace parts_attrs;
  *z = 0.0;
  ElemPtr header{0, 0};
  int32_t kind = 0;
  int32_t rc = header_for(part, &header, &kind, false);
  if (rc != PARTS_OK) return rc;
  if (kind == PART_KIND_REFERENCE) return PARTS_NO_Z;
  // Read into a local value so that the caller's z remains 0.0 when the item is missing or too
  // short.
  double value = 0.0;
  int32_t words = 0;
  if (read_item(header, PARTS_ATTR_Z, kPartsAttrZWords, &value, &words) != 0 || words < kPartsAttrZWords)
    return PARTS_NO_Z;
  *z = value;
  return PARTS_OK;
}

int32_t C_parts_stzvalue(const ElemPtr* part, double z) {
  using namespace parts_attrs;
  ElemPtr header{0, 0};
  int32_t kind = 0;
  int32_t rc = header_for(part, &header, &kind, true);
  if (rc != PARTS_OK) return rc;
  return write_item(header, PARTS_ATTR_Z, kPartsAttrZWords, &z);
}

// Reads the item on this part's header alone, without the search by id and without refusing a
// reference part, as C_parts_gtdesc does.
int32_t parts_read_desc(const ElemPtr* part, PartDesc* out) {
  using namespace parts_attrs;
  clear_desc(out);
  ElemPtr header{0, 0};
  int32_t kind = 0;
  int32_t rc = header_for(part, &header, &kind, false);
  if (rc != PARTS_OK) return rc;
  return read_own_desc(header, out);
}

int32_t C_parts_gtdesc(int32_t mode, const ElemPtr* part, PartDesc* out) {
  using namespace parts_attrs;
  clear_desc(out);
  ElemPtr header{0, 0};
  int32_t kind = 0;
  int32_t rc = header_for(part, &header, &kind, false);
  if (rc != PARTS_OK) return rc;
  if (kind == PART_KIND_REFERENCE) return PARTS_NO_DESC;
  if (mode != 1 && mode != 2) return PARTS_BAD_ARG;
  // Mode 2 and library parts use the header's own item. Mode 1 on an own part goes by id, so it
  // may return a description that is stored on another part.
  if (mode == 2 || library_kind(kind)) return read_own_desc(header, out);
  IdItem item = stored_id(header);
  if (blank(item.id, kPartIdChars)) return PARTS_NO_DESC;
  rc = PARTS_NO_DESC;
  // The first part in header order that has the item decides the result, even if its description
  // is blank.
  own_parts_with_id(part->model, item.id, [&](const ElemPtr& h) {
    if (!has_own_desc(h)) return true;
    rc = read_own_desc(h, out);
    return false;
  });
  return rc;
}

int32_t C_parts_stdesc(int32_t mode, const ElemPtr* part, PartDesc desc) {
  using namespace parts_attrs;
  ElemPtr header{0, 0};
  int32_t kind = 0;
  // The check runs without the setter test; write_desc refuses a header outside the active model
  // instead, so argument and kind errors are reported before that one.
  int32_t rc = header_for(part, &header, &kind, false);
  if (rc != PARTS_OK) return rc;
  if (mode != 1 && mode != 2) return PARTS_BAD_ARG;
  if (kind == PART_KIND_REFERENCE) return PARTS_NO_DESC;
  if (mode == 2 || library_kind(kind)) return write_desc(header, desc);
  IdItem item = stored_id(header);
  if (blank(item.id, kPartIdChars)) return PARTS_BAD_ARG;
  // The part that already holds the group's description is overwritten, wherever it stands, so
  // that the group does not get a second one. If A and B share an id and A has the item, setting
  // B's description in mode 1 changes A's. With no holder yet, it goes on the given part.
  ElemPtr target = header;
  own_parts_with_id(part->model, item.id, [&](const ElemPtr& h) {
    if (!has_own_desc(h)) return true;
    target = h;
    return false;
  });
  return write_desc(target, desc);
}

int32_t C_parts_gtcontsw(const ElemPtr* part, int32_t* out) {
  using namespace parts_attrs;
  *out = 0;
  ElemPtr header{0, 0};
  int32_t kind = 0;
  int32_t rc = header_for(part, &header, &kind, false);
  if (rc != PARTS_OK) return rc;
  if (kind == PART_KIND_REFERENCE) return PARTS_NO_CONTOUR_SWITCH;
  int32_t value = 0;
  if (read_item(header, PARTS_ATTR_CONTOUR, kPartsAttrContourWords, &value) == 0) {
    *out = value;
    return PARTS_OK;
  }
  ElemPtr contour{0, 0};
  // Without a stored switch the output is 1 when the header has a contour and 0 otherwise, but the
  // return is still PARTS_NO_CONTOUR_SWITCH. A caller can use this default although the code is
  // not PARTS_OK.
  if (C_meqry_gtcntptr(&header, &contour) == 0 && contour.elem != 0) *out = 1;
  return PARTS_NO_CONTOUR_SWITCH;
}

int32_t C_parts_stcontsw(const ElemPtr* part, int32_t value) {
  using namespace parts_attrs;
  ElemPtr header{0, 0};
  int32_t kind = 0;
  int32_t rc = header_for(part, &header, &kind, true);
  if (rc != PARTS_OK) return rc;
  // Any non-zero value is stored as 1, so 5 reads back as 1.
  int32_t stored = value != 0 ? 1 : 0;
  return write_item(header, PARTS_ATTR_CONTOUR, kPartsAttrContourWords, &stored);
}

int32_t C_parts_gtrefidx(const ElemPtr* part, RefIndex* out) {
  using namespace parts_attrs;
  std::memset(out, 0, sizeof *out);
  ElemPtr header{0, 0};
  int32_t kind = 0;
  int32_t rc = header_for(part, &header, &kind, false);
  if (rc != PARTS_OK) return rc;
  // The reverse of the id, z value and description reads: here a reference part is the one kind
  // accepted.
  if (kind != PART_KIND_REFERENCE) return PARTS_NO_REF_INDEX;
  char item[kRefIndexBytes];
  int32_t words = 0;
  if (read_item(header, PARTS_ATTR_REF_INDEX, kPartsAttrRefIndexWords, item, &words) != 0 ||
      words < kPartsAttrRefIndexWords)
    return PARTS_NO_REF_INDEX;
  // The item is packed as 4 bytes of group, 8 of user from offset 4 and 40 of drawing name from
  // offset 12. parts_set_refidx writes with the same offsets, so the two must change together.
  std::memcpy(out->group, item, 4);
  std::memcpy(out->user, item + 4, 8);
  std::memcpy(out->drawing, item + 12, 40);
  // The length is the number of non-zero bytes, so "AB" followed by zeros gives 2. Blanks count as
  // characters.
  out->group_length = static_cast<int32_t>(std::count_if(out->group, out->group + kRefIndexGroupChars,
                                                         [](char c) { return c != '\0'; }));
  out->user_length = static_cast<int32_t>(std::count_if(out->user, out->user + kRefIndexUserChars,
                                                        [](char c) { return c != '\0'; }));
  return PARTS_OK;
}

int32_t parts_set_refidx(const ElemPtr* part, RefIndex index) {
  using namespace parts_attrs;
  ElemPtr header{0, 0};
  int32_t kind = 0;
  int32_t rc = header_for(part, &header, &kind, true);
  if (rc != PARTS_OK) return rc;
  char item[kRefIndexBytes] = {};
  // Bytes past the given length stay zero, which is what lets C_parts_gtrefidx find the length
  // again by counting. A negative length stores an empty field.
  std::memcpy(item, index.group, static_cast<size_t>(std::clamp<int32_t>(index.group_length, 0, kRefIndexGroupChars)));
  std::memcpy(item + 4, index.user, static_cast<size_t>(std::clamp<int32_t>(index.user_length, 0, kRefIndexUserChars)));
  std::memcpy(item + 12, index.drawing, sizeof index.drawing);
  return write_item(header, PARTS_ATTR_REF_INDEX, kPartsAttrRefIndexWords, item);
}

int32_t C_parts_gtlibnam(const ElemPtr* part, char* name) {
  using namespace parts_attrs;
  std::memset(name, 0, kPartLibraryNameChars);
  ElemPtr header{0, 0};
  int32_t kind = 0;
  int32_t rc = header_for(part, &header, &kind, false);
  if (rc != PARTS_OK) return rc;
  char item[kPartLibraryNameChars];
  int32_t words = 0;
  if (read_item(header, PARTS_ATTR_LIBRARY, kPartsAttrLibraryWords, item, &words) != 0 ||
      words < kPartsAttrLibraryWords)
    return PARTS_NO_LIBRARY_NAME;
  // The name fills its whole field and gets no terminator here.
  std::memcpy(name, item, sizeof item);
  return PARTS_OK;
}

int32_t C_parts_stlibnam(const ElemPtr* part, const char* name) {
  using namespace parts_attrs;
  ElemPtr header{0, 0};
  int32_t kind = 0;
  int32_t rc = header_for(part, &header, &kind, true);
  if (rc != PARTS_OK) return rc;
  char item[kPartLibraryNameChars];
  // Copies the full field width whatever the text holds, so name must point to that many readable
  // bytes.
  std::memcpy(item, name, sizeof item);
  return write_item(header, PARTS_ATTR_LIBRARY, kPartsAttrLibraryWords, item);
}

int32_t C_parts_getadta(int32_t flags, const ElemPtr* header, PartAttrRecord* out, int32_t* presence) {
  *presence = 0;
  ElemPtr part{0, 0};
  int32_t rc = C_parts_ckphptr(header, &part);
  if (rc != PARTS_OK) return rc;
  const struct {
    int32_t flag;
    bool found;
  } got[] = {
      {PARTS_ATTR_SEL_ID, (flags & PARTS_ATTR_SEL_ID) && C_parts_gtpartid(3, &part, &out->id) == PARTS_OK},
      {PARTS_ATTR_SEL_DESC, (flags & PARTS_ATTR_SEL_DESC) && C_parts_gtdesc(1, &part, &out->desc) == PARTS_OK},
      {PARTS_ATTR_SEL_Z, (flags & PARTS_ATTR_SEL_Z) && C_parts_gtzvalue(&part, &out->z) == PARTS_OK},
      {PARTS_ATTR_SEL_CONTOUR,
       (flags & PARTS_ATTR_SEL_CONTOUR) && C_parts_gtcontsw(&part, &out->contour_switch) == PARTS_OK},
      {PARTS_ATTR_SEL_REF_INDEX,
       (flags & PARTS_ATTR_SEL_REF_INDEX) && C_parts_gtrefidx(&part, &out->ref_index) == PARTS_OK},
      {PARTS_ATTR_SEL_LIBRARY,
       (flags & PARTS_ATTR_SEL_LIBRARY) && C_parts_gtlibnam(&part, out->library_name) == PARTS_OK},
  };
  for (const auto& g : got)
    if (g.found) *presence |= g.flag;
  return PARTS_OK;
}

int32_t C_parts_setadta(int32_t flags, const ElemPtr* header, PartAttrRecord in, int32_t* presence) {
  *presence = 0;
  ElemPtr part{0, 0};
  int32_t rc = C_parts_ckphptr(header, &part);
  if (rc != PARTS_OK) return rc;
  // Goes through the selection bits from lowest to highest. The id comes before the description,
  // so a description set in the same call is filed under the new id.
  for (int32_t flag = PARTS_ATTR_SEL_ID; flag <= PARTS_ATTR_SEL_LIBRARY; flag <<= 1) {
    if (!(flags & flag)) continue;
    switch (flag) {
      case PARTS_ATTR_SEL_ID: rc = C_parts_stpartid(3, &part, in.id); break;
      case PARTS_ATTR_SEL_DESC: rc = C_parts_stdesc(1, &part, in.desc); break;
      case PARTS_ATTR_SEL_Z: rc = C_parts_stzvalue(&part, in.z); break;
      case PARTS_ATTR_SEL_CONTOUR: rc = C_parts_stcontsw(&part, in.contour_switch); break;
      case PARTS_ATTR_SEL_REF_INDEX: rc = parts_set_refidx(&part, in.ref_index); break;
      default: rc = C_parts_stlibnam(&part, in.library_name); break;
    }
    // Every failure comes out as PARTS_MODEL_FULL, even a refused pointer. Items stored before it
    // are not undone; the presence bits tell which ones they were.
    if (rc != PARTS_OK) return PARTS_MODEL_FULL;
    *presence |= flag;
  }
  return PARTS_OK;
}

int32_t parts_desc_handover(const ElemPtr* part) {
  using namespace parts_attrs;
  ElemPtr header{0, 0};
  int32_t kind = 0;
  // A part that fails the check, or that is not an own part, has nothing to hand over and counts
  // as success.
  if (header_for(part, &header, &kind, false) != PARTS_OK || !own_kind(kind)) return PARTS_OK;
  PartDesc own;
  if (read_own_desc(header, &own) != PARTS_OK || parts_desc_isblank(own)) return PARTS_OK;
  IdItem item = stored_id(header);
  ElemPtr heir = heir_of(header, item.id);
  // With no other part on the id, the description stays where it is.
  if (heir.elem == 0 || same(heir, header)) return PARTS_OK;
  // Written to the heir before it is deleted here, so a failed write leaves the original in place.
  // It replaces a description the heir may have had.
  if (write_desc(heir, own) != PARTS_OK) return PARTS_MODEL_FULL;
  C_meers_deladta(&header, 1, PARTS_ATTR_DESC);
  return PARTS_OK;
}

int32_t C_parts_gttoppa(const ElemPtr* part, ElemPtr* out) {
  using namespace parts_links;
  *out = ElemPtr{0, 0};
  int32_t kind = 0;
  int32_t rc = C_parts_ckpakind(part, &kind);
  if (rc != PARTS_OK) return rc;
  *out = *part;
  // Each enclosing part overwrites the result and the walk is told to go on, so the last one
  // visited remains. A part that nothing encloses is its own top part.
  each_enclosing(*part, [&](const ElemPtr& above, const ElemPtr&) {
    *out = above;
    return true;
  });
  return PARTS_OK;
}

}  // extern "C"

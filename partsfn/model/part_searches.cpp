// Searches for parts by id, description and library name.
#include "partsfn/model/part_searches.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_displays.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_queries.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace parts_search {

using namespace parts_links;

bool own_kind(int32_t kind) { return kind == PART_KIND_OWN || kind == PART_KIND_PARAMETRIC; }
bool library_kind(int32_t kind) { return kind == PART_KIND_LIBRARY || kind == PART_KIND_PARAM_LIBRARY; }
// A length of 0 gives true, which id_matches relies on when the wanted id fills the whole field.
bool blank(const char* text, size_t n) {
  return std::all_of(text, text + n, [](char c) { return c == ' '; });
}

// The id given matches a part's id over its used length, and the rest of
// the part's id is blank: "AB" finds the part "AB", never "ABC".
bool id_matches(int32_t flags, const PartId& want, const PartId& have) {
  if (flags & PARTS_CMP_ID) {
    // The clamp keeps both the comparison and the blank test inside the id field. A used length of
    // 0 matches just those parts whose id is entirely blank.
    size_t n = static_cast<size_t>(std::clamp<int32_t>(want.id_length, 0, kPartIdChars));
    if (std::memcmp(want.id, have.id, n) != 0 || !blank(have.id + n, kPartIdChars - n)) return false;
  }
  // The suffix has no used length: all its characters are compared, trailing blanks included.
  if ((flags & PARTS_CMP_SUFFIX) && std::memcmp(want.suffix, have.suffix, kPartSuffixChars) != 0) return false;
  return true;
}

// The part elements a search runs over: the parts of a model in
// part-header order, or those of the sub-temporary group (model 0).
std::vector<ElemPtr> candidates(int32_t model) {
  // The list is complete before the caller looks at a part, so the callers' own lookups do not run
  // in the middle of the header walk.
  std::vector<ElemPtr> out;
  if (model == 0) {
    for (const ElemPtr& e : sub_group())
      if (C_mgqry_getgt(&e) == PARTS_TYPE_ELEMENT) out.push_back(e);
    return out;
  }
  for_each_header(model, [&](const ElemPtr& header) {
    ElemPtr part = element_of(header);
    if (part.elem != 0) out.push_back(part);
    return true;
  });
  return out;
}

int32_t kind_of(const ElemPtr& part) {
  // The check's return code is dropped. A kind left at 0 is neither an own nor a library kind, so
  // such an element falls out of the searches that filter by kind.
  int32_t kind = 0;
  C_parts_ckpakind(&part, &kind);
  return kind;
}

bool in_current_view(const ElemPtr& part) {
  int32_t flag = 0;
  return C_parts_ckpcurvd(&part, &flag) == PARTS_OK && flag == 1;
}

// The part's description (by id) matches the record: for each of the
// record's entries, the part's description has an entry with its key and
// the same text over the entry's length at its position.
bool desc_matches(const ElemPtr& part, const PartDesc& want) {
  PartDesc have;
  if (C_parts_gtdesc(1, &part, &have) != PARTS_OK) return false;
  // A record without entries asks for nothing and matches any part whose description can be read.
  int32_t entries = std::clamp<int32_t>(want.line_count, 0, kPartDescLines);
  int32_t have_entries = std::clamp<int32_t>(have.line_count, 0, kPartDescLines);
  for (int32_t i = 0; i < entries; ++i) {
    const PartDescLine& e = want.lines[i];
    // The key may belong to any entry of the part. Where that entry lies is not compared; the text
    // is tested at the position given by the record.
    bool keyed = std::any_of(have.lines, have.lines + have_entries, [&](const PartDescLine& h) { return h.key == e.key; });
    if (!keyed) return false;
    // Positions count from 1. Position 3 with length 5 compares bytes 2 to 6, and the length is
    // cut so that the comparison ends inside the text.
    int32_t at = std::clamp<int32_t>(e.position, 1, kPartDescTextBytes) - 1;
    int32_t n = std::clamp<int32_t>(e.length, 0, kPartDescTextBytes - at);
    if (std::memcmp(have.text + at, want.text + at, static_cast<size_t>(n)) != 0) return false;
  }
  return true;
}

// The library field of the record stays zero, so the flags passed here must not include
// PARTS_CMP_LIBRARY.
int32_t same_id_at(int32_t flags, const PartId& id, int32_t position, ElemPtr* found) {
  PartsSameIdRecord r{};
  r.flags = flags;
  r.position = position;
  r.id = id;
  r.found = found;
  return C_parts_gtsameid(r);
}

// The search record of the keyed description lines: each non-empty line
// at its layout column, with an entry of its key, column and length.
bool keyed_desc(const char (*texts)[kPartDescSlotBytes], PartDesc* desc) {
  std::memset(desc, 0, sizeof *desc);
  std::memset(desc->text, ' ', sizeof desc->text);
  desc->mark = kPartDescMark;
  const LibRecord& lib = PARTSLIB.import;
  bool any = false;
  for (int32_t i = 0; i < std::clamp<int32_t>(lib.line_count, 0, kPartDescLines); ++i) {
    // texts[0] is the id text, so layout line i is found at i + 1.
    const char* line = texts[i + 1];
    size_t n = strnlen(line, kPartDescTextBytes);
    // An empty line adds no entry and therefore puts no condition on the parts searched.
    if (n == 0) continue;
    int32_t at = std::clamp<int32_t>(lib.lines[i].column, 1, kPartDescTextBytes) - 1;
    n = std::min<size_t>(n, static_cast<size_t>(kPartDescTextBytes - at));
    // With layout column 10 the line "BOLT" fills bytes 9 to 12 and gets an entry with position 10
    // and length 4. Entries are packed, so their index can differ from the layout line's.
    std::memcpy(desc->text + at, line, n);
    PartDescLine& e = desc->lines[desc->line_count++];
    e.key = static_cast<int16_t>(lib.lines[i].key);
    e.position = static_cast<int16_t>(at + 1);
    e.length = static_cast<int16_t>(n);
    any = true;
  }
  return any;
}

// The keyed id: cut to 21 characters; without a separator its first 16
// characters are the id; with one within the first 17 the id, the
// separator and up to 4 suffix characters.  With no separator set (NUL)
// every key is an id alone.
bool keyed_id(const char* text, PartId* id, int32_t* flags) {
  char cut[22] = {};
  // Copying at most 21 characters into the zeroed 22 leaves the last one as the terminator,
  // however long the text is.
  std::strncpy(cut, text, 21);
  const char separator = parts_separator();
  const char* sep = separator != '\0' ? std::strchr(cut, separator) : nullptr;
  *flags = PARTS_CMP_ID;
  if (!sep) {
    cut[kPartIdChars] = '\0';
  } else if (sep - cut <= kPartIdChars) {
    // With "-" as separator, "AB-123456" has it at index 2 and is cut at 2 + 1 + 4 = 7, giving
    // "AB-1234". A separator beyond index 16 leaves the text uncut and the flags at the id alone.
    cut[std::min<size_t>(static_cast<size_t>(sep - cut) + 1 + kPartSuffixChars, 21)] = '\0';
    *flags = PARTS_CMP_ID | PARTS_CMP_SUFFIX;
  }
  return C_parts_divideid(PARTS_ID_AND_SUFFIX, cut, id) == PARTS_OK;
}

}  // namespace parts_search

extern "C" {

int32_t C_parts_gtsameid(PartsSameIdRecord record) {
  using namespace parts_search;
  if (record.found) *record.found = ElemPtr{0, 0};
  if ((record.flags & (PARTS_CMP_ID | PARTS_CMP_SUFFIX | PARTS_CMP_LIBRARY)) == 0 || record.position < 1)
    return PARTS_BAD_ARG;
  int32_t seen = 0;
  ElemPtr hit{0, 0};
  for_each_header(MD.current_instance, [&](const ElemPtr& header) {
    ElemPtr part = element_of(header);
    PartId have;
    // Parts without a readable id are passed over and do not advance the position.
    if (part.elem == 0 || C_parts_gtpartid(record.flags, &part, &have) != PARTS_OK) return true;
    if (!id_matches(record.flags, record.id, have)) return true;
    if (record.flags & PARTS_CMP_LIBRARY) {
      char name[kPartLibraryNameChars];
      // The names are compared as 8 raw bytes, so the caller's name must be padded in the same way
      // as the part's.
      if (C_parts_gtlibnam(&part, name) != PARTS_OK || std::memcmp(name, record.library, sizeof name) != 0)
        return true;
    }
    // For position 2 the first match raises seen to 1 and the walk goes on; the second ends it.
    if (++seen < record.position) return true;
    hit = part;
    return false;
  });
  // Running out of matches is reported with the same code as bad arguments. parts_find_keyed_id
  // takes any failure as the end of the matches.
  if (hit.elem == 0) return PARTS_BAD_ARG;
  if (record.found) *record.found = hit;
  return PARTS_OK;
}

int32_t parts_find_same_id_pair(int32_t flags, int32_t shared_mode, int32_t model, int32_t* found, PartId* id,
                                ElemPtr* first, ElemPtr* second) {
  using namespace parts_search;
  *found = 0;
  ModelState state;
  if (model != 0 && C_mltmi_micrnt(model) != 0) return PARTS_NOT_CURRENT;
  // Ids are read with the full flags but compared on these two bits alone.
  int32_t compared = flags & (PARTS_CMP_ID | PARTS_CMP_SUFFIX);
  struct Own {
    ElemPtr part;
    PartId id;
  };
  std::vector<Own> owns;
  for (const ElemPtr& part : candidates(model)) {
    if (!own_kind(kind_of(part))) continue;
    Own o{part, {}};
    if (C_parts_gtpartid(flags, &part, &o.id) != PARTS_OK) continue;
    if (flags < 11 && C_parts_spaceid(compared, o.id) == 1) continue;
    owns.push_back(o);
  }
  for (size_t i = 0; i < owns.size(); ++i) {
    ElemPtr first_header = header_of(owns[i].part);
    ElemPtr set{0, 0};
    // Of the first part's parent sets the one at index 0 is used, while the loop below goes
    // through the second part's sets until none is left. If the first part has no set, equal ids
    // count as a pair even in shared mode 1.
    C_mgqry_getpar(&first_header, 1, 0, &set);
    for (size_t j = i + 1; j < owns.size(); ++j) {
      if (C_parts_sameid(compared, owns[i].id, owns[j].id) != 1) continue;
      if (shared_mode == 1 && set.elem != 0) {
        ElemPtr second_header = header_of(owns[j].part);
        ElemPtr sets[1] = {{0, 0}};
        bool shared = false;
        for (int32_t k = 0; C_mgqry_getpar(&second_header, 1, k, sets) == 1; ++k)
          shared = shared || same(sets[0], set);
        if (shared) continue;
      }
      *found = 1;
      *id = owns[i].id;
      *first = owns[i].part;
      *second = owns[j].part;
      return PARTS_OK;
    }
  }
  return PARTS_OK;
}

int32_t parts_find_libconflict(int32_t model, int32_t flags, const ElemPtr* own_part, const char* library,
                               ElemPtr* library_part) {
  using namespace parts_search;
  *library_part = ElemPtr{0, 0};
  int32_t compared = flags & (PARTS_CMP_ID | PARTS_CMP_SUFFIX);
  PartId own_id;
  if (compared == 0 || C_parts_gtpartid(compared, own_part, &own_id) != PARTS_OK) return 0;
  PartDesc own_desc;
  bool own_has_desc = (flags & PARTS_CMP_DESC) && C_parts_gtdesc(1, own_part, &own_desc) == PARTS_OK;
  for (const ElemPtr& part : candidates(model)) {
    if (same(part, *own_part) || C_parts_ckpaclas(&part) != PART_CLASS_LIBRARY) continue;
    PartId id;
    if (C_parts_gtpartid(compared, &part, &id) != PARTS_OK || C_parts_sameid(compared, own_id, id) != 1) continue;
    if (flags & PARTS_CMP_DESC) {
      PartDesc desc;
      bool has = C_parts_gtdesc(1, &part, &desc) == PARTS_OK;
      // Two equal texts, or no description on either side, mean no conflict. A description on one
      // side only does count as one.
      if (has == own_has_desc && (!has || std::memcmp(desc.text, own_desc.text, kPartDescTextBytes) == 0)) continue;
    }
    if (flags & PARTS_CMP_LIBRARY) {
      char name[kPartLibraryNameChars];
      if (C_parts_gtlibnam(&part, name) != PARTS_OK || std::memcmp(name, library, sizeof name) != 0) continue;
    }
    *library_part = part;
    return 1;
  }
  return 0;
}

int32_t parts_find_imported_twin(int32_t flags, int32_t model, const char* library, int32_t* found, PartId* id,
                                 ElemPtr* own_part, ElemPtr* library_part) {
  using namespace parts_search;
  *found = 0;
  for (const ElemPtr& part : candidates(model)) {
    if (!own_kind(kind_of(part))) continue;
    ElemPtr twin{0, 0};
    // This runs a full library search for each own part until one has a twin, so the work grows
    // with the product of both numbers.
    if (parts_find_libconflict(model, flags, &part, library, &twin) != 1) continue;
    *found = 1;
    // The id reported carries the suffix even when the flags compared the id alone.
    C_parts_gtpartid(PARTS_CMP_ID | PARTS_CMP_SUFFIX, &part, id);
    *own_part = part;
    *library_part = twin;
    return PARTS_OK;
  }
  return PARTS_OK;
}

int32_t parts_find_nested_libpart(PartsNestedLibRecord r) {
  using namespace parts_search;
  *r.found = 0;
  int32_t compared = r.flags & (PARTS_CMP_ID | PARTS_CMP_SUFFIX);
  // With model 0 the library parts come from the whole current model; the group limits the own
  // parts alone, through in_group below.
  int32_t model = r.model != 0 ? r.model : MD.current_instance;
  for (const ElemPtr& part : candidates(model)) {
    if (!library_kind(kind_of(part))) continue;
    PartId id;
    if (compared == 0 || C_parts_gtpartid(compared, &part, &id) != PARTS_OK) continue;
    if (r.flags & PARTS_CMP_LIBRARY) {
      char name[kPartLibraryNameChars];
      if (C_parts_gtlibnam(&part, name) != PARTS_OK || std::memcmp(name, r.library, sizeof name) != 0) continue;
    }
    // Climb the parts that hold it for an own part with its id.
    each_enclosing(part, [&](const ElemPtr& at, const ElemPtr&) {
      int32_t in_group = 1;
      if (r.model == 0) C_group_sbinqtmp(&at, &in_group);
      PartId outer;
      // A part that does not qualify lets the climb go on. For library part "AB" inside own part
      // "CD" inside own part "AB", the outermost one is reported.
      if (!own_kind(kind_of(at)) || in_group != 1 || C_parts_gtpartid(compared, &at, &outer) != PARTS_OK ||
          C_parts_sameid(compared, id, outer) != 1)
        return true;
      *r.found = 1;
      C_parts_gtpartid(PARTS_CMP_ID | PARTS_CMP_SUFFIX, &part, r.id);
      *r.library_part = part;
      *r.own_part = at;
      return false;
    });
    if (*r.found) return PARTS_OK;
  }
  return PARTS_OK;
}

int32_t parts_find_by_desc(int32_t n, const PartDesc* desc, ElemPtr* part) {
  using namespace parts_search;
  *part = ElemPtr{0, 0};
  if (n < 1) return PARTS_BAD_ARG;
  int32_t seen = 0;
  for (const ElemPtr& p : candidates(MD.current_instance)) {
    // The count is raised after a match, thanks to the order of the two tests, so n numbers the
    // matching parts and not all parts.
    if (!desc_matches(p, *desc) || ++seen < n) continue;
    *part = p;
    return PARTS_OK;
  }
  return PARTS_NO_PART;
}

int32_t parts_find_keyed_id(int32_t direction, int32_t* position, const char (*texts)[kPartDescSlotBytes],
                            ElemPtr* part) {
  using namespace parts_search;
  const int32_t step = direction == 4 ? 1 : -1;
  PartDesc wanted;
  bool by_desc = keyed_desc(texts, &wanted);
  bool by_id = texts[0][0] != '\0';
  ElemPtr found{0, 0};
  // What the position counts depends on the keys: parts with the id, parts with the description,
  // or all parts when nothing is keyed. The search tries the start position itself, so moving past
  // the last hit is left to the caller.
  int32_t at = *position;
  if (by_id) {
    PartId id;
    int32_t flags = 0;
    if (!keyed_id(texts[0], &id, &flags)) return PARTS_NO_PART;
    // From position 3, direction 4 tries 3, 4, 5 until the lookup fails; any other direction tries
    // 3, 2, 1 and ends at 0.
    for (; at >= 1; at += step) {
      ElemPtr p{0, 0};
      if (same_id_at(flags, id, at, &p) != PARTS_OK) break;
      // Parts rejected here have still used up a position, so the number returned stays valid for
      // the next lookup by id.
      if (in_current_view(p) && (!by_desc || desc_matches(p, wanted))) {
        found = p;
        break;
      }
    }
  } else if (by_desc) {
    for (; at >= 1; at += step) {
      ElemPtr p{0, 0};
      if (parts_find_by_desc(at, &wanted, &p) != PARTS_OK) break;
      if (in_current_view(p)) {
        found = p;
        break;
      }
    }
  } else {
    std::vector<ElemPtr> parts = candidates(MD.current_instance);
    for (; at >= 1 && at <= static_cast<int32_t>(parts.size()); at += step) {
      const ElemPtr& p = parts[static_cast<size_t>(at - 1)];
      // Without keys, reference parts are passed over; the two keyed searches do not exclude them.
      if (kind_of(p) != PART_KIND_REFERENCE && in_current_view(p)) {
        found = p;
        break;
      }
    }
  }
  // Returning before any output is written keeps the previous part, its position and its
  // brightening.
  if (found.elem == 0) return PARTS_NO_PART;
  *position = at;
  // *part is input as well as output: it must hold the part found before, or 0/0 for none.
  // Brightening is changed just for parts that are shown.
  if (part->elem != 0 && C_parts_chkshopa(part) == 1) C_parts_brtparts(1, part);
  *part = found;
  if (C_parts_chkshopa(part) == 1) C_parts_brtparts(2, part);
  return PARTS_OK;
}

}  // extern "C"

// Sets with members and parents, and the part links kept in element data.
#include <algorithm>
#include <cstring>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_db.h"
#include "platform/coreutil/placed_models.h"

using namespace cu;

namespace {

constexpr int32_t kSetDataType = ELEM_SET_DATA;

// Set types whose membership does not count in C_meqry_cmpchk: 3011, 3012 and 3030 to 3032.
bool compound_type(int32_t type) {
  return type != 3011 && type != 3012 && !(type >= 3030 && type <= 3032);
}

// Links both ways: the set lists the member and the member lists the set, and C_meers_delmem
// undoes both. Both elements are touched before either list changes. An element that does not
// exist is refused before anything is changed; one already in the set is entered again.
int32_t add_member(const ElemPtr& set, const ElemPtr& m) {
  if (!hdr(m)) return 1;
  touch(set);
  touch(m);
  extra(set).members.push_back(m);
  extra(m).parents.push_back(set);
  return 0;
}

// Reads a word of an element's data; 0 when out of range.
int32_t data_word(const ElemPtr& e, int32_t i) {
  int32_t w = 0;
  // A failed read gives 0, which the link queries below treat as no link.
  return C_mgqry_retrve_l(&e, 1, i, &w) == 0 ? w : 0;
}

}  // namespace

extern "C" {

int32_t C_meqry_qryset(const ElemPtr* e, int32_t* is_set, int32_t* members, int32_t* parents) {
  if (is_set) *is_set = 0;
  if (members) *members = 0;
  if (parents) *parents = 0;
  if (!e || !hdr(*e)) return 1;
  auto& x = db().inst[e->model].extra;
  auto it = x.find(e->elem);
  // An element without an extra record is neither a set nor a member. That is a valid answer with
  // zero counts, so status 0 tells only that the element exists.
  if (it == x.end()) return 0;
  if (is_set) *is_set = it->second.is_set ? 1 : 0;
  if (members) *members = static_cast<int32_t>(it->second.members.size());
  if (parents) *parents = static_cast<int32_t>(it->second.parents.size());
  return 0;
}

// Returns how many members were copied and fills the rest of `out` with 0/0. For a set of five, n
// = 4 and index = 3 give two members, then two empty entries. Callers walk a set by asking for one
// at a time until the result is not 1.
int32_t C_meqry_getmem(const ElemPtr* set, int32_t n, int32_t index, ElemPtr* out) {
  for (int32_t i = 0; i < n; ++i) out[i] = ElemPtr{0, 0};
  if (!set || !hdr(*set) || index < 0) return 0;
  const auto& m = extra(*set).members;
  int32_t found = 0;
  for (int32_t i = 0; i < n && index + i < static_cast<int32_t>(m.size()); ++i, ++found) out[i] = m[index + i];
  return found;
}

int32_t C_mgqry_getpar(const ElemPtr* e, int32_t n, int32_t index, ElemPtr* out) {
  for (int32_t i = 0; i < n; ++i) out[i] = ElemPtr{0, 0};
  if (!e || !hdr(*e) || index < 0) return 0;
  const auto& p = extra(*e).parents;
  int32_t found = 0;
  for (int32_t i = 0; i < n && index + i < static_cast<int32_t>(p.size()); ++i, ++found) out[i] = p[index + i];
  return found;
}

// The data of a set lies in its first member, where C_mecrt_makset puts it when no members are
// given. The order of members therefore matters here.
int32_t C_meqry_getsdt(const ElemPtr* set, int32_t count, int32_t index, double* out) {
  ElemPtr m0{};
  if (C_meqry_getmem(set, 1, 0, &m0) != 1) return 1;
  return C_mgqry_retrve(&m0, count, index, out);
}

int32_t C_mecrt_makset(int32_t type, int32_t kind, int32_t count, const ElemPtr* members, ElemPtr* out,
                       int32_t* status) {
  *out = ElemPtr{0, 0};
  int32_t tmpl[kElemAttrWords] = {type, kind, 1};
  int32_t rc = C_mgcrt_stodata(tmpl, 0, nullptr, out, status);
  if (rc != 0) return rc;
  extra(*out).is_set = true;
  // A null `members` asks for a set with a data element of its own; a non-null one with count 0
  // makes an empty set.
  if (members) {
    for (int32_t i = 0; i < count; ++i) {
      // On a refused member the set already exists, `out` names it, and the members before the
      // refused one stay linked.
      if (add_member(*out, members[i]) != 0) {
        if (status) *status = 1;
        return 1;
      }
    }
  } else {
    int32_t dtmpl[kElemAttrWords] = {kSetDataType, 2, 1};
    ElemPtr data{};
    rc = C_mgcrt_stodata(dtmpl, 0, nullptr, &data, status);
    if (rc != 0) return rc;
    add_member(*out, data);
  }
  if (status) *status = 0;
  return 0;
}

int32_t C_merpl_addmem(const ElemPtr* set, int32_t count, const ElemPtr* members) {
  if (!set || !hdr(*set) || !extra(*set).is_set) return 1;
  // Members are linked one by one, so those before a refused one remain in the set.
  for (int32_t i = 0; i < count; ++i)
    if (add_member(*set, members[i]) != 0) return kCoreStoreRefused;
  return 0;
}

// Removes one entry from the set's member list and one from the member's parent list; neither
// element is erased. The result is 1 when the element is not a member.
int32_t C_meers_delmem(const ElemPtr* set, const ElemPtr* member) {
  if (!set || !member || !hdr(*set)) return 1;
  auto& m = extra(*set).members;
  auto it = std::find(m.begin(), m.end(), *member);
  if (it == m.end()) return 1;
  touch(*set);
  touch(*member);
  // The list and the position are looked up again after the touches, so nothing found before them
  // is relied on.
  auto& mm = extra(*set).members;
  mm.erase(std::find(mm.begin(), mm.end(), *member));
  auto& p = extra(*member).parents;
  auto pit = std::find(p.begin(), p.end(), *set);
  if (pit != p.end()) p.erase(pit);
  return 0;
}

int32_t C_meers_setdel(const ElemPtr* set) {
  if (!set || !hdr(*set)) return 1;
  // Works on a copy, as erasing a member may change the set's own list during the loop.
  std::vector<ElemPtr> members = extra(*set).members;
  for (const ElemPtr& m : members) {
    if (!hdr(m)) continue;
    // A member whose only parent is this set is erased; one with two parent entries stays. The set
    // element itself is not erased here.
    if (extra(m).parents.size() > 1) continue;  // still held by another set
    int32_t st;
    C_mgers_erasez(&m, &st);
  }
  return 0;
}

// Erases the set element itself and passes on the result; its members are dealt with separately by
// C_meers_setdel.
int32_t C_meers_delset(const ElemPtr* set) {
  int32_t st;
  return C_mgers_erasez(set, &st);
}

int32_t C_merpl_putnam(const ElemPtr* set, const char* name, int32_t* status) {
  if (!set || !hdr(*set) || !name) {
    if (status) *status = 1;
    return 1;
  }
  touch(*set);
  Extra& x = extra(*set);
  // The name is padded with blanks and has no closing NUL, since C_meqry_fndset compares the whole
  // field. Longer names are cut to the field's size.
  std::memset(x.name, ' ', sizeof x.name);
  size_t n = strnlen(name, sizeof x.name);
  std::memcpy(x.name, name, n);
  x.named = true;
  if (status) *status = 0;
  return 0;
}

// Counts the parents that are compounds, leaving out the types compound_type excludes. An element
// in a 3018 and a 3011 gives 1; a missing element gives 0.
int32_t C_meqry_cmpchk(const ElemPtr* e) {
  if (!e || !hdr(*e)) return 0;
  int32_t n = 0;
  for (const ElemPtr& p : extra(*e).parents)
    if (compound_type(C_mgqry_getgt(&p))) ++n;
  return n;
}

int32_t C_meqry_qrysym(const ElemPtr* e, ElemPtr* symbol) {
  // A symbol reference (2002 of sub-type 0 or 1) keeps its symbol's number
  // in data word 11, looked up in the model's symbol table.
  constexpr int32_t kSymbolIndexWord = 11;
  *symbol = ElemPtr{0, 0};
  if (C_mgqry_getgt(e) != 2002 || C_mgqry_getsgt(e) > 1) return 1;
  int32_t pointer = 0;
  // A missing data word reads as 0, which the look-up refuses because symbol numbers start at 1.
  if (C_meqry_refptr(1, e->model, data_word(*e, kSymbolIndexWord), &pointer) != 0) return 1;
  *symbol = ElemPtr{e->model, pointer};
  return 0;
}

int32_t C_meqry_gtcntptr(const ElemPtr* header, ElemPtr* contour) {
  *contour = ElemPtr{0, 0};
  if (C_mgqry_getgt(header) != ELEM_PART_HEADER) return 1;
  // A header without contours gives status 0 and 0/0, so the caller must test the element. The
  // same holds for the two part links below.
  int32_t p = data_word(*header, 28);
  if (p) *contour = ElemPtr{header->model, p};
  return 0;
}

int32_t C_meqry_getpahdr(const ElemPtr* part, ElemPtr* header) {
  *header = ElemPtr{0, 0};
  if (C_mgqry_getgt(part) != ELEM_PART) return 1;
  // The data word holds only the pointer; the model is taken from the part element, so a link
  // stays within one instance.
  int32_t p = data_word(*part, 11);
  if (p) *header = ElemPtr{part->model, p};
  return 0;
}

int32_t C_meqry_getpaptr(const ElemPtr* header, ElemPtr* part) {
  *part = ElemPtr{0, 0};
  if (C_mgqry_getgt(header) != ELEM_PART_HEADER) return 1;
  // The way back from header to part element. It is a word of its own, not derived from the part's
  // word 11, so a change of the link must set both.
  int32_t p = data_word(*header, 30);
  if (p) *part = ElemPtr{header->model, p};
  return 0;
}

}  // extern "C"

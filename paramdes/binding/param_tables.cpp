/*
 * Stores named parameters in table elements that hang on a word of a holder element, and looks up,
 * inserts, changes and deletes entries there. Selector 1 means the drawing's table; ptab_holder
 * turns a selector into holder and word, ptab_find into the table, and entries then travel as
 * ParamEntry copies through ptab_read and ptab_write. No table is cached, so each call by name
 * finds it again in the current model. Insertion and deletion shift the entries in memory and
 * write back from the first changed one, which keeps names sorted and blanks last. An entry index
 * therefore holds only until the next insertion or deletion.
 */
#include "paramdes/binding/param_tables.h"

#include <cstring>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr int32_t kTableCreationMode = 15;
constexpr int32_t kPartTableWord = 27;     // current part element, or the single-table element
constexpr int32_t kDrawingTableWord = 33;  // the model header element
constexpr int32_t kViewTableWord = 28;     // the view element
constexpr int32_t kDrawingTableSpare = 2;  // the drawing table is stored with two words more

// Where the table of `which` hangs: the holder element and its data word.
bool ptab_holder(int32_t which, ElemPtr* holder, int32_t* word) {
  int32_t k = MD.current_instance;
  // With a current part the selector is not looked at, so the drawing's and the view's table are
  // one and the same; the single-table case below does likewise.
  if (int32_t part = C_mgqry_getmcurp(MD.current_model); part != 0) {
    *holder = ElemPtr{k, part};
    *word = kPartTableWord;
    return true;
  }
  int32_t single = 0;
  ElemPtr element{};
  if (C_meqry_getvdt(&single, &element) != 0) return false;
  if (single == 1) {
    *holder = element;
    *word = kPartTableWord;
  } else if (which == 1) {
    *holder = ElemPtr{k, 1};
    *word = kDrawingTableWord;
  } else {
    *holder = element;
    *word = kViewTableWord;
  }
  return holder->elem != 0;
}

// The table named by a holder word; false when the word names no table
// (also a word that names some other element).
bool ptab_find(int32_t which, ElemPtr* table) {
  ElemPtr holder{};
  int32_t word = 0, p = 0;
  *table = ElemPtr{0, 0};
  if (!ptab_holder(which, &holder, &word) || C_mgqry_retrve_l(&holder, 1, word, &p) != 0 || p == 0) return false;
  ElemPtr t{holder.model, p};
  if (C_mgqry_getgt(&t) != ELEM_PARAM_TABLE) return false;
  *table = t;
  return true;
}

// Whole entries after the header.  A table whose length is not a whole
// number of entries has its last part entry left unread.
int32_t ptab_capacity(const ElemPtr& table) {
  int32_t n = C_mgqry_getdleng(&table) - kPduParamHeaderWords;
  return n > 0 ? n / kPduParamEntryWords : 0;
}

ParamEntry ptab_blank() {
  ParamEntry e{};
  std::memset(e.name, ' ', sizeof e.name);
  std::memset(e.text, ' ', sizeof e.text);
  return e;
}

bool ptab_read(const ElemPtr& table, int32_t i, ParamEntry* e) {
  int32_t words[kPduParamEntryWords];
  // Entry i starts at word 2 + 17 * i, so entry 3 is read from word 53. The bounds check comes
  // first, so an index from a failed lookup (-1) is refused here.
  if (i < 0 || i >= ptab_capacity(table) ||
      C_mgqry_retrve_l(&table, kPduParamEntryWords, kPduParamHeaderWords + kPduParamEntryWords * i, words) != 0)
    return false;
  std::memcpy(e, words, sizeof *e);
  return true;
}

bool ptab_write(const ElemPtr& table, int32_t i, const ParamEntry& e) {
  int32_t words[kPduParamEntryWords];
  std::memcpy(words, &e, sizeof words);
  return i >= 0 && i < ptab_capacity(table) &&
         C_mgrpl_replce_l(&table, kPduParamEntryWords, kPduParamHeaderWords + kPduParamEntryWords * i, words) == 0;
}

std::vector<ParamEntry> ptab_entries(const ElemPtr& table) {
  std::vector<ParamEntry> all(static_cast<size_t>(ptab_capacity(table)));
  // An entry that cannot be read becomes a blank one, so that positions in the vector stay equal
  // to entry indices.
  for (size_t i = 0; i < all.size(); ++i)
    if (!ptab_read(table, static_cast<int32_t>(i), &all[i])) all[i] = ptab_blank();
  return all;
}

bool ptab_write_all(const ElemPtr& table, const std::vector<ParamEntry>& all, size_t from) {
  for (size_t i = from; i < all.size(); ++i)
    if (!ptab_write(table, static_cast<int32_t>(i), all[i])) return false;
  return true;
}

// A given name as 20 characters: it ends at its NUL and is blank-padded.
void ptab_key(const char* name, char key[kPduParamNameChars]) {
  // A name of more than 20 characters is cut, and case is left as given, so the caller must pass
  // names in the stored upper case.
  std::memset(key, ' ', kPduParamNameChars);
  for (int i = 0; i < kPduParamNameChars && name[i] != '\0'; ++i) key[i] = name[i];
}

int32_t ptab_lookup(const ElemPtr& table, const char* name) {
  char key[kPduParamNameChars];
  ptab_key(name, key);
  int32_t cap = ptab_capacity(table);
  // Scans the whole capacity and does not rely on the sort order.
  for (int32_t i = 0; i < cap; ++i) {
    ParamEntry e;
    if (ptab_read(table, i, &e) && std::strncmp(e.name, key, kPduParamNameChars) == 0) return i;
  }
  return -1;
}

bool ptab_fill_blank(const ElemPtr& table, int32_t from) {
  int32_t cap = ptab_capacity(table);
  for (int32_t i = from; i < cap; ++i)
    if (!ptab_write(table, i, ptab_blank())) return false;
  return true;
}

// Creates a missing table of n entries and hangs it on its holder.  A view
// or single table is made from two header words and expanded, in
// element-creation mode 15, and a half-made one is rolled back; the
// drawing's table is stored whole.
bool ptab_create(int32_t which, int32_t n) {
  ElemPtr holder{};
  int32_t word = 0;
  if (!ptab_holder(which, &holder, &word)) return false;
  int32_t tmpl[kElemAttrWords] = {ELEM_PARAM_TABLE, 0, 1};
  ElemPtr table{};
  int32_t status = 0;
  if (word == kDrawingTableWord) {
    // For n = 8 this makes 17 * 8 + 2 + 2 = 140 words; ptab_capacity gives (140 - 2) / 17 = 8, so
    // the two spare words never count as an entry.
    std::vector<int32_t> words(static_cast<size_t>(kPduParamEntryWords * n + kPduParamHeaderWords + kDrawingTableSpare), 0);
    if (C_mgcrt_stodata(tmpl, static_cast<int32_t>(words.size()), words.data(), &table, &status) != 0 ||
        status != 0)
      return false;
    // The zeroed words must be blanked, because a name that starts with a zero byte would count as
    // used. The holder gets the table's word last, once all entries are blank.
    return ptab_fill_blank(table, 0) && C_mgrpl_replce_l(&holder, 1, word, &table.elem) == 0;
  }
  const int32_t header[kPduParamHeaderWords] = {0, 0};
  C_mgoper_modset(1, kTableCreationMode);
  int32_t rc = C_mgcrt_stoelm_l(tmpl, kPduParamHeaderWords, header, &table, &status);
  // The mode is ended before the result is looked at, so a failed store does not leave it switched
  // on.
  C_mgoper_modset(2, kTableCreationMode);
  bool ok = rc == 0 && status == 0 && C_mgcrt_expdata(&table, kPduParamEntryWords * n) == 0 &&
            ptab_fill_blank(table, 0) && C_mgrpl_replce_l(&holder, 1, word, &table.elem) == 0;
  if (!ok && !elem_is_null(table)) C_mgqry_update(0);
  return ok;
}

}  // namespace

extern "C" {

// Returns the capacity, or -1 when there is no table; 0 is a table with a header but no whole
// entry. Callers must test for below 0, not for 0.
int32_t C_pdu_qrycptb(int32_t which, ElemPtr* table, int32_t* used) {
  if (used) *used = 0;
  if (!ptab_find(which, table)) return -1;
  int32_t cap = ptab_capacity(*table);
  int32_t n = 0;
  for (int32_t i = 0; i < cap; ++i) {
    ParamEntry e;
    if (ptab_read(*table, i, &e) && e.name[0] != ' ') ++n;
  }
  if (used) *used = n;
  return cap;
}

int32_t C_pdu_putcptb(int32_t which, int32_t n) {
  if (n < 0) n = 0;
  ElemPtr table{};
  int32_t used = 0;
  int32_t cap = C_pdu_qrycptb(which, &table, &used);
  // Tables never shrink here. A missing table has capacity -1, so even n = 0 goes on and creates
  // one with just its header.
  if (cap >= n) return 0;
  if (cap >= 0) {
    if (C_mgcrt_expdata(&table, kPduParamEntryWords * (n - cap)) != 0 || !ptab_fill_blank(table, cap)) return 1;
  } else if (!ptab_create(which, n)) {
    return 1;
  }
  C_mgqry_update(1);
  return 0;
}

// Output pointers may be null when a value is not wanted. Name and text are copied as 20 and 32
// bytes without a terminator, so a caller that needs a C string must supply a longer, zeroed
// buffer.
int32_t C_pdu_rtcprm(const ElemPtr* table, int32_t i, char* name, char* text, double* value, int32_t* fields) {
  ParamEntry e;
  if (!ptab_read(*table, i, &e)) return 1;
  if (name) std::memcpy(name, e.name, sizeof e.name);
  if (text) std::memcpy(text, e.text, sizeof e.text);
  if (value) *value = e.value;
  if (fields) {
    fields[0] = e.defining_set;
    fields[1] = e.references;
    fields[2] = e.field3;
    fields[3] = e.field4;
  }
  return 0;
}

// The name is stored as given, with no check of order or duplicates; the caller keeps the table
// sorted. All 20 name and 32 text bytes are read, and the four fields are cut to 16 bits.
int32_t pdu_putcprm(const ElemPtr* table, int32_t i, const char* name, const char* text, double value,
                    const int32_t* fields) {
  ParamEntry e;
  std::memcpy(e.name, name, sizeof e.name);
  std::memcpy(e.text, text, sizeof e.text);
  e.value = value;
  e.defining_set = static_cast<int16_t>(fields[0]);
  e.references = static_cast<int16_t>(fields[1]);
  e.field3 = static_cast<int16_t>(fields[2]);
  e.field4 = static_cast<int16_t>(fields[3]);
  return ptab_write(*table, i, e) ? 0 : 1;
}

int32_t C_pdu_prmfind(const char* name) {
  ElemPtr table{};
  if (!ptab_find(1, &table)) return -1;
  return ptab_lookup(table, name);
}

int32_t pdu_cptb_erase(int32_t which) {
  ElemPtr holder{}, table{};
  int32_t word = 0, zero = 0, st = 0;
  if (!ptab_find(which, &table) || !ptab_holder(which, &holder, &word)) return 1;
  C_mgers_erasez(&table, &st);
  C_mgrpl_replce_l(&holder, 1, word, &zero);
  return 0;
}

int32_t C_pdu_prmval(int32_t flags, const char* name, double* value) {
  ElemPtr table{};
  if (!ptab_find(1, &table)) return -1;
  int32_t i = ptab_lookup(table, name);
  ParamEntry e;
  if (i < 0 || !ptab_read(table, i, &e)) return -1;
  // Taken before the write, so that flags 3 can store the new value and still hand back the old
  // one.
  double old = e.value;
  if (flags & 2) {
    e.value = *value;
    if (!ptab_write(table, i, e)) return -1;
  }
  if (flags & 1) *value = old;
  return i;
}

int32_t C_pdu_prmadd(const char* name, double value) {
  ElemPtr table{};
  if (ptab_find(1, &table) && ptab_lookup(table, name) >= 0) return 2;
  int32_t used = 0;
  int32_t cap = C_pdu_qrycptb(1, &table, &used);
  // A missing table (capacity -1) is created with 8 entries, and a full one of 8 grows to 16.
  if (used >= cap && C_pdu_putcptb(1, (cap > 0 ? cap : 0) + kPduParamGrowth) != 0) return 1;
  if (!ptab_find(1, &table)) return 1;
  std::vector<ParamEntry> all = ptab_entries(table);
  char key[kPduParamNameChars];
  ptab_key(name, key);
  // Stops at the first blank or greater name: adding B to A, C, blank gives position 1, C moves to
  // 2, and A is not rewritten.
  size_t at = 0;
  while (at < all.size() && all[at].name[0] != ' ' && std::strncmp(all[at].name, key, kPduParamNameChars) <= 0) ++at;
  ParamEntry e = ptab_blank();
  std::memcpy(e.name, key, sizeof e.name);
  e.value = value;
  all.insert(all.begin() + static_cast<std::ptrdiff_t>(at), e);
  all.pop_back();  // a blank entry: the table had room
  return ptab_write_all(table, all, at) ? 0 : 1;
}

int32_t pdu_prmdel(const char* name) {
  ElemPtr table{};
  if (!ptab_find(1, &table)) return 1;
  int32_t i = ptab_lookup(table, name);
  if (i < 0) return 1;
  std::vector<ParamEntry> all = ptab_entries(table);
  all.erase(all.begin() + i);
  // The blank restores the vector's length, so the write also clears the last slot, which would
  // otherwise keep a second copy of its entry.
  all.push_back(ptab_blank());
  return ptab_write_all(table, all, static_cast<size_t>(i)) ? 0 : 1;
}

// A negative delta takes references away. The count matters to pc_drop_unused, which deletes
// parameters whose count and defining set are both 0.
int32_t pdu_prm_addref(const char* name, int32_t delta) {
  ElemPtr table{};
  if (!ptab_find(1, &table)) return 1;
  int32_t i = ptab_lookup(table, name);
  ParamEntry e;
  if (i < 0 || !ptab_read(table, i, &e)) return 1;
  e.references = static_cast<int16_t>(e.references + delta);
  return ptab_write(table, i, e) ? 0 : 1;
}

}  // extern "C"

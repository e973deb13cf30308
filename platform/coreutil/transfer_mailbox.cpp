// The transfer mailbox.
#include "platform/coreutil/transfer_mailbox.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/appdata_items.h"
#include "platform/coreutil/model_db.h"
#include "platform/coreutil/part_copies.h"

using cu::extra;
using cu::hdr;

namespace {

// Copies a tree of containers into another instance by recording them in memory and making their
// contents again. Collecting lists the containers; each is then put as a record of itself and its
// direct members, and the reading side steps through the records, creating elements in the current
// instance. The calls share g_mbx, whose source-to-new map lets pointers between elements be
// rewritten. The expected order is prepare, open 1, the puts, close 2, open 2, a skip before each
// get, then close 1, which rebuilds the sets.
constexpr int32_t kMbxPartType = 2003;
constexpr int32_t kMbxHeaderType = 3410;
constexpr int32_t kMbxDetailType = 3007;
constexpr int32_t kMbxPartHeaderWord = 11;
constexpr int32_t kMbxHeaderRefs[] = {24, 27, 28, 29, 30};
// The word of a header naming its contour data: an element of the header's
// own that lives outside its chain, so it travels with the header.
constexpr int32_t kMbxHeaderContourWord = 28;
constexpr int32_t kMbxContourType = 3130;

// A full copy of one element, with other elements named by their source numbers. Reading works
// from this copy alone and does not go back to the source instance.
struct MbxElement {
  int32_t source = 0;
  int32_t attr[kElemAttrWords] = {};
  std::vector<int32_t> data, app;
  int32_t marker = 0;
  bool is_set = false;
  bool named = false;
  char name[20] = {};
  std::vector<int32_t> members;  // sources
};
struct MbxContainer {
  int32_t source = 0;
  std::vector<int32_t> header_words;  // the source container's data words
  std::vector<MbxElement> contents;
  std::vector<MbxElement> owned;      // elements the header names outside its chain
};
struct Mailbox {
  int32_t model = 0;  // the source instance
  std::vector<MbxContainer> positions;
  int32_t mode = 0;   // 1 writing, 2 reading
  // Also the position, from 1, of the container the next get reads; 0 means nothing has been
  // skipped to yet.
  size_t read = 0;    // positions read so far
  int32_t target_model = 0;
  std::map<int32_t, int32_t> translated;  // source -> new
  // The record pointers lead into positions, so that list must stay unchanged until the closing
  // call has used them.
  std::vector<std::pair<int32_t, const MbxElement*>> sets;  // new set element, its record
  // Lets a header that is read after its part elements still find them and fill in their header
  // word.
  std::map<int32_t, std::vector<int32_t>> parts_of;  // source header -> source part elements read
};
Mailbox g_mbx;
std::vector<CelTransferEntry> g_cells;

int32_t mbx_word(const ElemPtr& e, int32_t i) {
  int32_t w = 0;
  C_mgqry_retrve_l(&e, 1, i, &w);
  return w;
}

MbxElement mbx_record(const ElemPtr& m) {
  MbxElement r;
  r.source = m.elem;
  C_mgqry_retrvh(&m, r.attr);
  int32_t len = cu::data_len(m);
  if (len > 0) r.data.assign(cu::data_words(m), cu::data_words(m) + len);
  if (int32_t* a = cu::app_words(m)) r.app.assign(a, a + cu::app_len(m));
  const cu::Extra& x = extra(m);
  r.marker = x.marker;
  r.is_set = x.is_set;
  r.named = x.named;
  std::memcpy(r.name, x.name, sizeof r.name);
  for (const ElemPtr& s : x.members) r.members.push_back(s.elem);
  return r;
}

// Gives 0 for an element not transferred, which also serves as the empty pointer when written into
// a data word.
int32_t mbx_translate(int32_t source) {
  auto it = g_mbx.translated.find(source);
  return it == g_mbx.translated.end() ? 0 : it->second;
}

// A new element of the target made from a record under the storing
// element, with the data given; it stands for its source from now on.
int32_t mbx_make(const MbxElement& r, const std::vector<int32_t>& data, ElemPtr* made) {
  int32_t tmpl[kElemAttrWords];
  std::copy(r.attr, r.attr + kElemAttrWords, tmpl);
  tmpl[2] = 1;
  int32_t rc = cu::create(MD.current_instance, tmpl, data.data(), static_cast<int32_t>(data.size()), made);
  if (rc != 0) return rc;
  // The new element keeps its own in-use and temporary bits and takes the other flags from the
  // source, except erased. Copying the word whole would overwrite state that belongs to the new
  // element.
  hdr(*made)[cu::kHFlags] = (hdr(*made)[cu::kHFlags] & (cu::kFInUse | cu::kFTemporary)) |
                            (r.attr[9] & ~(cu::kFInUse | cu::kFErased | cu::kFTemporary));
  if (!r.app.empty()) cu::set_app(*made, r.app);
  if (r.marker != 0) C_mgrpl_chghlw(made, r.marker);
  // Entered only once the element exists, so a refused creation leaves no translation behind.
  g_mbx.translated[r.source] = made->elem;
  return 0;
}

// The words of a new header that name elements of the source.
void mbx_fix_header(int32_t header, const MbxContainer& c) {
  ElemPtr h{g_mbx.target_model, header};
  if (!hdr(h) || C_mgqry_getgt(&h) != kMbxHeaderType) return;
  for (int32_t word : kMbxHeaderRefs) {
    if (word >= static_cast<int32_t>(c.header_words.size())) continue;
    int32_t now = mbx_translate(c.header_words[static_cast<size_t>(word)]);
    // A word with no translation is cleared, so the new header holds no number of the source
    // instance; word 30 is the exception and is left as it stands. If word 24 named 500 and 500
    // became 72, 72 is written; if 500 was not transferred, 0 is.
    if (now != 0 || word != 30) C_mgrpl_replce_l(&h, 1, word, &now);
  }
}

}  // namespace

extern "C" {

int32_t C_cel_edcelinf(int32_t op, int32_t index, CelTransferEntry* entry) {
  if (index < 0 || index >= static_cast<int32_t>(g_cells.size()) || !entry) return 1;
  if (op == 1) *entry = g_cells[static_cast<size_t>(index)];
  else if (op == 2) g_cells[static_cast<size_t>(index)] = *entry;
  else return 1;
  // The new element of a container stands for its source from now on.
  if (op == 2 && entry->target != 0) g_mbx.translated[entry->source] = entry->target;
  return 0;
}

int32_t C_cel_collect(const ElemPtr* source) {
  // Emptied before the type is tested, so a refused source leaves an empty list, not the previous
  // one.
  g_cells.clear();
  int32_t type = C_mgqry_getgt(source);
  if (type != kMbxHeaderType && type != 3005 && type != kMbxDetailType && type != 3099) return -1;
  std::deque<std::pair<ElemPtr, int32_t>> queue{{*source, 0}};
  std::vector<int32_t> seen;
  while (!queue.empty()) {
    // A copy, not a reference, because the front entry is removed on the next line.
    auto [c, owner] = queue.front();
    queue.pop_front();
    // A header named by several part elements is listed once, with the owner that reached it
    // first. This also ends the walk if containers refer back to each other.
    if (std::find(seen.begin(), seen.end(), c.elem) != seen.end()) continue;
    seen.push_back(c.elem);
    CelTransferEntry entry{};
    entry.source = c.elem;
    entry.type = C_mgqry_getgt(&c);
    entry.kind = C_mgqry_getsgt(&c);
    entry.owner = owner;
    if (entry.type == kMbxDetailType) {
      entry.count = extra(c).part_count;
      C_meqry_gtdlnm(&c, entry.name);
    }
    g_cells.push_back(entry);
    for (const ElemPtr& m : cu::chain_members(c)) {
      int32_t t = C_mgqry_getgt(&m);
      if (t == kMbxPartType) {
        // A part element does not contain its header but names it in a data word, so the nested
        // container is reached through that word.
        ElemPtr h{m.model, mbx_word(m, kMbxPartHeaderWord)};
        if (h.elem != 0 && C_mgqry_getgt(&h) == kMbxHeaderType) queue.emplace_back(h, c.elem);
      } else if (t == kMbxDetailType) {
        queue.emplace_back(m, c.elem);
      }
    }
  }
  return static_cast<int32_t>(g_cells.size());
}

int32_t C_trans_dtsset(void) {
  g_mbx = Mailbox{};
  IOBF2.mailbox[0] = 0;
  return 0;
}

int32_t C_trans_mbxopen(int32_t mode) {
  if (mode == 1) {
    g_mbx.positions.clear();
    g_mbx.mode = 1;
    return 0;
  }
  if (mode == 2) {
    g_mbx.mode = 2;
    g_mbx.read = 0;
    // Elements are created in the current instance, while header words and sets are looked up in
    // this one. The current instance must therefore stay the same until the closing call.
    g_mbx.target_model = MD.current_instance;
    g_mbx.translated.clear();
    g_mbx.sets.clear();
    g_mbx.parts_of.clear();
    return 0;
  }
  return 1;
}

int32_t C_trans_mbxmark(void) {
  // To be asked before the put it describes: with two containers in the mailbox it gives 3.
  int32_t position = static_cast<int32_t>(g_mbx.positions.size()) + 1;
  if (IOBF2.mailbox[0] == 0) IOBF2.mailbox[0] = position;
  return position;
}

int32_t C_trans_mbxput(int32_t, const ElemPtr* element) {
  if (g_mbx.mode != 1 || !element || !hdr(*element)) return 1;
  g_mbx.model = element->model;
  MbxContainer c;
  c.source = element->elem;
  int32_t n = cu::data_len(*element);
  c.header_words.assign(cu::data_words(*element), cu::data_words(*element) + n);
  for (const ElemPtr& m : cu::chain_members(*element)) {
    if (C_mgqry_getgt(&m) == kMbxDetailType) continue;  // a container of its own
    c.contents.push_back(mbx_record(m));
  }
  if (C_mgqry_getgt(element) == kMbxHeaderType && n > kMbxHeaderContourWord) {
    ElemPtr contour{element->model, c.header_words[kMbxHeaderContourWord]};
    if (contour.elem != 0 && hdr(contour) && C_mgqry_getgt(&contour) == kMbxContourType)
      c.owned.push_back(mbx_record(contour));
  }
  g_mbx.positions.push_back(std::move(c));
  return 0;
}

int32_t C_trans_mbxskip(void) {
  // 0 is returned in the wrong mode as well as at the end, so a reading loop stops in both cases.
  if (g_mbx.mode != 2 || g_mbx.read >= g_mbx.positions.size()) return 0;
  return static_cast<int32_t>(++g_mbx.read);
}

int32_t C_trans_mbxget(int32_t, int32_t* status) {
  if (status) *status = 0;
  if (g_mbx.mode != 2 || g_mbx.read == 0) return 1;
  const MbxContainer& c = g_mbx.positions[g_mbx.read - 1];
  // The caller must have made the new container the storing element before this call; it becomes
  // the translation of the source container.
  ElemPtr storer{0, 0};
  C_meqry_gtstoelm(&storer);
  int32_t target = storer.elem;
  g_mbx.translated[c.source] = target;
  for (const MbxElement& r : c.contents) {
    // Changed in a copy, since the record's own header word is needed again for the linking below.
    std::vector<int32_t> data = r.data;
    if (r.attr[0] == kMbxPartType && data.size() > static_cast<size_t>(kMbxPartHeaderWord))
      data[kMbxPartHeaderWord] = 0;  // named when its header is read
    ElemPtr made{0, 0};
    // A refused store ends the call at once: elements made so far stay, and the linking steps are
    // not reached.
    if (int32_t rc = mbx_make(r, data, &made); rc != 0) {
      if (status) *status = rc;
      return rc;
    }
    // Members may lie in containers not read yet, so the set is only noted here and filled at the
    // close.
    if (r.is_set) g_mbx.sets.emplace_back(made.elem, &r);
  }
  // The header's own data elements, stored as data elements are (not in the
  // header's chain) unless a container read before brought them already.
  for (const MbxElement& r : c.owned) {
    if (mbx_translate(r.source) != 0) continue;
    C_mecrt_ststoelm(nullptr);
    ElemPtr made{0, 0};
    int32_t rc = mbx_make(r, r.data, &made);
    // Restored before the result is tested, so that a failure does not leave the storing element
    // cleared.
    C_mecrt_ststoelm(target != 0 ? &storer : nullptr);
    if (rc != 0) {
      if (status) *status = rc;
      return rc;
    }
  }
  // The part elements of this container whose headers were read before,
  // and those read before whose header is this container.
  auto link = [](int32_t part_source, int32_t header_source) {
    // Does nothing until both ends are translated, so it can be tried from the part's side and
    // from the header's side.
    int32_t part = mbx_translate(part_source), header = mbx_translate(header_source);
    if (part == 0 || header == 0) return;
    ElemPtr p{MD.current_instance, part};
    C_mgrpl_replce_l(&p, 1, kMbxPartHeaderWord, &header);
  };
  for (const MbxElement& r : c.contents) {
    if (r.attr[0] != kMbxPartType || r.data.size() <= static_cast<size_t>(kMbxPartHeaderWord)) continue;
    int32_t header_source = r.data[kMbxPartHeaderWord];
    link(r.source, header_source);
    // Noted even if the link above succeeded. If part 40 names header 90 and 90 has no translation
    // yet, the link does nothing now, and reading 90 later finds 40 here and completes it.
    g_mbx.parts_of[header_source].push_back(r.source);
  }
  auto waiting = g_mbx.parts_of.find(c.source);
  if (waiting != g_mbx.parts_of.end())
    for (int32_t part_source : waiting->second) link(part_source, c.source);
  // Comes last because the header's words may name contents or contour data that were made in this
  // same call.
  mbx_fix_header(target, c);
  return 0;
}

int32_t C_trans_mbxclose(int32_t mode) {
  if (mode == 2) {
    g_mbx.mode = 0;
    return 0;
  }
  if (mode != 1) return 1;
  for (const auto& [made, r] : g_mbx.sets) {
    ElemPtr s{g_mbx.target_model, made};
    if (!hdr(s)) continue;
    cu::Extra& x = extra(s);
    // The set marking and name are restored before members are added, as creation from the record
    // does not carry them over.
    x.is_set = true;
    x.named = r->named;
    std::memcpy(x.name, r->name, sizeof x.name);
    for (int32_t m : r->members) {
      int32_t now = mbx_translate(m);
      ElemPtr e{g_mbx.target_model, now};
      // Members that were not transferred are dropped: a set of five with three of them carried
      // over is given those three.
      if (now != 0 && hdr(e)) C_merpl_addmem(&s, 1, &e);
    }
  }
  g_mbx.mode = 0;
  return 0;
}

int32_t C_meqry_setchk(int32_t mode, const ElemPtr* element, int32_t* count) {
  if (count) *count = 0;
  if (mode != 3 || !element || !hdr(*element)) return 1;
  if (count) *count = static_cast<int32_t>(extra(*element).parents.size());
  return 0;
}

int32_t C_mgrpl_setfix(int32_t, const ElemPtr*) { return 0; }

}  // extern "C"

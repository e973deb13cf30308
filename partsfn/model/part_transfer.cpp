// Transfer of parts through the mailbox.
#include "partsfn/model/part_transfer.h"

#include <cstring>
#include <vector>

#include "common/drafting_services.h"
#include "partsfn/model/drawing_calls.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_colours.h"
#include "partsfn/model/part_creation.h"
#include "partsfn/model/part_erasure.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/work_lists.h"
#include "platform/coreutil/appdata_items.h"
#include "platform/coreutil/part_edits.h"
#include "platform/coreutil/transfer_mailbox.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/nlslib/nlslib.h"

namespace {

using namespace parts_links;

// Model number under which a mode 1 transfer saves the target, to restore it after a failure and
// to close the copy at the end.
constexpr int32_t kTransferBackup = 7001;
constexpr int32_t kTransferMode15 = 15;
constexpr int32_t kTransferAllAttrs = 0x3F;
constexpr int32_t kTransferRefView = 100;
// The placement used when the source has no part element to take one from.
constexpr PlacementAxis kTransferIdentity{0.0, 0.0, 1.0, 0.0, 1.0};
// The attributes are read and written through a cast of the cell's byte array, so a larger record
// would run over the fields beside it.
static_assert(sizeof(PartAttrRecord) <= kCelAttrBytes, "the attribute record fits a cell entry");

// A detail's name is kept when it is single-byte characters and blanks
// and not all blanks.
bool parts_transfer_name_kept(const char* name) {
  bool any = false;
  for (int i = 0; i < 8; ++i) {
    // The character goes into the first byte of a zeroed word, so no sign extension reaches the
    // check. The name is exactly 8 bytes and needs no terminator.
    int32_t word = 0;
    std::memcpy(&word, name + i, 1);
    if (name[i] != ' ' && NLS_code_sbcschk(0, word) == 0) return false;
    any = any || name[i] != ' ';
  }
  return any;
}

// What the source part element shows, given to the new top part element.
struct TransferLook {
  // These defaults stand when the source is a view or its header has no part element: shown, with
  // the other values 0.
  int32_t colour = 0, marker = 0, hidden = 0, box = 0, show = 1, show2 = 0;
};

PlacementAxis transfer_axis_of(const ElemPtr& e) {
  // The data is read in from origin_x onwards, so the order of the axis members matters. Starting
  // from the identity gives defined values if nothing is read.
  PlacementAxis a = kTransferIdentity;
  C_mgqry_retrve(&e, 5, 0, &a.origin_x);
  return a;
}

// True when the element lies in the source: it is the source or lies in a
// part enclosed by it.
bool transfer_inside(const ElemPtr& element, const ElemPtr& source) {
  // Callers use this to refuse placing a part inside itself, which would nest without end. If the
  // target is header H2 and its part lies in H1, the first owner reached is H1, so for source H1
  // the answer is true.
  if (element.model != source.model) return false;
  if (same(element, source)) return true;
  bool inside = false;
  ElemPtr at = element;
  // A header is replaced by its part element first, because the climb goes from there to the
  // container.
  if (is_header(at)) {
    ElemPtr part = element_of(at);
    if (part.elem == 0) return false;
    at = part;
  }
  for (int32_t guard = 0; guard < kClimbGuard && !inside; ++guard) {
    ElemPtr up = owner_of(at);
    if (up.elem == 0) break;
    inside = same(up, source);
    at = is_header(up) ? element_of(up) : up;
    if (at.elem == 0) break;
  }
  return inside;
}

// The view data, pointer context, traversal and model words of a transfer,
// put back on every way out.
class TransferState {
 public:
  // The active model is made current before anything is read, so the saved view data, context and
  // model word are those in force with that model.
  explicit TransferState(bool mode15) : mode15_(mode15), active_(MD.active_instance) {
    C_mltmi_micrnt(active_);
    C_meqry_getvdp(view_);
    C_meoper_ptrax(11, context_);
    if (mode15_) C_mgoper_modset(1, kTransferMode15);
    model_mode_ = C_parts_gtmodelm();
  }
  ~TransferState() {
    // The active model comes back first, so that the words saved with it are also set with it
    // active. Early returns in the functions below rely on this destructor for the whole
    // restoration.
    C_mltmi_miactv(active_);
    C_meoper_ptrax(13, context_);
    C_meoper_setvdp(view_);
    C_parts_stmodelm(model_mode_);
    if (mode15_) C_mgoper_modset(2, kTransferMode15);
  }
  // A copy would run the restoration a second time.
  TransferState(const TransferState&) = delete;
  TransferState& operator=(const TransferState&) = delete;

 private:
  bool mode15_;
  int32_t active_;
  int32_t view_[4] = {};
  int32_t context_[4] = {};
  int32_t model_mode_ = 0;
};

// The symbol table of the target after a transfer under system
// initialisation: SYDTA names the model header of type 3004 and counts its
// symbols (four words each), no more than the SYDTA limit when one is set,
// and fnlib2 takes up the symbols; the group transfer word is clear
// meanwhile.
void transfer_symbols(int32_t group) {
  constexpr int32_t kSymbolTableType = 3004, kSymbolWords = 4, kLengthWord = -2, kHeaderWords = 2;
  C_parts_stgrptrn(0);
  ElemPtr table{0, 0};
  int32_t length = 0;
  C_meqry_getmdlh(kSymbolTableType, &table);
  SYDTA.table = table;
  if (table.elem != 0) C_mgqry_retrve_l(&table, 1, kLengthWord, &length);
  // A length of 42 words gives (42 - 2) / 4 = 10 symbols, and a limit of 8 cuts that to 8. A
  // missing table leaves the length at 0 and so the count too.
  int32_t count = length > kHeaderWords ? (length - kHeaderWords) / kSymbolWords : 0;
  SYDTA.count = SYDTA.limit > 0 && SYDTA.limit < count ? SYDTA.limit : count;
  C_fkdt1_dtsmtr();
  C_fkdt1_dtsmtr2();
  C_parts_stgrptrn(group);
}

}  // namespace

extern "C" {

// Looks for a 3011 set of sub-type 2 whose first member is not a part header, marks the new
// element, and then clears the mark and resets the colour of the set's members while emptying the
// set. Without such a set nothing is changed.
int32_t parts_transfer_fixup(const ElemPtr* element) {
  // Characteristics words of the header record: the mark, the colour shown
  // and the colour kept.
  constexpr int32_t kMarkWord = 2, kShownColourWord = 6, kKeptColourWord = 10;
  TraversalState traversal;
  C_mgoper_sttrvs(7, 0, 0, 0, 0, 0, 0, 0, 1);
  ElemPtr at{0, 0}, next{0, 0}, set{0, 0};
  while (set.elem == 0 && C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
    // The parent set of shared part headers is the drawing's sharing: a
    // placement never takes its members out of it.
    ElemPtr first{0, 0};
    if (C_mgqry_getgt(&next) == 3011 && C_mgqry_getsgt(&next) == 2 &&
        !(C_meqry_getmem(&next, 1, 0, &first) >= 1 && C_mgqry_getgt(&first) == PARTS_TYPE_HEADER))
      set = next;
    at = next;
  }
  if (set.elem == 0) return PARTS_OK;
  int32_t attr[kElemAttrWords];
  C_mgqry_retrvh(element, attr);
  attr[kMarkWord] = 1;
  C_mgrpl_replch(element, attr);
  for (int32_t guard = 0; guard < kClimbGuard; ++guard) {
    // Index 0 is right in each round because the member handled is then deleted from the set. If
    // the deletion fails the loop must stop, or it would meet the same member again.
    ElemPtr member{0, 0};
    if (C_meqry_getmem(&set, 1, 0, &member) < 1 || member.elem == 0) break;
    C_mgqry_retrvh(&member, attr);
    attr[kMarkWord] = 0;
    // The kept colour becomes the shown one if it lies between 0 and the highest colour. With a
    // highest colour of 16, a kept 5 is shown as 5 and a kept 20 as 0.
    attr[kShownColourWord] =
        attr[kKeptColourWord] >= 0 && attr[kKeptColourWord] <= EXCOL.highest_colour ? attr[kKeptColourWord] : 0;
    C_mgrpl_replch(&member, attr);
    if (C_meers_delmem(&set, &member) != 0) break;
  }
  return PARTS_OK;
}

int32_t parts_move_header_elems(const double* from, const double* to, const ElemPtr* header) {
  constexpr int32_t kMovePointToPoint = 2;
  constexpr int32_t kCurveType = 15;
  constexpr int32_t kTextType = 1000;
  TraversalState traversal;
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 8, 1);
  // The elements are listed before the first one moves, so the moves cannot disturb the walk that
  // finds them.
  std::vector<ElemPtr> elements;
  C_meqry_stnexte(header);
  ElemPtr at{0, 0}, next{0, 0};
  while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
    elements.push_back(next);
    at = next;
  }
  C_meqry_stnexte(nullptr);
  // Two passes: elements of other types move first, those of type 15 afterwards. Elements for
  // which C_meqry_cmpchk gives 1 or more are left out of both.
  for (bool curves : {false, true}) {
    for (const ElemPtr& e : elements) {
      int32_t type = C_mgqry_getgt(&e);
      if ((type == kCurveType) != curves || C_meqry_cmpchk(&e) >= 1) continue;
      ElemPtr moved{0, 0};
      int32_t status = 0;
      C_mgrpl_trelem(kMovePointToPoint, from, to, &e, &moved, &status);
      if (type == kTextType && C_fkgp1_stcabort(&e, kTextType) == 0) GPCOM.text_flag = 1;
    }
  }
  ElemPtr contour{0, 0};
  // The header's contour is not among the elements listed above and needs its own move.
  if (C_meqry_gtcntptr(header, &contour) == 0 && contour.elem != 0) C_merpl_telemcnt(header, from, to);
  return PARTS_OK;
}

int32_t C_parts_translpa(const ElemPtr* part, const double* from, const double* to, ElemPtr* out) {
  constexpr int32_t kMoveList = 3;
  ElemPtr header{0, 0};
  int32_t rc = C_parts_ckpaptr(part, &header);
  if (rc != PARTS_OK) return rc;
  // The nested headers are gathered in work list 3 and copied to a vector, so the list can be
  // cleared before any move starts. A failure at this step is returned before anything has moved.
  rc = C_parts_gtnestpa(2, kMoveList, &header, 0);
  std::vector<int32_t> headers;
  for (auto* n = static_cast<WorkNode*>(C_parts_gethead(kMoveList)); rc == PARTS_OK && n && n->element != 0;
       n = n->forward)
    headers.push_back(n->element);
  // The argument is a bit mask: list 3 is bit 3, the value 8.
  C_parts_clrarea(1 << kMoveList);
  if (rc != PARTS_OK) return PARTS_NO_MEMORY;
  // Both mode words are set to 1 for the moves and put back afterwards. A return added between
  // these points must restore them too.
  int32_t model_mode = C_parts_gtmodelm(), move_part = C_parts_gtmovepa();
  C_parts_stmodelm(1);
  C_parts_stmovepa(1);
  // The part element's own placement goes with its members.
  ElemPtr moved{0, 0};
  int32_t status = 0;
  C_mgrpl_trelem(2, from, to, part, &moved, &status);
  for (int32_t h : headers) {
    ElemPtr e{header.model, h};
    parts_move_header_elems(from, to, &e);
  }
  C_parts_stmovepa(move_part);
  C_parts_stmodelm(model_mode);
  *out = *part;
  return PARTS_OK;
}

int32_t C_parts_copypart(const ElemPtr* source, const ElemPtr* target_parent, ElemPtr* new_part) {
  constexpr int32_t kDetailPlacement = 2001;
  constexpr int32_t kDetailWord = 11;
  constexpr int32_t kCompoundText = 3018;
  constexpr int32_t kNoZNoContour = ~(4 | 8);
  *new_part = ElemPtr{0, 0};
  // The copy word stays at 1 for the whole copy, so each return from here on has to set it back to
  // 0.
  C_parts_stcopypa(1);
  SMTRN.switch_word = 1;
  IOBF2.mailbox_reset = 0;
  C_trans_dtsset();
  int32_t source_type = C_mgqry_getgt(source);
  ElemPtr header{0, 0};
  PlacementAxis placement = kTransferIdentity;
  if (source_type == PARTS_TYPE_ELEMENT) {
    header = header_of(*source);
    placement = transfer_axis_of(*source);
  } else if (source_type == kDetailPlacement) {
    int32_t detail = 0;
    C_mgqry_retrve_l(source, 1, kDetailWord, &detail);
    header = ElemPtr{source->model, detail};
  } else {
    // Any other element is copied through its symbol; a compound text
    // through its first member's.
    ElemPtr named = *source;
    // A compound text without a first member clears named. The header then stays 0/0 and the call
    // ends with PARTS_BAD_ARG.
    if (source_type == kCompoundText && C_meqry_getmem(source, 1, 0, &named) != 1) named = ElemPtr{0, 0};
    if (named.elem != 0) C_meqry_qrysym(&named, &header);
  }
  // Source and target parent must both lie in the active model; C_parts_transfer is the way
  // between models.
  if (header.elem == 0 || source->model != MD.active_instance || target_parent->model != MD.active_instance) {
    C_parts_stcopypa(0);
    return PARTS_BAD_ARG;
  }
  bool shared_display = C_parts_gtshrdpa() != 0;
  bool store_switch = GPCOM.store_switch != 0;
  int32_t source_kind = C_mgqry_getsgt(&header);
  bool own = source_kind == PART_KIND_OWN || source_kind == PART_KIND_PARAMETRIC;
  // Created after the argument check, so the early return above has no view data or context to put
  // back.
  TransferState state(shared_display);
  TraversalState traversal;
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 1);
  C_parts_stmodelm(1);
  int32_t model = MD.active_instance;
  C_mltmi_micrnt(model);

  int32_t count = 0, nesting = 0, rc = PARTS_OK;
  std::vector<ElemPtr> made;  // the headers created, in order
  // The check also delivers the nesting depth of the source, which is added to the depth of the
  // target parent in the test that follows.
  if (C_meqry_dtpchk(2, 1, &header, &count, DTLCHK.area[model - 1], &nesting) != 0) rc = PARTS_NO_MEMORY;
  else if (transfer_inside(*target_parent, header) || C_parts_cknestpa(target_parent, nesting) != PARTS_OK)
    rc = PARTS_LIMIT;
  int32_t cells = rc == PARTS_OK ? C_cel_collect(&header) : 0;
  if (rc == PARTS_OK && cells <= 0) rc = PARTS_NO_MEMORY;
  if (rc == PARTS_OK && C_trans_mbxopen(1) != 0) rc = PARTS_MODEL_FULL;
  // With the store switch on, just the last collected cell is sent; otherwise all of them go, in
  // order.
  for (int32_t i = store_switch ? cells - 1 : 0; rc == PARTS_OK && i < cells; ++i) {
    CelTransferEntry entry{};
    C_cel_edcelinf(1, i, &entry);
    ElemPtr element{model, entry.source};
    C_trans_mbxmark();
    C_parts_getadta(kTransferAllAttrs, &element, reinterpret_cast<PartAttrRecord*>(entry.attributes),
                    &entry.presence);
    // Bits 4 and 8 are dropped for the first cell, so a presence of 0x3F becomes 0x33 and those
    // two attributes are not set on the copy.
    if (i == 0 && shared_display) entry.presence &= kNoZNoContour;
    // The cell is written back with its attributes because they are applied later, once the
    // contents of all the new headers are in.
    C_cel_edcelinf(2, i, &entry);
    rc = C_trans_mbxput(1, &element);
  }
  C_trans_mbxclose(2);
  if (rc == PARTS_OK) C_trans_mbxopen(2);
  int32_t top_position = IOBF2.mailbox[0];
  // Mailbox positions count from 1 and 0 ends the loop, so position pos belongs to cell pos - 1.
  for (int32_t pos = rc == PARTS_OK ? C_trans_mbxskip() : 0; pos != 0 && rc == PARTS_OK; pos = C_trans_mbxskip()) {
    CelTransferEntry entry{};
    C_cel_edcelinf(1, pos - 1, &entry);
    bool is_header = entry.type == PARTS_TYPE_HEADER;
    ElemPtr h{0, 0};
    // The store element is cleared so that the new header is not created under the one filled in
    // the round before.
    C_mecrt_ststoelm(nullptr);
    rc = C_parts_createph(is_header ? 2 : 1, is_header ? entry.kind : PART_KIND_OWN, &placement, &h);
    if (rc != PARTS_OK) break;
    // Recorded as soon as the header exists, so that a failure in any later step can still erase
    // it.
    made.push_back(h);
    if (pos == top_position) {
      rc = parts_store_part_element(is_header ? entry.kind : PART_KIND_OWN, &h, target_parent, &placement, new_part);
      if (rc != PARTS_OK) break;
      C_mgrpl_setshob(C_mgqry_getshob(source), new_part);
      C_mgrpl_chghcolr(new_part, C_mgqry_gethcolr(source));
      // With the store switch on the new part is marked with 1. Otherwise the marker is taken
      // over, provided the source is a part element.
      if (store_switch || source_type == PARTS_TYPE_ELEMENT)
        C_mgrpl_chghlw(new_part, store_switch ? 1 : C_mgqry_gethlw(source));
      if (shared_display) {
        int32_t from[kElemAttrWords], to[kElemAttrWords];
        C_mgqry_retrvh(&header, from);
        C_mgqry_retrvh(&h, to);
        to[7] = from[7];
        to[8] = from[8];
        C_mgrpl_replch(&h, to);
      }
    }
    // The new element number is what the attribute pass below uses to find this header again.
    entry.target = h.elem;
    C_cel_edcelinf(2, pos - 1, &entry);
    C_mecrt_ststoelm(&h);
    int32_t status = 0;
    if (C_trans_mbxget(!shared_display && own ? 2 : 1, &status) != 0 || status != 0) rc = PARTS_MODEL_FULL;
    C_mecrt_ststoelm(nullptr);
    if (rc != PARTS_OK) break;
    C_mgrpl_setfix(source_type != PARTS_TYPE_ELEMENT || C_parts_gtsetnam() ? 1 : 0, &h);
    C_mgqry_update(1);
    C_merpl_chgpacnt(&h, 1);
  }
  for (int32_t i = 0; rc == PARTS_OK && i < cells; ++i) {
    CelTransferEntry entry{};
    C_cel_edcelinf(1, i, &entry);
    // Cells that were not sent, as with the store switch on, have no target and are passed over.
    if (entry.target == 0) continue;
    ElemPtr h{model, entry.target};
    int32_t presence = 0;
    if (entry.presence != 0 &&
        C_parts_setadta(entry.presence, &h, *reinterpret_cast<const PartAttrRecord*>(entry.attributes),
                        &presence) != PARTS_OK)
      rc = PARTS_MODEL_FULL;
  }
  C_trans_mbxclose(1);
  if (rc != PARTS_OK) {
    int32_t status = 0;
    // The part element goes first, then the headers in reverse order of creation. Validity is
    // tested before each erasure because an earlier one may have taken the element along.
    if (new_part->elem != 0 && valid(*new_part)) C_mgers_erasez(new_part, &status);
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
      if (!valid(*it)) continue;
      C_parts_sttoppar(0);
      C_parts_eraseph(1, &*it);
      C_parts_sttoppar(1);
    }
    *new_part = ElemPtr{0, 0};
  }
  C_mgqry_update(1);
  C_parts_stcopypa(0);
  C_parts_setphcol();
  return rc;
}

int32_t C_parts_ctsbpart(int32_t kind, const ElemPtr* parent, const PlacementAxis* axis, ElemPtr* part) {
  *part = ElemPtr{0, 0};
  ElemPtr header{0, 0};
  int32_t rc = C_parts_createph(1, kind, axis, &header);
  if (rc != PARTS_OK) return rc;
  rc = parts_store_part_element(kind, &header, parent, axis, part);
  // A header whose part element could not be stored is erased, so that it does not stay behind
  // without one.
  if (rc != PARTS_OK) C_parts_eraseph(1, &header);
  return rc;
}

// Works in two halves: the source's cells are put into the mailbox with the source model active,
// then read back into new elements of the target. Until the target is saved or activated a failure
// leaves it untouched.
int32_t C_parts_transfer(int32_t mode, int32_t detail_mode, const ElemPtr* source, const ElemPtr* target_parent,
                         ElemPtr* new_part) {
  *new_part = ElemPtr{0, 0};
  int32_t source_type = C_mgqry_getgt(source);
  bool view_source = source_type == 3005;
  if (!view_source && source_type != PARTS_TYPE_HEADER) return PARTS_BAD_ARG;
  int32_t source_kind = view_source ? 0 : C_mgqry_getsgt(source);
  bool own = source_kind == PART_KIND_OWN || source_kind == PART_KIND_PARAMETRIC;
  TransferState state(!own);
  TraversalState traversal;
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 1);
  C_mltmi_micrnt(source->model);

  PlacementAxis placement = kTransferIdentity;
  TransferLook look;
  // The look and placement are read now, while the source model is current; they are applied after
  // the switch to the target.
  if (!view_source) {
    ElemPtr part = element_of(*source);
    if (part.elem != 0) {
      placement = transfer_axis_of(part);
      look.colour = C_mgqry_gethcolr(&part);
      look.marker = C_mgqry_gethlw(&part);
      look.hidden = C_mgqry_gethidb(&part);
      look.box = C_meqry_getnbxb(&part);
      look.show = C_mgqry_getshob(&part);
      look.show2 = C_mgqry_getpshob(&part);
    }
  }

  int32_t count = 0, nesting = 0;
  if (C_meqry_dtpchk(3, view_source ? 0 : 1, source, &count, DTLCHK.area[source->model - 1], &nesting) != 0)
    return PARTS_NO_MEMORY;
  if (transfer_inside(*target_parent, *source)) return PARTS_LIMIT;
  if (C_parts_cknestpa(target_parent, nesting) != PARTS_OK) return PARTS_LIMIT;
  int32_t cells = C_cel_collect(source);
  if (cells <= 0) return PARTS_NO_MEMORY;

  C_parts_stmodelm(1);
  C_mltmi_miactv(source->model);
  C_mltmi_micrnt(source->model);
  C_trans_dtsset();
  SMTRN.switch_word = 1;
  IOBF2.mailbox_reset = 0;
  if (C_trans_mbxopen(1) != 0) return PARTS_MODEL_FULL;
  // The group word is 0 while the cells are put, except for the last one, which is sent with the
  // caller's value.
  int32_t group = C_parts_gtgrptrn(), move_part = C_parts_gtmovepa();
  C_parts_stgrptrn(0);
  C_parts_stmovepa(1);
  int32_t rc = PARTS_OK;
  for (int32_t i = 0; i < cells && rc == PARTS_OK; ++i) {
    CelTransferEntry entry{};
    C_cel_edcelinf(1, i, &entry);
    ElemPtr element{source->model, entry.source};
    C_trans_mbxmark();
    ElemPtr top{0, 0};
    bool direct = false;
    if (view_source && entry.type == PARTS_TYPE_HEADER) {
      ElemPtr part = element_of(element);
      // A header counts as direct when its topmost enclosing part lies immediately in the source
      // view.
      if (part.elem != 0 && C_parts_gttoppa(&part, &top) == PARTS_OK) direct = same(owner_of(top), *source);
    }
    C_parts_sttranfl(direct ? 1 : 0);
    if (entry.type == PARTS_TYPE_HEADER) {
      C_parts_getadta(kTransferAllAttrs, &element, reinterpret_cast<PartAttrRecord*>(entry.attributes),
                      &entry.presence);
      C_cel_edcelinf(2, i, &entry);
    }
    if (i == cells - 1) C_parts_stgrptrn(group);
    rc = C_trans_mbxput(1, &element);
  }
  // These words are put back and the mailbox closed before rc is looked at, so a failed put leaves
  // none of them changed.
  C_parts_stmovepa(move_part);
  C_parts_stgrptrn(group);
  C_parts_sttranfl(0);
  C_trans_mbxclose(2);
  if (rc != PARTS_OK) return rc;

  int32_t target = target_parent->model;
  // In mode 1 the target is saved before its first change. In other modes there is no copy to go
  // back to after a failure.
  if (mode == 1 && C_mdlut_mdlsave(target, kTransferBackup) != 0) return PARTS_NO_MEMORY;
  C_mltmi_miactv(target);
  C_mltmi_micrnt(target);
  C_trans_mbxopen(2);
  // The target's current part is remembered and cleared, so that the new elements are created with
  // none set. It is put back at the end.
  int32_t current_part = C_mgqry_getmcurp(target);
  const ElemPtr none{0, 0};
  C_mgoper_setmcurp(&none, target);
  C_parts_stgrptrn(0);
  int32_t top_position = IOBF2.mailbox[0];
  for (int32_t pos = C_trans_mbxskip(); pos != 0 && rc == PARTS_OK; pos = C_trans_mbxskip()) {
    CelTransferEntry entry{};
    C_cel_edcelinf(1, pos - 1, &entry);
    int32_t sets = 0;
    ElemPtr src{source->model, entry.source};
    C_meqry_setchk(3, &src, &sets);
    bool is_top = pos == top_position;
    ElemPtr made{0, 0};
    // The top cell always becomes a part header: a source view arrives in the target as an own
    // part.
    if (entry.type == PARTS_TYPE_HEADER || is_top) {
      int32_t kind = entry.type == PARTS_TYPE_HEADER ? entry.kind : PART_KIND_OWN;
      C_mecrt_ststoelm(nullptr);
      rc = C_parts_createph(is_top && group != 0 ? 1 : 2, kind, &placement, &made);
      if (rc == PARTS_OK && is_top) {
        rc = parts_store_part_element(kind, &made, target_parent, &placement, new_part);
        if (rc == PARTS_OK) {
          C_mgrpl_chghcolr(new_part, look.colour);
          C_mgrpl_chghlw(new_part, look.marker);
          C_mgrpl_sethidb(look.hidden, new_part);
          C_mgrpl_setnbxb(look.box, new_part);
          C_mgrpl_setshob(look.show, new_part);
          C_mgrpl_setshob2(look.show2, new_part);
        }
      }
    } else {
      CelTransferEntry owner{};
      // The owner is looked up by its source element among the earlier cells, whose targets were
      // filled in as they were made. This relies on an owner coming before the elements it holds.
      for (int32_t k = 0; k < pos - 1; ++k) {
        C_cel_edcelinf(1, k, &owner);
        if (owner.source == entry.owner) break;
      }
      ElemPtr under{target, owner.target};
      C_mecrt_ststoelm(under.elem != 0 ? &under : nullptr);
      if (detail_mode == 2 || entry.kind == kTransferRefView) {
        rc = C_parts_createrd(&made);
      } else {
        int32_t number = 0, word = 0, result = 0;
        rc = C_fkdt1_startd(&made, &word, &number, &result) != 0 || result != 0 ? PARTS_MODEL_FULL : PARTS_OK;
        // The detail keeps its kind.
        if (rc == PARTS_OK) C_mgrpl_chgsgt(&made, entry.kind);
      }
    }
    if (rc != PARTS_OK) {
      rc = PARTS_MODEL_FULL;
      break;
    }
    // Written back at once, because later cells look up their owner's target here and the naming
    // and attribute pass needs it too.
    entry.target = made.elem;
    C_cel_edcelinf(2, pos - 1, &entry);
    C_mecrt_ststoelm(&made);
    // The caller's group word returns just as the contents of the top cell are about to be read.
    if (is_top) C_parts_stgrptrn(group);
    bool header_of_other_kind = entry.type == PARTS_TYPE_HEADER && entry.kind != PART_KIND_OWN &&
                                entry.kind != PART_KIND_PARAMETRIC;
    int32_t status = 0;
    // Mode 2 is for an own source, but not for a nested header of another kind. A reference part
    // of kind 30 inside an own part is therefore read with mode 1.
    if (C_trans_mbxget(own && !header_of_other_kind ? 2 : 1, &status) != 0 || status != 0) {
      rc = PARTS_MODEL_FULL;
      break;
    }
    C_mecrt_ststoelm(nullptr);
    if (C_mgrpl_setfix(C_parts_gtsetnam() ? 1 : 0, &made) == 2) {
      rc = PARTS_MODEL_FULL;
      break;
    }
    C_mgqry_update(1);
    if (C_mgqry_getgt(&made) == PARTS_TYPE_HEADER) C_merpl_chgpacnt(&made, 1);
    else C_merpl_chgdtcnt(&made, entry.count);
    parts_transfer_fixup(&made);
  }
  C_mecrt_ststoelm(nullptr);
  if (rc == PARTS_OK) {
    for (int32_t i = 0; i < cells && rc == PARTS_OK; ++i) {
      CelTransferEntry entry{};
      C_cel_edcelinf(1, i, &entry);
      // Cells that became views or details get their name here and have no attributes to set;
      // headers and the top cell go on to the attributes.
      if (entry.type != PARTS_TYPE_HEADER && i + 1 != top_position) {
        ElemPtr made{target, entry.target};
        if (parts_transfer_name_kept(entry.name) && C_mgqry_getsgt(&made) != kTransferRefView)
          C_merpl_ptdlnm(&made, entry.name);
        continue;
      }
      ElemPtr header{target, entry.target};
      int32_t presence = 0;
      if (entry.presence != 0 &&
          C_parts_setadta(entry.presence, &header, *reinterpret_cast<const PartAttrRecord*>(entry.attributes),
                          &presence) != PARTS_OK)
        rc = PARTS_MODEL_FULL;
    }
  }
  C_trans_mbxclose(1);
  // Runs after the contents and attributes are in, so the symbol count is taken from the finished
  // target.
  if (rc == PARTS_OK && C_parts_gtinitsy() != nullptr) transfer_symbols(group);
  C_mgqry_update(1);
  if (rc != PARTS_OK && mode == 1) {
    // The saved model is written back over the target, which is then made active and has its
    // symbols initialised again. new_part is cleared because the element it named is gone.
    C_mdlut_mdlrstr(target, kTransferBackup);
    C_mltmi_miattr(target, 3, 1);
    C_mltmi_miactv(target);
    C_init1_intsym(1);
    *new_part = ElemPtr{0, 0};
  }
  // The saved copy is closed after success as well as after a restore.
  if (mode == 1) C_parts_dwgclose(C_mltmi_mifind(kTransferBackup));
  ElemPtr restored{target, current_part};
  // A remembered value of 0 means there was no current part, so the empty pointer is set instead.
  C_mgoper_setmcurp(current_part != 0 ? &restored : &none, target);
  if (rc == PARTS_OK) C_parts_setphcol();
  return rc;
}

}  // extern "C"

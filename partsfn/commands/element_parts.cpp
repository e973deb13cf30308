// Details, symbols and compound texts turned into parts.  The new part
// stays open while the operator looks at it: attention 4 flips between
// the part and the element it came from, and the choice made when the
// step ends decides which of the two stays.
#include "partsfn/commands/element_parts.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/drafting_services.h"
#include "partsfn/commands/menu_loop.h"
#include "partsfn/commands/placement_values.h"
#include "partsfn/commands/prompt_step.h"
#include "partsfn/display/messages.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_erasure.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_transfer.h"
#include "partsfn/model/upper_calls.h"
#include "partsfn/model/work_lists.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/appdata_items.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/fnlib2/fnlib2.h"

namespace {

constexpr int32_t kConvDetailPlacement = 2001, kConvSymbol = 2002, kConvCompoundText = 3018, kConvText = 1000;
constexpr int32_t kConvCompoundTextKind = 5, kConvMemberTextKind = 4;
constexpr int32_t kConvMirrorWord = 10, kConvSymbolNumberWord = 11;
constexpr int32_t kConvSymbolTable = 3004, kConvSymbolEntryWords = 4;
constexpr int32_t kConvIdKeyinChars = 80, kConvDetailNameChars = 8;
constexpr int32_t kConvMirrorList = 3;  // work list 3: the headers of the part mirrored back
constexpr int32_t kConvHalfTurn = 1800, kConvFullTurn = 3600;
constexpr int32_t kConvCopyRefused = 261, kConvGeneralError = 100;
// Utility states of a compound text: brightened (6, then 3), hidden (7),
// erased (4); a member in state 4 stays hidden in the part.
constexpr int32_t kConvUtilBright = 6, kConvUtilBrightShown = 3, kConvUtilHidden = 7, kConvUtilErased = 4;

MsgId conv_msg7(uint32_t number) { return parts_message_id(kPartsMessageBlock, number); }

struct ConvState {
  ElemPtr element{0, 0};
  int32_t type = 0;
  ElemPtr target{0, 0};
  bool parts_exist = false;
  ElemPtr part{0, 0};
  bool copied = false, shown = false;
  char detail_name[kConvDetailNameChars + 1] = {};
};

// The element that holds the placement and the mirror word: the element
// itself, or the symbol that is a compound text's first member.
ElemPtr conv_placing(const ConvState& c) {
  if (c.type != kConvCompoundText) return c.element;
  ElemPtr first{0, 0};
  C_meqry_getmem(&c.element, 1, 0, &first);
  return first;
}

std::vector<ElemPtr> conv_member_texts(const ElemPtr& compound) {
  std::vector<ElemPtr> out;
  int32_t is_set = 0, count = 0, parents = 0;
  C_meqry_qryset(&compound, &is_set, &count, &parents);
  for (int32_t i = 0; i < count; ++i) {
    ElemPtr m{0, 0};
    if (C_meqry_getmem(&compound, 1, i, &m) == 1 && C_mgqry_getgt(&m) == kConvText) out.push_back(m);
  }
  return out;
}

void conv_brighten(const ConvState& c, bool on) {
  C_disp_bright(on ? 2 : 1, &c.element);
  if (c.type != kConvCompoundText) return;
  if (on) {
    C_meers_setutl(&c.element, kConvUtilBright);
    C_meers_setutl(&c.element, kConvUtilBrightShown);
  } else {
    C_meers_setutl(&c.element, 0);
  }
  for (const ElemPtr& t : conv_member_texts(c.element))
    if (C_mgqry_getsgt(&t) == kConvMemberTextKind) C_disp_bright(on ? 2 : 1, &t);
}

void conv_show_element(const ConvState& c, bool shown) {
  C_mgrpl_sho(shown ? 11 : 2, &c.element);
  if (c.type == kConvCompoundText) C_meers_setutl(&c.element, shown ? 0 : kConvUtilHidden);
}

// What was picked: a symbol or compound text by its number and the size of
// the symbol table, a detail by its number and (when it has one) name.
void conv_announce(ConvState& c) {
  if (c.type != kConvDetailPlacement) {
    const ElemPtr placing = conv_placing(c);
    int32_t number = 0, words = 0, type = 0, subtype = 0, third = 0;
    C_mgqry_retrve_l(&placing, 1, kConvSymbolNumberWord, &number);
    ElemPtr table{0, 0};
    if (C_meqry_getmdlh(kConvSymbolTable, &table) == 0) C_mgqry_gethdr(&table, &type, &subtype, &third, &words);
    C_parts_dspmsgi(conv_msg7(326), MsgIntRecord{2, {number, words / kConvSymbolEntryWords}});
    return;
  }
  ElemPtr detail{0, 0};
  int32_t number = 0;
  C_fkdt1_getdtl(&c.element, &detail, &number);
  C_meqry_gtdlnm(&detail, c.detail_name);
  c.detail_name[kConvDetailNameChars] = '\0';
  int32_t length = kConvDetailNameChars;
  while (length > 0 && c.detail_name[length - 1] == ' ') --length;
  c.detail_name[length] = '\0';
  if (length == 0) {
    C_parts_dspmsgi(conv_msg7(328), MsgIntRecord{1, {number}});
    return;
  }
  MsgCharRecord values{2, {}};
  std::snprintf(values.fields[0], kMsgFieldChars, "%d", number);
  std::memcpy(values.fields[1], c.detail_name, static_cast<size_t>(length));
  C_parts_dspmsgc(conv_msg7(329), values);
  parts_id_edit(c.detail_name, C_tool1_txtrlen(0, length, c.detail_name));
}

// The texts of a compound text become single texts of the new part, each
// at its place with its characters, parameters and colour; a member that
// the compound hides stays hidden.
int32_t conv_break_compound(const ConvState& c, const ElemPtr& header) {
  for (const ElemPtr& t : conv_member_texts(c.element)) {
    double positions[6] = {};
    int32_t params[kTextParamWords] = {}, subtype = 0, length = 0, status = 0;
    std::vector<char> chars(4096);
    if (C_cptxt_brktxt(0, &t, &subtype, positions, params, &length, chars.data(), &status) != 0) return 1;
    ElemPtr made{0, 0};
    C_mecrt_ststoelm(&header);
    const int32_t rc = C_cptxt_maktxt(0, subtype, positions, params, length, chars.data(), &made, &status);
    C_mecrt_ststoelm(nullptr);
    if (rc != 0) return 1;
    C_mgrpl_chghcolr(&made, C_mgqry_gethcolr(&t));
    if (C_meqry_getutl(&t) == kConvUtilErased) C_mgrpl_sho(2, &made);
  }
  return 0;
}

PartId conv_blank_id() {
  PartId blank{};
  std::memset(&blank, ' ', kPartIdChars + kPartSuffixChars);
  blank.id_length = kPartIdChars;
  blank.suffix_length = kPartSuffixChars;
  return blank;
}

// The new part goes whole: what was done to it since it was made is
// taken back, then its members, header and part element are erased for
// good (the copy itself was committed as it was made).
void conv_erase_part(ConvState& c) {
  C_mgqry_update(0);
  if (c.part.elem != 0) {
    C_parts_erasepa(1, &c.part);
    int32_t status = 0;
    C_mgers_erasez(&c.part, &status);
    C_mgqry_update(1);
  }
  c.part = ElemPtr{0, 0};
}

// Makes the part from the element with the id: 0; 261 (refused, 25/475
// shown); 100 when it cannot be made whole; or the attention that ended
// the check of the id.  A failure leaves no part.
int32_t conv_make(ConvState& c, PartId id, int32_t* refusal) {
  ElemPtr part{0, 0};
  const int32_t rc = C_parts_copypart(&c.element, &c.target, &part);
  if (rc == kConvCopyRefused) {
    parts_show_refusal(refusal, parts_message_id(25, 475));
    return rc;
  }
  if (rc != 0) return kConvGeneralError;
  c.part = part;
  // From its own placement to the element's.
  const ElemPtr placing = conv_placing(c);
  double own[5], at[5];
  ElemPtr moved{0, 0};
  int32_t status = 0, mirror = 0;
  if (C_mgqry_retrve(&part, 5, 0, own) != 0 || C_mgqry_retrve(&placing, 5, 0, at) != 0 ||
      C_mgrpl_trelem(1010, own, at, &part, &moved, &status) != 0 || status != 0) {
    conv_erase_part(c);
    return kConvGeneralError;
  }
  C_mgqry_retrve_l(&placing, 1, kConvMirrorWord, &mirror);
  if (mirror != 0) parts_mirror_back(&part, at, c.type == kConvDetailPlacement ? 1 : 0);
  ElemPtr header{0, 0};
  C_meqry_getpahdr(&part, &header);
  if (c.type == kConvCompoundText && conv_break_compound(c, header) != 0) {
    conv_erase_part(c);
    return kConvGeneralError;
  }
  const PartId blank = conv_blank_id();
  if (int32_t checked = parts_id_check(&part, &blank, &id, refusal); checked != 0) {
    conv_erase_part(c);
    return checked;
  }
  if (C_parts_stpartid(PARTS_ID_AND_SUFFIX, &part, id) != 0) {
    conv_erase_part(c);
    return kConvGeneralError;
  }
  C_col_chgpartc(0, &part, C_mgqry_gethcolr(&c.element));
  conv_show_element(c, false);
  C_mgrpl_sho(11, &part);
  parts_show_refusal(refusal, conv_msg7(301));
  C_parts_msgid3(21, &part);
  c.copied = c.shown = true;
  return 0;
}

// Attention 4 on a copy: the part hidden and the element brightened
// again, or the part shown again in the element's place.
void conv_toggle(ConvState& c, int32_t* refusal) {
  c.shown = !c.shown;
  conv_show_element(c, !c.shown);
  C_mgrpl_sho(c.shown ? 11 : 2, &c.part);
  if (!c.shown) {
    conv_brighten(c, true);
    return;
  }
  parts_show_refusal(refusal, conv_msg7(301));
  C_parts_msgid3(21, &c.part);
}

// The end of a conversion: a shown part replaces the element for good; a
// hidden one is erased and the model taken back; without a copy the
// element is only unbrightened.
void conv_settle(ConvState& c) {
  if (c.copied && c.shown) {
    if (c.type == kConvCompoundText) C_meers_setutl(&c.element, kConvUtilErased);
    int32_t status = 0;
    C_mgers_erasee(&c.element, &status);
    C_mgqry_update(1);
  } else if (c.copied) {
    conv_brighten(c, false);
    conv_erase_part(c);
  } else {
    conv_brighten(c, false);
  }
  c.copied = c.shown = false;
  c.part = ElemPtr{0, 0};
}

// The latest key-in of up to 80 characters as a part id: 1, or 0 when it
// was cancelled or is no id (the text is then handed back for editing).
int32_t conv_read_id(PartId* id) {
  char text[2 * kConvIdKeyinChars + 2] = {};
  int32_t length = -1;
  if (DLM_attn_keytext(kConvIdKeyinChars, &length, text) != 0 || length < 0) return 0;
  C_func1_kjchng(3, text, &length);
  text[length < 0 ? 0 : length] = '\0';
  if (C_parts_divideid(PARTS_ID_AND_SUFFIX, text, id) == 0) return 1;
  parts_id_edit(text, length);
  return 0;
}

// The texts of a part mirrored back: a text of a symbol or compound text
// has its character width and gap negated (the mirror negates them again)
// and a plain text turns by a half turn, so that it reads rightly; a text
// of a detail only runs the other way.
void conv_turn_text(const ElemPtr& owner, int32_t type, bool from_detail) {
  constexpr int32_t kConvDimension = 3015;
  ElemPtr text{0, 0};
  if (type == kConvText || type == kConvCompoundText) {
    C_cptxt_spttxt(&owner, &text);
  } else {
    for (const ElemPtr& t : conv_member_texts(owner)) {
      text = t;
      break;
    }
  }
  if (text.elem == 0 || (type == kConvDimension && RCSSR.mirrored_text == 1)) return;
  int32_t params[kTextParamWords] = {}, subtype = 0, length = 0, status = 0;
  if (C_cptxt_brktxt(2, &text, &subtype, nullptr, params, &length, nullptr, &status) != 0) return;
  for (int i : {1, 2}) {
    float f;
    std::memcpy(&f, &params[i], sizeof f);
    f = -f;
    std::memcpy(&params[i], &f, sizeof f);
  }
  if (!from_detail && type == kConvText) params[5] = (params[5] + kConvHalfTurn) % kConvFullTurn;
  C_cptxt_modtxt(2, &text, subtype, nullptr, params, 0, nullptr, &status);
}

}  // namespace

extern "C" {

int32_t parts_element_convertible(const int32_t* types) {
  return types[0] == kConvDetailPlacement || (types[0] == kConvSymbol && (types[1] == 0 || types[1] == 1)) ||
                 (types[0] == kConvCompoundText && types[1] == kConvCompoundTextKind)
             ? 1
             : 0;
}

int32_t parts_mirror_back(const ElemPtr* part, const double* placement, int32_t from_detail) {
  // The line through the placement's origin along its direction.
  const double p1[2] = {placement[0], placement[1]}, p2[2] = {placement[0] + placement[2], placement[1] + placement[3]};
  double line[5];
  int32_t status = 0;
  if (C_geom_ptlpt(p1, p2, line, &status) != 0) return 0;
  const double a = line[0], b = line[1], c = line[2];
  const double angle = C_func1_atanx(a, -b);
  const double record[7] = {c * a, c * b, b, -a, 1.0, angle, 2.0 * angle};
  ElemPtr header{0, 0};
  if (C_meqry_getpahdr(part, &header) != 0) return 0;
  std::vector<ElemPtr> headers{header};
  if (C_parts_gtnestpa(2, kConvMirrorList, &header, 0) == 0)
    for (auto* n = static_cast<WorkNode*>(C_parts_gethead(kConvMirrorList)); n && n->element != 0; n = n->forward)
      if (n->element != header.elem) headers.push_back(ElemPtr{header.model, n->element});
  C_parts_clrarea(1 << kConvMirrorList);
  std::vector<ElemPtr> elements;
  parts_links::TraversalState traversal;
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 8, 1);
  for (const ElemPtr& h : headers) {
    C_meqry_stnexte(&h);
    ElemPtr at{0, 0}, next{0, 0};
    while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) elements.push_back(at = next);
    C_meqry_stnexte(nullptr);
  }
  double work[8] = {};
  for (const ElemPtr& e : elements) {
    const int32_t type = C_mgqry_getgt(&e);
    if (type == kConvText || type == 3015 || type == 3016 || (type >= 3018 && type <= 3021))
      conv_turn_text(e, type, from_detail != 0);
    C_fkgp1_flpelm(0, record, &e, work);
  }
  return 0;
}

int32_t parts_make_from_element(int32_t* refusal, int32_t parts_exist, const ElemPtr* target, const int32_t* types,
                                const ElemPtr* element) {
  ConvState c;
  c.element = *element;
  c.type = types[0];
  c.target = *target;
  c.parts_exist = parts_exist != 0;
  conv_brighten(c, true);
  conv_announce(c);
  const auto ask = [&] {
    const uint32_t prompt = c.copied && c.shown ? 364 : (c.copied || !c.parts_exist) ? 362 : 363;
    return parts_steps::Wait{conv_msg7(prompt), C_parts_paatnkey(13)};
  };
  return parts_steps::prompt_step_asking(refusal, {}, ask, [&](int32_t code) {
    int32_t made = 0;
    if (code == DLM_ATTN_END || code == DLM_ATTN_MENU || code == DLM_ATTN_PICK) {
      conv_settle(c);
      return code;
    } else if (code == DLM_ATTN_KEYIN) {
      const bool keep = c.copied && c.shown;
      conv_settle(c);
      if (keep) return code;
      PartId id{};
      if (!conv_read_id(&id)) {
        parts_show_refusal(refusal, conv_msg7(31));
        return parts_steps::kAgain;
      }
      made = conv_make(c, id, refusal);
    } else if (code == DLM_ATTN_REPLY && c.copied) {
      conv_toggle(c, refusal);
    } else if (code == DLM_ATTN_REPLY) {
      PartId id = conv_blank_id();
      if (c.detail_name[0] != '\0') C_parts_divideid(PARTS_ID_AND_SUFFIX, c.detail_name, &id);
      made = conv_make(c, id, refusal);
    }
    if (made == kConvGeneralError || made == DLM_ATTN_END || made == DLM_ATTN_MENU) {
      conv_settle(c);
      return made;
    }
    return parts_steps::kAgain;
  });
}

}  // extern "C"

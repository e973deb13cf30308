// The components of a drafting dimension: DMSPC, the arrow heads, the
// reading angle of a text and a text's length.
#include <cmath>
#include <cstring>
#include <vector>

#include "draftfn/draftfn.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

// Sorts the members of a dimension set into the shared DMSPC record and puts arrow heads back on
// the ends of the dimension line. Both jobs first check the element type and then read the members
// through draft_members, telling them apart by type and sub-kind. The text helpers stand apart:
// they work out a reading angle in tenths of a degree and an estimated text length.
constexpr double kDraftPi = 3.14159265358979323846;

bool draft_is_dimension(const ElemPtr* e) {
  int32_t t = C_mgqry_getgt(e);
  return t == ELEM_DIM_3015 || t == ELEM_DIM_3016;
}

// An element that is not a set gives an empty list, so callers can loop without a check.
std::vector<ElemPtr> draft_members(const ElemPtr& set) {
  int32_t is_set = 0, count = 0, parents = 0;
  C_meqry_qryset(&set, &is_set, &count, &parents);
  std::vector<ElemPtr> m(static_cast<size_t>(is_set ? count : 0));
  if (!m.empty()) C_meqry_getmem(&set, count, 0, m.data());
  return m;
}

// The slot of a member line or arc by its sub-kind, -1 for none.
int draft_slot_of(int32_t type, int32_t sub) {
  // Arcs can fill only slots 0 and 1. Slot 4 is never answered here, because C_fkdm2_dmprim fills
  // it with the text.
  if (type == ELEM_LINE || type == ELEM_CIRCLE) {
    if (sub == DRAFT_ROLE_DIM_LINE) return 0;
    if (sub == DRAFT_ROLE_DIM_LINE2) return 1;
  }
  if (type != ELEM_LINE) return -1;
  switch (sub) {
    case DRAFT_ROLE_EXT_LINE1: return 2;
    case DRAFT_ROLE_EXT_LINE2: return 3;
    case DRAFT_ROLE_LEADER: return 5;
    case DRAFT_ROLE_TEXT_BASE: return 6;
    case DRAFT_ROLE_AUX_LINE: return 7;
    default: return -1;
  }
}

}  // namespace

extern "C" {

void C_fkdm2_dmprim(const ElemPtr* dimension) {
  // Cleared before the type check, so a wrong element leaves null components, not those of the
  // previous dimension.
  for (ElemPtr& c : DMSPC.component) c = ElemPtr{0, 0};
  DMSPC.text = ElemPtr{0, 0};
  if (!draft_is_dimension(dimension)) return;
  for (const ElemPtr& m : draft_members(*dimension)) {
    int32_t type = C_mgqry_getgt(&m), sub = C_mgqry_getsgt(&m);
    if (type == ELEM_TEXT) {
      if (elem_is_null(DMSPC.component[4])) DMSPC.component[4] = m;
      continue;
    }
    int slot = draft_slot_of(type, sub);
    // The first member of a kind keeps the slot; later ones are ignored.
    if (slot >= 0 && elem_is_null(DMSPC.component[slot])) DMSPC.component[slot] = m;
  }
  DMSPC.text = DMSPC.component[4];
}

void C_fkdm2_isoans(const ElemPtr* dimension, int32_t* status) {
  int32_t result = 1;
  if (draft_is_dimension(dimension)) {
    std::vector<ElemPtr> members = draft_members(*dimension);
    ElemPtr line{0, 0};
    std::vector<ElemPtr> arrows;
    for (const ElemPtr& m : members) {
      int32_t type = C_mgqry_getgt(&m), sub = C_mgqry_getsgt(&m);
      if ((type == ELEM_LINE || type == ELEM_CIRCLE) && sub == DRAFT_ROLE_DIM_LINE && elem_is_null(line)) line = m;
      if (type == ELEM_SET_DATA && sub == DRAFT_ROLE_ARROW) arrows.push_back(m);
    }
    double s[2], e[2];
    int32_t st = 1;
    if (!elem_is_null(line) && C_mgqry_endpts(&line, s, e, nullptr, nullptr, &st) == 0) {
      // One arrow head (a radius) sits at the rim, the end of the line.
      if (arrows.size() == 1) C_mgrpl_replce(&arrows[0], 2, 0, e);
      // Relies on member order: the first arrow goes to the line's start, the second to its end.
      if (arrows.size() >= 2) {
        C_mgrpl_replce(&arrows[0], 2, 0, s);
        C_mgrpl_replce(&arrows[1], 2, 0, e);
      }
      result = 0;
    }
  }
  if (status) *status = result;
}

void C_fkdm2_txtang(double x, double y, int32_t* angle, int32_t* second) {
  double a = (x == 0.0 && y == 0.0) ? 0.0 : std::atan2(y, x) * 1800.0 / kDraftPi;
  int32_t tenths = static_cast<int32_t>(std::lround(a));
  tenths %= 3600;
  if (tenths < 0) tenths += 3600;
  if (angle) *angle = tenths;
  // Flags directions that would read upside down: (-1, 0) gives 1800 and 1, straight down gives
  // 2700 and 1, but straight up gives 900 and 0.
  if (second) *second = (tenths > 900 && tenths <= 2700) ? 1 : 0;
}

void C_fkdm2_dmtlen(const ElemPtr* text, double* length) {
  *length = 0.0;
  int32_t sub = 0, params[kTextParamWords] = {}, n = 0, st = 1;
  double pos[6] = {};
  if (C_cptxt_brktxt(0, text, &sub, pos, params, &n, nullptr, &st) != 0 || n <= 0) return;
  float height = 0.0f, width = 0.0f;
  // The integer parameter words hold float bits, so they are copied, not converted.
  std::memcpy(&height, &params[0], sizeof height);
  std::memcpy(&width, &params[1], sizeof width);
  // Without a positive width the height serves as pitch: height 3.5 and 4 characters give 14.
  double pitch = width > 0.0f ? width : height;
  *length = pitch * n;
}

int32_t C_utdim_gt5dimgt(const ElemPtr* dimension) {
  return draft_is_dimension(dimension) ? C_mgqry_getgt(dimension) : 0;
}

int32_t C_utdim_dmint2(void) { return 0; }

}  // extern "C"

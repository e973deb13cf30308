// The stored form of a flowed text.  Its frame set carries the frame
// outline in application data 5200 and holds the line sets, one per
// paragraph; each line set holds the texts of its lines in line order.
// The frame record comes back from drawings, so its reader takes nothing
// on trust: a vertex count or record length that does not fit is a flowed
// text that cannot be read.
#include "draftfn/text/flow_store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "draftfn/draftfn.h"
#include "draftfn/text/flow_text.h"
#include "draftfn/text/text_routines.h"
#include "idmsys/sys/environment.h"
#include "idmsys/sys/sys_clock.h"
#include "platform/coredata/coredata.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/coreutil/coreutil.h"
#include "platform/nlslib/nlslib.h"

namespace {

constexpr int32_t kFlwFrameSetType = 3012;
constexpr int32_t kFlwFrameSetKind = 1;
constexpr int32_t kFlwSetDataType = 3009;
constexpr int32_t kFlwTextBytes = 4096;
constexpr int32_t kFlwLineCodes = 516;        // codes of one line, with room to spare
constexpr int32_t kFlwRegionTest = 20;        // FKCMCM's test word of a region test
constexpr double kFlwOriginDivisor = 2.0;     // a line text's origin lies this share of the height above the line
constexpr double kFlwReferenceDivisor = 2.0;  // the reading's first reference y, the same way above the top
constexpr double kFlwGapOffset = 1.0;         // a text one paragraph pitch below the last is on the next line
constexpr double kFlwRoundOffset = 0.5;
constexpr char kFlwPlaceholder = ' ';
constexpr char kFlwPlaceholderNumber = '1';
constexpr int32_t kFlwNameLength = 20;
// The clock is asked again at most this often, a tenth of a second apart,
// for an identifier no frame set carries yet.
constexpr int32_t kFlwIdentifierTries = 50;
constexpr int64_t kFlwIdentifierWaitMs = 100;

// Module-level working records: the parameters of the last text read and
// the position list of the texts of a new flowed text.
int32_t g_flw_params[kTextParamWords];
std::vector<double> g_flw_positions;  // x, y by text index

int32_t flw_elem_type(const ElemPtr& e) { return C_mgqry_getgt(&e); }

bool flw_set_name(const ElemPtr& set, char* name) {
  int32_t status = 0;
  return C_meqry_getnam(&set, name, &status) == 0 && status == 0;
}

int32_t flw_member_count(const ElemPtr& set) {
  int32_t is_set = 0, members = 0, parents = 0;
  C_meqry_qryset(&set, &is_set, &members, &parents);
  return members;
}

ElemPtr flw_member_at(const ElemPtr& set, int32_t i) {
  ElemPtr m{0, 0};
  C_meqry_getmem(&set, 1, i, &m);
  return m;
}

// The first set holding `e` whose name begins with the prefix.
bool flw_owner_named(const ElemPtr& e, const char* prefix, int32_t length, ElemPtr* owner, char* name) {
  int32_t is_set = 0, members = 0, parents = 0;
  if (C_meqry_qryset(&e, &is_set, &members, &parents) != 0) return false;
  for (int32_t i = 0; i < parents; ++i) {
    ElemPtr s{0, 0};
    if (C_mgqry_getpar(&e, 1, i, &s) != 1) continue;
    if (flw_set_name(s, name) && std::memcmp(name, prefix, static_cast<size_t>(length)) == 0) {
      *owner = s;
      return true;
    }
  }
  return false;
}

// A line set of the flowed text: type 3012, the identifier after the
// line-set prefix.
bool flw_is_line_set(const ElemPtr& e, const char* id) {
  char name[kFlwNameLength];
  return flw_elem_type(e) == kFlwFrameSetType && flw_set_name(e, name) &&
         std::memcmp(name, flowed_text::kLineSetPrefix, flowed_text::kLineSetPrefixLength) == 0 &&
         std::memcmp(name + flowed_text::kLineSetPrefixLength, id, flowed_text::kIdentifierLength) == 0;
}

void flw_line_set_name(const char* id, int32_t number, char* name) {
  std::memset(name, 0, kFlwNameLength + 1);
  std::memcpy(name, flowed_text::kLineSetPrefix, flowed_text::kLineSetPrefixLength);
  std::memcpy(name + flowed_text::kLineSetPrefixLength, id, flowed_text::kIdentifierLength);
  std::snprintf(name + flowed_text::kLineSetPrefixLength + flowed_text::kIdentifierLength, 6, "%05d",
                std::clamp(number, 0, 99999));
}

void flw_frame_set_name(const char* id, char* name) {
  std::memset(name, 0, kFlwNameLength + 1);
  std::memcpy(name, flowed_text::kFrameSetPrefix, flowed_text::kFrameSetPrefixLength);
  std::memcpy(name + flowed_text::kFrameSetPrefixLength, id, flowed_text::kIdentifierLength);
}

bool flw_numbers_used_up(int32_t* next) {
  int32_t highest = 0, maximum = 0;
  C_meqry_setnum(3, &highest, &maximum);
  *next = highest + 1;
  return highest >= maximum;
}

// Deletes a set of the flowed text; its members other than the set data
// leave it first (their member flag cleared), so that they stay.
void flw_drop_set(const ElemPtr& set) {
  std::vector<ElemPtr> members;
  for (int32_t i = 0, n = flw_member_count(set); i < n; ++i) members.push_back(flw_member_at(set, i));
  for (const ElemPtr& m : members) {
    if (m.elem == 0 || flw_elem_type(m) == kFlwSetDataType) continue;
    C_merpl_setmbf(0, &m);
    C_meers_delmem(&set, &m);
  }
  C_merpl_setmbf(0, &set);
  C_meers_setdel(&set);
  C_meers_delsdt(&set, 5, 0);
  C_meers_delset(&set);
}

// A new line set of the name: made, named, flagged and numbered, and
// added to the frame set as its last member.  0, 3 the set numbers are
// used up, or the failing status (-1 when none).
int32_t flw_make_line_set(const FlowGroup& group, const char* name, ElemPtr* out) {
  int32_t number = 0;
  if (flw_numbers_used_up(&number)) return kFlowSetsUsedUp;
  int32_t status = 0;
  int32_t rc = C_mecrt_makset(kFlwFrameSetType, kFlwFrameSetKind, 1, nullptr, out, &status);
  if (rc != 0) return status ? status : -1;
  if (C_merpl_putnam(out, name, &status) != 0) {
    flw_drop_set(*out);
    return -1;
  }
  C_merpl_setmbf(1, out);
  C_merpl_setnum(out, number);
  if (C_merpl_addmem(&group.set, 1, out) != 0) {
    flw_drop_set(*out);
    return -1;
  }
  return 0;
}

// Appends codes in pieces the code buffer takes.
int32_t flw_append_codes(const uint16_t* codes, int32_t n) {
  for (int32_t at = 0; at < n;) {
    const int32_t piece = std::min(256, n - at);
    if (int32_t rc = fktx_cdappend(codes + at, piece)) return rc;
    at += piece;
  }
  return 0;
}

int32_t flw_append_paragraph_ends(int32_t k) {
  const uint16_t end = kFlowParagraphEnd;
  for (int32_t i = 0; i < k; ++i)
    if (int32_t rc = fktx_cdappend(&end, 1)) return rc;
  return 0;
}

double flw_param(int i) { return fktx::param_float(FKTXLS.params, i); }

// Reads the frame record of a frame set; false when there is none or it
// does not hold together: the count a whole number from 4 to 21, the
// record exactly 4 n + 2 words, every coordinate a finite number.
bool flw_read_frame(const ElemPtr& set, FrameRec* frame) {
  int32_t words = 0, head[2] = {0, 0};
  if (C_mgqry_retadta(&set, 2, 1, flowed_text::kFrameDataCode, &words, head) != 0 || words < 2) return false;
  double count = 0.0;
  std::memcpy(&count, head, sizeof count);
  if (!(count >= 4.0 && count <= kFrameMaxVertices) || count != std::floor(count)) return false;
  const int32_t n = static_cast<int32_t>(count);
  if (words != 4 * n + 2) return false;
  std::vector<int32_t> all(static_cast<size_t>(words));
  if (C_mgqry_retadta(&set, words, 1, flowed_text::kFrameDataCode, &words, all.data()) != 0) return false;
  double xy[2 * kFrameMaxVertices];
  std::memcpy(xy, all.data() + 2, sizeof(double) * 2 * static_cast<size_t>(n));
  for (int32_t i = 0; i < 2 * n; ++i)
    if (!std::isfinite(xy[i])) return false;
  frame->count = n;
  std::memcpy(frame->xy, xy, sizeof(double) * 2 * static_cast<size_t>(n));
  return true;
}

// The region test of FKCMCM primed with the frame outline.
void flw_prime_region(const FrameRec& frame) {
  FKCMCM.side = 0, FKCMCM.pass = 1, FKCMCM.test = 1;
  C_fkut_cmprst();
  FKCMCM.data[0] = 1.0, FKCMCM.data[1] = 0.0, FKCMCM.data[2] = frame.count - 1, FKCMCM.data[3] = 1.0;
  for (int32_t i = 0; i < frame.count; ++i) {
    FKCMCM.data[4 + 2 * i] = frame.xy[i][0];
    FKCMCM.data[5 + 2 * i] = frame.xy[i][1];
  }
}

bool flw_list_add(const ElemPtr& text) {
  if (FKTXLS.listed + 1 >= kFktxlsMaxListed) return false;
  FKTXLS.model = text.model;
  FKTXLS.elements[FKTXLS.listed++] = text.elem;
  fktx_lsmark(1, kMarkListed, &text);
  fktx_lsmark(1, kMarkSelected, &text);
  return true;
}

ElemPtr flw_listed_at(int32_t i) { return ElemPtr{FKTXLS.model, FKTXLS.elements[i]}; }

// Reads a text whole: its sub-type (the character set), origin and
// parameters into the module's record, and its codes.  false when it
// cannot be read or holds nothing.
bool flw_read_text_codes(const ElemPtr& text, double* origin, std::vector<uint16_t>* codes) {
  int32_t sub = 0, length = 0, status = 0;
  double positions[6] = {};
  static char chars[kFlwTextBytes];
  if (C_cptxt_brktxt(3, &text, &sub, nullptr, nullptr, &length, nullptr, &status) != 0 || length < 0 ||
      length > kFlwTextBytes)
    return false;
  if (C_cptxt_brktxt(0, &text, &sub, positions, g_flw_params, &length, chars, &status) != 0 || status != 0)
    return false;
  codes->resize(static_cast<size_t>(length));
  const int32_t n = flow_codes_of(sub, chars, length, codes->data(), length);
  codes->resize(static_cast<size_t>(n));
  origin[0] = positions[0];
  origin[1] = positions[1];
  return n > 0;
}

// The character set of the line texts, also KANJI's set of the next text.
int32_t flw_line_charset() {
  const int32_t sub = NLS_code_asptxsgt(NLS_CS_SINGLE);
  KANJI.next_text_set = sub;
  return sub;
}

// Makes a line text; 0 and the text, or -1.
int32_t flw_make_line_text(int32_t sub, double x, double y, const uint16_t* codes, int32_t n, ElemPtr* out) {
  static char bytes[2 * kFlwLineCodes + 2];
  const int32_t length = flow_bytes_of(codes, n, bytes, sizeof bytes);
  const double origin[6] = {x, y + flw_param(fktx::kParamHeight) / kFlwOriginDivisor, 0, 0, 0, 0};
  int32_t status = 0;
  if (C_cptxt_maktxt(0, sub, origin, FKTXLS.params, length, bytes, out, &status) != 0 || status != 0) return -1;
  return 0;
}

// Where a flowed text starts: the frame corner above the first line's
// first cell.  The corner is found within the distance tolerance, as the
// line's left end is the corner moved by the character spacing.
void flw_rotate_to_start(FrameRec* frame) {
  if (!FKTXL2.table || FKTXL1.lines < 1 || frame->count < 2) return;
  const FlowLine& first = FKTXL2.table[0];
  const double cx = first.left - FKTXL1.char_spacing, cy = first.y + FKTXL1.line_pitch;
  const double tol = UNITS.distance_tol;
  const int32_t open = frame->count - 1;  // vertices without the closing one
  for (int32_t k = 0; k < open; ++k) {
    if (std::fabs(frame->xy[k][0] - cx) > tol || std::fabs(frame->xy[k][1] - cy) > tol) continue;
    if (k == 0) return;
    double xy[kFrameMaxVertices][2];
    for (int32_t i = 0; i < open; ++i) {
      xy[i][0] = frame->xy[(k + i) % open][0];
      xy[i][1] = frame->xy[(k + i) % open][1];
    }
    xy[open][0] = xy[0][0], xy[open][1] = xy[0][1];
    std::memcpy(frame->xy, xy, sizeof xy);
    return;
  }
}

// The identifier of a new flowed text, YYMMDDhhmmss of the date.
void flw_identifier_now(char* id) {
  int fields[6] = {};
  SYS_env_date(0, fields);
  char text[32];
  std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d%02d", ((fields[0] % 100) + 100) % 100,
                std::clamp(fields[1], 0, 99), std::clamp(fields[2], 0, 99), std::clamp(fields[3], 0, 99),
                std::clamp(fields[4], 0, 99), std::clamp(fields[5], 0, 99));
  std::memcpy(id, text, flowed_text::kIdentifierLength);
}

}  // namespace

int32_t flow_codes_of(int32_t charset, const char* chars, int32_t length, uint16_t* codes, int32_t room) {
  const auto* b = reinterpret_cast<const unsigned char*>(chars);
  const bool double_byte = NLS_code_aspstxdm(charset) == NLS_CS_DOUBLE;
  int32_t n = 0;
  for (int32_t i = 0; i < length && n < room;) {
    const unsigned c = b[i];
    if (i + 1 < length && (c == 2 || (double_byte && NLS_code_sjischk(static_cast<int32_t>(c)) != 0))) {
      codes[n++] = static_cast<uint16_t>(c | (static_cast<unsigned>(b[i + 1]) << 8));
      i += 2;
    } else {
      codes[n++] = static_cast<uint16_t>(c << 8);
      i += 1;
    }
  }
  return n;
}

int32_t flow_bytes_of(const uint16_t* codes, int32_t n, char* chars, int32_t room) {
  int32_t length = 0;
  for (int32_t i = 0; i < n; ++i) {
    const unsigned low = codes[i] & 0xFF, high = codes[i] >> 8;
    if (low == 0) {
      if (length + 1 > room) break;
      chars[length++] = static_cast<char>(high);
    } else {
      if (length + 2 > room) break;
      chars[length++] = static_cast<char>(low);
      chars[length++] = static_cast<char>(high);
    }
  }
  return length;
}

extern "C" {

void fktx_posset(int32_t index, double x, double y) {
  if (index < 0) return;
  if (g_flw_positions.size() < 2 * static_cast<size_t>(index) + 2)
    g_flw_positions.resize(2 * static_cast<size_t>(index) + 2);
  g_flw_positions[2 * static_cast<size_t>(index)] = x;
  g_flw_positions[2 * static_cast<size_t>(index) + 1] = y;
}

void fktx_possort(int32_t* list, int32_t first, int32_t last) {
  if (!list || first >= last) return;
  auto y = [](int32_t i) {
    return 2 * static_cast<size_t>(i) + 1 < g_flw_positions.size() ? g_flw_positions[2 * i + 1] : 0.0;
  };
  auto x = [](int32_t i) { return 2 * static_cast<size_t>(i) < g_flw_positions.size() ? g_flw_positions[2 * i] : 0.0; };
  // Highest first; texts on exactly the same y from the left.  Texts at the
  // very same place keep their order.
  std::stable_sort(list + first, list + last + 1, [&](int32_t a, int32_t b) {
    if (y(a) != y(b)) return y(a) > y(b);
    return x(a) < x(b);
  });
}

int32_t fktx_inflw(const ElemPtr* text) {
  if (!text || flw_elem_type(*text) != ELEM_TEXT) return 0;
  int32_t is_set = 0, members = 0, parents = 0;
  if (C_meqry_qryset(text, &is_set, &members, &parents) != 0) return 0;
  char name[kFlwNameLength];
  for (int32_t i = 0; i < parents; ++i) {
    ElemPtr s{0, 0}, frame{0, 0};
    if (C_mgqry_getpar(text, 1, i, &s) != 1 || !flw_set_name(s, name) ||
        std::memcmp(name, flowed_text::kLineSetPrefix, flowed_text::kLineSetPrefixLength) != 0)
      continue;
    if (flw_owner_named(s, flowed_text::kFrameSetPrefix, flowed_text::kFrameSetPrefixLength, &frame, name)) return 1;
  }
  return 0;
}

int32_t fktx_flwread(int32_t mode, const ElemPtr* text, int32_t taken, FrameRec* frame, FlowGroup* group) {
  FKTXLS.listed = FKTXLS.selected = 0;
  char name[kFlwNameLength];
  ElemPtr line_set{0, 0}, frame_set{0, 0};
  if (!text ||
      !flw_owner_named(*text, flowed_text::kLineSetPrefix, flowed_text::kLineSetPrefixLength, &line_set, name) ||
      !flw_owner_named(line_set, flowed_text::kFrameSetPrefix, flowed_text::kFrameSetPrefixLength, &frame_set, name))
    return 1;
  if (mode == 4 && group->set == frame_set) return 0;
  group->set = frame_set;
  std::memcpy(group->id, name + flowed_text::kFrameSetPrefixLength, flowed_text::kIdentifierLength);
  if (!flw_read_frame(frame_set, frame)) return -1;

  if (mode != 4) {
    bool first = true;
    double pitch = 0.0, reference = 0.0, top_y = 0.0, top_lo = 0.0, top_hi = 0.0;
    std::vector<uint16_t> codes;
    const int32_t members = flw_member_count(frame_set);
    for (int32_t i = 1; i < members; ++i) {
      const ElemPtr ls = flw_member_at(frame_set, i);
      if (!flw_is_line_set(ls, group->id)) continue;
      bool appended = false;
      const int32_t texts = flw_member_count(ls);
      for (int32_t j = 0; j < texts; ++j) {
        const ElemPtr t = flw_member_at(ls, j);
        if (flw_elem_type(t) != ELEM_TEXT) continue;
        if (fktx::pdelm(t, 1, 0, 0) != 0) return kFlowConstraint;
        if (fktx::pdelm(t, 0, 0, 1) != 0) return kFlowParamSet;
        double origin[2];
        if (!flw_read_text_codes(t, origin, &codes)) continue;
        if (first) {
          first = false;
          ElemPtr picked = t;
          if (!taken) fktx_prmset(1, &picked);
          pitch = fktx::param_float(g_flw_params, fktx::kParamLineGap) +
                  fktx::param_float(g_flw_params, fktx::kParamHeight);
          reference = frame->xy[0][1] + fktx::param_float(g_flw_params, fktx::kParamHeight) / kFlwReferenceDivisor;
          FlowSettings s{};
          fktx_prmcopy(&s);
          fktx_lnbuild(&frame->xy[0][0], frame->count - 1, s.height, s.width, s.spacing, s.line_gap);
          int32_t hi = 0;
          for (int32_t k = 1; k < frame->count; ++k)
            if (frame->xy[k][1] > frame->xy[hi][1]) hi = k;
          top_y = frame->xy[hi][1];
          top_lo = top_hi = frame->xy[hi][0];
          for (int32_t k = hi + 1; k < frame->count; ++k) {
            if (frame->xy[k][1] != top_y) continue;
            top_lo = std::min(top_lo, frame->xy[k][0]);
            top_hi = std::max(top_hi, frame->xy[k][0]);
          }
          flw_prime_region(*frame);
        }
        FKCMCM.test = kFlwRegionTest;
        const bool inside =
            C_fkut_cmpin(&t) == 1 || (origin[0] >= top_lo && origin[0] <= top_hi && origin[1] <= frame->xy[0][1]);
        if (inside) {
          fktx_lsmark(1, kMarkInFrame, &t);
          // Empty lines between the texts come back as paragraph ends.  A
          // text further away than the lines a flowed text can have stands
          // for no more of them than that.
          double k = pitch > 0.0 ? (reference - origin[1]) / pitch - kFlwGapOffset + kFlwRoundOffset : 0.0;
          if (!(k >= 1.0)) k = 0.0;
          if (int32_t rc = flw_append_paragraph_ends(static_cast<int32_t>(std::min<double>(k, kFlowMaxLines))))
            return rc;
        }
        if (int32_t rc = flw_append_codes(codes.data(), static_cast<int32_t>(codes.size()))) return rc;
        appended = true;
        reference = origin[1];
        if (!flw_list_add(t)) return kFlowTooManyTexts;
      }
      if (appended)
        if (int32_t rc = flw_append_paragraph_ends(1)) return rc;
    }
    if (FKTXLS.listed == 0) return -1;
    FKTXLS.selected = FKTXLS.listed;
  }

  // The outline as a temporary element, shown while the command runs.
  std::vector<double> data(1 + 2 * static_cast<size_t>(frame->count));
  data[0] = frame->count;
  for (int32_t i = 0; i < frame->count; ++i) data[1 + 2 * i] = frame->xy[i][0], data[2 + 2 * i] = frame->xy[i][1];
  int32_t tmpl[kElemAttrWords] = {21, 0, 1};
  int32_t status = 0;
  frame->element = ElemPtr{0, 0};
  C_mgcrt_stoelm(tmpl, static_cast<int32_t>(data.size()), data.data(), nullptr, &frame->element, &status);
  C_mgqry_update(1);
  return 0;
}

int32_t fktx_frmsto(int32_t mode, FrameRec* frame, FlowGroup* group) {
  if (mode != 2 && mode != 3) return kFlowBadMode;
  if (frame->count < 4 || frame->count > kFrameMaxVertices) return -1;
  flw_rotate_to_start(frame);
  if (mode == 2) {
    int32_t number = 0;
    if (flw_numbers_used_up(&number)) return -1;
    ElemPtr set{0, 0};
    int32_t status = 0;
    if (C_mecrt_makset(kFlwFrameSetType, kFlwFrameSetKind, 1, nullptr, &set, &status) != 0) return -1;
    if (frame->element.elem != 0 && set.model != frame->element.model) {
      flw_drop_set(set);
      return -1;
    }
    // Two flowed texts made within one second wait for the clock: the
    // identifier names one flowed text only.
    char id[flowed_text::kIdentifierLength], name[kFlwNameLength + 1];
    ElemPtr found{0, 0};
    int32_t tries = 0;
    for (;;) {
      flw_identifier_now(id);
      flw_frame_set_name(id, name);
      if (C_meqry_fndset(name, &found) != 0) break;
      if (++tries >= kFlwIdentifierTries) {
        flw_drop_set(set);
        return -1;
      }
      SYS_clock_sleep_ms(kFlwIdentifierWaitMs);
    }
    std::memcpy(group->id, id, flowed_text::kIdentifierLength);
    if (C_merpl_putnam(&set, name, &status) != 0) {
      flw_drop_set(set);
      return -1;
    }
    C_merpl_setnum(&set, number);
    C_merpl_setmbf(1, &set);
    group->set = set;
  }
  double words[2 * kFrameMaxVertices + 1];
  words[0] = frame->count;
  for (int32_t i = 0; i < frame->count; ++i) words[1 + 2 * i] = frame->xy[i][0], words[2 + 2 * i] = frame->xy[i][1];
  if (C_mgrpl_repadta(&group->set, 1, flowed_text::kFrameDataCode, 4 * frame->count + 2,
                      reinterpret_cast<const int32_t*>(words)) != 0) {
    // A new set goes again; the frame set of a flowed text that exists
    // keeps its old outline rather than taking its line sets with it.
    if (mode == 2) {
      flw_drop_set(group->set);
      *group = FlowGroup{};
    }
    return -1;
  }
  return 0;
}

int32_t fktx_flwempty(FlowGroup* group) {
  const int32_t sub = flw_line_charset();
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(7, 0, 0, 0, 0, 0, 0, 0, 0);
  const FlowLine& first = FKTXL2.table[0];
  const uint16_t code = static_cast<uint16_t>(static_cast<unsigned char>(kFlwPlaceholder) << 8);
  ElemPtr text{0, 0};
  int32_t result = flw_make_line_text(sub, first.left, first.y, &code, 1, &text);
  if (result == 0) {
    char name[kFlwNameLength + 1];
    flw_line_set_name(group->id, 0, name);
    name[kFlwNameLength - 1] = kFlwPlaceholderNumber;
    ElemPtr ls{0, 0};
    if (C_meqry_fndset(name, &ls) != 0) result = flw_make_line_set(*group, name, &ls);
    if (result == 0) {
      C_merpl_addmem(&ls, 1, &text);
      C_merpl_setmbf(1, &text);
    }
  }
  C_mgoper_rsttrv(2);
  C_mgqry_update(1);
  return result;
}

int32_t fktx_flwnew(FrameRec* frame, FlowGroup* group) {
  if (int32_t rc = fktx_frmsto(2, frame, group)) return rc;
  std::vector<int32_t> readable;
  g_flw_positions.clear();
  for (int32_t i = 0; i < FKTXLS.listed; ++i) {
    const ElemPtr t = flw_listed_at(i);
    if (fktx_lsmark(2, kMarkSelected, &t) != 1) continue;
    int32_t sub = 0, length = 0, status = 0;
    double positions[6] = {};
    if (C_cptxt_brktxt(1, &t, &sub, positions, nullptr, &length, nullptr, &status) != 0 || status != 0) continue;
    fktx_posset(i, positions[0], positions[1]);
    readable.push_back(i);
  }
  if (readable.empty()) return fktx_flwempty(group);
  fktx_possort(readable.data(), 0, static_cast<int32_t>(readable.size()) - 1);
  std::vector<uint16_t> codes;
  for (int32_t i : readable) {
    double origin[2];
    if (!flw_read_text_codes(flw_listed_at(i), origin, &codes)) continue;
    if (int32_t rc = flw_append_codes(codes.data(), static_cast<int32_t>(codes.size()))) return rc;
  }

  char name[kFlwNameLength + 1];
  flw_line_set_name(group->id, static_cast<int32_t>(readable.size()) + 1, name);
  ElemPtr ls{0, 0};
  if (C_meqry_fndset(name, &ls) == 0) return -1;
  if (int32_t rc = flw_make_line_set(*group, name, &ls)) return rc;

  // The codes go into the lines in order, as many as each line has cells;
  // below the frame the lines go on one pitch apart with the last cells.
  const int32_t sub = flw_line_charset();
  const int32_t text_lines = std::max(FKTXL1.lines - 1, 1);
  double left = 0.0, right = 0.0, y = 0.0;
  for (int32_t at = 0, line = 0; at < FKTXL1.count; ++line) {
    if (line < text_lines) {
      const FlowLine& ln = FKTXL2.table[line];
      left = ln.left, right = ln.right, y = ln.y;
    } else {
      y -= FKTXL1.line_pitch;
    }
    const int32_t cells = std::clamp(static_cast<int32_t>((right - left) / FKTXL1.char_pitch), 1, kFlwLineCodes);
    const int32_t n = std::min(cells, FKTXL1.count - at);
    ElemPtr text{0, 0};
    if (flw_make_line_text(sub, left, y, FKTXL1.codes + at, n, &text) != 0) return -1;
    C_merpl_addmem(&ls, 1, &text);
    C_merpl_setmbf(1, &text);
    at += n;
  }
  return 0;
}

int32_t fktx_lsetdel(FlowGroup* group, int32_t count) {
  if (!group || group->set.elem == 0) return kFlowBadMode;
  std::vector<ElemPtr> sets;
  for (int32_t i = 1; i < count; ++i) {
    const ElemPtr s = flw_member_at(group->set, i);
    if (flw_is_line_set(s, group->id)) sets.push_back(s);
  }
  for (const ElemPtr& s : sets) flw_drop_set(s);
  return 0;
}

int32_t fktx_flwwrit(int32_t mode, FlowGroup* group) {
  if (mode < 1 || mode > 3) return kFlowBadMode;
  const int32_t sub = flw_line_charset();
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(7, 5, 0, 0, 0, 0, 0, 0, 0);
  const bool reuse = mode != 2;
  ElemPtr anchor{0, 0};
  if (reuse) {
    const int32_t count = flw_member_count(group->set);
    if (count < 1) {
      C_mgoper_rsttrv(2);
      return -1;
    }
    // The frame set keeps a member while its line sets go.
    if (FKTXLS.listed > 0) {
      anchor = flw_listed_at(0);
      C_merpl_addmem(&group->set, 1, &anchor);
    }
    if (int32_t rc = fktx_lsetdel(group, count)) {
      C_mgoper_rsttrv(2);
      return rc;
    }
    for (int32_t i = 0; i < FKTXLS.listed; ++i) {
      const ElemPtr t = flw_listed_at(i);
      C_disp_bright(5, &t);
      fktx::show(t, 1);
    }
  }

  const double height = flw_param(fktx::kParamHeight);
  int32_t failures = 0, stored = 0, taken = 0, paragraph = 1, position = 0;
  bool used_up = false;
  ElemPtr ls{0, 0};
  uint16_t codes[kFlwLineCodes];
  static char bytes[2 * kFlwLineCodes + 2];
  for (int32_t line = 1; stored < kFlowMaxLines; ++line) {
    double x = 0.0, y = 0.0;
    int32_t n = kFlwLineCodes;
    if (fktx_lnget(line, &x, &y, codes, &n) != 0) break;
    const bool paragraph_end = n > 0 && codes[n - 1] == kFlowParagraphEnd;
    if (paragraph_end) --n;
    const int32_t length = flow_bytes_of(codes, n, bytes, sizeof bytes);
    if (n > 0 && fktx::hastext(length, bytes)) {
      const double origin[6] = {x, y + height / kFlwOriginDivisor, 0, 0, 0, 0};
      ElemPtr text{0, 0};
      int32_t rc = -1, status = 0;
      if (reuse && taken < FKTXLS.listed) {
        const ElemPtr t = flw_listed_at(taken++);
        if (fktx_lsmark(2, kMarkInFrame, &t) == 1) {
          C_mgrpl_chgsgt(&t, sub);
          rc = C_cptxt_modtxt(0, &t, sub, origin, FKTXLS.params, length, bytes, &status) == 0 && status == 0 ? 0 : -1;
          text = t;
        } else {
          C_disp_bright(1, &t);
        }
      }
      if (text.elem == 0)
        rc = C_cptxt_maktxt(0, sub, origin, FKTXLS.params, length, bytes, &text, &status) == 0 && status == 0 ? 0 : -1;
      if (rc != 0) {
        ++failures;
      } else {
        C_disp_bright(1, &text);
        ++stored;
        bool in_set = true;
        if (position == 0) {
          char name[kFlwNameLength + 1];
          flw_line_set_name(group->id, paragraph, name);
          if (C_meqry_fndset(name, &ls) != 0) {
            // Without set numbers the text stays outside any set and
            // the next line is tried.
            const int32_t made = flw_make_line_set(*group, name, &ls);
            if (made == kFlowSetsUsedUp)
              used_up = true;
            else if (made != 0)
              ++failures;
            in_set = made == 0;
          }
        }
        if (in_set) {
          C_merpl_addmem(&ls, 1, &text);
          C_merpl_setmbf(1, &text);
          ++position;
        }
      }
    }
    if (paragraph_end && position > 0) {
      ++paragraph;
      position = 0;
    }
  }

  if (reuse) {
    if (anchor.elem != 0) C_meers_delmem(&group->set, &anchor);
    for (int32_t i = taken; i < FKTXLS.listed; ++i) {
      const ElemPtr t = flw_listed_at(i);
      if (fktx_lsmark(2, kMarkInFrame, &t) == 1) {
        int32_t status = 0;
        C_merpl_setmbf(0, &t);
        C_mgers_erasee(&t, &status);
      } else {
        C_disp_bright(1, &t);
      }
    }
  }
  if (stored == 0) {
    flw_drop_set(group->set);
    *group = FlowGroup{};
  }
  C_mgoper_rsttrv(2);
  C_mgqry_update(1);
  if (failures > 0) return -1;
  return used_up ? kFlowSetsUsedUp : 0;
}

int32_t fktx_orgdel(int32_t mode, FlowGroup* group) {
  for (int32_t i = 0; i < FKTXLS.listed; ++i) {
    const ElemPtr t = flw_listed_at(i);
    if (fktx_lsmark(2, kMarkSelected, &t) != 1) continue;
    if (mode != 2 && group && group->set.elem != 0) {
      // Out of the flowed text's line sets first: a line set of two
      // members or fewer goes whole.
      std::vector<ElemPtr> sets;
      int32_t is_set = 0, members = 0, parents = 0;
      C_meqry_qryset(&t, &is_set, &members, &parents);
      for (int32_t k = 0; k < parents; ++k) {
        ElemPtr s{0, 0};
        if (C_mgqry_getpar(&t, 1, k, &s) == 1 && flw_is_line_set(s, group->id)) sets.push_back(s);
      }
      for (const ElemPtr& s : sets) {
        if (flw_member_count(s) <= 2) {
          flw_drop_set(s);
        } else {
          C_merpl_setmbf(0, &t);
          C_meers_delmem(&s, &t);
        }
      }
    }
    int32_t is_set = 0, members = 0, parents = 0;
    C_meqry_qryset(&t, &is_set, &members, &parents);
    if (C_mgqry_elmchk(&t) == 0 || flw_elem_type(t) != ELEM_TEXT || parents != 0 ||
        fktx_lsmark(2, kMarkInFrame, &t) != 1) {
      C_disp_bright(1, &t);
      continue;
    }
    int32_t status = 0;
    if (C_meers_setlnk(&t) == 0) C_mgers_erasee(&t, &status);
  }
  return 0;
}

int32_t fktx_flwdel(FlowGroup* group, const char* name) {
  if (!group || group->set.elem == 0) return -1;
  const ElemPtr set = group->set;
  if (name) {
    char have[kFlwNameLength];
    if (!flw_set_name(set, have) || std::memcmp(have, name, strnlen(name, kFlwNameLength)) != 0) return -1;
  }
  const int32_t count = flw_member_count(set);
  if (count < 1) return -1;
  std::vector<ElemPtr> sets;
  for (int32_t i = 1; i < count; ++i) {
    const ElemPtr s = flw_member_at(set, i);
    int32_t status = 0;
    if (C_mgqry_ptrchk(&s, &status) != 0 || status != 0) break;
    if (flw_is_line_set(s, group->id)) sets.push_back(s);
  }
  for (const ElemPtr& s : sets) flw_drop_set(s);
  int32_t status = 0;
  if (C_mgqry_ptrchk(&set, &status) == 0 && status == 0) flw_drop_set(set);
  return 0;
}

int32_t fktx_setshow(FlowGroup* group) {
  if (!group || group->set.elem == 0) return -1;
  for (int32_t i = 0, n = flw_member_count(group->set); i < n; ++i) {
    const ElemPtr m = flw_member_at(group->set, i);
    if (flw_elem_type(m) == kFlwFrameSetType) C_mgrpl_setdsp(16, &m);
  }
  return 0;
}

}  // extern "C"

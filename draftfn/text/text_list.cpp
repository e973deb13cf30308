// The text list of the flowed-text and table commands: FKTXLS and the
// marks kept in the elements' work words, the collection of what lies in a
// region, the selection loop, the rectangle and polygon input of a frame
// and the highlight list of the temporary frames.
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "draftfn/draftfn.h"
#include "draftfn/text/flow_text.h"
#include "draftfn/text/text_list.h"
#include "draftfn/text/text_routines.h"
#include "draftfn/text/text_table.h"
#include "platform/coredata/coredata.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/coredata/text_blocks.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/nlslib/nlslib.h"
#include "platform/ssrlib/ssrlib.h"

// The flowed-text command's settings and its storage's set test are
// defined with that command; the table command runs without them.
extern "C" {
// These four are weak: one left undefined has a null address, so a call has to test the address
// first, as the callers below do.
FKLS_INTERNAL int32_t fktx_prmset(int32_t kind, ElemPtr* text) __attribute__((weak));
FKLS_INTERNAL int32_t fktx_prmcopy(FlowSettings* out) __attribute__((weak));
FKLS_INTERNAL int32_t fktx_prmecho(void) __attribute__((weak));
FKLS_INTERNAL int32_t fktx_inflw(const ElemPtr* text) __attribute__((weak));
}

namespace fkls __attribute__((visibility("hidden"))) {

constexpr double kPlaceholder = 254000.0;  // a rectangle corner not given yet
constexpr int32_t kMaxPoints = 500;         // points of one polygon input
constexpr uint16_t kDoubleByteSpace = 0x8140;
constexpr int32_t kRegionTest = 20;          // FKCMCM's test word of a region test

// The highlight list: at most two temporary frames.
ElemPtr g_high[2];
// Frames held in g_high, 0 to 2. The one at g_high_count - 1 is the newest and the only one
// fktx_hlist will remove.
int32_t g_high_count = 0;
// False until the first fktx_lsinit; from then on the four options in FKTXLS are carried over
// instead of being set to the defaults.
bool g_options_set = false;

// Bit 0 is the top bit: kMarkListed gives 0x80000000 and kMarkInitial, bit 4, gives 0x08000000.
// The 1 is unsigned so that the shift by 31 stays well defined.
uint32_t bit_mask(int32_t bit) { return 1u << (31 - bit); }

// FKTXLS keeps bare element numbers, so the pointer is only right while FKTXLS.model is the model
// they were listed in. The index must be below FKTXLS.listed.
ElemPtr listed(int32_t i) { return ElemPtr{FKTXLS.model, FKTXLS.elements[i]}; }

bool has_mark(const ElemPtr& e, int32_t bit) {
  return (static_cast<uint32_t>(C_mgqry_getwork(&e)) & bit_mask(bit)) != 0;
}

void set_mark(const ElemPtr& e, int32_t bit, bool on) {
  uint32_t w = static_cast<uint32_t>(C_mgqry_getwork(&e));
  w = on ? (w | bit_mask(bit)) : (w & ~bit_mask(bit));
  C_mgrpl_chgwork(&e, static_cast<int32_t>(w));
}

// Linear search giving the index in FKTXLS.elements, or -1. The model is compared first because
// the list holds element numbers alone, and the same number in another model would match by
// mistake.
int32_t find_listed(const ElemPtr& e) {
  if (e.model != FKTXLS.model) return -1;
  for (int32_t i = 0; i < FKTXLS.listed; ++i)
    if (FKTXLS.elements[i] == e.elem) return i;
  return -1;
}

// The parts module's model-mode word is 1 while marks are changed; the
// caller's value comes back afterwards.
class ModelMode {
 public:
  // The two entry points are looked up by name once per process. If either is absent the mode is
  // left alone, and restore_ is set only when the mode was really changed, so the destructor does
  // nothing when it was already 1.
  ModelMode() {
    using Get = int32_t (*)();
    using Set = int32_t (*)(int32_t);
    static const auto get = reinterpret_cast<Get>(dlsym(RTLD_DEFAULT, "C_parts_gtmodelm"));
    static const auto set = reinterpret_cast<Set>(dlsym(RTLD_DEFAULT, "C_parts_stmodelm"));
    set_ = set;
    if (get && set_ && (old_ = get()) != 1) set_(1), restore_ = true;
  }
  ~ModelMode() {
    if (restore_) set_(old_);
  }

 private:
  int32_t (*set_)(int32_t) = nullptr;
  int32_t old_ = 0;
  bool restore_ = false;
};

// True when every 16-bit code of the text is a blank: two spaces, a
// single-byte space, or the double-byte space of the text's set.
bool only_blanks(const ElemPtr& text) {
  char chars[4096];
  int32_t length = 0;
  // A text that cannot be read counts as not blank, so fktx_lscollect does not drop it for this
  // reason.
  if (C_cptxt_gettxt(&text, chars, &length, nullptr, nullptr) != 0) return false;
  length = std::clamp(length, 0, static_cast<int32_t>(sizeof chars));
  // Cut to 16 bits to compare with the codes put together from byte pairs below.
  const int32_t wide = NLS_code_object(kDoubleByteSpace, C_mgqry_getsgt(&text)) & 0xFFFF;
  for (int32_t i = 0; i < length; i += 2) {
    const int32_t hi = static_cast<unsigned char>(chars[i]);
    // An odd last byte is paired with 0, so a lone space 0x20 becomes 0x2000, which is why that
    // code passes as a blank next to 0x2020.
    const int32_t lo = i + 1 < length ? static_cast<unsigned char>(chars[i + 1]) : 0;
    const int32_t code = hi << 8 | lo;
    if (code != 0x2020 && code != 0x2000 && code != wide) return false;
  }
  return true;
}

// Sends the wait to the table's or the flowed text's own routine and returns what it left in
// FKTXLS.attention. The word is zeroed first so that an earlier attention cannot be taken for a
// new one.
int32_t wait_for(int32_t kind, int32_t mask) {
  FKTXLS.attention = 0;
  if (kind == kListTable) fktx_tblwait(mask, &FKTXLS.attention);
  else fktx_lswait(mask, &FKTXLS.attention);
  return FKTXLS.attention;
}

void show_settings() {
  if (fktx_prmecho) fktx_prmecho();
}

// With off 1 the element is taken off the display, with 0 it is drawn. The status is dropped, so a
// failed drawing does not stop the callers' loops.
void draw(const ElemPtr& e, int32_t off) {
  int32_t status = 0;
  SSR_ssr_ssr(5, off, &e, &status);
}

extern "C" {

int32_t fktx_lsstat(void) {
  FKTXCM.attention = FKTXLS.attention;
  FKTXCM.current_item = 0;
  return FKTXCM.attention;
}

int32_t fktx_lswait(int32_t mask, int32_t* result) {
  C_fktx_bsyfin();
  DLM_attn_attn(mask, result);
  DLM_msg_clrlin(3);
  show_settings();
  // The row and choice are fetched only for a menu attention; after any other one FKTXLS keeps the
  // earlier pick, so callers must look at the attention before they read them.
  if (*result == DLM_ATTN_MENU) DLM_attn_mnuslt(&FKTXLS.picked_row, &FKTXLS.picked_choice);
  return *result;
}

int32_t fktx_lsinit(int32_t kind) {
  if (kind != kListFlow && kind != kListTable) return 0;
  // Defaults for horizontal, vertical, width fit and height fit, used on the first call only.
  int32_t options[4] = {1, 1, 2, 2};
  if (g_options_set)
    options[0] = FKTXLS.horizontal, options[1] = FKTXLS.vertical, options[2] = FKTXLS.width_fit,
    options[3] = FKTXLS.height_fit;
  g_options_set = true;
  // The whole block is reset here, so the options have to be copied out before this line and put
  // back after it.
  FKTXLS = FktxlsBlock{};
  FKTXLS.horizontal = options[0], FKTXLS.vertical = options[1];
  FKTXLS.width_fit = options[2], FKTXLS.height_fit = options[3];
  // Must follow the reset: besides clearing the marks it sets FKTXLS.model, which the reset would
  // otherwise wipe.
  fktx_lsmark(3, 0, nullptr);
  if (kind == kListFlow) {
    if (fktx_prmset) fktx_prmset(0, nullptr);
    const double height = fktx::param_float(FKTXLS.params, fktx::kParamHeight);
    const double angle = FKTXLS.params[fktx::kParamAngle];
    DLM_msg_pcmsgd(1, 1, &height);
    DLM_msg_pcmsgd(5, 1, &angle);
    fktx_hlreset();
  }
  return 0;
}

// Setting or clearing a mark does not touch FKTXLS.listed or FKTXLS.selected; only op 3 resets
// these counts, together with the list and the marks. For op 3 both bit and element are ignored,
// and element may be null.
int32_t fktx_lsmark(int32_t op, int32_t bit, const ElemPtr* element) {
  if (op < 0 || op > 3) return kListBadKind;
  const bool usable = op != 3 && element && C_mgqry_elmchk(element) != 0;
  ModelMode mode;
  if (op == 3) {
    // The filter calls come in pairs: rsttrv(1) before a new filter is set and rsttrv(2) after the
    // traversal. A way out between the two would leave this filter in force.
    C_mgoper_rsttrv(1);
    C_mgoper_sttrvs(2, 4, 5, 6, 0, 0, 0, 0, 1);
    ElemPtr e{0, 0}, next{};
    while (C_mgqry_nexte(&e, &next) == 0 && next.elem != 0) {
      // Words that are already 0 are not rewritten. The whole word is cleared, not just the five
      // marks.
      if (C_mgqry_getwork(&next) != 0) C_mgrpl_chgwork(&next, 0);
      e = next;
    }
    C_mgoper_rsttrv(2);
    std::fill(std::begin(FKTXLS.elements), std::end(FKTXLS.elements), 0);
    FKTXLS.listed = FKTXLS.selected = 0;
    FKTXLS.model = MD.current_instance;
    return 0;
  }
  // Without an element, or with one of type 0, set and clear do nothing and a test answers 0.
  if (!element || C_mgqry_getgt(element) == 0) return 0;
  // A listed mark left by earlier work on an element the list does not
  // hold is stale.
  if (op == 2 && bit == kMarkListed && usable && find_listed(*element) < 0) C_mgrpl_chgwork(element, 0);
  if (op == 2) return has_mark(*element, bit) ? 1 : 0;
  set_mark(*element, bit, op == 1);
  return 0;
}

// A line with normal (1, 0) has direction (0, -1): dx is 0 and the answer is 2, vertical. Normal
// (0, 1) gives direction (1, 0) and the answer 1. As the normal has unit length, the tolerance
// works on the sine of the angle to the axis. A line that cannot be read answers 0, like an
// oblique one.
int32_t fktx_lnorient(int32_t probe, const ElemPtr* line) {
  if (probe == 0) return 0;
  // Our line record begins with its unit normal (nx, ny); the direction
  // runs along (ny, -nx).
  double n[2] = {0.0, 0.0};
  if (!line || C_mgqry_retrve(line, 2, 0, n) != 0) return 0;
  const double dx = n[1], dy = -n[0];
  if (std::fabs(dx) < UNITS.distance_tol) return 2;
  if (std::fabs(dy) < UNITS.distance_tol) return 1;
  return 0;
}

// Walks the filtered elements, drops those that do not qualify and lists the rest, marked selected
// or not. A full list outranks the other results, and kListOtherFlow outranks kListNone. An
// element that still carries the listed mark is passed over, so the marks of an earlier collection
// must be cleared with fktx_lsmark op 3 first; this function resets only the counts.
int32_t fktx_lscollect(int32_t kind, int32_t count, const double* vertices) {
  if (kind != kListFlow && kind != kListTable) return kListBadKind;
  // The region: at most the vertices FKCMCM holds.
  count = std::clamp(count, 0, kFrameMaxVertices);
  FKCMCM.side = 0, FKCMCM.pass = 1, FKCMCM.test = 1;
  C_fkut_cmprst();
  // The third value is the number of edges, one less than the vertices because the last vertex
  // repeats the first: a rectangle has 5 vertices and gives 4. The coordinates start at data[4].
  FKCMCM.data[0] = 1.0, FKCMCM.data[1] = 0.0, FKCMCM.data[2] = count - 1, FKCMCM.data[3] = 1.0;
  for (int32_t i = 0; i < 2 * count; ++i) FKCMCM.data[4 + i] = vertices[i];
  C_mgoper_rsttrv(1);
  if (kind == kListTable) C_mgoper_sttrvs(2, 5, 0, 0, 0, 0, 0, 0, 0);
  else C_mgoper_sttrvs(5, 0, 0, 0, 0, 0, 0, 0, 0);
  FKTXLS.listed = FKTXLS.selected = 0;
  fktx_lnorient(0, nullptr);
  int32_t result = 0;
  bool other_flow = false;
  ElemPtr e{0, 0}, next{};
  while (C_mgqry_nexte(&e, &next) == 0 && next.elem != 0) {
    // Advanced before any test, so that each continue below moves on to the next element instead
    // of meeting the same one again.
    e = next;
    int32_t type = 0, sub = 0, third = 0, length = 0;
    if (C_mgqry_gethdr(&e, &type, &sub, &third, &length) != 0 || third == 0) continue;
    if (C_mgqry_getdelb(&e) != 0 || C_mgqry_elmchk(&e) == 0 || C_meqry_cmpchk(&e) != 0) continue;
    if (type != ELEM_TEXT && (kind == kListFlow || type != ELEM_LINE)) continue;
    // The test word was 1 for C_fkut_cmprst, so it has to be set to the region test before
    // C_fkut_cmpin is called.
    FKCMCM.test = kRegionTest;
    if (C_fkut_cmpin(&e) != 1) continue;
    bool selected = true, vertical = false;
    if (type == ELEM_LINE) {
      if (sub != 0) continue;
      const int32_t orient = fktx_lnorient(1, &e);
      // Only horizontal and vertical lines can be listed; oblique and unreadable ones are dropped.
      if (orient == 0) continue;
      vertical = orient == 2;
    } else {
      if (fktx::pdelm(e, 1, 0, 0) != 0 || (kind == kListFlow && fktx::pdelm(e, 0, 0, 1) != 0)) continue;
      int32_t chars = 0;
      if (C_mgqry_retrve_l(&e, 1, 9, &chars) != 0 || chars <= 0 || only_blanks(e)) continue;
      // A text of another flowed text is still listed, but unselected, and makes the result
      // kListOtherFlow unless the list runs full.
      if (kind == kListFlow && fktx_inflw && fktx_inflw(&e) != 0) selected = false, other_flow = true;
      int32_t angle = 0;
      C_mgqry_retrve_l(&e, 1, 2, &angle);
      // A text with an angle other than 0 is listed but starts unselected; the operator can still
      // add it by a pick.
      if (angle != 0) selected = false;
    }
    if (has_mark(e, kMarkListed)) continue;
    // The elements listed so far stay in the list with their marks; only the first one too many
    // ends the walk.
    if (FKTXLS.listed >= kFktxlsMaxListed) {
      result = kListFull;
      break;
    }
    // Starts from the present word to keep its other bits. kMarkInitial remembers the choice made
    // here so that fktx_lsrestore(1) can bring it back after kMarkSelected has changed.
    uint32_t w = static_cast<uint32_t>(C_mgqry_getwork(&e)) | bit_mask(kMarkListed) | bit_mask(kMarkInFrame);
    if (selected) w |= bit_mask(kMarkInitial) | bit_mask(kMarkSelected);
    else w &= ~bit_mask(kMarkSelected);
    if (vertical) w |= bit_mask(kMarkVertical);
    C_mgrpl_chgwork(&e, static_cast<int32_t>(w));
    FKTXLS.elements[FKTXLS.listed++] = e.elem;
    FKTXLS.selected += selected;
  }
  C_mgoper_rsttrv(2);
  FKTXLS.model = MD.current_instance;
  if (result != 0) return result;
  if (other_flow) return kListOtherFlow;
  return FKTXLS.selected > 0 ? 0 : kListNone;
}

// Flips the selection of a listed element, or lists a new one as selected. An element toggled off
// stays in the list, so toggling twice restores the selection, which fktx_lsselect uses to undo a
// pick. Refusals come before any mark or count is changed.
int32_t fktx_lstoggle(int32_t kind, const ElemPtr* element, int32_t* status) {
  (void)kind;
  *status = 0;
  C_mgqry_ptrchk(element, status);
  if (*status != 0) return *status;
  if (element->model != FKTXLS.model) return *status = -1;
  // The display mode follows the new state: 2 for an element now selected, 1 for one taken out.
  int32_t mode = 2;
  if (const int32_t i = find_listed(*element); i >= 0) {
    const bool on = has_mark(*element, kMarkSelected);
    set_mark(*element, kMarkSelected, !on);
    FKTXLS.selected += on ? -1 : 1;
    mode = on ? 1 : 2;
  } else {
    if (FKTXLS.listed >= kFktxlsMaxListed) return *status = kListFull;
    uint32_t w = static_cast<uint32_t>(C_mgqry_getwork(element));
    if (C_mgqry_getgt(element) == ELEM_LINE) {
      const int32_t orient = fktx_lnorient(1, element);
      if (orient == 0) return *status = -1;
      if (orient == 2) w |= bit_mask(kMarkVertical);
    }
    // kMarkInitial is not set here, so an element added by hand does not come back with
    // fktx_lsrestore(1).
    C_mgrpl_chgwork(element, static_cast<int32_t>(w | bit_mask(kMarkListed) | bit_mask(kMarkSelected)));
    FKTXLS.elements[FKTXLS.listed++] = element->elem;
    ++FKTXLS.selected;
  }
  C_disp_bright(mode, element);
  return 0;
}

int32_t fktx_lsrestore(int32_t which) {
  if (which == 0) {
    // Must come before the marks are cleared, because fktx_lsbright finds its elements by
    // kMarkSelected.
    fktx_lsbright(1);
    for (int32_t i = 0; i < FKTXLS.listed; ++i) {
      const ElemPtr e = listed(i);
      if (!has_mark(e, kMarkSelected)) continue;
      set_mark(e, kMarkSelected, false);
      --FKTXLS.selected;
    }
    return 0;
  }
  for (int32_t i = 0; i < FKTXLS.listed; ++i) {
    const ElemPtr e = listed(i);
    // Those already selected are skipped, otherwise FKTXLS.selected would count them twice.
    // Elements added by hand since the collection are left as they are.
    if (!has_mark(e, kMarkInitial) || has_mark(e, kMarkSelected)) continue;
    set_mark(e, kMarkSelected, true);
    C_disp_bright(2, &e);
    ++FKTXLS.selected;
  }
  int32_t status = 0;
  SSR_ssr_ssr(1, 0, nullptr, &status);
  return 0;
}

// Reads the selected marks and changes only the display, neither marks nor counts.
int32_t fktx_lsbright(int32_t mode) {
  for (int32_t i = 0; i < FKTXLS.listed; ++i) {
    const ElemPtr e = listed(i);
    if (!has_mark(e, kMarkSelected)) continue;
    if (mode == -1) draw(e, 1);
    else C_disp_bright(mode, &e);
  }
  return 0;
}

int32_t fktx_lsdraw(int32_t which) {
  for (int32_t i = 0; i < FKTXLS.listed; ++i) {
    const ElemPtr e = listed(i);
    if (has_mark(e, which == 0 ? kMarkSelected : kMarkInitial)) draw(e, which == 0 ? 1 : 0);
  }
  return 0;
}

// Runs until the operator accepts, which gives 0 even with nothing selected, or leaves, which
// gives kListLeft. The prompt doubles as the state: first until a pick is toggled, then second.
// The ways out of the loop are breaks, so that the menu and the traversal filter are put back
// below.
int32_t fktx_lsselect(int32_t kind) {
  if (kind != kListFlow && kind != kListTable) return kListBadKind;
  const int32_t first = kind == kListTable ? 105 : 109, second = kind == kListTable ? 106 : 110;
  if (kind == kListFlow) {
    DLM_menu_setid(5);
    DLM_menu_change(5, 1, 1);
  }
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(2, 5, 0, 0, 0, 0, 0, 0, 0);
  int32_t prompt = first, result = kListLeft;
  bool dropped = false;  // the flowed text's whole selection was dropped by a reply
  ElemPtr last{0, 0};
  for (;;) {
    DLM_msg_pcmsg(prompt);
    const int32_t attention = wait_for(kind, kind == kListTable && prompt == first ? 1 : 9);
    if (attention == DLM_ATTN_MENU) {
      const int32_t row = FKTXLS.picked_row, choice = FKTXLS.picked_choice;
      if (kind == kListTable && row == 1) break;
      // The accepting row is 3 in the table's menu and 1 in the flowed text's. Choice 2 accepts,
      // choice 1 goes on, and any other pick leaves.
      if (row == (kind == kListTable ? 3 : 1)) {
        if (choice == 2) {
          result = 0;
          break;
        }
        if (choice == 1) continue;
      }
      break;
    }
    if (attention == DLM_ATTN_PICK) {
      ElemPtr e{};
      int32_t type[2] = {0, 0};
      if (DLM_attn_select(&e, type, nullptr, nullptr, nullptr) != 2) continue;
      if (type[0] != ELEM_TEXT && (kind == kListFlow || type[0] != ELEM_LINE)) continue;
      if (type[0] == ELEM_TEXT) {
        if (C_mgqry_elmchk(&e) == 0) continue;
        if (fktx::pdelm(e, 1, 0, 0) != 0) {
          DLM_msg_pcmsg(135);
          continue;
        }
      }
      int32_t status = 0;
      fktx_lstoggle(kind, &e, &status);
      // Only a successful toggle becomes the one a reply can undo. It also ends the drop and
      // bring-back exchange of the flowed text.
      if (status == 0) prompt = second, dropped = false, last = e;
      continue;
    }
    if (attention == DLM_ATTN_REPLY) {
      // Until the first toggled pick, replies in the flowed text alternate: the first drops the
      // whole selection, the next brings the collected one back.
      if (kind == kListFlow && prompt == first) {
        fktx_lsrestore(dropped ? 1 : 0);
        dropped = !dropped;
        continue;
      }
      if (prompt == second && last.elem != 0) {
        int32_t status = 0;
        fktx_lstoggle(kind, &last, &status);
        // Forgotten after the undo, so a second reply cannot toggle the same element back again.
        last = ElemPtr{0, 0};
      }
      if (kind == kListTable) prompt = first;
      continue;
    }
    break;
  }
  if (kind == kListFlow) DLM_menu_setid(7);
  C_mgoper_rsttrv(2);
  return result;
}

// Widens the box on all four sides by the distance tolerance, shared out by the direction of the
// diagonal. Corners 3 apart in x and 4 in y are 5 apart, so the x sides move by 0.6 and the y
// sides by 0.8 of the tolerance. Each corner keeps its role, whichever way the rectangle was
// drawn. Coinciding corners give no direction and stay unchanged.
int32_t fktx_rectgrow(double* first, double* opposite) {
  const double dx = opposite[0] - first[0], dy = opposite[1] - first[1];
  const double d = std::hypot(dx, dy);
  if (d == 0.0) return 0;
  const double gx = std::fabs(dx) / d * UNITS.distance_tol, gy = std::fabs(dy) / d * UNITS.distance_tol;
  double* low_x = first[0] <= opposite[0] ? first : opposite;
  double* high_x = low_x == first ? opposite : first;
  double* low_y = first[1] <= opposite[1] ? first : opposite;
  double* high_y = low_y == first ? opposite : first;
  low_x[0] -= gx, high_x[0] += gx;
  low_y[1] -= gy, high_y[1] += gy;
  return 0;
}

// The state is the prompt number: 102 waits for the first corner, 103 for the opposite one, and at
// 104 the rectangle is complete and can be adjusted. One stored element serves throughout and has
// its data replaced after each input. A reply accepts, and vertices is written only then.
int32_t fktx_rectin(int32_t mode, ElemPtr* frame, double* vertices) {
  if (mode < 1 || mode > 3) return -1;
  const int32_t kind = mode == 2 ? kListTable : kListFlow;
  double data[11] = {5.0};
  std::fill(data + 1, data + 11, kPlaceholder);
  ElemPtr rect{0, 0};
  double first[2] = {kPlaceholder, kPlaceholder}, opposite[2] = {kPlaceholder, kPlaceholder};
  int32_t state = 102;
  if (mode == 3) {
    rect = *frame;
    first[0] = vertices[0], first[1] = vertices[1];
    // The vertices run first corner, (first x, opposite y), opposite corner, and so on, so the
    // opposite corner is the third pair, at indexes 4 and 5.
    opposite[0] = vertices[4], opposite[1] = vertices[5];
    std::copy(vertices, vertices + 10, data + 1);
    state = 104;
  } else {
    const int32_t tmpl[kElemAttrWords] = {ELEM_GEOM_2002, 6, 1};
    int32_t status = 0;
    C_mgcrt_stoelm(tmpl, 11, data, nullptr, &rect, &status);
    if (status != 0) return -1;
    C_mgqry_update(1);
  }
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(1, 2, 4, 0, 0, 0, 0, 0, 0);
  bool dragging = false;
  double* anchor = first;
  // Adjusting takes two inputs: one chooses the nearer corner, the next moves it. Null means that
  // no corner is chosen.
  double* chosen = nullptr;  // the corner an adjustment moves
  int32_t point_picks = 0, result = kListLeft;
  for (;;) {
    DLM_msg_pcmsg(state);
    if (dragging) {
      DLM_smart_rbstd(2, anchor);
      // Takes the frame off the highlight list while the corner is dragged. Its removal further
      // down then finds nothing to do.
      if (kind == kListFlow) fktx_hlist(0, &rect);
    }
    const int32_t attention = wait_for(kind, state == 104 ? 11 : 3);
    double at[2] = {0.0, 0.0};
    if (attention == DLM_ATTN_MENU) {
      if (DLM_menu_getid() != 7 && FKTXLS.picked_row == 1) continue;
      break;
    }
    if (attention == DLM_ATTN_REPLY) {
      result = 0;
      break;
    }
    if (attention == DLM_ATTN_PICK) {
      ElemPtr p{};
      int32_t type[2] = {0, 0};
      if (DLM_attn_select(&p, type, nullptr, nullptr, nullptr) != 2 || type[0] != ELEM_POINT ||
          C_mgqry_retrve(&p, 2, 0, at) != 0)
        continue;
      // Counts point picks in a row; a free position sets it back to 0.
      ++point_picks;
    } else if (attention == DLM_ATTN_POSITION) {
      if (DLM_attn_ind(at) != 0) continue;
      point_picks = 0;
    } else {
      break;
    }
    if (state == 102) {
      first[0] = opposite[0] = at[0], first[1] = opposite[1] = at[1];
      state = 103, dragging = true, anchor = first;
    } else if (state == 103) {
      opposite[0] = at[0], opposite[1] = at[1];
      state = 104, dragging = false;
    } else if (!chosen) {
      // With equal distances the first corner is chosen. The other corner then anchors the rubber
      // band.
      const bool near_first = std::hypot(at[0] - first[0], at[1] - first[1]) <=
                              std::hypot(at[0] - opposite[0], at[1] - opposite[1]);
      chosen = near_first ? first : opposite;
      anchor = near_first ? opposite : first;
      dragging = true;
    } else {
      chosen[0] = at[0], chosen[1] = at[1];
      chosen = nullptr, dragging = false;
    }
    // The old shape must leave the display before the data is replaced, since drawing works from
    // the stored element; the new shape is drawn after the replacement.
    if (kind == kListFlow) fktx_hlist(0, &rect);
    else draw(rect, 1);
    // With snap on, a complete rectangle reached by two point picks in a row is widened by the
    // tolerance, so that the picked points lie just inside it and not on its edge.
    if (state == 104 && FKDISP.snap == 1 && point_picks >= 2) {
      fktx_rectgrow(first, opposite);
      point_picks = 0;
    }
    const double v[10] = {first[0],    first[1],    first[0],    opposite[1], opposite[0],
                          opposite[1], opposite[0], first[1],    first[0],    first[1]};
    std::copy(v, v + 10, data + 1);
    C_mgrpl_replce(&rect, 11, 0, data);
    if (kind == kListFlow) fktx_hlist(1, &rect);
    else draw(rect, 0);
  }
  C_mgoper_rsttrv(2);
  if (result == 0) std::copy(data + 1, data + 11, vertices);
  // The table needs only the coordinates, so its rectangle is erased whatever the result. The
  // flowed text gets the element in frame even after kListLeft, and the caller then has to dispose
  // of it.
  if (kind == kListTable) {
    int32_t status = 0;
    draw(rect, 1);
    C_mgers_erasee(&rect, &status);
    C_mgqry_update(1);
  } else {
    *frame = rect;
  }
  return result;
}

int32_t fktx_polysto(int32_t count, const double* points, const int32_t* ids, FrameRec* frame) {
  // One place is kept for the closing vertex, so at most 20 input points fit into the 21 of a
  // frame.
  if (count < 1 || count + 1 > kFrameMaxVertices) return -1;
  double data[1 + 2 * kFrameMaxVertices] = {};
  data[0] = count + 1;
  DLM_pnt_convert(count, points, ids, data + 1);
  // Repeats the first vertex at the end. For 4 points it goes to data[9] and data[10], and 2 * 4 +
  // 3 = 11 values are stored: the count and five pairs.
  data[1 + 2 * count] = data[1], data[2 + 2 * count] = data[2];
  const int32_t tmpl[kElemAttrWords] = {ELEM_CURVE_21, 0, 1};
  ElemPtr e{};
  int32_t status = 0;
  C_mgcrt_stoelm(tmpl, 2 * count + 3, data, nullptr, &e, &status);
  if (status != 0) return -1;
  C_mgqry_update(1);
  frame->element = e;
  frame->count = count + 1;
  for (int32_t i = 0; i <= count; ++i) frame->xy[i][0] = data[1 + 2 * i], frame->xy[i][1] = data[2 + 2 * i];
  return 0;
}

// Repeats the point input until a polygon is both stored and accepted by fktx_lnbuild, or the
// operator leaves. The frame's element is valid only after 0. Each path closes message block 24
// before it goes round or out.
int32_t fktx_polyin(int32_t menu, FrameRec* frame) {
  DLM_menu_setid(menu);
  DLM_msg_clrlin(3);
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(2, 0, 0, 0, 0, 0, 0, 0, 0);
  static double points[2 * kMaxPoints];
  static int32_t ids[kMaxPoints];
  int32_t count = 0, result = kListLeft;
  for (bool again = false;; again = true) {
    // The points of the refused or abandoned try are cleared before new ones are taken.
    if (again) DLM_pnt_clear();
    DLM_pnt_reset();
    DLM_pnt_mode(1);
    DLM_msg_setblock(24);
    const int32_t attention = DLM_pnt_input(kMaxPoints, &count, points, ids);
    if (attention == DLM_ATTN_MENU) {
      DLM_attn_mnuslt(&FKTXLS.picked_row, &FKTXLS.picked_choice);
      if (FKTXLS.picked_row == 1) {
        DLM_msg_endblock(24);
        continue;
      }
      // DLM_pnt_input bypasses wait_for, so the attention is put into FKTXLS here for fktx_lsstat
      // to pass on.
      FKTXLS.attention = attention;
      DLM_msg_endblock(24);
      DLM_msg_clrlin(3);
      break;
    }
    if (attention == DLM_ATTN_END) {
      FKTXLS.attention = attention;
      DLM_msg_endblock(24);
      break;
    }
    DLM_msg_endblock(24);
    if (attention == DLM_ATTN_REPLY) continue;
    if (attention != 0) break;
    if (count >= kFrameMaxVertices) {
      DLM_msg_pcmsg(15);
      continue;
    }
    if (fktx_polysto(count, points, ids, frame) != 0) {
      DLM_msg_pcmsg(119);
      continue;
    }
    FlowSettings s{};
    if (fktx_prmcopy) fktx_prmcopy(&s);
    // The count passed is one less than the frame's, leaving out the repeated closing vertex.
    // Without fktx_prmcopy the settings are all zero.
    const int32_t laid = fktx_lnbuild(&frame->xy[0][0], frame->count - 1, s.height, s.width, s.spacing, s.line_gap);
    if (laid != 0) {
      DLM_msg_pcmsg(laid == 14 ? 131 : 119);
      int32_t status = 0;
      // The polygon was stored before its lines could be tried, so a refusal has to erase it again
      // and leave the frame at 0/0.
      C_mgers_erasee(&frame->element, &status);
      frame->element = ElemPtr{0, 0};
      continue;
    }
    result = 0;
    break;
  }
  C_mgoper_rsttrv(2);
  if (result == 0) {
    DLM_pnt_unmark();
    fktx_hlist(1, &frame->element);
  } else if (count > 0) {
    DLM_pnt_clear();
  }
  DLM_pnt_mode(0);
  DLM_menu_setid(7);
  show_settings();
  return result;
}

// Only forgets the frames; it neither takes them off the display nor erases them.
int32_t fktx_hlreset(void) {
  g_high_count = 0;
  return 0;
}

// Call it after the frame has been taken off the display, as fktx_hlist does. The box test may let
// through a slanting line that misses the frame, which costs only an extra drawing.
int32_t fktx_hlredraw(const ElemPtr* element) {
  // The lines whose box meets the frame's box may have been covered by it.
  double data[1 + 2 * kFrameMaxVertices] = {};
  // Limited to the buffer. Fewer than 3 values would not hold the count and one vertex, and then
  // nothing is redrawn.
  const int32_t words = std::min(C_mgqry_getdleng(element) / 2, static_cast<int32_t>(std::size(data)));
  if (words < 3 || C_mgqry_retrve(element, words, 0, data) != 0) return 0;
  double lo[2] = {data[1], data[2]}, hi[2] = {data[1], data[2]};
  for (int32_t i = 1; 2 * i + 2 < words; ++i)
    for (int32_t k = 0; k < 2; ++k) lo[k] = std::min(lo[k], data[1 + 2 * i + k]), hi[k] = std::max(hi[k], data[1 + 2 * i + k]);
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(2, 0, 0, 0, 0, 0, 0, 0, 0);
  ElemPtr e{0, 0}, next{};
  while (C_mgqry_nexte(&e, &next) == 0 && next.elem != 0) {
    e = next;
    double a[2], b[2], t1[2], t2[2];
    int32_t status = 1;
    C_mgqry_endpts(&e, a, b, t1, t2, &status);
    if (status != 0 || std::max(a[0], b[0]) < lo[0] || std::min(a[0], b[0]) > hi[0] ||
        std::max(a[1], b[1]) < lo[1] || std::min(a[1], b[1]) > hi[1])
      continue;
    draw(e, 0);
  }
  C_mgoper_rsttrv(2);
  return 0;
}

// Works as a stack of two: an add to a full list and a removal of anything but the newest frame
// are ignored, without drawing and still with result 0.
int32_t fktx_hlist(int32_t op, const ElemPtr* element) {
  if (op == 1) {
    if (g_high_count < 2 && element && element->elem != 0) {
      g_high[g_high_count++] = *element;
      draw(*element, 0);
    }
  } else if (op == 0) {
    if (g_high_count > 0 && element && g_high[g_high_count - 1].model == element->model &&
        g_high[g_high_count - 1].elem == element->elem) {
      draw(*element, 1);
      fktx_hlredraw(element);
      --g_high_count;
    }
  } else if (op == 10 || op == 11) {
    for (int32_t i = g_high_count - 1; i >= 0; --i) draw(g_high[i], 0);
  }
  return 0;
}

}  // extern "C"

}  // namespace fkls

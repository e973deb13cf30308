// Item 1 of the construction family: two picked lines, arcs, curves or
// straight polyline segments joined at an indicated position, sharp (a
// radius of 0) or by a fillet arc, or by the arc touching them and a third
// line or point.  In radius-first mode the radius is keyed first and every
// second pick is built at once, the construction chaining on from it.
//
// The model's step mark: a construction is written as it goes and taken
// back whole by C_mgqry_update (0), which also drops every work element.
// Where the command keeps what it wrote, it erases its work elements and
// marks the step with (1) at the end of the corner.
#include <cmath>
#include <cstring>

#include "draftfn/construction/construction_routines.h"
#include "draftfn/frame/prompt_step.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kMaskFirst = 0x1000009;
constexpr int32_t kMaskRadiusKey = 0x1000005;
constexpr int32_t kMaskSecond = 0x1000003;
constexpr int32_t kMaskSecondRf = 0x1000007;
constexpr int32_t kMaskPickOnly = 0x1000001;
constexpr int32_t kMaskPreview = 0x100000F;
constexpr int32_t kMaskUntilEnd = 0x200000;
constexpr double kCnTurn = 2.0 * M_PI;

// The substitute words: set when fkcn_inpoint replaced an element by a
// copy; cleared only when the item starts.
int32_t g_substitute[2];

// The steps of fkcn_corner's loop. kSecond waits for an attention, while kSecondResult only sorts
// one already held in code, so a step that has done its own wait can enter there directly.
// kSecondPick leads to kBuild in radius-first mode and to kRadius otherwise.
enum class CnStep { kFirst, kFirstPick, kSecond, kSecondResult, kSecondPick, kRadius, kDispatch, kBuild, kEnd, kReturn };

// The state of one run of fkcn_corner, kept from one corner to the next. Arrays of two are indexed
// by element, 0 the first and 1 the second, like the slots of FKCNCM that cn_el and its companions
// reach.
struct CnCorner {
  // Set by a reply at the first wait and kept until the item returns.
  bool radius_first = false;
  // True when first_pos holds a position of its own. Otherwise cn_construct copies the one
  // indicated position into it, so that the same point serves both elements.
  bool position_given = false;
  // In radius-first mode, tells that the user indicated the position, so cn_construct takes it as
  // it is and does not call fkcn_inpoint to find one.
  bool second_position = false;
  // Set by the undo after a build. Until the next build a pick then ends this corner and starts
  // another, where it would otherwise be taken as the third element.
  bool undone = false;
  // Filled by fkcn_fillet. When it is not 0, the corner point is first carried onto each element
  // by cn_foot_on before the side to keep is decided.
  int32_t separate = 0;
  double scale = 1.0;
  // The radius in model units, the keyed radius times scale. 0 means a sharp corner without an
  // arc.
  double v = 0.0;
  int32_t count[2] = {0, 0};
  double first_pos[2] = {0, 0};
  double second_pos[2] = {0, 0};
  double position[2] = {0, 0};
  // The first_pos the last build worked with, put back when the user goes on from the saved
  // version.
  double used_first[2] = {0, 0};
  double newd[2][7] = {};
  // The elements that were really cut. An elem of 0 marks one left alone, which fkcn_restore and
  // cn_preview skip.
  ElemPtr done[2] = {};
  ElemPtr arc{}, point{};
  bool preview_saved = false;
  int32_t dir[2] = {0, 0};  // fkcn_inpoint's end-side flags of curves
  int32_t code = 0;
};

// These four return references or pointers into the shared FKCNCM, so writing through them changes
// what the other routines of the family see.
ElemPtr& cn_el(int i) { return FKCNCM.elements[i]; }
int32_t& cn_segment_of(int i) { return i == 0 ? FKCNCM.segment1 : FKCNCM.segment2; }
double* cn_pick_of(int i) { return i == 0 ? FKCNCM.pick1 : FKCNCM.pick2; }
double* cn_saved_of(int i) { return i == 0 ? FKCNCM.saved1 : FKCNCM.saved2; }

void cn_msg_radius(int32_t number) { DLM_msg_pcmsgd(number, 1, &FKCNCM.radius); }
void cn_rf_companion() {
  DLM_msg_pcmsg(50);
  cn_msg_radius(5);
}

// A pick of group 1 sets the trim choice; of group 2 the encircle and
// opposite-side flags.  Nothing chosen counts as the first item.
void cn_set_choice(int32_t group, int32_t item) {
  if (item <= 0) item = 1;
  if (group == 1) {
    // The choices as cn_construct applies them: 1 cuts both elements, 2 the first only, 3 the
    // second only and 4 neither.
    FKCNCM.trim_choice = item;
  } else if (group == 2) {
    // Item 1 gives encircle 0 and opposite 0, item 2 gives 1 and 0, item 3 gives 1 and 1.
    FKCNCM.encircle = item == 3 ? 1 : item - 1;
    FKCNCM.opposite = item == 3 ? 1 : 0;
  }
}

void cn_clear_ptr(ElemPtr* e) { *e = ElemPtr{0, 0}; }
bool cn_same(const ElemPtr& a, const ElemPtr& b) { return a.model == b.model && a.elem == b.elem; }

// The pointer is cleared whatever status the erase returns, so a second call on it does nothing.
void cn_erase(ElemPtr* e) {
  if (e->elem == 0) return;
  int32_t st = 0;
  C_mgers_erasee(e, &st);
  cn_clear_ptr(e);
}

int32_t cn_store(int32_t type, int32_t n, const double* data, ElemPtr* out) {
  int32_t tmpl[kElemAttrWords] = {type, 0, 1};
  int32_t st = 0;
  C_mgcrt_stoelm(tmpl, n, data, nullptr, out, &st);
  return st;
}

// The element's data count in doubles after a pick.
int32_t cn_data_count(int i, int32_t picked) {
  if (FKCNCM.types[i] == 15) return 4;
  // Segment 1 has both its end points, 4 doubles, while a later segment has only its end point, 2
  // doubles, because its start belongs to the segment before.
  if (FKCNCM.types[i] == 21) return cn_segment_of(i) == 1 ? 4 : 2;
  return picked;
}

// Saves the picked data of cn_both elements for the undo.
void cn_save_both(CnCorner* c) {
  for (int i = 0; i < 2; ++i) {
    double* s = cn_saved_of(i);
    // Elements with fewer than 7 doubles leave zeros in the rest of the array.
    std::memset(s, 0, 7 * sizeof(double));
    if (FKCNCM.types[i] == 21) {
      const int32_t k = cn_segment_of(i);
      // Point data begins at double 1, two doubles to a point. Segment 3 runs from the point at 5
      // to the one at 7, so its end is read at 2 * 3 + 1 = 7. fkcn_showver writes back with the
      // same offsets.
      if (k == 1) C_mgqry_retrve(&cn_el(i), 4, 1, s);
      else C_mgqry_retrve(&cn_el(i), 2, 2 * k + 1, s);
    } else {
      // The saved arrays hold 7 doubles, so a longer element is read only that far.
      const int32_t n = c->count[i] < 7 ? c->count[i] : 7;
      C_mgqry_retrve(&cn_el(i), n, 0, s);
    }
  }
}

// The crossing of the two elements near the points (near the kept pick
// points for polylines).
bool cn_cross(const double* p1, const double* p2, double* out) {
  const double* a = FKCNCM.types[0] == 21 ? FKCNCM.pick1 : p1;
  const double* b = FKCNCM.types[1] == 21 ? FKCNCM.pick2 : p2;
  int32_t st = 1;
  C_intsc_point(&cn_el(0), &cn_el(1), a, b, out, &st);
  return st == 0;
}

// fkcn_keepside takes no reference point as an argument, so the points are left in FKCNC2 just
// before each call. This overwrites the pick positions kept there.
void cn_set_refs(const double* p1, const double* p2) {
  FKCNC2.p1[0] = p1[0], FKCNC2.p1[1] = p1[1];
  FKCNC2.p2[0] = p2[0], FKCNC2.p2[1] = p2[1];
}

// The foot of x on element i, through a work point.
int32_t cn_foot_on(int i, const double* x, double* out) {
  // Stores a temporary point at x and intersects it with the element. Returns 0 with the foot in
  // out, 1 when no point is found and 2 when the temporary point cannot be stored; cn_construct
  // turns 2 into a store failure and 1 into a geometry failure.
  ElemPtr probe{};
  int32_t tmpl[kElemAttrWords] = {1, 0, 1};
  int32_t st = 0;
  C_mgcrt_stoelt(tmpl, 2, x, nullptr, &probe, &st);
  if (st != 0) return 2;
  cn_set_refs(x, x);
  int32_t ist = 1;
  C_intsc_point(&probe, &cn_el(i), cn_pick_of(i), cn_pick_of(i), out, &ist);
  cn_erase(&probe);
  return ist == 0 ? 0 : 1;
}

// A picked element taken as element i of the corner: its type, where it
// was picked (with radius first), for a polyline the segment picked and
// the pick, and its data count.
void cn_store(CnCorner* c, int i, const ElemPtr& e, int32_t type, int32_t n, const double* at) {
  cn_el(i) = e;
  FKCNCM.types[i] = type;
  // Radius-first mode asks for no separate position, so the picks themselves serve as the
  // positions on the two elements.
  if (c->radius_first) {
    double* pos = i == 0 ? c->first_pos : c->second_pos;
    pos[0] = at[0], pos[1] = at[1];
  }
  // The segment must be settled before cn_data_count below, which derives a polyline's count from
  // it. 0 stands for an element that is not a polyline.
  cn_segment_of(i) = 0;
  if (type == 21) {
    int32_t k = 0, pst = 2;
    double line[5];
    C_mgqry_plseg(1, &e, at, &k, line, &pst);
    cn_segment_of(i) = k;
    cn_pick_of(i)[0] = at[0], cn_pick_of(i)[1] = at[1];
  }
  c->count[i] = cn_data_count(i, n);
}

// The second element's pick into the item's state: 0 taken, 1 refused,
// 2 the cn_same element as the first.
int32_t cn_take_second(CnCorner* c) {
  // The pick goes into local variables first, so a refused or repeated pick leaves the stored
  // elements as they were.
  ElemPtr e{};
  int32_t type = 0, n = 0;
  fkcn_pickel(&e, &type, &n, FKCNC2.p2);
  if (type == 0) return 1;
  // The comparison is by element and not by segment, so two segments of one polyline cannot be
  // joined here.
  if (cn_same(e, cn_el(0))) return 2;
  cn_store(c, 1, e, type, n, FKCNC2.p2);
  return 0;
}

// The first element's pick.  False when refused.
bool cn_take_first(CnCorner* c) {
  ElemPtr e{};
  int32_t type = 0, n = 0;
  fkcn_pickel(&e, &type, &n, FKCNC2.p1);
  if (type == 0) return false;
  cn_store(c, 0, e, type, n, FKCNC2.p1);
  C_disp_bright(2, &e);
  if (c->radius_first) {
    cn_msg_radius(46);
    cn_rf_companion();
  } else {
    DLM_msg_pcmsg(30);
  }
  return true;
}

bool cn_both(int32_t type) { return FKCNCM.types[0] == type && FKCNCM.types[1] == type; }

// The two circles' saved centres closer than the tolerance on cn_both axes.
bool cn_concentric() {
  // Reads the saved data, so cn_save_both must have run for the current pair. The first two
  // doubles of a circle are its centre.
  if (!cn_both(3)) return false;
  const double tol = UNITS.distance_tol;
  return std::fabs(FKCNCM.saved1[0] - FKCNCM.saved2[0]) < tol &&
         std::fabs(FKCNCM.saved1[1] - FKCNCM.saved2[1]) < tol;
}

// K.2: the geometry failed; cn_both elements restored.  True when the item
// goes on (radius-first mode).
bool cn_geometry_failure(CnCorner* c) {
  // Runs the way back in order: highlights off, cut elements given their saved data, then the step
  // taken back. Clearing done keeps a later restore from writing to these elements again.
  DLM_msg_pcmsg(18);
  fkcn_unmark(1, &cn_el(0), 2, g_substitute[0]);
  fkcn_unmark(1, &cn_el(1), 2, g_substitute[1]);
  fkcn_restore(&c->done[0], c->count[0], &c->done[1], c->count[1]);
  cn_clear_ptr(&c->done[0]);
  cn_clear_ptr(&c->done[1]);
  C_mgqry_update(0);
  if (!g_substitute[1]) C_mgrpl_sho(1, &cn_el(1));
  if (!c->radius_first) return false;
  // The first element stays chosen, so it is highlighted again for another second pick.
  C_disp_bright(2, &cn_el(0));
  DLM_msg_clrmsg(47);
  cn_msg_radius(46);
  return true;
}

// K.3: a cn_store failed; the item waits for the end of the command.
void cn_store_failure(CnCorner* c) {
  // Takes the step back, then puts both elements on display again, except that substitutes are
  // hidden by fkcn_unmark. The final wait leaves its code in c->code, which becomes the item's
  // result.
  C_mgqry_update(0);
  for (int i = 0; i < 2; ++i) {
    if (g_substitute[i]) {
      fkcn_unmark(1, &cn_el(i), 2, g_substitute[i]);
    } else {
      C_disp_bright(1, &cn_el(i));
      C_mgrpl_sho(1, &cn_el(i));
    }
  }
  DLM_attn_attn(kMaskUntilEnd, &c->code);
}

enum class CnBuilt { kDone, kGeometry, kStore };

// H and I: the corner or fillet at the indicated position, cn_both elements
// cut as the trim choice says.  The corner point and tangency points out.
CnBuilt cn_construct(CnCorner* c, double* arc, double* x, double tangency[2][2]) {
  // The position comes from one of three places: the attention just received, fkcn_inpoint in
  // radius-first mode, or the position indicated earlier when second_position is set.
  if (!c->radius_first) {
    DLM_attn_ind(c->position);
  } else if (!c->second_position) {
    int32_t st = 0;
    // fkcn_inpoint may put copies in the two slots. Comparing with the elements from before the
    // call finds them, and the flags are set before the status is tested so that the failure paths
    // also treat the copies as substitutes.
    ElemPtr before[2] = {cn_el(0), cn_el(1)};
    fkcn_inpoint(1, &cn_el(0), &cn_el(1), c->first_pos, c->second_pos, c->position, &c->dir[0], &c->dir[1], &st);
    for (int i = 0; i < 2; ++i)
      if (!cn_same(before[i], cn_el(i))) g_substitute[i] = 1;
    if (st == 3) return CnBuilt::kStore;
    if (st != 0) return CnBuilt::kGeometry;
  }
  // Only whether the elements cross matters here; the point itself is not used further.
  if (c->radius_first) {
    double at[2];
    if (!cn_cross(c->position, c->position, at)) return CnBuilt::kGeometry;
  }
  // After an undo the old radius counts only if it was keyed or confirmed again. Undoing a fillet
  // of radius 5 and then indicating a position at once gives v = 0, a sharp corner.
  if (c->undone && !FKCNCM.radius_keyed) c->v = 0.0;
  FKCNCM.radius_keyed = 0;
  c->undone = false;
  DLM_msg_clrlin(3);
  if (c->radius_first) {
    DLM_msg_pcmsg(50);
    cn_msg_radius(5);
    // kSecondPick has set v to 0, so the radius keyed before the picks is converted again for each
    // pair. With radius 5 and scale 2, v becomes 10.
    c->v = FKCNCM.radius * c->scale;
    int32_t d1 = 0, d2 = 0, st = 0;
    fkcn_inpoint(0, &cn_el(0), &cn_el(1), c->first_pos, c->second_pos, c->first_pos, &d1, &d2, &st);
    if (st == 0) fkcn_inpoint(2, &cn_el(0), &cn_el(1), c->first_pos, c->second_pos, c->second_pos, &d1, &d2, &st);
    if (st == 3) return CnBuilt::kStore;
    if (st != 0) return CnBuilt::kGeometry;
  }
  // Without a position of its own the first element is judged by the same point as the second.
  if (!c->position_given) c->first_pos[0] = c->position[0], c->first_pos[1] = c->position[1];
  c->used_first[0] = c->first_pos[0], c->used_first[1] = c->first_pos[1];
  c->separate = 0;
  // In a sharp corner both elements are cut at the crossing itself, so the two tangency points are
  // the same and arc stays unused.
  if (c->v == 0.0) {
    cn_set_refs(c->position, c->position);
    if (!cn_cross(FKCNC2.p1, FKCNC2.p2, x)) return CnBuilt::kGeometry;
    tangency[0][0] = tangency[1][0] = x[0];
    tangency[0][1] = tangency[1][1] = x[1];
  } else {
    const double pick[4] = {c->first_pos[0], c->first_pos[1], c->position[0], c->position[1]};
    int32_t st = 0;
    fkcn_fillet(&cn_el(0), &cn_el(1), FKCNCM.encircle, FKCNCM.opposite, &c->separate, c->v, pick, arc, x, tangency[0],
                tangency[1], &st);
    if (st == 1) return CnBuilt::kGeometry;
    if (st != 0) return CnBuilt::kStore;
  }
  // Nothing is to be cut. The elements in done stay empty, so an undo has nothing to write back to
  // them.
  if (FKCNCM.trim_choice == 4) return CnBuilt::kDone;

  // I.1: which side of each element stays.
  int32_t flag[2] = {0, 0};
  int32_t st = 0;
  // One point serves both elements here, so a single call settles both flags. In the other cases
  // each element has its own reference point or its own cut point and is asked about alone.
  if (c->separate == 0 && !c->position_given) {
    cn_set_refs(c->first_pos, c->first_pos);
    fkcn_keepside(0, &cn_el(0), &cn_el(1), x, &flag[0], &flag[1], &st);
  } else {
    for (int i = 0; i < 2 && st == 0; ++i) {
      double cut[2] = {x[0], x[1]};
      if (c->separate != 0) {
        const int32_t f = cn_foot_on(i, x, cut);
        if (f != 0) {
          st = f;
          break;
        }
      }
      // The arc's centre mirrored in the corner point: centre (3, 4) and corner (10, 10) give (17,
      // 16). For a sharp corner arc is all zeros, but the loop is then entered only with
      // position_given set, and neither element uses this point in that case.
      const double reflected[2] = {2.0 * x[0] - arc[0], 2.0 * x[1] - arc[1]};
      const double* ref = c->first_pos;
      if (i == 0 && c->separate != 0 && !c->position_given) ref = FKCNCM.encircle ? reflected : arc;
      if (i == 1) {
        // The second element is judged by its own pick in radius-first mode and by the indicated
        // position otherwise, unless an encircling arc without a given first position calls for
        // the mirrored centre.
        ref = c->radius_first ? c->second_pos : c->position;
        if (FKCNCM.encircle && !c->position_given && !c->radius_first) ref = reflected;
      }
      cn_set_refs(ref, ref);
      int32_t unused = 0;
      ElemPtr none{};
      fkcn_keepside(1, &cn_el(i), &none, cut, &flag[i], &unused, &st);
    }
  }
  if (st == 2) return CnBuilt::kStore;
  if (st != 0) return CnBuilt::kGeometry;
  // fkcn_keepside and fkcn_trimel count the sides the opposite way round, so 0 becomes 1 and 1
  // becomes 0.
  flag[0] = 1 - flag[0];
  flag[1] = 1 - flag[1];

  // I.2: the cuts, never of an element of parametric design.
  for (int i = 0; i < 2; ++i) {
    const bool chosen = FKCNCM.trim_choice == 1 || FKCNCM.trim_choice == (i == 0 ? 2 : 3);
    if (chosen && fkcn_pdelm(&cn_el(i)) == 0) {
      C_mgrpl_sho(2, &cn_el(i));
      // For a curve in radius-first mode the end found by fkcn_inpoint replaces the flag worked
      // out above.
      if (c->radius_first && FKCNCM.types[i] == 15) flag[i] = c->dir[i];
      fkcn_trimel(4, &cn_el(i), 1, tangency[i], nullptr, nullptr, cn_segment_of(i), &flag[i], cn_pick_of(i), &st);
      if (st != 0) return CnBuilt::kGeometry;
      // Recorded only after the cut has succeeded, as fkcn_restore and cn_preview act on exactly
      // the elements noted here.
      c->done[i] = cn_el(i);
    } else if (i == 0 || !c->radius_first) {
      // An element left uncut loses its highlight, except the second one in radius-first mode,
      // from which the next corner may go on.
      fkcn_unmark(1, &cn_el(i), 2, g_substitute[i]);
    }
  }
  // I.3: the changed elements refreshed and shown as changed.
  for (int i = 0; i < 2; ++i) {
    fkcn_rmvhdinf(&cn_el(i));
    int32_t ust = 0;
    C_mgrpl_elmupd(&cn_el(i), &ust);
    // The second element of radius-first mode keeps its highlight, because it becomes the first
    // element of the next corner if the new version is kept.
    if (i == 1 && c->radius_first) continue;
    if (g_substitute[i]) {
      fkcn_unmark(3, &cn_el(i), 12, g_substitute[i]);
    } else {
      C_disp_bright(3, &cn_el(i));
      C_mgrpl_sho(1, &cn_el(i));
    }
  }
  return CnBuilt::kDone;
}

// Reads back an element's current data as the new version of the preview.
void cn_read_new(CnCorner* c, int i) {
  // Must run after the cuts and before the first switch of cn_preview, which writes this data back
  // to show the new version. The offsets match those of cn_save_both, so both versions can be
  // exchanged.
  double* d = c->newd[i];
  if (FKCNCM.types[i] == 21) {
    const int32_t k = cn_segment_of(i);
    if (k == 1) C_mgqry_retrve(&cn_el(i), 4, 1, d);
    else C_mgqry_retrve(&cn_el(i), 2, 2 * k + 1, d);
  } else {
    C_mgqry_retrve(&cn_el(i), c->count[i] < 7 ? c->count[i] : 7, 0, d);
  }
}

// Switches the two done elements between their new and saved versions.
void cn_preview(CnCorner* c, bool to_saved) {
  for (int i = 0; i < 2; ++i)
    if (c->done[i].elem != 0)
      fkcn_showver(to_saved ? 0 : 1, &cn_el(i), c->count[i], c->newd[i], cn_saved_of(i), cn_segment_of(i));
  // The highlight follows the element the next corner would start from. With the saved version
  // that is still the first element; with the new version the construction chains on, so it is the
  // second.
  if (to_saved) {
    // The arc exists only for a radius above 0, while the corner point is stored for every build.
    if (c->v > 0.0) C_mgrpl_sho(2, &c->arc);
    C_mgrpl_sho(2, &c->point);
    C_disp_bright(2, &cn_el(0));
    fkcn_unmark(1, &cn_el(1), 2, g_substitute[1]);
  } else {
    fkcn_unmark(1, &cn_el(0), 2, g_substitute[0]);
    C_disp_bright(2, &cn_el(1));
    if (c->v > 0.0) C_mgrpl_sho(1, &c->arc);
    C_mgrpl_sho(1, &c->point);
  }
}

// The item's cn_wait for a result, with the companion line of radius-first
// mode after it.
void cn_wait(CnCorner* c, int32_t mask) {
  DLM_attn_attn(mask, &c->code);
  DLM_msg_clrlin(3);
  if (c->radius_first) cn_rf_companion();
}

// A radius keyed in: made non-negative, the model radius from it.
void cn_key_radius(CnCorner* c) {
  int32_t keyed = 0;
  DLM_attn_keydbl(1, &keyed, &FKCNCM.radius);
  // A keyed -5 is kept as 5. Only FKCNCM.radius changes here; c->v is worked out where the radius
  // is put to use.
  FKCNCM.radius = std::fabs(FKCNCM.radius);
}

}  // namespace

// Runs the steps until kReturn and hands the last attention code back in result. Steps pass the
// attention on in c.code: a pick that ends one corner is used by kFirstPick to begin the next
// without a new wait.
void fkcn_corner(int32_t* result) {
  CnCorner c;
  // The substitute flags outlive the item, so what an earlier run left must be cleared before the
  // first pick.
  g_substitute[0] = g_substitute[1] = 0;
  FKCNCM.segment1 = FKCNCM.segment2 = 0;
  cn_clear_ptr(&cn_el(0));
  c.scale = fkcn_viewscale();
  DLM_msg_clrlin(2);
  DLM_msg_clrmsg(50);
  FKCNCM.trim_choice = 1;
  FKCNCM.encircle = FKCNCM.opposite = 0;
  // Only the keyed flag is reset. FKCNCM.radius keeps its value, which is what a plain reply to
  // the radius prompt accepts.
  FKCNCM.redo = FKCNCM.radius_keyed = 0;
  DLM_menu_setid(2);
  // The choices already standing on the menu replace the defaults set above.
  cn_set_choice(1, DLM_menu_query(1));
  cn_set_choice(2, DLM_menu_query(2));
  DLM_msg_pcmsg(1);

  CnStep step = CnStep::kFirst;
  while (step != CnStep::kReturn) {
    switch (step) {
      case CnStep::kFirst: {
        C_mgoper_sttrvs(2, 3, 4, 0, 0, 0, 0, 0, 0);
        DLM_attn_attn(kMaskFirst, &c.code);
        if (!c.radius_first) DLM_msg_clrlin(3);
        if (c.code == DLM_ATTN_REPLY && !c.radius_first) {
          // Radius-first mode: the radius keyed before the picks.
          c.radius_first = true;
          c.position_given = true;
          // Radius entries and menu choices are taken as often as they come. Another attention
          // leaves the loop and is handled below, so a pick made at this prompt goes straight on
          // to kFirstPick.
          for (;;) {
            DLM_msg_clrlin(10);
            cn_msg_radius(45);
            cn_rf_companion();
            DLM_attn_attn(kMaskRadiusKey, &c.code);
            int32_t g = 0, it = 0;
            if (c.code == DLM_ATTN_KEYIN) {
              cn_key_radius(&c);
            } else if (c.code == DLM_ATTN_MENU && DLM_attn_mnuslt(&g, &it) == 0 && (g == 1 || g == 2)) {
              cn_set_choice(g, it);
            } else {
              break;
            }
          }
        }
        if (c.code == DLM_ATTN_MENU) {
          int32_t g = -1, it = -1;
          DLM_attn_mnuslt(&g, &it);
          // The group stays at -1 when no item was chosen, and that ends the item with the menu
          // code as its result. The other menu branches use the same test.
          if (g == -1) step = CnStep::kReturn;
          else cn_set_choice(g, it);
          break;
        }
        // Any other attention keeps the step at kFirst, which waits again.
        if (c.code == DLM_ATTN_END) step = CnStep::kReturn;
        else if (c.code == DLM_ATTN_PICK) step = CnStep::kFirstPick;
        break;
      }
      case CnStep::kFirstPick:
        step = cn_take_first(&c) ? CnStep::kSecond : CnStep::kFirst;
        break;
      case CnStep::kSecond:
        DLM_attn_attn(c.radius_first ? kMaskSecondRf : kMaskSecond, &c.code);
        DLM_msg_clrlin(3);
        if (c.radius_first) cn_rf_companion();
        step = CnStep::kSecondResult;
        break;
      case CnStep::kSecondResult: {
        int32_t g = -1, it = -1;
        if (c.code == DLM_ATTN_MENU) DLM_attn_mnuslt(&g, &it);
        if (c.code == DLM_ATTN_POSITION) {
          if (!c.radius_first) {
            // The position means different things in the two modes: normally it marks the side on
            // the first element, while with the radius first it fixes where the corner itself
            // lies. Either way the second pick is still awaited.
            DLM_attn_ind(c.first_pos);
          } else {
            DLM_attn_ind(c.position);
            c.second_position = true;
            DLM_msg_clrmsg(46);
            cn_msg_radius(46);
          }
          c.position_given = true;
          step = CnStep::kSecond;
          break;
        }
        if (c.code == DLM_ATTN_PICK) {
          step = CnStep::kSecondPick;
          break;
        }
        // The item is about to end with only the first element picked, so its highlight is
        // removed. Radius-first mode leaves its menu case to kDispatch, which does the same.
        if ((c.code == DLM_ATTN_MENU && g == -1 && !c.radius_first) || c.code == DLM_ATTN_END)
          fkcn_unmark(1, &cn_el(0), 2, g_substitute[0]);
        if (!c.radius_first) {
          if (c.code == DLM_ATTN_MENU && g != -1) {
            cn_set_choice(g, it);
            step = CnStep::kSecond;
          } else if (c.code == DLM_ATTN_MENU || c.code == DLM_ATTN_END) {
            step = CnStep::kReturn;
          } else {
            step = CnStep::kEnd;
          }
        } else {
          // A radius, a reply and a menu choice are handled in kDispatch for both modes, so they
          // are passed on there.
          step = c.code == DLM_ATTN_END ? CnStep::kReturn : CnStep::kDispatch;
        }
        break;
      }
      case CnStep::kSecondPick: {
        const int32_t taken = cn_take_second(&c);
        if (taken == 1) {
          cn_msg_radius(46);
          // cn_wait has already fetched the next attention, so the flow goes to kSecondResult;
          // going through kSecond would wait once more and lose it.
          cn_wait(&c, kMaskPickOnly);
          step = CnStep::kSecondResult;
          break;
        }
        if (taken == 2) {
          if (c.radius_first) DLM_msg_pcmsg(18);
          step = CnStep::kSecond;
          break;
        }
        // Must come before anything is cut, because the undo, the preview and the concentric test
        // all read this copy.
        cn_save_both(&c);
        c.v = 0.0;
        C_disp_bright(2, &cn_el(1));
        if (FKCNCM.radius_keyed) cn_msg_radius(29);
        C_disp_bright(2, &cn_el(0));
        if (c.radius_first) {
          // The second pick takes the place of an indicated position, so the build follows at
          // once.
          c.code = DLM_ATTN_POSITION;
          step = CnStep::kBuild;
        } else {
          step = CnStep::kRadius;
        }
        break;
      }
      case CnStep::kRadius: {
        int32_t mask = 14;
        double at[2];
        // Two lines without a crossing cannot make a corner by themselves, so the prompt changes
        // and a point is admitted to the selection for the third element.
        if (cn_both(2) && !cn_cross(FKCNC2.p1, FKCNC2.p2, at)) {
          DLM_msg_clrmsg(53);
          cn_msg_radius(53);
          mask = 13;
          C_mgoper_sttrvs(1, 2, 3, 4, 0, 0, 0, 0, 0);
        } else {
          const bool alike = cn_both(2) || cn_both(3);
          cn_msg_radius(alike && !c.undone ? 37 : 27);
          if (alike || c.undone) {
            C_mgoper_sttrvs(1, 2, 3, 4, 0, 0, 0, 0, 0);
            mask = 15;
          }
        }
        if (c.undone) DLM_msg_pcmsg(20);
        for (;;) {
          cn_wait(&c, mask);
          // With mask 14 no third element is expected, so a pick is passed over and the wait
          // repeated. Under the other masks it goes on to kDispatch.
          if (mask != 14 || c.code != DLM_ATTN_PICK) break;
        }
        if (c.code == DLM_ATTN_END) {
          fkcn_unmark(1, &cn_el(0), 2, g_substitute[0]);
          fkcn_unmark(1, &cn_el(1), 2, g_substitute[1]);
        }
        step = CnStep::kDispatch;
        break;
      }
      case CnStep::kDispatch: {
        if (c.code == DLM_ATTN_PICK) {
          // The code remains a pick, so kEnd marks the step and goes on to kFirstPick with it.
          if (c.undone) {
            step = CnStep::kEnd;
            break;
          }
          ElemPtr top{}, member{};
          int32_t tt[2] = {0, 0}, mt[2] = {0, 0};
          DLM_attn_select(&top, tt, &member, mt, nullptr);
          // The third slot is where the three-element routines find their line or point; another
          // type sends the user back to the radius prompt.
          cn_el(2) = member;
          FKCNCM.types[2] = C_mgqry_getgt(&member);
          if (FKCNCM.types[2] != 1 && FKCNCM.types[2] != 2) {
            step = CnStep::kRadius;
            break;
          }
          int32_t sr = 0;
          fkcn_arc3step(&c.code, &sr);
          // 1 allows another try with the same two elements, 3 closes the corner through kEnd, and
          // other values leave the item.
          step = sr == 1 ? CnStep::kRadius : sr == 3 ? CnStep::kEnd : CnStep::kReturn;
          break;
        }
        if (c.code == DLM_ATTN_KEYIN || c.code == DLM_ATTN_REPLY) {
          if (c.code == DLM_ATTN_KEYIN) cn_key_radius(&c);
          FKCNCM.radius = std::fabs(FKCNCM.radius);
          c.v = std::fabs(FKCNCM.radius * c.scale);
          // Lets this radius survive the reset in cn_construct after an undo.
          FKCNCM.radius_keyed = 1;
          cn_msg_radius(5);
          if (c.radius_first) {
            DLM_msg_clrlin(2);
            cn_msg_radius(46);
            if (FKCNCM.types[0] != FKCNCM.types[1]) cn_rf_companion();
            step = CnStep::kSecond;
          } else {
            step = CnStep::kRadius;
          }
          break;
        }
        if (c.code == DLM_ATTN_MENU) {
          int32_t g = -1, it = -1;
          DLM_attn_mnuslt(&g, &it);
          // In radius-first mode no second element has been taken when this step is reached, so
          // only the first has a highlight to remove.
          if (g == -1) {
            fkcn_unmark(1, &cn_el(0), 2, g_substitute[0]);
            if (!c.radius_first) fkcn_unmark(1, &cn_el(1), 2, g_substitute[1]);
            step = CnStep::kReturn;
            break;
          }
          DLM_msg_clrlin(3);
          if (c.radius_first) {
            DLM_msg_clrlin(2);
            cn_msg_radius(46);
            cn_rf_companion();
          }
          cn_set_choice(g, it);
          step = c.radius_first ? CnStep::kSecond : CnStep::kRadius;
          break;
        }
        step = c.code == DLM_ATTN_POSITION ? CnStep::kBuild : CnStep::kReturn;
        break;
      }
      case CnStep::kBuild: {
        if (cn_concentric()) {
          // K.1: cn_concentric circles cannot be joined.
          DLM_msg_pcmsg(16);
          fkcn_unmark(1, &cn_el(1), 2, g_substitute[1]);
          if (c.radius_first) {
            step = CnStep::kSecond;
            // The lambda returns false for a menu attention without an item, which lets the wait
            // end with the menu code.
            break;
          }
          // A choice on the menu is taken; its end is handed on.
          c.code = draftfn_frame::wait_past_menu([] { return draftfn_frame::attention(kMaskPickOnly); },
                                                 [] {
                                                   int32_t g = -1, it = -1;
                                                   DLM_attn_mnuslt(&g, &it);
                                                   if (g == -1) return false;
                                                   cn_set_choice(g, it);
                                                   return true;
                                                 });
          if (c.code == DLM_ATTN_PICK) step = CnStep::kSecondPick;
          else if (c.code == DLM_ATTN_MENU) step = CnStep::kReturn;
          else {
            fkcn_unmark(1, &cn_el(0), 2, g_substitute[0]);
            step = CnStep::kReturn;
          }
          break;
        }
        double arc[5] = {}, x[2] = {}, tangency[2][2] = {};
        // A failure before the cuts must not restore elements left over from the previous corner.
        cn_clear_ptr(&c.done[0]);
        cn_clear_ptr(&c.done[1]);
        // From here the steps run only while b is kDone, so the first failure decides which way
        // back is taken.
        CnBuilt b = cn_construct(&c, arc, x, tangency);
        // J.1: the corner point and the fillet arc.
        if (b == CnBuilt::kDone && cn_store(1, 2, x, &c.point) != 0) b = CnBuilt::kStore;
        if (b == CnBuilt::kDone) C_mgrpl_sho(1, &c.point);
        if (b == CnBuilt::kDone && c.v != 0.0) {
          // Failing to give the arc its attributes from the two elements counts as a store
          // failure, and the whole corner is taken back.
          if (cn_store(3, 5, arc, &c.arc) != 0 || fkcn_inhatr(&cn_el(0), &cn_el(1), &c.arc) != 0) b = CnBuilt::kStore;
          else C_mgrpl_sho(1, &c.arc);
        }
        if (b == CnBuilt::kGeometry) {
          step = cn_geometry_failure(&c) ? CnStep::kSecond : CnStep::kReturn;
          break;
        }
        if (b == CnBuilt::kStore) {
          cn_store_failure(&c);
          step = CnStep::kReturn;
          break;
        }
        if (!c.radius_first) {
          DLM_msg_pcmsg(6);
        } else {
          cn_read_new(&c, 0);
          cn_read_new(&c, 1);
          DLM_msg_clrlin(2);
          cn_msg_radius(47);
        }
        // A pick at the wait below may begin the next corner, so the selection is set as for a
        // first pick.
        C_mgoper_sttrvs(2, 3, 4, 0, 0, 0, 0, 0, 0);
        c.preview_saved = false;
        for (;;) {
          DLM_attn_attn(c.radius_first ? kMaskPreview : kMaskFirst, &c.code);
          if (c.code == DLM_ATTN_REPLY && c.radius_first) {
            c.preview_saved = !c.preview_saved;
            cn_preview(&c, c.preview_saved);
            continue;
          }
          if (c.code == DLM_ATTN_REPLY) {
            // The undo: the step taken back, the elements as picked.
            if (c.v > 0.0) C_mgrpl_sho(2, &c.arc);
            C_mgrpl_sho(2, &c.point);
            // The arc and point are hidden while their pointers still name stored elements. After
            // the step is taken back the pointers are cleared and the cut elements get their saved
            // data.
            C_mgqry_update(0);
            fkcn_restore(&c.done[0], c.count[0], &c.done[1], c.count[1]);
            cn_clear_ptr(&c.arc);
            cn_clear_ptr(&c.point);
            c.undone = true;
            step = CnStep::kRadius;
            break;
          }
          if (c.radius_first) {
            // The user went on while the saved version was showing, so this corner is dropped and
            // the first element stays the start of the next one.
            if (c.preview_saved) {
              C_mgqry_update(0);
              c.first_pos[0] = c.used_first[0], c.first_pos[1] = c.used_first[1];
            } else {
              // Chain on from the second element.
              if (FKCNCM.types[1] == 21) {
                // A polyline is continued at its other end segment, with a new point on it in p2.
                // The point then moves to p1, and p2 takes the old pick1, which has to be read
                // before pick2 is copied over it below.
                fkcn_plnext(&cn_el(1), FKCNC2.p2, &FKCNCM.segment2);
                FKCNC2.p1[0] = FKCNC2.p2[0], FKCNC2.p1[1] = FKCNC2.p2[1];
                FKCNC2.p2[0] = FKCNCM.pick1[0], FKCNC2.p2[1] = FKCNCM.pick1[1];
              }
              // The second element becomes the first, and its type, segment, substitute flag, data
              // count and pick must move with it, since later steps look them up by index.
              cn_el(0) = cn_el(1);
              FKCNCM.types[0] = FKCNCM.types[1];
              FKCNCM.segment1 = FKCNCM.segment2;
              g_substitute[0] = g_substitute[1];
              c.count[0] = c.count[1];
              std::memcpy(FKCNCM.pick1, FKCNCM.pick2, sizeof FKCNCM.pick1);
              C_mgqry_update(1);
              // The indicated position belonged to the finished corner; the next one finds its own
              // unless the user gives another.
              c.second_position = false;
              c.first_pos[0] = c.second_pos[0], c.first_pos[1] = c.second_pos[1];
            }
            // The attention that ended the preview is still to be handled, so the wait in kSecond
            // is skipped.
            step = CnStep::kSecondResult;
            break;
          }
          if (c.code == DLM_ATTN_MENU) {
            int32_t g = -1, it = -1;
            DLM_attn_mnuslt(&g, &it);
            // A new choice applies to the next corner; the one just built is left as it is.
            if (g == 1 || g == 2) {
              cn_set_choice(g, it);
              continue;
            }
          }
          step = CnStep::kEnd;
          break;
        }
        break;
      }
      case CnStep::kEnd:
        // L.1: the corner kept; a pick starts the next one.
        c.undone = false;
        c.position_given = false;
        C_mgqry_update(1);
        cn_clear_ptr(&c.arc);
        cn_clear_ptr(&c.point);
        step = c.code == DLM_ATTN_PICK ? CnStep::kFirstPick : CnStep::kReturn;
        break;
      case CnStep::kReturn:
        break;
    }
  }
  *result = c.code;
}

// Type and count stay 0 until the element has passed every test, so callers must check the type
// before using the element, which may be filled in even when the pick is refused.
void fkcn_pickel(ElemPtr* element, int32_t* type, int32_t* count, double* pick) {
  ElemPtr member{};
  int32_t tt[2] = {0, 0}, mt[2] = {0, 0};
  *type = 0;
  *count = 0;
  if (DLM_attn_select(element, tt, &member, mt, pick) != 2) {
    DLM_msg_pcmsg(2);
    return;
  }
  int32_t t = 0, sub = 0, third = 0, words = 0;
  C_mgqry_gethdr(element, &t, &sub, &third, &words);
  // A type 15 element is refused when its second header word is 3. For a polyline the answer comes
  // from the picked segment, and a status of 2 refuses it.
  bool ok = t == 2 || t == 3 || (t == 15 && sub != 3);
  if (t == 21) {
    int32_t k = 0, pst = 2;
    double line[5];
    ok = C_mgqry_plseg(1, element, pick, &k, line, &pst) == 0 && pst != 2;
  }
  if (!ok) {
    DLM_msg_pcmsg(2);
    return;
  }
  *type = t;
  *count = words / 2;
}

// The elements must be given in slot order, because saved data, segment and substitute flag are
// looked up by index. The saved data is passed for both versions, so fkcn_showver can only write
// that.
void fkcn_restore(const ElemPtr* first, int32_t first_count, const ElemPtr* second, int32_t second_count) {
  const ElemPtr* e[2] = {first, second};
  const int32_t n[2] = {first_count, second_count};
  for (int i = 0; i < 2; ++i) {
    if (e[i]->elem == 0) continue;
    C_mgrpl_sho(2, e[i]);
    fkcn_showver(0, e[i], n[i], cn_saved_of(i), cn_saved_of(i), cn_segment_of(i));
    // fkcn_showver ends by showing the element, so a substitute has to be hidden again.
    if (g_substitute[i]) C_mgrpl_sho(2, e[i]);
  }
}

// Hides the element, replaces its data, refreshes it and shows it again. The count matters only
// for elements other than polylines, whose length follows from the segment.
void fkcn_showver(int32_t new_version, const ElemPtr* element, int32_t count, const double* new_data,
                  const double* saved, int32_t segment) {
  const double* d = new_version ? new_data : saved;
  C_mgrpl_sho(2, element);
  if (C_mgqry_getgt(element) == 21) {
    int32_t n = 0, pst = 2;
    double line[5];
    C_mgqry_plseg(2, element, nullptr, &n, line, &pst);
    // A lone segment gets both its points back. In a longer polyline segment 1 gets only its
    // start, since its end is shared with segment 2, and a later segment gets only its end:
    // segment 3 writes 2 doubles at offset 7.
    if (segment == 1 && n == 1) C_mgrpl_replce(element, 4, 1, d);
    else if (segment <= 1) C_mgrpl_replce(element, 2, 1, d);
    else C_mgrpl_replce(element, 2, 2 * segment + 1, d);
  } else {
    C_mgrpl_replce(element, count, 0, d);
  }
  int32_t st = 0;
  C_mgrpl_elmupd(element, &st);
  C_mgrpl_sho(1, element);
}

// Moves the chain to the other end of the polyline. With 4 segments, segment 1 leads to 4 and any
// other to 1; a lone segment stays 1. If its end points cannot be read or it has no length, point
// is left unchanged.
void fkcn_plnext(const ElemPtr* polyline, double* point, int32_t* segment) {
  constexpr double kChainFraction = 0.1;
  int32_t n = 0, pst = 2;
  double line[5];
  C_mgqry_plseg(2, polyline, nullptr, &n, line, &pst);
  *segment = (n == 1 || *segment != 1) ? 1 : n;
  double a[2], b[2];
  if (C_mgqry_plsegp(polyline, *segment, a, b) != 0) return;
  const double d = std::hypot(b[0] - a[0], b[1] - a[1]);
  if (d <= 0.0) return;
  const double* from = a;
  // A lone segment is continued from the end farther from the last point, a tie going to a. From
  // (0, 0) to (10, 0) with the point at (9, 0), the new point is (1, 0).
  if (n == 1) from = std::hypot(a[0] - point[0], a[1] - point[1]) >= std::hypot(b[0] - point[0], b[1] - point[1]) ? a : b;
  else if (*segment == 1) from = b;
  const double* to = from == a ? b : a;
  const double f = kChainFraction;
  point[0] = from[0] + (to[0] - from[0]) * f;
  point[1] = from[1] + (to[1] - from[1]) * f;
}

// The display code is applied only to substitutes, so an original element changes its highlight
// and stays visible.
void fkcn_unmark(int32_t highlight, const ElemPtr* element, int32_t display, int32_t substitute) {
  C_disp_bright(highlight, element);
  if (substitute) C_mgrpl_sho(display, element);
}

// Tests a * x + b * y against c, the line itself counting as inside. With a = 1, b = 0 and c = 5,
// x = 5 gives 1 and x = 4.9 gives 0.
int32_t fkcn_onside(double a, double b, double c, double x, double y) {
  const double v = a * x + b * y;
  return v >= c ? 1 : 0;  // a comparison with a NaN is false: 0
}

// Copies bytes through a buffer, so the two 8-byte values may be of any plain type and need no
// alignment.
void fkcn_swap8(void* p, void* q) {
  unsigned char t[8];
  std::memcpy(t, p, 8);
  std::memcpy(p, q, 8);
  std::memcpy(q, t, 8);
}

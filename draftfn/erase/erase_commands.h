// Block 19, erase: the routines of the family that stay inside the
// library.  Each item is given the entry's end word (and set flag where it
// uses it) and leaves the last attention result in the end word.
#ifndef TARVEX_DRAFTFN_ERASE_ERASE_COMMANDS_H
#define TARVEX_DRAFTFN_ERASE_ERASE_COMMANDS_H

#include <cstdint>
#include <vector>

#include "draftfn/frame/drafting_calls.h"
#include "draftfn/frame/family_loops.h"

namespace draftfn_erase __attribute__((visibility("hidden"))) {

// Attention masks of the family.
constexpr int32_t kMaskPickReply = 0x9000009;   // pick, reply, menu, end
constexpr int32_t kMaskPick = 0x9000001;        // pick, menu, end
constexpr int32_t kMaskPickOne = 0xc000001;     // item 3's picks
constexpr int32_t kMaskPickOneReply = 0xc000009;
constexpr int32_t kMaskReply = 8;
constexpr int32_t kMaskReplyMarked = 0x1000008;

using draftfn_frame::ask;

// Shows a message and waits for an attention in the mask with the instance
// traversal of the view, put back after the wait.
inline int32_t view_ask(int32_t message, int32_t mask) {
  DLM_msg_pcmsg(message);
  C_mltmi_mistrv(1);
  C_mltmi_mitrvs(2, 0, 1);
  const int32_t a = draftfn_frame::attention(mask);
  C_mltmi_mistrv(2);
  return a;
}

// The header of an element: type, sub-type, third word, data length.
struct Header {
  int32_t type = 0, sub = 0, third = 0, length = 0;
};
inline Header header_of(const ElemPtr& e) {
  Header h;
  C_mgqry_gethdr(&e, &h.type, &h.sub, &h.third, &h.length);
  return h;
}
inline bool is_compound(int32_t type) { return type > 3011; }
// The dimension-like compound types.
inline bool is_dimension_like(int32_t type) {
  return type == 3015 || type == 3016 || type == 3019 || type == 3020 || type == 3021;
}

// The frame set a text belongs to, with its identifier.
struct FrameOwner {
  ElemPtr set{};
  char id[12] = {};
};

// True: the dimension walk of fkcm_dimmode starts again from the beginning
// after every element it takes, as it first did; tests and the bench
// compare it with the walk that goes on from its cursor (the default).
extern bool g_dimmode_restart;
// The same for the annotation walk of fkcm_annmark.
extern bool g_annmark_restart;

// Shows an element in one of the family's paired display modes: the
// ordinary mode (C_mgrpl_sho) below type 3012, the compound mode above.
void show_pair(const ElemPtr& e, int32_t type, int32_t ordinary, int32_t compound);
// The set refresh with the active flag down around it.
void refresh_set();
// The set flag after a change: 0 when the state query gives no taken
// member and no current set is present.
int32_t set_flag_now();
// The point elements a curve is defined through, in order: the count call
// and the list element named by the curve's last data word.
std::vector<ElemPtr> defining_points(const ElemPtr& curve);
// Around a walk that changes the display of many elements: the first
// opens it under the display list where one is kept (true), else ends
// marking with -1; the second draws the walk's changes on the view.
bool display_walk_begin();
void display_walk_end(bool display_list);

}  // namespace draftfn_erase

// Part of the entry.
DRAFTFN_INTERNAL void fkcm_setchk(int32_t* set_flag);
DRAFTFN_INTERNAL void fkcm_nextcmd(int32_t* group, int32_t* item, int32_t* end, int32_t* status);
DRAFTFN_INTERNAL void fkcm_delset(int32_t flag, int32_t* result);
DRAFTFN_INTERNAL void fkcm_markall(int32_t mode);
DRAFTFN_INTERNAL int32_t fkcm_pickm1(int32_t* flag);
DRAFTFN_INTERNAL int32_t fkcm_pickm2(int32_t* value);
DRAFTFN_INTERNAL int32_t fkcm_pickm3(int32_t* flag);

// Group 1.
DRAFTFN_INTERNAL void fkcm_swapsel(int32_t* end);
DRAFTFN_INTERNAL void fkcm_swapshow();
DRAFTFN_INTERNAL void fkcm_showall();
DRAFTFN_INTERNAL void fkcm_pickset(int32_t* set_flag, int32_t* end);
DRAFTFN_INTERNAL void fkcm_elmdel(int32_t* set_flag, int32_t* end);
DRAFTFN_INTERNAL void fkcm_pickone(int32_t set_flag, int32_t* end);
DRAFTFN_INTERNAL int32_t fkcm_prmchk(const ElemPtr* element, int32_t* record, draftfn_erase::FrameOwner* owner);

// Group 3.
DRAFTFN_INTERNAL void fkcm_pntdel(int32_t* set_flag, int32_t* end);
DRAFTFN_INTERNAL int32_t fkcm_pntset(int32_t* end);
DRAFTFN_INTERNAL void fkcm_dimmode(int32_t kind);
DRAFTFN_INTERNAL void fkcm_dimdel(int32_t* end);
DRAFTFN_INTERNAL void fkcm_annmark(int32_t kind);
DRAFTFN_INTERNAL void fkcm_purge(int32_t* end);
DRAFTFN_INTERNAL void fkcm_fence(int32_t* end);
DRAFTFN_INTERNAL int32_t fkcm_fencept(int32_t attention);
DRAFTFN_INTERNAL void fkcm_fencedel(int32_t whole, int32_t* end);
// The fence's selection routines, on FKCMCM: the elements on the fence's
// side (296) into the current set, the same over the whole drawing while
// the fence has no points, and the fence dragged to the latest position.
DRAFTFN_INTERNAL void fkut_fencesel();
DRAFTFN_INTERNAL void fkut_drawsel();
DRAFTFN_INTERNAL void fkut_dragtrk();
DRAFTFN_INTERNAL void fkcm_kindsel(int32_t* end);
DRAFTFN_INTERNAL void fkcm_kindwalk(int32_t mode, int32_t erase_flag, const ElemPtr& picked, int32_t type,
                                    int32_t sub, int32_t* result);
DRAFTFN_INTERNAL void fkcm_kindpair(int32_t mode, int32_t erase_flag, const ElemPtr& picked, int32_t type,
                                    int32_t sub, int32_t* result);

// The overlapping-line merge of a fenced set.
DRAFTFN_INTERNAL void fkcm_ovlmrg(int32_t whole);
DRAFTFN_INTERNAL void fkcm_ovlpair(int32_t whole, int32_t n, int32_t* list);
DRAFTFN_INTERNAL void fkcm_unhigh();

#endif

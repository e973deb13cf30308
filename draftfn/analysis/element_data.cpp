// The element data listing (item 1 of the analysis family): the operator
// picks elements one after another and each is listed in the analysis
// window by its type; with two picks the window's relation button lists
// their distance or angle.  Whether the window was wanted outlives the
// command, so that the next run opens it again.
#include <cstring>
#include <string>

#include "draftfn/analysis/analysis_listing.h"
#include "platform/ssrlib/ssrlib.h"

namespace draftfn_analysis {

namespace {

constexpr int32_t kMsgPick = 1, kMsgOtherView = 109;
// 65 is 64 + 1, so the pick bit stays set whether or not the window is wanted; fkan_waitpk() adds
// the listing window's bit to either mask.
constexpr int32_t kMaskPick = 1, kMaskPickOrWindow = 65;
constexpr int32_t kMaskListingWindow = 134217728;  // bit 27: the analysis window's events
constexpr int32_t kViewElement = 3005;

// Kept between runs: the operator wants the window, and its number.
struct Kept {
  // Set once the window has opened, and cleared by its close button or by a failed reopening;
  // while it is 0, picks are tracked but not listed.
  int32_t wanted = 0;
  int32_t window = 0;
};
// The function-local static outlives each Listing, which is built anew for every command; this is
// how the wish for the window reaches the next run.
Kept& kept() {
  static Kept k;
  return k;
}

// The name is taken as exactly two characters, so it needs no terminator, and a trailing blank
// counts when names are compared.
std::string view_name(const ElemPtr& view) {
  CelInfo info{};
  if (C_cel_gtavinf(1, view.elem, &info, nullptr) != 0) return "";
  return std::string(info.name, 2);
}

void fkan_viewmtx(const ElemPtr& element, ViewTransforms* t) {
  C_mltmi_micrnt(element.model);
  C_meqry_plnaxis(&element, t->plane);
  C_meqry_spcmtx(&element, t->space);
  // A view element, the current one or not, gives the axis of its own
  // frame; any other element that of the view holding it.
  C_meqry_vwaxis(&element, t->view);
}

// Relations are computed on the first member of a 3018 compound of subtype 5, not on the compound;
// if that member cannot be read, the compound itself is passed on.
ElemPtr first_member_5(const ElemPtr& e) {
  if (C_mgqry_getgt(&e) != 3018 || C_mgqry_getsgt(&e) != 5) return e;
  ElemPtr m{};
  return C_meqry_getmem(&e, 1, 0, &m) == 1 ? m : e;
}

// One run of the command.
class Listing {
 public:
  int32_t run();

 private:
  void list_current();
  void relation();
  void on_pick();
  bool on_menu();
  void on_window();

  // An elem of 0 means not picked yet; current_ is the last pick and previous_ the one before it.
  ElemPtr current_{0, 0}, previous_{0, 0}, component_{0, 0};
  double current_pos_[2] = {}, previous_pos_[2] = {};
  int32_t relation_possible_ = 0, relation_shown_ = 0, exchanged_ = 0, view_changed_ = 0;
  std::string start_name_, pick_name_;
  ViewTransforms t_{};
  int32_t result_ = 0;
};

void Listing::list_current() {
  fkan_viewmtx(current_, &t_);
  result_ = fkan_lstelm(current_, component_, &previous_, current_, t_, current_pos_, previous_pos_);
  // 20 is not an attention code: it records that the pair counts as exchanged and is turned into a
  // window event, so run() goes straight to on_window() without waiting. Other nonzero results
  // reach run() as they are.
  if (result_ == 20) {
    exchanged_ = 1;
    result_ = DLM_ATTN_WINDOW;
  }
  if (previous_.elem != 0) relation_possible_ = 1;
}

void Listing::relation() {
  C_mgqry_update(1);
  // The swap lasts only for the computation and is undone below, so that current_ is again the
  // last pick when run() highlights the pair.
  if (exchanged_) C_meoper_exchg(&current_, &previous_);
  const ElemPtr a = first_member_5(current_), b = first_member_5(previous_);
  fkan_winclear(0);
  result_ = fkan_relate(a, b, current_pos_, previous_pos_, t_.view);
  // Tells run() to highlight both elements during the next wait and to remove the relation's
  // display after it.
  relation_shown_ = 1;
  if (exchanged_) {
    C_meoper_exchg(&current_, &previous_);
    exchanged_ = 0;
  }
  if (view_changed_) DLM_msg_pcmsgc(kMsgOtherView, 1, pick_name_.c_str());
}

void Listing::on_pick() {
  Kept& k = kept();
  // Tested before the shift below: a current element without a previous one means that this is the
  // second pick, so a pair will exist from here on.
  if (current_.elem != 0 && previous_.elem == 0) relation_possible_ = 1;
  if (k.wanted) {
    fkan_winclear(0);
    if (relation_possible_) DLM_pop_SetEnabledFlag(kAnalysisWindow, kObjRelation, 1);
  }
  // The old pick must lose its highlight and be saved with its position before DLM_attn_select
  // overwrites both.
  C_disp_bright(1, &current_);
  previous_ = current_;
  std::memcpy(previous_pos_, current_pos_, sizeof current_pos_);
  int32_t type[2] = {}, member_type[2] = {};
  DLM_attn_select(&current_, type, &component_, member_type, current_pos_);
  DLM_attn_selpart(&current_);
  exchanged_ = 0;
  ElemPtr view{};
  C_mgqry_getvwptr(&current_, &view);
  view_changed_ = 0;
  DLM_msg_clrmsg(kMsgOtherView);
  if (C_mgqry_getgt(&view) == kViewElement) {
    pick_name_ = view_name(view);
    if (pick_name_ != start_name_) {
      view_changed_ = 1;
      DLM_msg_pcmsgc(kMsgOtherView, 1, pick_name_.c_str());
    }
  }
  C_disp_bright(2, &current_);
  // Without the window the pick is only remembered; result 0 makes run() prompt again, and
  // on_menu() lists the element if the window is opened later.
  if (!k.wanted) {
    result_ = 0;
    return;
  }
  if (view_changed_) fkan_setfile(pick_name_.c_str());
  list_current();
}

// A menu pick: false when it ends the command.
bool Listing::on_menu() {
  Kept& k = kept();
  int32_t group = 0, item = 0;
  DLM_attn_mnuslt(&group, &item);
  if (group != 1) {
    result_ = DLM_ATTN_MENU;
    return false;
  }
  result_ = 0;
  if (k.wanted) return true;
  // If the window does not open, wanted stays 0 and the command goes on without a listing.
  if (fkan_winopen(relation_possible_, &k.window) != 0) return true;
  if (view_changed_) fkan_setfile(pick_name_.c_str());
  k.wanted = 1;
  DLM_menu_enabled(0, 4, 1, 1);
  // An element picked before the window was opened is listed at once.
  if (current_.elem != 0) list_current();
  return true;
}

void Listing::on_window() {
  result_ = 0;
  int32_t window = 0, object = 0, record[3] = {};
  DLM_pop_QryEventType(&window, &object, record);
  if (window != kAnalysisWindow) return;
  // Closing the window does not end the command: picks go on unlisted until a menu pick opens it
  // again.
  if (object == kObjClose) {
    kept().wanted = 0;
    DLM_menu_enabled(1, 4, 1, 1);
  } else if (object == kObjRelation && current_.elem != 0 && previous_.elem != 0) {
    relation();
  }
}

int32_t Listing::run() {
  Kept& k = kept();
  C_mgqry_update(1);
  int32_t flag = 1;
  ElemPtr view{};
  if (C_meqry_getvdt(&flag, &view) == 0 && flag == 0) start_name_ = view_name(view);
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 0, 0, 1);
  // The window opens with 0 for the relation, since a new run has no picks; if it fails, wanted is
  // dropped so that on_pick() does not list into a missing window.
  if (k.wanted && fkan_winopen(0, &k.window) != 0) k.wanted = 0;
  DLM_menu_enabled(window_state() != 0 ? 0 : 1, 4, 1, 1);
  for (;;) {
    // Only a result of 0 waits for the operator; a nonzero one left by a handler is dispatched
    // directly.
    if (result_ == 0) {
      DLM_msg_pcmsg(kMsgPick);
      ElemPtr offered{0, 0};
      if (current_.elem != 0) {
        C_disp_bright(2, &current_);
        if (relation_shown_ && previous_.elem != 0) C_disp_bright(2, &previous_);
        else offered = current_;
      }
      result_ = fkan_waitpk(k.wanted ? kMaskPickOrWindow : kMaskPick, offered);
      DLM_msg_clrlin(3);
    }
    // The relation's display lasts until the next event. It is taken down before dispatch, because
    // on_pick() replaces previous_, which must first lose its highlight.
    if (current_.elem != 0 && relation_shown_) {
      int32_t st = 0;
      SSR_ssr_ssr(3, 1, nullptr, &st);
      C_mgqry_update(0);
      C_disp_bright(1, &previous_);
      relation_shown_ = 0;
    }
    if (result_ == DLM_ATTN_PICK) {
      on_pick();
    } else if (result_ == DLM_ATTN_MENU) {
      if (!on_menu()) break;
    } else if (result_ == DLM_ATTN_WINDOW) {
      on_window();
    } else {
      break;
    }
  }
  C_disp_bright(1, &current_);
  // wanted is left as it is, so a window open at the end of the command is opened again by the
  // next run.
  if (window_state() != 0) fkan_winclose();
  return result_;
}

}  // namespace

// Window events that fkan_winevt() answers with 0 are used up here and the wait is repeated, with
// the element offered again each time; the caller sees only the rest.
int32_t fkan_waitpk(int32_t mask, const ElemPtr& offered) {
  for (;;) {
    if (offered.elem != 0) DLM_attn_offer(&offered);
    fkan_winshow();
    int32_t r = 0;
    DLM_attn_attn(mask | kMaskListingWindow, &r);
    if (r != DLM_ATTN_WINDOW) return r;
    if (fkan_winevt() != 0) return r;
  }
}

}  // namespace draftfn_analysis

extern "C" int32_t C_fkan_eldata(void) {
  draftfn_analysis::Listing listing;
  return listing.run();
}

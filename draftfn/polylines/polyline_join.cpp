// Method 5 of the polyline command (polylines joined at touching or
// chosen ends, or with the chains that continue them), its join of two polylines at their
// nearest ends and the end marks of a polyline.
#include <algorithm>
#include <numbers>

#include "draftfn/polylines/polyline_chains.h"
#include "draftfn/polylines/polyline_routines.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// The size rule of a join, in data words of the two polylines (4n + 2 for
// n points): more than 400 points in all for ends apart, 401 for touching
// ends, whose common point stands twice.
constexpr int32_t kJoinWordsApart = 1604;
// Two polylines with N points in all hold 4N + 4 words, so 400 points give 1604 and 401 give 1608.
// The test is "greater than", so a pair that meets the limit exactly still passes.
constexpr int32_t kJoinWordsTouching = 1608;

void join_draw(const ElemPtr& e, int32_t off) {
  int32_t status = 0;
  SSR_ssr_ssr(5, off, &e, &status);
}

// The image is taken off before the points change and is not put back, so the caller has to draw
// the polyline again once the join is done or refused.
void join_reverse(const ElemPtr& e) {
  join_draw(e, 1);
  fklc_plrev(&e);
}

}  // namespace

// Joins B to A at their closest pair of ends. Mode 1 joins touching ends only and returns 2 for
// ends apart; mode 10 changes nothing and tests the size, returning 0 or 10; mode 2 joins across a
// gap too. Otherwise 0 means joined or the same element twice, 3 a wrong element type or
// unreadable ends, 1 a full model and 10 another refusal. After a join *b is none, so the caller's
// pointer no longer names the erased element.
int32_t fklc_plmerge(int32_t mode, ElemPtr* a, ElemPtr* b) {
  if (a->model == b->model && a->elem == b->elem) return 0;
  if (C_mgqry_getgt(a) != ELEM_CURVE_21 || C_mgqry_getgt(b) != ELEM_CURVE_21) return 3;
  const int32_t wa = C_mgqry_getdleng(a), wb = C_mgqry_getdleng(b);
  double a1[2], a2[2], b1[2], b2[2], t1[2], t2[2];
  int32_t sa = 0, sb = 0;
  C_mgqry_endpts(a, a1, a2, t1, t2, &sa);
  C_mgqry_endpts(b, b1, b2, t1, t2, &sb);
  if (sa != 0 || sb != 0) return 3;
  const double d[4] = {fklc_sqdist2(a1, b1), fklc_sqdist2(a1, b2), fklc_sqdist2(a2, b1), fklc_sqdist2(a2, b2)};
  // m is one of the four values, so the exact comparisons below find the pair it came from. On a
  // tie the earlier test wins, except that d[2] beats d[3] because it needs no reversal.
  const double m = *std::min_element(d, d + 4);
  const bool apart = m > UNITS.distance_tol;
  if (mode == 1 && apart) return 2;
  if (mode == 10) return wa + wb > (apart ? kJoinWordsApart : kJoinWordsTouching) ? 10 : 0;
  // A's joined end last, B's first.
  if (d[0] == m) {
    // With A from (0,0) to (5,0) and B from (0,1) to (0,9) the first points are closest: A alone
    // is reversed and the result runs (5,0), (0,0), (0,1), (0,9).
    join_reverse(*a);
  } else if (d[1] == m) {
    join_reverse(*a);
    join_reverse(*b);
  } else if (d[3] == m && d[2] != m) {
    join_reverse(*b);
  }
  join_draw(*b, 1);
  int32_t status = 0;
  fklc_ptsjoin(a, b, &status);
  if (status != 0) {
    // B was taken off the screen, and A too if it was reversed, so a refused join has to show both
    // again.
    join_draw(*a, 0);
    join_draw(*b, 0);
    return status == fklc_pl::kFull ? 1 : 10;
  }
  // B is given up only after the join has succeeded; on the refusal path above it is still a
  // complete element.
  fklc_detach(b);
  C_mgers_erasee(b, &status);
  *b = fklc_pl::none();
  C_mgrpl_elmupd(a, &status);
  join_draw(*a, 0);
  return 0;
}

// Creates one mark at the first and one at the last point and shows both bright. It returns 1 at
// the first mark that cannot be stored; if that is the second, *m1 already holds a stored mark.
int32_t fklc_endmarks(const ElemPtr* p, ElemPtr* m1, ElemPtr* m2) {
  const int32_t header[kElemAttrWords] = {fklc_pl::kMarkType, fklc_pl::kMarkSubtype, 1};
  const int32_t words = C_mgqry_getdleng(p);
  // A polyline of 3 points has 14 words, or 7 doubles, with its points starting at doubles 1, 3
  // and 5; 14 / 2 - 2 gives 5, the last point.
  const int32_t at[2] = {1, words / 2 - 2};
  ElemPtr* marks[2] = {m1, m2};
  for (int k = 0; k < 2; ++k) {
    double data[5] = {0.0, 0.0, 0.0, 0.0, 2.0 * std::numbers::pi};
    C_mgqry_retrve(p, 2, at[k], data);
    int32_t status = 0;
    C_mgcrt_stoelm(header, 5, data, nullptr, marks[k], &status);
    if (status != 0) return 1;
    join_draw(*marks[k], 0);
    C_disp_bright(2, marks[k]);
  }
  return 0;
}

namespace {

constexpr int32_t kJnMsgFirst = 118, kJnMsgPartner = 120, kJnMsgBranch = 121, kJnMsgEndA = 123, kJnMsgEndB = 124;
constexpr int32_t kJnMsgCount = 137, kJnMsgSelf = 142, kJnMsgJoined = 143, kJnMsgNoEnd = 144, kJnMsgNoEndB = 45;
constexpr int32_t kJnMsgChained = 146, kJnMsgTooLong = 156, kJnMsgRefused = 155;
// A chain join whose result has no more points than this is dropped, and
// A holding exactly this many is erased when the model is full.
constexpr int32_t kJnDiscard = 1;

// One run of method 5 (see fklc_pljoin).
class PolylineJoin {
 public:
  explicit PolylineJoin(int32_t* attention) : attention_(attention) {}
  int32_t run();

 private:
  // kPartner shows the prompt and falls into kPartnerWait, which waits without repeating it.
  // kEndOfA runs the merge of A and B with merge_mode_ and goes on to the end prompts only if that
  // returns 2.
  enum Step { kStart, kPick, kPartner, kPartnerWait, kEndOfA };
  // kMenuOut and kEnded are what run() returns. While the result is kNoResult, a return to kStart
  // begins a new round instead of leaving.
  static constexpr int32_t kMenuOut = 0, kEnded = 1, kNoResult = -1;

  // The attention is stored through the caller's pointer, so the last one read here is still there
  // after run() returns.
  int32_t wait(int32_t mask) {
    DLM_attn_attn(mask, attention_);
    return *attention_;
  }
  static bool is_mark(const int32_t* type) { return type[0] == fklc_pl::kMarkType && type[1] == fklc_pl::kMarkSubtype; }
  void count_message(int32_t n) { DLM_msg_pcmsgi(kJnMsgCount, 1, &n); }
  void drop_marks() {
    if (fklc_pl::exists(m1_) || fklc_pl::exists(m2_)) fklc_mkdel2(&m1_, &m2_);
  }
  // Unlike both_mode1(), this also clears the command's shared work and second polylines.
  void both_normal() {
    if (fklc_pl::exists(a_)) fklc_plnorm(&a_);
    if (fklc_pl::exists(b_)) fklc_plnorm(&b_);
    FKLCCM.work = FKLCCM.second = fklc_pl::none();
  }
  void both_mode1() {
    if (fklc_pl::exists(a_)) fklc_pl::normal(&a_);
    if (fklc_pl::exists(b_)) fklc_pl::normal(&b_);
  }
  // B appended to A after its ends were chosen: the next step.
  Step join_chosen(int32_t refused_message, int32_t* result);
  Step partner(const ElemPtr& e);
  Step first_end(int32_t* result);
  Step second_end(int32_t* result);
  // Shared by both end prompts: bright marks, the wait, and which end of
  // `poly` a pick named (1 first, 2 last, -1 a mark but no end, 0 no mark).
  int32_t wait_at_marks(int32_t mask) {
    if (fklc_pl::exists(m1_)) C_disp_bright(2, &m1_);
    if (fklc_pl::exists(m2_)) C_disp_bright(2, &m2_);
    C_mgoper_sttrvs(6, 0, 0, 0, 0, 0, 0, 0, 0);
    return wait(mask);
  }
  int32_t picked_end(const ElemPtr& poly) {
    ElemPtr e{}, member{};
    int32_t type[2] = {}, member_type[2] = {};
    double at[2];
    DLM_attn_select(&e, type, &member, member_type, at);
    DLM_msg_clrlin(3);
    if (!is_mark(type)) return 0;
    // A mark other than m1_ and m2_ also counts if its vertex is an end of the polyline. With 5
    // points, vertex 1 gives 1, vertex 5 gives 2 and vertex 3 gives -1.
    int32_t i = 0;
    const bool found = fklc_vtxfind(&e, &poly, &i) == 0;
    if (e == m1_ || (found && i == 1)) return 1;
    if (e == m2_ || (found && i == fklc_pl::count(poly))) return 2;
    return -1;
  }
  // The menu and end attentions leave both prompts alike; false for others.
  bool left_by(int32_t a, int32_t* result, Step* next) {
    if (a == DLM_ATTN_MENU) {
      // A menu choice that returns 0 keeps the prompt going: the result is false, and the callers
      // then ignore *next.
      if (fklc_plmenu() == 0) return *next = kEndOfA, false;
      both_normal();
      drop_marks();
      return *result = kMenuOut, *next = kStart, true;
    }
    if (a == DLM_ATTN_END) {
      both_mode1();
      drop_marks();
      return *result = kEnded, *next = kStart, true;
    }
    return false;
  }
  Step chain(int32_t* result);
  Step branch(int32_t* result);
  int32_t full();

  int32_t* attention_;
  ElemPtr a_{}, b_{}, c_{}, m1_{}, m2_{};
  int32_t table_[2 * fklc_pl::kChainMax] = {};
  int32_t c1_ = 0, c2_ = 0, total_ = 0, flags_[2] = {0, 0};
  int32_t merge_mode_ = 1;
};

// Expects the chosen end of A to be its last point and that of B its first; the callers reverse
// them beforehand. The joined polyline stays as A, so the next partner can be added at once.
PolylineJoin::Step PolylineJoin::join_chosen(int32_t refused_message, int32_t* result) {
  int32_t status = 0;
  fklc_ptsjoin(&a_, &b_, &status);
  // full() is evaluated first and stored as the result; kStart then makes run() return it. The
  // refusal below leaves the result unset, so there kStart begins a new round.
  if (status == fklc_pl::kFull) return *result = full(), kStart;
  if (status == 1) {
    DLM_msg_clrlin(3);
    DLM_msg_pcmsg(refused_message);
    both_normal();
    return kStart;
  }
  join_draw(b_, 1);
  fklc_detach(&b_);
  C_mgers_erasee(&b_, &status);
  b_ = fklc_pl::none();
  FKLCCM.second = b_;
  C_mgrpl_elmupd(&a_, &status);
  join_draw(a_, 0);
  DLM_msg_pcmsg(kJnMsgJoined);
  return kPartner;
}

// Checks a picked partner and makes it B. Nothing is joined here: the size test works on copies of
// the pointers, and the merge itself follows in kEndOfA.
PolylineJoin::Step PolylineJoin::partner(const ElemPtr& e) {
  if (C_mgqry_getgt(&e) != ELEM_CURVE_21) return kPartner;
  if (e.model == a_.model && e.elem == a_.elem) {
    DLM_msg_pcmsg(kJnMsgSelf);
    return kPartner;
  }
  ElemPtr a = a_, b = e;
  if (fklc_plmerge(10, &a, &b) == 10) {
    DLM_msg_pcmsg(kJnMsgTooLong);
    return kPartnerWait;
  }
  count_message(fklc_pl::count(a_) + fklc_pl::count(e));
  b_ = e;
  C_disp_bright(2, &b_);
  FKLCCM.second = b_;
  // Each new partner is tried with touching ends first, even if the previous one was joined across
  // a gap with mode 2.
  merge_mode_ = 1;
  return kEndOfA;  // the partner join follows
}

// Reached when A and B do not touch. A picked mark chooses the end of A and leads to second_end();
// a position chooses both ends at once; a reply joins the nearest ends.
PolylineJoin::Step PolylineJoin::first_end(int32_t* result) {
  DLM_msg_pcmsg(kJnMsgEndA);
  for (;;) {
    const int32_t a = wait_at_marks(11);
    Step next;
    if (a == DLM_ATTN_PICK) {
      const int32_t end = picked_end(a_);
      if (end > 0) {
        // The join appends B after A's last point, so choosing the first end means reversing A.
        if (end == 1) {
          join_draw(a_, 1);
          fklc_plrev(&a_);
          join_draw(a_, 0);
        }
        drop_marks();
        if (fklc_endmarks(&b_, &m1_, &m2_) != 0) return *result = full(), kStart;
        return second_end(result);
      }
      if (end < 0) {
        DLM_msg_pcmsg(kJnMsgNoEnd);
        drop_marks();
      }
      DLM_msg_pcmsg(kJnMsgNoEnd);
      DLM_msg_pcmsg(kJnMsgEndA);
    } else if (a == DLM_ATTN_POSITION) {
      // The ends are read from A and B themselves: the marks may have been
      // erased by a refused pick.
      double p[2], a1[2], a2[2], b1[2], b2[2];
      DLM_attn_ind(p);
      drop_marks();
      fklc_pl::chain_ends(a_, a1, a2);
      // One position serves both polylines: each is joined at its end nearer to p. If that is A's
      // first and B's last point, both are reversed.
      if (C_geom_nearpt(a1, a2, p) == 1) join_reverse(a_);
      fklc_pl::chain_ends(b_, b1, b2);
      if (C_geom_nearpt(b1, b2, p) == 2) join_reverse(b_);
      return join_chosen(kJnMsgTooLong, result);
    } else if (a == DLM_ATTN_REPLY) {
      drop_marks();
      // Mode 2 never returns 2, so this second pass through kEndOfA cannot come back to the end
      // prompts.
      merge_mode_ = 2;
      join_draw(b_, 1);
      return kEndOfA;
    } else if (left_by(a, result, &next)) {
      return next;
    }
  }
}

PolylineJoin::Step PolylineJoin::second_end(int32_t* result) {
  DLM_msg_pcmsg(kJnMsgEndB);
  for (;;) {
    const int32_t a = wait_at_marks(1);
    Step next;
    if (a == DLM_ATTN_PICK) {
      const int32_t end = picked_end(b_);
      if (end > 0) {
        // The opposite of the rule for A: B has to begin with its chosen end.
        if (end == 2) join_reverse(b_);
        drop_marks();
        join_draw(a_, 1);
        join_draw(b_, 1);
        return join_chosen(kJnMsgRefused, result);
      }
      if (end < 0) {
        DLM_msg_pcmsg(kJnMsgNoEndB);
        drop_marks();
      }
      DLM_msg_pcmsg(kJnMsgNoEnd);
      DLM_msg_pcmsg(kJnMsgEndB);
    } else if (left_by(a, result, &next)) {
      return next;
    }
  }
}

// Builds the chain in C by merging neighbours in order: the first side from entry c1_ down to 1,
// then A, then entries c1_ + 1 to total_. With c1_ = 2 and total_ = 5 that is 2, 1, A, 3, 4, 5.
// The order matters because mode 2 joins whatever ends are nearest, even across a gap.
PolylineJoin::Step PolylineJoin::chain(int32_t* result) {
  total_ = 0;
  double a1[2], a2[2];
  if (!fklc_pl::chain_ends(a_, a1, a2)) return kPartnerWait;
  fklc_chain(fklc_pl::kChainPolylines, a1, a2, table_, &c1_, &c2_, flags_, nullptr);
  total_ = c1_ + c2_;
  if (total_ == 0 && flags_[0] == 0 && flags_[1] == 0) return kPartnerWait;
  int32_t status = 0;
  // full() looks after A only, so the part already gathered in C is updated and redrawn first.
  const auto full_with_c = [&]() {
    join_draw(c_, 1);
    C_mgrpl_elmupd(&c_, &status);
    join_draw(c_, 0);
    return full();
  };
  c_ = fklc_pl::none();
  for (int32_t k = c1_; k >= 1; --k) {
    ElemPtr x = fklc_pl::of_word(table_[2 * (k - 1)]);
    if (k == c1_) {
      c_ = x;
      // C starts from another polyline than A, so A's attributes are copied to it before the rest
      // is merged in.
      fklc_cpyattr(&a_, &c_);
      continue;
    }
    if (x == a_) continue;
    if (fklc_plmerge(10, &c_, &x) != 0) {
      fklc_pl::normal(&c_);
      fklc_pl::normal(&x);
      DLM_msg_pcmsg(kJnMsgTooLong);
      return kPartnerWait;
    }
    if (fklc_plmerge(2, &c_, &x) == 1) return *result = full_with_c(), kStart;
  }
  if (!fklc_pl::exists(c_)) {
    c_ = a_;
  } else {
    if (fklc_plmerge(10, &c_, &a_) != 0) {
      fklc_pl::normal(&c_);
      DLM_msg_pcmsg(kJnMsgTooLong);
      return kPartnerWait;
    }
    if (fklc_plmerge(2, &c_, &a_) == 1) return *result = full_with_c(), kStart;
  }
  // With nothing on the first side C is A itself; clearing A leaves a single pointer to the
  // element that the following merges change.
  a_ = fklc_pl::none();
  for (int32_t k = c1_ + 1; k <= total_; ++k) {
    ElemPtr x = fklc_pl::of_word(table_[2 * (k - 1)]);
    if (fklc_plmerge(10, &c_, &x) != 0) {
      fklc_pl::normal(&x);
      // A is already part of C here, so the chain gathered so far becomes the new A and the user
      // can go on from it.
      a_ = c_;
      c_ = fklc_pl::none();
      DLM_msg_pcmsg(kJnMsgTooLong);
      return kPartnerWait;
    }
    if (fklc_plmerge(2, &c_, &x) == 1) return *result = full_with_c(), kStart;
  }
  if (flags_[0] != 0 || flags_[1] != 0) return branch(result);
  join_draw(c_, 1);
  C_mgrpl_elmupd(&c_, &status);
  DLM_msg_pcmsg(kJnMsgChained);
  if (fklc_pl::count(c_) > kJnDiscard) {
    join_draw(c_, 0);
    a_ = c_;
  } else {
    fklc_detach(&c_);
    C_mgers_erasee(&c_, &status);
    a_ = fklc_pl::none();
  }
  c_ = fklc_pl::none();
  return kPartner;
}

// Asks which polyline continues the chain where the search set a flag. The work is held in C
// during the prompt and handed to A before a partner step follows.
PolylineJoin::Step PolylineJoin::branch(int32_t* result) {
  for (;;) {
    DLM_msg_pcmsg(kJnMsgBranch);
    C_disp_bright(2, &c_);
    C_mgoper_sttrvs(4, 0, 0, 0, 0, 0, 0, 0, 0);
    const int32_t a = wait(1);
    if (a == DLM_ATTN_PICK) {
      ElemPtr e{}, member{};
      int32_t type[2] = {}, member_type[2] = {};
      double at[2];
      DLM_attn_select(&e, type, &member, member_type, at);
      DLM_msg_clrlin(3);
      if (e == c_ || type[0] != ELEM_CURVE_21) continue;
      const int32_t r = fklc_plmerge(1, &c_, &e);
      int32_t status = 0;
      if (r == 1) {
        join_draw(c_, 1);
        C_mgrpl_elmupd(&c_, &status);
        join_draw(c_, 0);
        return *result = full(), kStart;
      }
      a_ = c_;
      c_ = fklc_pl::none();
      // The picked polyline does not touch the chain, so it is treated as an ordinary partner;
      // partner() compares and counts against a_, which is why A is set first.
      if (r == 2) return partner(e);
      C_mgoper_sttrvs(4, 6, 0, 0, 0, 0, 0, 0, 0);
      join_draw(a_, 0);
      return kPartner;
    }
    if (a == DLM_ATTN_MENU) {
      if (fklc_plmenu() == 0) continue;
      if (fklc_pl::exists(a_)) fklc_plnorm(&a_);
      if (fklc_pl::exists(c_)) fklc_plnorm(&c_);
      FKLCCM.work = FKLCCM.second = fklc_pl::none();
      return *result = kMenuOut, kStart;
    }
    if (a == DLM_ATTN_END) {
      if (fklc_pl::exists(a_)) fklc_pl::normal(&a_);
      if (fklc_pl::exists(c_)) fklc_pl::normal(&c_);
      return *result = kEnded, kStart;
    }
  }
}

// Ends the run when the model is full, after the user has acknowledged it. That wait uses a local
// variable, so the caller's attention keeps its earlier value.
int32_t PolylineJoin::full() {
  int32_t a = 0, status = 0;
  DLM_attn_attn(draftfn_calls::kMaskAcknowledge, &a);
  if (fklc_pl::exists(a_)) {
    if (fklc_pl::count(a_) == kJnDiscard) {
      fklc_detach(&a_);
      C_mgers_erasee(&a_, &status);
    } else {
      fklc_plnorm(&a_);
      FKLCCM.work = fklc_pl::none();
      drop_marks();
    }
  }
  C_mgqry_update(1);
  return kEnded;
}

// Steps through the states until a result is set. The helpers never leave directly: they store the
// result and return kStart, where it is handed back.
int32_t PolylineJoin::run() {
  Step step = kStart;
  int32_t result = kNoResult;
  ElemPtr picked{};
  for (;;) {
    switch (step) {
      case kStart:
        if (result != kNoResult) return result;
        C_mgoper_sttrvs(4, 6, 0, 0, 0, 0, 0, 0, 0);
        DLM_msg_clrlin(3);
        DLM_msg_pcmsg(kJnMsgFirst);
        c1_ = c2_ = total_ = 0;
        flags_[0] = flags_[1] = 0;
        m1_ = m2_ = a_ = b_ = fklc_pl::none();
        std::fill(table_, table_ + 2 * fklc_pl::kChainMax, 0);
        step = kPick;
        break;
      case kPick: {
        C_mgoper_sttrvs(4, 0, 0, 0, 0, 0, 0, 0, 0);
        const int32_t a = wait(1);
        DLM_msg_clrlin(3);
        if (a == DLM_ATTN_PICK) {
          int32_t type[2] = {}, member_type[2] = {};
          ElemPtr member{};
          double at[2];
          DLM_attn_select(&picked, type, &member, member_type, at);
          if (type[0] != ELEM_CURVE_21) break;
          a_ = picked;
          count_message(fklc_pl::count(a_));
          C_disp_bright(2, &a_);
          FKLCCM.work = a_;
          step = kPartner;
        } else if (a == DLM_ATTN_MENU) {
          if (fklc_plmenu() != 0) return kMenuOut;
        } else if (a == DLM_ATTN_END) {
          return kEnded;
        }
        break;
      }
      case kPartner:
        C_mgqry_update(1);
        DLM_msg_pcmsg(kJnMsgPartner);
        // A can be none here, since chain() erases a result too short to keep.
        if (fklc_pl::exists(a_)) {
          C_disp_bright(2, &a_);
          count_message(fklc_pl::count(a_));
        }
        step = kPartnerWait;
        break;
      case kPartnerWait: {
        C_mgoper_sttrvs(4, 0, 0, 0, 0, 0, 0, 0, 0);
        const int32_t a = wait(9);
        if (a == DLM_ATTN_PICK) {
          int32_t type[2] = {}, member_type[2] = {};
          ElemPtr member{};
          double at[2];
          DLM_attn_select(&picked, type, &member, member_type, at);
          DLM_msg_clrlin(3);
          step = partner(picked);
        } else if (a == DLM_ATTN_REPLY) {
          step = chain(&result);
        } else if (a == DLM_ATTN_MENU) {
          if (fklc_plmenu() == 0) break;
          // total_ still counts the entries of the last chain search, whose highlighting is
          // removed before leaving for the menu.
          if (total_ != 0) fklc_unhilit2(table_, &total_);
          if (fklc_pl::exists(a_)) fklc_plnorm(&a_);
          FKLCCM.work = fklc_pl::none();
          return kMenuOut;
        } else if (a == DLM_ATTN_END) {
          if (fklc_pl::exists(a_)) fklc_pl::normal(&a_);
          return kEnded;
        }
        break;
      }
      case kEndOfA: {
        // The partner join.
        const int32_t r = fklc_plmerge(merge_mode_, &a_, &b_);
        // After a successful merge b_ is none, so this also clears the shared second polyline.
        FKLCCM.second = b_;
        if (r == 1) {
          result = full();
          step = kStart;
        } else if (r == 2) {
          if (fklc_endmarks(&a_, &m1_, &m2_) != 0) {
            result = full();
            step = kStart;
          } else {
            step = first_end(&result);
          }
        } else {
          DLM_msg_pcmsg(kJnMsgJoined);
          step = kPartner;
        }
        break;
      }
    }
  }
}

}  // namespace

// Returns 0 when a menu choice leaves the method and 1 when it ends, including on a full model.
// Every call starts with a fresh object, so only the shared command state carries over.
int32_t fklc_pljoin(int32_t* attention) { return PolylineJoin(attention).run(); }

// Method 4 of the polyline command: a picked segment of a polyline
// becomes a line and the polyline is split around it (the reply turns the
// rest into lines too); a picked line becomes a two-point polyline that
// the reply extends by the chains of lines continuing it end to end, and
// by lines picked where a chain stops at a branch.
#include <vector>

#include "draftfn/polylines/polyline_chains.h"
#include "draftfn/polylines/polyline_routines.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// Runs the pick loop that turns a polyline segment into a line, or a line into a growing polyline.
// fklc_plsplit sends a pick to fklc_plcut or fklc_plfromln by the element's type, and their result
// steers it: 0 asks for a new pick, 1 handles the current pick anew, 70 stops after an
// acknowledgement, 80 and 90 leave. New elements are stored before the old ones are erased, so a
// failed store leaves the old element in the model. FKLCCM.work holds the element being worked on
// and is cleared on leaving.
constexpr int32_t kSpMsgNone = 49, kSpMsgLines = 54, kSpMsgPick = 113, kSpMsgExtend = 114, kSpMsgBranch = 115;
constexpr int32_t kSpMsgNext = 117, kSpMsgMade = 147, kSpMsgNoChain = 148, kSpMsgCut = 149, kSpMsgTooLong = 157;
constexpr int32_t kSpFull = 70, kSpAgain = 10;
// A line of this kind is not taken.
constexpr int32_t kSpRefusedKind = 8;
// The doubles an extended polyline may hold: the count and 400 points.
constexpr int32_t kSpMostDoubles = 1 + 2 * fklc_pl::kMaxPoints;

// Callers hide an element with off = 1 and, if a later store fails, show the same element again
// with off = 0.
void sp_draw(const ElemPtr& e, int32_t off) {
  int32_t status = 0;
  SSR_ssr_ssr(5, off, &e, &status);
}

// Off the display, unlinked and erased.
void sp_erase(ElemPtr* e) {
  if (!fklc_pl::exists(*e)) return;
  int32_t status = 0;
  sp_draw(*e, 1);
  fklc_detach(e);
  C_mgers_erasee(e, &status);
  *e = fklc_pl::none();
}

int32_t sp_store(int32_t type, const double* data, int32_t n, ElemPtr* out) {
  const int32_t header[kElemAttrWords] = {type, 0, 1};
  int32_t status = 0;
  C_mgcrt_stoelm(header, n, data, nullptr, out, &status);
  return status;
}

// The data is the point count followed by two coordinates a point, so two points take 5 doubles.
int32_t sp_polyline(const double* pts, int32_t n, ElemPtr* out) {
  std::vector<double> d{static_cast<double>(n)};
  d.insert(d.end(), pts, pts + 2 * n);
  return sp_store(ELEM_CURVE_21, d.data(), static_cast<int32_t>(d.size()), out);
}

// A menu pick for which fklc_plmenu gives 0 leaves handled false, just as a pick does, so the
// caller's loop goes on waiting.
int32_t sp_menu_or_end(int32_t a, ElemPtr* q, bool* handled) {
  *handled = true;
  if (a == DLM_ATTN_MENU && fklc_plmenu() != 0) {
    if (fklc_pl::exists(*q)) fklc_plnorm(q);
    return fklc_pl::kGridMenu;
  }
  if (a == DLM_ATTN_END) {
    if (fklc_pl::exists(*q)) fklc_pl::normal(q);
    return fklc_pl::kGridEnd;
  }
  *handled = false;
  return 0;
}

}  // namespace

// Waits for the next pick: 1 after a pick, 80 menu pick, 90 end.
int32_t fklc_plwait(ElemPtr* q) {
  C_mgoper_sttrvs(2, 4, 0, 0, 0, 0, 0, 0, 0);
  for (;;) {
    C_mgqry_update(1);
    DLM_msg_pcmsg(kSpMsgPick);
    int32_t a = 0;
    DLM_attn_attn(1, &a);
    bool handled = false;
    const int32_t r = sp_menu_or_end(a, q, &handled);
    if (handled && r != 0) return r;
    if (a == DLM_ATTN_PICK) {
      if (fklc_pl::exists(*q)) fklc_plnorm(q);
      // The pick is left unread: the 1 goes up to fklc_plsplit, which selects the element without
      // waiting for another attention.
      return 1;
    }
  }
}

// Every segment of p made a line, highlighted and listed: 0, 70 (the
// lines made so far erased, p drawn again).
int32_t fklc_pllines(const ElemPtr* p, std::vector<ElemPtr>* lines) {
  // A missing polyline counts as done with no lines added; fklc_plcut relies on this for b after
  // cutting an end segment.
  if (!fklc_pl::exists(*p)) return 0;
  sp_draw(*p, 1);
  const int32_t n = fklc_pl::count(*p);
  for (int32_t k = 1; k < n; ++k) {
    double rec[5];
    int32_t kk = k, status = 0;
    C_mgqry_plseg(3, p, nullptr, &kk, rec, &status);
    ElemPtr line{};
    if (sp_store(ELEM_LINE, rec, 5, &line) != 0) {
      for (ElemPtr& l : *lines) sp_erase(&l);
      lines->clear();
      sp_draw(*p, 0);
      return kSpFull;
    }
    fklc_cpyattr(p, &line);
    C_disp_bright(2, &line);
    lines->push_back(line);
  }
  return 0;
}

// p split around segment i: p keeps the points 1 to i, b takes i + 1 to n.
int32_t fklc_plcut2(ElemPtr* p, int32_t i, ElemPtr* b) {
  const int32_t n = fklc_pl::count(*p);
  std::vector<double> pts(2 * static_cast<size_t>(n));
  C_mgqry_retrve(p, 2 * n, 1, pts.data());
  ElemPtr q{};
  int32_t status = 0;
  // Both parts are stored before p is erased, so a failure on either returns 70 with p still
  // whole. With 5 points and i = 2, q gets points 1 and 2 and b gets points 3 to 5; the segment
  // between 2 and 3 drops out.
  if (sp_polyline(pts.data(), i, &q) != 0) return kSpFull;
  C_mgrpl_elmupd(&q, &status);
  fklc_cpyattr(p, &q);
  fklc_plredraw(&q);
  if (sp_polyline(pts.data() + 2 * i, n - i, b) != 0) {
    sp_erase(&q);
    return kSpFull;
  }
  C_mgrpl_elmupd(b, &status);
  fklc_cpyattr(p, b);
  fklc_detach(p);
  C_mgers_erasee(p, &status);
  *p = q;
  return 0;
}

// A picked polyline: the segment at the pick becomes the line n.
int32_t fklc_plcut(ElemPtr* p, const double* pick, ElemPtr* n) {
  int32_t i = 0, m = 0, status = 2;
  double rec[5];
  C_mgqry_plseg(2, p, nullptr, &m, nullptr, &status);
  // A pick that finds no segment returns 0 with nothing changed, and fklc_plsplit asks again.
  if (C_mgqry_plseg(1, p, pick, &i, rec, &status) != 0 || status == 2) return 0;
  // Cutting an end segment only shortens p. An inner one lies in 2 to m - 1, which leaves at least
  // two points on each side of the cut.
  const bool end = i == 1 || i == m;
  if (sp_store(ELEM_LINE, rec, 5, n) != 0) return kSpFull;
  fklc_cpyattr(p, n);
  sp_draw(*p, 1);
  C_disp_bright(2, n);
  FKLCCM.work = *n;
  DLM_msg_pcmsg(kSpMsgCut);
  ElemPtr b = fklc_pl::none();
  if (end) {
    // The line uses up a two-point polyline, so nothing is left for the reply to turn into lines
    // and that step is skipped.
    if (fklc_pl::count(*p) <= 2) {
      fklc_detach(p);
      C_mgers_erasee(p, &status);
      *p = fklc_pl::none();
      return fklc_plwait(n);
    }
    // C_mgers_pllast works at the last point, so for the first segment p is reversed, shortened
    // and reversed back: points 1 2 3 4 become 4 3 2 1, then 4 3 2, then 2 3 4.
    if (i == 1) fklc_plrev(p);
    C_mgers_pllast(p, &status);
    if (i == 1) fklc_plrev(p);
    fklc_plnorm(p);
  } else if (fklc_plcut2(p, i, &b) != 0) {
    fklc_plnorm(n);
    sp_erase(n);
    sp_draw(*p, 0);
    return kSpFull;
  }
  fklc_plredraw(p);
  if (fklc_pl::exists(b)) fklc_plredraw(&b);
  C_mgqry_update(1);
  bool switched = false;
  for (;;) {
    DLM_msg_pcmsg(kSpMsgNext);
    int32_t a = 0;
    DLM_attn_attn(9, &a);
    if (a == DLM_ATTN_REPLY) {
      std::vector<ElemPtr> from_b, from_p;
      // Neither part is erased until both have become lines. If b fails, fklc_pllines has already
      // drawn it again; if p fails after b succeeded, b's lines are erased here and b is drawn
      // again.
      if (fklc_pllines(&b, &from_b) != 0) {
        fklc_plnorm(n);
        return kSpFull;
      }
      if (fklc_pllines(p, &from_p) != 0) {
        fklc_plnorm(n);
        if (!fklc_pl::exists(b)) return kSpFull;
        for (ElemPtr& l : from_b) sp_erase(&l);
        sp_draw(b, 0);
        return kSpFull;
      }
      sp_erase(&b);
      sp_erase(p);
      DLM_msg_pcmsg(from_b.empty() && from_p.empty() ? kSpMsgNone : kSpMsgLines);
      const int32_t r = fklc_plwait(n);
      for (ElemPtr& l : from_b) fklc_plnorm(&l);
      for (ElemPtr& l : from_p) fklc_plnorm(&l);
      return r;
    }
    if (a == DLM_ATTN_MENU) {
      const uint8_t before = FKLCCM.display;
      if (fklc_plmenu() != 0) {
        fklc_plnorm(n);
        return fklc_pl::kGridMenu;
      }
      FKLCCM.work = *n;
      // Only the latest menu pick counts: switched is true when that one took the display from
      // bright to normal.
      switched = before == fklc_pl::kShowBright && FKLCCM.display == fklc_pl::kShowNormal;
      continue;
    }
    if (a == DLM_ATTN_END) {
      fklc_pl::normal(n);
      return fklc_pl::kGridEnd;
    }
    // A pick: the line takes its look and the pick is handled anew.
    const bool bright = FKDISP.highlight == 2 && FKLCCM.display == fklc_pl::kShowBright;
    // Outside the bright case, look 3 needs both a highlight other than 2 and a switched display;
    // otherwise the line gets look 1.
    C_disp_bright(bright ? 2 : (FKDISP.highlight == 2 || !switched ? 1 : 3), n);
    return 1;
  }
}

// The far end of a chain line written into slot index of r (the point
// beside it, two doubles on, tells the near end); the line is erased.
void fklc_plbend(int32_t mode, const int32_t* pair, int32_t index, const ElemPtr* r) {
  ElemPtr line = fklc_pl::of_word(pair[0]);
  double p[2], e1[2], e2[2];
  // The neighbouring slot must already hold its point, after index in mode 1 and before it in mode
  // 2, so callers fill the slots outwards from the polyline.
  C_mgqry_retrve(r, 2, mode == 1 ? index + 2 : index - 2, p);
  fklc_pl::chain_ends(line, e1, e2);
  sp_erase(&line);
  C_mgrpl_replce(r, 2, index, C_geom_nearpt(e2, e1, p) == 1 ? e1 : e2);
}

// A line picked where a chain stopped at a branch: 0, 10 (collect again),
// 1 (a polyline picked), 70, 80, 90.
int32_t fklc_pladdln(ElemPtr* q, const int32_t* flags, bool* grown) {
  *grown = false;
  if (flags[0] == 0 && flags[1] == 0) {
    DLM_msg_pcmsg(kSpMsgNoChain);
    return 0;
  }
  for (;;) {
    DLM_msg_pcmsg(kSpMsgBranch);
    int32_t a = 0;
    DLM_attn_attn(1, &a);
    bool handled = false;
    const int32_t left = sp_menu_or_end(a, q, &handled);
    if (handled && left != 0) return left;
    if (a != DLM_ATTN_PICK) continue;
    ElemPtr e{}, member{};
    int32_t type[2] = {}, member_type[2] = {};
    double at[2];
    DLM_attn_select(&e, type, &member, member_type, at);
    // A polyline picked here is not joined to q; the 1 hands it to fklc_plsplit to be cut.
    if (type[0] == ELEM_CURVE_21) {
      fklc_plnorm(q);
      return 1;
    }
    if (type[0] != ELEM_LINE) return fklc_plwait(q);
    double ends[4];
    fklc_pl::chain_ends(e, ends, ends + 2);
    ElemPtr r{};
    // The picked line becomes a two-point polyline so that fklc_plmerge gets two polylines. The
    // line itself is erased only once the merge has not failed.
    if (sp_polyline(ends, 2, &r) != 0) return kSpFull;
    C_disp_bright(2, &r);
    ElemPtr partner = r;
    const int32_t merged = fklc_plmerge(1, q, &partner);
    if (merged == 1) return kSpFull;
    sp_erase(&e);
    // On 2 the new polyline r takes the place of q as the one to extend, and grown stays false
    // because it has just two points. Otherwise q has taken the line in and is redrawn.
    if (merged == 2) {
      fklc_plnorm(q);
      *q = r;
      C_disp_bright(2, &r);
    } else {
      int32_t status = 0;
      sp_draw(*q, 1);
      C_mgrpl_elmupd(q, &status);
      sp_draw(*q, 0);
      *grown = true;
    }
    return kSpAgain;
  }
}

// A picked line made a two-point polyline q, extended on the reply.
int32_t fklc_plfromln(ElemPtr* line, ElemPtr* q) {
  double ends[4];
  fklc_pl::chain_ends(*line, ends, ends + 2);
  if (sp_polyline(ends, 2, q) != 0) return kSpFull;
  fklc_cpyattr(line, q);
  sp_erase(line);
  C_disp_bright(2, q);
  FKLCCM.work = *q;
  bool grown = false;
  // An entry is two words, the first of them the line's element. The c1 entries of one end come
  // first, then the c2 entries of the other.
  int32_t table[2 * fklc_pl::kChainMax] = {};
  int32_t total = 0;
  for (;;) {
    DLM_msg_pcmsg(kSpMsgMade);
    C_mgoper_sttrvs(2, 4, 0, 0, 0, 0, 0, 0, 0);
    int32_t c1 = 0, c2 = 0, flags[2] = {0, 0};
    for (;;) {
      DLM_msg_pcmsg(kSpMsgExtend);
      int32_t a = 0;
      DLM_attn_attn(9, &a);
      if (a == DLM_ATTN_REPLY) break;
      if (a == DLM_ATTN_MENU && fklc_plmenu() == 0) continue;
      fklc_unmark(table, &total);
      if (a == DLM_ATTN_PICK || a == DLM_ATTN_MENU) fklc_plnorm(q);
      if (a == DLM_ATTN_PICK) return 1;
      if (a == DLM_ATTN_MENU) return fklc_pl::kGridMenu;
      if (a == DLM_ATTN_END) return fklc_pl::normal(q), fklc_pl::kGridEnd;
    }
    double e[4];
    fklc_pl::chain_ends(*q, e, e + 2);
    fklc_chain(fklc_pl::kChainLines, e, e + 2, table, &c1, &c2, flags, nullptr);
    total = c1 + c2;
    if (total == 0 && flags[0] == 0 && flags[1] == 0) return fklc_plwait(q);
    const int32_t nq = fklc_pl::count(*q);
    // Both forms equal 2 * (nq + total) + 1, since q has exactly two points unless a picked line
    // was merged in. With nq = 2 and total = 3 the size is 11: the count and 5 points.
    const int32_t size = grown ? 2 * nq + 2 * total + 1 : 2 * total + 5;
    if (total > 0) {
      if (size > kSpMostDoubles) {
        DLM_msg_pcmsg(kSpMsgTooLong);
        fklc_unmark(table, &total);
        return fklc_plwait(q);
      }
      std::vector<double> data(static_cast<size_t>(size), 0.0);
      data[0] = (size - 1) / 2;
      ElemPtr r{};
      // The new polyline is stored at full length with zeros before a chain line is touched, so on
      // failure the lines only need unmarking and q stays.
      if (sp_store(ELEM_CURVE_21, data.data(), size, &r) != 0) {
        fklc_plnorm(q);
        fklc_unmark(table, &total);
        C_mgqry_update(1);
        return kSpFull;
      }
      fklc_pl::rmvhdinf(&r);
      std::vector<double> qpts(2 * static_cast<size_t>(nq));
      C_mgqry_retrve(q, 2 * nq, 1, qpts.data());
      // Slots count from 1, after the point count. With c1 = 2, nq = 2 and c2 = 1, q goes to slots
      // 5 to 8, the first chain to 3 and then 1, the second to 9. Each step then lies beside a
      // point already written, as fklc_plbend needs.
      C_mgrpl_replce(&r, 2 * nq, 2 * c1 + 1, qpts.data());
      for (int32_t k = 1; k <= c1; ++k) fklc_plbend(1, table + 2 * (k - 1), 2 * (c1 - k) + 1, &r);
      for (int32_t k = 1; k <= c2; ++k)
        fklc_plbend(2, table + 2 * (c1 + k - 1), 2 * c1 + 1 + 2 * nq + 2 * (k - 1), &r);
      int32_t status = 0;
      C_mgrpl_elmupd(&r, &status);
      fklc_cpyattr(q, &r);
      sp_erase(q);
      C_disp_bright(2, &r);
      *q = r;
      FKLCCM.work = *q;
      // The chain lines are erased by now, so a later fklc_unmark must not go over them.
      total = 0;
    }
    const int32_t added = fklc_pladdln(q, flags, &grown);
    if (added == 0) return fklc_plwait(q);
    if (added == kSpAgain) continue;
    fklc_plnorm(q);
    return added;
  }
}

// Returns 0 when left through the menu, 1 on the end or after a failed store. *attention gets what
// the main loop reads; attentions read inside the sub-steps are not passed back.
int32_t fklc_plsplit(int32_t* attention) {
  ElemPtr last = fklc_pl::none();
  FKLCCM.work = FKLCCM.second = FKLCCM.mark = fklc_pl::none();
  DLM_msg_clrlin(3);
  bool again = false;  // the pick that ended a sub-step is handled anew
  for (;;) {
    if (!again) {
      C_mgoper_sttrvs(2, 4, 0, 0, 0, 0, 0, 0, 0);
      C_mgqry_update(1);
      DLM_msg_pcmsg(kSpMsgPick);
      int32_t a = 0;
      for (;;) {
        DLM_attn_attn(1, &a);
        *attention = a;
        // The last result keeps its look until the next attention of whatever kind.
        if (fklc_pl::exists(last)) fklc_plnorm(&last);
        if (a == DLM_ATTN_MENU) {
          if (fklc_plmenu() == 0) continue;
          FKLCCM.work = fklc_pl::none();
          return 0;
        }
        if (a == DLM_ATTN_END) {
          FKLCCM.work = fklc_pl::none();
          return 1;
        }
        if (a == DLM_ATTN_PICK) break;
      }
    }
    again = false;
    ElemPtr e{}, member{};
    int32_t type[2] = {}, member_type[2] = {};
    double at[2];
    DLM_attn_select(&e, type, &member, member_type, at);
    DLM_msg_clrlin(3);
    int32_t r = 0;
    if (type[0] == ELEM_LINE && C_mgqry_lnkind(&e) != kSpRefusedKind) {
      r = fklc_plfromln(&e, &last);
    } else if (type[0] == ELEM_CURVE_21) {
      r = fklc_plcut(&e, at, &last);
    } else {
      continue;
    }
    if (r == 0) continue;
    if (r == kSpFull) {
      int32_t a = 0;
      C_mgqry_update(0);
      DLM_attn_attn(draftfn_calls::kMaskAcknowledge, &a);
      FKLCCM.work = fklc_pl::none();
      return 1;
    }
    if (r == fklc_pl::kGridMenu || r == fklc_pl::kGridEnd) {
      FKLCCM.work = fklc_pl::none();
      return r == fklc_pl::kGridMenu ? 0 : 1;
    }
    again = true;
  }
}

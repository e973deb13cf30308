// The contour menu, the contour command and the contour display.
#include "partsfn/commands/contour_commands.h"

#include <algorithm>
#include <vector>

#include "common/elem.h"
#include "partsfn/commands/menu_loop.h"
#include "partsfn/commands/placement_values.h"
#include "partsfn/commands/prompt_step.h"
#include "partsfn/display/messages.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/contours.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_displays.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/upper_calls.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/boundary_builder.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

constexpr int32_t kContourMenu = 11, kMakeMenu = 12, kShowMenu = 13;
constexpr int32_t kCommandRow = 2;
constexpr int32_t kMakeItem = 1, kShowItem = 2;
constexpr int32_t kContourValue = 10;      // parts global value: the current contour
constexpr int32_t kBoundaryMessages = 24;  // the message block of the boundary builder
constexpr int32_t kNoContours = 28, kLastDeleted = 31, kNotPartMode = 10, kFull = 11;
constexpr int32_t kFailedBoundary = 4;

MsgId ct_msg7(uint32_t number) { return parts_message_id(kPartsMessageBlock, number); }

// The part the commands work on: its element and header.
struct CtPart {
  ElemPtr part{0, 0}, header{0, 0};
};

CtPart ct_active() {
  CtPart p;
  C_parts_gtactpa(&p.part);
  C_parts_gtactph(&p.header);
  return p;
}

ElemPtr ct_contour_element(const CtPart& p) {
  ElemPtr contour{0, 0};
  if (C_meqry_gtcntptr(&p.header, &contour) != 0) return ElemPtr{0, 0};
  return contour;
}

int32_t ct_contour_count(const ElemPtr& contour) {
  int32_t n = 0;
  if (contour.elem == 0 || C_mgqry_retrve_l(&contour, 1, 0, &n) != 0) return 0;
  return n;
}

// The z message: the part's own z value and its z value summed up to the
// view or detail.
void ct_z_message(const CtPart& p, bool shown) {
  if (!shown) {
    C_parts_clrmsg(ct_msg7(20));
    return;
  }
  ElemPtr view{0, 0};
  C_parts_getvdp(&view);
  MsgRealRecord v{};
  v.count = 2;
  C_parts_gtzvalue(&p.part, &v.values[0]);
  C_parts_gtzanaly(&p.part, &view, &v.values[1]);
  C_parts_dspmsgd(ct_msg7(20), v);
}

void ct_show_id(const CtPart& p) { C_parts_msgactid(21, &p.part); }

void ct_unmark_menu_row() { DLM_menu_change(kContourMenu, kCommandRow, 0); }

// Rows 2 to 4 of menu 12 disabled (21) until the z value of a first
// contour is settled, or enabled again (11).
void ct_make_rows(int32_t operation) {
  if (operation == 21 && DLM_menu_query(2) == 2) {
    DLM_menu_weakchg(kMakeMenu, 2, 1);
    if (DLM_menu_query(2) == 2) DLM_menu_change(kMakeMenu, 2, 1);
  }
  for (int32_t row = 2; row <= 4; ++row) DLM_menu_enabled(operation == 11 ? 1 : 0, kMakeMenu, row, -2);
}

// The z value of a first contour: a keyed value or, on the reply, the one
// shown.  0 stored, 5 a pick outside the command, 6 the end, else the
// general error dialog's answer.
int32_t ct_z_key(const CtPart& p, int32_t* refusal) {
  double z = 0.0;
  C_parts_gtzvalue(&p.part, &z);
  const int32_t rc = parts_steps::prompt_step(refusal, {ct_msg7(72), 0xC}, {}, [&](int32_t code) {
    if (code == DLM_ATTN_KEYIN) {
      int32_t keyed = 0;
      double value = 0.0;
      if (DLM_attn_keydbl(1, &keyed, &value) != 0 || keyed < 1) return parts_steps::kAgain;
      z = value;
      return 0;
    }
    if (code == DLM_ATTN_REPLY) return 0;
    if (code == DLM_ATTN_MENU) ct_unmark_menu_row();
    return code == DLM_ATTN_MENU || code == DLM_ATTN_END ? parts_steps::kPass : parts_steps::kAgain;
  });
  if (rc != 0) return rc;
  if (C_parts_stzvalue(&p.part, z) != 0) return C_parts_dsperror(2);
  // Kept at once: the command's end takes back what was not committed.
  C_mgqry_update(1);
  return 0;
}

// The message of a boundary that could not be built, by the builder's
// error word.
MsgId ct_boundary_failure(int32_t error) {
  switch (error) {
    case -1: return ct_msg7(352);
    case -2: return ct_msg7(351);
    case -5: return ct_msg7(353);
    case 100: return parts_message_id(25, 449);
    default: return ct_msg7(350);
  }
}

// One boundary of the operator's: the builder's last answer (200 closed,
// 4 failed, 5 a pick outside the command, 6 the end, or another one).
int32_t ct_build_boundary(const CtPart& p, int32_t contours, int32_t* mode, std::vector<ElemPtr>& pieces,
                          std::vector<int32_t>& directions, int32_t* count) {
  C_parts_dsblmenu(0);
  parts_set_contour_number(contours);
  int32_t ctl[7] = {2, *mode, 0, contours, 0, 0, 1};
  int32_t groups[2] = {2, 3};
  BOUND.start_word = 0;
  DWM_mwh_SetBoundaryFlag(1);
  std::fill(directions.begin(), directions.end(), kSideFree);
  const int32_t element_pick = C_parts_gtpckelm();
  C_parts_stpckelm(0);
  DLM_msg_setblock(kBoundaryMessages);
  int32_t rc = 0;
  for (;;) {
    ct_show_id(p);
    ct_z_message(p, true);
    rc = C_bnd_create(ctl, groups, nullptr, pieces.data(), directions.data(), 0);
    // A pick taken or given back: the boundary is still being built.
    if (rc == 0) continue;
    if (rc != DLM_ATTN_MENU) break;
    int32_t row = 0, item = 0;
    DLM_attn_mnuslt(&row, &item);
    if (item != -1 && row == 2) continue;
    if (item != -1 && row == 4 && item == 1) {
      *mode = C_bnd_lstattn(&BOUND.last_attention);
      if (*mode == 15) *mode = 0;
      ctl[1] = *mode;
      continue;
    }
    ct_unmark_menu_row();
    break;
  }
  DLM_msg_endblock(kBoundaryMessages);
  C_parts_stpckelm(element_pick);
  *count = ctl[2];
  return rc;
}

// Stores the closed boundary as the part's next contour.  0 stored (and
// committed), else the command's result.
int32_t ct_store_contour(const CtPart& p, int32_t count, std::vector<ElemPtr>& pieces,
                         std::vector<int32_t>& directions, int32_t* refusal) {
  if (count == 1) {
    const int32_t type = C_mgqry_getgt(&pieces[0]);
    if (type != 2 && type != 3 && type != 15 && type != 21) C_bnd_cvtbnd(1, &count, pieces.data(), directions.data());
  }
  // The builder says on which side each piece is run (forward 1, backward
  // 2); a contour keeps 0 for a piece run from its start to its end and 1
  // for one run back, and the hidden-line run follows the loop by them.
  std::vector<int32_t> senses(std::min(static_cast<size_t>(std::max(count, 0)), directions.size()));
  for (size_t i = 0; i < senses.size(); ++i) senses[i] = directions[i] == kSideBackward ? 1 : 0;
  int32_t number = 0;
  const auto pieces_used = static_cast<int32_t>(senses.size());
  const int32_t rc = C_parts_ctcont(&p.header, pieces_used, pieces.data(), pieces.data(), senses.data(), &number);
  if (rc == kFull) {
    parts_show_refusal(refusal, ct_msg7(308));
    return kFull;
  }
  if (rc != 0) return C_parts_dsperror(2);
  // Each contour is kept as soon as it is stored: the command ends by
  // taking back everything since the last commit.
  C_mgqry_update(1);
  parts_set_contour_number(number);
  parts_show_refusal(refusal, ct_msg7(305));
  return 0;
}

int32_t ct_make_body(const CtPart& p, int32_t* refusal) {
  ElemPtr contour = ct_contour_element(p);
  int32_t contours = ct_contour_count(contour);
  if (contour.elem != 0 && contours >= kPartContoursMax) {
    parts_show_refusal(refusal, ct_msg7(308));
    return kFull;
  }
  if (contour.elem == 0) {
    ct_z_message(p, true);
    if (int32_t rc = ct_z_key(p, refusal); rc != 0) return rc;
  }
  ct_make_rows(11);
  C_group_sbclrtmp();
  if (contour.elem != 0) {
    if (C_bnd_makcont(&contour) != 0) return C_parts_dsperror(2);
    C_bnd_bndbrtgp(0, 0);
  }
  std::vector<ElemPtr> pieces(kBoundaryMaxElements, ElemPtr{0, 0});
  std::vector<int32_t> directions(kBoundaryMaxElements, kSideFree);
  int32_t mode = 0;
  for (;;) {
    int32_t count = 0;
    const int32_t rc = ct_build_boundary(p, contours, &mode, pieces, directions, &count);
    parts_clear_refusal(refusal);
    if (rc == 5 || rc == 6) return rc;
    ct_show_id(p);
    ct_z_message(p, true);
    if (rc == kFailedBoundary) {
      parts_show_refusal(refusal, ct_boundary_failure(BOUND.error));
      BOUND.error = 0;
      continue;
    }
    if (rc != kBoundaryComplete) return rc;
    if (int32_t stored = ct_store_contour(p, count, pieces, directions, refusal); stored != 0) return stored;
    contours = ct_contour_count(ct_contour_element(p));
  }
}

// Picks the contour the operator pointed at as the current one.
void ct_pick_contour(const ElemPtr& contour) {
  int32_t n = 0;
  if (DLM_attn_seldata(1, &n) != 0 || n <= 0) return;
  C_mgrpl_sho(2, &contour);
  parts_set_contour_number(n);
  C_mgrpl_sho(1, &contour);
}

// Deletes the current contour: 31 when it was the last one.
int32_t ct_delete_contour(const CtPart& p, const ElemPtr& contour, int32_t* contours, int32_t* refusal) {
  C_mgrpl_sho(2, &contour);
  int32_t current = parts_contour_number();
  if (parts_del_contour(&p.header, current) != 0) return 0;
  if (*contours < 2) {
    parts_end_contour(&p.header);
    parts_show_refusal(refusal, ct_msg7(306));
    return kLastDeleted;
  }
  parts_show_refusal(refusal, ct_msg7(307));
  if (current >= *contours) parts_set_contour_number(current - 1);
  --*contours;
  C_mgrpl_sho(1, &contour);
  return 0;
}

int32_t ct_set_switch(const CtPart& p, int32_t on, int32_t* refusal) {
  if (C_parts_stcontsw(&p.part, on) != 0) return 0;
  DLM_menu_change(kShowMenu, 4, on ? 1 : 2);
  parts_show_refusal(refusal, ct_msg7(on ? 338 : 339));
  return 0;
}

int32_t ct_show_dispatch(const CtPart& p, int32_t row, int32_t item, int32_t* refusal) {
  if (row == 2 && item == 1) {
    int32_t rc = C_parts_mnheight(&p.part, 2, 1, refusal);
    if (rc == 0) ct_set_switch(p, 1, refusal);
    DLM_menu_change(kShowMenu, 2, 0);
    // A pick outside the z-value command stays pending for the next pass.
    return rc == 6 || rc == 5 ? rc : 0;
  }
  if (row == 3 && item == 1) {
    if (parts_show_contour(&p.header) == 2022) parts_show_refusal(refusal, ct_msg7(306));
    return 0;
  }
  if (row == 3 && item == 2) {
    parts_end_contour(&p.header);
    return 0;
  }
  if (row == 4 && (item == 1 || item == 2)) return ct_set_switch(p, item == 1, refusal);
  return 0;
}

int32_t ct_show_body(const CtPart& p, const ElemPtr& contour, int32_t* refusal) {
  int32_t contours = ct_contour_count(contour);
  int32_t last = 0;
  for (;;) {
    ct_z_message(p, true);
    int32_t row = 0, item = 0;
    if (last == 5) {
      DLM_attn_mnuslt(&row, &item);
      if (item == -1) {
        ct_unmark_menu_row();
        return 5;
      }
    } else {
      const bool deleting = C_parts_gtcontsh() != 0;
      const int32_t code = parts_step_attention(ct_msg7(deleting ? 51 : 1), deleting ? 0x9 : 0x0, refusal);
      if (code == DLM_ATTN_END) return 6;
      if (code == DLM_ATTN_PICK) {
        ct_pick_contour(contour);
        last = 0;
        continue;
      }
      if (code == DLM_ATTN_REPLY) {
        const int32_t rc = ct_delete_contour(p, contour, &contours, refusal);
        if (rc == kLastDeleted) return rc;
        last = 0;
        continue;
      }
      if (code != DLM_ATTN_MENU) continue;
      DLM_attn_mnuslt(&row, &item);
      if (item == -1) {
        ct_unmark_menu_row();
        return 5;
      }
    }
    last = ct_show_dispatch(p, row, item, refusal);
    if (last == 6) return 6;
  }
}

int32_t ct_menu_dispatch(PartsMenuLoop* loop, int32_t row, int32_t item) {
  int32_t rc = 0;
  if (row == kCommandRow && item == kMakeItem) rc = parts_contour_make(row, loop->refusal);
  else if (row == kCommandRow && item == kShowItem) rc = parts_contour_show(row, loop->refusal);
  if (rc == 5) return 5;
  DLM_menu_change(kContourMenu, kCommandRow, 0);
  return rc == 6 ? 6 : 0;
}

}  // namespace

extern "C" {

int32_t parts_contour_menu(int32_t* refusal) {
  ElemPtr view{0, 0};
  C_parts_getvdp(&view);
  PartsPassState s{};
  C_parts_postproc(&view, &s.parts_exist, &s.own_parts_in_view, &s.part_submode, &s.part_mode);
  if (C_parts_gtpartsm() != 1) return kNotPartMode;
  DLM_msg_clrlin(2);
  PartsMenuShape shape{kContourMenu, kCommandRow, 0, ct_menu_dispatch};
  return parts_menu_loop(&shape, refusal);
}

int32_t parts_contour_make(int32_t, int32_t* refusal) {
  const CtPart p = ct_active();
  DLM_msg_clrlin(2);
  DLM_menu_setid(kMakeMenu);
  C_parts_dsblmenu(kMakeMenu);
  ct_make_rows(21);
  const int32_t rc = ct_make_body(p, refusal);
  C_bnd_bndbrtgp(1, 0);
  parts_redisplay_all();
  DWM_mwh_SetBoundaryFlag(0);
  C_mgqry_update(0);
  ct_z_message(p, false);
  return rc;
}

int32_t parts_contour_show(int32_t, int32_t* refusal) {
  const CtPart p = ct_active();
  DLM_msg_clrlin(2);
  DLM_menu_setid(kShowMenu);
  const ElemPtr contour = ct_contour_element(p);
  if (contour.elem == 0) {
    parts_show_refusal(refusal, ct_msg7(306));
    return kNoContours;
  }
  C_parts_stcontpk(1);
  if (parts_contour_number() == 0) parts_set_contour_number(1);
  C_mgrpl_sho(1, &contour);
  int32_t on = 0;
  C_parts_gtcontsw(&p.part, &on);
  DLM_menu_change(kShowMenu, 4, on ? 1 : 2);
  DLM_menu_change(kShowMenu, 3, 2);
  const int32_t rc = ct_show_body(p, contour, refusal);
  if (rc != kLastDeleted) {
    parts_end_contour(&p.header);
    C_mgrpl_sho(2, &contour);
    parts_redisplay_all();
  }
  C_parts_paglval(PARTS_GV_SET, kContourValue, nullptr);
  C_parts_stcontpk(0);
  ct_z_message(p, false);
  return rc;
}

}  // extern "C"

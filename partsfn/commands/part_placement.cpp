// The placement of one part under the placement values, its optional new
// id, and the key-in of a position the placement steps share.
#include <cmath>
#include <cstring>
#include <limits>

#include "partsfn/commands/menu_loop.h"
#include "partsfn/commands/menu_updates.h"
#include "partsfn/commands/placement_values.h"
#include "partsfn/commands/prompt_step.h"
#include "partsfn/display/messages.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/model/upper_calls.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/fnlib2/fnlib2.h"

namespace {

// Degrees in one radian: angles are shown and added in degrees, and divided by this before the
// cosine and sine are taken.
constexpr double kPlacingDegrees = 57.29577951308232;
constexpr int32_t kPlacingPositionKeyinChars = 80;

MsgId placing_msg7(uint32_t number) { return parts_message_id(kPartsMessageBlock, number); }

double placing_angle_of(const PlacementAxis& a) { return C_func1_atanx(a.dir_sin, a.dir_cos) * kPlacingDegrees; }

// Dropping hides the part and sets its delete mark; taking it back shows
// it and clears the mark.
void placing_toggle_drop(const ElemPtr& part, int32_t* drop) {
  *drop = *drop ? 0 : 1;
  // The flag is already flipped here, so both calls follow the new state: going from 0 to 1 hides
  // with 2 and sets the mark to 1.
  C_mgrpl_sho(*drop ? 2 : 1, &part);
  C_merpl_setdelb(*drop, &part);
}

}  // namespace

extern "C" {

// Reads a position relative to axis. Returns 0 with origin filled, 2 after a refusal, or the code
// of the attention that broke off the key-in; origin is written only for 0.
int32_t parts_position_keyin(int32_t row, int32_t item, const double* axis, double* origin, int32_t* empty,
                             int32_t* refusal) {
  char text[kPlacingPositionKeyinChars + 1] = {};
  int32_t length = -1;
  *empty = 0;
  // Only the length of the text is used, to tell an empty key-in from one without numbers; the
  // numbers themselves come from DLM_attn_keydbl.
  if (DLM_attn_keytext(kPlacingPositionKeyinChars, &length, text) != 0 || length < 0) {
    parts_show_refusal(refusal, placing_msg7(31));
    return 2;
  }
  // A number left empty between commas keeps its buffer's value: a NaN
  // there tells that position from a keyed one.
  const double none = std::numeric_limits<double>::quiet_NaN();
  double xy[2] = {none, none};
  int32_t keyed = 0;
  DLM_attn_keydbl(2, &keyed, xy);
  // Text that gives no number is refused; only an empty text stands for
  // the axis origin.
  auto unreadable = [&] {
    parts_show_refusal(refusal, placing_msg7(31));
    return 2;
  };
  if (length == 0) {
    xy[0] = xy[1] = 0.0;
    *empty = 1;
  } else if (keyed == 0 || std::isnan(xy[0]) || (keyed == 2 && std::isnan(xy[1]))) {
    return unreadable();
  } else if (keyed == 1) {
    // Only the first number was keyed: it is shown, and a second key-in is awaited for the other
    // one. Keying 10 and then 20 gives the same position as both at once.
    C_parts_dspmsg(placing_msg7(82));
    parts_show_values(placing_msg7(18), 1, xy[0], 0.0);
    int32_t code = 0;
    DLM_attn_attn(0x4, &code);
    C_parts_clrmsg(placing_msg7(18));
    // With row 0 there is no menu item to compare with, and the menu attention is handed back as
    // it is by the next line.
    if (code == DLM_ATTN_MENU && row != 0) return parts_step_menu_pick(row, item, 1) == 0 ? 1 : 5;
    if (code != DLM_ATTN_KEYIN) return code;
    DLM_attn_keydbl(1, &keyed, &xy[1]);
    if (keyed < 1 || std::isnan(xy[1])) return unreadable();
  }
  C_geom_t2dpt(1, axis, xy, origin);
  return 0;
}

int32_t parts_id_keyin(int32_t type, const ElemPtr* part, PartId* id, int32_t* drop, int32_t* refusal) {
  const bool with_drop = type == 2;
  // Built anew for each prompt, because a reply flips *drop and the message changes with it from
  // 66 to 67. Bit 0x8 is added only for type 2, the one case in which a reply is handled here.
  const auto ask = [&] {
    return parts_steps::Wait{placing_msg7(!with_drop ? 4 : *drop ? 67 : 66), C_parts_paatnkey(with_drop ? 0xC : 0x4)};
  };
  return parts_steps::prompt_step_asking(refusal, {}, ask, [&](int32_t code) {
    if (code == DLM_ATTN_REPLY && with_drop) {
      placing_toggle_drop(*part, drop);
      return parts_steps::kAgain;
    }
    if (code != DLM_ATTN_KEYIN) return parts_steps::kPass;
    if (!parts_id_read(id)) {
      parts_show_refusal(refusal, placing_msg7(31));
      return parts_steps::kAgain;
    }
    PartId blank{};
    // Fills id and suffix in one go, which relies on both lying next to each other at the start of
    // PartId. The lengths are set afterwards to the full sizes.
    std::memset(&blank, ' ', kPartIdChars + kPartSuffixChars);
    blank.id_length = kPartIdChars;
    blank.suffix_length = kPartSuffixChars;
    const int32_t rc = parts_id_check(part, &blank, id, refusal);
    // The check's reply code counts as acceptance and becomes 0; other codes are passed on
    // unchanged.
    return rc == DLM_ATTN_REPLY ? 0 : rc;
  });
}

int32_t parts_placement_params(int32_t type, int32_t ask_id, const ElemPtr* part, int32_t* refusal, PartId* id,
                               int32_t* contour_switch, double* z, PlacementAxis* axis, int32_t* contour_flag) {
  // Lives until the function returns, so the erasing after the loop still falls within it.
  PartsPlacementTraversal traversal(1);
  PlacementAxis own{0.0, 0.0, 1.0, 0.0, 1.0};
  int32_t kind = 0;
  *contour_flag = 0;
  if (C_parts_ckpakind(part, &kind) == 0) {
    C_mgqry_retrve(part, 5, 0, &own.origin_x);
    C_parts_gtzvalue(part, z);
    C_parts_gtcontsw(part, contour_switch);
    *contour_flag = *contour_switch != 0 ? 1 : 0;
  }
  const double own_angle = placing_angle_of(own), own_z = *z;
  C_mltmi_micrnt(MD.active_instance);
  int32_t view_word = 0;
  C_meqry_getax(&view_word, &axis->origin_x);
  // A copy is needed because a pick or an indicated position writes straight into axis, while
  // keyed positions, scale and angle are still reckoned from the view's axis.
  const PlacementAxis view_axis = *axis;
  int32_t drop = 0, result = 0;
  for (bool done = false; !done;) {
    C_parts_dsblmenu(0);
    const PlacementAxis kept = own;
    const bool import = C_parts_gtimpmod() == 1;
    // For an import the part's own values are shown relative to the view: own scale 4 in a view of
    // scale 2 shows 2, and own angle 90 in a view turned by 30 shows 60. Otherwise the global
    // placement values apply.
    const double scale = import ? own.scale / view_axis.scale : parts_global_real(11);
    const double angle = import ? own_angle - placing_angle_of(view_axis) : parts_global_real(12);
    const double zz = import ? own_z : parts_global_real(13);
    if (*contour_flag) *z = zz;
    if (ask_id) {
      char text[kPartsTextBytes] = {};
      C_parts_gtdspmsg(6, text);
      parts_show_text(placing_msg7(22), text);
      // Any answer but 0 ends the whole placement. A drop toggled in this step carries over to the
      // position prompt, since both use the same flag.
      if (int32_t rc = parts_id_keyin(type, part, id, &drop, refusal); rc != 0) {
        result = rc;
        break;
      }
      char flat[kPartFlatIdBytes] = {};
      C_parts_flatid(PARTS_ID_AND_SUFFIX, *id, flat);
      parts_show_text(placing_msg7(12), flat);
    }
    // Lets a reply through, by bit 0x8 of the mask, so that the part can be dropped or taken back.
    const bool drop_mask = drop || type == 2;
    C_parts_dspmsg(placing_msg7(drop ? 59 : type == 1 ? 57 : 60));
    parts_show_values(placing_msg7(17), 2, scale, angle);
    if (*contour_flag) parts_show_values(placing_msg7(19), 1, zz, 0.0);
    const int32_t code = parts_step_attention(0, drop_mask ? 0xF : 0x7, refusal);
    bool position = false;
    switch (code) {
      case DLM_ATTN_PICK: {
        ElemPtr e{0, 0}, member{0, 0};
        int32_t e_type[2] = {0, 0}, member_type[2] = {0, 0};
        double at[2] = {0.0, 0.0};
        DLM_attn_select(&e, e_type, &member, member_type, at);
        DLM_msg_detect();
        // When nothing was selected or the retrieval fails, position stays false and the loop
        // prompts again.
        position = e.elem != 0 && C_mgqry_retrve(&e, 2, 0, &axis->origin_x) == 0;
        break;
      }
      case DLM_ATTN_POSITION: position = DLM_attn_ind(&axis->origin_x) == 0; break;
      case DLM_ATTN_KEYIN: {
        int32_t empty = 0;
        double origin[2] = {axis->origin_x, axis->origin_y};
        const int32_t rc = parts_position_keyin(0, 0, &view_axis.origin_x, origin, &empty, refusal);
        // The origin is copied back only on success. 5 and 6 end the placement; other answers,
        // such as 2 after a refusal, lead to a new prompt.
        if (rc == 0) {
          axis->origin_x = origin[0], axis->origin_y = origin[1];
          position = true;
        } else if (rc == 5 || rc == 6) {
          result = rc;
          done = true;
        }
        break;
      }
      case DLM_ATTN_REPLY: placing_toggle_drop(*part, &drop); break;
      default:
        *axis = kept;
        result = code;
        done = true;
        break;
    }
    if (position) {
      // An imported part keeps its own direction and scale, and only its origin moves.
      if (import) {
        axis->dir_cos = own.dir_cos, axis->dir_sin = own.dir_sin, axis->scale = own.scale;
      } else {
        // The values are applied on top of the view's axis: a view turned by 30 and an angle of 60
        // give 90, so cosine 0 and sine 1, and view scale 2 with value 0.5 gives 1.
        const double turned = (placing_angle_of(view_axis) + angle) / kPlacingDegrees;
        axis->scale = view_axis.scale * scale;
        axis->dir_cos = std::cos(turned);
        axis->dir_sin = std::sin(turned);
      }
      result = 0;
      done = true;
    }
  }
  // Until here a drop only hid and marked the part, so it could be taken back. It becomes final on
  // every way out of the loop, including a cancelled placement.
  if (type == 2 && drop) {
    int32_t status = 0;
    C_mgers_erasee(part, &status);
    C_fkdt1_dtunget();
  }
  C_parts_clrmsg(placing_msg7(12));
  C_parts_clrmsg(placing_msg7(19));
  C_parts_clrmsg(placing_msg7(17));
  return result;
}

}  // extern "C"

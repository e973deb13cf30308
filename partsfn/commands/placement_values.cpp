// The key-in of the placement values, the id check and the z-value command.
#include "partsfn/commands/placement_values.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "partsfn/commands/members_menu.h"
#include "partsfn/commands/menu_loop.h"
#include "partsfn/commands/prompt_step.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/status_messages.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/model/part_pick.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/part_searches.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/nlslib/nlslib.h"

namespace {

// Reads part ids and placement numbers from the operator and stores what passes the checks. Ids
// are flattened and split again before they are compared, so that blank and duplicate tests work
// on one form, and a rejected id is offered for editing until it passes or the operator leaves.
// Scale, angle and z are kept in the parts global values, with the import mode word saying whether
// those values or the part's own apply. The z-value command instead writes straight to one part.
constexpr int32_t kIdKeyinChars = 42;
constexpr int32_t kNumbersKeyinChars = 80;
constexpr int32_t kScaleValue = 11, kAngleValue = 12, kZValue = 13;
constexpr int32_t kValuesMask = 12;  // key-in and attention 4

MsgId values_msg7(uint32_t number) { return parts_message_id(kPartsMessageBlock, number); }

// The id as the operator reads it: flattened without escapes, split again
// (kept as it was when that fails), its lengths 16 and 4.
void values_normalise(PartId* id) {
  // Going through the flat text gives ids that read alike the same layout. The two lengths are set
  // even when the split fails, so later code can count on full-width fields.
  char flat[kPartFlatIdBytes] = {};
  C_parts_flatid(PARTS_ID_AND_SUFFIX, *id, flat);
  PartId again{};
  if (C_parts_divideid(PARTS_ID_AND_SUFFIX, flat, &again) == 0) *id = again;
  id->id_length = kPartIdChars;
  id->suffix_length = kPartSuffixChars;
}

// Id and suffix compared as flattened texts.
bool values_same_id(const PartId& a, const PartId& b) {
  char fa[kPartFlatIdBytes] = {}, fb[kPartFlatIdBytes] = {};
  C_parts_flatid(PARTS_ID_ONLY, a, fa);
  C_parts_flatid(PARTS_ID_ONLY, b, fb);
  if (std::strncmp(fa, fb, kPartIdChars) != 0) return false;
  C_parts_flatid(PARTS_SUFFIX_ONLY, a, fa);
  C_parts_flatid(PARTS_SUFFIX_ONLY, b, fb);
  return std::strncmp(fa, fb, kPartSuffixChars) == 0;
}

// Position selects the nth part carrying this id and suffix: 1 finds the first, 2 the second. A
// failed search counts as no such part.
ElemPtr values_part_with_id(const PartId& id, int32_t position) {
  ElemPtr found{0, 0};
  PartsSameIdRecord r{};
  r.flags = PARTS_CMP_ID | PARTS_CMP_SUFFIX;
  r.position = position;
  r.id = id;
  r.found = &found;
  if (C_parts_gtsameid(r) != 0) return ElemPtr{0, 0};
  return found;
}

// The members of the set the part's header belongs to, 1 without a set.
int32_t values_set_members(const ElemPtr& part) {
  ElemPtr header{0, 0};
  C_meqry_getpahdr(&part, &header);
  return parts_header_set_members(&header);
}

bool values_id_used(const ElemPtr& part, const PartId& old_id, const PartId& id) {
  // The members of a set share one id, so finding it is no conflict by itself. For a set of 3 with
  // its id unchanged, only a fourth part with that id makes it used.
  if (values_same_id(id, old_id)) {
    int32_t members = values_set_members(part);
    if (members > 1) return values_part_with_id(id, members + 1).elem != 0;
  }
  // Two positions suffice: if the first match is the part itself, a second match must be another
  // part.
  for (int32_t position : {1, 2}) {
    ElemPtr other = values_part_with_id(id, position);
    if (other.elem != 0 && other != part) return true;
  }
  return false;
}

void values_show_id(const PartId& id) {
  char flat[kPartFlatIdBytes] = {};
  C_parts_flatid(PARTS_ID_AND_SUFFIX, id, flat);
  parts_show_text(values_msg7(12), flat);
}

}  // namespace

extern "C" {

void parts_id_edit(const char* text, int32_t length) {
  // Twice the size, since the conversion can double the text. The length is clamped to between 0
  // and one less than the flat id size before copying.
  char wide[2 * kPartFlatIdBytes] = {};
  const int32_t n = std::min<int32_t>(std::max<int32_t>(length, 0), kPartFlatIdBytes - 1);
  std::memcpy(wide, text, static_cast<size_t>(n));
  int32_t wide_length = n;
  C_func1_kjchng(2, wide, &wide_length);
  if (NLS_code_getlang() == 1) DLM_attn_edttxt(wide_length, wide);
  else if (wide_length == 2 * n) DLM_attn_edttxt(n, text);
}

int32_t parts_id_read(PartId* id) {
  // The starting length of -1 shows whether a text was delivered at all; the buffer leaves room
  // for the conversion to lengthen it.
  char text[2 * kIdKeyinChars + 1] = {};
  int32_t length = -1;
  if (DLM_attn_keytext(kIdKeyinChars, &length, text) != 0 || length < 0) return 0;
  C_func1_kjchng(3, text, &length);
  text[length] = '\0';
  return C_parts_divideid(PARTS_ID_AND_SUFFIX, text, id) == 0 ? 1 : 0;
}

int32_t parts_id_check(const ElemPtr* part, const PartId* old_id, PartId* id, int32_t* refusal) {
  // A newly keyed id goes back to the top, where it is normalised and checked like the first one;
  // only an id that passes both tests ends the loop with 0.
  for (;;) {
    values_normalise(id);
    MsgId why = 0;
    if (C_parts_spaceid(PARTS_CMP_ID | PARTS_CMP_SUFFIX, *id)) why = values_msg7(310);
    else if (values_id_used(*part, *old_id, *id)) why = values_msg7(325);
    if (why == 0) return 0;
    C_parts_dspmsg(values_msg7(324));
    parts_show_refusal(refusal, why);
    values_show_id(*id);
    char flat[kPartFlatIdBytes] = {};
    parts_id_edit(flat, C_parts_flatid(PARTS_ID_AND_SUFFIX, *id, flat));
    // An unreadable key-in shows its refusal and asks again within the step. Attentions other than
    // a key-in end the step with their own code.
    const int32_t rc = parts_steps::prompt_step(refusal, {0, C_parts_paatnkey(kValuesMask)}, {}, [&](int32_t code) {
      if (code != DLM_ATTN_KEYIN) return code;
      if (parts_id_read(id)) return 0;
      parts_show_refusal(refusal, values_msg7(31));
      return parts_steps::kAgain;
    });
    C_parts_clrmsg(values_msg7(12));
    if (rc != 0) return rc;
  }
}

int32_t parts_params_keyin(int32_t row, int32_t item, int32_t show_given, int32_t with_z, double scale,
                           double angle, double z, int32_t* refusal) {
  int32_t result = 0;
  for (bool again = true; again;) {
    again = false;
    // Read on each pass, because a refused key-in below may already have switched the mode off.
    const bool import = C_parts_gtimpmod() == 1;
    C_parts_dspmsg(values_msg7(import ? (with_z ? 330 : 63) : (with_z ? 65 : 64)));
    const MsgId z_message = values_msg7(19);
    bool z_shown = false;
    // With import mode off the global values are what will apply, so they are shown. With it on,
    // the caller's values are shown, and only if it asked for that.
    if (!import) {
      parts_show_values(values_msg7(17), 2, parts_global_real(kScaleValue), parts_global_real(kAngleValue));
      z_shown = with_z || !show_given;
      if (z_shown) parts_show_values(z_message, 1, parts_global_real(kZValue), 0.0);
    } else if (show_given) {
      parts_show_values(values_msg7(17), 2, scale, angle);
      z_shown = with_z;
      if (z_shown) parts_show_values(z_message, 1, z, 0.0);
    }
    // The next attention clears the z value's message with the refusal.
    if (z_shown) *refusal = static_cast<int32_t>(z_message);
    const int32_t code = parts_step_attention(0, kValuesMask, refusal);
    switch (code) {
      case DLM_ATTN_END: result = 6; break;
      case DLM_ATTN_MENU: {
        int32_t r = 0, i = 0;
        DLM_attn_mnuslt(&r, &i);
        // Picking this command's own item again just restarts the prompt; another item is left
        // pending for the caller as 5.
        if (r == row && i == item) again = true;
        else result = 5;
        break;
      }
      // An empty reply turns import mode off and sets all three values back to their defaults by
      // passing no value.
      case DLM_ATTN_REPLY:
        C_parts_stimpmod(0);
        for (int32_t v : {kScaleValue, kAngleValue, kZValue}) C_parts_paglval(PARTS_GV_SET, v, nullptr);
        break;
      case DLM_ATTN_KEYIN: {
        char text[kNumbersKeyinChars + 1] = {};
        int32_t length = -1;
        if (DLM_attn_keytext(kNumbersKeyinChars, &length, text) != 0 || length < 0) {
          parts_show_refusal(refusal, values_msg7(31));
          again = true;
          break;
        }
        // A single D switches import mode on and leaves the stored global values untouched.
        if (length == 1 && (text[0] == 'D' || text[0] == 'd')) {
          C_parts_stimpmod(1);
          break;
        }
        C_parts_stimpmod(0);
        int32_t given[3] = {};
        double values[3] = {0.0, 1.0, 0.0};
        parts_keyin_3values(given, values);
        // The scale is tested before anything is stored, so a scale that is too small also drops
        // an angle keyed with it.
        if (given[0] && values[0] < kPartsSmallestScale) {
          parts_show_refusal(refusal, values_msg7(86));
          again = true;
          break;
        }
        // Values that were not keyed keep their stored setting: keying only the angle changes
        // value 12 alone. A z value is ignored when the caller did not ask for one.
        if (given[0]) parts_set_global_real(kScaleValue, values[0]);
        if (given[1]) parts_set_global_real(kAngleValue, values[1]);
        if (given[2] && with_z) parts_set_global_real(kZValue, values[2]);
        break;
      }
      default: again = true; break;
    }
  }
  C_parts_clrmsg(values_msg7(19));
  C_parts_clrmsg(values_msg7(17));
  DLM_menu_change(-1, row, 0);
  return result;
}

int32_t C_parts_mnheight(const ElemPtr* part, int32_t row, int32_t item, int32_t* refusal) {
  ElemPtr view{0, 0};
  C_parts_getvdp(&view);
  // Declared outside the prompt because the key-in handler below uses the value read there as its
  // starting value.
  double own = 0.0;
  const auto ask = [&] {
    double summed = 0.0;
    C_parts_gtzvalue(part, &own);
    C_parts_gtzanaly(part, &view, &summed);
    C_parts_dspmsg(values_msg7(72));
    parts_show_values(values_msg7(20), 2, own, summed);
    return parts_steps::Wait{0, kValuesMask};
  };
  return parts_steps::prompt_step_asking(refusal, {row, item, 0}, ask, [&](int32_t code) {
    if (code == DLM_ATTN_KEYIN) {
      int32_t keyed = 0;
      double value = own;
      DLM_attn_keydbl(1, &keyed, &value);
      // The part is changed only when a number was really keyed. After a successful change the
      // command stays open for another value, until the operator replies or leaves.
      if (keyed >= 1 && C_parts_stzvalue(part, value) != 0) {
        DLM_menu_change(-1, row, 0);
        return C_parts_dsperror(2);
      }
      return parts_steps::kAgain;
    }
    return code == DLM_ATTN_REPLY ? 0 : parts_steps::kPass;
  });
}

}  // extern "C"

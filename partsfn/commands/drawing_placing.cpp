// Menu 10: a part of any drawing named by its drawing id, chosen in the
// drawing's part tree, or a whole view of it, named or chosen, placed any
// number of times by the placement loop.
#include "partsfn/commands/drawing_placing.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "partsfn/commands/library_location.h"
#include "partsfn/commands/library_placing.h"
#include "partsfn/commands/menu_loop.h"
#include "partsfn/commands/place_menu.h"
#include "partsfn/commands/placement_values.h"
#include "partsfn/commands/prompt_step.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/status_messages.h"
#include "partsfn/display/window_openers.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/drawing_calls.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_colours.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/reference_parts.h"
#include "partsfn/model/upper_calls.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/nlslib/nlslib.h"

// Runs menu 10 as a loop around one remembered drawing. The loop in parts_place_by_dwgid gets a
// drawing keyed when none is remembered, and hands each menu pick to the dispatcher, which sets
// the scale and angle values, keys another drawing, or asks for a part or view to place. Placing
// calls the drawing as a pop-up, finds the source in it, optionally previews it, and gives the
// placement loop two callbacks that show and transfer the source. The drawing's name travels
// through the parts global values, while parts_place_remembered tells whether one was given. The
// import flag and the called drawing must be put back or closed before control returns to the
// menu.
PartsKeyedDrawing parts_place_remembered = {};

namespace {

constexpr int32_t kDwgidMenu = 10, kDwgidCommandRow = 2, kDwgidDrawingRow = 3, kDwgidSourceRow = 4,
                  kDwgidPreviewRow = 5;
// The choosing windows answer 3001 when they are closed; that is turned into 2060 before it leaves
// the placing, so that 3001 keeps its one meaning in the preview step, where it starts a new
// choice.
constexpr int32_t kDwgidClosed = 3001, kDwgidChoiceClosed = 2060;
constexpr PlacementAxis kDwgidIdentity{0.0, 0.0, 1.0, 0.0, 1.0};

MsgId dwgid_msg7(uint32_t n) { return parts_message_id(kPartsMessageBlock, n); }

// Reads at most width bytes, so a field filled to the end needs no terminator. An all-blank field
// becomes empty, because find_last_not_of returns npos and npos + 1 is 0; "AB  " gives position 1,
// so the erase starts at 2 and leaves "AB".
std::string dwgid_cut(const char* field, size_t width) {
  std::string s(field, strnlen(field, width));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Text that does not fit is cut to room - 1 bytes, leaving a place for the terminator. room must
// be at least 1, since room - 1 is unsigned and would wrap.
void dwgid_put(char* out, size_t room, const std::string& text) {
  const size_t n = std::min(text.size(), room - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// The record carries its own length, so text that fills it completely has no terminator; longer
// text is cut to the record's size.
void dwgid_show_text(MsgId id, const std::string& text) {
  MsgTextRecord t{};
  t.length = static_cast<int32_t>(std::min(text.size(), sizeof t.text));
  std::memcpy(t.text, text.data(), static_cast<size_t>(t.length));
  C_parts_dspmsga(id, t);
  DLM_msg_mmdisp();
}

// Message 7/22 with the view name of parts global value 6.
void dwgid_show_view_name() {
  char text[kPartsTextBytes] = {};
  C_parts_gtdspmsg(6, text);
  dwgid_show_text(dwgid_msg7(22), text);
}

// The drawing's message: the remembered drawing shown, or cleared.
void dwgid_show_drawing(int32_t form) {
  PartsNamedDrawing l{};
  parts_named_drawing(form, 0, &l, nullptr);
  if (parts_place_remembered.given) parts_msg_libdwg(21, l.drawing);
  else parts_msg_libdwg(11, "");
}

struct DrawingPlacing {
  PartId id;
};

// context must point to the DrawingPlacing that parts_place_from_drawing keeps on its stack; it
// stays valid because the loop using it runs inside that function.
void drawing_show(PartsPlacing* placing) {
  if (placing->view_form) dwgid_show_view_name();
  else parts_place_msg_id(21, &static_cast<DrawingPlacing*>(placing->context)->id);
}

int32_t drawing_place(PartsPlacing* placing, const PlacementAxis* axis, int32_t, double z, int32_t z_flag,
                      const PartId* id, ElemPtr* made) {
  return parts_place_drawing_transfer(placing->view_form, axis, id, z_flag, z, &placing->source, made);
}

// The messages of the placement loop's end.
// The source in the called drawing (step 5): 0 with *source (a view, or
// the part found again after the drawing's reference parts were rebuilt).
int32_t dwgid_take_source(int32_t view_form, bool named, const char* view_name, int32_t drawing, int32_t volume,
                          ElemPtr* source, int32_t* refusal) {
  // The view form returns from this block in every case. An unnamed view comes from the view list,
  // a named one from the search by name, and both leave the view's name in global value 6 for the
  // message that follows.
  if (view_form) {
    if (!named) {
      ElemPtr view{0, 0};
      int32_t rc = parts_libdwg_view(refusal, &view);
      if (rc == kDwgidClosed) rc = kDwgidChoiceClosed;
      if (rc != 0) return rc;
      char id[8] = {};
      int32_t status = 0;
      // The chosen view is tested before use. If it fails, a dialog is shown and 6 is returned,
      // which ends the whole menu rather than going back to it.
      if (C_mgqry_ptrchk(&view, &status) != 0 || status != 0 || C_meqry_vuid(2, id) != 0) {
        C_parts_dspdlg(parts_dialog_id(kPartsMessageBlock, 3116, 1, 1));
        return 6;
      }
      CelInfo info{};
      if (C_cel_gtavinf(1, view.elem, &info, nullptr) == 0) C_parts_paglval(PARTS_GV_SET, 6, info.name);
      *source = view;
    } else {
      ElemPtr view{0, 0};
      if (parts_find_view_by_name(view_name, &view) != 0) {
        parts_show_refusal(refusal, dwgid_msg7(25));
        return 28;
      }
      C_parts_paglval(PARTS_GV_SET, 6, const_cast<char*>(view_name));
      *source = view;
    }
    dwgid_show_view_name();
    return 0;
  }
  // The part chosen in the tree lies in the drawing now called.
  ElemPtr part{drawing, source->elem}, header{0, 0};
  // The tree supplied the element number; the drawing's handle replaces the model part, because
  // the drawing had not yet been called when the choice was made.
  if (C_parts_ckpaptr(&part, &header) != 0) {
    C_parts_dspdlg(parts_dialog_id(kPartsMessageBlock, 3115, 1, 1));
    return 6;
  }
  // A reference part of the drawing is refused with 2033, before the marking and rebuilding.
  if (C_parts_cknrefpa(&part)) {
    parts_show_refusal(refusal, dwgid_msg7(309));
    return 2033;
  }
  // Rebuilding the drawing's reference parts may move the part: it is
  // marked first and found again by its mark.
  C_parts_settarpa(&part);
  C_parts_rebuldrp(0, drawing, volume);
  ElemPtr found{drawing, 0};
  // Without the mark the old element number can't be relied on after the rebuild, so an unmarked
  // result is refused with 28 instead of falling back to it.
  if (C_parts_gettarpa(drawing, &found) != 0 || found.elem == 0) {
    parts_show_refusal(refusal, dwgid_msg7(26));
    return 28;
  }
  *source = found;
  return 0;
}

}  // namespace

extern "C" {

// out is always filled and must not be null; call may be null when the names alone are wanted, and
// kind is then ignored.
void parts_named_drawing(int32_t form, int32_t kind, PartsNamedDrawing* out, DwgCallRecord* call) {
  std::memset(out, 0, sizeof *out);
  // The volume global is read into a single byte and widened afterwards, so the int32_t field is
  // never handed to the global value call.
  unsigned char volume = 0;
  const bool workstation = form == kPartsLocationWorkstation;
  if (workstation) {
    // Each buffer starts zeroed and the reads below are bounded by the field widths. In this form
    // the group stays empty and the user holds at most eight characters of the directory.
    char directory[256] = {}, file[25] = {};
    C_parts_paglval(PARTS_GV_GET, 17, &volume);
    C_parts_paglval(PARTS_GV_GET, 18, directory);
    C_parts_paglval(PARTS_GV_GET, 19, file);
    dwgid_put(out->user, sizeof out->user, dwgid_cut(directory, 8));
    dwgid_put(out->drawing, sizeof out->drawing, dwgid_cut(file, 24));
  } else {
    char group[5] = {}, user[7] = {}, drawing[21] = {};
    C_parts_paglval(PARTS_GV_GET, 1, &volume);
    C_parts_paglval(PARTS_GV_GET, 2, group);
    C_parts_paglval(PARTS_GV_GET, 3, user);
    C_parts_paglval(PARTS_GV_GET, 4, drawing);
    dwgid_put(out->group, sizeof out->group, dwgid_cut(group, 4));
    dwgid_put(out->user, sizeof out->user, dwgid_cut(user, 6));
    dwgid_put(out->drawing, sizeof out->drawing, dwgid_cut(drawing, 20));
  }
  out->volume = volume;
  if (!call) return;
  *call = DwgCallRecord{};
  call->kind = kind;
  call->volume = out->volume;
  // The names are copied without a terminator, up to the size of the record's field; the lengths
  // set below go with them.
  std::memcpy(call->group, out->group, strnlen(out->group, sizeof call->group));
  std::memcpy(call->user, out->user, strnlen(out->user, sizeof call->user));
  std::memcpy(call->name, out->drawing, strnlen(out->drawing, sizeof call->name));
  // In the data manager form the lengths are fixed whatever the names hold: a user "AB" is passed
  // with length 6 there, but with length 2 in the workstation form.
  call->group_length = workstation ? 0 : 4;
  call->user_length = workstation ? static_cast<int32_t>(strnlen(out->user, sizeof call->user)) : 6;
}

int32_t parts_find_view_by_name(const char* name, ElemPtr* view) {
  int32_t count = 0;
  if (C_cel_gtavcnt(&count) != 0) return 28;
  // Views are numbered from 1 and the first match wins. Both bytes are compared, so a
  // one-character name must be padded: "A" has to arrive as 'A' and a blank. A failed read ends
  // the search with 28, like a view that is not found.
  for (int32_t i = 1; i <= count; ++i) {
    CelInfo info{};
    int32_t number = 0;
    if (C_cel_gtavinf(0, i, &info, &number) != 0) return 28;
    if (info.name[0] == name[0] && info.name[1] == name[1]) {
      *view = ElemPtr{MD.current_instance, info.element};
      return 0;
    }
  }
  return 28;
}

int32_t parts_place_drawing_transfer(int32_t view_form, const PlacementAxis* axis, const PartId* id, int32_t z_flag,
                                     double z, const ElemPtr* source, ElemPtr* placed) {
  // The two forms differ in what is moved. A view is passed itself, with the keyed id; a part is
  // passed as its header, with a null id and its own placement as the starting axis.
  if (view_form) {
    // A view is taken as drawn: from the identity axis.
    C_parts_stgrptrn(GPCOM2.group_list > 0 ? 1 : 0);
    return parts_place_transfer_from(2, source, &kDwgidIdentity, axis, id, z_flag, z, placed);
  }
  PlacementAxis from{};
  // Five doubles are read in one go starting at origin_x, so the fields of PlacementAxis must stay
  // in this order without gaps.
  C_mgqry_retrve(source, 5, 0, &from.origin_x);
  const ElemPtr header = parts_links::header_of(*source);
  return parts_place_transfer_from(2, &header, &from, axis, nullptr, z_flag, z, placed);
}

int32_t parts_place_from_drawing(int32_t form, int32_t attention, int32_t view_form, PartId* id, char* view_name,
                                 ElemPtr* source, int32_t* refusal) {
  bool preview = DLM_menu_query(kDwgidPreviewRow) == 1;
  // The import flag is saved here and put back on both ways out, after the placement loop and
  // after the loop's breaks. A new return in between would leave it set to 1.
  const int32_t imported = C_parts_gtimppa();
  C_parts_stimppa(1);
  // A non-blank first byte means a view name was keyed, now or on an earlier pass of the menu. It
  // is then looked up on each pass instead of being chosen from the list.
  const bool named = view_form && view_name[0] != ' ';
  (void)attention;
  PartsNamedDrawing l{};
  int32_t result = 0, drawing = 0;
  // Each pass chooses the source and calls the drawing afresh. A pass that starts another one
  // closes the drawing and zeroes its handle first, so that two are not left open and the exit
  // below does not close one twice.
  for (;;) {
    // The part of the drawing's tree, or the view name.
    if (!view_form) {
      ElemPtr chosen{0, 0};
      int32_t rc = parts_libdwg_tree(refusal, &chosen, id);
      if (rc == kDwgidClosed) rc = kDwgidChoiceClosed;
      if (rc != 0) {
        result = rc;
        break;
      }
      *source = chosen;
      parts_place_msg_id(21, id);
    } else if (named) {
      C_parts_paglval(PARTS_GV_SET, 6, view_name);
      dwgid_show_view_name();
    }
    // The drawing, called as a pop-up while its reference parts wait.
    DwgCallRecord call{};
    parts_named_drawing(form, 4, &l, &call);
    call.instance = &drawing;
    // The active instance is noted before the call and set back right after it, ahead of the
    // result check, so a failed call also leaves the working drawing active.
    const int32_t working = MD.active_instance;
    drawing = 0;
    C_parts_stinitrp(0);
    int32_t rc = C_parts_dwgcall(call);
    C_parts_stinitrp(1);
    // The call leaves the called drawing active; the parts go into the
    // drawing worked on.
    C_mltmi_miactv(working);
    if (rc != 0) {
      // A zero handle tells the common exit that there is no drawing to close.
      drawing = 0;
      *refusal = static_cast<int32_t>(parts_message_id(25, 430));
      parts_msg_libdwg(21, l.drawing);
      result = rc;
      break;
    }
    // The called drawing has to be current before the source is taken, because
    // parts_find_view_by_name builds its pointer from MD.current_instance.
    C_mltmi_micrnt(drawing);
    C_group_sbclrtmp();
    rc = dwgid_take_source(view_form, named, view_name, drawing, l.volume, source, refusal);
    if (rc != 0) {
      result = rc;
      break;
    }
    // The preview, while its switch is on.
    DLM_msg_clrlin(2);
    if (preview) {
      if (view_form) dwgid_show_view_name();
      int32_t word = 0;
      rc = parts_preview_window(view_form ? 8 : 2, 0, l.volume, l.group, l.user, l.drawing,
                                *id, drawing, source, &word);
      rc = parts_preview_pick(rc, kDwgidPreviewRow, &preview);
      // A new choice makes sense only for a part or a listed view. A named view would be found
      // again unchanged and the preview would reopen, so closing it leaves the loop through the
      // result below.
      if (rc == kDwgidClosed && !named) {
        // Closed without an import: the source is chosen again.
        C_parts_dwgclose(drawing);
        drawing = 0;
        continue;
      }
      if (rc != 0) {
        result = parts_preview_result(rc, refusal, true);
        break;
      }
    }
    DrawingPlacing own{*id};
    PartsPlacing placing{kDwgidMenu, *source, view_form, 0, &own, drawing_show, drawing_place};
    rc = parts_place_loop(&placing, refusal);
    // The placement loop asked for the preview: the switch is taken as on and the drawing is
    // called again, so a part or listed view is also chosen again.
    if (rc == kPartsPlacePreview) {
      preview = true;
      C_parts_dwgclose(drawing);
      drawing = 0;
      continue;
    }
    C_parts_stimppa(imported);
    // Undoes the group setting that the view transfers may have made, so it does not outlast this
    // placing.
    C_parts_stgrptrn(0);
    C_group_sbinttmp();
    C_parts_dwgclose(drawing);
    result = parts_place_loop_result(rc, refusal);
    C_parts_clrmsg(dwgid_msg7(22));
    return result;
  }
  C_parts_stimppa(imported);
  C_group_sbinttmp();
  if (drawing != 0) C_parts_dwgclose(drawing);
  return result;
}

// view_name is written after all checks have passed, so a refused key-in leaves the earlier name
// usable. Keyed "a " is trimmed to length 1 and stored as 'A' and a blank, the padded form the
// search by name needs.
int32_t parts_place_key_view(char* view_name, int32_t* refusal) {
  char text[513] = {};
  int32_t length = -1;
  if (DLM_attn_keytext(42, &length, text) == 0 && length > 0) {
    while (length > 0 && text[length - 1] == ' ') --length;
  }
  bool good = length == 1 || length == 2;
  for (int32_t i = 0; good && i < length; ++i) {
    int32_t word = 0;
    // The check takes a word, so four bytes are copied from the character's position; with at most
    // two characters these stay inside the zeroed buffer.
    std::memcpy(&word, text + i, static_cast<size_t>(std::min<int32_t>(4, 513 - i)));
    good = NLS_code_sbcschk(0, word) != 0;
  }
  if (!good) {
    parts_show_refusal(refusal, dwgid_msg7(31));
    return 2;
  }
  view_name[0] = view_name[1] = ' ';
  for (int32_t i = 0; i < length; ++i)
    view_name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  return 0;
}

int32_t parts_place_by_dwgid_key(int32_t form, int32_t view_form, char* view_name, int32_t* refusal) {
  const int32_t code = parts_step_attention(dwgid_msg7(view_form ? 77 : 348), C_parts_paatnkey(view_form ? 0xC : 0x8),
                                           refusal);
  C_parts_clrmsg(dwgid_msg7(view_form ? 77 : 348));
  // A key-in counts as a view name in the view form alone. Attention 4 goes straight on to the
  // placing with whatever view_name holds, and other codes, such as 5 or 6, go back to the caller.
  if (code == DLM_ATTN_KEYIN && view_form) {
    if (int32_t rc = parts_place_key_view(view_name, refusal); rc != 0) return rc;
  } else if (code != DLM_ATTN_REPLY) {
    return code;
  }
  PartId id{};
  ElemPtr source{0, 0};
  return parts_place_from_drawing(form, code, view_form, &id, view_name, &source, refusal);
}

int32_t parts_place_key_drawing(int32_t form, int32_t* refusal) {
  const int32_t rc = parts_libloc_keyed(form, &parts_place_remembered, refusal);
  if (rc == 0) dwgid_show_drawing(form);
  return rc;
}

int32_t parts_place_by_dwgid_dispatch(int32_t form, int32_t row, int32_t item, int32_t* view_form, char* view_name,
                                      int32_t* refusal) {
  if (row == kDwgidCommandRow && item == 1) {
    // In the view form the import mode is 1 while the values are keyed and is then put back, so
    // the operator's mode for parts is unchanged.
    const int32_t mode = C_parts_gtimpmod();
    if (*view_form) C_parts_stimpmod(1);
    const int32_t rc = parts_params_keyin(kDwgidCommandRow, 1, 0, 1, parts_global_real(11), parts_global_real(12),
                                          parts_global_real(13), refusal);
    if (*view_form) C_parts_stimpmod(mode);
    DLM_menu_change(kDwgidMenu, kDwgidCommandRow, 0);
    return rc == 6 ? 6 : 0;
  }
  if (row == kDwgidDrawingRow && item == 1) return parts_place_key_drawing(form, refusal);
  if (row == kDwgidSourceRow && (item == 1 || item == 2)) {
    DLM_menu_change(kDwgidMenu, kDwgidSourceRow, item);
    *view_form = item == 2 ? 1 : 0;
    // The choice of form is kept through view_form even when no drawing is known; the menu loop
    // then asks for the drawing first.
    if (!parts_place_remembered.given) return 0;
    return parts_place_by_dwgid_key(form, *view_form, view_name, refusal);
  }
  return 0;
}

int32_t parts_place_by_dwgid(int32_t* refusal) {
  const int32_t form = parts_location_form();
  // The global values may have changed since the last visit, so the remembered drawing and file
  // names are written back before anything reads them.
  if (parts_place_remembered.given) {
    C_parts_paglval(PARTS_GV_SET, 4, parts_place_remembered.drawing);
    C_parts_paglval(PARTS_GV_SET, 19, parts_place_remembered.file);
  }
  unsigned char volume = 0;
  C_parts_paglval(PARTS_GV_GET, form == kPartsLocationWorkstation ? 17 : 1, &volume);
  C_parts_ckdwgvol(form == kPartsLocationWorkstation ? 0x70003 : 0x70001, volume);
  DLM_menu_setid(kDwgidMenu);
  int32_t view_form = DLM_menu_query(kDwgidSourceRow) == 2 ? 1 : 0;
  char view_name[8];
  // Blanks mean that no view name is keyed yet. The buffer lives as long as this menu visit, which
  // lets attention 4 reuse a name keyed earlier in it.
  std::memset(view_name, ' ', sizeof view_name);
  DLM_msg_clrlin(2);
  int32_t last = 0, result = 0;
  for (;;) {
    DLM_menu_setid(kDwgidMenu);
    parts_msg_libloc(21);
    dwgid_show_drawing(form);
    ElemPtr active{0, 0};
    C_parts_gtactpa(&active);
    C_parts_msgactid(21, &active);
    int32_t row = 0, item = 0;
    bool chosen = false;
    // A pick left pending by the previous pass is taken first. An item of -1 is a pick this menu
    // does not own and is passed on as 5.
    if (last == 5) {
      last = 0;
      DLM_attn_mnuslt(&row, &item);
      if (item == -1) {
        result = 5;
        break;
      }
      if (row == kDwgidDrawingRow && item == 1) {
        parts_place_remembered.given = 0;
        parts_msg_libdwg(11, "");
      }
      // Without a drawing the pick cannot be carried out, so it is dropped and the next pass asks
      // for the drawing. Row 3 item 1 arrives here too, having just cleared the remembered one.
      if (!parts_place_remembered.given) continue;
      chosen = true;
    }
    if (!chosen && !parts_place_remembered.given) {
      const int32_t rc = parts_place_key_drawing(form, refusal);
      if (rc == 6) {
        result = 6;
        break;
      }
      // A pick made during the key-in is carried out in this same pass; a result other than 5 or 6
      // goes on to the wait for a row or pick below.
      if (rc == 5) {
        DLM_attn_mnuslt(&row, &item);
        if (item == -1) {
          result = 5;
          break;
        }
        chosen = true;
      }
    }
    if (!chosen) {
      const int32_t r =
          parts_row_or_pick(parts_place_remembered.given ? kDwgidSourceRow : kDwgidDrawingRow, refusal, &row, &item);
      // An answer of -1 starts the pass again, which also refreshes the messages.
      if (r == -1) continue;
      if (r != 0) {
        result = r;
        break;
      }
    }
    const int32_t rc = parts_place_by_dwgid_dispatch(form, row, item, &view_form, view_name, refusal);
    if (rc == 6) {
      result = 6;
      break;
    }
    // A pending pick is carried over to the next pass; refusals and finished placings return to
    // the menu alike.
    last = rc == 5 ? 5 : 0;
  }
  parts_msg_libloc(11);
  parts_msg_libdwg(11, "");
  return result;
}

}  // extern "C"

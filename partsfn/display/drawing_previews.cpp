// The part preview (window 71) and the full drawing preview (window 73) of
// a called library drawing.  Both draw the drawing through the shared
// preview drawing, which opens the preview bracket; the event callbacks
// close it on every way out and free the drawing area.  Window 73's
// operations move, scale and frame the area's view and leave it as it was
// when they fail.
#include "partsfn/display/drawing_previews.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "partsfn/display/callback_frame.h"
#include "partsfn/display/drawing_areas.h"
#include "partsfn/display/key_labels.h"
#include "partsfn/display/param_preview.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/window_openers.h"
#include "partsfn/display/window_records.h"
#include "partsfn/display/window_run.h"
#include "partsfn/model/drawing_ids.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_model.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

// Named, so that the unity batches keep these apart from the other
// windows' helpers of the same names.
namespace preview_windows {

// The main loops of both windows wait with 64; 72 is used only while a frame waits for its second
// corner.
constexpr int32_t kModeWindow = 64, kModeReply = 72;
constexpr int32_t kDrawingAreaEventArea = 2;  // a drawing-area indication that runs an operation
// The flags word carries the operation in bits 2 and 3, so 0x4 means size and 0x8 means frame. The
// value 3 names no operation and is treated as move. Bit 1 tells the content callback whether the
// operation controls start enabled.
constexpr int32_t kOperationBits = 0xC, kOperationShift = 2, kOperationsEnabled = 0x2;
constexpr int32_t kKeyinMax = 64;
// Floor put under the current scale before a resize adds its step, so that a zero or negative
// scale in the area can still be grown.
constexpr double kLeastScale = 0.00001;
// Where the opener put the drawing name, the part id, its suffix and the
// model number.
constexpr int kChoiceDrawing = 12, kChoiceId = 52, kChoiceSuffix = 68, kChoiceModel = 72;

// What the expose callbacks show, kept by the event callbacks.
ElemPtr g_part_shown{0, 0};
// An expose callback receives only numbers for its window and object, so the element and the
// display mode reach it through these globals. The event callback must set them before it
// registers the expose callback.
int32_t g_part_display = 1;  // display mode: 1 the whole drawing, 5 the part
ElemPtr g_full_shown{0, 0};

void show(int32_t window, int32_t object, uint32_t number) {
  int32_t result = 0;
  parts_pop_label(&result, window, object, parts_text_id(8, number), 0, nullptr);
}
// Formats the values into rows for the caret fields of the text. There are two rows and the label
// routine reads up to count of them, so count must not be above 2.
void show_numbers(int32_t window, int32_t object, uint32_t number, int32_t count, const double* values) {
  char fields[2][kLabelFieldBytes] = {};
  for (int32_t i = 0; i < count && i < 2; ++i) std::snprintf(fields[i], kLabelFieldBytes, "%f", values[i]);
  int32_t result = 0;
  parts_pop_label(&result, window, object, parts_text_id(8, number), count, fields);
}

int32_t model_of(const WinRequest* request) {
  int32_t model = 0;
  std::memcpy(&model, request->choice + kChoiceModel, sizeof model);
  return model;
}

// The drawing name in display form, the stored name when it does not
// convert.
void show_drawing_name(int32_t window, int32_t object, const WinRequest* request) {
  char fixed[kPartsDwgIdBytes] = {}, shown[kPartsDwgIdBytes] = {};
  std::memcpy(fixed, request->choice + kChoiceDrawing, strnlen(request->choice + kChoiceDrawing, kPartsDwgIdChars));
  const char* name = C_parts_cvtdwid(1, fixed, shown) == 0 ? shown : fixed;
  DLM_pop_SetLabel(window, object, name);
}

// The area's display parameters; 0, 0 and scale 1 when they cannot be read.
bool read_parms(int32_t window, double* parms) {
  parms[0] = parms[1] = parms[2] = 0.0;
  parms[3] = 1.0;
  if (DLM_pop_GetDrawParms(window, PARTS_DRAWFUL_AREA, parms) == 0) return true;
  // The defaults are set again because the failed call may already have written some of the
  // values. Moving and resizing stop on false, while the prompt, the shown numbers, the key-in and
  // the frame go on with 0, 0 and scale 1.
  parms[0] = parms[1] = parms[2] = 0.0;
  parms[3] = 1.0;
  return false;
}

// The operation chosen last is kept in the window's record as the next
// default.
void keep_flags(int32_t window, int32_t flags) {
  // Only the kListWinOptions bits are replaced and the record's other flags stay as stored.
  // Without a readable record nothing is written.
  ListWinDef def{};
  if (parts_pop_getrec(window, &def) != POP_DONE) return;
  def.flags = (def.flags & ~kListWinOptions) | (flags & kListWinOptions);
  parts_pop_putrec(&def);
}

// The part kind is asked for only when the element has the part type. A failed query counts as not
// parametric.
bool is_parametric(const ElemPtr& element) {
  int32_t kind = 0;
  return C_mgqry_getgt(&element) == PARTS_TYPE_ELEMENT && C_parts_ckpakind(&element, &kind) == 0 &&
         (kind == PART_KIND_PARAMETRIC || kind == PART_KIND_PARAM_LIBRARY);
}

struct PreviewEvent {
  int32_t window = 0, object = 0, kind = 0, code = -1;
};
// Reads the event behind a window attention, so it is called only after DLM_ATTN_WINDOW has
// arrived. Asking does not wait, which lets an attention that was handed on be looked up a second
// time.
PreviewEvent preview_event() {
  PreviewEvent e;
  int32_t record[3] = {};
  DLM_pop_QryEventType(&e.window, &e.object, record);
  e.kind = record[0];
  e.code = record[1];
  return e;
}

}  // namespace preview_windows

using namespace preview_windows;

extern "C" {

// ---- Window 71: the part preview ----

int32_t parts_draw_content(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                           int32_t flags, ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  // Mode 0 shows the drawing name under one title and hides the other; the other modes show the
  // part id under the second title and hide the description button. When the drawing fails, its
  // code goes to the caller and no name is set.
  const int32_t mode = list_win_mode(flags);
  int32_t code = POP_DONE;
  parts_pop_layout(window, flags, &code);
  DLM_pop_SetShowFlag(window, PARTS_DRAW_DESC, mode == 0 ? 1 : 0);
  DLM_pop_SetShowFlag(window, PARTS_DRAW_PARTSTL, mode == 0 ? 1 : 0);
  DLM_pop_SetShowFlag(window, PARTS_DRAW_PARTTL, mode == 0 ? 0 : 1);
  request->opener = 0;
  int32_t drawn = POP_DONE;
  if (parts_preview_draw(&drawn, window, PARTS_DRAW_AREA, model_of(request), mode, request) != 1) {
    *result = drawn;
    return 0;
  }
  if (mode == 0) show_drawing_name(window, PARTS_DRAW_PARTS, request);
  else parts_show_part_id(window, PARTS_DRAW_PARTS, request);
  *result = POP_DONE;
  return 1;
}

// Repaints the area from the two globals: the area is made active, the view fitted, the area
// cleared and the element drawn. It ends with no area active, so later drawing does not land in
// the preview.
int32_t parts_draw_expose(int32_t, int32_t window, int32_t object) {
  DLM_pop_ChgDrawActive(window, object);
  double parms[kDrawParms];
  int32_t fitted = POP_DONE;
  if (g_part_display == 5) {
    parts_preview_traverse(&g_part_shown);
    fitted = parts_pop_fitdraw(window, object, parms);
  } else {
    // For the whole drawing the traversal settings are changed just for the fit. The calls with 1
    // are answered by the same calls with 2 in reverse order; keep them nested, and keep any new
    // exit from coming between them.
    C_mltmi_mistrv(1);
    C_mgoper_rsttrv(1);
    C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 1);
    fitted = parts_pop_fitdraw(window, object, parms);
    C_mgoper_rsttrv(2);
    C_mltmi_mistrv(2);
  }
  // When the fit fails, the area keeps the parameters it has and the element is still drawn.
  if (fitted == POP_DONE) DLM_pop_SetDrawParms(window, object, parms);
  C_disp_clrwdw();
  int32_t status = 0;
  SSR_ssr_ssr(g_part_display, 0, &g_part_shown, &status);
  DLM_pop_ChgDrawActive(0, 0);
  return 0;
}

// Draws the element once, then handles attentions until one of them gives a code that is not
// negative. Import alone ends with POP_DONE and returns 1; cancel, a menu pick and the end
// attention return 0 with their own code in result.
int32_t parts_draw_event(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                         int32_t flags, ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  g_part_shown = request->element;
  g_part_display = list_win_mode(flags) == 0 ? 1 : 5;
  DLM_pop_ChgDrawActive(window, PARTS_DRAW_AREA);
  C_disp_clrwdw();
  int32_t status = 0;
  SSR_ssr_ssr(g_part_display, 0, &g_part_shown, &status);
  DLM_pop_ChgDrawActive(0, 0);
  DLM_pop_SetExposeCallback(window, PARTS_DRAW_AREA, &parts_draw_expose);

  int32_t code = -1;
  while (code < 0) {
    int32_t attention = 0;
    DLM_attn_attn(kModeWindow, &attention);
    if (attention == DLM_ATTN_MENU) {
      code = POP_MENU_PICK;
    } else if (attention == DLM_ATTN_END) {
      code = POP_QUIT;
    } else if (attention == DLM_ATTN_WINDOW) {
      const PreviewEvent e = preview_event();
      // Events of other windows and events that are not buttons leave code negative, so the loop
      // simply waits again.
      if (e.window != window || e.kind != DLM_KIND_BUTTON) continue;
      if (e.object == PARTS_DRAW_IMPORT) {
        code = POP_DONE;
      } else if (e.object == PARTS_DRAW_CANCEL) {
        code = POP_CANCELLED;
      } else if (e.object == PARTS_DRAW_DESC) {
        // A description with nothing to show keeps the preview open.
        const int32_t r = parts_pop_cbcode(parts_desc_window(request->window_mode, &g_part_shown));
        // A description window that was finished or cancelled also returns to the preview. A menu
        // pick or quit made there is taken over as this window's own code, so one action closes
        // both.
        if (r == POP_NOTHING) show(window, PARTS_DRAW_MSG, 359);
        else if (r != POP_DONE && r != POP_CANCELLED) code = r;
      }
    }
  }

  // The loop has no return inside it, so every way out passes here: the area is freed first, then
  // the saved view comes back and the current instance is set again.
  C_dwgut_FreeDrawArea(window, PARTS_DRAW_AREA);
  parts_pop_viewrestore();
  C_mltmi_micrnt(MD.current_instance);
  *result = code;
  return code == POP_DONE ? 1 : 0;
}

// ---- Window 73: the full drawing preview ----

void parts_drawful_enable(int32_t window, int32_t on) {
  for (int32_t object : {PARTS_DRAWFUL_MOVE, PARTS_DRAWFUL_SIZE, PARTS_DRAWFUL_FRAME, PARTS_DRAWFUL_WINOP})
    DLM_pop_SetEnabledFlag(window, object, on != 0 ? 1 : 0);
}

// Prepares prompt and key-in for the operation, with the present values as the proposed text. With
// centre 10, 20 and scale 0.5, move proposes "10.000000,20.000000,0.500000" and size proposes
// "0.500000". The third parameter is left out because it is a word pair and not a number.
void parts_drawful_opmode(int32_t window, int32_t operation) {
  double parms[kDrawParms];
  read_parms(window, parms);
  char text[128] = {};
  // A frame takes both corners from indications in the area, so the key-in is emptied and
  // disabled. Choosing another operation enables it again below.
  if (operation == PARTS_DRAWFUL_OP_FRAME) {
    show(window, PARTS_DRAWFUL_OPE, 332);
    DLM_pop_SetKeyinText(window, PARTS_DRAWFUL_WINOP, "");
    DLM_pop_SetEnabledFlag(window, PARTS_DRAWFUL_WINOP, 0);
    return;
  }
  if (operation == PARTS_DRAWFUL_OP_SIZE) {
    show(window, PARTS_DRAWFUL_OPE, 336);
    std::snprintf(text, sizeof text, "%f", parms[3]);
  } else {
    show(window, PARTS_DRAWFUL_OPE, 337);
    std::snprintf(text, sizeof text, "%f,%f,%f", parms[0], parms[1], parms[3]);
  }
  DLM_pop_SetKeyinText(window, PARTS_DRAWFUL_WINOP, text);
  DLM_pop_SetEnabledFlag(window, PARTS_DRAWFUL_WINOP, 1);
  DLM_pop_ChangeFocus(window, PARTS_DRAWFUL_WINOP);
}

void parts_drawful_show_parms(int32_t window) {
  double parms[kDrawParms];
  read_parms(window, parms);
  show_numbers(window, PARTS_DRAWFUL_MSG, 335, 2, parms);
  show_numbers(window, PARTS_DRAWFUL_SCALE, 334, 1, parms + 3);
}

// The count of values decides what changes, not just the operation: one value is a scale, two are
// a centre. With move chosen, "2.5" sets the scale to 2.5, while "10,20" moves the centre and
// keeps the scale. Size accepts one value only.
int32_t parts_drawful_keyvalues(int32_t window, int32_t operation, const ElemPtr* element) {
  char keyed[256] = {};
  double values[2] = {};
  DLM_pop_GetKeyinText(window, PARTS_DRAWFUL_WINOP, keyed);
  const int32_t n = C_adm_varary(keyed, operation == PARTS_DRAWFUL_OP_SIZE ? 1 : 2, values);
  // A scale of nothing or less would leave the area showing nothing that
  // can be scaled back: such a key-in is refused like a wrong count.
  if (n < 1 || n > 2 || (operation == PARTS_DRAWFUL_OP_SIZE && n != 1) || (n == 1 && !(values[0] > 0.0))) {
    show(window, PARTS_DRAWFUL_MSG, 306);
    return 0;
  }
  double parms[kDrawParms];
  read_parms(window, parms);
  if (n == 1) {
    parms[3] = values[0];
  } else {
    parms[0] = values[0];
    parms[1] = values[1];
  }
  DLM_pop_SetDrawParms(window, PARTS_DRAWFUL_AREA, parms);
  parts_pop_redraw(window, PARTS_DRAWFUL_AREA, 5, element);
  parts_drawful_show_parms(window);
  return 1;
}

// Puts the indicated point at the centre and keeps the scale. Unreadable parameters are refused,
// since writing the defaults back would lose the present scale. Only the parameters change here;
// the event loop redraws afterwards.
int32_t parts_drawful_centre(int32_t window) {
  double at[2] = {}, parms[kDrawParms];
  if (DLM_attn_ind(at) != 0 || !read_parms(window, parms)) {
    show(window, PARTS_DRAWFUL_MSG, 355);
    return 0;
  }
  parms[0] = at[0];
  parms[1] = at[1];
  DLM_pop_SetDrawParms(window, PARTS_DRAWFUL_AREA, parms);
  return 1;
}

int32_t parts_drawful_resize(int32_t window) {
  double at[2] = {}, parms[kDrawParms];
  if (DLM_attn_ind(at) != 0 || !read_parms(window, parms)) {
    show(window, PARTS_DRAWFUL_MSG, 356);
    return 0;
  }
  // An indication far enough below the centre would make the scale zero
  // or negative; the view is then left as it was.
  const double scale = std::max(parms[3], kLeastScale) + (at[1] - parms[1]) / 100.0;
  if (!(scale > 0.0)) {
    show(window, PARTS_DRAWFUL_MSG, 356);
    return 0;
  }
  parms[3] = scale;
  DLM_pop_SetDrawParms(window, PARTS_DRAWFUL_AREA, parms);
  return 1;
}

// The indication that started the operation is the first corner, so it must be read before the
// wait below brings the next one.
int32_t parts_drawful_frame(int32_t window, const ElemPtr* element) {
  show(window, PARTS_DRAWFUL_OPE, 333);
  double first[2] = {}, second[2] = {};
  DLM_attn_ind(first);
  for (;;) {
    const int32_t attention = parts_pop_areawait(kModeReply, window, PARTS_DRAWFUL_AREA);
    // Anything but a window event breaks the frame off and goes back to the event loop, which
    // handles it as its next attention.
    if (attention != DLM_ATTN_WINDOW) return attention;
    const PreviewEvent e = preview_event();
    // A button or key-in used instead of the second corner also ends the frame. The loop then
    // queries the same event again and acts on it, so the operator's action is not lost.
    if (e.window != window || e.object != PARTS_DRAWFUL_AREA || e.kind != DLM_KIND_DRAW ||
        e.code != kDrawingAreaEventArea)
      return attention;
    break;
  }
  DLM_attn_ind(second);
  // Corners that share an x or a y enclose no area, so no scale could be derived from them.
  if (first[0] == second[0] || first[1] == second[1]) {
    show(window, PARTS_DRAWFUL_MSG, 354);
    return 0;
  }
  double parms[kDrawParms];
  read_parms(window, parms);
  int32_t x = 0, y = 0, width = 0, height = 0;
  double framed[kDrawParms];
  std::memcpy(framed, parms, sizeof framed);
  // Corners may come in either order, since the size is taken as absolute differences. Corners 10,
  // 20 and 30, 60 give centre 20, 40 and size 20 by 40. The result goes into a copy, so a failure
  // leaves the area's parameters as they were.
  if (DLM_pop_GetObjectSize(window, PARTS_DRAWFUL_AREA, &x, &y, &width, &height) != 0 ||
      DLM_pop_GetWindowAllParm(width, height, (first[0] + second[0]) / 2, (first[1] + second[1]) / 2,
                               std::fabs(second[0] - first[0]), std::fabs(second[1] - first[1]), parms[2],
                               UNITS.unit_length, framed) != 0) {
    show(window, PARTS_DRAWFUL_MSG, 354);
    return 0;
  }
  DLM_pop_SetDrawParms(window, PARTS_DRAWFUL_AREA, framed);
  parts_pop_redraw(window, PARTS_DRAWFUL_AREA, 5, element);
  // Zero tells the event loop that no attention is pending; it says nothing about whether the
  // frame was taken.
  return 0;
}

int32_t parts_drawful_content(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                              int32_t flags, ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  int32_t code = POP_DONE;
  // The key-in limit is set only when the layout reports 1.
  if (parts_pop_layout(window, flags, &code) == 1) DLM_pop_SetKeyinMax(window, PARTS_DRAWFUL_WINOP, kKeyinMax);
  const int32_t operation = (flags & kOperationBits) >> kOperationShift;
  const int32_t chosen = operation == PARTS_DRAWFUL_OP_SIZE    ? PARTS_DRAWFUL_SIZE
                         : operation == PARTS_DRAWFUL_OP_FRAME ? PARTS_DRAWFUL_FRAME
                                                               : PARTS_DRAWFUL_MOVE;
  for (int32_t b : {PARTS_DRAWFUL_MOVE, PARTS_DRAWFUL_SIZE, PARTS_DRAWFUL_FRAME})
    DLM_pop_SetButtonFlag(window, b, b == chosen ? 1 : 0);
  parts_drawful_enable(window, (flags & kOperationsEnabled) ? 1 : 0);
  // Must be set before the preview is drawn, because the request is handed to that call; window 71
  // sets 0 at the same place.
  request->opener = 3;
  const int32_t model = model_of(request);
  int32_t drawn = POP_DONE;
  if (parts_preview_draw(&drawn, window, PARTS_DRAWFUL_AREA, model, 3, request) != 1) {
    *result = drawn;
    return 0;
  }
  show_drawing_name(window, PARTS_DRAWFUL_DWG, request);
  // The model number is handed back in the request only after the drawing succeeded.
  request->line = model;
  *result = POP_DONE;
  return 1;
}

int32_t parts_drawful_expose(int32_t, int32_t window, int32_t object) {
  parts_pop_redraw(window, object, 5, &g_full_shown);
  return 0;
}

int32_t parts_drawful_event(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                            int32_t flags, ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  // A local copy, because the request is also passed to the element pick; every redraw in the loop
  // uses this same element.
  const ElemPtr element = request->element;
  g_full_shown = element;
  int32_t operation = (flags & kOperationBits) >> kOperationShift;
  if (operation > PARTS_DRAWFUL_OP_FRAME) operation = PARTS_DRAWFUL_OP_MOVE;
  bool operating = false;
  const int32_t blank[3] = {PARTS_DRAWFUL_MSG, PARTS_DRAWFUL_SCALE, PARTS_DRAWFUL_OPE};
  parts_pop_redraw(window, PARTS_DRAWFUL_AREA, 5, &element);
  parts_pop_blanklabels(window, 3, blank);
  DLM_pop_SetExposeCallback(window, PARTS_DRAWFUL_AREA, &parts_drawful_expose);

  // An attention handed on by the pick or by a broken-off frame waits in next and is used up by
  // the following pass. Zero means that the loop has to wait for a new one.
  int32_t code = -1, next = 0;
  while (code < 0) {
    int32_t attention = next;
    next = 0;
    if (attention == 0) attention = parts_pop_areawait(kModeWindow, window, PARTS_DRAWFUL_AREA);
    if (attention == DLM_ATTN_MENU) {
      code = POP_MENU_PICK;
      continue;
    }
    if (attention == DLM_ATTN_END) {
      code = POP_QUIT;
      continue;
    }
    if (attention != DLM_ATTN_WINDOW) continue;
    const PreviewEvent e = preview_event();
    if (e.window != window) continue;
    if (e.kind == DLM_KIND_BUTTON) {
      switch (e.object) {
        case PARTS_DRAWFUL_MOVE:
        case PARTS_DRAWFUL_SIZE:
        case PARTS_DRAWFUL_FRAME:
          // The three buttons are numbered 7, 8 and 9 in the order of operations 0, 1 and 2, so
          // size gives 8 - 7 = 1. Renumbering either enumeration breaks this.
          operation = e.object - PARTS_DRAWFUL_MOVE;
          for (int32_t b : {PARTS_DRAWFUL_MOVE, PARTS_DRAWFUL_SIZE, PARTS_DRAWFUL_FRAME})
            DLM_pop_SetButtonFlag(window, b, b == e.object ? 1 : 0);
          // The choice is written into flags so that keep_flags can store it when the window
          // closes.
          flags = (flags & ~kOperationBits) | (operation << kOperationShift);
          parts_drawful_opmode(window, operation);
          break;
        case PARTS_DRAWFUL_WINDOW:
          DLM_pop_SetButtonFlag(window, PARTS_DRAWFUL_WINDOW, 1);
          DLM_pop_SetButtonFlag(window, PARTS_DRAWFUL_GROUP, 0);
          // Enabling comes before the operation's setup: this call turns the key-in on as well,
          // and a chosen frame must then turn it off again.
          parts_drawful_enable(window, 1);
          operating = true;
          parts_drawful_opmode(window, operation);
          break;
        case PARTS_DRAWFUL_GROUP:
          DLM_pop_SetButtonFlag(window, PARTS_DRAWFUL_GROUP, 1);
          DLM_pop_SetButtonFlag(window, PARTS_DRAWFUL_WINDOW, 0);
          parts_drawful_enable(window, 0);
          // From here on indications in the area no longer run an operation, until the window
          // button is pressed again.
          operating = false;
          parts_pop_blanklabels(window, 3, blank);
          // Shown after the labels are blanked, since the message label is one of them.
          if (is_parametric(element)) show(window, PARTS_DRAWFUL_MSG, 331);
          // The attention that ends the pick is handled as if it had
          // just arrived; the group is left for the opener.
          DLM_pop_ChgDrawActive(0, 0);
          next = parts_pop_pickelems(window, PARTS_DRAWFUL_AREA, request);
          DLM_pop_ChgDrawActive(window, PARTS_DRAWFUL_AREA);
          break;
        case PARTS_DRAWFUL_IMPORT:
          parts_drawful_enable(window, 0);
          code = POP_DONE;
          break;
        case PARTS_DRAWFUL_CANCEL:
          parts_drawful_enable(window, 0);
          code = POP_CANCELLED;
          break;
        default: break;
      }
    } else if (e.kind == DLM_KIND_DRAW && e.code == kDrawingAreaEventArea && operating) {
      if (operation == PARTS_DRAWFUL_OP_MOVE) parts_drawful_centre(window);
      else if (operation == PARTS_DRAWFUL_OP_SIZE) parts_drawful_resize(window);
      else next = parts_drawful_frame(window, &element);
      // The redraw follows each operation, because moving and resizing change only the parameters.
      parts_pop_redraw(window, PARTS_DRAWFUL_AREA, 5, &element);
      parts_drawful_show_parms(window);
    } else if (e.kind == DLM_KIND_KEYIN && e.code == DLM_EVENT_KEYED && e.object == PARTS_DRAWFUL_WINOP &&
               operation != PARTS_DRAWFUL_OP_FRAME) {
      parts_drawful_keyvalues(window, operation, &element);
    }
  }

  // Reached on every way out. The area is made inactive before it is freed, and the flags are
  // stored whether the window ended by import, cancel, menu or quit.
  DLM_pop_SetButtonFlag(window, PARTS_DRAWFUL_WINDOW, 0);
  DLM_pop_SetButtonFlag(window, PARTS_DRAWFUL_GROUP, 0);
  DLM_pop_ChgDrawActive(0, 0);
  C_dwgut_FreeDrawArea(window, PARTS_DRAWFUL_AREA);
  keep_flags(window, flags);
  parts_pop_viewrestore();
  *result = code;
  return code == POP_DONE ? 1 : 0;
}

}  // extern "C"

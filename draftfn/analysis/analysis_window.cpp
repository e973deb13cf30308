// The analysis window (pop-up window 136): opening, showing, clearing and
// closing it, its rows, title and type name, the text preview in its
// drawing area with the scroll bar by text lines, and the filter of its
// events for the waits of the listings.
#include <algorithm>
#include <cstring>
#include <string>

#include "draftfn/analysis/analysis_listing.h"
#include "platform/ssrlib/ssrlib.h"

namespace draftfn_analysis {

namespace {

constexpr int32_t kTitleText = 79;
constexpr double kLinePitch = 20.0;     // pixels of one preview line
constexpr double kScrollMargin = 0.0;   // pixels of the area no line takes
constexpr double kPreviewWidth = 100.0;  // model length the area's width shows at the preview's scale
constexpr int32_t kDoubleByteSets = 10;  // character sets from here on count half their lines

// The one record of the window, shared by the functions below. A preview whose elem is 0 means
// that none is stored; lines counts for something only while there is one.
struct WindowState {
  int32_t state = 0;     // 0 closed, 1 made, 2 shown
  int32_t area_model = 0;  // the display view's model on the drawing area
  ElemPtr preview{0, 0};  // the previewed text, a temporary element
  int32_t lines = 0;
};
// Built on first use and kept for the whole run, so a close has to reset the fields itself.
WindowState& win() {
  static WindowState w;
  return w;
}

// The drawing area's height (S1) and width (S2) in pixels.
void area_size(double* s1, double* s2) {
  int32_t x = 0, y = 0, w = 0, h = 0;
  DLM_pop_GetObjectSize(kAnalysisWindow, kObjArea, &x, &y, &w, &h);
  *s1 = h, *s2 = w;
}

// The draw parameters that fit the preview across the area; the text's
// place at its upper left.
void preview_fit(double* place) {
  double s1 = 0.0, s2 = 0.0;
  double parms[4] = {0.0, 0.0, 0.0, 1.0};
  DLM_pop_SetDrawParms(kAnalysisWindow, kObjArea, parms);
  area_size(&s1, &s2);
  // Model length per pixel. An area 400 wide and 220 high gives 100 / 400 = 0.25, and the place
  // becomes (-200 * 0.25, 100 * 0.25) = (-50, 25): the left edge, half a line pitch below the top,
  // measured from the area's centre. The max keeps a zero width from dividing.
  const double f = kPreviewWidth / std::max(s2, 1.0);
  parms[3] = f;
  DLM_pop_SetDrawParms(kAnalysisWindow, kObjArea, parms);
  place[0] = -(s2 / 2.0) * f;
  place[1] = ((s1 - kLinePitch) / 2.0) * f;
}

// Takes the picture off the area before the element behind it is erased. The erase runs with the
// area's model current, and the drawing's own model is made current again afterwards. It ends with
// no drawing area active, so a caller that goes on drawing must activate the area after this call.
void preview_remove() {
  WindowState& w = win();
  if (w.preview.elem == 0) return;
  DLM_pop_ChgDrawActive(kAnalysisWindow, kObjArea);
  int32_t st = 0;
  SSR_ssr_ssr(5, 1, &w.preview, &st);
  const int32_t drawing = MD.current_instance;
  if (C_mltmi_micrnt(w.area_model) == 0) {
    C_mgers_erasee(&w.preview, &st);
    C_mgqry_update(1);
    C_mltmi_micrnt(drawing);
  }
  DLM_pop_ChgDrawActive(0, 0);
  w.preview = ElemPtr{0, 0};
  w.lines = 0;
}

// Expects the drawing area to be active already; the callers put ChgDrawActive around it.
void preview_draw() {
  int32_t st = 0;
  SSR_ssr_ssr(5, 0, &win().preview, &st);
}

// Registered by fkan_winopen; draws the stored preview again when the area is exposed. Without a
// preview there is nothing to draw.
int32_t expose_area(int32_t, int32_t window, int32_t object) {
  if (window != kAnalysisWindow || object != kObjArea || win().preview.elem == 0) return 0;
  DLM_pop_ChgDrawActive(kAnalysisWindow, kObjArea);
  preview_draw();
  DLM_pop_ChgDrawActive(0, 0);
  return 0;
}

// The text is copied into the returned string, so it outlives the block and the buffer. The buffer
// starts empty and limits a text to 512 bytes with its terminator.
std::string block_text(int32_t number) {
  char buf[512] = "";
  DLM_text_setblock(kTextBlock);
  DLM_text_gettext(number, sizeof buf, buf);
  DLM_text_endblock(kTextBlock);
  return buf;
}

}  // namespace

int32_t window_state() { return win().state; }
int32_t preview_lines() { return win().preview.elem ? win().lines : 0; }

int32_t fkan_winopen(int32_t relation_possible, int32_t* window) {
  WindowState& w = win();
  w.preview = ElemPtr{0, 0};
  w.lines = 0;
  if (int32_t rc = DLM_pop_MakeWindow(kAnalysisWindow); rc != 0) return rc;
  // The preview is drawn on a display view of its own on the area.
  static const double kPreviewAxis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  if (int32_t rc = C_dwgut_areaview_open(kAnalysisWindow, kObjArea, kPreviewAxis, &w.area_model); rc != 0) {
    // Closed directly, because fkan_winclose would also close an area view that was not opened.
    DLM_pop_CloseWindow(kAnalysisWindow);
    return rc;
  }
  // Window and area view both exist from here on, so the later error path can leave the undoing to
  // fkan_winclose, which closes them only for a state other than 0.
  w.state = 1;
  int32_t rc = DLM_pop_SetObjectEvent(kAnalysisWindow, kObjArea, DLM_EVENT_RESIZED);
  if (rc == 0) rc = DLM_pop_SetExposeCallback(kAnalysisWindow, kObjArea, expose_area);
  if (rc != 0) {
    fkan_winclose();
    return rc;
  }
  DLM_pop_SetEnabledFlag(kAnalysisWindow, kObjRelation, relation_possible ? 1 : 0);
  for (int32_t o : {kObjNext, kObjKeyin, kObjScroll}) DLM_pop_SetEnabledFlag(kAnalysisWindow, o, 0);
  DLM_pop_SetKeyinText(kAnalysisWindow, kObjKeyin, "");
  DLM_pop_SetLabel(kAnalysisWindow, kObjTitle, "");
  DLM_pop_SetLabel(kAnalysisWindow, kObjTypeName, "");
  DLM_pop_SetLabel(kAnalysisWindow, kObjPreviewTitle, "");
  DLM_pop_SetListHighlight(kAnalysisWindow, kObjRows, 5, 0);
  *window = kAnalysisWindow;
  return 0;
}

// Acts only on a made window, so a wait may call it each time round. A result of 0 does not mean
// that the window is visible: a closed one gives 0 too.
int32_t fkan_winshow() {
  if (win().state != 1) return 0;
  if (int32_t rc = DLM_pop_DisplayWindow(kAnalysisWindow); rc != 0) {
    fkan_winclose();
    return rc;
  }
  win().state = 2;
  return 0;
}

void fkan_winclose() {
  // Must come first: erasing the preview needs the area and its model, which the lines below give
  // up. On a closed window without a preview the whole function changes nothing.
  preview_remove();
  if (win().state != 0) {
    DLM_pop_CloseWindow(kAnalysisWindow);
    C_dwgut_areaview_close(kAnalysisWindow, kObjArea);
  }
  win().state = 0;
  win().area_model = 0;
}

void fkan_winclear(int32_t mode) {
  if (mode == 0 || mode == 1) {
    DLM_pop_DelListItem(kAnalysisWindow, kObjRows, 0, 0);
    if (mode == 1) return;
    // This also switches off the relation button that fkan_winopen may have enabled; a caller that
    // still offers it has to enable it again.
    for (int32_t o : {kObjRelation, kObjNext, kObjKeyin, kObjScroll}) DLM_pop_SetEnabledFlag(kAnalysisWindow, o, 0);
    DLM_pop_SetLabel(kAnalysisWindow, kObjTitle, "");
    DLM_pop_SetLabel(kAnalysisWindow, kObjTypeName, "");
  }
  DLM_pop_SetLabel(kAnalysisWindow, kObjPreviewTitle, "");
  preview_remove();
}

void fkan_addrow(int32_t row, const char* label, const char* value, int32_t skip_blanks) {
  DLM_pop_AddListItem(kAnalysisWindow, kObjRows, 1, label, 3, row);
  // Drops leading blanks of a padded number: "   12.5" is listed as "12.5". An all-blank value
  // ends as an empty text, since the loop stops at the terminator.
  if (skip_blanks)
    while (*value == ' ') ++value;
  DLM_pop_AddListItem(kAnalysisWindow, kObjRows, 2, value, 3, row);
}

void fkan_setfile(const char* name) {
  char buf[512] = "";
  DLM_text_setblock(kTextBlock);
  DLM_text_gettextx(kTitleText, sizeof buf, buf, 1, name, 0);
  DLM_text_endblock(kTextBlock);
  DLM_pop_SetLabel(kAnalysisWindow, kObjTitle, buf);
}

void fkan_settype(const ElemPtr& element) {
  DLM_pop_SetLabel(kAnalysisWindow, kObjTypeName, block_text(fkan_typetxt(element)).c_str());
}

int32_t fkan_txtdraw(int32_t label, const ElemPtr* text, int32_t convert) {
  DLM_pop_SetLabel(kAnalysisWindow, kObjPreviewTitle, block_text(label).c_str());
  // Without a text only the preview's title changes; a preview already on the area stays.
  if (!text) return 0;
  static char chars[4096];
  int32_t length = 0, params[kTextParamWords] = {};
  double anchor[2];
  if (C_cptxt_gettxt(text, chars, &length, anchor, params) != 0) return 1;
  if (convert) {
    static char converted[4096];
    length = C_cptxt_txtcnv(4, chars, length, converted, sizeof converted);
    std::memcpy(chars, converted, static_cast<size_t>(length));
  }
  const int32_t set = C_mgqry_getsgt(text);
  // Counted after the conversion, on the characters that are really drawn: two line feeds make
  // three lines.
  int32_t lines = 1 + static_cast<int32_t>(std::count(chars, chars + length, '\n'));
  if (set >= kDoubleByteSets) lines /= 2;
  // Before the activation, since the removal ends by deactivating the area, and before the new
  // line count is stored, since it sets the count to 0.
  preview_remove();
  DLM_pop_ChgDrawActive(kAnalysisWindow, kObjArea);
  double place[2];
  preview_fit(place);
  // Stored in the area's own model, kept there (not taken back with the
  // drawing's running step).
  const int32_t saved_set = KANJI.next_text_set, drawing = MD.current_instance;
  // The new text is stored under the source text's character set; the global is put back below so
  // that later texts of the drawing do not inherit it.
  KANJI.next_text_set = set;
  ElemPtr shown{};
  // Starts as a failure, so that when the area's model cannot be made current no preview is
  // recorded and fkan_prvscrl switches the scroll bar off.
  int32_t st = 1;
  if (C_mltmi_micrnt(win().area_model) == 0) {
    C_merpl_puttxt(1, place, params, length, chars, &shown, &st);
    C_mgqry_update(1);
    C_mltmi_micrnt(drawing);
  }
  KANJI.next_text_set = saved_set;
  if (st == 0) {
    win().preview = shown;
    win().lines = lines;
    preview_draw();
  }
  fkan_prvscrl(0);
  DLM_pop_ChgDrawActive(0, 0);
  return 0;
}

// Mode 0 sets the scroll bar up for a newly fitted preview; any other mode moves the picture to
// the thumb's line. The moving branch draws, so the area must be active then.
void fkan_prvscrl(int32_t mode) {
  WindowState& w = win();
  if (w.preview.elem == 0) {
    DLM_pop_SetEnabledFlag(kAnalysisWindow, kObjScroll, 0);
    return;
  }
  double parms[4] = {};
  DLM_pop_GetDrawParms(kAnalysisWindow, kObjArea, parms);
  if (mode == 0) {
    double s1 = 0.0, s2 = 0.0;
    area_size(&s1, &s2);
    const int32_t visible = static_cast<int32_t>((s1 - kScrollMargin) / kLinePitch);
    if (visible >= w.lines) {
      DLM_pop_SetEnabledFlag(kAnalysisWindow, kObjScroll, 0);
      return;
    }
    DLM_pop_SetEnabledFlag(kAnalysisWindow, kObjScroll, 1);
    DLM_pop_SetScrollMinMax(kAnalysisWindow, kObjScroll, 1, w.lines - visible + 1, 1);
    DLM_pop_SetScrollThumbSize(kAnalysisWindow, kObjScroll, 1);
    // Position 1 agrees with the draw parameters, whose shift preview_fit has just set to 0.
    DLM_pop_SetScrollThumbPos(kAnalysisWindow, kObjScroll, 1);
    return;
  }
  int32_t t = 1;
  DLM_pop_GetScrollThumbPos(kAnalysisWindow, kObjScroll, &t);
  // The shift in pixels for the top line: thumb 16 gives 15 * 20 = 300. The other parameters were
  // read back above, so the scale of the fit is kept.
  parms[0] = (t - 1) * kLinePitch;
  DLM_pop_SetDrawParms(kAnalysisWindow, kObjArea, parms);
  preview_draw();
}

void fkan_prvfit() {
  WindowState& w = win();
  if (w.preview.elem == 0) return;
  DLM_pop_ChgDrawActive(kAnalysisWindow, kObjArea);
  double place[2];
  preview_fit(place);
  int32_t words[4];
  // The two doubles of the place fill exactly the four 32-bit words that the element's replacement
  // call takes.
  std::memcpy(words, place, sizeof place);
  C_mgrpl_replce_l(&w.preview, 4, 3, words);
  fkan_prvscrl(0);
  DLM_pop_ChgDrawActive(0, 0);
}

int32_t fkan_winevt() {
  int32_t window = 0, object = 0, record[3] = {};
  int32_t event = DLM_pop_QryEventType(&window, &object, record);
  if (window != kAnalysisWindow) return 0;
  // Tested before the object switch, so a resize is handled here and never reaches the caller.
  if (event == DLM_EVENT_RESIZED) {
    fkan_prvfit();
    return 0;
  }
  switch (object) {
    case kObjRows:
      // Takes the highlight off again, so that a click on a row leaves no selection.
      DLM_pop_SetListHighlight(kAnalysisWindow, kObjRows, 5, 0);
      return 0;
    case kObjScroll:
      DLM_pop_ChgDrawActive(kAnalysisWindow, kObjArea);
      fkan_prvscrl(1);
      DLM_pop_ChgDrawActive(0, 0);
      return 0;
    case kObjKeyin:
      return event == DLM_EVENT_KEYED ? 1 : 0;
    case kObjRelation:
    case kObjNext:
      return 1;
    case kObjClose:
      // The window is already closed when the caller gets the 1; window_state() then gives 0,
      // which tells this case from the relation and next buttons.
      fkan_winclose();
      return 1;
    default:
      return 0;
  }
}

// Finds the text that stands for the element: the element itself for types 1000 and 1010,
// otherwise the first member of type 1000 in its set. An owned element goes through its parent,
// which must be of type 3000 or above. Types without a text give 0 and leave the preview alone.
int32_t fkan_txtprv(const ElemPtr& element) {
  constexpr int32_t kMsgNoText = 159, kMsgDoubleByte = 166;
  const int32_t type = C_mgqry_getgt(&element), sub = C_mgqry_getsgt(&element);
  const bool dimension = type == 3015 || type == 3016 || (type >= 3019 && type <= 3021);
  const bool owned = (type == 2002 && sub == 2) || (type == 2 && (sub == 9 || sub == 10));
  if (!(type == 1000 || type == 1010 || dimension || type == 3018 || owned)) return 0;
  // A dimension whose value is below this shows its text in the converted
  // form.
  constexpr double kConvertBelow = 1.0;
  int32_t convert = 0;
  if (dimension) {
    double value = 0.0;
    // A value of 0.75 is converted, 1.0 is not; a value that cannot be read leaves the text as it
    // is.
    if (C_fkut_dimval(4, &element, &value) == 0 && value < kConvertBelow) convert = 1;
  }
  ElemPtr text = element;
  if (type != 1000 && type != 1010) {
    ElemPtr source = element;
    if (owned && (C_mgqry_getpar(&element, 1, 0, &source) != 1 || C_mgqry_getgt(&source) < 3000)) {
      DLM_msg_pcmsg(kMsgNoText);
      return -1;
    }
    int32_t is_set = 0, members = 0, parents = 0;
    C_meqry_qryset(&source, &is_set, &members, &parents);
    text = ElemPtr{0, 0};
    for (int32_t i = 0; i < members && text.elem == 0; ++i) {
      ElemPtr m{};
      if (C_meqry_getmem(&source, 1, i, &m) == 1 && C_mgqry_getgt(&m) == 1000) text = m;
    }
  }
  int32_t length = 0;
  static char chars[4096];
  // Read here only to make sure that there are characters; fkan_txtdraw reads the text again with
  // its parameters.
  if (text.elem == 0 || C_cptxt_gettxt(&text, chars, &length, nullptr, nullptr) != 0 || length <= 0) {
    DLM_msg_pcmsg(kMsgNoText);
    return -1;
  }
  if (C_mgqry_getsgt(&text) >= kDoubleByteSets && KANJI.double_byte_input == 0) {
    DLM_msg_pcmsg(kMsgDoubleByte);
    return -1;
  }
  fkan_txtdraw(KANJI.double_byte_input != 0 ? 68 : 69, &text, convert);
  return 0;
}

}  // namespace draftfn_analysis

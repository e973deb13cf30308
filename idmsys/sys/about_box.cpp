// The about box and the bulletin board, shown through the UI toolkit.
#include "idmsys/sys/about_box.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/envlib/envlib.h"
#include "platform/envlib/product_info.h"

namespace {

constexpr int kAboutWindow = 1;
constexpr int kBoardWindow = 2;
constexpr int kCanvas = 1;
constexpr int kCloseButton = 2;
constexpr int kTitleLabel = 3;
constexpr int kVersionLabel = 4;
constexpr int kValueObject = 5;
// String numbers for UI_uiapi_FindStringById, counted apart from the window objects above, so the
// 5 shared with kValueObject is no clash.
constexpr int kTitleBefore = 5;
constexpr int kTitleAfter = 6;
constexpr size_t kMaxResourceSetting = 512;

// State that lasts from LOGO_logo_InitEnv to LOGO_logo_ExitEnv. A resource above 0 means the file
// is loaded; the images are kept because the expose handler redraws from them after the display
// call has returned.
struct Logo {
  int resource = -1;
  UiAttributePacket* packet = nullptr;
  UiObject* about = nullptr;
  UiObject* board = nullptr;
  UiDsImage about_image{};
  UiDsImage board_image{};
};

Logo g;

// The picture's path: the first directory of QVRESOURCE (when the setting
// is shorter than 512 characters), "\" and the file name; else the name.
std::string picture_path(const std::string& file) {
  const char* setting = C_regist_GetKey("QVRESOURCE");
  if (setting == nullptr || std::strlen(setting) >= kMaxResourceSetting) return file;
  std::string dir(setting);
  // Without a semicolon find gives npos and the whole setting is kept. "C:\a;C:\b" with
  // "velta.bmp" ends as "C:\a\velta.bmp".
  dir = dir.substr(0, dir.find(';'));
  return dir + "\\" + file;
}

// Reads a picture and turns its pixels into the toolkit's colour values.
bool read_picture(const std::string& name, UiDsImage& image) {
  // The same image is reused for every display, so the earlier picture is released before the new
  // one is read into it.
  UI_uidsp_FreeDSImage(&image);
  if (UI_uidsp_Read_MSBMP_File(picture_path(name + ".bmp").c_str(), &image) != 0) return false;
  int entries = 1 << image.bits;
  uint8_t colour[256];
  for (int i = 0; i < entries; ++i)
    colour[i] = static_cast<uint8_t>(
        UI_uidsp_SetAdaptiveRGBValue(image.palette[i].red, image.palette[i].green, image.palette[i].blue));
  size_t n = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  // The pixels are overwritten in place: from here on they are colour values and no longer palette
  // indexes, so this step must run just once per read.
  for (size_t i = 0; i < n; ++i) image.pixels[i] = colour[image.pixels[i]];
  return true;
}

// Moves the window without changing its size; when the device cannot be queried it stays where it
// is. Both callers do this between InitWindow and MapObject, so the window is placed before it is
// shown.
void centre(UiObject* window) {
  int32_t info[4];
  if (UI_uidsp_GetDeviceInfo(window, info) != 0) return;
  int geometry[4] = {0, 0, 0, 0};
  UI_uiapi_VaGetValues(window, UI_ATTR_GEOMETRY, geometry, 0);
  // Only the low 16 bits of each value are used as the size. A 1024 by 768 screen and a 400 by 300
  // window give the position (312, 234).
  int screen_w = info[0] & 0xFFFF, screen_h = info[1] & 0xFFFF;
  UI_uiapi_VaSetValues(window, UI_ATTR_GEOMETRY, (screen_w - geometry[2]) / 2, (screen_h - geometry[3]) / 2,
                       geometry[2], geometry[3], 0);
}

void draw_picture(UiObject* canvas_object, const UiDsImage& image) {
  UiCanvas* canvas = UI_uidsp_OpenCanvas(canvas_object, g.packet);
  if (canvas == nullptr) return;
  UI_uidsp_DrawDSImage(canvas, &image, 0, 0, image.width, image.height);
  UI_uidsp_CloseCanvas(canvas);
}

// Takes its own alarm off first, so that it does not run again for a window already taken down.
void close_board(void*) {
  UI_uiapi_UnregisterEvAlarm(close_board);
  UI_uiapi_UnmapObject(g.board);
  UI_uiapi_UninitWindow(g.board);
}

void expose_about(UiObject* object, UiEvent*, void*) { draw_picture(object, g.about_image); }

// Undoes what LOGO_logo_DisplayAbout set up. The handlers go first, while the window's objects can
// still be looked up, then the window itself.
void close_about(UiObject*, UiEvent*, void*) {
  UI_uiapi_UnregisterEventHandler(UI_uiapi_FindObjectByWin(g.about, kCloseButton), UI_EV_ACTIVATE, close_about);
  UI_uiapi_UnregisterEventHandler(UI_uiapi_FindObjectByWin(g.about, kCanvas), UI_EV_EXPOSE, expose_about);
  UI_uiapi_UnmapObject(g.about);
  UI_uiapi_UninitWindow(g.about);
}

std::string version_line(const char* product) {
  int version, release, modification, d1, d2, d3;
  CFU_init_version(&version, &release, &modification);
  CFU_init_bltdate(&d1, &d2, &d3);
  std::string p = product ? product : "";
  // The buffer holds only the numbers; the product text is joined outside it and may have any
  // length. %2d pads with a blank, so 97, 3, 4 prints as "97- 3- 4".
  char tail[96];
  if (modification != 0)
    std::snprintf(tail, sizeof tail, "  V%dR%dM%d  %2d-%2d-%2d", version, release, modification, d1, d2, d3);
  else
    std::snprintf(tail, sizeof tail, "  V%dR%d     %2d-%2d-%2d", version, release, d1, d2, d3);
  return p + tail;
}

}  // namespace

extern "C" {

// A second call while the file is loaded returns 0 at once.
int LOGO_logo_InitEnv(void) {
  if (g.resource > 0) return 0;
  const char* setting = C_regist_GetKey("QVRESOURCE");
  if (UI_uiapi_SetResourceSearchPath(setting ? setting : ".;.\\%L", nullptr) != 0) return 1;
  int handle = UI_uiapi_LoadResourceFile("qvlogo");
  if (handle <= 0) return 1;
  g.packet = UI_uidsp_CreateAttributePacketEx(1, 0);
  if (g.packet == nullptr) {
    UI_uiapi_UnloadResourceFile(handle);
    return 1;
  }
  // Stored only after the packet exists, so a failed start leaves the value at -1 and a later call
  // tries again from the beginning.
  g.resource = handle;
  g.about = UI_uiapi_FindWinById(handle, kAboutWindow);
  g.board = UI_uiapi_FindWinById(handle, kBoardWindow);
  return 0;
}

int LOGO_logo_ExitEnv(void) {
  if (g.resource > 0) UI_uiapi_UnloadResourceFile(g.resource);
  if (g.packet) UI_uidsp_DestroyAttributePacket(g.packet);
  UI_uidsp_FreeDSImage(&g.about_image);
  UI_uidsp_FreeDSImage(&g.board_image);
  // Back to the starting values: a repeated exit finds nothing to release, and LOGO_logo_InitEnv
  // can load the file anew.
  g = Logo{};
  return 0;
}

// The picture is read before any window call, so a missing file returns 1 without a window
// appearing.
int LOGO_logo_DisplayBBoard(const char* name) {
  if (g.board == nullptr || name == nullptr || !read_picture(name, g.board_image)) return 1;
  UI_uiapi_InitWindow(g.board);
  centre(g.board);
  // A board shown again before its alarm has run drops the old alarm, which would otherwise close
  // the new picture early.
  UI_uiapi_UnregisterEvAlarm(close_board);
  UI_uiapi_RegisterEvAlarm(1000, close_board, nullptr);
  UI_uiapi_MapObject(g.board);
  UI_uiapi_UpdateObject(g.board);
  // The board has no expose handler, so its picture is drawn once, directly, after the window is
  // mapped.
  draw_picture(UI_uiapi_FindObjectByWin(g.board, kCanvas), g.board_image);
  return 0;
}

int LOGO_logo_DisplayAbout(UiObject* parent, const char* product, const char* value) {
  if (g.about == nullptr) return 0;
  bool have_picture = read_picture("velta", g.about_image);
  UI_uiapi_WinSetParent(parent, g.about);
  UI_uiapi_InitWindow(g.about);
  centre(g.about);
  UiObject* close = UI_uiapi_FindObjectByWin(g.about, kCloseButton);
  UiObject* canvas = UI_uiapi_FindObjectByWin(g.about, kCanvas);
  // A box shown again keeps one handler of each kind.
  UI_uiapi_UnregisterEventHandler(close, UI_EV_ACTIVATE, close_about);
  UI_uiapi_UnregisterEventHandler(canvas, UI_EV_EXPOSE, expose_about);
  UI_uiapi_RegisterEventHandler(close, UI_EV_ACTIVATE, close_about, nullptr);
  // Without a picture there is nothing valid to draw, so the canvas gets no handler and the box
  // still shows its texts.
  if (have_picture) UI_uiapi_RegisterEventHandler(canvas, UI_EV_EXPOSE, expose_about, nullptr);

  const char* before = UI_uiapi_FindStringById(g.resource, kTitleBefore);
  const char* after = UI_uiapi_FindStringById(g.resource, kTitleAfter);
  std::string title = std::string(before ? before : "") + (product ? product : "") + (after ? after : "");
  UI_uiapi_VaSetValues(g.about, UI_ATTR_LABEL, title.c_str(), 0);
  UI_uiapi_VaSetValues(UI_uiapi_FindObjectByWin(g.about, kTitleLabel), UI_ATTR_LABEL, "Velta", 0);
  std::string line = version_line(product);
  UI_uiapi_VaSetValues(UI_uiapi_FindObjectByWin(g.about, kVersionLabel), UI_ATTR_LABEL, line.c_str(), 0);
  UI_uiapi_VaSetValues(UI_uiapi_FindObjectByWin(g.about, kValueObject), UI_ATTR_FIELD_TEXT, value ? value : "", 0);
  UI_uiapi_MapObject(g.about);
  UI_uiapi_UpdateObject(g.about);
  return 0;
}

}  // extern "C"

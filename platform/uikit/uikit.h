// uikit: the UI toolkit, as the modules see it.  This stand-in builds
// windows and objects from a plain resource description, keeps their
// values, delivers events to the registered handlers when a test (or a
// session) asks for them, and records every window operation, label, value
// and drawing in a journal (uikit_journal.h).
//
// Resource files: UI_uiapi_LoadResourceFile("qvlogo") looks for
// "qvlogo.res" in each directory of the resource search path (entries
// separated by ";", "%L" replaced by the language, "\" read as "/").  A
// resource file holds lines of
//
//   window <number> <width> <height> [modal]
//   object <window number> <object number> <kind>   (canvas, button,
//                                                    label, field, list,
//                                                    toggle)
//   string <number> <text up to the end of the line, after one blank>
//
// with "#" beginning a comment line.  Windows are objects too (object 0 of
// their number).  Mapping a window shows it; mapping returns at once (the
// scripted modal loop is not part of this stand-in yet).  UpdateObject
// delivers the expose event (10) to the window's canvases.
#ifndef TARVEX_PLATFORM_UIKIT_UIKIT_H
#define TARVEX_PLATFORM_UIKIT_UIKIT_H

#include <cstdint>

extern "C" {

typedef struct UiObject UiObject;
typedef struct UiAttributePacket UiAttributePacket;
typedef struct UiCanvas UiCanvas;

// Events.
enum UiEventKind {
  UI_EV_ACTIVATE = 1,  // button, toggle, field entry, list row
  UI_EV_EXPOSE = 10,   // canvas redraw
  UI_EV_HELP = 21,
};

// Attributes of VaSetValues / VaGetValues.  Each attribute is followed by
// its value: an int, except 519 (four ints x, y, width, height; VaGetValues
// takes an int[4]) and 520 and 1793 (texts; VaGetValues takes a
// const char**).
enum UiAttribute {
  UI_ATTR_ENABLED = 516,
  UI_ATTR_TOGGLE = 517,
  UI_ATTR_HIDDEN = 518,
  UI_ATTR_GEOMETRY = 519,
  UI_ATTR_LABEL = 520,
  UI_ATTR_HELP = 521,
  UI_ATTR_FIELD_TEXT = 1793,
};

struct UiEvent {
  int32_t kind;
  int32_t detail;
  int32_t help_item;
  int32_t spin;  // 13 down, 14 up
  int32_t row, column;
  const char* text;
};

typedef void (*UiEventHandler)(UiObject* object, UiEvent* event, void* client);
typedef void (*UiAlarmHandler)(void* client);

// Resource files and the search path.  SetResourceSearchPath answers 0, or
// 1 for a null or over-long path (nothing changes); a null language keeps
// the current one ("" at start).
int UI_uiapi_SetResourceSearchPath(const char* path, const char* language);
// A handle above 0, or 0 when no resource file of that name is found or it
// does not parse.
int UI_uiapi_LoadResourceFile(const char* name);
int UI_uiapi_UnloadResourceFile(int handle);
const char* UI_uiapi_FindStringById(int handle, int number);
UiObject* UI_uiapi_FindWinById(int handle, int number);
UiObject* UI_uiapi_FindObjectByWin(UiObject* window, int number);

// Windows.  0 ok, 1 for a null object.
int UI_uiapi_WinSetParent(UiObject* parent, UiObject* window);
int UI_uiapi_InitWindow(UiObject* window);
int UI_uiapi_UninitWindow(UiObject* window);
int UI_uiapi_MapObject(UiObject* window);
int UI_uiapi_UnmapObject(UiObject* window);
int UI_uiapi_UpdateObject(UiObject* window);

// Values: pairs of attribute and value, ended by 0.  0 ok, 1 for a null
// object or an unknown attribute.
int UI_uiapi_VaSetValues(UiObject* object, ...);
int UI_uiapi_VaGetValues(UiObject* object, ...);

// Event handlers and alarms; 0 ok.
int UI_uiapi_RegisterEventHandler(UiObject* object, int event, UiEventHandler handler, void* client);
int UI_uiapi_UnregisterEventHandler(UiObject* object, int event, UiEventHandler handler);
int UI_uiapi_RegisterEvAlarm(int milliseconds, UiAlarmHandler handler, void* client);
int UI_uiapi_UnregisterEvAlarm(UiAlarmHandler handler);

// Drawing.
struct UiRgb {
  uint8_t red, green, blue;
};
// A picture: width, height, bits per pixel (1, 4 or 8), a palette of
// 2^bits entries and one byte per pixel (rows from the top).
struct UiDsImage {
  int32_t width;
  int32_t height;
  int32_t bits;
  UiRgb* palette;
  uint8_t* pixels;
};

// Screen size of a window's device: info[0] width, info[1] height (low 16
// bits), info[2] bits per pixel.  0 ok.
int UI_uidsp_GetDeviceInfo(UiObject* window, int32_t info[4]);
UiAttributePacket* UI_uidsp_CreateAttributePacketEx(int kind, int flags);
int UI_uidsp_DestroyAttributePacket(UiAttributePacket* packet);
// Reads a Windows bitmap file with a palette (1, 4 or 8 bits, uncompressed)
// into image (its buffers are taken with malloc; free them with
// UI_uidsp_FreeDSImage).  0 ok, 1 when the file cannot be read or is not
// such a bitmap.
int UI_uidsp_Read_MSBMP_File(const char* path, UiDsImage* image);
void UI_uidsp_FreeDSImage(UiDsImage* image);
// The colour value of a colour (an index into the adaptive colour table,
// taken on first use; 0 to 255).
int UI_uidsp_SetAdaptiveRGBValue(int red, int green, int blue);
UiCanvas* UI_uidsp_OpenCanvas(UiObject* canvas_object, UiAttributePacket* packet);
int UI_uidsp_CloseCanvas(UiCanvas* canvas);
int UI_uidsp_DrawDSImage(UiCanvas* canvas, const UiDsImage* image, int x, int y, int width, int height);

}  // extern "C"

#endif

// The program catalogue window and the program list window, pop-up windows
// of the dialog manager filled from line files and from the loaded program.
#include "paramdes/binding/program_windows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "idmsys/sys/line_file.h"
#include "paramdes/binding/program_file.h"
#include "platform/coredata/coredata.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

constexpr int kCatalogueList = 1, kPreviewList = 2, kProgramList = 1;
constexpr int kRunButton = 5, kCloseButton = 6;
constexpr int kItemKind = 3;      // list items of plain text
constexpr int kHighlightOff = 5;  // every line of the list unhighlighted
constexpr int kReportPicks = 13;  // list event: a line was picked
constexpr int kButtonKind = 4, kListKind = 7;
constexpr int kMsgPickProgram = 213, kMsgCannotRead = 286;
constexpr int kListTextMax = 255;     // bytes the dialog manager hands out of a line
constexpr int kLineLengthMax = 1023;  // the longest line the line service keeps

// Adds every line read through fkpd_prog_getln as items 1, 2, ... of a list.
void fill_list(int window, int list, int file, int length) {
  std::vector<char> line(static_cast<size_t>(length) + 1);
  for (int n = 1; fkpd_prog_getln(n == 1 ? 0 : 1, file, length, line.data()) != PROG_LINE_END; ++n)
    DLM_pop_AddListItem(window, list, 1, line.data(), kItemKind, n);
}

// The first highlighted line of the catalogue list into path.
bool picked_path(int window, char* path) {
  int count = DLM_pop_GetListHighlightCount(window, kCatalogueList);
  if (count <= 0) return false;
  std::vector<int32_t> positions(2 * static_cast<size_t>(count));
  if (DLM_pop_GetListHighlightPos(window, kCatalogueList, positions.data()) <= 0) return false;
  char item[kListTextMax + 1];
  if (DLM_pop_GetListItem(window, kCatalogueList, positions[0], item) != 0) return false;
  size_t n = std::min(std::strlen(item), static_cast<size_t>(kProgPathMax));
  std::memcpy(path, item, n);
  path[n] = '\0';
  return true;
}

}  // namespace

extern "C" {

int fkpd_prog_catpath(char* path) {
  std::memset(path, 0, kProgPathMax + 1);
  const char* field = QVFILE.catalogue_path;
  std::memcpy(path, field, strnlen(field, sizeof QVFILE.catalogue_path));
  return path[0] == '\0' ? 1 : 0;
}

int fkpd_prog_catwin(int* window) {
  char path[kProgPathMax + 1];
  if (fkpd_prog_catpath(path) != 0) return -1;
  int file = pdu_prog_fopen(path);
  if (file == 0) return -1;
  *window = kProgCatalogueWindow;
  if (DLM_pop_MakeWindow(kProgCatalogueWindow) != 0) {
    // Most likely it is open already: bring it up as it is.
    SYS_file_close(file);
    DLM_pop_DisplayWindow(kProgCatalogueWindow);
    return 0;
  }
  fill_list(kProgCatalogueWindow, kCatalogueList, file, kProgCatalogueShown);
  DLM_pop_SetEnabledFlag(kProgCatalogueWindow, kRunButton, 0);
  SYS_file_close(file);
  DLM_pop_SetObjectEvent(kProgCatalogueWindow, kCatalogueList, kReportPicks);
  DLM_pop_SetListHighlight(kProgCatalogueWindow, kCatalogueList, kHighlightOff, 0);
  DLM_pop_SetListHighlight(kProgCatalogueWindow, kPreviewList, kHighlightOff, 0);
  DLM_pop_DisplayWindow(kProgCatalogueWindow);
  return 0;
}

int fkpd_prog_catevent(int* window, int object, int kind, int* done, char* path) {
  if (kind == kButtonKind) {
    if (object == kCloseButton) {
      DLM_pop_CloseWindow(*window);
      *window = 0;
      *done = 1;
    } else if (object == kRunButton) {
      return PROG_CAT_RUN;
    }
  } else if (kind == kListKind) {
    if (object != kCatalogueList) {
      DLM_pop_SetListHighlight(*window, object, kHighlightOff, 0);
    } else if (picked_path(*window, path) && fkpd_prog_preview(path) == 0) {
      DLM_pop_SetEnabledFlag(*window, kRunButton, 1);
      DLM_msg_pcmsg(kMsgPickProgram);
    } else {
      DLM_pop_DelListItem(*window, kPreviewList, 0, 0);
      DLM_pop_SetEnabledFlag(*window, kRunButton, 0);
      DLM_msg_clrlin(2);
      DLM_msg_clrlin(3);
      DLM_msg_pcmsg(kMsgPickProgram);
      DLM_msg_pcmsg(kMsgCannotRead);
    }
  }
  return 0;
}

int fkpd_prog_preview(const char* path) {
  int file = pdu_prog_fopen(path);
  if (file == 0) return -1;
  DLM_pop_DelListItem(kProgCatalogueWindow, kPreviewList, 0, 0);
  fill_list(kProgCatalogueWindow, kPreviewList, file, kProgPreviewShown);
  SYS_file_close(file);
  return 0;
}

int fkpd_prog_listwin(const char* label, int length, int* window) {
  int made = DLM_pop_MakeWindow(kProgListWindow);
  if (made != 0) return made;
  DLM_pop_SetWindowLabel(kProgListWindow, label);
  fill_list(kProgListWindow, kProgramList, 0, std::clamp(length, 0, kLineLengthMax));
  DLM_pop_SetListHighlight(kProgListWindow, kProgramList, kHighlightOff, 0);
  DLM_pop_DisplayWindow(kProgListWindow);
  *window = kProgListWindow;
  return 0;
}

}  // extern "C"

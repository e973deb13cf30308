// The list-out window of the bill of materials: the output mode, the
// title switch, the two fill characters and the list file's name, with the
// keyed name split into drive, directory and an 8.3 file name and checked
// against the disk before it is taken.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "idmsys/sys/file_system.h"
#include "idmsys/sys/line_file.h"
#include "idmsys/sys/sys_error.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/window_openers.h"
#include "partsfn/model/global_values.h"
#include "partsfn/tables/bom_table.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/nlslib/nlslib.h"

namespace {

// Runs the event loop of the list-out window and turns a keyed file name into a full path that can
// be written. C_parts_tbllsout puts button choices straight into TABLE and passes key-ins to
// bom_listname_keyin and bom_fillchar_keyin, which may wait for further events themselves. An
// attention that ends such a wait comes back as the pending code, and the loop handles it before
// waiting again. A keyed name goes through the split, the disk check and lo_store_name in that
// order, so a refused one never reaches TABLE. Cancel restores the settings from copies taken at
// entry.
constexpr int32_t kLoObjMode1 = 2, kLoObjMode2 = 3, kLoObjMode3 = 4;
constexpr int32_t kLoObjFill1 = 5, kLoObjFill2 = 6, kLoObjTitle = 7, kLoObjName = 9;
constexpr int32_t kLoObjOk = 10, kLoObjCancel = 11, kLoObjFileSelect = 12;
constexpr int32_t kLoBomScrollRows = 22, kLoBomScrollColumns = 23;
constexpr int32_t kLoKeyinMask = 0x44;   // key-ins and window events
constexpr int32_t kLoWindowMask = 0x48;  // the reply key and window events
constexpr int32_t kLoNameBytes = 128;
constexpr int32_t kLoEventIgnored = 12;

// The ending codes of the window.
constexpr int32_t kLoEndOk = 0, kLoEndOther = 29, kLoEndCancel = 30, kLoEndMenu = 31, kLoEndCommand = 33;

MsgId lo_list_dialog(uint32_t number) { return parts_dialog_id(kPartsMessageBlock, number, 1, 1); }

bool lo_is_lead(const char* s, int32_t i) { return NLS_code_sjischk(static_cast<unsigned char>(s[i])) != 0; }

// The index of the last occurrence of `c` outside double-byte characters
// within the first n bytes, or -1.
int32_t lo_last_single(const char* s, int32_t n, char c) {
  int32_t found = -1;
  for (int32_t i = 0; i < n; ++i) {
    // In Shift-JIS the second byte of a character can equal a backslash, so both bytes are stepped
    // over; a plain search could cut a character in half.
    if (lo_is_lead(s, i)) {
      ++i;
      continue;
    }
    if (s[i] == c) found = i;
  }
  return found;
}

// Upper-cases the single-byte letters, passing over double-byte characters.
std::string lo_upper(const char* s, int32_t n) {
  std::string out(s, static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    // A second byte can also fall in the range of the lower-case letters, and changing it would
    // turn the character into another one.
    if (lo_is_lead(s, i)) {
      ++i;
      continue;
    }
    out[static_cast<size_t>(i)] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[static_cast<size_t>(i)])));
  }
  return out;
}

// The parts list directory in operating-system form (drive, colon, path).
std::string lo_list_directory() {
  char dir[64] = {};
  // The first call fetches the directory and the second converts it in place, so their order
  // matters.
  C_parts_gtflpath(1, dir);
  C_parts_gtflpath(0, dir);
  return dir;
}

// Keeps a name as item 9 in volume form and shows it in the mode-0 form.
void lo_store_name(int32_t window, const char* full) {
  char name[sizeof TABLE.list_file + 4] = {};
  std::snprintf(name, sizeof name, "%s", full);
  // One buffer serves both forms: it is converted and stored first, then converted back for
  // display.
  C_parts_gtflpath(9, name);
  C_parts_tbitmctl(21, 9, name);
  C_parts_gtflpath(0, name);
  DLM_pop_SetKeyinText(window, kLoObjName, name);
}

void lo_show_item(int32_t window, int32_t object, int32_t item) {
  char text[sizeof TABLE.list_file + 4] = {};
  C_parts_tbitmctl(31, item, text);
  // Only the file name is kept in volume form; the fill characters are shown as stored.
  if (item == 9) C_parts_gtflpath(0, text);
  DLM_pop_SetKeyinText(window, object, text);
}

// Exactly one single-byte character in a key-in: it becomes the item.
bool lo_take_fill(int32_t window, int32_t object) {
  char text[260] = {};
  DLM_pop_GetKeyinText(window, object, text);
  // An empty text, a longer one or half of a double-byte character is refused and leaves the
  // stored character as it was.
  if (std::strlen(text) != 1 || lo_is_lead(text, 0)) return false;
  C_parts_tbitmctl(21, object == kLoObjFill1 ? 5 : 6, text);
  return true;
}

// Turns the last file error into the codes bom_listname_check returns, which its caller maps to
// messages.
int32_t lo_open_error_code() {
  switch (SYS_file_error()) {
    case SYS_ERR_BADARG: return 2018;
    case SYS_ERR_NOTFOUND: return 2017;
    case SYS_ERR_NOSPACE: return 2034;
    case SYS_ERR_ACCESS: return 2039;
    default: return 2038;
  }
}

// The wait shared by both key-in routines: the pending event first, then
// attentions under the key-in mask.  0 with an event of this window that
// `wanted` accepts; otherwise the attention (10 for another window's event
// or an event the routine does not take).
template <class Wanted>
int32_t lo_keyin_event(int32_t window, bool* first, Wanted wanted) {
  for (;;) {
    // The caller's loop has already received the first event, so it is queried without waiting.
    // The flag belongs to the caller, so a retry after a refusal waits for a new event.
    if (!*first) {
      int32_t code = 0;
      DLM_attn_attn(kLoKeyinMask, &code);
      if (code != DLM_ATTN_WINDOW) return code;
    }
    *first = false;
    int32_t w = 0, o = 0, rec[3] = {};
    DLM_pop_QryEventType(&w, &o, rec);
    // The outer loop takes this value as its pending code and queries the event again, so another
    // window's event is not lost.
    if (w != window) return DLM_ATTN_WINDOW;
    if (rec[1] == kLoEventIgnored) continue;
    if (!wanted(o, rec[0])) return DLM_ATTN_WINDOW;
    return 0;
  }
}

}  // namespace

extern "C" {

// Returns 0, or 1 for no text, 2 for a bad name and 3 for a bad drive or path; the outputs are
// written only on 0. For b:\work\list.txt the last backslash is at index 7, giving directory
// B:\WORK and name LIST.TXT. The full and directory buffers need kLoNameBytes + 1 bytes, file_name
// 16.
int32_t bom_listname_split(int32_t length, const char* text, char* full, char* directory, char* file_name) {
  if (length <= 0 || !text) return 1;
  if ((length == 1 && (text[0] == '\\' || text[0] == ':')) || (length == 2 && text[1] == ':')) return 2;
  const std::string parts_dir = lo_list_directory();
  char drive = parts_dir.empty() ? 'C' : parts_dir[0];
  int32_t start = 0;
  if (length >= 2 && text[1] == ':' && !lo_is_lead(text, 0)) {
    drive = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    start = 2;
  }
  const int32_t slash = lo_last_single(text, length, '\\');
  std::string dir;
  bool keyed_dir = false;
  int32_t name_from = start;
  // With no backslash the index is -1, which is below start, and the parts directory is used
  // instead.
  if (slash >= start) {
    dir = std::string(1, drive) + ":" + lo_upper(text + start, slash + 1 - start);
    keyed_dir = true;
    name_from = slash + 1;
  } else {
    // Only the drive letter is replaced: with a parts directory of D:\PARTS, e:list.txt becomes
    // E:\PARTS\LIST.TXT.
    dir = parts_dir;
    if (!dir.empty()) dir[0] = drive;
  }
  std::string name = lo_upper(text + name_from, length - name_from);
  if (name.empty()) return 2;
  if (drive < 'A' || drive > 'Z') return 3;
  // A keyed path must start at the root: work\list.txt has a W where the backslash belongs and is
  // refused.
  if (dir.size() >= 3 && dir[2] != '\\') return 3;
  // The join below adds its own backslash. A file in the root leaves just the drive and colon,
  // which bom_listname_check treats as a bare drive.
  if (keyed_dir && dir.size() > 2 && dir.back() == '\\') dir.pop_back();
  const int32_t n = static_cast<int32_t>(name.size());
  const int32_t dot = lo_last_single(name.c_str(), n, '.');
  // Lengths are in bytes, so a double-byte character counts as two, and trailing blanks still
  // count here. The index of the dot is the length of the base: LISTING12.T has it at 9 and is
  // refused.
  if (n > 12) return 2;
  if (dot > 8) return 2;
  if (dot < 0 && n > 8) return 2;
  if (dot == 0) return 2;
  if (dot > 0 && n - dot - 1 > 3) return 2;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty() || name.find(' ') != std::string::npos) return 2;
  const std::string whole = dir + "\\" + name;
  // The limit matches the callers' buffers, so the copies below are not cut.
  if (whole.size() > kLoNameBytes) return 2;
  std::snprintf(directory, kLoNameBytes + 1, "%s", dir.c_str());
  std::snprintf(file_name, 16, "%s", name.c_str());
  std::snprintf(full, kLoNameBytes + 1, "%s", whole.c_str());
  return 0;
}

// Returns 0 for a new file that can be created and 2032 for an existing one that can be opened for
// writing; other values are errors. The drive is tested before the directory, and the directory
// before the file.
int32_t bom_listname_check(int32_t directory_length, const char* directory, int32_t, const char* full) {
  std::string dir(directory, static_cast<size_t>(directory_length));
  if (dir.size() >= 2 && dir[1] == ':') {
    if (SYS_file_isexist(dir[0]) != 1) return 2001;
    switch (SYS_file_chkfloppy(dir[0])) {
      case 0: break;
      case 2: return 2039;
      case 3: return 2038;
      default: return 2001;
    }
  }
  const bool bare_drive = dir.size() == 2 && dir[1] == ':';
  if (!bare_drive && SYS_file_chkdir(dir.c_str()) != 0) return 2047;
  // A drive and colon alone would mean the current directory of that drive; the backslash makes it
  // the root.
  if (bare_drive) dir += "\\";
  if (C_tool2_access(dir.c_str(), 0) != 0) return 2047;
  if (SYS_file_chkfile(full) == 0) {
    if (C_tool2_access(full, 2) != 0) return 2038;
    // Append mode tests the opening without emptying the file, whose fate the user has yet to
    // decide.
    const int handle = SYS_file_open(full, "a+b", 2);
    if (handle == 0) return lo_open_error_code();
    SYS_file_close(handle);
    return 2032;
  }
  // This mode would empty an existing file, so it is reached only when none was found. The trial
  // file is deleted again, leaving the disk as it was.
  const int handle = SYS_file_open(full, "w+b", 2);
  if (handle == 0) return lo_open_error_code();
  SYS_file_close(handle);
  SYS_file_delete(full);
  return 0;
}

// Stays in the loop until a name is accepted, which gives 0, or another attention ends the wait,
// which is returned for the outer loop to handle.
int32_t bom_listname_keyin(int32_t window, void*) {
  bool first = true;
  for (;;) {
    // The OK button is accepted as well as the key-in, so the user can correct a refused name and
    // press OK directly.
    const int32_t rc = lo_keyin_event(window, &first, [](int32_t o, int32_t kind) {
      return (kind == DLM_KIND_KEYIN && o == kLoObjName) || (kind == DLM_KIND_BUTTON && o == kLoObjOk);
    });
    if (rc != 0) return rc;
    char text[260] = {};
    DLM_pop_GetKeyinText(window, kLoObjName, text);
    // A longer text is cut here to the length the split can work with.
    text[kLoNameBytes] = '\0';
    char full[kLoNameBytes + 1] = {}, dir[kLoNameBytes + 1] = {}, name[16] = {};
    const int32_t split = bom_listname_split(static_cast<int32_t>(std::strlen(text)), text, full, dir, name);
    if (split != 0) {
      C_parts_dspdlg(lo_list_dialog(split == 2 ? 130 : split == 3 ? 129 : 136));
      continue;
    }
    const int32_t check = bom_listname_check(static_cast<int32_t>(std::strlen(dir)), dir,
                                             static_cast<int32_t>(std::strlen(full)), full);
    if (check == 2032) {
      // Any answer but 1 leaves the old file untouched and waits for another name. After a yes the
      // file is deleted at once, before the name is stored.
      if (C_parts_dspdlg(parts_dialog_id(kPartsMessageBlock, 148, 2, 1)) != 1) continue;
      if (SYS_file_delete(full) != 0) {
        C_parts_dspdlg(lo_list_dialog(146));
        continue;
      }
    } else if (check != 0) {
      // Codes without a case of their own, such as 2018, keep this message.
      uint32_t number = 130;
      switch (check) {
        case 2001: case 2017: number = 129; break;
        case 2034: number = 149; break;
        case 2038: number = 146; break;
        case 2039: number = 138; break;
        case 2047: number = 128; break;
      }
      C_parts_dspdlg(lo_list_dialog(number));
      continue;
    }
    lo_store_name(window, full);
    return 0;
  }
}

// A key-in for any other object ends the wait and goes back to the outer loop.
int32_t bom_fillchar_keyin(int32_t window, void*, int32_t object) {
  bool first = true;
  for (;;) {
    const int32_t rc =
        lo_keyin_event(window, &first, [object](int32_t o, int32_t kind) { return kind == DLM_KIND_KEYIN && o == object; });
    if (rc != 0) return rc;
    if (lo_take_fill(window, object)) return 0;
    C_parts_dspdlg(lo_list_dialog(136));
    // Puts the stored character back in the field, so the window shows what TABLE holds.
    lo_show_item(window, object, object == kLoObjFill1 ? 5 : 6);
  }
}

// Returns 1 only when OK is pressed and the name is accepted; otherwise 0, with the reason in
// *ending. Only Cancel restores the saved settings: an ending by another attention leaves the
// changes in TABLE.
int32_t C_parts_tbllsout(int32_t* ending, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*, int32_t,
                         ListWinCallback, ListWinCallback, void* context, WinRequest*) {
  // What a cancel puts back.
  const int32_t saved_mode = TABLE.output_mode, saved_title = TABLE.title_switch;
  char saved_fill1[4], saved_fill2[4], saved_name[sizeof TABLE.list_file];
  std::memcpy(saved_fill1, TABLE.fill1, sizeof saved_fill1);
  std::memcpy(saved_fill2, TABLE.fill2, sizeof saved_fill2);
  std::memcpy(saved_name, TABLE.list_file, sizeof saved_name);
  int32_t pending = 0;
  for (;;) {
    int32_t code = pending;
    // Cleared before it is handled, so a pending attention is acted on once and the next round
    // waits normally.
    pending = 0;
    if (code == 0) DLM_attn_attn(kLoWindowMask, &code);
    if (code != DLM_ATTN_WINDOW) {
      *ending = code == DLM_ATTN_MENU ? kLoEndMenu : code == DLM_ATTN_END ? kLoEndCommand : kLoEndOther;
      return 0;
    }
    int32_t w = 0, o = 0, rec[3] = {};
    DLM_pop_QryEventType(&w, &o, rec);
    // The table can still be scrolled while this window is open; drawing is switched to the
    // table's window for the scroll and back afterwards.
    if (w == kBomWindow && rec[0] == DLM_KIND_SCROLL && (o == kLoBomScrollRows || o == kLoBomScrollColumns)) {
      DLM_pop_ChgDrawActive(kBomWindow, 6);
      parts_tbl_scroll(o == kLoBomScrollRows ? 1 : 2);
      DLM_pop_ChgDrawActive(0, 0);
      continue;
    }
    if (w != window) continue;
    if (rec[0] == DLM_KIND_KEYIN && rec[1] == DLM_EVENT_KEYED) {
      if (o == kLoObjFill1 || o == kLoObjFill2) pending = bom_fillchar_keyin(window, context, o);
      else if (o == kLoObjName) pending = bom_listname_keyin(window, context);
      continue;
    }
    if (rec[0] != DLM_KIND_BUTTON) continue;
    switch (o) {
      case kLoObjMode1:
        TABLE.output_mode = 1;
        // Mode 1 pads cells to the column width and uses neither fill character.
        DLM_pop_SetEnabledFlag(window, kLoObjFill1, 0);
        DLM_pop_SetEnabledFlag(window, kLoObjFill2, 0);
        break;
      case kLoObjMode2:
      case kLoObjMode3: {
        // Mode 2 writes fill 1 after a cell. Mode 3 also puts fill 2 around texts that are not
        // numeric, so with a comma and a double quote BOLT becomes "BOLT", and a quantity of 4
        // becomes 4, with no quotes. Fill 1 therefore keeps its last value in mode 3 although its
        // field is disabled.
        const bool second = o == kLoObjMode3;
        const int32_t keyin = second ? kLoObjFill2 : kLoObjFill1;
        TABLE.output_mode = second ? 3 : 2;
        DLM_pop_SetEnabledFlag(window, keyin, 1);
        DLM_pop_SetEnabledFlag(window, second ? kLoObjFill1 : kLoObjFill2, 0);
        lo_show_item(window, keyin, second ? 6 : 5);
        DLM_pop_ChangeFocus(window, keyin);
        break;
      }
      case kLoObjTitle:
        TABLE.title_switch = TABLE.title_switch ? 0 : 1;
        DLM_pop_SetButtonFlag(window, kLoObjTitle, TABLE.title_switch);
        break;
      case kLoObjFileSelect: {
        char name[sizeof TABLE.list_file + 4] = {};
        C_parts_tbitmctl(31, 9, name);
        // The chosen name is stored without the split or the disk check; pressing OK runs both on
        // the text shown in the field.
        if (C_parts_dspfile(name) == 0) C_parts_tbitmctl(21, 9, name);
        lo_show_item(window, kLoObjName, 9);
        break;
      }
      case kLoObjOk:
        // Reads both fields again in case no key-in event came for them; a refused character keeps
        // its earlier value and does not stop the OK.
        lo_take_fill(window, kLoObjFill1);
        lo_take_fill(window, kLoObjFill2);
        // A refused name keeps the window open; the attention that ended
        // the name's wait (a cancel, say) is handled next, not lost.
        pending = bom_listname_keyin(window, context);
        if (pending != 0) {
          DLM_pop_ChangeFocus(window, kLoObjName);
          break;
        }
        *ending = kLoEndOk;
        return 1;
      case kLoObjCancel:
        std::memcpy(TABLE.list_file, saved_name, sizeof saved_name);
        TABLE.title_switch = saved_title;
        DLM_pop_SetButtonFlag(window, kLoObjTitle, saved_title);
        TABLE.output_mode = saved_mode;
        // A saved mode other than 2 or 3 selects the first button.
        DLM_pop_SetButtonFlag(window, saved_mode == 2 ? kLoObjMode2 : saved_mode == 3 ? kLoObjMode3 : kLoObjMode1, 1);
        std::memcpy(TABLE.fill1, saved_fill1, sizeof saved_fill1);
        std::memcpy(TABLE.fill2, saved_fill2, sizeof saved_fill2);
        *ending = kLoEndCancel;
        return 0;
      default: break;
    }
  }
}

}  // extern "C"

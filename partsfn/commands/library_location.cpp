// The library location command and the library choices of the place
// commands.
#include "partsfn/commands/library_location.h"

#include <cctype>
#include <cstring>
#include <string>

#include "idmsys/idm/volume_paths.h"
#include "idmsys/idm/volume_table.h"
#include "partsfn/commands/menu_loop.h"
#include "partsfn/commands/menu_updates.h"
#include "partsfn/commands/prompt_step.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/status_messages.h"
#include "partsfn/model/drawing_calls.h"
#include "partsfn/model/drawing_ids.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/upper_calls.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/drawing_manager.h"
#include "platform/coreutil/library_names.h"
#include "platform/coreutil/model_filing.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Lets the user set the library location by key-in or by selection, and runs the neighbouring
// choices of a library, part, drawing or view. A key-in is split into fields, laid over a local
// copy of the global values and checked. That copy is written back in full only once the check of
// the drawing has passed. A selection works on the global values themselves, so the copy is read
// again after it. Two forms run side by side, volume with group and user, or workstation drive
// with directory and file. Refusals are shown where they arise, and the result code tells the
// caller whether to go on.
constexpr int32_t kLocKeyinChars = 80;
constexpr int32_t kLocLocationStored = 2061;
constexpr int32_t kLocVolumeRefused = 2001, kLocPrivilegeRefused = 2038, kLocCheckRefused = 2039, kLocCheckFailed = 2045,
                  kLocNoMatch = 2046, kLocBadPath = 2017, kLocBadFile = 2018, kLocCancelled = 3001, kLocNoMemory = 212;
constexpr int32_t kLocVolumeWidth = 4, kLocGroupWidth = 4, kLocUserWidth = 6, kLocDrawingWidth = 27, kLocNameChars = 20,
                  kLocFileChars = 24, kLocDirectoryChars = 255;
constexpr int32_t kLocLibrarySlot = 6;

MsgId loc_msg(uint32_t block, uint32_t number) { return parts_message_id(block, number); }
MsgId loc_msg7(uint32_t number) { return parts_message_id(kPartsMessageBlock, number); }

// The seven global values the command works on.
struct Location {
  // The fields have fixed widths and no terminator of their own: a 4-character group fills its
  // array, so they have to be read through loc_text.
  unsigned char volume;
  char group[4];
  char user[6];
  char drawing[20];
  unsigned char drive;
  char directory[255];
  char file[24];
};

void loc_read(Location* l) {
  std::memset(l, 0, sizeof *l);
  C_parts_paglval(PARTS_GV_GET, 1, &l->volume);
  C_parts_paglval(PARTS_GV_GET, 2, l->group);
  C_parts_paglval(PARTS_GV_GET, 3, l->user);
  C_parts_paglval(PARTS_GV_GET, 4, l->drawing);
  C_parts_paglval(PARTS_GV_GET, 17, &l->drive);
  C_parts_paglval(PARTS_GV_GET, 18, l->directory);
  C_parts_paglval(PARTS_GV_GET, 19, l->file);
}

// Without with_names the drawing and file values stay as they are, which suits a key-in that gave
// a pattern instead of a name. The work is done on a copy, so the caller's location isn't touched.
void loc_store(const Location& l, bool with_names) {
  Location c = l;
  C_parts_paglval(PARTS_GV_SET, 1, &c.volume);
  C_parts_paglval(PARTS_GV_SET, 2, c.group);
  C_parts_paglval(PARTS_GV_SET, 3, c.user);
  C_parts_paglval(PARTS_GV_SET, 17, &c.drive);
  C_parts_paglval(PARTS_GV_SET, 18, c.directory);
  if (!with_names) return;
  C_parts_paglval(PARTS_GV_SET, 4, c.drawing);
  C_parts_paglval(PARTS_GV_SET, 19, c.file);
}

// A fixed-width field as a terminated text cut after its last non-blank.
std::string loc_text(const char* field, size_t width) {
  // The length is bounded by the width because a full field has no zero. A group field of "AB" and
  // two blanks gives "AB", and a blank field gives an empty text.
  std::string s(field, strnlen(field, width));
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// Pads with blanks and adds no terminator; a text longer than the field is cut at its width.
void loc_put(char* field, size_t width, const std::string& text) {
  std::memset(field, ' ', width);
  std::memcpy(field, text.data(), std::min(width, text.size()));
}

std::string loc_upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF, which a plain char above 127 can be.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A text piece cut after its last blank: trailing blanks go, leading stay.
std::string loc_cut(const char* text, int32_t from, int32_t to) {
  std::string s(text + from, text + to);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Keeps one char of the room for the terminator, so a longer text is cut to room - 1 characters.
void loc_copy(char* out, size_t room, const std::string& s) {
  std::memcpy(out, s.data(), std::min(room - 1, s.size()));
  out[std::min(room - 1, s.size())] = '\0';
}

// Every run of "*" shortened to one; a "," ends a run.
std::string loc_shorten(const std::string& s) {
  // The last character written decides: "A**B*" becomes "A*B*", since the second "*" follows one
  // already in the output.
  std::string out;
  for (char c : s)
    if (c != '*' || out.empty() || out.back() != '*') out += c;
  return out;
}

// The keyed text goes back to the entry line before the message is shown, so that the user can
// correct it; without a text the entry line is left alone.
void loc_refuse(int32_t* refusal, MsgId message, const char* text = nullptr, int32_t length = 0) {
  if (text) DLM_attn_edttxt(length, text);
  parts_show_refusal(refusal, message);
}

// The name pattern of the data-manager form: 0 with the pattern kept for
// the library list, else 2046.
int32_t loc_name_pattern(const Location& l, const std::string& name) {
  // The name passes through a chain in which each call works on the result of the one before, and
  // the shortened pattern is stored only at the end. A failure on the way therefore leaves the
  // library slot as it was.
  char pattern[kLocNameChars + 1] = {};
  const std::string group = loc_text(l.group, sizeof l.group);
  if (C_flut_wildck(l.volume, group.c_str(), name.c_str(), pattern) != 0) return kLocNoMatch;
  char ruler[kPartsDwgIdBytes] = {}, fixed[kPartsDwgIdBytes] = {};
  if (C_parts_cvtdwid(7, "", ruler) != 0 || C_parts_cvtdwid(2, ruler, fixed) != 0) return kLocNoMatch;
  const std::string shortened = loc_shorten(pattern);
  char full[kPartsDwgIdBytes] = {}, text[kPartsDwgIdBytes] = {};
  if (C_flut_pnfnlex(l.volume, group.c_str(), fixed, shortened.c_str(), full) != 0) return kLocNoMatch;
  if (C_parts_cvtdwid(1, full, text) != 0) return kLocNoMatch;
  return C_flut_drwwld(kLocLibrarySlot, loc_shorten(text).c_str()) == 0 ? 0 : kLocNoMatch;
}

// The key-in of the data-manager form into the local copy.
int32_t loc_keyin_volume_form(Location* l, bool wildcard, bool* present, int32_t* refusal) {
  char text[kLocKeyinChars + 1] = {};
  int32_t length = -1;
  if (DLM_attn_keytext(kLocKeyinChars, &length, text) != 0 || length < 0) {
    loc_refuse(refusal, loc_msg7(31));
    return 2;
  }
  // The split clears the record itself before it reads the text, so a mask bit is set only for a
  // field that was given and isn't empty.
  PartsLibKeyin k{};
  if (int32_t rc = parts_libloc_split(text, length, &k); rc != 0) {
    loc_refuse(refusal, loc_msg7(322), text, length);
    return rc;
  }
  if (k.mask & PARTS_LIB_VOLUME) {
    const std::string name = loc_upper(k.volume);
    const int volume = IDM_idm_vvtbl_vvfind(name.c_str());
    char data[kDrmVolumeDataBytes] = {}, detail[kDrmVolumeDetailBytes] = {};
    // A volume number of 0 means that the name is not in the table; it is tested first so that the
    // volume call isn't made with it.
    if (volume == 0 || C_parts_dwghtvol(0x10001, volume, data, detail) != 0) {
      loc_refuse(refusal, loc_msg(25, 421), text, length);
      return kLocVolumeRefused;
    }
    l->volume = static_cast<unsigned char>(volume);
  }
  if (k.mask & PARTS_LIB_GROUP) loc_put(l->group, sizeof l->group, loc_upper(k.group));
  if (k.mask & PARTS_LIB_USER) loc_put(l->user, sizeof l->user, loc_upper(k.user));
  // Taken after the keyed fields were laid over the copy, so the privilege checks see the
  // combination that will be used, even when only one of the two was keyed.
  const std::string group = loc_text(l->group, sizeof l->group), user = loc_text(l->user, sizeof l->user);
  if (C_parts_ckdwgprv(0, l->volume, group.c_str(), user.c_str()) != 0) {
    loc_refuse(refusal, loc_msg(25, 424), text, length);
    return kLocPrivilegeRefused;
  }
  if (C_parts_ckdwgprv(1, l->volume, group.c_str(), user.c_str()) != 0) {
    loc_refuse(refusal, loc_msg7(357), text, length);
    return kLocPrivilegeRefused;
  }
  C_parts_paglval(PARTS_GV_SET, 2, l->group);
  C_parts_paglval(PARTS_GV_SET, 3, l->user);
  // Nothing more to check without a name: present stays false, and the caller stores the location
  // and answers 2061.
  if (!(k.mask & PARTS_LIB_NAME)) return 0;
  const std::string drawing = loc_upper(k.drawing);
  // A text that gives no pattern is no error here; it falls through and is checked as an ordinary
  // drawing name. A pattern that was kept makes the caller go on with the selection.
  if (wildcard && loc_name_pattern(*l, drawing) == 0) {
    parts_msg_dwgid(21, "");
    return kLocLocationStored;
  }
  const int32_t rc =
      C_flut_chkpnfn(l->volume, group.c_str(), drawing.c_str(), static_cast<int32_t>(drawing.size()));
  if (rc != 0) {
    loc_refuse(refusal, loc_msg7(322), text, length);
    return rc;
  }
  loc_put(l->drawing, sizeof l->drawing, drawing.substr(0, kLocNameChars));
  *present = true;
  return 0;
}

// The key-in of the workstation form into the local copy.
int32_t loc_keyin_workstation(Location* l, bool wildcard, bool* present, int32_t* refusal) {
  char text[kLocKeyinChars + 1] = {};
  int32_t length = -1;
  if (DLM_attn_keytext(kLocKeyinChars, &length, text) != 0 || length < 0) {
    loc_refuse(refusal, loc_msg7(31));
    return 2;
  }
  // Both pieces are cut from the one keyed text of at most 80 characters, so each fits with its
  // terminator.
  char path[kLocKeyinChars + 1] = {}, file[kLocKeyinChars + 1] = {};
  int32_t mask = 0;
  int32_t rc = parts_libloc_split_ws(text, length, path, file, &mask);
  char drive[64] = {}, directory[kLocDirectoryChars + 1] = {};
  int volume = 0;
  if (rc == 0 && (mask & PARTS_LIB_VOLUME)) {
    // The path is split first because the drive it yields is what the volume number is looked up
    // from; 0 stands for no such drive.
    if (C_flut_pathck_os(path, drive, directory) != 0 || (volume = CFU_osut_getdrv(drive)) == 0) rc = kLocBadPath;
  }
  // The length is tested here because loc_put would cut a longer name to 24 characters without a
  // word.
  if (rc == 0 && std::strlen(file) > static_cast<size_t>(kLocFileChars)) rc = kLocBadFile;
  if (rc != 0) {
    // One exit serves the path, the file and the split errors, and the code picks the message: 384
    // for 2017, 385 for 2018, else 322.
    loc_refuse(refusal, loc_msg7(rc == kLocBadPath ? 384 : rc == kLocBadFile ? 385 : 322), text, length);
    return rc;
  }
  if (mask & PARTS_LIB_VOLUME) {
    if (C_parts_ckdwgvol(0x10003, volume) != 0) {
      loc_refuse(refusal, loc_msg7(384), text, length);
      return kLocVolumeRefused;
    }
    // A workstation location has no group: the group is passed empty and the directory takes the
    // user's place. loc_check passes them in the same way.
    if (C_parts_ckdwgprv(0, volume, "", directory) != 0 || C_parts_ckdwgprv(1, volume, "", directory) != 0) {
      loc_refuse(refusal, loc_msg7(384), text, length);
      return kLocPrivilegeRefused;
    }
    l->drive = static_cast<unsigned char>(volume);
    loc_put(l->directory, sizeof l->directory, directory);
  }
  if (!(mask & PARTS_LIB_NAME)) return 0;
  const std::string name = loc_upper(file);
  // Only a name with a "*" is taken as a pattern; with the wildcard setting off, such a name goes
  // to the ordinary name check.
  if (wildcard && name.find('*') != std::string::npos) {
    C_flut_drwwld_os(kLocLibrarySlot, name.c_str());
    parts_msg_dwgid(21, "");
    return kLocLocationStored;
  }
  const std::string dir = loc_text(l->directory, sizeof l->directory);
  if (C_flut_chkpnfn(l->drive, dir.c_str(), name.c_str(), static_cast<int32_t>(name.size())) != 0) {
    loc_refuse(refusal, loc_msg7(322), text, length);
    return kLocCheckFailed;
  }
  loc_put(l->file, sizeof l->file, name);
  *present = true;
  return 0;
}

// The check of a location with a drawing.
int32_t loc_check(const Location& l, bool workstation, int32_t* refusal) {
  const int32_t volume = workstation ? l.drive : l.volume;
  if (C_parts_ckdwgvol(workstation ? 0x10003 : 0x10001, volume) != 0) {
    loc_refuse(refusal, workstation ? loc_msg7(384) : loc_msg(25, 421));
    return kLocVolumeRefused;
  }
  const std::string group = workstation ? "" : loc_text(l.group, sizeof l.group);
  const std::string user = workstation ? loc_text(l.directory, sizeof l.directory) : loc_text(l.user, sizeof l.user);
  const std::string name = workstation ? loc_text(l.file, sizeof l.file) : loc_text(l.drawing, sizeof l.drawing);
  int32_t flags = 0;
  char area[16] = {};
  const int32_t code = C_drm_drmchk(30, volume, group.c_str(), user.c_str(), name.c_str(), &flags, area);
  // The manager's codes are folded into a few results of this command: 20, 65 and 90 all become
  // 2039, 60 becomes 2038 and an unlisted code 2045.
  switch (code) {
    case 0: break;
    case 20:
    case 65:
    case 90: loc_refuse(refusal, loc_msg7(357)); return kLocCheckRefused;
    case 60: loc_refuse(refusal, loc_msg(25, 80)); return kLocPrivilegeRefused;
    default: loc_refuse(refusal, loc_msg(25, 430)); return kLocCheckFailed;
  }
  // Bit 0 makes the user confirm. The drawing's name is put up for the duration of the question,
  // and an answer other than 0 ends the check with 3001 and no refusal message.
  if (flags & 1) {
    parts_msg_libdwg(21, name.c_str());
    const int32_t answer = C_flut_call_cb(2, volume, 0, 0, 0, 0, 0);
    parts_msg_libdwg(11, name.c_str());
    if (answer != 0) return kLocCancelled;
  }
  return 0;
}

// The selection dialog's result as the step shows it.
MsgId loc_selection_message(int32_t rc) {
  switch (rc) {
    case 205: return loc_msg(25, 506);
    case kLocVolumeRefused: return loc_msg(25, 421);
    case 2005:
    case 2022: return loc_msg(25, 430);
    case kLocPrivilegeRefused: return loc_msg7(357);
    case kLocNoMatch: return loc_msg(25, 474);
    case 2100: return loc_msg(25, 80);
    default: return loc_msg7(30);
  }
}

// The results the four choices pass without a message.
bool loc_passes(int32_t rc) { return rc == 0 || rc == 5 || rc == 6 || rc == kLocCancelled; }

}  // namespace

extern "C" {

// Reads "volume:group,user/drawing" from left to right, with limits of 4, 4, 6 and 27 characters.
// "V1:GRP,USR/GEAR" fills all four fields, "GEAR" only the drawing, and "V1:/GEAR" the volume and
// the drawing. The record is filled at the very end, so after an error it is all zeros.
int32_t parts_libloc_split(const char* text, int32_t length, PartsLibKeyin* out) {
  std::memset(out, 0, sizeof *out);
  if (length <= 0) return 2011;
  int32_t end = length;
  while (end > 0 && text[end - 1] == ' ') --end;
  if (end == 0) return 2012;
  // These flags tell that a field was passed, which is not the same as being non-empty: ":GRP"
  // passes the volume but leaves it empty. The separators depend on the flags, the mask on the
  // texts.
  bool volume_read = false, group_read = false, user_read = false;
  std::string volume, group, user, drawing;
  bool have_drawing = false;
  // The drawing name from a position to the end.
  auto rest_is_drawing = [&](int32_t from) {
    drawing = loc_cut(text, from, end);
    have_drawing = true;
  };
  // Nothing was given before the field: a field too long is then read as
  // the drawing name.
  auto first_field = [&]() { return volume.empty() && group.empty() && user.empty(); };
  for (int32_t p = 0;;) {
    int32_t at = p;
    char sep = 0;
    for (; at < end && !sep; ++at) {
      const char c = text[at];
      // A separator counts only while its field can still come, so later ones belong to the text:
      // once the volume is read, another ":" is an ordinary character.
      if ((c == ':' && !volume_read && !group_read && !user_read) || (c == ',' && !group_read && !user_read) ||
          (c == '/' && !user_read))
        sep = c;
    }
    // The loop steps once more after it finds a separator; this moves the position back onto it.
    if (sep) --at;
    // The last field has no separator after it, so its meaning follows from what was read before:
    // the user after a group, the group after a volume, else the drawing.
    if (!sep) {
      const std::string field = loc_cut(text, p, end);
      if (group_read) {
        if (field.size() > static_cast<size_t>(kLocUserWidth)) return 2003;
        user = field;
      } else if (volume_read) {
        if (field.size() > static_cast<size_t>(kLocGroupWidth)) {
          // With a volume given, as in "V1:GROUPS", the long group is an error; with an empty one,
          // as in ":GROUPS", the text "GROUPS" is taken as the drawing.
          if (!first_field()) return 2002;
          rest_is_drawing(p);
        } else {
          group = field;
        }
      } else {
        rest_is_drawing(p);
      }
      break;
    }
    const std::string field = loc_cut(text, p, at);
    if (sep == ':') {
      if (field.size() > static_cast<size_t>(kLocVolumeWidth)) {
        // More than 4 characters before the ":" cannot be a volume, so the whole text, colon
        // included, becomes the drawing name.
        rest_is_drawing(0);
        break;
      }
      volume = field;
      volume_read = true;
    } else if (sep == ',') {
      // A "," has a meaning only after a volume; "A,B" is therefore one drawing name.
      if (!volume_read) {
        rest_is_drawing(p);
        break;
      }
      if (field.size() > static_cast<size_t>(kLocGroupWidth)) {
        if (!first_field()) return 2002;
        rest_is_drawing(p);
        break;
      }
      group = field;
      group_read = true;
    } else {
      if (group_read) {
        if (field.size() > static_cast<size_t>(kLocUserWidth)) {
          if (!first_field()) return 2003;
          rest_is_drawing(p);
          break;
        }
        user = field;
        user_read = true;
      } else if (!field.empty()) {
        // A name before a "/" that no group precedes is no field of the
        // location: refused rather than dropped.
        return 2005;
      }
      rest_is_drawing(at + 1);
      // A "/" announces a drawing, so "V1:GRP,USR/" with nothing after it is refused.
      if (drawing.empty()) return 2005;
      break;
    }
    p = at + 1;
  }
  if (have_drawing && drawing.size() > static_cast<size_t>(kLocDrawingWidth)) return 2005;
  // The mask is set from the texts, so an empty field counts as not given and the caller keeps its
  // current value.
  if (!volume.empty()) out->mask |= PARTS_LIB_VOLUME;
  if (!group.empty()) out->mask |= PARTS_LIB_GROUP;
  if (!user.empty()) out->mask |= PARTS_LIB_USER;
  if (!drawing.empty()) out->mask |= PARTS_LIB_NAME;
  loc_copy(out->volume, sizeof out->volume, volume);
  loc_copy(out->group, sizeof out->group, group);
  loc_copy(out->user, sizeof out->user, user);
  loc_copy(out->drawing, sizeof out->drawing, drawing);
  return 0;
}

// The first blank outside quotes parts the path from the file name, so a path with blanks has to
// be quoted: "C:\MY PARTS" in quotes, then GEAR, gives the path C:\MY PARTS and the file GEAR.
// Neither output has a size, so each must have room for length + 1 chars, and length must not be
// negative.
int32_t parts_libloc_split_ws(const char* text, int32_t length, char* path, char* file, int32_t* mask) {
  path[0] = file[0] = '\0';
  *mask = 0;
  bool quoted = false;
  int32_t blank = -1;
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] == '"') quoted = !quoted;
    else if (text[i] == ' ' && !quoted && blank < 0) blank = i;
  }
  // An open quote would hide the blanks after it, so the border between path and file could not be
  // told.
  if (quoted) return 2012;
  auto unquoted = [&](int32_t from, int32_t to) {
    std::string s;
    for (int32_t i = from; i < to; ++i)
      if (text[i] != '"') s += text[i];
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  std::string p, f;
  if (blank >= 0) {
    // Skips the whole run of blanks, so that several of them between the two pieces don't end up
    // in front of the file name.
    int32_t from = blank;
    while (from < length && text[from] == ' ') ++from;
    p = unquoted(0, blank);
    f = unquoted(from, length);
  } else if (std::memchr(text, ':', static_cast<size_t>(length))) {
    p = unquoted(0, length);
  } else {
    f = unquoted(0, length);
  }
  std::memcpy(path, p.data(), p.size());
  path[p.size()] = '\0';
  std::memcpy(file, f.data(), f.size());
  file[f.size()] = '\0';
  // A path stands for volume and group together, so both bits are set; the user bit is not used in
  // this form.
  if (!p.empty()) *mask |= PARTS_LIB_VOLUME | PARTS_LIB_GROUP;
  if (!f.empty()) *mask |= PARTS_LIB_NAME;
  return 0;
}

int32_t parts_library_location(int32_t attention, int32_t* refusal) {
  const bool workstation = parts_location_form() == kPartsLocationWorkstation;
  const bool wildcard = C_parts_gtvarflg(1) != 0;
  Location l{};
  loc_read(&l);
  // Two flags steer the end: present says that there is a drawing to check, keyed that the local
  // copy is newer than the global values and must be stored.
  bool present = false, keyed = attention == DLM_ATTN_KEYIN;
  if (attention == DLM_ATTN_KEYIN) {
    const int32_t rc = workstation ? loc_keyin_workstation(&l, wildcard, &present, refusal)
                                   : loc_keyin_volume_form(&l, wildcard, &present, refusal);
    if (rc == kLocLocationStored) {
      // The selection reads the global values, so the keyed location has to be stored before it;
      // the names are left out because only a pattern was given. Turning the attention into a
      // reply sends control on to the selection below.
      loc_store(l, false);
      attention = DLM_ATTN_REPLY;
      keyed = false;
    } else if (rc != 0) {
      return rc;
    }
  } else if (attention != DLM_ATTN_REPLY) {
    return kLocNoMemory;
  }
  if (attention == DLM_ATTN_REPLY) {
    parts_msg_libloc(11);
    parts_msg_dwgid(11, "");
    const int32_t rc = parts_check_libloc();
    if (rc == kLocNoMemory) return C_parts_dsperror(1);
    // 4, 5, 6 and 3001 are returned without a message.
    if (rc != 0 && rc != 4 && rc != 5 && rc != 6 && rc != kLocCancelled)
      parts_show_refusal(refusal, loc_selection_message(rc));
    if (rc != 0) return rc;
    parts_msg_libloc(21);
    present = true;
    // The selection has changed the global values, so the copy is stale and is read again before
    // the check.
    loc_read(&l);
  }
  if (present) {
    if (const int32_t rc = loc_check(l, workstation, refusal); rc != 0) {
      // A refused key-in is fetched once more and put back on the entry line. A selected location
      // has no keyed text to give back.
      if (keyed) {
        char text[kLocKeyinChars + 1] = {};
        int32_t length = -1;
        DLM_attn_keytext(kLocKeyinChars, &length, text);
        if (length > 0) DLM_attn_edttxt(length, text);
        const std::string name = workstation ? loc_text(l.file, sizeof l.file) : loc_text(l.drawing, sizeof l.drawing);
        parts_msg_libdwg(21, name.c_str());
      }
      return rc;
    }
  }
  // Reached only after the check, or when there was no drawing to check, so a refused key-in
  // doesn't get this far. Without a drawing the result is 2061, which makes the command ask again.
  if (keyed) loc_store(l, true);
  return present ? 0 : kLocLocationStored;
}

int32_t parts_libloc_command(int32_t* refusal) {
  // The drawing and file names are kept because the prompt may change them several times before
  // the user leaves it; they are put back unless the command ends with 0.
  char kept_drawing[20], kept_file[24];
  C_parts_paglval(PARTS_GV_GET, 4, kept_drawing);
  C_parts_paglval(PARTS_GV_GET, 19, kept_file);
  const bool workstation = parts_location_form() == kPartsLocationWorkstation;
  const bool wildcard = C_parts_gtvarflg(1) != 0;
  DLM_msg_clrlin(2);
  const auto ask = [&] {
    C_parts_dspmsg(workstation ? loc_msg7(wildcard ? 383 : 382) : loc_msg7(wildcard ? 321 : 76));
    parts_msg_libloc(21);
    parts_msg_dwgid(21, "");
    return parts_steps::Wait{0, 0xC};
  };
  const int32_t rc = parts_steps::prompt_step_asking(refusal, {}, ask, [&](int32_t code) {
    // Another attention ends the prompt with its own code, so the kept names are restored after
    // it.
    if (code != DLM_ATTN_KEYIN && code != DLM_ATTN_REPLY) return code;
    const int32_t located = parts_library_location(code, refusal);
    // 0, 5 and 6 end the prompt; any other result, a refusal as well as 2061 for a location
    // without a drawing, asks again.
    return located == 0 || located == 5 || located == 6 ? located : parts_steps::kAgain;
  });
  parts_msg_dwgid(11, "");
  if (rc != 0) {
    C_parts_paglval(PARTS_GV_SET, 4, kept_drawing);
    C_parts_paglval(PARTS_GV_SET, 19, kept_file);
  }
  return rc;
}

int32_t parts_libloc_keyed(int32_t form, PartsKeyedDrawing* kept, int32_t* refusal) {
  // On a result other than 0 the caller's record is left untouched.
  const int32_t rc = parts_libloc_command(refusal);
  if (rc != 0) return rc;
  kept->given = 1;
  if (form == kPartsLocationWorkstation) C_parts_paglval(PARTS_GV_GET, 19, kept->file);
  else C_parts_paglval(PARTS_GV_GET, 4, kept->drawing);
  return 0;
}

int32_t parts_libpart_tree(int32_t* refusal, PartId* id) {
  parts_msg_library(21);
  int32_t volume = 0;
  char group_field[4] = {}, user_field[6] = {};
  C_parts_paglval(PARTS_GV_GET, 14, &volume);
  C_parts_paglval(PARTS_GV_GET, 15, group_field);
  C_parts_paglval(PARTS_GV_GET, 16, user_field);
  // Only the low byte is the volume number, as in the one-byte field that Location uses for its
  // volume.
  volume &= 0xFF;
  const std::string group = loc_text(group_field, sizeof group_field);
  const std::string user = loc_text(user_field, sizeof user_field);
  if (C_parts_ckdwgvol(0x10001, volume) != 0) {
    loc_refuse(refusal, loc_msg(25, 421));
    return kLocVolumeRefused;
  }
  if (C_parts_ckdwgprv(1, volume, group.c_str(), user.c_str()) != 0) {
    loc_refuse(refusal, loc_msg7(357));
    return kLocPrivilegeRefused;
  }
  int32_t rc = 0;
  // 2050 asks for the tree to be shown again, with a cleared part each time; any other result ends
  // the loop.
  do {
    ElemPtr part{0, 0};
    rc = C_parts_dsptree(PARTS_TREE_LIBRARY, 1, 0, nullptr, &part, id);
  } while (rc == 2050);
  if (loc_passes(rc)) return rc;
  switch (rc) {
    case kLocNoMemory: return C_parts_dsperror(1);
    case 205: loc_refuse(refusal, loc_msg(25, 506)); break;
    case 2022: loc_refuse(refusal, loc_msg7(26)); break;
    case 2100: loc_refuse(refusal, loc_msg(25, 80)); break;
    default: loc_refuse(refusal, loc_msg7(30)); break;
  }
  return rc;
}

int32_t parts_libdwg_tree(int32_t* refusal, ElemPtr* part, PartId* id) {
  DLM_msg_clrlin(2);
  *part = ElemPtr{0, 0};
  const int32_t rc = C_parts_dsptree(PARTS_TREE_DRAWING, 1, 0, nullptr, part, id);
  // The drawing tree has one more refusal of its own than the library tree, 261; running out of
  // memory is reported through the general error display, whose result is returned.
  if (loc_passes(rc)) return rc;
  switch (rc) {
    case kLocNoMemory: return C_parts_dsperror(1);
    case 205: loc_refuse(refusal, loc_msg(25, 506)); break;
    case 261: loc_refuse(refusal, loc_msg(25, 475)); break;
    case 2022: loc_refuse(refusal, loc_msg7(26)); break;
    case 2100: loc_refuse(refusal, loc_msg(25, 80)); break;
    default: loc_refuse(refusal, loc_msg7(30)); break;
  }
  return rc;
}

int32_t parts_choose_library(int32_t row, int32_t item, int32_t* refusal) {
  // The menu item is marked with 21 here and released with 11 right after the choice, before any
  // return, so that no result leaves it marked.
  C_parts_graymenu(21, row, item);
  char name[kPartsTextBytes] = {};
  C_parts_gtdspmsg(7, name);
  MsgTextRecord t{};
  // A library name has at most 8 characters and may fill them without a zero, hence the bounded
  // length.
  t.length = static_cast<int32_t>(strnlen(name, 8));
  std::memcpy(t.text, name, static_cast<size_t>(t.length));
  C_parts_dspmsga(loc_msg7(21), t);
  DLM_msg_mmdisp();
  const int32_t rc = parts_pick_library(1, 0);
  C_parts_graymenu(11, row, item);
  if (loc_passes(rc)) return rc;
  switch (rc) {
    case kLocNoMemory: return C_parts_dsperror(1);
    case 205: loc_refuse(refusal, loc_msg(25, 506)); break;
    case 2100: loc_refuse(refusal, loc_msg(25, 80)); break;
    default: loc_refuse(refusal, loc_msg7(30)); break;
  }
  return rc;
}

int32_t parts_libdwg_view(int32_t* refusal, ElemPtr* view) {
  // Global value 6 is kept across the choice and put back at the end. The function has a single
  // exit for that reason: a return on a failed check would have to restore it too.
  char kept[2] = {};
  C_parts_paglval(PARTS_GV_GET, 6, kept);
  Location l{};
  loc_read(&l);
  const std::string group = loc_text(l.group, sizeof l.group), user = loc_text(l.user, sizeof l.user);
  int32_t rc = 0;
  if (C_parts_ckdwgvol(0x10001, l.volume) != 0) rc = kLocVolumeRefused;
  else if (C_parts_ckdwgprv(1, l.volume, group.c_str(), user.c_str()) != 0) rc = kLocPrivilegeRefused;
  if (rc == 0) {
    DLM_msg_clrlin(2);
    rc = parts_pick_view(0, view);
  }
  // A refused volume or privilege skips the choice and arrives here with its code, so it is shown
  // in the same way as a failure of the choice itself.
  if (!loc_passes(rc)) {
    if (rc == kLocNoMemory) rc = C_parts_dsperror(1);
    else parts_show_refusal(refusal, loc_selection_message(rc));
  }
  C_parts_paglval(PARTS_GV_SET, 6, kept);
  return rc;
}

}  // extern "C"

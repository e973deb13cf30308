// qvparts applist: the parts list written into a stored drawing's
// application data and read back.
#include "tools/qvparts/applist_commands.h"

#include <string.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "idmsys/sys/file_system.h"
#include "idmsys/sys/line_file.h"
#include "partsfn/model/applist.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_model.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "tools/qvparts/server_session.h"
#include "tools/qvparts/messages.h"

namespace qvparts {

namespace {

int applist_fail(const std::string& message) { return refuse(message); }

std::string field(const char* p, size_t n) {
  // The length is bounded by n because a field that fills its whole width has no terminating zero.
  // Blank padding is then cut from the end: an 8-character field holding "AB" and six blanks gives
  // "AB", and an all-blank field gives "".
  std::string s(p, strnlen(p, n));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

int write_list(const char* drawing, const Location& at) {
  int32_t model = 0;
  int rc = coreutil_host::load_drawing(drawing, &model);
  if (rc != coreutil_host::kDrawingOk)
    return applist_fail(std::string(drawing) + ": " + coreutil_host::drawing_result_text(rc));
  // The loaded model's number is not handed to C_parts_aplgen, so the drawing has to be made the
  // active model before that call.
  C_mltmi_miactv(model);
  PARTSC3.batch = 1;
  char name[21];
  // Pads the model name with blanks to exactly 20 characters, the 21st byte being the terminating
  // zero: "M1" gets 18 blanks behind it. A longer name is cut at 20.
  std::snprintf(name, sizeof name, "%-20s", at.name.c_str());
  int32_t length = 0;
  int32_t result = C_parts_aplgen(0, at.volume, at.group.c_str(), at.user.c_str(), name, &length);
  if (result != PARTS_OK) return applist_fail("writing the parts list failed: parts result " + std::to_string(result));
  std::printf("parts list of %s written: %d bytes\n", drawing, length);
  return 0;
}

int read_list(const Location& at) {
  std::string host, dir;
  if (!volume_place(at.volume, host, dir)) return applist_fail("no such volume");
  int32_t file = 0, count = 0;
  char work[SYS_PATH_SIZE] = {};
  int32_t result = C_parts_aplextrc(0, 0, host.c_str(), dir.c_str(), at.group.c_str(), at.user.c_str(),
                                    at.name.c_str(), &file, work, &count);
  if (result != PARTS_OK) return applist_fail("reading the parts list failed: parts result " + std::to_string(result));
  std::vector<char> record(kAplRecordBytes);
  // One record stands ahead of the parts and is read only to step over it; its contents are not
  // used. The file must therefore hold count + 1 records, and even a list of no parts needs this
  // one.
  bool ok = SYS_file_read(file, record.data(), kAplRecordBytes) == kAplRecordBytes;
  for (int32_t i = 1; ok && i <= count; ++i) {
    if (SYS_file_read(file, record.data(), kAplRecordBytes) != kAplRecordBytes) {
      ok = false;
      break;
    }
    // The record is a plain run of bytes, so the three numbers at offsets 0, 4 and 8 are copied
    // out instead of being read through a cast pointer, which would break the aliasing rules.
    int32_t element, level, kind;
    std::memcpy(&element, record.data(), 4);
    std::memcpy(&level, record.data() + 4, 4);
    std::memcpy(&kind, record.data() + 8, 4);
    std::string id = field(record.data() + 12, kPartIdChars), suffix = field(record.data() + 28, kPartSuffixChars);
    // The text area at offset 40 is laid out by kind. A reference part holds two fields there, 8
    // characters from 44 and 40 characters from 52, shown joined by a slash; other kinds hold one
    // text of 60 characters.
    std::string text = kind == PART_KIND_REFERENCE ? field(record.data() + 40 + 4, 8) + "/" + field(record.data() + 52, 40)
                                                   : field(record.data() + 40, 60);
    std::string library = field(record.data() + 336, 8);
    // The empty string is padded to a width that grows by two for each level: level 1 gives no
    // indent, level 3 gives four blanks. Levels of 0 or less are held at width 0, since a negative
    // width would mean left-justified padding.
    std::printf("%*skind %d id %s%s%s element %d%s%s  \"%s\"\n", 2 * (level > 0 ? level - 1 : 0), "", kind,
                id.empty() ? "-" : id.c_str(), suffix.empty() ? "" : "|", suffix.c_str(), element,
                library.empty() ? "" : " library ", library.c_str(), text.c_str());
  }
  // The work file is closed and deleted before ok is looked at, so a short file is cleaned up as
  // well.
  SYS_file_close(file);
  SYS_file_delete(work);
  if (!ok) return applist_fail("the work file of the parts list is short");
  std::printf("%d parts\n", count);
  return 0;
}

}  // namespace

int applist(int argc, char** argv) {
  std::vector<std::string> args;
  const char* user_id = nullptr;
  for (int i = 0; i < argc; ++i) {
    // A --user with no word after it falls through to args and is left for odd_words to judge.
    // When the option is given twice, the later value holds.
    if (std::strcmp(argv[i], "--user") == 0 && i + 1 < argc)
      user_id = argv[++i];
    else
      args.emplace_back(argv[i]);
  }
  const char* kUse = "applist write DRAWING LOCATION --user USERID | read LOCATION --user USERID";
  if (args.empty()) return wrong_use("applist lacks write or read", kUse);
  bool write = args[0] == "write", read = args[0] == "read";
  if (!write && !read) return wrong_use("unknown command applist " + args[0], kUse);
  // The command word is left out of the count: write needs two more words, read one. A complaint
  // from odd_words takes precedence over a missing --user.
  std::string why = odd_words({args.begin() + 1, args.end()}, write ? 2 : 1, {"--user"});
  if (why.empty() && !user_id) why = "--user USERID is missing";
  if (!why.empty()) return wrong_use(why, kUse);
  if (int rc = start_session(user_id)) return rc;
  Location at;
  // The location is the last word in both forms, after DRAWING for write and straight after the
  // command for read.
  const std::string& where = args.back();
  if (!parse_location(where, at)) return applist_fail("no model location " + where);
  return write ? write_list(args[1].c_str(), at) : read_list(at);
}

}  // namespace qvparts

// What a drawing tells of itself without being opened: its short text (the
// list record without the name), its application-data tables, and the
// list of a GX host's group and user.  Reading them takes privilege kind 1
// on the group and user.
#include "platform/qvtcpt41/server/server_impl.h"

#include "common/sjis.h"
#include "platform/qvtcpt41/qvtcpt41.h"

namespace qvserver {

namespace {

constexpr size_t kShortTextBytes = 200, kGxRecordBytes = 180, kGxNameBytes = 20;

// A GX list's name pattern: position by position, "?" any character.
bool gx_name_match(const std::string& name, const std::string& pattern) {
  // The name is padded with blanks but the pattern with "?", so a short pattern matches by prefix:
  // "AB" accepts "AB" and "ABC", and an empty pattern accepts every name. Only the first 20 bytes
  // of either count.
  std::string n = name.substr(0, kGxNameBytes), p = pattern.substr(0, kGxNameBytes);
  n.resize(kGxNameBytes, ' ');
  p.resize(kGxNameBytes, '?');
  sys::sjis_upper(n.data());
  sys::sjis_upper(p.data());
  for (size_t i = 0; i < kGxNameBytes; ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

// The read-status character of a GX record: 1 free, 6 password, 3
// read-only, 4 locked.
char gx_status(const std::string& record) {
  // A record too short to hold byte 21, or one with another character there, counts as free.
  switch (record.size() > 21 ? record[21] : '1') {
    case '2': return '6';
    case '3': return '3';
    case '4': return '4';
    default: return '1';
  }
}

}  // namespace

// Rights are checked before the file is looked for, so a caller without the privilege gets the
// access error whether or not the drawing exists. On success p holds the place from which callers
// build the path.
int Server::Impl::enter_drawing(Session& s, const Message& m, Place& p) {
  int code = access.model(s, m, 5, false, p);
  if (code != DWG_OK || (code = access.may(p, 1)) != DWG_OK) return code;
  return regular_file(model_path(p)) ? DWG_OK : DWG_ERR_FILE_NOT_FOUND;
}

std::string Server::Impl::short_text_answer(Session& s, const Message& m) {
  Place p;
  int code = enter_drawing(s, m, p);
  if (code != DWG_OK) return Builder::answer(code).frame();
  int fd = ::open(model_path(p).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Builder::answer(errno_code(errno)).frame();
  struct stat st;
  ListedDrawing d;
  // The size comes from the open descriptor, so it belongs to the file being described even if a
  // finished write renames a new one over the path meanwhile.
  bool ok = fstat(fd, &st) == 0 && describe_drawing(fd, p.key.name, row_of(p.key).status, st.st_size, d);
  close(fd);
  if (!ok) return Builder::answer(DWG_ERR_NOT_DRAWING).frame();
  std::string text = d.record.substr(kQvListRecordSize - kShortTextBytes);
  return Builder::answer(DWG_OK).block(text.data(), text.size()).frame();
}

std::string Server::Impl::appdata_answer(Session& s, const Message& m) {
  Place p;
  int code = enter_drawing(s, m, p);
  if (code != DWG_OK) return Builder::answer(code).frame();
  // Field 6 is read for kAplItem alone; the other procedures pass 0.
  return tables_answer(m.proc, model_path(p), m.proc == qvwire::kAplItem ? m.num(6) : 0);
}

std::string Server::Impl::gx_list_answer(Session& s, const Message& m) {
  HostRow h;
  int code = access.host(m.str(0), h);
  if (code != DWG_OK) return Builder::answer(code).frame();
  if (!h.gx) return Builder::answer(DWG_ERR_NO_FUNCTION).frame();
  Account a;
  std::string group, user;
  if (!checked_name(without_blanks(m.str(1)), kGroupMax, group) ||
      !checked_name(without_blanks(m.str(2)), kUserMax, user))
    return Builder::answer(DWG_ERR_PARAM).frame();
  // The order matters: acting fills in the account that holds then tests.
  if (!access.acting(s, h, a) || !access.holds(a, group, user, 1)) return Builder::answer(DWG_ERR_ACCESS).frame();
  int32_t first = m.num(4), last = m.num(5);
  if (first < 1 || last < first) return Builder::answer(DWG_ERR_PARAM).frame();
  Place p;
  p.host = h;
  p.key = ModelKey{h.name, "", group, user, ""};
  p.user_dir = gx_dir(h.name, group, user);
  std::vector<ListedDrawing> all = models_of(p);
  std::string records;
  int32_t number = 0;
  for (const ListedDrawing& d : all) {
    if (!gx_name_match(d.name, m.str(3))) continue;
    // Positions count matching drawings from 1, not all drawings: with first 3 and last 5, the
    // third to fifth matches are sent.
    ++number;
    if (number < first || number > last) continue;
    std::string r(kGxRecordBytes, '\0');
    std::string name = d.name.substr(0, kGxNameBytes);
    name.resize(kGxNameBytes, ' ');
    r.replace(0, kGxNameBytes, name);
    if (d.flags & 2) r[20] = 'P';
    r[21] = gx_status(d.record);
    records += r;
  }
  size_t got = records.size() / kGxRecordBytes;
  // Asking for 1 to 10 with four matches sends four records and DWG_ERR_END_OF_LIST; no match
  // within the range gives DWG_ERR_FILE_NOT_FOUND. As first is at least 1, the sum cannot
  // overflow.
  int result = got == 0 ? DWG_ERR_FILE_NOT_FOUND
                        : got < static_cast<size_t>(last - first + 1) ? DWG_ERR_END_OF_LIST : DWG_OK;
  return Builder::answer(result).block(records.data(), records.size()).frame();
}

}  // namespace qvserver

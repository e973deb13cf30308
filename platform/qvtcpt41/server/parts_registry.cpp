// The parts registry of a library location: the 340-byte records of the
// parts filed into a library of a volume's group and user, kept in the
// bookkeeping as they were registered (their words big-endian), counted
// and found by part id and suffix a page at a time.  Reading them takes
// privilege kind 1 on the group and user.
#include "platform/qvtcpt41/server/server_impl.h"

namespace qvserver {

namespace {

constexpr size_t kRegistryRecordBytes = 340;
constexpr size_t kPartIdBytes = 16, kSuffixBytes = 4;
constexpr size_t kRecordIdAt = 52, kRecordSuffixAt = 68;
constexpr size_t kLibraryMax = 8;
constexpr int32_t kFindMost = 10;  // records of one answer

bool filled_with(const std::string& text, size_t at, size_t n, char c) {
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at),
                     text.begin() + static_cast<std::ptrdiff_t>(at + n), [c](char x) { return x == c; });
}

// Whether a record's id and suffix match a 20-byte key: each half of the
// key filled with the separator matches any.
bool registration_matches(const std::string& record, const std::string& key, char separator) {
  if (record.size() != kRegistryRecordBytes) return false;
  bool any_id = filled_with(key, 0, kPartIdBytes, separator);
  bool any_suffix = filled_with(key, kPartIdBytes, kSuffixBytes, separator);
  if (!any_id && record.compare(kRecordIdAt, kPartIdBytes, key, 0, kPartIdBytes) != 0) return false;
  return any_suffix || record.compare(kRecordSuffixAt, kSuffixBytes, key, kPartIdBytes, kSuffixBytes) == 0;
}

}  // namespace

int Server::Impl::enter_registry(Session& s, const Message& m, ModelKey& library) {
  Place p;
  Account a;
  int code = enter_model(s, m, 5, false, p, a);
  if (code != DWG_OK) return code;
  if (p.key.name.size() > kLibraryMax) return DWG_ERR_PARAM;
  if (!allowed(a, p.key.group, p.key.user, 1)) return DWG_ERR_ACCESS;
  library = p.key;
  return DWG_OK;
}

std::string Server::Impl::registry_find_answer(Session& s, const Message& m) {
  int32_t first = m.num(6), last = m.num(7);
  const std::string& key = m.str(9);
  if (first < 1 || last < first || key.size() != kPartIdBytes + kSuffixBytes)
    return Builder::answer(DWG_ERR_PARAM).frame();
  ModelKey library;
  int code = enter_registry(s, m, library);
  if (code != DWG_OK) return Builder::answer(code).frame();
  int64_t end = std::min<int64_t>(last, static_cast<int64_t>(first) + kFindMost - 1);
  char separator = static_cast<char>(m.num(8) & 0xFF);
  std::string records;
  int64_t number = 0;
  db.each_registration(library, [&](const std::string& record) {
    if (!registration_matches(record, key, separator)) return true;
    if (++number >= first) records += record;
    return number < end;
  });
  return Builder::answer(DWG_OK).block(records.data(), records.size()).frame();
}

int Server::Impl::serve_parts_registry(Session& s, const Message& m, std::string& out) {
  switch (m.proc) {
    case qvwire::kParCount: {
      if (!shaped(m, "TTTTTT")) return 0;
      ModelKey library;
      int code = enter_registry(s, m, library);
      int64_t count = code == DWG_OK ? db.count_registrations(library) : 0;
      out += answer_with(code, static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX)));
      return 1;
    }
    case qvwire::kParFind:
      if (!shaped(m, "TTTTTTIIIB")) return 0;
      out += registry_find_answer(s, m);
      return 1;
    default:
      return -1;
  }
}

}  // namespace qvserver

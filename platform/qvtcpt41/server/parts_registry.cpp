// The parts registry of a library location: the 340-byte records of the
// parts filed into a library of a volume's group and user, kept in the
// bookkeeping as they were registered (their words big-endian), counted
// and found by part id and suffix a page at a time, added, backed up and
// changed by id and suffix, and re-keyed or deleted by the 40-byte key of
// the drawing that holds them (bytes 12 to 51 of a record).  Reading them
// takes privilege kind 1 on the group and user, adding 2, changing and
// re-keying 3, deleting 4.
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

constexpr size_t kKeyAt = 12, kKeyBytes = 40, kKeyNameAt = 20, kKeyNameBytes = 20;
constexpr int32_t kAlreadyRegistered = 5001;
constexpr int32_t kAddOperation = 1, kBackupOperation = 2, kChangeOperation = 3;

// A marked key starts with a control character: 127 to 160, or 224 up.
bool key_marked(const std::string& key) {
  const auto first = static_cast<unsigned char>(key[0]);
  return first < 32 || (first >= 127 && first <= 160) || first >= 224;
}

std::string record_key(const std::string& record) { return record.substr(kKeyAt, kKeyBytes); }

bool same_id_and_suffix(const std::string& a, const std::string& b) {
  return a.compare(kRecordIdAt, kPartIdBytes + kSuffixBytes, b, kRecordIdAt, kPartIdBytes + kSuffixBytes) == 0;
}

// The plain key of a drawing: its name, then zeros.
std::string plain_key(const std::string& name) {
  std::string key(kKeyBytes, '\0');
  key.replace(0, kKeyNameBytes, name, 0, kKeyNameBytes);
  return key;
}

// Whether a registration's key is the plain key of the drawing named in the
// first 20 bytes of a plain key; the rest of a plain key may be blanks or
// zeros.
bool plain_key_of(const std::string& key, const std::string& name) {
  if (key_marked(key) || key.compare(0, kKeyNameBytes, name, 0, kKeyNameBytes) != 0) return false;
  return std::all_of(key.begin() + kKeyNameBytes, key.end(), [](char c) { return c == ' ' || c == '\0'; });
}

// A fault the tests ask for: QVSERVER_REGISTRY_FAULT="CODE:CALL" makes the
// registry call named CALL (find, add1, add2, add3, rekey or delete)
// answer CODE instead of being served.  0 when none is asked for it.
int registry_fault(const std::string& call) {
  const char* fault = std::getenv("QVSERVER_REGISTRY_FAULT");
  if (!fault) return 0;
  char* end = nullptr;
  const long code = std::strtol(fault, &end, 10);
  return end != fault && *end == ':' && call == end + 1 ? static_cast<int>(code) : 0;
}

}  // namespace

int Server::Impl::enter_registry(Session& s, const Message& m, ModelKey& library, int kind) {
  Place p;
  int code = access.model(s, m, 5, false, p);
  if (code != DWG_OK) return code;
  if (p.key.name.size() > kLibraryMax) return DWG_ERR_PARAM;
  if ((code = access.may(p, kind)) != DWG_OK) return code;
  library = p.key;
  return DWG_OK;
}

std::string Server::Impl::registry_find_answer(Session& s, const Message& m) {
  int32_t first = m.num(6), last = m.num(7);
  const std::string& key = m.str(9);
  if (first < 1 || last < first || key.size() != kPartIdBytes + kSuffixBytes)
    return Builder::answer(DWG_ERR_PARAM).frame();
  if (int fault = registry_fault("find")) return Builder::answer(fault).frame();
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

// Operation 1 adds each record unless its id and suffix are registered
// already (5001 in its result); 2 adds each as it is (a backup copy); 3
// changes the registration of each record's id and suffix to the record,
// the plain registration first, else the first that is not a backup copy,
// and adds it when there is none.  All of one call or nothing.
std::string Server::Impl::registry_add_answer(Session& s, const Message& m) {
  const int32_t operation = m.num(6);
  const std::string& records = m.str(7);
  if (operation < kAddOperation || operation > kChangeOperation || records.empty() ||
      records.size() % kRegistryRecordBytes != 0)
    return Builder::answer(DWG_ERR_PARAM).frame();
  if (int fault = registry_fault("add" + std::to_string(operation))) return Builder::answer(fault).frame();
  ModelKey library;
  int code = enter_registry(s, m, library, operation == kChangeOperation ? 3 : 2);
  if (code != DWG_OK) return Builder::answer(code).frame();
  Bookkeeping::Transaction t(db);
  std::string results;
  bool ok = t.ok();
  for (size_t at = 0; ok && at < records.size(); at += kRegistryRecordBytes) {
    const std::string record = records.substr(at, kRegistryRecordBytes);
    int32_t result = 0;
    int64_t plain = 0, other = 0;
    db.each_registration_at(library, [&](int64_t seq, const std::string& r) {
      if (r.size() != kRegistryRecordBytes || !same_id_and_suffix(r, record)) return true;
      const std::string key = record_key(r);
      if (!key_marked(key) && plain == 0) plain = seq;
      if (other == 0 && static_cast<unsigned char>(key[0]) != 0xF7 && static_cast<unsigned char>(key[0]) != 0xE7)
        other = seq;
      return true;
    });
    if (operation == kAddOperation && (plain != 0 || other != 0)) result = kAlreadyRegistered;
    else if (operation == kChangeOperation && (plain != 0 || other != 0))
      ok = db.set_registration(library, plain != 0 ? plain : other, record);
    else
      ok = db.add_registration(library, record);
    for (int b = 0; b < 4; ++b)
      results.push_back(static_cast<char>((static_cast<uint32_t>(result) >> (8 * b)) & 0xFF));
  }
  if (!ok || !t.commit()) return Builder::answer(DWG_ERR_SERVER).frame();
  return Builder::answer(DWG_OK).block(results.data(), results.size()).frame();
}

// Every registration keyed with the from key gets the to key; a marked
// from key whose bytes 20 to 39 are zero stands, as in a deletion, for
// every key of its type and process tag.  A to key of zeros makes each
// the plain key of the drawing named in its own bytes 20 to 39; one that
// would then repeat a plain registration of the same id, suffix and
// drawing is merged into it (dropped), since a backup copy made back into
// a registration that was never changed is that registration.
int Server::Impl::registry_rekey(Session& s, const Message& m, int32_t& count) {
  count = 0;
  const std::string &from = m.str(6), &to = m.str(7);
  if (from.size() != kKeyBytes || to.size() != kKeyBytes) return DWG_ERR_PARAM;
  if (int fault = registry_fault("rekey")) return fault;
  ModelKey library;
  int code = enter_registry(s, m, library, 3);
  if (code != DWG_OK) return code;
  const bool to_plain = std::all_of(to.begin(), to.end(), [](char c) { return c == '\0'; });
  const bool by_tag = key_marked(from) && filled_with(from, kKeyNameAt, kKeyNameBytes, '\0');
  Bookkeeping::Transaction t(db);
  bool ok = t.ok();
  std::vector<std::pair<int64_t, std::string>> changed;
  std::vector<std::string> plain;  // id, suffix and drawing of each plain registration
  constexpr size_t kIdAt = 52, kIdBytes = 20;
  db.each_registration_at(library, [&](int64_t seq, const std::string& r) {
    if (r.size() != kRegistryRecordBytes) return true;
    const std::string k = record_key(r);
    if (by_tag ? k.compare(0, kKeyNameAt, from, 0, kKeyNameAt) == 0 : k == from) changed.emplace_back(seq, r);
    else if (!key_marked(k)) plain.push_back(r.substr(kIdAt, kIdBytes) + k.substr(0, kKeyNameBytes));
    return true;
  });
  for (auto& [seq, r] : changed) {
    const std::string key = to_plain ? plain_key(record_key(r).substr(kKeyNameAt, kKeyNameBytes)) : to;
    const std::string held = r.substr(kIdAt, kIdBytes) + key.substr(0, kKeyNameBytes);
    if (to_plain && std::find(plain.begin(), plain.end(), held) != plain.end()) {
      ok = ok && db.delete_registration(library, seq);
      continue;
    }
    if (to_plain) plain.push_back(held);
    ok = ok && db.set_registration(library, seq, r.replace(kKeyAt, kKeyBytes, key));
  }
  if (!ok || !t.commit()) return DWG_ERR_SERVER;
  count = static_cast<int32_t>(changed.size());
  return DWG_OK;
}

// A key whose bytes 20 to 39 are zero deletes every registration keyed
// with its type and process tag (bytes 0 to 19); a plain key every plain
// registration of its drawing; any other key the registrations keyed so.
int Server::Impl::registry_delete(Session& s, const Message& m, int32_t& count) {
  count = 0;
  const std::string& key = m.str(6);
  if (key.size() != kKeyBytes) return DWG_ERR_PARAM;
  if (int fault = registry_fault("delete")) return fault;
  ModelKey library;
  int code = enter_registry(s, m, library, 4);
  if (code != DWG_OK) return code;
  const bool marked = key_marked(key);
  const bool by_tag = marked && filled_with(key, kKeyNameAt, kKeyNameBytes, '\0');
  Bookkeeping::Transaction t(db);
  bool ok = t.ok();
  std::vector<int64_t> gone;
  db.each_registration_at(library, [&](int64_t seq, const std::string& r) {
    if (r.size() != kRegistryRecordBytes) return true;
    const std::string k = record_key(r);
    const bool hit = by_tag ? k.compare(0, kKeyNameAt, key, 0, kKeyNameAt) == 0
                     : marked ? k == key
                              : plain_key_of(k, key.substr(0, kKeyNameBytes));
    if (hit) gone.push_back(seq);
    return true;
  });
  for (int64_t seq : gone) ok = ok && db.delete_registration(library, seq);
  if (!ok || !t.commit()) return DWG_ERR_SERVER;
  count = static_cast<int32_t>(gone.size());
  return DWG_OK;
}

int Server::Impl::registry_count(Session& s, const Message& m, int32_t& count) {
  ModelKey library;
  int code = enter_registry(s, m, library);
  int64_t n = code == DWG_OK ? db.count_registrations(library) : 0;
  count = static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
  return code;
}

}  // namespace qvserver

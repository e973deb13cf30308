// Application-data items of stored drawings through the host's data
// manager, and the names of details.
#include "platform/coreutil/appdata_items.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "idmsys/dwgformat/compression_block.h"
#include "platform/coreutil/drawing_manager.h"
#include "platform/coreutil/model_db.h"

namespace {

// 31 answers a write past the announced length, a close before that length is reached, and a
// packed item that does not expand.
constexpr int32_t kAplDone = 0, kAplShort = 31, kAplBad = 55, kAplNoMemory = 56,
                  kAplUnreachable = 60;
constexpr int32_t kAplPlainId = 7, kAplPackedId = 5007;
constexpr int32_t kAplVolumeKindDirectory = 7;
constexpr int32_t kAplDetailType = 3007;
constexpr size_t kAplDetailNameBytes = 8;

const coreutil_host::AppDataStore* g_apl_store = nullptr;

// One open item. For reading, bytes holds the whole item from the open on and at moves through it;
// for writing, bytes grows towards length and reaches the store only at the close. The strings are
// copies, so the caller's pointers need not outlive the open.
struct AplItem {
  int32_t form = 0;
  bool writing = false;
  std::string data, detail, group, user, name;
  int32_t id = 0;
  int32_t length = 0;  // written items: the length announced
  std::string bytes;
  size_t at = 0;  // read position
};

std::map<int32_t, AplItem>& apl_items() {
  static std::map<int32_t, AplItem> items;
  return items;
}
// Incremented before use, so the first handle is 1 and 0 is left to mark a failed open.
int32_t g_apl_next_handle = 0;

// Stops at a NUL or after max bytes, so a full field without a terminator is not read past its
// end; null gives an empty string.
std::string apl_text(const void* p, size_t max) {
  if (!p) return "";
  const char* c = static_cast<const char*>(p);
  return std::string(c, strnlen(c, max));
}

// Packs a written item of the packed form.
bool apl_pack(std::string& bytes) {
  // The block is sized to the bound first and cut to the n bytes produced afterwards; a failure
  // leaves bytes as it was.
  uint32_t bound = cmp_bound(static_cast<uint32_t>(bytes.size()));
  if (bound == 0) return false;
  std::string block(bound, '\0');
  uint32_t n = cmp_compress(bytes.data(), block.data(), static_cast<uint32_t>(bytes.size()));
  if (n == 0) return false;
  block.resize(n);
  bytes.swap(block);
  return true;
}

// Expands a read item of the packed form; false for a block that is not
// one of the format.
bool apl_expand(std::string& bytes) {
  uint32_t n = cmp_length(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // Length 0 can be an empty item or a bad block. The header decides: CMP_VERSION with length 0
  // passes as empty, anything else is refused.
  if (n == 0) {
    int32_t version = 0;
    uint32_t length = 0;
    cmp_header_info(bytes.data(), static_cast<uint32_t>(bytes.size()), &version, &length);
    if (version != static_cast<int32_t>(CMP_VERSION) || length != 0) return false;
  }
  std::string out(n, '\0');
  if (cmp_expand(bytes.data(), static_cast<uint32_t>(bytes.size()), out.data(), n, 0) != static_cast<int32_t>(n))
    return false;
  bytes.swap(out);
  return true;
}

bool apl_is_detail(const ElemPtr* detail) {
  if (!detail) return false;
  const int32_t* h = cu::hdr(*detail);
  return h && h[cu::kHType] == kAplDetailType;
}

}  // namespace

namespace coreutil_host {
// Keeps the pointer and not a copy, so the table must stay valid for as long as it is set.
void set_appdata_store(const AppDataStore* store) { g_apl_store = store; }
}  // namespace coreutil_host

extern "C" {

int32_t C_flut_getosmc(int32_t volume) {
  return C_drm_dcgethv(2, volume, nullptr, nullptr) == kAplVolumeKindDirectory ? 1 : 0;
}

int32_t C_dwio_aplopen(int32_t form, int32_t extended, int32_t direction, const void* volume_data,
                       const void* volume_detail, const char* group, const char* user, const char* name, int32_t id,
                       int32_t length, int32_t* handle) {
  if (!handle) return kAplBad;
  *handle = 0;
  if ((direction != 1 && direction != 2) || id < 0 || length < 0 || !group || !user || !name) return kAplBad;
  if (!g_apl_store || !g_apl_store->read || !g_apl_store->write || !g_apl_store->remove) return kAplUnreachable;
  AplItem item;
  item.form = form;
  item.writing = direction == 2;
  item.data = apl_text(volume_data, kDrmVolumeDataBytes);
  item.detail = apl_text(volume_detail, kDrmVolumeDetailBytes);
  item.group = group;
  item.user = user;
  item.name = name;
  // With extended set, id 7 becomes 5007 while id 12 stays 12. Later steps test only the id, so a
  // caller passing 5007 directly gets the packed form too.
  item.id = extended && id == kAplPlainId ? kAplPackedId : id;
  item.length = length;
  if (!item.writing) {
    int code = g_apl_store->read(form, item.data.c_str(), item.detail.c_str(), group, user, name, item.id, item.bytes);
    if (code != kAplDone) return code;
    // Expanding at the open means that reads, and the length given at the close, count unpacked
    // bytes.
    if (item.id == kAplPackedId && !apl_expand(item.bytes)) return kAplShort;
  }
  *handle = ++g_apl_next_handle;
  apl_items().emplace(*handle, std::move(item));
  return kAplDone;
}

int32_t C_dwio_aplread(int32_t form, int32_t handle, int32_t* count, void* buffer) {
  auto it = apl_items().find(handle);
  if (it == apl_items().end() || it->second.writing || it->second.form != form || !count || *count < 0 ||
      (*count > 0 && !buffer))
    return kAplBad;
  AplItem& item = it->second;
  // With 10 bytes held and at 8, a request for 5 gives 2 and the next gives 0, still answered as
  // done. Since at never passes the size, the subtraction cannot wrap.
  size_t n = std::min(static_cast<size_t>(*count), item.bytes.size() - item.at);
  if (n) std::memcpy(buffer, item.bytes.data() + item.at, n);
  item.at += n;
  *count = static_cast<int32_t>(n);
  return kAplDone;
}

int32_t C_dwio_aplwrite(int32_t form, int32_t handle, const void* bytes, int32_t count) {
  auto it = apl_items().find(handle);
  if (it == apl_items().end() || !it->second.writing || it->second.form != form || count < 0 || (count > 0 && !bytes))
    return kAplBad;
  AplItem& item = it->second;
  // A refused piece adds nothing and leaves the item open: with length 10 and 8 bytes held, 3 more
  // answer 31 and 8 remain.
  if (item.bytes.size() + static_cast<size_t>(count) > static_cast<size_t>(item.length)) return kAplShort;
  item.bytes.append(static_cast<const char*>(bytes), static_cast<size_t>(count));
  return kAplDone;
}

int32_t C_dwio_aplclose(int32_t form, int32_t handle, int32_t* length) {
  auto it = apl_items().find(handle);
  if (it == apl_items().end() || it->second.form != form) return kAplBad;
  // The entry is taken out before the checks below, so the handle is spent even when storing
  // fails; only a wrong form leaves it open.
  AplItem item = std::move(it->second);
  apl_items().erase(it);
  if (length) *length = item.writing ? item.length : static_cast<int32_t>(item.bytes.size());
  if (!item.writing) return kAplDone;
  // Must come before the packing, because length counts unpacked bytes.
  if (item.bytes.size() != static_cast<size_t>(item.length)) return kAplShort;
  if (!g_apl_store) return kAplUnreachable;
  if (item.id == kAplPackedId && !apl_pack(item.bytes)) return kAplNoMemory;
  int code = g_apl_store->write(item.form, item.data.c_str(), item.detail.c_str(), item.group.c_str(),
                                item.user.c_str(), item.name.c_str(), item.id, item.bytes);
  // The other form is removed only after a successful write, so a failed write does not cost the
  // drawing the form it already has.
  if (code != kAplDone) return code;
  // The one item has one form in a drawing.
  int32_t other = item.id == kAplPackedId ? kAplPlainId : item.id == kAplPlainId ? kAplPackedId : 0;
  // Storing 7 removes 5007 and storing 5007 removes 7; any other id gives 0 and removes nothing.
  if (other)
    code = g_apl_store->remove(item.form, item.data.c_str(), item.detail.c_str(), item.group.c_str(),
                               item.user.c_str(), item.name.c_str(), other);
  return code;
}

int32_t C_meqry_gtdlnm(const ElemPtr* detail, char* name) {
  if (!name) return 1;
  // Blanked before the element is checked, so the caller gets 8 blanks even with answer 1. No
  // terminator is added.
  std::memset(name, ' ', kAplDetailNameBytes);
  if (!apl_is_detail(detail)) return 1;
  const cu::Extra& x = cu::extra(*detail);
  if (x.named && !x.is_set) std::memcpy(name, x.name, kAplDetailNameBytes);
  return 0;
}

int32_t C_merpl_ptdlnm(const ElemPtr* detail, const char* name) {
  if (!name || !apl_is_detail(detail)) return 1;
  cu::Extra& x = cu::extra(*detail);
  std::memset(x.name, 0, sizeof x.name);
  // Reads exactly 8 bytes whatever they hold, so a shorter name must come padded.
  std::memcpy(x.name, name, kAplDetailNameBytes);
  x.named = true;
  return 0;
}

}  // extern "C"

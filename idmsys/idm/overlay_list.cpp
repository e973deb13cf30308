/*
 * Lists the overlays of a drawing on its server by following a chain of offsets inside the drawing
 * to a table of entries. IDM_idm_overlay_list finds the model's place, opens the drawing and picks
 * a reader by version; ServerDrawing gives either reader positioned bytes through the DrawingBytes
 * interface. Each reader tests the overlay flag, follows and checks the offsets, reserves room
 * once and then appends the names. Nothing is appended until every check has passed, so a failing
 * reader leaves the number of used records as it was.
 */
#include "idmsys/idm/overlay_list.h"

#include <string.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/memory_unpack.h"
#include "idmsys/idm/model_place.h"
#include "idmsys/idm/service_calls.h"

namespace {

constexpr int kHeaderV2 = 256, kOverlayFlagV2 = 52;
// The flag offset counts from the start of this header, which begins at byte 20, so the flag is
// byte 86 of the stored drawing.
constexpr int kHeaderV3At = 20, kHeaderV3 = 400, kOverlayFlagV3 = 66;
constexpr int kMarker = 3200;
constexpr int kEntryV2 = 32, kEntryV3 = 52, kEntryType = 9, kNameAt = 12, kNameWidth = 20;

int overlay_fail(int code) {
  idm_set_error(code);
  return 0;
}

// A drawing open on the server, read through the drawing services.
class ServerDrawing : public idm::DrawingBytes {
 public:
  explicit ServerDrawing(int handle) : handle_(handle) {}
  bool read_at(int64_t at, void* out, int64_t length) override {
    // The services take int positions and lengths, so larger values are refused before the casts
    // could cut them.
    if (at < 0 || length < 0 || at > INT32_MAX || length > INT32_MAX) return false;
    int position = 0;
    if (C_dwg_seek(handle_, 0, static_cast<int>(at), &position) != 0 || position != at) return false;
    auto* bytes = static_cast<char*>(out);
    // A read may deliver less than asked, so it repeats until the length is filled; a count of
    // zero could loop forever, and one above the remaining length would run past the buffer.
    while (length > 0) {
      int count = 0;
      int rc = C_dwg_read(handle_, bytes, static_cast<int>(length), &count);
      if (rc != 0 && rc < 100) return false;
      if (count <= 0 || count > length) return false;
      bytes += count;
      length -= count;
    }
    return true;
  }
  int64_t size() override {
    int position = 0;
    return C_dwg_seek(handle_, 2, 0, &position) == 0 ? position : -1;
  }

 private:
  int handle_;
};

// Big-endian and little-endian numbers of a buffer.
int32_t be32_at(const std::string& b, int64_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(b[static_cast<size_t>(at) + i]);
  return static_cast<int32_t>(v);
}
int16_t be16_at(const std::string& b, int64_t at) {
  return static_cast<int16_t>((static_cast<uint8_t>(b[static_cast<size_t>(at)]) << 8) |
                              static_cast<uint8_t>(b[static_cast<size_t>(at) + 1]));
}
int16_t le16_of(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

// Compares with size - length so that a large position cannot overflow a sum; a size of -1 fails
// for every length.
bool fits(int64_t at, int64_t length, int64_t size) { return at >= 0 && length >= 0 && at <= size - length; }

// Room for n records: 0 or 140.
int overlay_room(IdmMem* records, int n) {
  uint32_t want = records->used + static_cast<uint32_t>(n);
  if (records->storage && records->allocated >= want) return 0;
  return IDM_idm_idmmem_reallocate(records, want) ? 0 : IDM_MEMORY_ALLOCATE_ERROR;
}

// Appends the entry's overlay unless it is of type 9 or its name is blank.
void add_overlay(IdmMem* records, int type, const uint8_t* name) {
  if (type == kEntryType) return;
  bool blank = true;
  for (int i = 0; i < kNameWidth; ++i) blank = blank && name[i] == ' ';
  if (blank) return;
  // Writes at the used count without a test for room, so overlay_room must have run first. Skipped
  // entries take no slot, so used may grow by less than the room reserved.
  char* slot = static_cast<char*>(records->storage) + idm_mem_record_size(static_cast<int>(records->type)) * records->used;
  std::memset(slot, 0, idm_mem_record_size(static_cast<int>(records->type)));
  auto* s = reinterpret_cast<IdmModelS*>(slot);
  std::memcpy(s->name, name, kNameWidth);
  ++records->used;
}

bool overlay_buffer(const IdmMem* records) {
  return records && (records->type == IDM_REC_S || records->type == IDM_REC_X);
}

// The whole drawing, unpacked (unchanged when it is not packed): 1, or
// 103 when it cannot be read or its stored or unpacked size passes the
// limit.
int read_unpacked(idm::DrawingBytes& d, std::string& data) {
  const int64_t stored = d.size();
  if (stored <= 0 || stored > idm::kOverlayDrawingMax) return IDM_READ_ERROR;
  data.assign(static_cast<size_t>(stored), '\0');
  if (!d.read_at(0, data.data(), stored)) return IDM_READ_ERROR;
  int unpacked = 0, kinds = 0;
  if (cfu_dwg_unpack_mem_size(data.data(), static_cast<int>(stored), &unpacked, &kinds) != 0) return IDM_READ_ERROR;
  // Checked before unpacking, so an oversized drawing is refused before its unpacked block is
  // made.
  if (unpacked <= 0 || unpacked > idm::kOverlayDrawingMax) return IDM_READ_ERROR;
  void* block = nullptr;
  int length = 0;
  int rc = cfu_dwg_unpack_mem(data.data(), static_cast<int>(stored), 0, &block, &length);
  bool ok = rc == 0 && block && length > 0 && length <= idm::kOverlayDrawingMax;
  if (ok) data.assign(static_cast<const char*>(block), static_cast<size_t>(length));
  std::free(block);
  return ok ? 1 : IDM_READ_ERROR;
}

}  // namespace

namespace idm {

int overlay_read_fields(DrawingBytes& d, IdmMem* records) {
  if (!overlay_buffer(records)) return IDM_INVALID_ARG;
  uint8_t header[kHeaderV2];
  if (!d.read_at(0, header, sizeof header)) return IDM_READ_ERROR;
  if (header[kOverlayFlagV2] != 'O') return IDM_NOT_PARENT;
  const int64_t size = d.size();
  if (size < 0) return IDM_READ_ERROR;
  uint8_t two[4];
  if (!d.read_at(kHeaderV2, two, 2)) return IDM_READ_ERROR;
  // With dd = 10 and a = 20 the marker is at 342 and b at 354; b = 100 then puts l at 4 * 110 +
  // 256 = 696 and the entries at 700.
  const int64_t dd = le16_of(two);
  if (!d.read_at(kHeaderV2 + 16, two, 2)) return IDM_READ_ERROR;
  const int64_t a = le16_of(two);
  const int64_t marker_at = 4 * a + 262, b_at = 4 * a + 274;
  if (!fits(marker_at, 2, size) || !d.read_at(marker_at, two, 2) || le16_of(two) != kMarker) return IDM_READ_ERROR;
  if (!fits(b_at, 2, size) || !d.read_at(b_at, two, 2)) return IDM_READ_ERROR;
  const int64_t b = le16_of(two);
  if (b == 0) return IDM_READ_ERROR;
  const int64_t l_at = 4 * (b + dd) + 256;
  if (!fits(l_at, 4, size) || !d.read_at(l_at, two, 4)) return IDM_READ_ERROR;
  const int64_t l = le16_of(two);
  // The number after l must repeat a, which ties the record found to the offset that led to it.
  if (le16_of(two + 2) != a) return IDM_READ_ERROR;
  // An entry is 32 bytes, or 8 four-byte words, so l = 25 gives (25 - 1) / 8 = 3 entries.
  const int64_t n = (l - 1) / 8;
  if (n < 1 || n > kOverlayMax) return IDM_READ_ERROR;
  const int64_t entries_at = l_at + 4;
  if (!fits(entries_at, n * kEntryV2, size)) return IDM_READ_ERROR;
  std::vector<uint8_t> entries(static_cast<size_t>(n) * kEntryV2);
  if (!d.read_at(entries_at, entries.data(), static_cast<int64_t>(entries.size()))) return IDM_READ_ERROR;
  if (overlay_room(records, static_cast<int>(n)) != 0) return IDM_MEMORY_ALLOCATE_ERROR;
  for (int64_t i = 0; i < n; ++i) {
    const uint8_t* e = entries.data() + i * kEntryV2;
    add_overlay(records, le16_of(e), e + kNameAt);
  }
  return 1;
}

int overlay_read_memory(DrawingBytes& d, IdmMem* records) {
  if (!overlay_buffer(records)) return IDM_INVALID_ARG;
  uint8_t header[kHeaderV3];
  if (!d.read_at(kHeaderV3At, header, sizeof header)) return IDM_READ_ERROR;
  // Tested on the stored bytes, so a drawing without the flag is refused before it is read whole
  // and unpacked.
  if (header[kOverlayFlagV3] != 'O') return IDM_NOT_PARENT;
  std::string data;
  if (read_unpacked(d, data) != 1) return IDM_READ_ERROR;
  const int64_t size = static_cast<int64_t>(data.size());
  if (!fits(8, 4, size)) return IDM_READ_ERROR;
  // Positions are 64-bit because four times a 32-bit number from the drawing could overflow an
  // int. With n = 10, t is at 580; t = 50 puts the marker at 622 and u at 648; u = 100 puts l at
  // 856 and the entries at 864.
  const int64_t n = be32_at(data, 8);
  const int64_t t_at = 4 * n + 540;
  if (!fits(t_at, 4, size)) return IDM_READ_ERROR;
  const int64_t t = be32_at(data, t_at);
  const int64_t marker_at = 4 * t + 422, u_at = 4 * t + 448;
  if (!fits(marker_at, 2, size) || be16_at(data, marker_at) != kMarker) return IDM_READ_ERROR;
  if (!fits(u_at, 4, size)) return IDM_READ_ERROR;
  const int64_t u = be32_at(data, u_at);
  if (u == 0) return IDM_READ_ERROR;
  const int64_t l_at = 4 * (u + n) + 416;
  if (!fits(l_at, 8, size)) return IDM_READ_ERROR;
  const int64_t l = be32_at(data, l_at);
  if (be32_at(data, l_at + 4) != t) return IDM_READ_ERROR;
  // A 52-byte entry is 13 words: l = 28 gives (28 - 2) / 13 = 2 entries.
  const int64_t count = (l - 2) / 13;
  if (count < 1 || count > kOverlayMax) return IDM_READ_ERROR;
  const int64_t entries_at = l_at + 8;
  if (!fits(entries_at, count * kEntryV3, size)) return IDM_READ_ERROR;
  if (overlay_room(records, static_cast<int>(count)) != 0) return IDM_MEMORY_ALLOCATE_ERROR;
  for (int64_t i = 0; i < count; ++i) {
    int64_t at = entries_at + i * kEntryV3;
    add_overlay(records, be16_at(data, at), reinterpret_cast<const uint8_t*>(data.data()) + at + kNameAt);
  }
  return 1;
}

}  // namespace idm

extern "C" {

int idm_overlay_read_fields(int handle, IdmMem* records) {
  ServerDrawing d(handle);
  return idm::overlay_read_fields(d, records);
}

int idm_overlay_read_memory(int handle, IdmMem* records) {
  ServerDrawing d(handle);
  return idm::overlay_read_memory(d, records);
}

int idm_dwg_read_unpacked(int handle, std::string* buffer) {
  ServerDrawing d(handle);
  return buffer ? read_unpacked(d, *buffer) : IDM_READ_ERROR;
}

int IDM_idm_overlay_list(const IdmModelS* model, IdmMem* records) {
  idm_clear_error();
  if (!model || !overlay_buffer(records)) return overlay_fail(IDM_INVALID_ARG);
  idm::ModelPlace p;
  int code = idm::enter_model_place(*model, false, p);
  if (code != 0) return overlay_fail(code);
  char name[sizeof model->name];
  std::memcpy(name, model->name, sizeof name);
  // Ends the copy even when the field is full, as the calls below take plain C strings.
  name[sizeof name - 1] = '\0';
  int version = 0;
  code = idm_dwg_version(p.host.c_str(), p.dir.c_str(), p.group.c_str(), p.user.c_str(), name, &version);
  if (code != 0) return overlay_fail(code);
  int handle = 0;
  code = idm_dwg_open(p.host.c_str(), p.dir.c_str(), p.group.c_str(), p.user.c_str(), name, 2, "          ", 1, 0,
                      &handle);
  if (code != 0) return overlay_fail(code);
  int result = version >= 200 && version <= 299 ? idm_overlay_read_fields(handle, records)
                                                 : idm_overlay_read_memory(handle, records);
  // Closed on success and failure alike, and before the error is set, so the close cannot replace
  // the reader's code.
  idm_dwg_close(handle);
  return result == 1 ? 1 : overlay_fail(result);
}

}  // extern "C"

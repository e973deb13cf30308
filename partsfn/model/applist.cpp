// The parts list in a drawing's application data: the writer over the
// current model and the reader over a stored drawing's item.
#include "partsfn/model/applist.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/sys/bit_ops.h"
#include "idmsys/sys/file_system.h"
#include "idmsys/sys/line_file.h"
#include "partsfn/model/descriptions.h"
#include "partsfn/model/drawing_calls.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/sysfile.h"
#include "partsfn/model/upper_calls.h"
#include "partsfn/model/work_lists.h"
#include "platform/coreutil/appdata_items.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/drawing_manager.h"

namespace parts_applist {

// Turns the parts of the current model into a big-endian stream kept as an application-data item,
// and such a stream back into fixed-size records. The writer collects sections for views and
// details in a work file, patches flags into them from work list 1, then copies them to the item
// behind a header. The reader takes chunks from a source, checks counts and lengths, and hands
// records to a sink. WorkFile owns the temporary file both ways and deletes it unless it is handed
// over. Writer and reader share the offsets below, so neither can change alone.
constexpr int32_t kVersion = 1;
constexpr int32_t kWriteVolumeFlags = 0x10003;
constexpr int32_t kReferenceKind = 30;
constexpr int32_t kDescOffset = 36;
constexpr int32_t kRefIndexOffset = 40;
constexpr int32_t kLibraryOffset = 460;
// Counted from the start of the description, so the flags of an item lie at 36 + 262 = 298.
constexpr int32_t kDescFlagsOffset = 262;  // within the PartDesc
constexpr int16_t kFlagNotMarked = 1, kFlagNotReference = 2;
constexpr int32_t kBlockBytes = 262144;
// Has to hold a whole section header or item: parse() takes only complete pieces, so a larger
// piece would never be taken.
constexpr int32_t kReadBuffer = 4096;
constexpr int32_t kBusyKind = 80, kBusyStart = 21, kBusyEnd = 11;
constexpr int32_t kRetryAnswer = 5;
constexpr char kWorkExtension[] = ".XXX";

int32_t be32(const uint8_t* p) {
  int32_t v = 0;
  SYS_mem_bsw4(&v, p);
  return v;
}
void put_be32(uint8_t* p, int32_t v) { SYS_mem_bsw4(p, &v); }
int16_t be16(const uint8_t* p) {
  int16_t v = 0;
  SYS_mem_bsw2(&v, p);
  return v;
}
void put_be16(uint8_t* p, int16_t v) { SYS_mem_bsw2(p, &v); }

// Reverses the 16-bit words of a PartDesc's bytes that the item keeps
// big-endian: at 0, 2, 260, 262 and the four of every line entry.  When
// the mark is 64 neither before nor after, the first two words change
// places.
void swap_desc(uint8_t* d) {
  // Looked at on both sides of the swap because the function serves both directions: the mark is
  // in host order before it when writing, after it when reading.
  int16_t before = 0;
  std::memcpy(&before, d, 2);
  auto swap_at = [d](size_t at) {
    uint8_t t = d[at];
    d[at] = d[at + 1];
    d[at + 1] = t;
  };
  for (size_t at : {0u, 2u, 260u, 262u}) swap_at(at);
  // Treats everything from the line entries to the end of the struct as 16-bit words; a field of
  // another size added there would be garbled.
  for (size_t at = offsetof(PartDesc, lines); at < sizeof(PartDesc); at += 2) swap_at(at);
  int16_t after = 0;
  std::memcpy(&after, d, 2);
  // Reversing both words and then exchanging them amounts to reversing four bytes: hex 00 00 00 40
  // becomes 00 00 40 00, then 40 00 00 00, which reads as 64 on a little-endian host.
  if (before != kPartDescMark && after != kPartDescMark)
    for (size_t i = 0; i < 2; ++i) std::swap(d[i], d[2 + i]);
}

// --- Writing ---------------------------------------------------------------

// The work file of one call, deleted when it goes unless kept.
class WorkFile {
 public:
  // 0, 261 (no name) or the code for an open that fails.
  int32_t make(int32_t open_failure) {
    char dir[SYS_PATH_SIZE] = {};
    C_parts_gtflpath(2, dir);
    C_parts_gtflpath(0, dir);
    if (SYS_file_wfname(dir, kWorkExtension, 0, name_) != 0) return PARTS_DWG_261;
    handle_ = SYS_file_open(name_, "w+b", 0);
    if (handle_ == 0) {
      SYS_file_delete(name_);
      name_[0] = '\0';
      return open_failure;
    }
    return PARTS_OK;
  }
  // Closes and deletes it: 0, or 205.
  int32_t drop() {
    // Both steps are tried even when the close fails. Handle and name are cleared afterwards, so a
    // second call, such as the destructor's, does nothing and gives 0.
    int32_t rc = PARTS_OK;
    if (handle_ != 0 && SYS_file_close(handle_) != 0) rc = PARTS_SYSF_BAD;
    if (name_[0] != '\0' && SYS_file_delete(name_) != 0) rc = PARTS_SYSF_BAD;
    handle_ = 0;
    name_[0] = '\0';
    return rc;
  }
  ~WorkFile() { drop(); }
  // Hands the open file to the caller.
  void keep() {
    // Forgetting handle and name stops the destructor from closing and deleting the file; both are
    // the caller's duty from now on.
    handle_ = 0;
    name_[0] = '\0';
  }
  int handle() const { return handle_; }
  const char* name() const { return name_; }

 private:
  int handle_ = 0;
  char name_[SYS_PATH_SIZE] = {};
};

// A short write's code from the file error.
int32_t write_failure() {
  // SYS_file_error takes no handle to say which operation is meant, so this has to run right after
  // the failed write, before another file call.
  switch (SYS_file_error()) {
    case -104: return PARTS_DWG_261;
    case -103:
    case -105: return 213;
    default: return PARTS_SYSF_BAD;
  }
}

// The words stay in host order until copy_to_item writes them out. The total counts the items of
// views and details together; the byte sums include the section headers.
struct Header {
  int32_t words[7] = {kAplHeaderBytes, kVersion, 0, 0, 0, 0, 0};
  enum { kTotal = 2, kViews = 3, kViewBytes = 4, kDetails = 5, kDetailBytes = 6 };
};

// One item of a listed node, big-endian; false when the node's part is no
// part element.
bool make_item(const WorkNode& node, uint8_t* item) {
  ElemPtr header{MD.current_instance, node.element}, part{0, 0};
  int32_t kind = 0;
  // Settled before the item is touched: on false the slot is still free, and write_section fills
  // it with the next node.
  if (C_meqry_getpaptr(&header, &part) != 0 || C_parts_ckpakind(&part, &kind) != PARTS_OK) return false;
  std::memset(item, 0, kAplItemBytes);
  put_be32(item, kind);
  put_be32(item + 4, part.elem);
  put_be32(item + 8, node.child_count);
  put_be32(item + 12, node.level);
  PartId id;
  C_parts_gtpartid(3, &part, &id);
  std::memcpy(item + 16, id.id, kPartIdChars);
  std::memcpy(item + 32, id.suffix, kPartSuffixChars);
  if (kind == kReferenceKind) {
    RefIndex ref{};
    C_parts_gtrefidx(&part, &ref);
    put_be32(reinterpret_cast<uint8_t*>(&ref.group_length), ref.group_length);
    put_be32(reinterpret_cast<uint8_t*>(&ref.user_length), ref.user_length);
    std::memcpy(item + kRefIndexOffset, &ref, sizeof ref);
  } else {
    PartDesc desc{};
    C_parts_gtdesc(1, &part, &desc);
    int16_t flags = kFlagNotReference;
    if (C_mgqry_getworkb(5, &part) == 0) flags |= kFlagNotMarked;
    std::memcpy(item + kDescOffset, &desc, sizeof desc);
    // The flags go in before swap_desc, in host order, since it reverses the word at 262 with the
    // others; placed afterwards they would need put_be16.
    std::memcpy(item + kDescOffset + kDescFlagsOffset, &flags, 2);
    swap_desc(item + kDescOffset);
  }
  if (kind == PART_KIND_LIBRARY || kind == PART_KIND_PARAM_LIBRARY)
    C_parts_gtlibnam(&part, reinterpret_cast<char*>(item + kLibraryOffset));
  return true;
}

// The section of a view or detail: its parts listed in tree order.  A
// root whose list cannot be made gets no section (0).
int32_t write_section(int handle, const ElemPtr& root, int32_t sequence, const char* name8, int32_t* bytes,
                      int32_t* items) {
  *bytes = *items = 0;
  // Each way out from here on passes C_parts_clrarea(1), so that the next root does not start on
  // this one's list.
  if (C_parts_gtnestpa(4, 0, &root, 0) != PARTS_OK) {
    C_parts_clrarea(1);
    return PARTS_OK;
  }
  C_parts_chgorder(0);
  std::vector<WorkNode*> nodes;
  for (auto* n = static_cast<WorkNode*>(C_parts_gethead(0)); n && n->element != 0; n = n->forward) nodes.push_back(n);
  std::vector<uint8_t> data;
  int32_t count = 0;
  try {
    data.resize(nodes.size() * kAplItemBytes);
  } catch (const std::bad_alloc&) {
    C_parts_clrarea(1);
    return PARTS_NO_MEMORY;
  }
  // The count moves on only for an item that was made, so items stay packed: of three nodes with
  // the second refused, the first and third fill slots 0 and 1.
  for (const WorkNode* n : nodes)
    if (make_item(*n, data.data() + static_cast<size_t>(count) * kAplItemBytes)) ++count;
  C_parts_clrarea(1);
  uint8_t section[kAplSectionBytes];
  // The length takes in the section header itself; the reader refuses a section whose length is
  // not exactly header plus items.
  put_be32(section, kAplSectionBytes + kAplItemBytes * count);
  put_be32(section + 4, sequence);
  std::memcpy(section + 8, name8, 8);
  put_be32(section + 16, count);
  if (SYS_file_write(handle, section, kAplSectionBytes) != kAplSectionBytes) return write_failure();
  int32_t n = kAplItemBytes * count;
  if (n > 0 && SYS_file_write(handle, data.data(), n) != n) return write_failure();
  *bytes = kAplSectionBytes + n;
  *items = count;
  return PARTS_OK;
}

int32_t write_sections(int handle, Header& h) {
  CelInfo info{};
  std::vector<std::pair<ElemPtr, std::string>> views;
  for (int32_t i = 1; C_cel_gtavinf(0, i, &info, nullptr) == 0; ++i)
    views.emplace_back(ElemPtr{MD.current_instance, info.element}, std::string(info.name, 4) + "    ");
  // Counts the views whose list cannot be made as well, so it may exceed the sections written. The
  // reader can live with that: it takes the number as an upper limit.
  h.words[Header::kViews] = static_cast<int32_t>(views.size());
  for (size_t i = 0; i < views.size(); ++i) {
    int32_t bytes = 0, items = 0;
    int32_t rc = write_section(handle, views[i].first, static_cast<int32_t>(i + 1), views[i].second.data(), &bytes,
                               &items);
    if (rc != PARTS_OK) return rc;
    h.words[Header::kViewBytes] += bytes;
    h.words[Header::kTotal] += items;
  }
  ElemPtr at{MD.current_instance, 0}, next{0, 0}, first{0, 0};
  std::vector<ElemPtr> details;
  // Ends on an error, on element 0, or when the walk comes round to its first detail again: 5, 8,
  // 5 lists 5 and 8 once each.
  while (C_meqry_nextd(&at, &next) == 0 && next.elem != 0 && next.elem != first.elem) {
    if (first.elem == 0) first = next;
    details.push_back(next);
    at = next;
  }
  for (const ElemPtr& d : details) {
    char name[8];
    if (C_meqry_gtdlnm(&d, name) != 0) std::memset(name, ' ', sizeof name);
    ++h.words[Header::kDetails];
    int32_t bytes = 0, items = 0;
    int32_t rc = write_section(handle, d, h.words[Header::kDetails], name, &bytes, &items);
    if (rc != PARTS_OK) return rc;
    h.words[Header::kDetailBytes] += bytes;
    h.words[Header::kTotal] += items;
  }
  return PARTS_OK;
}

// Sets flag bit 0 in every item of the file's image whose id is the id.
void flag_items_with_id(std::vector<uint8_t>& image, const char* id) {
  // The image holds sections back to back, without the stream header, which is added later. Each
  // turn moves on by at least a section header, so the loop ends.
  for (size_t at = 0; at + kAplSectionBytes <= image.size();) {
    int32_t items = be32(&image[at + 16]);
    at += kAplSectionBytes;
    for (int32_t i = 0; i < items && at + kAplItemBytes <= image.size(); ++i, at += kAplItemBytes) {
      uint8_t* item = &image[at];
      if (std::memcmp(item + 16, id, kPartIdChars) != 0) continue;
      uint8_t* flags = item + kDescOffset + kDescFlagsOffset;
      put_be16(flags, static_cast<int16_t>(be16(flags) | kFlagNotMarked));
    }
  }
}

// The registry flags of step "filed parts found in other drawings".
int32_t apply_registry_flags(int handle, const char* name20) {
  auto* first = static_cast<WorkNode*>(C_parts_gethead(1));
  if (!first || first->element == 0) return PARTS_OK;
  int32_t length = SYS_file_length(handle);
  if (length < 0) return PARTS_SYSF_BAD;
  std::vector<uint8_t> image;
  try {
    image.resize(static_cast<size_t>(length));
  } catch (const std::bad_alloc&) {
    return PARTS_NO_MEMORY;
  }
  if (SYS_file_seek(handle, 0, 0) != 0 || (length > 0 && SYS_file_read(handle, image.data(), length) != length))
    return PARTS_SYSF_BAD;
  // Takes a node with both marks whose data1 names another drawing, going by the first 20
  // characters. A zeroed data1 no longer qualifies.
  auto found_elsewhere = [name20](const WorkNode* n) {
    return (n->flags & PARTS_NODE_MARK2) && (n->flags & PARTS_NODE_MARK4) && n->data1[0] != '\0' &&
           std::memcmp(n->data1, name20, 20) != 0;
  };
  for (WorkNode* n = first; n && n->element != 0; n = n->forward) {
    if (!found_elsewhere(n)) continue;
    char drawing[40];
    // A copy is needed because the inner loop starts at n itself and zeroes its data1 while later
    // nodes must still be compared with it.
    std::memcpy(drawing, n->data1, sizeof drawing);
    for (WorkNode* m = n; m && m->element != 0; m = m->forward) {
      if (!found_elsewhere(m) || std::memcmp(m->data1, drawing, sizeof drawing) != 0) continue;
      ElemPtr header{MD.current_instance, m->element}, part{0, 0};
      PartId id;
      if (C_meqry_getpaptr(&header, &part) == 0 && C_parts_gtpartid(1, &part, &id) == PARTS_OK)
        flag_items_with_id(image, id.id);
      // Marks the node as done, so the outer loop passes over it instead of scanning again for the
      // same drawing.
      std::memset(m->data1, 0, sizeof m->data1);
    }
  }
  // Reading left the position at the end, so it is set back before the write, and again afterwards
  // because copy_to_item reads from where the file stands.
  if (SYS_file_seek(handle, 0, 0) != 0 || (length > 0 && SYS_file_write(handle, image.data(), length) != length) ||
      SYS_file_seek(handle, 0, 0) != 0)
    return PARTS_SYSF_BAD;
  return PARTS_OK;
}

// The application data: the header, then the work file.
int32_t copy_to_item(int32_t form, bool extended, int32_t volume, const char* group, const char* user,
                     const char* name, int handle, Header& h, int32_t* length) {
  char data[kDrmVolumeDataBytes] = {}, detail[kDrmVolumeDetailBytes] = {};
  if (int32_t rc = C_parts_dwghtvol(kWriteVolumeFlags, volume, data, detail); rc != PARTS_OK) return rc;
  int32_t size = SYS_file_length(handle);
  if (size < 0) return PARTS_SYSF_BAD;
  *length = kAplHeaderBytes + size;
  uint8_t header[kAplHeaderBytes];
  for (int i = 0; i < 7; ++i) put_be32(header + 4 * i, h.words[i]);
  int32_t item = 0;
  // The full length is declared at the open and the header is written first, yet its counts are
  // known only once the sections are made. The work file bridges the two.
  if (C_dwio_aplopen(form, extended ? 1 : 0, 2, data, detail, group, user, name,
                     extended ? kAplPackedItem : kAplPlainItem, *length, &item) != 0)
    return PARTS_SYSF_BAD;
  bool ok = C_dwio_aplwrite(form, item, header, kAplHeaderBytes) == 0;
  std::vector<uint8_t> block(kBlockBytes);
  while (ok) {
    // A short block ends the copy: 600000 bytes come as 262144, 262144 and 75712. A size that is
    // an exact multiple takes one more read, which gives 0 bytes and writes nothing.
    int got = SYS_file_read(handle, block.data(), kBlockBytes);
    if (got < 0) ok = false;
    if (got > 0 && C_dwio_aplwrite(form, item, block.data(), got) != 0) ok = false;
    if (got < kBlockBytes) break;
  }
  int32_t stored = 0;
  if (C_dwio_aplclose(form, item, &stored) != 0) ok = false;
  return ok ? PARTS_OK : PARTS_SYSF_BAD;
}

int32_t write_once(int32_t flags, int32_t volume, const char* group, const char* user, const char* name,
                   int32_t* length) {
  *length = 0;
  int32_t counts[5] = {}, any = 0;
  // A model without parts is a success with a length of 0, and no item is opened.
  if (C_parts_ckpexist(MD.current_instance, counts, &any) != PARTS_OK || any == 0) return PARTS_OK;
  if (int32_t rc = C_parts_ckdwgvol(kWriteVolumeFlags, volume); rc != PARTS_OK) return rc;
  WorkFile file;
  if (int32_t rc = file.make(213); rc != PARTS_OK) return rc;
  Header h;
  if (int32_t rc = write_sections(file.handle(), h); rc != PARTS_OK) {
    int32_t dropped = file.drop();
    return dropped != PARTS_OK ? dropped : rc;
  }
  if (SYS_file_seek(file.handle(), 0, 0) != 0) {
    file.drop();
    return PARTS_SYSF_BAD;
  }
  char data[kDrmVolumeDataBytes] = {}, detail[kDrmVolumeDetailBytes] = {};
  if (int32_t rc = C_parts_dwghtvol(kWriteVolumeFlags, volume, data, detail); rc != PARTS_OK) return rc;
  // Needs the sections complete in the file and has to precede the copy, which takes the flags as
  // they stand. Error returns from here leave the file to the destructor.
  if (int32_t rc = apply_registry_flags(file.handle(), name); rc != PARTS_OK) return rc;
  int32_t form = C_flut_getosmc(volume) != 0 ? 2 : 0;
  int32_t rc = copy_to_item(form, (flags & kAplExtendedFlag) != 0, volume, group, user, name, file.handle(), h, length);
  if (rc != PARTS_OK) return rc;
  // The item is stored by now, but a work file that cannot be closed or deleted still makes the
  // attempt fail with 205.
  return file.drop();
}

// The dialog of a failed write: (number, button set, default button).
uint32_t dialog_of(int32_t code) {
  // Code 261 gets button set 5 with default button 5, the number C_parts_aplgen takes as the wish
  // to try again; the other codes get set 1 and button 1.
  switch (code) {
    case PARTS_DWG_261: return parts_dialog_id_of(7, 3111, 5, 5);
    case 213: return parts_dialog_id_of(7, 3112, 1, 1);
    case PARTS_VOLUME_REFUSED: return parts_dialog_id_of(7, 3114, 1, 1);
    default: return parts_dialog_id_of(7, 3113, 1, 1);
  }
}

// --- Reading ---------------------------------------------------------------

// The item's bytes as they come in chunks of the 4,096-byte buffer, and
// the parse of what they hold.
class Reader {
 public:
  // Keeps references, so source and sink must outlive the object. The parse state is never reset,
  // so one Reader serves one run().
  Reader(const PartsAplSource& source, const PartsAplSink& sink) : source_(source), sink_(sink) {}

  int32_t run(int32_t* count) {
    *count = 0;
    std::vector<uint8_t> buffer(kReadBuffer);
    int32_t held = 0;
    for (;;) {
      // A full buffer that the parse left whole holds only bytes after the
      // items the header counts: nothing more is read.
      int32_t want = kReadBuffer - held, got = want;
      if (want == 0) break;
      if (int32_t rc = source_.read(source_.context, buffer.data() + held, &got); rc != 0) return rc;
      if (got < 0 || got > want) return kAplNoList;
      held += got;
      int32_t used = 0;
      if (int32_t rc = parse(buffer.data(), held, &used, count); rc != PARTS_OK) return rc;
      // Moves the incomplete piece to the front for the next read to complete: with 4096 bytes
      // held and 3900 used, 196 stay and the next read asks for 3900.
      std::memmove(buffer.data(), buffer.data() + used, static_cast<size_t>(held - used));
      held -= used;
      // Fewer bytes than asked for mean the end of the data, so a source must fill each request
      // completely until then.
      if (got < want) break;
    }
    // The data ended: it must have held every item the header counts.
    if (!have_header_ || total_left_ > 0) return kAplNoList;
    return PARTS_OK;
  }

 private:
  // Takes what whole pieces the bytes hold; *used the bytes taken.
  int32_t parse(const uint8_t* p, int32_t n, int32_t* used, int32_t* count) {
    int32_t at = 0;
    if (!have_header_) {
      if (n < kAplHeaderBytes) return PARTS_OK;
      int32_t w[7];
      for (int i = 0; i < 7; ++i) w[i] = be32(p + 4 * i);
      // Header: its length, and counts that cannot be negative; the
      // sections' lengths hold at least their headers and items.
      if (w[0] != kAplHeaderBytes || w[2] < 0 || w[3] < 0 || w[4] < 0 || w[5] < 0 || w[6] < 0) return kAplNoList;
      item_bytes_ = w[1] == kVersion ? kAplItemBytes : kAplOldItemBytes;
      total_left_ = w[2];
      sections_left_ = int64_t{w[3]} + w[5];
      bytes_left_ = int64_t{w[4]} + w[6];
      // Refuses a total that the declared section lengths could not hold, before the count reaches
      // the caller or the sink. The 64-bit product cannot overflow.
      if (int64_t{total_left_} * item_bytes_ > bytes_left_) return kAplNoList;
      have_header_ = true;
      at = kAplHeaderBytes;
      *count = total_left_;
      // The first record carries just the item count, in host order, so the sink gets count + 1
      // records. It goes out before the items are checked: after a later failure, what the sink
      // holds is incomplete and must be discarded.
      uint8_t record[kAplRecordBytes] = {};
      std::memcpy(record, &total_left_, 4);
      if (sink_.put(sink_.context, record) != PARTS_OK) return PARTS_SYSF_BAD;
    }
    while (total_left_ > 0) {
      if (section_left_ == 0) {
        if (n - at < kAplSectionBytes) break;
        int32_t length = be32(p + at), items = be32(p + at + 16);
        // A section must fit its items exactly, within the header's
        // sections, lengths and item total.
        if (items < 0 || items > total_left_ || sections_left_ <= 0 ||
            int64_t{length} != kAplSectionBytes + int64_t{items} * item_bytes_ || length > bytes_left_)
          return kAplNoList;
        --sections_left_;
        bytes_left_ -= length;
        section_left_ = items;
        at += kAplSectionBytes;
        // Back to the loop's test: a section of 0 items leaves section_left_ at 0, so the next
        // bytes are read as another section header.
        continue;
      }
      if (n - at < item_bytes_) break;
      if (int32_t rc = put_record(p + at); rc != PARTS_OK) return rc;
      at += item_bytes_;
      --section_left_;
      --total_left_;
    }
    *used = at;
    return PARTS_OK;
  }

  int32_t put_record(const uint8_t* item) {
    // Record layout, numbers in host order: element at 0, level at 4, kind at 8, typed id at 12,
    // text at 40, library name at 336. The child count is not passed on.
    uint8_t record[kAplRecordBytes] = {};
    int32_t kind = be32(item), element = be32(item + 4), level = be32(item + 12);
    std::memcpy(record, &element, 4);
    std::memcpy(record + 4, &level, 4);
    std::memcpy(record + 8, &kind, 4);
    PartId id{};
    std::memcpy(id.id, item + 16, kPartIdChars);
    std::memcpy(id.suffix, item + 32, kPartSuffixChars);
    id.id_length = kPartIdChars;
    id.suffix_length = kPartSuffixChars;
    std::memcpy(record + 12, &id, sizeof id);
    if (kind == kReferenceKind) {
      std::memcpy(record + 40, item + kRefIndexOffset, kPartDescTextBytes);
    } else {
      PartDesc desc;
      std::memcpy(&desc, item + kDescOffset, sizeof desc);
      swap_desc(reinterpret_cast<uint8_t*>(&desc));
      char library[kPartLibraryNameChars] = {};
      if (item_bytes_ == kAplItemBytes) std::memcpy(library, item + kLibraryOffset, sizeof library);
      C_parts_descdata(library_of(kind, library), desc, reinterpret_cast<char*>(record + 40));
    }
    if (item_bytes_ == kAplItemBytes) std::memcpy(record + 336, item + kLibraryOffset, kPartLibraryNameChars);
    return sink_.put(sink_.context, record) == PARTS_OK ? PARTS_OK : PARTS_SYSF_BAD;
  }

  // The layout a description is shown by: its library's, for a library
  // part found in the parts system file, else the import layout.
  static const LibRecord& library_of(int32_t kind, const char* name) {
    // Static because a reference to it is returned. The next call overwrites it, so the result
    // must be used at once, as put_record does.
    static LibRecord found;
    if (kind == PART_KIND_LIBRARY || kind == PART_KIND_PARAM_LIBRARY) {
      for (int32_t i = 1;; ++i) {
        int32_t got = 0;
        if (C_parts_gtlibdt(i, i, &got, &found) != PARTS_OK || got == 0) break;
        if (std::memcmp(found.name, name, kPartLibraryNameChars) == 0) return found;
      }
    }
    return PARTSLIB.import;
  }

  const PartsAplSource& source_;
  const PartsAplSink& sink_;
  bool have_header_ = false;
  int32_t item_bytes_ = kAplItemBytes;
  int32_t total_left_ = 0, section_left_ = 0;
  int64_t sections_left_ = 0, bytes_left_ = 0;
};

// The source over an open application-data item.
struct ItemSource {
  int32_t form;
  int32_t handle;
};
int32_t read_item(void* context, void* buffer, int32_t* count) {
  auto* s = static_cast<ItemSource*>(context);
  return C_dwio_aplread(s->form, s->handle, count, buffer);
}
int32_t put_to_file(void* context, const void* record) {
  int handle = *static_cast<int*>(context);
  return SYS_file_write(handle, record, kAplRecordBytes) == kAplRecordBytes ? PARTS_OK : PARTS_SYSF_BAD;
}

int32_t extract(int32_t form, const char* data, const char* detail, const char* group, const char* user,
                const char* name, int32_t* work_file, char* work_name, int32_t* count) {
  int32_t id = 0;
  // The packed item is preferred; the plain one is asked for only when the packed query fails or
  // gives no positive first word.
  for (int32_t candidate : {kAplPackedItem, kAplPlainItem}) {
    int32_t info[5] = {};
    int32_t rc = form == 0 ? C_apl_getcmi(data, detail, group, user, name, candidate, info)
                           : C_apl_c_getcmi(data, user, name, candidate, info);
    if (rc == 0 && info[0] > 0) {
      id = candidate;
      break;
    }
  }
  if (id == 0) return kAplNoList;
  WorkFile file;
  if (int32_t rc = file.make(PARTS_SYSF_BAD); rc != PARTS_OK) return rc;
  *work_file = file.handle();
  std::snprintf(work_name, SYS_PATH_SIZE, "%s", file.name());
  int32_t item = 0;
  if (C_dwio_aplopen(form, id == kAplPackedItem ? 1 : 0, 1, data, detail, group, user, name, id, 0, &item) != 0) {
    file.drop();
    *work_file = 0;
    work_name[0] = '\0';
    return kAplNoList;
  }
  ItemSource src{form, item};
  int handle = file.handle();
  PartsAplSource source{&src, read_item};
  PartsAplSink sink{&handle, put_to_file};
  int32_t rc = Reader(source, sink).run(count);
  C_dwio_aplclose(form, item, nullptr);
  if (rc == PARTS_OK && SYS_file_seek(handle, 0, 0) != 0) rc = PARTS_SYSF_BAD;
  if (rc != PARTS_OK) {
    int32_t dropped = file.drop();
    *work_file = 0;
    work_name[0] = '\0';
    *count = 0;
    return dropped != PARTS_OK ? dropped : rc;
  }
  // Has to come last: up to here a return deletes the file, while from here its handle and name
  // belong to the caller.
  file.keep();
  return PARTS_OK;
}

}  // namespace parts_applist

int32_t parts_applist_read(const PartsAplSource& source, const PartsAplSink& sink, int32_t* count) {
  // Unlike extract, this does not take anything back on failure: the count may already be set from
  // the header and records already delivered.
  return parts_applist::Reader(source, sink).run(count);
}

extern "C" {

int32_t C_parts_aplgen(int32_t flags, int32_t volume, const char* group, const char* user, const char* name,
                       int32_t* length) {
  using namespace parts_applist;
  for (;;) {
    // Repeated for each attempt, as is everything in write_once, which makes a new work file.
    C_parts_chgsbit(1, name);
    int32_t rc = write_once(flags, volume, group, user, name, length);
    if (rc == PARTS_OK || C_parts_gtmodbat() != 0) return rc;
    if (rc == PARTS_NO_MEMORY) return C_parts_dsperror(1);
    // Only the retry answer loops; after another answer the caller gets the code of the failed
    // write, not the dialog's answer.
    if (C_parts_dspdlg(dialog_of(rc)) != kRetryAnswer) return rc;
  }
}

int32_t C_parts_aplextrc(int32_t operation, int32_t form, const char* volume_data, const char* volume_detail,
                         const char* group, const char* user, const char* name, int32_t* work_file,
                         char* work_name, int32_t* count) {
  using namespace parts_applist;
  // The volume texts may be null and then count as empty. The outputs are cleared after this test,
  // so a bad argument leaves them untouched.
  if (!work_file || !work_name || !count || !group || !user || !name) return PARTS_BAD_ARG;
  *work_file = 0;
  work_name[0] = '\0';
  *count = 0;
  C_parts_busycurs(kBusyKind, operation, kBusyStart);
  int32_t rc = extract(form, volume_data ? volume_data : "", volume_detail ? volume_detail : "", group, user, name,
                       work_file, work_name, count);
  // Failures of extract come back in rc, so the busy cursor is ended after them too.
  C_parts_busycurs(kBusyKind, operation, kBusyEnd);
  return rc;
}

}  // extern "C"

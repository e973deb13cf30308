#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/dwgclient/transport.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/sys/file_system.h"
#include "idmsys/sys/line_file.h"
#include "parts_fixture.h"
#include "partsfn/model/applist.h"
#include "partsfn/model/descriptions.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/work_lists.h"
#include "platform/coreutil/appdata_items.h"
#include "platform/coreutil/drawing_manager.h"
#include "support/env_guard.h"
#include "support/qv_daemon.h"
#include "support/temp_dir.h"

namespace {

// The application data of the one drawing the tests write, by item id.
std::map<int32_t, std::string> g_apl_items;

// The file form reads a drawing file of a directory (host, directory in
// the user field, file name) through the transport.
int apl_read(int32_t form, const char* data, const char*, const char*, const char* user, const char* name, int32_t id,
             std::string& out) {
  if (form == 2) {
    int length = 0, count = 0;
    if (int rc = C_apl_c_getlen(data, user, name, id, &length); rc != 0) return rc;
    out.assign(static_cast<size_t>(length), '\0');
    int rc = C_apl_c_getadt(data, user, name, id, 0, length, out.data(), &count);
    out.resize(static_cast<size_t>(count));
    return rc;
  }
  auto it = g_apl_items.find(id);
  if (it == g_apl_items.end()) return 47;
  out = it->second;
  return 0;
}
int apl_write(int32_t, const char*, const char*, const char*, const char*, const char*, int32_t id,
              const std::string& bytes) {
  g_apl_items[id] = bytes;
  return 0;
}
int apl_remove(int32_t, const char*, const char*, const char*, const char*, const char*, int32_t id) {
  g_apl_items.erase(id);
  return 0;
}
const coreutil_host::AppDataStore kAplStore = {apl_read, apl_write, apl_remove};

int apl_reach(int32_t) { return 0; }
int apl_kind(int32_t, char* data, char* detail) {
  std::snprintf(data, kDrmVolumeDataBytes, "SRV1");
  std::snprintf(detail, kDrmVolumeDetailBytes, "K");
  return 12;
}
const coreutil_host::DrawingManager kAplDrm = {nullptr, nullptr, nullptr, apl_reach, nullptr, apl_kind, nullptr};

int32_t be32_at(const std::string& s, size_t at) {
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])); };
  return static_cast<int32_t>(b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3));
}
void put_be32_at(std::string& s, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>(static_cast<uint32_t>(v) >> (24 - 8 * i));
}

// The bytes of the item handed out in pieces of a chosen size.
struct MemorySource {
  std::string bytes;
  size_t at = 0;
  int reads = 0;
  static int32_t read(void* context, void* buffer, int32_t* count) {
    auto* s = static_cast<MemorySource*>(context);
    ++s->reads;
    size_t n = std::min(static_cast<size_t>(*count), s->bytes.size() - s->at);
    std::memcpy(buffer, s->bytes.data() + s->at, n);
    s->at += n;
    *count = static_cast<int32_t>(n);
    return 0;
  }
};
struct Records {
  std::vector<std::string> all;
  static int32_t put(void* context, const void* record) {
    static_cast<Records*>(context)->all.emplace_back(static_cast<const char*>(record), kAplRecordBytes);
    return 0;
  }
};

int32_t read_list(MemorySource& src, Records& out, int32_t* count) {
  PartsAplSource source{&src, MemorySource::read};
  PartsAplSink sink{&out, Records::put};
  return parts_applist_read(source, sink, count);
}

int32_t native32(const std::string& record, size_t at) {
  int32_t v;
  std::memcpy(&v, record.data() + at, 4);
  return v;
}

class ApplistTest : public PartsTest {
 protected:
  void SetUp() override {
    PartsTest::SetUp();
    g_apl_items.clear();
    coreutil_host::set_appdata_store(&kAplStore);
    coreutil_host::set_drawing_manager(&kAplDrm);
    char dir[] = "/tmp/tarvex-applist-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
    ASSERT_EQ(mkdir((root_ + "/TARVEX").c_str(), 0700), 0);
    setenv("QVDRIVE_W", root_.c_str(), 1);
    IDM_idm_vvtbl_vvinit();
    int w = IDM_idm_vvtbl_vvadd(4, "W", "HOSTA");
    ASSERT_NE(w, 0);
    QVFILE.work_drive = static_cast<char>(w);
    PARTSC3.batch = 1;
    // The import layout: one line of 30 characters.
    PARTSLIB.import.line_count = 1;
    PARTSLIB.import.lines[0] = LibLine{1, 30, 1, {}};
  }
  void TearDown() override {
    C_parts_clrarea(0x1F);
    coreutil_host::set_appdata_store(nullptr);
    coreutil_host::set_drawing_manager(nullptr);
    unsetenv("QVDRIVE_W");
    // The work directory must be empty again: no work file is left behind.
    EXPECT_EQ(rmdir((root_ + "/TARVEX").c_str()), 0);
    rmdir(root_.c_str());
    PartsTest::TearDown();
  }

  Part named_part(int32_t kind, const ElemPtr& parent, const char* id, const char* text) {
    Part p = make_part_in(kind, parent);
    PartId pid{};
    EXPECT_EQ(C_parts_divideid(3, id, &pid), 0);
    EXPECT_EQ(C_parts_stpartid(3, &p.element, pid), 0);
    PartDesc d{};
    std::memset(d.text, ' ', sizeof d.text);
    d.mark = kPartDescMark;
    std::memcpy(d.text, text, std::strlen(text));
    d.line_count = 1;
    d.lines[0] = PartDescLine{1, 0, 1, static_cast<int16_t>(std::strlen(text))};
    EXPECT_EQ(C_parts_stdesc(1, &p.element, d), 0);
    return p;
  }

  // Writes the list of the current model, reads it back: the records.
  std::vector<std::string> round_trip(int32_t flags = 0) {
    int32_t length = -1;
    EXPECT_EQ(C_parts_aplgen(flags, 3, "GRP1", "USR001", "BASE                ", &length), 0);
    int32_t id = flags & kAplExtendedFlag ? kAplPackedItem : kAplPlainItem;
    EXPECT_EQ(g_apl_items.count(id), 1u);
    int32_t h = 0;
    EXPECT_EQ(C_dwio_aplopen(0, id == kAplPackedItem, 1, "SRV1", "K", "GRP1", "USR001", "BASE", id, 0, &h), 0);
    MemorySource src;
    src.bytes.resize(1 << 20);
    int32_t n = static_cast<int32_t>(src.bytes.size());
    EXPECT_EQ(C_dwio_aplread(0, h, &n, src.bytes.data()), 0);
    C_dwio_aplclose(0, h, nullptr);
    src.bytes.resize(static_cast<size_t>(n));
    EXPECT_EQ(n, length);
    item_ = src.bytes;
    Records out;
    int32_t count = -1;
    EXPECT_EQ(read_list(src, out, &count), 0);
    EXPECT_EQ(static_cast<size_t>(count) + 1, out.all.size());
    return out.all;
  }

  std::string root_;
  std::string item_;  // the item as the last round trip read it
};

// A drawing file of a directory carries the list as a stored drawing does;
// the reader finds and reads it in the file form through the transport.
TEST_F(ApplistTest, TheListOfADrawingFileIsReadInTheFileForm) {
  testsupport::QvDaemon daemon;
  testsupport::TempDir dir;
  testsupport::EnvGuard drive{"QVDRIVE_Q", dir.path().c_str()}, no_path{"QVSVPATH", nullptr};
  dwgtp::reset_for_tests();
  std::FILE* in = std::fopen((std::string(TARVEX_SOURCE_DIR) + "/examples/parts/PUMP.DWG").c_str(), "rb");
  ASSERT_NE(in, nullptr);
  std::string drawing;
  for (int c; (c = std::fgetc(in)) != EOF;) drawing.push_back(static_cast<char>(c));
  std::fclose(in);
  testsupport::write_file(dir.path() + "/PUMP.DWG", drawing);

  Part pump = named_part(10, ElemPtr{0, 0}, "PUMP", "CENTRIFUGAL PUMP");
  named_part(10, pump.header, "SHAFT", "SHAFT D20");
  std::vector<std::string> written = round_trip(0);
  // The example is an old drawing whose views lie packed in table 5007,
  // where the reader would look first.
  ASSERT_EQ(C_apl_c_deladt("QVLOCAL", "Q:\\", "PUMP.DWG", kAplPackedItem), 0);
  ASSERT_EQ(C_apl_c_putadt("QVLOCAL", "Q:\\", "PUMP.DWG", kAplPlainItem, static_cast<int>(item_.size()),
                           item_.data(), 0),
            0);
  g_apl_items.clear();  // the drawing file holds the only copy

  auto extract = [&](const char* name, std::vector<std::string>& records) {
    int32_t file = 0, count = -1;
    char work[SYS_PATH_SIZE] = {};
    int32_t rc = C_parts_aplextrc(0, 2, "QVLOCAL", "", "", "Q:\\", name, &file, work, &count);
    for (int32_t i = 0; rc == 0 && i <= count; ++i) {
      std::string record(kAplRecordBytes, '\0');
      EXPECT_EQ(SYS_file_read(file, record.data(), kAplRecordBytes), kAplRecordBytes);
      records.push_back(record);
    }
    if (rc == 0) {
      SYS_file_close(file);
      SYS_file_delete(work);
    }
    return rc;
  };
  std::vector<std::string> read;
  ASSERT_EQ(extract("PUMP.DWG", read), 0);
  EXPECT_EQ(read, written);
  read.clear();
  EXPECT_EQ(extract("NONE.DWG", read), 4002);
  ASSERT_EQ(C_apl_c_deladt("QVLOCAL", "Q:\\", "PUMP.DWG", kAplPlainItem), 0);
  EXPECT_EQ(extract("PUMP.DWG", read), 4002);
  dwgtp::reset_for_tests();
}

TEST_F(ApplistTest, AModelWithoutPartsWritesNothing) {
  int32_t length = -1;
  EXPECT_EQ(C_parts_aplgen(0, 3, "GRP1", "USR001", "BASE                ", &length), 0);
  EXPECT_EQ(length, 0);
  EXPECT_TRUE(g_apl_items.empty());
}

// Views (one without parts), a named detail, nesting, a library part and
// a reference part, in both forms of the item.
TEST_F(ApplistTest, EveryPartOfEveryViewAndDetailComesBackInTreeOrder) {
  Part pump = named_part(10, ElemPtr{0, 0}, "PUMP", "CENTRIFUGAL PUMP");
  Part shaft = named_part(10, pump.header, "SHAFT", "SHAFT D20");
  Part bolt = named_part(11, pump.header, "BOLT", "HEX BOLT M8");
  ASSERT_EQ(C_parts_stlibnam(&bolt.element, "STDLIB  "), 0);
  Part ref = make_part(30);
  RefIndex index{};
  std::memcpy(index.group, "GRP2", 4);
  std::memcpy(index.user, "USR003  ", 8);
  std::memset(index.drawing, ' ', sizeof index.drawing);
  std::memcpy(index.drawing, "MOTOR", 5);
  index.group_length = 4;
  index.user_length = 6;
  ASSERT_EQ(parts_set_refidx(&ref.element, index), 0);
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr empty_view = coreutil_host::make_view("V2", axis);
  ASSERT_NE(empty_view.elem, 0);
  ElemPtr detail = store_words(3007, 0, std::vector<int32_t>(30, 0));
  ASSERT_EQ(C_merpl_ptdlnm(&detail, "DET-A   "), 0);
  Part valve = named_part(10, detail, "VALVE", "BALL VALVE");
  (void)shaft;

  for (int32_t flags : {0, kAplExtendedFlag}) {
    std::vector<std::string> records = round_trip(flags);
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(native32(records[0], 0), 5);
    struct Want {
      const char* id;
      int32_t kind, level;
      const char* text;
      const char* library;
    } want[] = {
        {"PUMP            ", 10, 1, "CENTRIFUGAL PUMP", ""},  {"SHAFT           ", 10, 2, "SHAFT D20", ""},
        {"BOLT            ", 11, 2, "HEX BOLT M8", "STDLIB  "}, {"                ", 30, 1, nullptr, ""},
        {"VALVE           ", 10, 1, "BALL VALVE", ""},
    };
    for (size_t i = 0; i < 5; ++i) {
      const std::string& r = records[i + 1];
      SCOPED_TRACE(want[i].id);
      EXPECT_EQ(r.substr(12, 16), want[i].id);
      EXPECT_EQ(native32(r, 8), want[i].kind);
      EXPECT_EQ(native32(r, 4), want[i].level);
      EXPECT_EQ(native32(r, 32), 16);
      EXPECT_EQ(native32(r, 36), 4);
      EXPECT_EQ(r.substr(296, 40), std::string(40, '\0'));
      EXPECT_EQ(r.substr(336, 8), std::string(want[i].library, std::strlen(want[i].library)) +
                                      std::string(8 - std::strlen(want[i].library), '\0'));
      if (want[i].text) {
        EXPECT_EQ(r.substr(40, std::strlen(want[i].text)), want[i].text);
      }
    }
    EXPECT_EQ(native32(records[1], 0), pump.element.elem);
    EXPECT_EQ(native32(records[5], 0), valve.element.elem);
    // A reference part's record keeps its index with the used lengths
    // big-endian.
    EXPECT_EQ(records[4].substr(40, 4), "GRP2");
    EXPECT_EQ(be32_at(records[4], 40 + 52), 4);
    EXPECT_EQ(be32_at(records[4], 40 + 56), 6);
  }

  // The item: the header, the sections of both views (the second empty),
  // the detail's section under its name; items carry their flags.
  ASSERT_GE(item_.size(), 28u);
  const int32_t header[7] = {28, 1, 5, 2, 20 + 4 * 468 + 20, 1, 20 + 468};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(be32_at(item_, 4 * static_cast<size_t>(i)), header[i]) << i;
  size_t second = 28 + 20 + 4 * 468, third = second + 20;
  EXPECT_EQ(be32_at(item_, second), 20);
  EXPECT_EQ(be32_at(item_, second + 4), 2);
  EXPECT_EQ(item_.substr(second + 8, 8), "V2      ");
  EXPECT_EQ(be32_at(item_, second + 16), 0);
  EXPECT_EQ(be32_at(item_, third + 4), 1);
  EXPECT_EQ(item_.substr(third + 8, 8), "DET-A   ");
  auto flags_of = [&](size_t item) { return (static_cast<uint8_t>(item_[item + 36 + 262]) << 8) | static_cast<uint8_t>(item_[item + 36 + 263]); };
  EXPECT_EQ(flags_of(28 + 20), 3);               // not marked, not a reference
  EXPECT_EQ(flags_of(28 + 20 + 3 * 468), 0);     // the reference part
  EXPECT_EQ(be32_at(item_, 28 + 20 + 8), 2);     // the pump's child count
}

// Parts filed now whose ids a filing found in another drawing: every item
// with either id is flagged, the nodes' drawing fields are cleared; a part
// found in this drawing stays unflagged.
TEST_F(ApplistTest, PartsFoundInAnotherDrawingAreFlagged) {
  Part a = named_part(10, ElemPtr{0, 0}, "PA", "A");
  Part b = named_part(10, ElemPtr{0, 0}, "PB", "B");
  Part a2 = named_part(10, ElemPtr{0, 0}, "PA", "A");
  Part d = named_part(10, ElemPtr{0, 0}, "PD", "D");
  WorkNode nodes[3] = {};
  nodes[0].element = a.header.elem;
  nodes[1].element = b.header.elem;
  nodes[2].element = d.header.elem;
  for (WorkNode& n : nodes) n.flags = PARTS_NODE_MARK2 | PARTS_NODE_MARK4;
  ASSERT_EQ(parts_wlist_write(1, 3, nodes), 0);
  auto* n = static_cast<WorkNode*>(C_parts_gethead(1));
  std::memcpy(n->data1, "OTHER", 5);
  std::memcpy(n->forward->data1, "OTHER", 5);
  std::memcpy(n->forward->forward->data1, "BASE                ", 20);
  (void)a2;

  round_trip();
  auto flags_of = [&](int item) {
    size_t at = 28 + 20 + 468 * static_cast<size_t>(item) + 36 + 263;
    return static_cast<uint8_t>(item_[at]);
  };
  EXPECT_EQ(flags_of(0), 3);  // PA
  EXPECT_EQ(flags_of(1), 3);  // PB
  EXPECT_EQ(flags_of(2), 3);  // PA again, not in the list
  EXPECT_EQ(flags_of(3), 2);  // PD, filed into this drawing
  EXPECT_EQ(n->data1[0], '\0');
  EXPECT_EQ(n->forward->data1[0], '\0');
  EXPECT_EQ(std::string(n->forward->forward->data1, 4), "BASE");
}

// Data made by hand: one section per entry of `sections` (its item count),
// items of the given size with kind 10 and element pointer i + 1.
std::string list_data(int32_t version, const std::vector<int32_t>& sections, int32_t item_bytes) {
  int32_t total = 0;
  for (int32_t s : sections) total += s;
  std::string d(28, '\0');
  put_be32_at(d, 0, 28);
  put_be32_at(d, 4, version);
  put_be32_at(d, 8, total);
  put_be32_at(d, 12, static_cast<int32_t>(sections.size()));
  put_be32_at(d, 16, static_cast<int32_t>(20 * sections.size()) + total * item_bytes);
  int32_t element = 0;
  for (size_t s = 0; s < sections.size(); ++s) {
    std::string head(20, ' ');
    put_be32_at(head, 0, 20 + sections[s] * item_bytes);
    put_be32_at(head, 4, static_cast<int32_t>(s + 1));
    put_be32_at(head, 16, sections[s]);
    d += head;
    for (int32_t i = 0; i < sections[s]; ++i) {
      std::string item(static_cast<size_t>(item_bytes), '\0');
      put_be32_at(item, 0, 10);
      put_be32_at(item, 4, ++element);
      if (item_bytes == kAplItemBytes) item.replace(460, 8, "LIBNAME1");
      d += item;
    }
  }
  return d;
}

TEST_F(ApplistTest, ReaderTakesOlderItemsAndExactBufferFills) {
  // Version 0: 460-byte items without a library name.
  MemorySource old;
  old.bytes = list_data(0, {2, 1}, kAplOldItemBytes);
  Records out;
  int32_t count = 0;
  ASSERT_EQ(read_list(old, out, &count), 0);
  ASSERT_EQ(count, 3);
  ASSERT_EQ(out.all.size(), 4u);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(native32(out.all[static_cast<size_t>(i)], 0), i);
    EXPECT_EQ(out.all[static_cast<size_t>(i)].substr(336, 8), std::string(8, '\0'));
  }

  // Exactly 4,096 bytes: 62 empty sections, then one of six items.
  std::vector<int32_t> sections(62, 0);
  sections.push_back(6);
  MemorySource exact;
  exact.bytes = list_data(1, sections, kAplItemBytes);
  ASSERT_EQ(exact.bytes.size(), 4096u);
  Records six;
  ASSERT_EQ(read_list(exact, six, &count), 0);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(six.all.size(), 7u);
  EXPECT_EQ(exact.reads, 2);  // the second read gives 0 bytes and ends
  EXPECT_EQ(six.all[6].substr(336, 8), "LIBNAME1");

  // Bytes after the counted items, more than the buffer holds, end the
  // reading (they once kept it asking for nothing forever).
  MemorySource trailing;
  trailing.bytes = list_data(1, {1}, kAplItemBytes) + std::string(9000, '\x5a');
  Records one;
  ASSERT_EQ(read_list(trailing, one, &count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(one.all.size(), 2u);
}

// Counts and lengths of the data are held to what it really holds.
TEST_F(ApplistTest, DataThatDoesNotHoldWhatItCountsIsRefused) {
  const std::string good = list_data(1, {2, 1}, kAplItemBytes);
  struct Case {
    const char* what;
    size_t at;  // a word to change, or npos
    int32_t value;
    size_t cut;  // bytes to drop at the end
  } cases[] = {
      {"header length 27", 0, 27, 0},
      {"header length 0", 0, 0, 0},
      {"item total above the items", 8, 4, 0},
      {"negative item total", 8, -1, 0},
      {"section lengths below the items", 16, 100, 0},
      {"no sections", 12, 0, 0},
      {"section length not its items", 28, 20 + 468, 0},
      {"section with more items than the total", 28 + 16, 5, 0},
      {"negative section items", 28 + 16, -2, 0},
      {"data ending inside an item", std::string::npos, 0, 100},
      {"data ending inside a section header", std::string::npos, 0, 468 + 10},
      {"data ending inside the header", std::string::npos, 0, good.size() - 10},
  };
  for (const Case& c : cases) {
    MemorySource src;
    src.bytes = good;
    if (c.at != std::string::npos) put_be32_at(src.bytes, c.at, c.value);
    src.bytes.resize(src.bytes.size() - c.cut);
    Records out;
    int32_t count = 0;
    EXPECT_EQ(read_list(src, out, &count), kAplNoList) << c.what;
  }
}

}  // namespace

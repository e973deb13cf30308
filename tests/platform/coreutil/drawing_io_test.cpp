// Models saved as drawing files and loaded back.
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "idmsys/dwgformat/drawing_body.h"
#include "idmsys/dwgformat/drawing_header.h"
#include "idmsys/dwgformat/drawing_pack.h"
#include "model_fixture.h"
#include "platform/coreutil/drawing_io.h"
#include "support/temp_dir.h"
#include "tests/idmsys/dwgformat/drawing_builder.h"

namespace {

using dwgtest::Bytes;
using testsupport::read_file;
using testsupport::TempDir;
using testsupport::write_file;

std::string text_of(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The plain (unpacked) form of a drawing.
Bytes unpacked(const std::string& file) {
  void* out = nullptr;
  int32_t length = 0;
  EXPECT_EQ(dwg_unpack_mem(file.data(), static_cast<int32_t>(file.size()), 0, &out, &length), 0);
  Bytes plain(static_cast<uint8_t*>(out), static_cast<uint8_t*>(out) + length);
  std::free(out);
  return plain;
}

class DrawingIoTest : public ModelTest {
 protected:
  // A model with an element of every layout, sets, application data, a
  // second view, part structure, a freed slot and a released data block.
  void build() {
    const double axis2[5] = {250.0, -40.0, 0.6, 0.8, 2.5};
    view2 = coreutil_host::make_view("S", axis2);
    ASSERT_NE(view2.elem, 0);
    point(10, 10);
    line(0, 0, 100, 0);
    circle(50, 40, 20, 0, 3.141592653589793);
    circle(150, 110, 15, 0, 6.283185307179586);
    int32_t tmpl[kElemAttrWords] = {15, 0, 1}, st = -1;
    const double curve[] = {1, 0, 2, 1, 0, 80, 35.36, 35.36, 1, 0, 1, 0, 50, 0, 40, 110, 50, 0, 1, 0, 1, 0, 35.36, -35.36, 80, 80, 0};
    C_mecrt_stospl(tmpl, static_cast<int32_t>(std::size(curve)), curve, &spline, &st);
    ASSERT_EQ(st, 0);
    store(21, 0, {4, 120, 50, 140, 70, 160, 50, 180, 70});
    double pos[2] = {0, 130};
    int32_t params[kTextParamWords] = {};
    float h = 6.0f;
    std::memcpy(&params[0], &h, sizeof h);
    std::memcpy(&params[1], &h, sizeof h);
    const char chars[] = "TARVEX \x93\xfa\x96\x7b";  // Shift-JIS kept as bytes
    C_cptxt_maktxt(0, 0, pos, params, static_cast<int32_t>(std::strlen(chars)), chars, &text, &st);
    ASSERT_EQ(st, 0);

    // Part structure: a header with members stored under it, and the part
    // element that places it (data word 11 names the header).
    std::vector<int32_t> header_words(40, 0);
    part_header = store_words(ELEM_PART_HEADER, 0, header_words);
    C_mecrt_ststoelm(&part_header);
    ElemPtr member = line(0, 0, 10, 10);
    ElemPtr none{0, 0};
    C_mecrt_ststoelm(&none);
    std::vector<int32_t> part_words(32, 0);
    part_words[11] = part_header.elem;
    ElemPtr part = store_words(ELEM_PART, 0, part_words);
    int32_t back = part.elem;
    C_mgrpl_replce_l(&part_header, 1, 30, &back);
    C_mgoper_setmcurp(&part_header, model);
    store_words(ELEM_PARAM_TABLE, 1, {3, 7, -1, 0x7fffffff});

    // Sets: a dimension of two lines and a text, named; a parent set of
    // two sets; a set whose member is a set.
    ElemPtr d1 = line(0, -15, 100, -15), d2 = line(0, -2, 0, -18), t2{};
    pos[0] = 44, pos[1] = -13;
    C_cptxt_maktxt(0, 0, pos, params, 3, "100", &t2, &st);
    ElemPtr dim_members[3] = {d1, d2, t2};
    C_mecrt_makset(ELEM_DIM_3015, 0, 3, dim_members, &dimension, &st);
    ASSERT_EQ(st, 0);
    C_merpl_putnam(&dimension, "WIDTH", &st);
    ElemPtr data_set{};
    C_mecrt_makset(ELEM_PARAM_SET, 2, 0, nullptr, &data_set, &st);
    ElemPtr sets[2] = {dimension, data_set};
    C_mecrt_makset(ELEM_PARENT_SET, 2, 2, sets, &parent_set, &st);
    ASSERT_EQ(st, 0);

    // Application data, header words and element bits.
    int32_t rec1[3] = {1, 2, 3}, rec2[1] = {-5};
    C_mgrpl_repadta(&spline, 0, 5100, 3, rec1);
    C_mgrpl_repadta(&spline, 0, 7001, 1, rec2);
    C_mgrpl_repadta(&member, 0, 5100, 0, nullptr);
    int32_t attr[kElemAttrWords];
    C_mgqry_retrvh(&text, attr);
    attr[3] = 4, attr[4] = 9, attr[5] = 2, attr[7] = 80, attr[10] = 0x55;
    C_mgrpl_replch(&text, attr);
    C_mgrpl_chghend1(&text, 3);
    C_mgrpl_chgwork(&spline, 1234);
    C_mgrpl_chghlw(&spline, -7);
    C_mgrpl_sethidb(1, &member);
    C_merpl_setersb(1, &d1);
    C_mgrpl_setpdb(1, &dimension);
    C_mltmi_miattr(model, 3, 1);

    // A freed slot in the free chain and a released data block.
    ElemPtr gone = point(-1, -1);
    C_mgcrt_expdata(&spline, 2);  // the old data block is released
    C_mgqry_update(1);
    C_mgers_erasee(&gone, &st);
    C_mgqry_update(1);
    C_mgoper_activv(&view2);
  }

  std::string save(const std::string& name) {
    std::string path = dir.file(name);
    EXPECT_EQ(coreutil_host::save_drawing(model, path), coreutil_host::kDrawingOk);
    return path;
  }

  int32_t load(const std::string& path, int expected = coreutil_host::kDrawingOk) {
    int32_t k = -1;
    EXPECT_EQ(coreutil_host::load_drawing(path, &k), expected) << path;
    return k;
  }

  TempDir dir;
  ElemPtr view2{}, spline{}, text{}, part_header{}, dimension{}, parent_set{};
};

TEST_F(DrawingIoTest, SavedModelLoadsWithTheSameDump) {
  build();
  std::string before = coreutil_host::dump(model);
  std::string path = save("bracket.dwg");
  coreutil_host::reset();
  int32_t k = load(path);
  ASSERT_EQ(k, 1);
  EXPECT_EQ(coreutil_host::dump(k), before);
  // The loaded model is the active and current one, with its storage views.
  EXPECT_EQ(MD.active_instance, k);
  EXPECT_EQ(MD.current_instance, k);
  EXPECT_EQ(MD4D, MD.instance[k - 1].data_area);
  EXPECT_EQ(MD4H[1], ELEM_MODEL_HEADER);
  EXPECT_EQ(C_mgqry_getmcurp(k), part_header.elem);
  EXPECT_EQ(coreutil_host::journal_size(), 0);
  // It works on as a model: the freed slot comes back from the chain, and
  // a new element takes a serial number after every loaded one.
  int32_t free_head = MODEL.free_head;
  ASSERT_NE(free_head, 0);
  int32_t max_serial = 0;
  for (int32_t p = 1; p < MODEL.header_end; p += 12) max_serial = std::max(max_serial, MD4H[p + 11]);
  ElemPtr fresh = point(5, 5);
  EXPECT_EQ(fresh.elem, free_head);
  EXPECT_GT(MD4H[fresh.elem + 11], max_serial);
  C_mgqry_update(0);
  EXPECT_EQ(coreutil_host::dump(k), before);
}

TEST_F(DrawingIoTest, FileIsAPackedVersion3DrawingWithItsHeader) {
  build();
  std::string file = read_file(save("bracket.dwg"));
  ASSERT_GE(file.size(), 420u);
  EXPECT_EQ(dwg_hdr_kind_of(file.data() + 20), 2);
  DwgHeaderV3 h;
  std::memcpy(&h, file.data() + 20, sizeof h);
  EXPECT_EQ(std::string(h.name, 20), "bracket             ");
  EXPECT_EQ(std::string(h.version_text, 2), "31");
  // Both lists and both tables are packed.
  int32_t packed = 0, size = 0;
  ASSERT_EQ(dwg_unpack_mem_size(file.data(), static_cast<int32_t>(file.size()), &packed, 0, &size), 0);
  EXPECT_EQ(packed, DWG_KIND_LIST1 | DWG_KIND_LIST2 | DWG_KIND_T10000 | DWG_KIND_T100);
  dwgtest::Parsed p = dwgtest::parse_drawing(unpacked(file));
  EXPECT_EQ(p.list1 - 1, static_cast<uint32_t>(MODEL.header_end));
  EXPECT_EQ(p.list2 - 1, static_cast<uint32_t>(MODEL.data_end - 1));
  ASSERT_EQ(p.entries.size(), 2u);
  EXPECT_EQ(p.entries[0], std::make_pair(2 * 4 * cu::kViewRecordWords, cu::kViewTable));
  EXPECT_EQ(p.entries[1].second, cu::kSideTable);

  // A second save of the loaded drawing keeps its name and creation, and
  // the loaded model is the drawing again, under any file name.
  coreutil_host::reset();
  model = load(dir.file("bracket.dwg"));
  std::string again = read_file(save("copy.dwg"));
  DwgHeaderV3 h2;
  std::memcpy(&h2, again.data() + 20, sizeof h2);
  EXPECT_EQ(std::memcmp(&h2, &h, offsetof(DwgHeaderV3, update_user)), 0);
}

TEST_F(DrawingIoTest, DrawingsOfEitherByteOrderAndUnpackedOnesLoad) {
  build();
  std::string before = coreutil_host::dump(model);
  Bytes plain = unpacked(read_file(save("bracket.dwg")));
  write_file(dir.file("plain.dwg"), text_of(plain));
  // Little-endian: bit 31 of the total, then every word after the header
  // reversed (the whole body is words).
  Bytes little = plain;
  little[0] |= 0x80;
  for (size_t at = 4; at < little.size(); at += 4) {
    if (at == 20) at = 420;
    std::swap(little[at], little[at + 3]);
    std::swap(little[at + 1], little[at + 2]);
  }
  write_file(dir.file("little.dwg"), text_of(little));
  void* packed = nullptr;
  int32_t length = 0;
  ASSERT_EQ(dwg_pack_mem(little.data(), static_cast<int32_t>(little.size()), 1, 0, &packed, &length), 0);
  write_file(dir.file("little_packed.dwg"), std::string(static_cast<char*>(packed), static_cast<size_t>(length)));
  std::free(packed);
  for (const char* name : {"plain.dwg", "little.dwg", "little_packed.dwg"}) {
    SCOPED_TRACE(name);
    coreutil_host::reset();
    ASSERT_EQ(load(dir.file(name)), 1);
    EXPECT_EQ(coreutil_host::dump(1), before);
  }
}

TEST_F(DrawingIoTest, LoadedBesideTheOriginalItsSetsNameTheNewInstance) {
  build();
  int32_t k = load(save("bracket.dwg"));
  ASSERT_EQ(k, 2);
  ElemPtr members[3];
  ElemPtr dim{k, dimension.elem};
  ASSERT_EQ(C_meqry_getmem(&dim, 3, 0, members), 3);
  for (const ElemPtr& m : members) EXPECT_EQ(m.model, k);
  ElemPtr parents[1];
  ASSERT_EQ(C_mgqry_getpar(&dim, 1, 0, parents), 1);
  EXPECT_EQ(parents[0], (ElemPtr{k, parent_set.elem}));
  // The original is untouched and both dumps differ only in the number.
  std::string a = coreutil_host::dump(model), b = coreutil_host::dump(k);
  for (size_t at; (at = b.find(" 2/")) != std::string::npos;) b.replace(at, 3, " 1/");
  b.replace(0, b.find('\n'), "instance 1");
  EXPECT_EQ(a, b);
}

TEST_F(DrawingIoTest, ElementsErasedInTheRunningStepAreLeftOutAndTheStepGoesOn) {
  build();
  ElemPtr p = point(7, 7);
  C_mgqry_update(1);
  int32_t st = 0;
  C_mgers_erasee(&p, &st);
  ElemPtr q = point(8, 8);  // stored in the step: kept
  int journal = coreutil_host::journal_size();
  std::string path = save("step.dwg");
  EXPECT_EQ(coreutil_host::journal_size(), journal);
  int32_t k = load(path);
  EXPECT_EQ(C_mgqry_getgt(&q), 1);
  ElemPtr p2{k, p.elem}, q2{k, q.elem};
  EXPECT_EQ(C_mgqry_getgt(&p2), 0);
  EXPECT_EQ(C_mgqry_getgt(&q2), 1);
  // The erased slot is free in the loaded model, and the original takes
  // its step back whole.
  C_mltmi_micrnt(k);
  EXPECT_EQ(MODEL.free_head, p.elem);
  C_mgqry_update(0);
  EXPECT_EQ(C_mgqry_getgt(&p), 1);
  EXPECT_EQ(C_mgqry_getgt(&q), 0);
}

// Refused files: the result names the fault, and no instance is opened.
TEST_F(DrawingIoTest, ForeignMissingAndCutFilesAreRefused) {
  build();
  std::string good = read_file(save("good.dwg"));
  Bytes v2(300, 0);
  v2[1] = 1;
  std::memcpy(&v2[54], "KWT QV", 6);
  dwgtest::DrawingLayout plain_layout;
  plain_layout.tables = {{7, dwgtest::sparse_bytes(64, 3)}};
  struct Case {
    const char* name;
    std::string bytes;
    int result;
  } cases[] = {
      {"empty.dwg", "", coreutil_host::kDrawingForeign},
      {"text.dwg", std::string(600, 'x'), coreutil_host::kDrawingForeign},
      {"v2.dwg", text_of(v2), coreutil_host::kDrawingForeign},
      {"nomodel.dwg", text_of(dwgtest::build_drawing(plain_layout)), coreutil_host::kDrawingForeign},
      {"header_only.dwg", good.substr(0, 430), coreutil_host::kDrawingDamaged},
      {"half.dwg", good.substr(0, good.size() / 2), coreutil_host::kDrawingDamaged},
      {"one_short.dwg", good.substr(0, good.size() - 1), coreutil_host::kDrawingDamaged},
      {"one_more.dwg", good + "x", coreutil_host::kDrawingDamaged},
      {"cut_header.dwg", good.substr(0, 300), coreutil_host::kDrawingForeign},
  };
  int32_t current = MD.current_instance;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir.file(c.name), c.bytes);
    EXPECT_EQ(load(dir.file(c.name), c.result), 0);
  }
  EXPECT_EQ(load(dir.file("missing.dwg"), coreutil_host::kDrawingNotFound), 0);
  EXPECT_EQ(load(dir.file("missing/x.dwg"), coreutil_host::kDrawingNotFound), 0);
  EXPECT_EQ(load(dir.path(), coreutil_host::kDrawingForeign), 0);
  EXPECT_EQ(coreutil_host::dump(2), "no instance\n");
  EXPECT_EQ(MD.current_instance, current);
  EXPECT_STREQ(coreutil_host::drawing_result_text(coreutil_host::kDrawingDamaged), "the drawing is damaged or cut short");
}

// Words of a plain drawing that would send the model's reads or writes
// elsewhere are refused.
TEST_F(DrawingIoTest, ModelWordsThatDoNotHoldTogetherAreRefused) {
  build();
  const int32_t header_end = MODEL.header_end, data_end = MODEL.data_end;
  const int32_t free_head = MODEL.free_head;
  ASSERT_NE(free_head, 0);
  Bytes plain = unpacked(read_file(save("good.dwg")));
  dwgtest::Parsed layout = dwgtest::parse_drawing(plain);
  const size_t record = 420, list1 = 420 + 4 * cu::kModelRecordWords, list2 = list1 + 4 * header_end;
  const size_t views = layout.dir + 4 + 8 * layout.entries.size();
  // The first side record that lists members.
  size_t sides = views + layout.entries[0].first;
  for (auto word = [&](int w) { return dwgtest::get32(&plain[sides + 4 * w], true); }; word(cu::kSrMembers) == 0;)
    sides += 4 * (cu::kSideRecordFixedWords + word(cu::kSrMembers) + word(cu::kSrParents));
  auto header_word = [&](int32_t p, int w) { return list1 + 4 * static_cast<size_t>(p - 1 + w); };
  int32_t spline_block = MD4H[spline.elem + 3];
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"data index past the data end", header_word(spline.elem, 3), static_cast<uint32_t>(data_end + 5)},
      {"data index of another element's block", header_word(text.elem, 3), static_cast<uint32_t>(spline_block)},
      {"application-data index inside a block", header_word(spline.elem, 4), static_cast<uint32_t>(spline_block + 1)},
      {"block owner changed", list2 + 4 * static_cast<size_t>(spline_block), static_cast<uint32_t>(text.elem)},
      {"block length past the data end", list2 + 4 * static_cast<size_t>(spline_block - 1), 0x10000000u},
      {"owner not a header slot", header_word(text.elem, 8), 5u},
      {"owner past the header end", header_word(text.elem, 8), static_cast<uint32_t>(header_end + 1)},
      {"free chain into itself", header_word(free_head, 0), static_cast<uint32_t>(free_head)},
      {"free chain through an element in use", record + 4 * cu::kMrFreeHead, static_cast<uint32_t>(spline.elem)},
      {"header end beyond list 1", record + 4 * cu::kMrHeaderEnd, static_cast<uint32_t>(header_end + 12)},
      {"header end not whole slots", record + 4 * cu::kMrHeaderEnd, static_cast<uint32_t>(header_end - 1)},
      {"data end beyond list 2", record + 4 * cu::kMrDataEnd, static_cast<uint32_t>(data_end + 1)},
      {"current view inside a slot", record + 4 * cu::kMrCurrentView, 14u},
      {"record longer than the head", record + 4 * cu::kMrLength, 1000u},
      {"view on no slot", views, 0u},
      {"set member past the header end", sides + 4 * cu::kSideRecordFixedWords, static_cast<uint32_t>(header_end + 1)},
      {"member count past the table", sides + 4 * cu::kSrMembers, 0x7fffffffu},
      {"directory of 17 entries", layout.dir, 4u + 8u * 17u},
      {"directory length not whole entries", layout.dir, 4u + 8u * 2u + 4u},
      {"table size past the file", layout.dir + 4, 0x7000000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bad = plain;
    dwgtest::put32(&bad[c.at], c.value, true);
    std::string path = dir.file("bad.dwg");
    write_file(path, text_of(bad));
    EXPECT_EQ(load(path, coreutil_host::kDrawingDamaged), 0);
    EXPECT_EQ(coreutil_host::dump(2), "no instance\n");
  }
  // The same file unchanged loads.
  write_file(dir.file("plain.dwg"), text_of(plain));
  EXPECT_EQ(load(dir.file("plain.dwg")), 2);
}

// A small drawing (two circles, a line and an arc, as a session draws
// them): an index word of 0x7FFFFFFF, which once overflowed the bounds
// check and sent the read far outside the data, and numbers that no
// drawing holds are refused; no word of the file set so makes the load
// fail otherwise.
TEST_F(DrawingIoTest, IndexesAndNumbersBeyondTheDrawingAreRefused) {
  const ElemPtr c1 = circle(0, 0, 10, 0, 6.283185307179586), c2 = circle(30, 0, 5, 0, 6.283185307179586);
  const ElemPtr l1 = line(0, 10, 30, 5), arc = circle(0, 5, 3, 5.235987755982989, 7.330382858376184);
  C_mgqry_update(1);
  Bytes plain = unpacked(read_file(save("small.dwg")));
  const int32_t header_end = MODEL.header_end;
  const size_t list1 = 420 + 4 * cu::kModelRecordWords, list2 = list1 + 4 * static_cast<size_t>(header_end);
  auto header_word = [&](const ElemPtr& e, int w) { return list1 + 4 * static_cast<size_t>(e.elem - 1 + w); };
  // Double i of an element's data, as the model keeps it: two words in
  // their order in memory.
  std::map<int32_t, int32_t> block;  // data index by element
  for (const ElemPtr& e : {c1, c2, l1, arc}) block[e.elem] = MD4H[e.elem + 3];
  auto put_double = [&](Bytes& b, const ElemPtr& e, int i, double v) {
    uint32_t w[2];
    std::memcpy(w, &v, sizeof v);
    const size_t at = list2 + 4 * static_cast<size_t>(block[e.elem] - 1 + 2 + 2 * i);
    dwgtest::put32(&b[at], w[0], true);
    dwgtest::put32(&b[at + 4], w[1], true);
  };
  std::string path = dir.file("bad.dwg");
  auto load_bad = [&](const Bytes& bad) {
    write_file(path, text_of(bad));
    int32_t k = -1;
    int rc = coreutil_host::load_drawing(path, &k);
    if (rc == coreutil_host::kDrawingOk) coreutil_host::reset();  // room for the next
    return rc;
  };
  for (const ElemPtr& e : {c1, c2, l1, arc}) {
    for (int w : {3, 4, 8}) {
      SCOPED_TRACE(std::to_string(e.elem) + " word " + std::to_string(w));
      Bytes bad = plain;
      dwgtest::put32(&bad[header_word(e, w)], 0x7FFFFFFFu, true);
      EXPECT_EQ(load_bad(bad), coreutil_host::kDrawingDamaged);
    }
  }
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    ElemPtr e;
    int i;
    double v;
    int result;
  } cases[] = {
      {"arc end angle -1.8e308", arc, 4, -1.7976931348623157e308, coreutil_host::kDrawingDamaged},
      {"arc start angle 2e6", arc, 3, 2e6, coreutil_host::kDrawingDamaged},
      {"arc start angle -1e6", arc, 3, -1e6, coreutil_host::kDrawingOk},
      {"radius infinite", c1, 2, inf, coreutil_host::kDrawingDamaged},
      {"centre not a number", c2, 0, std::nan(""), coreutil_host::kDrawingDamaged},
      {"line distance 1e301", l1, 2, 1e301, coreutil_host::kDrawingDamaged},
      {"centre -1e300", c2, 1, -1e300, coreutil_host::kDrawingOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bad = plain;
    put_double(bad, c.e, c.i, c.v);
    EXPECT_EQ(load_bad(bad), c.result);
  }
  // Every word past the drawing header, in turn, set to the largest index.
  for (size_t at = 420; at + 4 <= plain.size(); at += 4) {
    Bytes bad = plain;
    dwgtest::put32(&bad[at], 0x7FFFFFFFu, true);
    const int rc = load_bad(bad);
    EXPECT_TRUE(rc == coreutil_host::kDrawingOk || rc == coreutil_host::kDrawingDamaged ||
                rc == coreutil_host::kDrawingForeign) << at;
  }
}

TEST_F(DrawingIoTest, FailedSaveLeavesTheOldFile) {
  build();
  std::string path = dir.file("keep.dwg");
  write_file(path, "old contents");
  // A set holding an element of another instance cannot be kept.
  ASSERT_EQ(C_mdlut_mdlsave(model, 5060), 0);
  ElemPtr other{C_mltmi_mifind(5060), spline.elem};
  ASSERT_EQ(C_merpl_addmem(&dimension, 1, &other), 0);
  EXPECT_EQ(coreutil_host::save_drawing(model, path), coreutil_host::kDrawingUnsavable);
  EXPECT_EQ(read_file(path), "old contents");
  ASSERT_EQ(C_meers_delmem(&dimension, &other), 0);
  EXPECT_EQ(coreutil_host::save_drawing(model, dir.file("no/such/folder.dwg")), coreutil_host::kDrawingWriteFailed);
  EXPECT_EQ(coreutil_host::save_drawing(9, path), coreutil_host::kDrawingNoModel);
  EXPECT_EQ(read_file(path), "old contents");
  // Nothing but the target is left in the folder.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);
}

TEST_F(DrawingIoTest, LoadWithEveryInstanceInUseOpensNothing) {
  std::string path = save("small.dwg");
  for (int32_t n = 1; C_mdlut_mdlsave(model, 6000 + n) == 0; ++n) {
  }
  EXPECT_EQ(load(path, coreutil_host::kDrawingNoRoom), 0);
}

}  // namespace

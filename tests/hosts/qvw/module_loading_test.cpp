// The stand-in main program loads paramdes, partsfn and draftfn (where
// present) so that their calls to one another resolve, and a session runs
// the parametric module's linking of a drawing to its solver systems.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "support/run_in_dir.h"
#include "support/temp_dir.h"

namespace qvw_modules_test {

using testsupport::read_file;
using testsupport::TempDir;
using testsupport::write_file;

int spawn_qvw(const std::string& dir, const std::string& script, std::string* out, std::string* err) {
  return testsupport::run_in_dir(dir, "qvw", {script}, out, err);
}

constexpr int32_t kTagCode = 4001;

// A drawing whose view holds two tagged points, one fixed, and a distance
// set between them, with the view's parameter table; written with the
// model database alone, as a saved drawing holds them.
struct Parts {
  ElemPtr a, b, fix, distance, table;
};

ElemPtr store_words(int32_t type, int32_t sub, std::vector<int32_t> w) {
  int32_t tmpl[kElemAttrWords] = {type, sub, 1}, st = -1;
  ElemPtr e{};
  C_mgcrt_stoelm_l(tmpl, static_cast<int32_t>(w.size()), w.data(), &e, &st);
  EXPECT_EQ(st, 0);
  return e;
}

ElemPtr store_doubles(int32_t type, std::vector<double> d) {
  int32_t tmpl[kElemAttrWords] = {type, 0, 1}, st = -1;
  ElemPtr e{};
  C_mgcrt_stoelm(tmpl, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &st);
  EXPECT_EQ(st, 0);
  return e;
}

ElemPtr make_set(int32_t type, int32_t kind, std::vector<ElemPtr> members) {
  ElemPtr set{};
  int32_t st = -1;
  C_mecrt_makset(type, kind, static_cast<int32_t>(members.size()), members.data(), &set, &st);
  EXPECT_EQ(st, 0);
  return set;
}

Parts write_linkable_drawing(const std::string& path) {
  coreutil_host::reset();
  int32_t k = coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr view = coreutil_host::make_view("V1", axis);
  Parts p{};
  p.table = store_words(ELEM_PARAM_TABLE, 0, std::vector<int32_t>(2 + 17, 0x20202020));
  int32_t header[2] = {0, 0};
  C_mgrpl_replce_l(&p.table, 2, 0, header);
  C_mgrpl_replce_l(&view, 1, 28, &p.table.elem);
  p.a = store_doubles(ELEM_POINT, {0, 0});
  p.b = store_doubles(ELEM_POINT, {8, 6});
  const int32_t zero[2] = {0, 0};
  for (ElemPtr e : {p.a, p.b}) C_mgrpl_repadta(&e, 0, kTagCode, 2, zero);
  // Fix: one group (format 0, code 0) of the record (1, 0); distance: one
  // group of the set's own dimension (code -1) with the record (2, 3).
  ElemPtr number = store_doubles(ELEM_SET_DATA, {10.0});
  ElemPtr dim = make_set(ELEM_DIM_3015, 1, {number});
  p.fix = make_set(ELEM_CONSTR_SET_3030, 13, {store_words(ELEM_SET_DATA, 2, {0x00010000, 0, 0x00000001}), p.a});
  p.distance = make_set(ELEM_CONSTR_SET_3031, 1,
                        {store_words(ELEM_SET_DATA, 2, {0x000100FF, 0, 0x00030002}), dim, p.a, p.b});
  C_mgqry_update(1);
  EXPECT_EQ(coreutil_host::save_drawing(k, path), coreutil_host::kDrawingOk);
  coreutil_host::reset();
  return p;
}

// The node word of an element's tag, of a set's first record and of the
// view table's header, in a drawing read back.
struct Words {
  int32_t a = -1, b = -1, distance = -1, system = -1;
};

Words words_of(const std::string& path, const Parts& p) {
  coreutil_host::reset();
  int32_t k = 0;
  Words w;
  EXPECT_EQ(coreutil_host::load_drawing(path, &k), coreutil_host::kDrawingOk);
  auto in = [k](ElemPtr e) { return ElemPtr{k, e.elem}; };
  int32_t tag[2], n = 0;
  ElemPtr a = in(p.a), b = in(p.b), distance = in(p.distance), table = in(p.table), sd{};
  if (C_mgqry_retadta(&a, 2, 1, kTagCode, &n, tag) == 0) w.a = tag[0];
  if (C_mgqry_retadta(&b, 2, 1, kTagCode, &n, tag) == 0) w.b = tag[0];
  C_meqry_getmem(&distance, 1, 0, &sd);
  C_mgqry_retrve_l(&sd, 1, 1, &w.distance);
  C_mgqry_retrve_l(&table, 1, 0, &w.system);
  coreutil_host::reset();
  return w;
}

TEST(QvwModules, ASessionLinksADrawingThroughParamdes) {
  TempDir dir;
  Parts p = write_linkable_drawing(dir.file("drawing.dwg"));
  write_file(dir.file("link.qvs"),
             "open drawing.dwg\n"
             "run C_pdu_mlink\n"
             "save linked.dwg\n"
             "run C_pdu_mbreak\n"
             "save unlinked.dwg\n");
  std::string out, err;
  ASSERT_EQ(spawn_qvw(dir.path(), "link.qvs", &out, &err), 0) << out << err;
  // Every module loaded, and nothing any of them leaves undefined is
  // missing from what the program loaded.
  EXPECT_EQ(err, "");
  EXPECT_NE(out.find("host: run C_pdu_mlink\nhost: returned 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("host: run C_pdu_mbreak\nhost: returned 0\n"), std::string::npos) << out;
  Words linked = words_of(dir.file("linked.dwg"), p);
  EXPECT_GT(linked.a, 0);
  EXPECT_GT(linked.b, 0);
  EXPECT_GT(linked.distance, 0);
  EXPECT_GT(linked.system, 0);
  Words unlinked = words_of(dir.file("unlinked.dwg"), p);
  EXPECT_EQ(unlinked.a, 0);
  EXPECT_EQ(unlinked.b, 0);
  EXPECT_EQ(unlinked.distance, 0);
  EXPECT_EQ(unlinked.system, 0);
}

}  // namespace qvw_modules_test

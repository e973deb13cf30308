// The update of placed library parts: a drawing with N placed library
// parts, each three levels deep (a top part holding a middle part holding
// a leaf part, each level from a library drawing of its own), brought up
// to date from the three library drawings through a parts registry on a
// drawing server of the benchmark's own.  Each iteration renews every
// part, nested ones included; the drawing cache calls each library drawing
// once an update.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "idmsys/dwgclient/transport.h"
#include "idmsys/idm/volume_table.h"
#include "partsfn/commands/library_updates.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_transfer.h"
#include "partsfn/model/sysfile.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "support/qv_daemon.h"
#include "support/temp_dir.h"
#include "tests/partsfn/commands/library_drawings.h"
#include "tests/partsfn/model/sysfile_builder.h"

namespace {

constexpr int kIds = 10;  // ten ids a level, placed in turn
const char* const kLevels[3] = {"TOP", "MID", "LEAF"};
const char* const kDrawings[3] = {"DWGTOP", "DWGMID", "DWGLEAF"};

std::string level_id(int level, int k) { return std::string(kLevels[level]) + std::to_string(k); }

// A library part of MECH with the id and `lines` member lines under the
// parent (a view or a part header).
ElemPtr library_part(const std::string& id, int lines, const ElemPtr& parent) {
  const PlacementAxis identity{0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr part{0, 0};
  if (C_parts_ctsbpart(PART_KIND_LIBRARY, &parent, &identity, &part) != 0) return part;
  PartId pid{};
  C_parts_divideid(3, (id + "|1").c_str(), &pid);
  C_parts_stpartid(3, &part, pid);
  C_parts_stlibnam(&part, "MECH    ");
  ElemPtr header{0, 0};
  C_meqry_getpahdr(&part, &header);
  C_mecrt_ststoelm(&header);
  for (int i = 0; i < lines; ++i) {
    const double p[2] = {0.0, static_cast<double>(i)}, q[2] = {1.0, static_cast<double>(i)};
    double l[5];
    int32_t st = 0;
    C_geom_ptlpt(p, q, l, &st);
    int32_t tmpl[kElemAttrWords] = {2, 0, 1};
    ElemPtr e{0, 0};
    C_mgcrt_stoelm(tmpl, 5, l, nullptr, &e, &st);
  }
  C_mecrt_ststoelm(nullptr);
  C_mgqry_update(1);
  return part;
}

// The nest from the level down to the leaf, under the parent.
void nest(int from_level, int k, int lines, const ElemPtr& parent) {
  ElemPtr at = parent;
  for (int level = from_level; level < 3; ++level) {
    ElemPtr made = library_part(level_id(level, k), lines, at);
    C_meqry_getpahdr(&made, &at);
  }
}

class PlacedParts {
 public:
  bool setup(int placed) {
    setenv("QVDRIVE_Q", dir_.path().c_str(), 1);
    IDM_idm_vvtbl_vvinit();
    const int volume = IDM_idm_vvtbl_vvadd(4, "Q", "QVLOCAL");
    if (volume == 0) return false;
    QVFILE.system_drive = static_cast<char>(volume);
    mkdir(dir_.file("TARVEX").c_str(), 0700);
    auto bytes = sysfile_builder::build(sysfile_builder::standard_sections());
    testsupport::write_file(dir_.file("TARVEX/QVPARTS4.BIN"), std::string(bytes.begin(), bytes.end()));
    if (C_parts_readsysf() != 0) return false;
    library_drawings::install();
    // The registry: each id in the drawing of its level.
    std::string records;
    for (int level = 0; level < 3; ++level)
      for (int k = 0; k < kIds; ++k) {
        std::string r(340, ' ');
        std::string key = kDrawings[level];
        key.resize(20, ' ');
        key.resize(40, '\0');
        r.replace(12, 40, key);
        const std::string id = level_id(level, k);
        r.replace(52, id.size(), id);
        r.replace(68, 1, "1");
        records += r;
      }
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"host", "add", "H1"}, {"volume", "add", "H1", "/dwg"},
          {"group", "add", "H1", "G1", "USER01"}, {"logon-required", "H1", "no"}})
      if (daemon_.admin(command).status != 0) return false;
    if (daemon_.admin({"account", "add", "H1", "ADMIN", "--admin"}, "passad\n").status != 0) return false;
    if (daemon_.admin({"parts", "add", "H1", "/dwg", "G1", "USER01", "MECH"}, records).status != 0) return false;
    dwgtp::reset_for_tests();
    if (!daemon_.start()) return false;
    // The library drawings: each level's parts with what they hold now.
    const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    for (int level = 0; level < 3; ++level) {
      const int32_t drawing = coreutil_host::new_model();
      const ElemPtr view = coreutil_host::make_view("V1", axis);
      for (int k = 0; k < kIds; ++k) nest(level, k, 1, view);
      if (!library_drawings::file_as(drawing, dir_.file(std::string(kDrawings[level]) + ".dwg"), kDrawings[level]))
        return false;
    }
    // The drawing worked on: older copies, two lines a part.
    model_ = coreutil_host::new_model();
    const ElemPtr view = coreutil_host::make_view("V1", axis);
    int32_t library_volume = 1;
    C_parts_paglval(PARTS_GV_SET, 14, &library_volume);
    for (int i = 0; i < placed; ++i) nest(0, i % kIds, 2, view);
    return true;
  }
  ~PlacedParts() {
    daemon_.stop();
    dwgtp::reset_for_tests();
    coreutil_host::set_drawing_manager(nullptr);
    coreutil_host::reset();
    IDM_idm_vvtbl_vvinit();
  }
  int32_t model() const { return model_; }

 private:
  testsupport::TempDir dir_;
  testsupport::QvDaemon daemon_{false};
  int32_t model_ = 0;
};

void BM_UpdatePlacedLibraryParts(benchmark::State& state) {
  coreutil_host::reset();
  PARTSCOM = PartscomBlock{};
  PARTSCOM.separator[0] = '|';
  PartsInitDrawing none{};
  PlacedParts parts;
  if (!parts.setup(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the drawings or the registry could not be set up");
    return;
  }
  for (auto _ : state) {
    library_drawings::g_fetches = 0;
    if (C_parts_initpart(2, 1, parts.model(), 0, none) != 0) {
      state.SkipWithError("the update failed");
      break;
    }
    if (library_drawings::g_fetches != 3) {
      state.SkipWithError("a library drawing was called more than once");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_UpdatePlacedLibraryParts)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

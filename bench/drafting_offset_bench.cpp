// The offset family's walks: automatic following of a chain of 10 and 100
// lines in drawings of 1,000, 10,000 and 100,000 elements, by the walk of
// the whole view for every link and by the lookup of ends in a grid; and
// the offset of polylines of 100, 1,000 and 10,000 vertices.  Each run
// builds its drawing untimed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "draftfn/draftfn.h"
#include "draftfn/offset/offset_routines.h"
#include "platform/coredata/offset_blocks.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

void fresh_drawing() {
  coreutil_host::reset();
  coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  coreutil_host::make_view("V1", axis);
  UNITS.distance_tol = 0.001;
  FKOSMN = FkosmnBlock{};
  FKOSCM = FkoscmBlock{};
}

ElemPtr store(int32_t type, std::vector<double> d) {
  int32_t header[kElemAttrWords] = {type, 0, 1};
  ElemPtr e{};
  int32_t status = 0;
  C_mgcrt_stoelm(header, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &status);
  return e;
}

ElemPtr line(double x1, double y1, double x2, double y2) {
  double l[5];
  const double p[2] = {x1, y1}, q[2] = {x2, y2};
  int32_t status = 0;
  C_geom_ptlpt(p, q, l, &status);
  return store(2, {l, l + 5});
}

// A drawing of n elements: a zig-zag chain of `links` lines first, the
// rest scattered lines that touch nothing.
ElemPtr chain_drawing(int n, int links) {
  fresh_drawing();
  ElemPtr first{};
  for (int k = 0; k < links; ++k) {
    const ElemPtr e = line(k * 10.0, (k % 2) * 5.0, (k + 1) * 10.0, ((k + 1) % 2) * 5.0);
    if (k == 0) first = e;
  }
  for (int k = links; k < n; ++k) {
    const double x = (k % 300) * 7.0 + 3.3, y = 100.0 + (k / 300) * 7.0;
    line(x, y, x + 2.0, y + 1.0);
  }
  C_mgqry_update(1);
  return first;
}

void follow(benchmark::State& state, int32_t by_walk) {
  const int n = static_cast<int>(state.range(0)), links = static_cast<int>(state.range(1));
  const ElemPtr first = chain_drawing(n, links);
  for (auto _ : state) {
    FKOSMN.chain_count = 1;
    FKOSMN.chain[0] = first;
    double free_end[2] = {10.0, 5.0};
    benchmark::DoNotOptimize(fkos_chain_follow(free_end, by_walk));
    if (FKOSMN.chain_count != links) state.SkipWithError("the chain was not followed whole");
  }
  state.counters["links"] = links;
}

void BM_FollowByWalk(benchmark::State& state) { follow(state, 1); }
void BM_FollowByEndPoint(benchmark::State& state) { follow(state, 0); }

void BM_PolylineOffset(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  fresh_drawing();
  std::vector<double> d{static_cast<double>(n)};
  for (int k = 0; k < n; ++k) {
    d.push_back(k * 10.0);
    d.push_back((k % 2) * 4.0);
  }
  const ElemPtr p = store(21, d);
  const double reference[4] = {5.0, 20.0, 5.0, 2.0};
  for (auto _ : state) {
    double distance = 1.0;
    ElemPtr copy{};
    int32_t status = 0;
    C_fkos1_ofselm(0, &p, reference, &distance, &copy, &status);
    state.PauseTiming();
    if (status != 0) state.SkipWithError("the polyline was not offset");
    C_mgers_erasee(&copy, &status);
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_FollowByWalk)->ArgsProduct({{1000, 10000, 100000}, {10, 100}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FollowByEndPoint)->ArgsProduct({{1000, 10000, 100000}, {10, 100}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolylineOffset)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

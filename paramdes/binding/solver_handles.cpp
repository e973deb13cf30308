#include "paramdes/binding/solver_handles.h"

#include <map>
#include <new>
#include <unordered_map>
#include <vector>

namespace pdu {
namespace handles_impl {

struct Entry {
  HandleKind kind;
  void* object;
  int32_t system;  // 0 for a system itself
  int32_t g1;      // the geometries a dimension or radius node lies on
  int32_t g2;
};

struct Table {
  std::map<int32_t, Entry> entries;
  // The dimension and radius handles entered on each geometry, so that a
  // geometry's withdrawal finds them without a walk over every entry (a
  // handle withdrawn on its own may stay listed; it is checked when met).
  std::unordered_map<int32_t, std::vector<int32_t>> on_geometry;
  uint32_t last = 0;
};

Table& table() {
  static Table t;
  return t;
}

int32_t enter(const Entry& e) {
  Table& t = table();
  // The next number that is neither 0, -1 nor held; the counter wraps
  // only after four thousand million creations.
  for (;;) {
    ++t.last;
    int32_t h = static_cast<int32_t>(t.last);
    if (h == 0 || h == -1 || t.entries.count(h)) continue;
    try {
      t.entries.emplace(h, e);
    } catch (const std::bad_alloc&) {
      return 0;
    }
    return h;
  }
}

void* find(int32_t h, HandleKind kind, int32_t system) {
  const Table& t = table();
  auto it = t.entries.find(h);
  if (it == t.entries.end() || it->second.kind != kind || it->second.system != system) return nullptr;
  return it->second.object;
}

}  // namespace handles_impl

using handles_impl::Entry;
using handles_impl::enter;
using handles_impl::find;
using handles_impl::table;

int32_t handle_enter_system(ksl::dimension_system* s) {
  return s ? enter(Entry{HandleKind::kSystem, s, 0, 0, 0}) : 0;
}

int32_t handle_enter_geometry(int32_t system, ksl::geometry_node* g) {
  return g ? enter(Entry{HandleKind::kGeometry, g, system, 0, 0}) : 0;
}

namespace {

// Lists a dimension or radius handle on the geometries it lies on: false
// when the list could not grow.
bool handles_note(int32_t h, int32_t g1, int32_t g2) {
  try {
    auto& on = table().on_geometry;
    if (g1 != 0) on[g1].push_back(h);
    if (g2 != 0 && g2 != g1) on[g2].push_back(h);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

int32_t handles_enter_on(const Entry& e) {
  int32_t h = enter(e);
  if (h != 0 && !handles_note(h, e.g1, e.g2)) {
    table().entries.erase(h);
    return 0;
  }
  return h;
}

}  // namespace

int32_t handle_enter_dimension(int32_t system, ksl::d_node* d, int32_t g1, int32_t g2) {
  return d ? handles_enter_on(Entry{HandleKind::kDimension, d, system, g1, g2}) : 0;
}

int32_t handle_enter_radius(int32_t system, ksl::r_node* r, int32_t g) {
  return r ? handles_enter_on(Entry{HandleKind::kRadius, r, system, g, 0}) : 0;
}

ksl::dimension_system* handle_system(int32_t h) {
  return static_cast<ksl::dimension_system*>(find(h, HandleKind::kSystem, 0));
}

ksl::geometry_node* handle_geometry(int32_t system, int32_t h) {
  return static_cast<ksl::geometry_node*>(find(h, HandleKind::kGeometry, system));
}

ksl::d_node* handle_dimension(int32_t system, int32_t h) {
  return static_cast<ksl::d_node*>(find(h, HandleKind::kDimension, system));
}

ksl::r_node* handle_radius(int32_t system, int32_t h) {
  return static_cast<ksl::r_node*>(find(h, HandleKind::kRadius, system));
}

void handle_withdraw_node(int32_t h) {
  auto& entries = table().entries;
  auto it = entries.find(h);
  if (it == entries.end() || it->second.kind == HandleKind::kSystem) return;
  if (it->second.kind == HandleKind::kGeometry) {
    int32_t system = it->second.system;
    auto& on = table().on_geometry;
    auto listed = on.find(h);
    if (listed != on.end()) {
      for (int32_t d : listed->second) {
        auto dit = entries.find(d);
        if (dit == entries.end()) continue;
        const Entry& e = dit->second;
        if (e.system == system && (e.kind == HandleKind::kDimension || e.kind == HandleKind::kRadius) &&
            (e.g1 == h || e.g2 == h))
          entries.erase(dit);
      }
      on.erase(listed);
    }
    it = entries.find(h);
  }
  entries.erase(it);
}

void handle_withdraw_system(int32_t system) {
  auto& entries = table().entries;
  auto it = entries.find(system);
  if (it == entries.end() || it->second.kind != HandleKind::kSystem) return;
  auto& on = table().on_geometry;
  for (auto e = entries.begin(); e != entries.end();) {
    if (e->first != system && e->second.system != system) {
      ++e;
      continue;
    }
    on.erase(e->first);
    e = entries.erase(e);
  }
}

int handle_count() { return static_cast<int>(table().entries.size()); }

}  // namespace pdu

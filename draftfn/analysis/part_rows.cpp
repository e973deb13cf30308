// Part elements (type 2003) in the element data listing: the part's kind,
// id, library and height through the parts module, or for a part that
// refers to another drawing (kind 30) its drawing's group, user and name;
// its angle, scale and position.  When the outside switch asks for it, the
// parts module's part window runs over the listing, its waits passing the
// analysis window's events through fkan_partcb.
#include <dlfcn.h>

#include <cstring>
#include <string>

#include "draftfn/analysis/analysis_listing.h"
#include "draftfn/analysis/listing_rows.h"
#include "platform/coredata/analysis_blocks.h"

namespace draftfn_analysis {

namespace {

constexpr double kPrDegrees = 180.0 / 3.14159265358979323846;
constexpr int32_t kPrReferenceKind = 30;
constexpr int32_t kPrPartWindowMask = 134217793;  // bits 0, 6 and 27
constexpr int32_t kPrPartHeaderType = 3410;
// The part kinds named in the listing, and the name of any other kind.
const struct {
  int32_t kind, text;
} kPrKindNames[] = {{11, 150}, {21, 151}, {30, 152}};
constexpr int32_t kPrOtherKindText = 153;

// The parts module's calls, found in the program (it sits above draftfn).
struct PartIdWords {
  char id[16];
  char suffix[4];
  int32_t id_length;
  int32_t suffix_length;
};
struct PartsModuleCalls {
  int32_t (*gtpartid)(int32_t, const ElemPtr*, PartIdWords*) = nullptr;
  int32_t (*flatid)(int32_t, PartIdWords, char*) = nullptr;
  int32_t (*gtlibnam)(const ElemPtr*, char*) = nullptr;
  int32_t (*gtzvalue)(const ElemPtr*, double*) = nullptr;
  int32_t (*unidescd)(const char*, const ElemPtr*, int32_t, int32_t (*)(int32_t)) = nullptr;
  template <typename Fn>
  static void find(Fn* fn, const char* name) {
    *fn = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
  }
  PartsModuleCalls() {
    find(&gtpartid, "C_parts_gtpartid");
    find(&flatid, "C_parts_flatid");
    find(&gtlibnam, "C_parts_gtlibnam");
    find(&gtzvalue, "C_parts_gtzvalue");
    find(&unidescd, "C_parts_unidescd");
  }
};

// The values of the last part listed (rewritten by every part listing).
struct PartValues {
  int32_t kind = 0;
  int32_t has_height = 0;
  double height = 0.0;
  char flat_id[80] = "";
  char library[9] = "";
  char group[5] = "", user[7] = "", drawing[81] = "";
  double degrees = 0.0, scale = 0.0;
  double view[2] = {}, space[3] = {};
};
PartValues& part_values() {
  static PartValues v;
  return v;
}
int32_t& part_stop() {
  static int32_t stop = 0;
  return stop;
}

std::string part_text(int32_t n) {
  char buf[512] = "";
  DLM_text_gettext(n, sizeof buf, buf);
  return buf;
}

int32_t part_kind(const ElemPtr& element) {
  ElemPtr header{0, 0};
  if (C_meqry_getpahdr(&element, &header) != 0 || C_mgqry_getgt(&header) != kPrPartHeaderType) return 0;
  return C_mgqry_getsgt(&header);
}

void fill_ids(const PartsModuleCalls& parts, const ElemPtr& element, PartValues* v) {
  if (v->kind == 11 || v->kind == 21) {
    char name[16] = {};
    if (parts.gtlibnam && parts.gtlibnam(&element, name) == 0) std::memcpy(v->library, name, 8);
  } else {
    std::memcpy(v->library, FKANNM.library_name, 8);
  }
  double z = 0.0;
  if (parts.gtzvalue && parts.gtzvalue(&element, &z) == 0) {
    v->has_height = 1;
    v->height = z;
  }
  PartIdWords id{};
  char flat[80] = {};
  if (parts.gtpartid && parts.flatid && parts.gtpartid(3, &element, &id) == 0) {
    parts.flatid(3, id, flat);
    std::memcpy(v->flat_id, flat, 21);  // at most 21 characters are listed
  }
}

}  // namespace

int32_t fkan_partcb(int32_t result) {
  if (result != DLM_ATTN_WINDOW) return 0;
  int32_t window = 0, object = 0, record[3] = {};
  DLM_pop_QryEventType(&window, &object, record);
  if (window != kAnalysisWindow) return 0;
  if (object == kObjRows) {
    DLM_pop_SetListHighlight(kAnalysisWindow, kObjRows, 5, 0);
    return 0;
  }
  if (object == kObjRelation || object == kObjClose) {
    part_stop() = 1;
    return -1;
  }
  return 0;
}

int32_t fkan_lst2003(const ElemPtr& element, const ViewTransforms& t) {
  PartValues& v = part_values();
  v = PartValues{};
  double d[5] = {};
  int32_t w10 = 0, w11 = 0;
  C_mgqry_retrve(&element, 5, 0, d);
  C_mgqry_retrve_l(&element, 1, 10, &w10);
  C_mgqry_retrve_l(&element, 1, 11, &w11);
  v.kind = part_kind(element);
  const PartsModuleCalls parts;
  if (v.kind == kPrReferenceKind) {
    char record[52];
    C_meqry_rphdrq(&element, record);
    std::memcpy(v.group, record, 4);
    std::memcpy(v.user, record + 4, 6);
    char name[40];
    std::memcpy(name, record + 12, sizeof name);
    C_cptxt_txtcnv(1, name, sizeof name, v.drawing, sizeof v.drawing);
  } else {
    fill_ids(parts, element, &v);
  }
  v.degrees = fkan_plcangle(d, w11, t) * kPrDegrees;
  v.scale = d[4] / t.view[4];
  to_view(t, d, v.view);
  to_space(t, d, v.space);
  {
    Rows r;
    int32_t name = kPrOtherKindText;
    for (const auto& k : kPrKindNames)
      if (k.kind == v.kind) name = k.text;
    r.literal(46, part_text(name).c_str());
    if (v.kind == kPrReferenceKind) {
      r.literal(50, v.group);
      r.literal(51, v.user);
      r.literal(52, v.drawing);
    } else {
      r.literal(47, v.flat_id);
      r.literal(48, v.library);
    }
    r.dms(16, v.degrees);
    r.number(39, 109, v.scale);
    if (v.kind != kPrReferenceKind && v.has_height) r.number(49, 100, v.height);
    point_block(r, t, d);
  }
  if (v.kind == kPrReferenceKind || !(FKANPF.flags & kFkanpfPartWindow) || !parts.unidescd) return 0;
  fkan_winshow();
  part_stop() = 0;
  int32_t result = parts.unidescd(nullptr, &element, kPrPartWindowMask, fkan_partcb);
  if (result != 1 && result != 5 && result != 6) result = 0;
  if (part_stop()) {
    result = DLM_ATTN_WINDOW;
    int32_t window = 0, object = 0, record[3] = {};
    DLM_pop_QryEventType(&window, &object, record);
    if (window == kAnalysisWindow && object == kObjClose) fkan_winclose();
  }
  return result;
}

}  // namespace draftfn_analysis

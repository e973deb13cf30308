// One table for the six service-code maps: each line gives a code (or a
// run of codes) and what it becomes in each map.
#include "idmsys/idm/service_error_map.h"

#include <climits>

#include "idmsys/idm/idm_error.h"

namespace {

// Readings that depend on the kind of file operation.
constexpr int kSvcByKind = -1;     // 102, 103, 104, 105 for kinds 1 to 4, else 999
constexpr int kSvcReadRuzuzo = -2; // 222 for a read (kind 2), else 185

// The order is that of the six columns of kSvcLines, and kMapCount, kept last, sizes SvcLine::to.
// A new map needs an enumerator here and a value at the same place in each line and in kSvcOther;
// a value left out would become 0, which reads as no error.
enum SvcMap { kMapGeneral, kMapFile, kMapGfile, kMapDir, kMapRegistry, kMapGx, kMapCount };

// One run of codes, both ends included, and its six results. Negative results are markers that
// svc_lookup resolves by the kind, so they must stay distinct from real error codes.
struct SvcLine {
  int low, high;
  int to[kMapCount];
};

// clang-format off
constexpr SvcLine kSvcLines[] = {
    // codes          general  file      gfile        dir  registry  gx
    {2, 2,         {212,    212,      101,         101, 185,      212}},
    {3, 3,         {209,    209,      100,         100, 185,      209}},
    {18, 18,       {185,    185,      185,         111, 185,      193}},
    {31, 31,       {194,    kSvcByKind,  kSvcByKind,     110, 185,      193}},
    {32, 32,       {109,    109,      109,         109, 185,      109}},
    {43, 43,       {185,    185,      185,         185, 185,      203}},
    {44, 44,       {185,    185,      185,         185, 185,      206}},
    {45, 45,       {253,    185,      185,         253, 185,      253}},
    {46, 46,       {183,    185,      185,         185, 185,      183}},
    {50, 50,       {260,    185,      185,         185, 185,      193}},
    {51, 51,       {261,    185,      185,         185, 185,      193}},
    {52, 52,       {214,    185,      185,         185, 185,      193}},
    {59, 59,       {219,    219,      185,         185, 185,      193}},
    {60, 60,       {141,    141,      141,         141, 141,      141}},
    {61, 61,       {221,    185,      185,         185, 185,      221}},
    {65, 65,       {107,    107,      107,         107, 185,      107}},
    {80, 80,       {252,    252,      185,         252, 185,      252}},
    {95, 95,       {184,    184,      184,         184, 184,      192}},
    {101, INT_MAX, {185,    185,      kSvcReadRuzuzo, 185, 185,      193}},
    {-2, -2,       {185,    185,      185,         185, 181,      193}},
    {-3, -3,       {185,    185,      185,         185, 181,      193}},
    {-4, -4,       {185,    185,      185,         185, 182,      193}},
    {-9, -9,       {185,    185,      185,         185, 182,      193}},
    {-5, -5,       {185,    185,      185,         185, 183,      193}},
    {-10, -10,     {185,    185,      185,         185, 183,      193}},
    {-6, -6,       {185,    185,      185,         185, 203,      193}},
    {-11, -11,     {185,    185,      185,         185, 203,      193}},
    {-7, -7,       {185,    185,      185,         185, 206,      193}},
    {-12, -12,     {185,    185,      185,         185, 206,      193}},
    {-8, -8,       {185,    185,      185,         185, 180,      193}},
    {-13, -13,     {185,    185,      185,         185, 180,      193}},
    {-80, -80,     {185,    185,      185,         185, 180,      193}},
    {-60, -60,     {185,    185,      185,         185, 141,      193}},
};
// Taken when no line matches; its own low and high are not compared. Code 7, for instance, gives
// 185 in five maps and 193 in the GX one. Code 0 would do the same, so callers must rule out
// success before they map.
constexpr SvcLine kSvcOther = {0, 0, {185, 185, 185, 185, 185, 193}};
// clang-format on

int svc_lookup(SvcMap map, int kind, int code) {
  const SvcLine* line = &kSvcOther;
  // The first matching line wins, so a line for a single code above 100 would have to stand before
  // the run that starts at 101.
  for (const SvcLine& l : kSvcLines)
    if (code >= l.low && code <= l.high) {
      line = &l;
      break;
    }
  int to = line->to[map];
  // Code 31 in the file map with kind 3 gives 102 + 3 - 1 = 104.
  if (to == kSvcByKind) return kind >= 1 && kind <= 4 ? IDM_OPEN_ERROR + kind - 1 : 999;
  // Code 150 in the general-file map gives 222 for kind 2 and 185 for kind 3.
  if (to == kSvcReadRuzuzo) return kind == 2 ? IDM_RUZUZO_FILE_ERROR : IDM_QVSERVER_EXEC_ERROR;
  return to;
}

}  // namespace

extern "C" {

// The maps without a kind pass 0, which works because their columns hold no marker; a marker put
// there would resolve to 999 or 185 whatever the operation.
int idm_svcerr(int code) { return svc_lookup(kMapGeneral, 0, code); }
int idm_svcerr_file(int kind, int code) { return svc_lookup(kMapFile, kind, code); }
int idm_svcerr_gfile(int kind, int code) { return svc_lookup(kMapGfile, kind, code); }
int idm_svcerr_dir(int code) { return svc_lookup(kMapDir, 0, code); }
int idm_svcerr_registry(int code) { return svc_lookup(kMapRegistry, 0, code); }
int idm_svcerr_gx(int code) { return svc_lookup(kMapGx, 0, code); }

}  // extern "C"

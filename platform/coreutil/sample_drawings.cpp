// The drawing scale, and the sample drawings of texts that the system drive
// holds: one per drawing scale, each a few texts whose sizes suit that
// scale.  A sample drawing opens as a scratch instance bound to a pop-up
// window's drawing area; C_dwgut_areaview_close releases it.
#include <cstring>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_db.h"

namespace {

constexpr int32_t kSampleScratch = -7200;
// The letter of the system drive, which holds the samples.
constexpr char kSystemDrive = 'C';

// The sample drawings the system drive holds, by name, and the factor their
// text sizes carry (the drawing scale they are made for).
struct Sample {
  const char* name;
  double factor;
};
constexpr Sample kSamples[] = {
    {"TXSAMPLE1.DWG", 1.0}, {"TXSAMPLE2.DWG", 2.0}, {"TXSAMPLE5.DWG", 5.0},
    {"TXSAMPLE10.DWG", 10.0}, {"TXSAMPLE20.DWG", 20.0},
};

// The texts of a sample at factor 1: height, width, spacing, line gap, and
// the characters; they stand one above the other.
struct SampleText {
  float height, width, spacing, gap;
  const char* chars;
};
constexpr SampleText kSampleTexts[] = {
    {2.5f, 1.75f, 0.75f, 1.25f, "TEXT 2.5"},
    {3.5f, 2.5f, 1.0f, 1.75f, "TEXT 3.5"},
    {5.0f, 3.5f, 1.5f, 2.5f, "TEXT 5"},
    {7.0f, 5.0f, 2.0f, 3.5f, "TEXT 7"},
};

}  // namespace

extern "C" {

int32_t C_meqry_dwgscl(double* scale) {
  int32_t view = 0;
  double axis[5] = {};
  if (!scale || C_meqry_getax(&view, axis) != 0 || !(axis[4] > 0.0)) return 1;
  *scale = axis[4];
  return 0;
}

int32_t C_dwgut_smpdraw(int32_t, int32_t, int32_t, int32_t window, int32_t area, int32_t, int32_t, char drive,
                        const char* name, int32_t* record) {
  if (!record || !name || window < 1 || area < 1) return 1;
  std::memset(record, 0, kSampleRecordBytes);
  if (drive != kSystemDrive) return 1;
  const Sample* sample = nullptr;
  for (const Sample& s : kSamples)
    if (std::strcmp(s.name, name) == 0) sample = &s;
  if (!sample) return 1;
  const int32_t current = MD.current_instance;
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr view{};
  const int32_t k = cu::open_scratch_drawing(kSampleScratch, "SM", axis, &view);
  if (k == 0) return 1;
  double low[2] = {0.0, 0.0}, high[2] = {0.0, 0.0}, y = 0.0;
  bool stored = view.elem != 0;
  for (const SampleText& t : kSampleTexts) {
    int32_t params[kTextParamWords] = {}, status = 0;
    C_cptxt_txtprm(1, params);
    const float sizes[4] = {static_cast<float>(t.height * sample->factor), static_cast<float>(t.width * sample->factor),
                            static_cast<float>(t.spacing * sample->factor), static_cast<float>(t.gap * sample->factor)};
    std::memcpy(params, sizes, sizeof sizes);
    const double at[6] = {0.0, y, 0.0, 0.0, 0.0, 0.0};
    ElemPtr e{};
    const int32_t n = static_cast<int32_t>(std::strlen(t.chars));
    if (C_cptxt_maktxt(0, 0, at, params, n, t.chars, &e, &status) != 0) stored = false;
    C_disp_bright(1, &e);  // drawn in the window's area
    double extent[2] = {};
    C_cptxt_txtext(&e, extent);
    if (extent[0] > high[0]) high[0] = extent[0];
    high[1] = y + extent[1];
    y += 2.0 * sizes[0];
  }
  cu::commit_step();
  if (cu::instance(current)) C_mltmi_micrnt(current);
  if (!stored) {
    C_mltmi_miclos(k);
    return 1;
  }
  cu::db().area_drawings[{window, area}] = k;
  record[0] = k;
  std::memcpy(record + 2, low, sizeof low);
  std::memcpy(record + 6, high, sizeof high);
  return 0;
}

}  // extern "C"

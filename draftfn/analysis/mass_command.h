// The mass properties command (item 3 of the analysis family): its body
// runs and the placing of its results.
#ifndef TARVEX_DRAFTFN_ANALYSIS_MASS_COMMAND_H
#define TARVEX_DRAFTFN_ANALYSIS_MASS_COMMAND_H

#include <cstdint>
#include <vector>

#include "common/elem.h"

namespace draftfn_analysis __attribute__((visibility("hidden"))) {

struct MenuItem {
  int32_t group, item;
};

// One body run of sub-items 1 (mode 0) and 2 (mode 1): 4 keeps the totals
// for the next region, 5 and 6 as usual, 0 after a result or a refusal.
int32_t fkan_mpbody(int32_t mode, int32_t* ctl);
// The result position prompt's answer r (1 pick, 2 position) into the
// preview and the line pair; 0, an attention result, or 100 (a store was
// aborted).
int32_t fkan_resplace(int32_t r, const MenuItem& chain, double chain_length);
int32_t fkan_restext(int32_t preview_off, int32_t r, const double* position, const MenuItem& chain,
                     double chain_length);

// Sub-item 3: value lines picked and combined into one written result (0,
// 5, 6, or 100 when its store was aborted); sub-item 4: a value line's
// values written into the placeholders of the model (the last attention).
int32_t fkan_combine();
// The sums come with the values of the lines read into them, the values
// with the limits below which they are rounding (fkan_cmblimits).
int32_t fkan_cmbput(double* sums, const std::vector<double>& reads);
int32_t fkan_cmbtext(bool below, const double* values, const double* limits, const double* position);
int32_t fkan_fillform();

}  // namespace draftfn_analysis

#endif

// Copies between the callers' integers and the cells handed to the
// transport (private to the service families).
#ifndef TARVEX_IDMSYS_DWGCLIENT_SERVICE_CELLS_H
#define TARVEX_IDMSYS_DWGCLIENT_SERVICE_CELLS_H

#include <cstdint>

namespace dwgtp {

// Low 16 bits of each of n integers into cells (nothing for n <= 0).
inline void narrow16(const int* in, int16_t* cells, int n) {
  for (int i = 0; i < n; ++i) cells[i] = static_cast<int16_t>(in[i]);
}

// Cells sign-extended back into n integers.
inline void widen16(const int16_t* cells, int* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = cells[i];
}

}  // namespace dwgtp

#endif

// pdmlaunch: the launch bridge through which a product data management
// system asks the CAD programs to open models or files.
#include "pdmlaunch/launch.h"

int main(int argc, char** argv) {
  // An exit status holds 8 bits: 10001 to 10009 reach the caller as 17 to
  // 25.  The result file tells the outcome in full.
  return pdm::pdm_main(argc, argv) % 256;
}

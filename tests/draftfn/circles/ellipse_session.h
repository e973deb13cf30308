// An ellipse item of block 3 run through the family entry under a script,
// and the ellipses it left in the model, read back as centre, semi-axes
// and the direction of the longer axis.
#ifndef TARVEX_TESTS_DRAFTFN_CIRCLES_ELLIPSE_SESSION_H
#define TARVEX_TESTS_DRAFTFN_CIRCLES_ELLIPSE_SESSION_H

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "draftfn/draftfn.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "tests/draftfn/frame/frame_fixture.h"

struct EllipseShape {
  double cx, cy, a, b, degrees;  // degrees of the longer axis, in [0, 180)
};

class EllipseSession : public FrameTest {
 protected:
  // The family's item runs the inputs; the script ends the family.
  void run_item(int32_t item, const std::string& inputs) {
    script("menu 1 " + std::to_string(item) + "\n" + inputs + "end\n");
    EXPECT_EQ(C_fkci_mainci(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  }
  static std::vector<EllipseShape> ellipses() {
    constexpr double kDeg = 3.14159265358979323846 / 180.0;
    std::vector<EllipseShape> out;
    ElemPtr at{0, 0}, next{};
    while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
      at = next;
      EllipseRecord r{};
      int32_t st = 1;
      if (C_mgqry_getgt(&next) != 15 || C_mgqry_rdell(&next, &r, &st) != 0 || st != 0) continue;
      double a = std::hypot(r.major[0], r.major[1]), b = std::hypot(r.minor[0], r.minor[1]);
      double ang = std::atan2(r.major[1], r.major[0]);
      if (b > a) std::swap(a, b), ang = std::atan2(r.minor[1], r.minor[0]);
      out.push_back({r.centre[0], r.centre[1], a, b, std::fmod(ang / kDeg + 360.0, 180.0)});
    }
    return out;
  }
  static bool shown(const std::string& m) {
    for (const std::string& s : messages())
      if (s == m) return true;
    return false;
  }
};

#endif

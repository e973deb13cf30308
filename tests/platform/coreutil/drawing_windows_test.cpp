// Drawing windows: shown through the display the dialog manager hands in.
#include <gtest/gtest.h>

#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

std::vector<int32_t> g_drawing_windows_shown;

int32_t drawing_windows_fake_display(int32_t window) {
  g_drawing_windows_shown.push_back(window);
  return window == 73 ? 1 : 0;  // window 73 cannot be shown
}

TEST(DrawingWindowsTest, ShownThroughTheDisplayHandedIn) {
  coreutil_host::set_window_display(nullptr);
  EXPECT_EQ(C_dwgut_DisplayWindow(71), 1);  // nobody shows windows

  coreutil_host::set_window_display(&drawing_windows_fake_display);
  coreutil_host::reset();  // keeps the display
  EXPECT_EQ(C_dwgut_DisplayWindow(71), 0);
  EXPECT_EQ(C_dwgut_DisplayWindow(73), 1);
  EXPECT_EQ(C_dwgut_DisplayWindow(0), 1);  // no pop-up window
  EXPECT_EQ(g_drawing_windows_shown, (std::vector<int32_t>{71, 73}));
  coreutil_host::set_window_display(nullptr);
}

}  // namespace

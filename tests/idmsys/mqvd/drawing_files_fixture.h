// The host directory and drawing selection dialogs over drawing files:
// the dialog fixture with the directory volume C:\DWG of the local host
// (a CONNECT entry) and the UNIX directory volume /usr of host WS1 (no server answers there), and
// drawing files written into the local drive C, some with a thumbnail.
#ifndef TARVEX_TESTS_IDMSYS_MQVD_DRAWING_FILES_FIXTURE_H
#define TARVEX_TESTS_IDMSYS_MQVD_DRAWING_FILES_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "idmsys/dwgformat/drawing_builder.h"
#include "idmsys/idm/volume_paths.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/thumbnails.h"
#include "support/temp_dir.h"

namespace testsupport {

class DrawingFilesFixture : public DialogFixture {
 protected:
  void SetUp() override {
    system_file_ += "CONNECT=WIN_QVLOCAL:C:\\DWG\nCONNECT=UNIX_WS1:/usr\n";
    DialogFixture::SetUp();
    ASSERT_EQ(MQVD_mqvd_init(), 1);
    local_ = CFU_osut_getdrv("QVLOCAL");
    unix_ = CFU_osut_getdrv("WS1");
    ASSERT_NE(local_, 0);
    ASSERT_NE(unix_, 0);
    std::filesystem::create_directories(drive_dir('C') + "/DWG");
  }
  void TearDown() override {
    EXPECT_EQ(uikit::take_failure(), "");
    DialogFixture::TearDown();
  }

  // A directory under drive C ("DWG/OLD").
  void directory(const std::string& under_c) const { std::filesystem::create_directories(drive_dir('C') + "/" + under_c); }
  // A drawing file under drive C, with a thumbnail of the seed when it is
  // not negative.
  void drawing(const std::string& under_c, int seed = -1) const {
    dwgtest::DrawingLayout layout;
    if (seed >= 0) {
      std::string r(1060 + kMqvdThumbPixels, '\0');
      r[0] = static_cast<char>(150), r[1] = static_cast<char>(150), r[2] = 8;
      for (int i = 0; i < 256; ++i) r[36 + 4 * i] = static_cast<char>(i), r[37 + 4 * i] = static_cast<char>(255 - i);
      for (size_t p = 0; p < kMqvdThumbPixels; ++p) r[1060 + p] = static_cast<char>((seed * 37 + p / 1500) & 0xFF);
      layout.tables.push_back({kMqvdThumbRecord, dwgtest::Bytes(r.begin(), r.end())});
    }
    const dwgtest::Bytes bytes = dwgtest::build_drawing(layout);
    const std::filesystem::path path = drive_dir('C') + "/" + under_c;
    std::filesystem::create_directories(path.parent_path());
    write_file(path.string(), std::string(bytes.begin(), bytes.end()));
  }
  IdmModelSC at(int vol, const char* path) const {
    IdmModelSC r{};
    r.vol = static_cast<uint8_t>(vol);
    std::snprintf(r.path, sizeof r.path, "%s", path);
    return r;
  }

  // The operator's steps: before each input its check runs on the open
  // dialogs.
  struct Step {
    std::function<void()> check;
    uikit::OperatorInput input;
  };
  static uikit::OperatorInput ui(int window, int object, const std::string& action,
                                 std::vector<std::string> values = {}) {
    uikit::OperatorInput in;
    in.window = window, in.object = object, in.action = action, in.values = std::move(values);
    return in;
  }
  static uikit::OperatorInput answer() {
    uikit::OperatorInput in;
    in.answer = true, in.value = 1;
    return in;
  }
  void drive(std::vector<Step> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    uikit::set_operator_source([this](uikit::OperatorInput* in, bool due_only) {
      if (due_only || next_ >= steps_.size()) return false;
      Step& s = steps_[next_++];
      if (s.check) s.check();
      *in = s.input;
      return true;
    });
  }
  bool all_steps_taken() const { return next_ == steps_.size(); }

  static UiObject* object(int window, int n) {
    return UI_uiapi_FindObjectByWin(UI_uiapi_FindWinById(mqvd_resource_handle(), window), n);
  }
  static std::vector<std::string> rows(int window, int n) {
    std::vector<std::string> out;
    for (int r = 1;; ++r) {
      UiListInfo info{};
      if (UI_uiapi_ListGetInfo(object(window, n), r, 1, &info) != 0) break;
      out.push_back(info.texts[0] ? info.texts[0] : "");
      mqvd_listinfo_free(&info);
    }
    return out;
  }
  static std::string text(int window, int n, int attr = UI_ATTR_FIELD_TEXT) {
    const char* t = nullptr;
    UI_uiapi_VaGetValues(object(window, n), attr, &t, 0);
    return t ? t : "";
  }
  static int value(int window, int n, int attr) {
    int v = 0;
    UI_uiapi_VaGetValues(object(window, n), attr, &v, 0);
    return v;
  }
  static bool mapped(int window) { return uikit::is_mapped(UI_uiapi_FindWinById(mqvd_resource_handle(), window)); }
  // The texts of the messages shown ("message MODE ICON STYLE STYLE TEXT").
  static std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (std::string l : journal_lines("message ")) {
      for (int i = 0; i < 5; ++i) l.erase(0, l.find(' ') + 1);
      out.push_back(l);
    }
    return out;
  }

  int local_ = 0;
  int unix_ = 0;
  std::vector<Step> steps_;
  size_t next_ = 0;
};

}  // namespace testsupport

#endif

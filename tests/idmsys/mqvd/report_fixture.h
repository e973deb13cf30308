// The reports of the model management commands over a fixture volume: K
// with GRP1 (USR001 holding eight models of every drawing kind, flag and
// read status, one with overlays, USR002 none) and GRP2 (USR003 holding four), the reports
// compared with golden files of this folder.
#ifndef TARVEX_TESTS_IDMSYS_MQVD_REPORT_FIXTURE_H
#define TARVEX_TESTS_IDMSYS_MQVD_REPORT_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "dialog_fixture.h"
#include "idmsys/idm/overlay_drawings.h"

namespace testsupport {

class ReportFixture : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    ASSERT_EQ(MQVD_mqvd_init(), 1);
    admin({"grant", "SRV1", "USER01", "GRP2", "*", "2"});
    admin({"grant", "SRV1", "USER02", "GRP1", "USR001", "1", "15", "16"});
    struct Model {
      const char* user;
      const char* name;
      int version;
      const char* version_text;
      uint8_t kind_bits;
      const char* flags;
      const char* text;
      const char* updated;
      const char* updater;
    };
    const Model models[] = {
        {"USR001", "A1", 3, "31", 0, "0100", "BRACKET", "2024133", "USER01"},
        {"USR001", "A2", 3, "LD12", 0, "P100", "BOLT M8", "2025020", "USER02"},
        {"USR001", "A3", 2, "", 0x80, "0101", "", "24200", "USER01"},
        {"USR001", "A4", 2, "", 0x20, "P100", "PLATE", "24300", "USER01"},
        {"USR001", "A5", 3, "LD13", 0, "0100", "BOLT M10", "2026001", "USER01"},
        {"USR001", "A6", 3, "31", 0, "01O1", "FRAME WITH A LONG TEXT", "2023365", "LONGUSER"},
        {"USR001", "A7", 3, "31", 0, "0100", "COVER", "2024010", "USER01"},
        {"USR001", "A8", 3, "31", 0, "0100", "", "2024011", "USER01"},
        {"USR003", "C1", 3, "LD12", 0, "0100", "SHAFT", "2025100", "USER01"},
        {"USR003", "C2", 3, "31", 0, "P100", "SHAFT COVER", "2025101", "USER01"},
        {"USR003", "C3", 2, "", 0x20, "0100", "", "25102", "USER02"},
        {"USR003", "C4", 3, "LD12", 0, "P1O1", "GEAR", "2025103", "USER01"},
    };
    for (const Model& m : models) {
      drawingsamples::Sample s;
      s.version = m.version;
      if (m.version == 3) s.version_text = m.version_text;
      s.kind_bits = m.kind_bits;
      s.flags = m.flags;
      s.text = m.text;
      s.updated = m.updated;
      s.updater = m.updater;
      store("K", m.user[5] == '3' ? "GRP2" : "GRP1", m.user, m.name, drawingsamples::drawing(s));
    }
    // A6 refers to two overlays; C4 has the overlay flag but no overlay record.
    store("K", "GRP1", "USR001", "A6", overlaytest::version2({{1, "BASE1"}, {1, "FRAME,A3"}}));
    // Read statuses: A4 read-only, A7 with a password, A8 locked by USER02.
    ASSERT_EQ(set_status("K", "GRP1", "USR001", "A4", 21), 0);
    ASSERT_EQ(set_status("K", "GRP1", "USR001", "A7", 31), 0);
    lock_as_user02("K", "GRP1", "USR001", "A8");
  }

  static std::string golden(const std::string& name) { return read_file(std::string(TARVEX_MQVD_GOLDEN_DIR "/") + name); }
};

}  // namespace testsupport

#endif

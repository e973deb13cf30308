// The fixture of the recognition tests: a linked view with the default
// tolerances, passes run directly or through the command, and counts of
// what a run made.
#ifndef TARVEX_TESTS_PARAMDES_COMMANDS_RECOGNITION_FIXTURE_H
#define TARVEX_TESTS_PARAMDES_COMMANDS_RECOGNITION_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "command_fixture.h"
#include "paramdes/commands/main_command.h"
#include "paramdes/commands/recognition.h"
#include "paramdes/commands/recognition_settings.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

class RecognitionTest : public ConstraintCommandTest {
 public:
  // Elements of a type (and, for constraint sets, a kind; -1 any).
  static int32_t count(int32_t type, int32_t kind = -1) {
    C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 0);
    int32_t n = 0;
    ElemPtr cur{0, 0}, next{};
    while (C_mgqry_nexte3(&cur, &next) == 0 && next.elem != 0) {
      cur = next;
      if (C_mgqry_getgt(&cur) == type && (kind < 0 || C_mgqry_getsgt(&cur) == kind)) ++n;
    }
    return n;
  }

 protected:
  void SetUp() override {
    ConstraintCommandTest::SetUp();
    fkpd_tol_init();
    PDAUTO = PdautoBlock{};
  }
  void TearDown() override {
    fkpd_auto_free();
    PDAUTO = PdautoBlock{};
    ConstraintCommandTest::TearDown();
  }
  // The point and curve passes over the whole drawing, as a run makes
  // them, with the kinds and options given.
  int32_t passes(int32_t kinds, int32_t options) {
    PDTOLER.kinds = kinds;
    PDTOLER.options = options;
    PDAUTO.first_set = PDAUTO.first_point = ElemPtr{0, 0};
    fkpd_auto_clear();
    int32_t rc = fkpd_auto_points(0, kinds);
    if (rc == 0) rc = fkpd_auto_curves(0, kinds);
    fkpd_auto_free();
    return rc;
  }
  int32_t recognise(const std::string& script) { return run(script, [] { return fkpd_auto(); }); }
  static int32_t vertices() { return count(ELEM_CONSTR_SET_3030, 3); }
  static int32_t concentrics() { return count(ELEM_CONSTR_SET_3030, 4); }
  static int32_t coincidences() { return count(ELEM_CONSTR_SET_3030, 6); }
  static int32_t points() { return count(ELEM_POINT); }
  // Whether the message was shown (with or without values).
  bool has_message(int32_t number) const {
    const std::string t = transcript(), m = "message 6 " + std::to_string(number);
    return t.find(m + "\n") != std::string::npos || t.find(m + " ") != std::string::npos;
  }
};

#endif

// A parts registry of library MECH at the location H1 /dwg GRP U1 of a
// drawing server of the test's own, the registrations written there and
// read back in a short form.
#ifndef TARVEX_TESTS_PARTSFN_COMMANDS_REGISTRY_FIXTURE_H
#define TARVEX_TESTS_PARTSFN_COMMANDS_REGISTRY_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/dwgclient/transport.h"
#include "partsfn/model/part_ids.h"
#include "platform/coredata/coredata.h"
#include "support/qv_daemon.h"

namespace registry_fixture {

// A part id and suffix, blank-padded to their full lengths.
inline PartId part_id(const std::string& id, const std::string& suffix) {
  PartId p{};
  std::memset(p.id, ' ', sizeof p.id);
  std::memset(p.suffix, ' ', sizeof p.suffix);
  std::memcpy(p.id, id.data(), id.size());
  std::memcpy(p.suffix, suffix.data(), suffix.size());
  p.id_length = 16;
  p.suffix_length = 4;
  return p;
}

// A registration of id and suffix under a key: a drawing name (plain) or
// a type code, a tag and a drawing name (marked).
inline std::string registration(const std::string& id, const std::string& suffix, const std::string& key) {
  std::string r(340, ' ');
  std::string field = key;
  field.resize(40, '\0');
  r.replace(12, 40, field);
  r.replace(52, id.size(), id);
  r.replace(68, suffix.size(), suffix);
  return r;
}

inline std::string marked(unsigned char type, const std::string& drawing) {
  std::string key(1, static_cast<char>(type));
  key.append("HOSTA         01234").append(drawing);
  return key;
}

inline std::string padded(const std::string& drawing) { return drawing + std::string(20 - drawing.size(), ' '); }

// The location H1 /dwg GRP U1 with the registrations of library MECH
// (none: an empty registry).
inline void registry_with(testsupport::QvDaemon& daemon, const std::string& records) {
  const std::vector<testsupport::AdminStep> location = {{{"host", "add", "H1"}, ""},
                                                        {{"volume", "add", "H1", "/dwg"}, ""},
                                                        {{"group", "add", "H1", "GRP", "U1"}, ""},
                                                        {{"logon-required", "H1", "no"}, ""},
                                                        {{"account", "add", "H1", "ADMIN", "--admin"}, "passad\n"}};
  if (daemon.running()) {
    for (const testsupport::AdminStep& step : location)
      ASSERT_EQ(daemon.admin(step.args, step.input).status, 0) << step.args[0];
  } else {
    // A server not started yet takes the location made once a test
    // program, copied; the registrations are each test's own.
    const testsupport::ProgramRun prepared = daemon.prepare_store(location);
    ASSERT_EQ(prepared.status, 0) << prepared.output;
  }
  if (!records.empty()) {
    ASSERT_EQ(daemon.admin({"parts", "add", "H1", "/dwg", "GRP", "U1", "MECH"}, records).status, 0);
  }
  dwgtp::reset_for_tests();
}

inline LibRecord mech() {
  LibRecord lib{};
  std::memcpy(lib.name, "MECH    ", 8);
  std::memcpy(lib.group, "GRP ", 4);
  std::memcpy(lib.user, "U1    ", 6);
  return lib;
}

// The registrations as "id+suffix:key", a plain key as its drawing, a
// marked one as its type code and drawing, in the registry's order.
inline std::string registry() {
  std::vector<char> records(340 * 10);
  std::string out;
  auto word = [](const char* p, size_t n) {
    std::string w(p, n);
    return w.substr(0, w.find_first_of(std::string(" \0", 2)));
  };
  for (int first = 1;; first += 10) {
    int count = 0;
    EXPECT_EQ(C_par_gfndpid("H1", "MECH", "/dwg", "GRP", "U1", first, first + 9, ' ', "                    ", &count,
                            records.data()),
              0);
    if (count <= 0) break;
    for (int i = 0; i < count; ++i) {
      const char* r = records.data() + 340 * i;
      const auto type = static_cast<unsigned char>(r[12]);
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", type);
      out += (out.empty() ? "" : " ") + word(r + 52, 16) + word(r + 68, 4) + ":" +
             (type >= 0x7F ? std::string(hex) + word(r + 32, 20) : word(r + 12, 20));
    }
  }
  return out;
}

}  // namespace registry_fixture

#endif

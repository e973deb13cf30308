// The parts registry of a library location: registrations added by
// qvserveradm, counted and found a page of ten at a time by part id and
// suffix, read under privilege kind 1 on the location's group and user.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/qvtcpt41/server/served_procedures.h"

namespace {

using servertest::Builder;
using servertest::Message;

// A registration: kind (big-endian), drawing name, id, suffix, description.
std::string registration(int32_t kind, const std::string& drawing, const std::string& id,
                         const std::string& suffix) {
  std::string r(340, ' ');
  for (int i = 0; i < 4; ++i) r[static_cast<size_t>(i)] = static_cast<char>(kind >> (24 - 8 * i));
  r.replace(12, drawing.size(), drawing);
  r.replace(52, id.size(), id);
  r.replace(68, suffix.size(), suffix);
  std::string description = "part " + id;
  r.replace(72, description.size(), description);
  return r;
}

class PartsRegistry : public servertest::ServedProcedures {
 protected:
  void SetUp() override {
    ServedProcedures::SetUp();
    // MECH: P1 .. P23, every third with the suffix B, the rest A.
    std::string records;
    for (int i = 1; i <= 23; ++i)
      records += registration(i % 2 ? 11 : 21, "DWG" + std::to_string(i), "P" + std::to_string(i),
                              i % 3 ? "A" : "B");
    EXPECT_EQ(add_parts("MECH", records), 0);
    EXPECT_EQ(add_parts("ELEC", registration(11, "E1", "P1", "A")), 0);
  }

  // qvserveradm parts add with the records as its whole input.
  int add_parts(const std::string& library, std::string records) {
    FILE* in = fmemopen(records.data(), records.size(), "r");
    int status = qvserver::run_admin(root_, {"parts", "add", "H1", "/dwg", "GRP", "U1", library}, in, stderr);
    fclose(in);
    return status;
  }

  Builder at(qvwire::Proc proc, const std::string& library, const std::string& user = "U1") {
    return Builder::request(proc).text("H1").text("/dwg").text("GRP").text(user).text(library).text("");
  }
  Message find(uint32_t s, int32_t first, int32_t last, const std::string& key, char separator = ' ',
               const std::string& library = "MECH") {
    return call(s, at(qvwire::kParFind, library).num(first).num(last).num(separator).block(key.data(), key.size()));
  }
  // The ids of an answer's records, blank separated.
  static std::string ids(const Message& m) {
    std::string out;
    for (size_t at = 0; at + 340 <= m.str(0).size(); at += 340) {
      std::string id = m.str(0).substr(at + 52, 16);
      out += (out.empty() ? "" : " ") + id.substr(0, id.find(' ')) + m.str(0).substr(at + 68, 1);
    }
    return out;
  }
};

TEST_F(PartsRegistry, CountsAndPagesTheRegistrationsOfALibrary) {
  uint32_t s = as("USER01", "pass01");
  Message m = call(s, at(qvwire::kParCount, "MECH"));
  ASSERT_EQ(m.result, 0);
  EXPECT_EQ(m.num(0), 23);
  EXPECT_EQ(call(s, at(qvwire::kParCount, "ELEC")).num(0), 1);
  EXPECT_EQ(call(s, at(qvwire::kParCount, "NONE")).num(0), 0);

  const std::string any(20, ' ');
  struct Page {
    int32_t first, last;
    size_t records;
  } pages[] = {{1, 10, 10}, {11, 20, 10}, {21, 30, 3}, {31, 40, 0}, {5, 40, 10}, {23, 23, 1}};
  for (const Page& p : pages) {
    m = find(s, p.first, p.last, any);
    ASSERT_EQ(m.result, 0) << p.first;
    EXPECT_EQ(m.str(0).size(), 340 * p.records) << p.first;
  }
  // Records come back as they were registered, in their order.
  m = find(s, 21, 30, any);
  EXPECT_EQ(ids(m), "P21B P22A P23A");
  EXPECT_EQ(m.str(0).substr(0, 340), registration(11, "DWG21", "P21", "B"));
}

TEST_F(PartsRegistry, FindsByIdAndSuffixWithTheSeparatorMatchingAny) {
  uint32_t s = as("USER02", "pass02");  // reads U1 only
  struct Case {
    std::string key;
    char separator;
    std::string found;
  } cases[] = {
      {"P7              A   ", ' ', "P7A"},
      {"P7              B   ", ' ', ""},
      {"P7              ****", '*', "P7A"},
      {"################B   ", '#', "P3B P6B P9B P12B P15B P18B P21B"},
      {"P1                  ", ' ', "P1A"},  // a blank half matches any
  };
  for (const Case& c : cases) {
    Message m = find(s, 1, 10, c.key, c.separator);
    ASSERT_EQ(m.result, 0) << c.key;
    EXPECT_EQ(ids(m), c.found) << c.key;
  }
  // Matches are numbered among themselves.
  EXPECT_EQ(ids(find(s, 6, 10, "################B   ", '#')), "P18B P21B");
}

TEST_F(PartsRegistry, RefusesWithoutTheReadRightAndBadRequests) {
  struct Case {
    const char* account;
    const char* password;
    std::string user, library;
    int32_t first, last;
    size_t key;
    int code;
  } cases[] = {
      {"USER03", "pass03", "U1", "MECH", 1, 10, 20, 65},    // no privilege
      {"USER02", "pass02", "U2", "MECH", 1, 10, 20, 65},    // none on U2
      {"USER01", "pass01", "U9", "MECH", 1, 10, 20, 3},     // no such user
      {"USER01", "pass01", "U1", "MECHANICS", 1, 10, 20, 55},  // longer than a library name
      {"USER01", "pass01", "U1", "MECH", 0, 10, 20, 55},
      {"USER01", "pass01", "U1", "MECH", 5, 4, 20, 55},
      {"USER01", "pass01", "U1", "MECH", 1, 10, 16, 55},    // a key of 20 bytes only
  };
  for (const Case& c : cases) {
    uint32_t s = as(c.account, c.password);
    std::string key(c.key, ' ');
    Message m = call(s, at(qvwire::kParFind, c.library, c.user).num(c.first).num(c.last).num(' ')
                            .block(key.data(), key.size()));
    EXPECT_EQ(m.result, c.code) << c.account << " " << c.user << " " << c.library;
    EXPECT_TRUE(m.str(0).empty());
    if (c.first == 1 && c.key == 20) {
      EXPECT_EQ(call(s, at(qvwire::kParCount, c.library, c.user)).result, c.code) << c.account;
    }
  }
}

TEST_F(PartsRegistry, AdministratorTakesWholeRecordsOnly) {
  EXPECT_EQ(add_parts("MECH", std::string(339, ' ')), 1);
  EXPECT_EQ(add_parts("MECH", registration(11, "X", "X", "A") + "  "), 1);
  uint32_t s = as("USER01", "pass01");
  EXPECT_EQ(call(s, at(qvwire::kParCount, "MECH")).num(0), 23);
}

}  // namespace

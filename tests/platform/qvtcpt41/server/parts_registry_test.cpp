// The parts registry of a library location: registrations added by
// qvserveradm, counted and found a page of ten at a time by part id and
// suffix, read under privilege kind 1 on the location's group and user;
// and the writes of a filing: records added, backed up and changed,
// re-keyed and deleted by the key of their drawing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/qvtcpt41/server/served_procedures.h"
#include "support/env_guard.h"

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

// A key marked with a type code and a process tag for a drawing.
std::string marked_key(unsigned char type, const std::string& drawing) {
  std::string key(40, '\0');
  key[0] = static_cast<char>(type);
  key.replace(1, 19, "HOSTA         01234");
  if (drawing.empty()) return key;  // zeros: every drawing
  key.replace(20, 20, std::string(20, ' '));
  key.replace(20, drawing.size(), drawing);
  return key;
}

std::string keyed(std::string record, const std::string& key) { return record.replace(12, 40, key); }

class RegistryWrites : public PartsRegistry {
 protected:
  Message add(uint32_t s, int32_t operation, const std::string& records, const std::string& user = "U1") {
    return call(s, at(qvwire::kParAdd, "MECH", user).num(operation).block(records.data(), records.size()));
  }
  Message rekey(uint32_t s, const std::string& from, const std::string& to) {
    return call(s, at(qvwire::kParRekey, "MECH").block(from.data(), 40).block(to.data(), 40));
  }
  Message remove(uint32_t s, const std::string& key, const std::string& user = "U1") {
    return call(s, at(qvwire::kParDelete, "MECH", user).block(key.data(), 40));
  }
  // The keys of the registrations of an id and suffix, by their first byte
  // (a marked key as its type code in hex, a plain one as its drawing).
  std::string keys_of(uint32_t s, const std::string& id, const std::string& suffix) {
    std::string key = id;
    key.resize(16, ' ');
    key += suffix;
    key.resize(20, ' ');
    std::string out;
    const Message m = find(s, 1, 10, key);
    const std::string& block = m.str(0);
    for (size_t at = 0; at + 340 <= block.size(); at += 340) {
      const auto type = static_cast<unsigned char>(block[at + 12]);
      char text[8];
      std::snprintf(text, sizeof text, "%02X", type);
      std::string name = block.substr(at + 12, 20);
      out += (out.empty() ? "" : " ") + (type >= 0x7F ? std::string(text) : name.substr(0, name.find_first_of(std::string(" \0", 2))));
    }
    return out;
  }
  static std::string results(const Message& m) {
    std::string out;
    for (size_t at = 0; at + 4 <= m.str(0).size(); at += 4) {
      uint32_t c = 0;
      for (int b = 0; b < 4; ++b) c |= static_cast<uint32_t>(static_cast<unsigned char>(m.str(0)[at + b])) << (8 * b);
      out += (out.empty() ? "" : " ") + std::to_string(c);
    }
    return out;
  }
};

// A filing's writes, in the order a filing makes them: its own part P1
// meets the registration of DWG1 (5001) while Q1 is new; DWG1's
// registration is backed up and taken over; the commit turns the new keys
// plain and drops the backup and the taken-over registration.
TEST_F(RegistryWrites, AFilingsKeysAreAddedChangedCommittedAndDeleted) {
  uint32_t s = as("USER01", "pass01");
  const std::string p1 = registration(11, "", "P1", "A"), q1 = registration(11, "", "Q1", "A");
  Message m = add(s, 1, keyed(p1, marked_key(0xE0, "NEW")) + keyed(q1, marked_key(0xE0, "NEW")));
  ASSERT_EQ(m.result, 0);
  EXPECT_EQ(results(m), "5001 0");
  EXPECT_EQ(keys_of(s, "P1", "A"), "DWG1");
  ASSERT_EQ(add(s, 2, keyed(registration(11, "", "P1", "A"), marked_key(0xF7, "DWG1"))).result, 0);
  ASSERT_EQ(add(s, 3, keyed(p1, marked_key(0xFE, "NEW"))).result, 0);
  EXPECT_EQ(keys_of(s, "P1", "A"), "FE F7") << "the registration taken over, and its backup copy";
  EXPECT_EQ(call(s, at(qvwire::kParCount, "MECH")).num(0), 25);

  struct Step {
    const char* what;
    Message answer;
    int32_t count;
  } steps[] = {
      {"temporary to final", rekey(s, marked_key(0xE0, "NEW"), marked_key(0xF0, "NEW")), 1},
      {"a key no registration has", rekey(s, marked_key(0xE1, "NEW"), marked_key(0xF1, "NEW")), 0},
      {"final to plain", rekey(s, marked_key(0xF0, "NEW"), std::string(40, '\0')), 1},
      {"backups of the tag", remove(s, marked_key(0xF7, "")), 1},
      {"taken over of the tag", remove(s, marked_key(0xFE, "")), 1},
  };
  for (const Step& c : steps) {
    EXPECT_EQ(c.answer.result, 0) << c.what;
    EXPECT_EQ(c.answer.num(0), c.count) << c.what;
  }
  EXPECT_EQ(keys_of(s, "Q1", "A"), "NEW");
  EXPECT_EQ(keys_of(s, "P1", "A"), "");
  std::string plain(40, '\0');
  plain.replace(0, 20, "NEW" + std::string(17, ' '));
  m = remove(s, plain);
  EXPECT_EQ(m.num(0), 1) << "the plain registrations of drawing NEW";
  EXPECT_EQ(call(s, at(qvwire::kParCount, "MECH")).num(0), 22);
}

// Faults on demand for the tests of a filing: the named call answers the
// code and changes nothing; the other calls are served.
TEST_F(RegistryWrites, AFaultAskedForAnswersOneCall) {
  uint32_t s = as("USER01", "pass01");
  const std::string record = keyed(registration(11, "", "R1", "A"), marked_key(0xE0, "NEW"));
  struct Case {
    const char* fault;
    int add1, add2, rekey;
  } cases[] = {{"60:add2", 0, 60, 0}, {"65:rekey", 0, 0, 65}, {"60:add1", 60, 0, 0}};
  for (const Case& c : cases) {
    testsupport::EnvGuard fault("QVSERVER_REGISTRY_FAULT", c.fault);
    const int32_t before = call(s, at(qvwire::kParCount, "MECH")).num(0);
    EXPECT_EQ(add(s, 1, record).result, c.add1) << c.fault;
    EXPECT_EQ(add(s, 2, record).result, c.add2) << c.fault;
    EXPECT_EQ(rekey(s, marked_key(0xE0, "NEW"), marked_key(0xF0, "NEW")).result, c.rekey) << c.fault;
    EXPECT_EQ(call(s, at(qvwire::kParCount, "MECH")).num(0), before + (c.add1 ? 0 : 1) + (c.add2 ? 0 : 1)) << c.fault;
    EXPECT_EQ(remove(s, marked_key(0xF0, "")).result, 0);
    EXPECT_EQ(remove(s, marked_key(0xE0, "")).result, 0);
  }
}

TEST_F(RegistryWrites, WritesNeedTheirOwnRights) {
  const std::string record = keyed(registration(11, "", "R1", "A"), marked_key(0xE0, "NEW"));
  uint32_t reader = as("USER03", "pass03"), updater = as("USER02", "pass02");
  EXPECT_EQ(add(reader, 1, record).result, 65);
  EXPECT_EQ(remove(updater, marked_key(0xF7, "")).result, 65) << "deleting takes kind 4";
  EXPECT_EQ(add(updater, 1, record).result, 0);
  EXPECT_EQ(add(updater, 1, record.substr(1)).result, 55) << "whole records only";
  EXPECT_EQ(add(updater, 4, record).result, 55);
}

}  // namespace

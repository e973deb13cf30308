// The walks over selections of models against a daemon of the test's own:
// the server fixture with USER01 holding every kind on GRP1's and GRP2's
// users but 2 on GRP2 (directories), USER02 able to lock models of GRP1
// USR002, drawings stored and read back through the drawing services, and
// a report callback that records every report and answers from a queue.
#ifndef TARVEX_TESTS_IDMSYS_IDM_MODEL_WALK_FIXTURE_H
#define TARVEX_TESTS_IDMSYS_IDM_MODEL_WALK_FIXTURE_H

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/model_walk.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/idm/system_hooks.h"
#include "platform/qvtcpt41/server/drawing_samples.h"
#include "server_fixture.h"

namespace testsupport {

// One report: the names (and read statuses) of both records and the code.
struct WalkReportLine {
  std::string first, second;
  int first_status = 0, second_status = 0;
  int code = 0;
  bool second_null = false;
};

class ModelWalkFixture : public ServerFixture {
 protected:
  void add_store_steps(std::vector<AdminStep>& steps) override {
    steps.push_back({{"grant", "SRV1", "USER01", "GRP1", "*", "6", "7", "8", "9", "11", "12", "13", "14", "15", "16"}, ""});
    steps.push_back({{"grant", "SRV1", "USER01", "GRP2", "*", "1", "3", "4", "5", "6", "7", "8", "9", "11", "12", "15", "16"}, ""});
    steps.push_back({{"grant", "SRV1", "USER02", "GRP1", "USR002", "1", "15", "16"}, ""});
  }
  void SetUp() override {
    ServerFixture::SetUp();
    ASSERT_EQ(logon("USER01", "pass01"), 1) << last_error();
    current_ = this;
    reports_.clear();
    answers_.clear();
  }
  void TearDown() override {
    IDM_idm_system_set_interrupt(nullptr);
    IDM_idm_process_release_watcher();
    current_ = nullptr;
    ServerFixture::TearDown();
  }

  static int32_t record_report(void* first, int32_t, void* second, int32_t, int32_t* code) {
    WalkReportLine l;
    const auto* a = static_cast<const IdmModelX*>(first);
    const auto* b = static_cast<const IdmModelX*>(second);
    l.first = a->s.name;
    l.first_status = a->x.read_status;
    l.second_null = b == nullptr;
    if (b) {
      l.second = b->s.name;
      l.second_status = b->x.read_status;
    }
    l.code = *code;
    current_->reports_.push_back(l);
    if (current_->answers_.empty()) return 1;
    int32_t answer = current_->answers_.front();
    current_->answers_.pop_front();
    return answer;
  }

  // A selection of type-1 records "VOL:GROUP,USER/NAME" (an empty part
  // stays empty; "" for the volume gives volume 0).
  struct Selection {
    IdmMem mem{};
    Selection() { IDM_idm_idmmem_init(&mem, IDM_REC_S); }
    ~Selection() { IDM_idm_idmmem_free(&mem); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
  };
  static void add(Selection& sel, const char* volume, const char* group, const char* user, const std::string& name) {
    IdmModelS r{};
    r.vol = static_cast<uint8_t>(volume[0] ? vol(volume) : 0);
    std::snprintf(r.group, sizeof r.group, "%s", group);
    std::snprintf(r.user, sizeof r.user, "%s", user);
    std::snprintf(r.name, sizeof r.name, "%s", name.c_str());
    IDM_idm_idmmem_reallocate(&sel.mem, sel.mem.used + 1);
    static_cast<IdmModelS*>(sel.mem.storage)[sel.mem.used++] = r;
  }

  static const char* host_of(const char* volume) { return IDM_idm_vvtbl_vvname(vol(volume), 1); }
  static const char* dir_of(const char* volume) { return IDM_idm_vvtbl_vvname(vol(volume), 2); }

  // Stores a drawing as the current account (replacing one of the name).
  static void store(const char* volume, const char* group, const char* user, const std::string& name,
                    const std::string& data) {
    int h = 0, n = 0;
    ASSERT_EQ(C_dwg_open(host_of(volume), dir_of(volume), group, user, name.c_str(), 1, "0000......", 1, 0, &h), 0)
        << name;
    ASSERT_EQ(C_dwg_write(h, data.data(), static_cast<int>(data.size()), &n), 0);
    ASSERT_EQ(C_dwg_close(h), 0);
  }

  // The bytes of a stored drawing, or "missing".
  static std::string fetch(const char* volume, const char* group, const char* user, const std::string& name) {
    int h = 0;
    if (C_dwg_open(host_of(volume), dir_of(volume), group, user, name.c_str(), 2, "          ", 1, 0, &h) != 0)
      return "missing";
    std::string data;
    std::vector<char> buf(1 << 16);
    for (;;) {
      int n = 0;
      int rc = C_dwg_read(h, buf.data(), static_cast<int>(buf.size()), &n);
      if ((rc != 0 && rc < 100) || n <= 0) break;
      data.append(buf.data(), static_cast<size_t>(n));
    }
    C_dwg_close(h);
    return data;
  }

  // The read status of a stored drawing (0 when it cannot be read).
  static int status(const char* volume, const char* group, const char* user, const std::string& name) {
    char attr[64] = {}, text[4] = {};
    if (C_dwg_attr(host_of(volume), dir_of(volume), group, user, name.c_str(), 1, attr, text) != 0) return 0;
    return text[1] - '0';
  }

  // Changes the read status as the current account (21 read-only, 31
  // password, 41 lock, ...).
  static int set_status(const char* volume, const char* group, const char* user, const std::string& name, int op) {
    char record[64] = "secret1";
    return C_dwg_attr(host_of(volume), dir_of(volume), group, user, name.c_str(), op, record, nullptr);
  }

  // Locks a drawing as USER02, then logs USER01 on again.
  void lock_as_user02(const char* volume, const char* group, const char* user, const std::string& name) {
    ASSERT_EQ(logon("USER02", "pass02"), 1) << last_error();
    ASSERT_EQ(set_status(volume, group, user, name, 41), 0);
    ASSERT_EQ(logon("USER01", "pass01"), 1) << last_error();
  }

  // The work files left in the work volume's TARVEX directory.
  std::vector<std::string> work_files() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(tmp_.path(), ec))
      if (e.path().extension() == ".XXX") out.push_back(e.path().string());
    return out;
  }

  // A drawing with its name field (version 3) replaced, as a copy writes it.
  static std::string named(std::string data, const std::string& name) {
    std::string field = name.substr(0, 20);
    field.resize(20, ' ');
    return data.replace(40, 20, field);
  }

  static inline ModelWalkFixture* current_ = nullptr;
  std::vector<WalkReportLine> reports_;
  std::deque<int32_t> answers_;
  const std::string drawing_ = drawingsamples::drawing({});
};

}  // namespace testsupport

#endif

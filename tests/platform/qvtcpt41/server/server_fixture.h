// A drawing server core of the test's own on a store for several people,
// served in-process from frames as the daemon serves them: host H1 with
// the volume /dwg, group GRP with users U1 and U2, and the accounts USER01
// (every kind on GRP's users), USER02 (kinds 1 to 3 on U1), USER03 (none)
// and ADMIN (class "A").
#ifndef TARVEX_TESTS_PLATFORM_QVTCPT41_SERVER_SERVER_FIXTURE_H
#define TARVEX_TESTS_PLATFORM_QVTCPT41_SERVER_SERVER_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/qvtcpt41/server/admin_commands.h"
#include "platform/qvtcpt41/server/server_core.h"
#include "platform/qvtcpt41/wire.h"
#include "support/temp_dir.h"

namespace servertest {

using qvwire::Builder;
using qvwire::Message;

class ServerFixture : public testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_.file("store");
    // A store for several people: USER01 may do everything to GRP's
    // models, USER02 read, create and replace them, USER03 nothing, ADMIN
    // is of class "A".
    admin({"init"});
    admin({"host", "add", "H1"});
    admin({"volume", "add", "H1", "/dwg"});
    admin({"group", "add", "H1", "GRP", "U1", "U2"});
    admin({"account", "add", "H1", "USER01"}, "pass01\n");
    admin({"account", "add", "H1", "USER02"}, "pass02\n");
    admin({"account", "add", "H1", "USER03"}, "pass03\n");
    admin({"account", "add", "H1", "ADMIN", "--admin"}, "passad\n");
    admin({"grant", "H1", "USER01", "GRP", "*", "1", "2", "3", "4", "5", "11", "12", "13", "14",
           "15", "16"});
    admin({"grant", "H1", "USER02", "GRP", "U1", "1", "2", "3"});
    open_server();
  }

  void open_server(int32_t gx_fault = 0) {
    server_ = std::make_unique<qvserver::Server>();
    qvserver::ServerOptions options;
    options.root = root_;
    options.durable = false;
    options.gx_fault = gx_fault;
    options.create = true;
    std::string error;
    ASSERT_TRUE(server_->open(options, error)) << error;
  }

  void admin(const std::vector<std::string>& args, const std::string& input = "") {
    FILE* in = fmemopen(const_cast<char*>(input.data()), input.size() + 1, "r");
    ASSERT_EQ(qvserver::run_admin(root_, args, in, stderr), 0);
    fclose(in);
  }

  uint32_t session() { return server_->open_session(); }
  // A session logged on as the account.
  uint32_t as(const char* id, const char* password) {
    uint32_t s = session();
    EXPECT_EQ(call(s, Builder::request(qvwire::kInfUid).text("H1").text(id).text(password)).result, 0);
    return s;
  }

  Message call(uint32_t s, const Builder& request) {
    std::string frame = request.frame(), out;
    Message m;
    m.result = -999;
    bool served = server_->serve(s, reinterpret_cast<const uint8_t*>(frame.data()) + 4,
                                 frame.size() - 4, out);
    EXPECT_TRUE(served);
    uint32_t body = 0;
    const auto* answer = reinterpret_cast<const uint8_t*>(out.data());
    if (served && qvwire::frame_ready(answer, out.size(), body) == 1) {
      EXPECT_TRUE(qvwire::decode_answer(answer + 4, body, m));
    }
    return m;
  }

  Builder address(qvwire::Proc proc, const std::string& model) {
    return Builder::request(proc).text("H1").text("/dwg").text("GRP").text("U1").text(model).text("");
  }

  int open(uint32_t s, const std::string& model, int mode, int32_t* handle) {
    Message m = call(s, address(qvwire::kDwgOpen, model).num(mode).text("0000......").num(0));
    if (m.result == 0) *handle = m.num(0);
    return m.result;
  }
  int write(uint32_t s, int32_t handle, const std::string& data) {
    return call(s, Builder::request(qvwire::kWrite).num(handle).num(qvwire::kDrawing).block(data.data(), data.size()))
        .result;
  }
  int close(uint32_t s, int32_t handle) {
    return call(s, Builder::request(qvwire::kClose).num(handle).num(qvwire::kDrawing)).result;
  }
  int put(uint32_t s, const std::string& model, const std::string& data) {
    int32_t h = 0;
    int code = open(s, model, 1, &h);
    if (code != 0) return code;
    code = write(s, h, data);
    int closed = close(s, h);
    return code != 0 ? code : closed;
  }
  // The drawing's bytes, or the code that refused them.
  std::string get(uint32_t s, const std::string& model) {
    int32_t h = 0;
    int code = open(s, model, 2, &h);
    if (code != 0) return "code " + std::to_string(code);
    Message m = call(s, Builder::request(qvwire::kRead).num(h).num(qvwire::kDrawing).num(1 << 20));
    close(s, h);
    return m.str(0);
  }
  int attr(uint32_t s, const std::string& model, int op, const std::string& password = "") {
    return call(s, address(qvwire::kDwgAttr, model).num(op).block(password.data(), password.size()))
        .result;
  }
  int status(uint32_t s, const std::string& model) {
    Message m = call(s, address(qvwire::kDwgAttr, model).num(1).block("", 0));
    return m.result == 0 ? m.str(0)[1] - '0' : -m.result;
  }
  std::string user_dir() const { return root_ + "/H1/volumes/dwg/GRP/U1"; }

  testsupport::TempDir dir_;
  std::string root_;
  std::unique_ptr<qvserver::Server> server_;
};

}  // namespace servertest

#endif

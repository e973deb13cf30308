// The test store of server_fixture.h with what the added procedures read:
// group GRP2 with part-number fields, the host QVLOCAL, a GX host GX1 with
// accounts of its own, and helpers to put drawings at any group and user.
#ifndef TARVEX_TESTS_PLATFORM_QVTCPT41_SERVER_SERVED_PROCEDURES_H
#define TARVEX_TESTS_PLATFORM_QVTCPT41_SERVER_SERVED_PROCEDURES_H

#include <string>

#include "platform/qvtcpt41/server/drawing_samples.h"
#include "platform/qvtcpt41/server/server_fixture.h"

namespace servertest {

class ServedProcedures : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    admin({"group", "add", "H1", "GRP2", "U3", "--fields", "AB:5,CD:10,EF:5"});
    admin({"host", "add", "QVLOCAL"});
    admin({"logon-required", "QVLOCAL", "no"});
    admin({"host", "add", "GX1", "--gx"});
    admin({"account", "add", "GX1", "GXU"}, "gxpass\n");
    admin({"account", "add", "GX1", "GXADM", "--admin"}, "gxadm1\n");
    admin({"group", "add", "GX1", "GRP", "U1"});
    admin({"grant", "GX1", "GXU", "GRP", "*", "1", "2"});
  }

  // The answer of a place's request: host H1, volume /dwg.
  Message place(uint32_t s, qvwire::Proc proc, const std::string& group, const std::string& user,
                const std::string& model = "") {
    return call(s, Builder::request(proc).text("H1").text("/dwg").text(group).text(user).text(model).text(""));
  }

  int put_at(uint32_t s, const std::string& group, const std::string& user, const std::string& model,
             const std::string& data) {
    Message m = call(s, Builder::request(qvwire::kDwgOpen).text("H1").text("/dwg").text(group).text(user)
                            .text(model).text("").num(1).text("0000......").num(0));
    if (m.result != 0) return m.result;
    int32_t h = m.num(0);
    int code = write(s, h, data);
    int closed = close(s, h);
    return code != 0 ? code : closed;
  }

  static std::string sample(const std::string& updated = "2024133") {
    drawingsamples::Sample s;
    s.updated = updated;
    return drawingsamples::drawing(s);
  }
};

}  // namespace servertest

#endif

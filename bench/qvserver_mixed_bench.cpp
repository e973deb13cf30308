// Throughput of the drawing server under 50 client processes at once, each
// logged on and doing puts and gets of 64 KB drawings on one store (its
// own drawings written, everyone's read), through the wire as the
// transport library speaks it.  Every daemon named runs the same work on
// a store of its own, in alternating rounds, so that figures of two builds
// come from one run side by side:
//
//   bench_qvserver_mixed [--benchmark_...] [OTHER_BIN_DIR...]
//
// measures this build's qvserverd ("this") and the qvserverd and
// qvserveradm of each OTHER_BIN_DIR ("other1", ...), in QVMIXED_ROUNDS
// rounds (2 when unset); the drawings reach the disk (fsync), so a busy
// machine spreads the figures: compare the rounds' means.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/qvtcpt41/wire.h"

namespace {

constexpr int kClients = 50;
constexpr int kOpsPerClient = 20;  // half puts, half gets
constexpr size_t kDrawingBytes = 64 * 1024;

struct Daemon {
  std::string bin, root, socket;
  pid_t pid = -1;
};

std::string g_scratch;
std::vector<Daemon> g_daemons;

int run(const std::string& program, const std::vector<std::string>& args, const std::string& input = "") {
  int in[2];
  if (pipe(in) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    close(in[1]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  (void)!write(in[1], input.data(), input.size());
  close(in[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool start(Daemon& d, int index) {
  std::string dir = g_scratch + "/d" + std::to_string(index);
  std::filesystem::create_directories(dir + "/run");
  std::filesystem::permissions(dir + "/run", std::filesystem::perms::owner_all);
  d.root = dir + "/store";
  d.socket = dir + "/run/s.sock";
  std::string adm = d.bin + "/qvserveradm";
  const std::vector<std::vector<std::string>> steps = {
      {"init"}, {"host", "add", "H1"}, {"volume", "add", "H1", "/dwg"}, {"group", "add", "H1", "GRP", "U1"},
      {"account", "add", "H1", "USER01"}, {"grant", "H1", "USER01", "GRP", "*", "1", "2", "3"}};
  for (const auto& step : steps) {
    std::vector<std::string> args{"--root", d.root};
    args.insert(args.end(), step.begin(), step.end());
    if (run(adm, args, step[0] == "account" ? "bench01\n" : "") != 0) return false;
  }
  int out[2];
  if (pipe(out) != 0) return false;
  d.pid = fork();
  if (d.pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(out[1], 1);
    std::string program = d.bin + "/qvserverd";
    execl(program.c_str(), program.c_str(), "--root", d.root.c_str(), "--socket", d.socket.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  char buf[256];
  ssize_t n = read(out[0], buf, sizeof buf);  // the ready line
  close(out[0]);
  return n > 0;
}

int connect_to(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return -1;
  return fd;
}

bool ask(int fd, const qvwire::Builder& request, qvwire::Message& answer) {
  std::string frame = request.frame();
  if (send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size())) return false;
  uint8_t head[4];
  uint32_t body = 0;
  if (recv(fd, head, 4, MSG_WAITALL) != 4 || qvwire::frame_ready(head, 4, body) < 0) return false;
  std::vector<uint8_t> data(body);
  return recv(fd, data.data(), body, MSG_WAITALL) == static_cast<ssize_t>(body) &&
         qvwire::decode_answer(data.data(), body, answer);
}

qvwire::Builder address(qvwire::Proc proc, const std::string& model) {
  return qvwire::Builder::request(proc).text("H1").text("/dwg").text("GRP").text("U1").text(model).text("");
}

// One client: logs on, then alternates a put of its own drawing and a get
// of another client's.  The exit status counts the failed operations.
int client(const std::string& socket, int me) {
  int fd = connect_to(socket);
  qvwire::Message a;
  if (fd < 0 || !ask(fd, qvwire::Builder::request(qvwire::kFnUid).text("H1").text("").text("USER01").text("bench01"), a) ||
      a.result != 0)
    return 100;
  std::string drawing(kDrawingBytes, static_cast<char>('a' + me % 26));
  int failed = 0;
  for (int op = 0; op < kOpsPerClient; ++op) {
    bool put = op % 2 == 0;
    std::string model = "C" + std::to_string(put ? me : (me + op) % kClients) + "M" + std::to_string(op / 2 % 4);
    if (!ask(fd, address(qvwire::kDwgOpen, model).num(put ? 1 : 2).text("0000......").num(0), a)) return 101;
    if (a.result != 0) {
      failed += put ? 1 : 0;  // a get of a drawing not written yet is no failure
      continue;
    }
    int32_t h = a.num(0);
    bool ok = put ? ask(fd, qvwire::Builder::request(qvwire::kWrite).num(h).num(qvwire::kDrawing).block(drawing.data(), drawing.size()), a) && a.result == 0
                  : ask(fd, qvwire::Builder::request(qvwire::kRead).num(h).num(qvwire::kDrawing).num(kDrawingBytes), a) && a.result == 0;
    if (!ask(fd, qvwire::Builder::request(qvwire::kClose).num(h).num(qvwire::kDrawing), a) || a.result != 0) ok = false;
    if (!ok) ++failed;
  }
  close(fd);
  return failed > 99 ? 99 : failed;
}

void BM_MixedPutsAndGets(benchmark::State& state) {
  Daemon& d = g_daemons[static_cast<size_t>(state.range(0))];
  int64_t ops = 0, failures = 0;
  for (auto _ : state) {
    std::vector<pid_t> kids;
    for (int c = 0; c < kClients; ++c) {
      pid_t pid = fork();
      if (pid == 0) _exit(client(d.socket, c));
      kids.push_back(pid);
    }
    for (pid_t pid : kids) {
      int status = 0;
      waitpid(pid, &status, 0);
      failures += WIFEXITED(status) ? WEXITSTATUS(status) : 100;
    }
    ops += kClients * kOpsPerClient;
  }
  state.counters["ops_per_s"] = benchmark::Counter(static_cast<double>(ops), benchmark::Counter::kIsRate);
  state.counters["failures"] = static_cast<double>(failures);
  state.SetLabel(state.range(0) == 0 ? "this" : "other" + std::to_string(state.range(0)));
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  setenv("QVSERVER_HASH_COST", "1", 1);  // the logons are not what is measured
  char scratch[] = "/tmp/qvmixed.XXXXXX";
  if (!mkdtemp(scratch)) return 1;
  g_scratch = scratch;
  std::string self = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  benchmark::Initialize(&argc, argv);
  for (int i = 0; i < argc; ++i) {
    g_daemons.emplace_back();
    g_daemons.back().bin = i == 0 ? self : argv[i];
  }
  for (size_t i = 0; i < g_daemons.size(); ++i)
    if (!start(g_daemons[i], static_cast<int>(i))) {
      std::fprintf(stderr, "cannot start the daemon of %s\n", g_daemons[i].bin.c_str());
      return 1;
    }
  const char* rounds_text = std::getenv("QVMIXED_ROUNDS");
  int rounds = rounds_text ? std::max(1, std::atoi(rounds_text)) : 2;
  // Every other round in the opposite order, so that a machine getting
  // busier or quieter during the run favours no daemon.
  for (int round = 0; round < rounds; ++round)
    for (size_t k = 0; k < g_daemons.size(); ++k)
      benchmark::RegisterBenchmark("mixed_50_clients", BM_MixedPutsAndGets)
          ->Arg(static_cast<int64_t>(round % 2 == 0 ? k : g_daemons.size() - 1 - k))
          ->Iterations(2)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  for (Daemon& d : g_daemons) {
    kill(d.pid, SIGTERM);
    waitpid(d.pid, nullptr, 0);
  }
  std::filesystem::remove_all(g_scratch);
  return 0;
}

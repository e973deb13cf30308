/*
 * Writes queue files, reads them back entry by entry and checks the text on disk. A handle is
 * opened for reading or writing, passed to Get or Put for each entry, and closed, which also ends
 * the lock that keeps others out. Reading answers 0 for an entry, QUE_END (1) at the end and 20
 * for a format error, after which the handle keeps answering 20. The helpers below build entries
 * and gather such results, and QueueDir supplies a drive path and the host path of the same file.
 */
#include "idmsys/sys/queue_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "idmsys/sys/line_file.h"
#include "support/env_guard.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

using testsupport::EnvGuard;
using testsupport::FakeClock;
using testsupport::read_file;
using testsupport::TempDir;
using testsupport::write_file;

namespace {

// A queue file on drive Q, which maps to a fresh directory.
struct QueueDir {
  // dir has to stay in front of drive: members are initialised in the order of declaration, and
  // the guard's value is taken from the directory's path.
  TempDir dir;
  EnvGuard drive{"QVDRIVE_Q", dir.path().c_str()};
  const char* path = "Q:\\QUEUE.DAT";
  std::string host() const { return dir.file("QUEUE.DAT"); }
};

QueModel model(const char* vol, const char* grp, const char* usr, const char* name) {
  // The braces zero every field, so a short text is followed by zero bytes and an empty one is an
  // empty string.
  QueModel m{};
  strcpy(m.volume, vol);
  strcpy(m.group, grp);
  strcpy(m.user, usr);
  strcpy(m.model, name);
  return m;
}

QueFile file(const char* host, const char* dir, const char* name) {
  QueFile f{};
  strcpy(f.host, host);
  strcpy(f.directory, dir);
  strcpy(f.name, name);
  return f;
}

QueWindow window(int view, double w1, double w2, double w3, double w4, double w5, double w6,
                 double w7, double w8) {
  return QueWindow{view, w1, w2, w3, w4, w5, w6, w7, w8};
}

struct Entry {
  // The -1 matches no result the tests expect, so a value that was not filled in cannot pass for
  // 0.
  int result = -1;
  int kind = -1;
  QueModel model{};
  QueFile file{};
  std::vector<QueWindow> windows;
};

Entry get(QueHandle* q) {
  Entry e;
  std::vector<QueWindow> buf(QUE_MAX_WINDOWS);
  int count = -1;
  e.result = QUE_que_GetQueue(q, &e.kind, &e.model, &e.file, &count, buf.data());
  // The count is used only after a success. On an error it may still be -1, which would give a
  // range that ends before it begins.
  if (e.result == 0) e.windows.assign(buf.begin(), buf.begin() + count);
  return e;
}

// Results of reading a queue file entry by entry until the end or 3
// results after the first error.
std::vector<int> results(const char* path) {
  std::vector<int> out;
  QueHandle* q = QUE_que_FileOpen(path, QUE_MODE_READ);
  if (q == nullptr) return {-1};
  // The limit of 10 ends the loop even if a reader should never report the end.
  while (out.size() < 10) {
    out.push_back(get(q).result);
    if (out.back() == QUE_END) break;
    // Looks at the result two places back, so an error is followed by two more reads that show
    // whether it lasts. For 0, 20, 20, 20 the third result still sees the 0, and the fourth sees
    // the first 20 and stops.
    if (out.size() >= 3 && out[out.size() - 3] != 0) break;
  }
  QUE_que_FileClose(q);
  return out;
}

}  // namespace

TEST(QueueFile, WritesKeywordEntries) {
  QueueDir d;
  QueHandle* q = QUE_que_FileOpen(d.path, QUE_MODE_WRITE);
  ASSERT_NE(q, nullptr);
  QueFile no_file{};
  QueModel no_model{};
  // The last two values change places in the file, and w7 is written in degrees with its sign
  // turned: 0.5 radians become -28.648 and follow the 7.000 of w8. The first four values get two
  // decimals, the others three.
  QueWindow w = window(3, 1, 2, 3, 4, 5.5, 6.25, 0.5, 7);
  EXPECT_EQ(QUE_que_PutQueue(q, QUE_KIND_MODEL, model("A", "GRP", "", "PART1"), no_file, 1, &w), 0);
  // Empty fields are written as an asterisk, since the punctuation of the entry needs something on
  // either side.
  EXPECT_EQ(QUE_que_PutQueue(q, QUE_KIND_MODEL, model("", "", "", ""), no_file, 0, nullptr), 0);
  // Directory and name are joined with the kind of separator the directory itself uses, a slash
  // here and a backslash in the next entry. Without a directory no separator is written.
  EXPECT_EQ(QUE_que_PutQueue(q, QUE_KIND_FILE, no_model, file("HOST1", "/usr/models", "f1.dwg"), 0, nullptr), 0);
  EXPECT_EQ(QUE_que_PutQueue(q, QUE_KIND_FILE, no_model, file("HOST1", "C:\\MODELS", "f1.dwg"), 0, nullptr), 0);
  EXPECT_EQ(QUE_que_PutQueue(q, QUE_KIND_FILE, no_model, file("HOST1", "", "f1.dwg"), 0, nullptr), 0);
  EXPECT_EQ(QUE_que_FileClose(q), 0);
  EXPECT_EQ(read_file(d.host()),
            "QV_MODEL (A:GRP,*/PART1)\n"
            "{\n"
            "  QV_WINDOW (3,1.00,2.00,3.00,4.00,5.500,6.250,7.000,-28.648)\n"
            "}\n"
            "QV_MODEL (*:*,*/*                   )\n"
            "QV_FILE (HOST1:/usr/models/f1.dwg)\n"
            "QV_FILE (HOST1:C:\\MODELS\\f1.dwg)\n"
            "QV_FILE (HOST1:f1.dwg)\n");
}

TEST(QueueFile, KeywordEntriesReadBackAsWritten) {
  QueueDir d;
  QueHandle* q = QUE_que_FileOpen(d.path, QUE_MODE_WRITE);
  ASSERT_NE(q, nullptr);
  // The windows go in with view 7 before view 2, so reading them back shows the sorting. The
  // values other than w7 need no more decimals than the file keeps, and can be compared as exact
  // numbers.
  QueWindow ws[] = {window(7, 1, 1, 1, 1, 10, 20, -1.25, 30), window(2, 0.5, 0.25, 2, 3, -4.5, 1e5, 0, 8)};
  std::string long_dir = "/srv/" + std::string(120, 'd');  // far beyond 79 characters
  EXPECT_EQ(QUE_que_PutQueue(q, QUE_KIND_MODEL, model("VOL1", "GRP", "USER01", "MODEL-A"), QueFile{}, 2, ws), 0);
  EXPECT_EQ(QUE_que_PutQueue(q, QUE_KIND_FILE, QueModel{}, file("HOST", long_dir.c_str(), "a.dwg"), 0, nullptr), 0);
  EXPECT_EQ(QUE_que_FileClose(q), 0);

  q = QUE_que_FileOpen(d.path, QUE_MODE_READ);
  ASSERT_NE(q, nullptr);
  Entry e = get(q);
  ASSERT_EQ(e.result, 0);
  EXPECT_EQ(e.kind, QUE_KIND_MODEL);
  EXPECT_STREQ(e.model.volume, "VOL1");
  EXPECT_STREQ(e.model.group, "GRP");
  EXPECT_STREQ(e.model.user, "USER01");
  EXPECT_STREQ(e.model.model, "MODEL-A");
  ASSERT_EQ(e.windows.size(), 2u);
  EXPECT_EQ(e.windows[0].view, 2);  // sorted by view number
  EXPECT_EQ(e.windows[1].view, 7);
  EXPECT_DOUBLE_EQ(e.windows[0].w2, 0.25);
  EXPECT_DOUBLE_EQ(e.windows[0].w6, 1e5);
  EXPECT_DOUBLE_EQ(e.windows[0].w8, 8);
  // w7 passes through degrees with three decimals. 1.25 radians are 71.6197 degrees and are stored
  // as 71.620, which is off by about 0.000005 radians. Rounding can cost at most 0.0005 degrees,
  // or 0.0000087 radians, so the tolerance is just wide enough.
  EXPECT_NEAR(e.windows[1].w7, -1.25, 1e-5);
  EXPECT_DOUBLE_EQ(e.windows[1].w5, 10);

  e = get(q);
  ASSERT_EQ(e.result, 0);
  EXPECT_EQ(e.kind, QUE_KIND_FILE);
  EXPECT_STREQ(e.file.host, "HOST");
  EXPECT_EQ(std::string(e.file.directory), long_dir);
  EXPECT_STREQ(e.file.name, "a.dwg");
  EXPECT_TRUE(e.windows.empty());
  // The end is reported again on a further read and does not turn into an error.
  EXPECT_EQ(get(q).result, QUE_END);
  EXPECT_EQ(get(q).result, QUE_END);
  EXPECT_EQ(QUE_que_FileClose(q), 0);
}

TEST(QueueFile, ColumnEntriesRead) {
  QueueDir d;
  // Lines without a keyword have fields of fixed width: 4 characters for the volume, 4 for the
  // group, 6 for the user and 20 for the model, each followed by its separator. Shorter values are
  // padded with blanks, which are removed on reading. The blank line between the entries is
  // skipped.
  write_file(d.host(),
             "VOL1:GRP1,USER01:MODELNAME-0123456789:\n"
             "\n"
             "  V   :G   ,U     :M                   :  \n");
  QueHandle* q = QUE_que_FileOpen(d.path, QUE_MODE_READ);
  ASSERT_NE(q, nullptr);
  Entry e = get(q);
  ASSERT_EQ(e.result, 0);
  EXPECT_EQ(e.kind, QUE_KIND_MODEL);
  EXPECT_STREQ(e.model.volume, "VOL1");
  EXPECT_STREQ(e.model.group, "GRP1");
  EXPECT_STREQ(e.model.user, "USER01");
  EXPECT_STREQ(e.model.model, "MODELNAME-0123456789");
  e = get(q);
  ASSERT_EQ(e.result, 0);  // leading blanks of the line are ignored
  EXPECT_STREQ(e.model.volume, "V");
  EXPECT_STREQ(e.model.model, "M");
  EXPECT_EQ(get(q).result, QUE_END);
  QUE_que_FileClose(q);
}

TEST(QueueFile, BlocksAndFormatErrors) {
  // A model entry without braces is handed out only after the next line has been looked at, as a
  // block may follow. So a bad second line spoils the entry itself and gives 20 at once, whereas
  // after "{}" the entry comes out as 0 and the error follows. A window needs its view and eight
  // values. Blank lines may stand between entries but not inside a block, and an entry whose block
  // is cut off by the end of the file is not handed out: the only result is 1.
  struct Case {
    const char* text;
    std::vector<int> results;
  } cases[] = {
      // Braces on the entry line: no further line is read for the entry.
      {"QV_MODEL (A:GRP,USR/PART1) {}\nQV_MODEL (B:G,U/M)\n", {0, 0, 1}},
      {"QV_MODEL (A:GRP,USR/PART1) { }\n{\n", {0, 20, 20, 20}},
      {"QV_MODEL (A:G,U/M)\n{\nQV_WINDOW (1,1,1,1,1,1,1,1,0)\n}\n", {0, 1}},
      {"QV_MODEL (A:G,U/M) {\n  qv_window (2,1,1,1,1,1,1,1,0)}\nQV_FILE (H:x.dwg)\n", {0, 0, 1}},
      {"QV_FILE (H:a)\nQV_FILE (H:b)\n{\n}\n", {0, 0, 1}},
      // A file mixing both styles: refused from the first line of the
      // second style on, for good.
      {"QV_MODEL (A:G,U/M) {}\nVOL1:GRP1,USER01:MODEL-NAME-012345678:\nQV_MODEL (B:G,U/M)\n",
       {0, 20, 20, 20}},
      {"QV_MODEL (A:G,U/M)\nVOL1:GRP1,USER01:MODEL-NAME-012345678:\n", {20, 20, 20}},
      {"VOL1:GRP1,USER01:MODEL-NAME-012345678:\nQV_MODEL (B:G,U/M)\n", {0, 20, 20, 20}},
      // Bad entry lines and blocks.
      {"QV_MODEL (A:G/M)\n", {20, 20, 20}},
      {"QV_MODEL A:G,U/M\n", {20, 20, 20}},
      {"QV_FILE (nohost)\n", {20, 20, 20}},
      {"QV_MODEL (A:G,U/M) }\n", {20, 20, 20}},
      {"QV_MODEL (A:G,U/M) {x\n", {20, 20, 20}},
      {"VOL1:GRP1,USER01:MODELNAME:\n", {20, 20, 20}},
      {"QV_MODEL (A:G,U/M)\nJUNK\n", {20, 20, 20}},
      {"QV_MODEL (A:G,U/M)\n{\nQV_WINDOW (1,1,1,1,1,1,1,1)\n}\n", {20, 20, 20}},
      {"QV_MODEL (A:G,U/M)\n{\nQV_WINDOW (1,1,,1,1,1,1,1,0)\n}\n", {20, 20, 20}},
      {"QV_MODEL (A:G,U/M)\n{\nQV_WINDOW (1,1,x,1,1,1,1,1,0)\n}\n", {20, 20, 20}},
      {"QV_MODEL (A:G,U/M)\n{\n\nQV_WINDOW (1,1,1,1,1,1,1,1,0)\n}\n", {20, 20, 20}},
      {"QV_MODEL (A:G,U/M)\n{\nQV_WINDOW (1,1,1,1,1,1,1,1,0})\n", {20, 20, 20}},
      // The end of the file inside a block.
      {"QV_MODEL (A:G,U/M)\n{\nQV_WINDOW (1,1,1,1,1,1,1,1,0)\n", {1}},
  };
  QueueDir d;
  for (const Case& c : cases) {
    write_file(d.host(), c.text);
    EXPECT_EQ(results(d.path), c.results) << c.text;
  }
}

TEST(QueueFile, WindowCountIsBounded) {
  QueueDir d;
  // Numbers the views from n down to 1, so that view 1 in the first place proves that the whole
  // block was sorted.
  auto block = [](int n) {
    std::string text = "QV_MODEL (A:G,U/M)\n{\n";
    for (int i = n; i > 0; --i) text += "QV_WINDOW (" + std::to_string(i) + ",1,1,1,1,1,1,1,0)\n";
    return text + "}\n";
  };
  int kind, count = -1;
  QueModel m;
  QueFile f;
  // One element more than the limit, to serve as a marker behind the part the reader may fill.
  std::vector<QueWindow> ws(QUE_MAX_WINDOWS + 1);

  write_file(d.host(), block(QUE_MAX_WINDOWS));
  QueHandle* q = QUE_que_FileOpen(d.path, QUE_MODE_READ);
  EXPECT_EQ(QUE_que_GetQueue(q, &kind, &m, &f, &count, ws.data()), 0);
  EXPECT_EQ(count, QUE_MAX_WINDOWS);
  EXPECT_EQ(ws[0].view, 1);
  EXPECT_EQ(ws[QUE_MAX_WINDOWS - 1].view, QUE_MAX_WINDOWS);
  QUE_que_FileClose(q);

  // One window more: refused, and nothing written beyond the bound.
  write_file(d.host(), block(QUE_MAX_WINDOWS + 1));
  // A reader that stored the surplus window before counting it would overwrite this value.
  ws[QUE_MAX_WINDOWS].view = -7;
  q = QUE_que_FileOpen(d.path, QUE_MODE_READ);
  EXPECT_EQ(QUE_que_GetQueue(q, &kind, &m, &f, &count, ws.data()), 20);
  EXPECT_EQ(ws[QUE_MAX_WINDOWS].view, -7);
  QUE_que_FileClose(q);

  // The writer refuses what no reader would take.
  q = QUE_que_FileOpen(d.path, QUE_MODE_WRITE);
  EXPECT_EQ(QUE_que_PutQueue(q, 0, m, f, QUE_MAX_WINDOWS + 1, ws.data()), 14);
  QUE_que_FileClose(q);
}

TEST(QueueFile, HandlesAndModes) {
  QueueDir d;
  EnvGuard m("QVDRIVE_M", nullptr);
  int kind, count;
  QueModel model;
  QueFile file;
  QueWindow w;
  // Reading without a handle is an error with a code of its own, but closing one is not, so a
  // caller may close whatever the open returned.
  EXPECT_EQ(QUE_que_GetQueue(nullptr, &kind, &model, &file, &count, &w), 19);
  EXPECT_EQ(QUE_que_FileClose(nullptr), 0);
  // 3 is neither the reading nor the writing mode, and is refused with a null handle.
  EXPECT_EQ(QUE_que_FileOpen(d.path, 3), nullptr);
  EXPECT_EQ(QUE_que_FileOpen(d.path, QUE_MODE_READ), nullptr);  // no such file
  EXPECT_EQ(QUE_que_FileOpen("M:\\QUEUE.DAT", QUE_MODE_WRITE), nullptr);  // no such drive
  // A host path is measured where it lies.
  QueHandle* q = QUE_que_FileOpen(d.host().c_str(), QUE_MODE_WRITE);
  EXPECT_NE(q, nullptr);
  EXPECT_EQ(QUE_que_FileClose(q), 0);
}

TEST(QueueFile, LockedFileIsRetriedEvery500Ms) {
  QueueDir d;
  write_file(d.host(), "QV_MODEL (A:G,U/M)\n");
  // The fake clock takes the pauses without real waiting; two failed opens would otherwise need 19
  // seconds.
  FakeClock clock;

  // Held for good: 20 attempts, 500 ms apart.
  int holder = SYS_file_open(d.path, "r+s", 2);
  ASSERT_NE(holder, 0);
  EXPECT_EQ(QUE_que_FileOpen(d.path, QUE_MODE_READ), nullptr);
  // Twenty attempts have 19 pauses between them, and none follows the last. The failed open for
  // writing adds another 19, which makes 38.
  EXPECT_EQ(clock.sleeps(), std::vector<int64_t>(19, 500));
  EXPECT_EQ(QUE_que_FileOpen(d.path, QUE_MODE_WRITE), nullptr);
  EXPECT_EQ(clock.sleeps().size(), 38u);
  // The open for writing gave up without emptying the file that somebody else had locked.
  EXPECT_EQ(read_file(d.host()), "QV_MODEL (A:G,U/M)\n");
  SYS_file_close(holder);

  // A reader waits for the writer to finish and then reads what it wrote.
  QueHandle* writer = QUE_que_FileOpen(d.path, QUE_MODE_WRITE);
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(QUE_que_PutQueue(writer, 0, model("B", "G", "U", "NEW"), QueFile{}, 0, nullptr), 0);
  int slept = 0;
  // Everything runs in one thread, so the writer can only finish from inside the reader's pause.
  // The third pause closes it, which writes the entry and frees the file, and the reader's fourth
  // attempt succeeds. The exact comparison with 3 makes sure that the writer is closed once.
  clock.on_sleep = [&](int64_t) {
    if (++slept == 3) {
      EXPECT_EQ(QUE_que_FileClose(writer), 0);
    }
  };
  QueHandle* reader = QUE_que_FileOpen(d.path, QUE_MODE_READ);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(slept, 3);
  // The entry must be the writer's and not the old one, so the reader has to take in the file's
  // text after it got hold of the file.
  Entry e = get(reader);
  EXPECT_EQ(e.result, 0);
  EXPECT_STREQ(e.model.model, "NEW");
  EXPECT_EQ(get(reader).result, QUE_END);
  QUE_que_FileClose(reader);
}

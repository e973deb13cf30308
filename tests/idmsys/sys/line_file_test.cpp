/*
 * Drives files through integer handles, where 0 means no handle, and compares the outcome with
 * what lies on disk in a temporary directory. A handle opened without b or t holds its text as
 * numbered lines: getln, putln and setln move through them, and the disk changes only at a flush
 * or close. With b the handle is a stream of bytes for read, write, seek and length; with t it is
 * a stream of text read and written in order. Expected disk contents are therefore compared after
 * a flush or close, and the error code straight after the call that set it.
 */
#include "idmsys/sys/line_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/env_guard.h"
#include "support/temp_dir.h"

using testsupport::EnvGuard;
using testsupport::read_file;
using testsupport::TempDir;
using testsupport::write_file;

namespace {

// Folds the result code and the text into one string, so that a single comparison covers both: a
// line read comes back as its text, the end as "<-1>" and a refused call as "<1>". The buffer
// holds n bytes with the terminator, so at most n - 1 characters can come back.
std::string getln(int h, int n = 2048) {
  std::vector<char> buf(n);
  int r = SYS_file_getln(h, buf.data(), n);
  return r == 0 ? std::string(buf.data()) : "<" + std::to_string(r) + ">";
}

}  // namespace

TEST(LineFile, ModeLettersAndOpenErrors) {
  TempDir dir;
  write_file(dir.file("f.txt"), "a\n");
  // A mode begins with a small r, w or a; the letters after it, such as +, b, t, e and s, may be
  // combined. A capital, an unknown letter, a second base letter or a missing one is a bad
  // argument. The rows share one f.txt, which has to exist for those that read it, whatever it
  // holds by then.
  struct Case {
    const char* path;
    const char* mode;
    int error;  // 0: opens
  } cases[] = {
      {"f.txt", "r", 0},
      {"f.txt", "r+", 0},
      {"f.txt", "rb", 0},
      {"f.txt", "rt", 0},
      {"f.txt", "a", 0},
      {"f.txt", "a+e", 0},
      {"f.txt", "wbs", 0},
      {"f.txt", "r+st", 0},
      {"f.txt", "rx", SYS_ERR_BADARG},
      {"f.txt", "R", SYS_ERR_BADARG},
      {"f.txt", "", SYS_ERR_BADARG},
      {"f.txt", "rw", SYS_ERR_BADARG},
      {"f.txt", "b", SYS_ERR_BADARG},
      {"nope.txt", "r", SYS_ERR_NOTFOUND},
      {"no/dir.txt", "w", SYS_ERR_NOTFOUND},
      {"", "r", SYS_ERR_NOTDIR},  // the directory itself
  };
  for (const Case& c : cases) {
    std::string path = dir.file(c.path);
    int h = SYS_file_open(path.c_str(), c.mode, 2);
    // A successful open also resets the error to 0, so this check holds for rows of both kinds. It
    // has to come before the close, which may set the error again.
    EXPECT_EQ(SYS_file_error(), c.error) << c.path << " " << c.mode;
    EXPECT_EQ(h != 0, c.error == 0) << c.path << " " << c.mode;
    if (h) {
      EXPECT_EQ(SYS_file_close(h), 0);
    }
  }
  EXPECT_EQ(SYS_file_open(nullptr, "r", 0), 0);
  EXPECT_EQ(SYS_file_error(), SYS_ERR_BADARG);

  // Drive paths reach the host through the drive table.
  EnvGuard q("QVDRIVE_Q", dir.path().c_str());
  // M has no directory behind it here, so opening a file on it further down fails as not found.
  EnvGuard m("QVDRIVE_M", nullptr);
  int h = SYS_file_open("Q:\\F.TXT", "w", 2);
  ASSERT_NE(h, 0);
  SYS_file_putln(h, "drive");
  EXPECT_EQ(SYS_file_close(h), 0);
  EXPECT_EQ(read_file(dir.file("F.TXT")), "drive\n");
  EXPECT_EQ(SYS_file_open("M:\\F.TXT", "r", 2), 0);
  EXPECT_EQ(SYS_file_error(), SYS_ERR_NOTFOUND);
}

TEST(LineFile, OperationsRefusedByTheMode) {
  TempDir dir;
  std::string path = dir.file("f.txt");
  write_file(path, "one\ntwo\n");
  char buf[16];
  // A refused call answers 1 where 0 would mean success, but -1 for read, write and length, whose
  // ordinary results are counts from 0 up.
  struct Case {
    const char* mode;
    const char* op;
    int result;
  } cases[] = {
      {"r", "putln", 1},  {"a", "getln", 1},  {"a", "setln", 1},   {"w+", "getln", 1},
      {"r", "read", -1},  {"r", "write", -1}, {"r", "seek", 1},    {"rt", "setln", 1},
      {"rt", "length", -1}, {"rb", "getln", 1}, {"rb", "putln", 1}, {"rb", "setln", 1},
  };
  // The refusals follow from the mode and not from the text, so it does not matter to later rows
  // what the "w+" row leaves in the file.
  for (const Case& c : cases) {
    int h = SYS_file_open(path.c_str(), c.mode, 2);
    ASSERT_NE(h, 0) << c.mode;
    std::string op = c.op;
    // The last branch takes whatever matches no name above it: a misspelt op in the table would
    // silently test the length call.
    int r = op == "putln"    ? SYS_file_putln(h, "x")
            : op == "getln"  ? SYS_file_getln(h, buf, sizeof buf)
            : op == "setln"  ? SYS_file_setln(h, 0)
            : op == "read"   ? SYS_file_read(h, buf, 4)
            : op == "write"  ? SYS_file_write(h, "abcd", 4)
            : op == "seek"   ? SYS_file_seek(h, 0, 0)
                             : SYS_file_length(h);
    EXPECT_EQ(r, c.result) << c.mode << " " << c.op;
    EXPECT_EQ(SYS_file_error(), SYS_ERR_BADARG) << c.mode << " " << c.op;
    SYS_file_close(h);
  }
  // No handle, and a handle already closed.
  EXPECT_EQ(SYS_file_close(0), 1);
  EXPECT_EQ(SYS_file_error(), SYS_ERR_BADARG);
  // No file is opened between the close and the calls after it, so the number in h cannot stand
  // for a newer handle when they are refused.
  int h = SYS_file_open(path.c_str(), "r", 2);
  ASSERT_EQ(SYS_file_close(h), 0);
  EXPECT_EQ(SYS_file_close(h), 1);
  EXPECT_EQ(SYS_file_getln(h, buf, sizeof buf), 1);
  EXPECT_EQ(SYS_file_error(), SYS_ERR_BADARG);
}

TEST(LineFile, ReadsLinesInOrderAndMovesBetweenThem) {
  TempDir dir;
  std::string path = dir.file("f.txt");
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "line " + std::to_string(i) + "\n";
  write_file(path, text);
  int h = SYS_file_open(path.c_str(), "r", 2);
  ASSERT_NE(h, 0);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(getln(h), "line " + std::to_string(i));
  EXPECT_EQ(getln(h), "<-1>");
  // Lines count from 0, and the position after the last one is valid too. With 1000 lines, 0 to
  // 1000 are accepted and 1001 is refused; -1 means the end, while -2 is refused.
  EXPECT_EQ(SYS_file_setln(h, 0), 0);
  EXPECT_EQ(getln(h), "line 0");
  EXPECT_EQ(SYS_file_setln(h, 1000), 0);
  EXPECT_EQ(getln(h), "<-1>");
  EXPECT_EQ(SYS_file_setln(h, 1001), -1);
  EXPECT_EQ(SYS_file_setln(h, -2), -1);
  EXPECT_EQ(SYS_file_setln(h, 998), 0);
  EXPECT_EQ(getln(h), "line 998");
  EXPECT_EQ(SYS_file_setln(h, -1), 0);
  EXPECT_EQ(getln(h), "<-1>");
  EXPECT_EQ(SYS_file_close(h), 0);
  EXPECT_EQ(read_file(path), text);  // read-only: not rewritten
}

TEST(LineFile, LongLinesShortBuffersAndLineEnds) {
  TempDir dir;
  std::string path = dir.file("f.txt");
  // The 3000 characters change from b to c at 2043 because a long line is taken in pieces of that
  // size. Each piece then keeps 1023 characters: the first gives 1023 b's and loses the other
  // 1020, the second gives all 957 c's. The 1500 a's fit into one piece and come back as one line
  // of 1023.
  std::string l1500(1500, 'a'), l3000 = std::string(2043, 'b') + std::string(957, 'c');
  write_file(path, l1500 + "\n" + l3000 + "\r\n" + std::string(20, 'd') + "\r\nlast");
  int h = SYS_file_open(path.c_str(), "r", 2);
  ASSERT_NE(h, 0);
  EXPECT_EQ(getln(h), std::string(1023, 'a'));
  EXPECT_EQ(getln(h), std::string(1023, 'b'));
  EXPECT_EQ(getln(h), std::string(957, 'c'));
  // A buffer of 10 takes 9 characters and the terminator. The other 11 d's are dropped and not
  // kept for the next call, which goes on with "last"; a text stream behaves differently and hands
  // out the rest. Neither the carriage return nor the missing newline at the end of the file shows
  // in the results.
  EXPECT_EQ(getln(h, 10), std::string(9, 'd'));
  EXPECT_EQ(getln(h), "last");
  EXPECT_EQ(getln(h), "<-1>");
  SYS_file_close(h);

  // A written line keeps 1023 characters.
  h = SYS_file_open(path.c_str(), "w", 2);
  EXPECT_EQ(SYS_file_putln(h, l1500.c_str()), 0);
  EXPECT_EQ(SYS_file_close(h), 0);
  EXPECT_EQ(read_file(path), std::string(1023, 'a') + "\n");
}

TEST(LineFile, AppendUpdateAndWriteAccess) {
  TempDir dir;
  std::string path = dir.file("f.txt");

  write_file(path, "A\nB\n");
  int h = SYS_file_open(path.c_str(), "a", 2);
  ASSERT_NE(h, 0);
  EXPECT_EQ(SYS_file_putln(h, "C"), 0);
  EXPECT_EQ(SYS_file_close(h), 0);
  EXPECT_EQ(read_file(path), "A\nB\nC\n");

  write_file(path, "1\n2\n3\n4\n5\n");
  h = SYS_file_open(path.c_str(), "r+", 2);
  // putln replaces the line at the position and moves on by one. From position 2 the text "3"
  // becomes "X", and the getln that follows reads "4".
  EXPECT_EQ(SYS_file_setln(h, 2), 0);
  EXPECT_EQ(SYS_file_putln(h, "X"), 0);
  EXPECT_EQ(getln(h), "4");
  EXPECT_EQ(SYS_file_close(h), 0);
  EXPECT_EQ(read_file(path), "1\n2\nX\n4\n5\n");

  // A line file opened with w starts without lines, so the five old ones are gone after the close
  // even though a single line was written.
  h = SYS_file_open(path.c_str(), "w+", 2);
  EXPECT_EQ(SYS_file_putln(h, "only"), 0);
  EXPECT_EQ(SYS_file_close(h), 0);
  EXPECT_EQ(read_file(path), "only\n");
}

TEST(LineFile, FlushThenShorterRewriteLeavesNothingBehind) {
  TempDir dir;
  std::string path = dir.file("f.txt");
  int h = SYS_file_open(path.c_str(), "w", 2);
  ASSERT_NE(h, 0);
  // The first flush leaves 505 bytes on disk: 500 L's, "two" and two newlines. The rewrite at
  // close needs only 6, so the file has to be cut to its new length, or the tail of the long line
  // would follow the new text.
  SYS_file_putln(h, std::string(500, 'L').c_str());
  SYS_file_putln(h, "two");
  EXPECT_EQ(SYS_file_flush(h), 0);
  EXPECT_EQ(read_file(path), std::string(500, 'L') + "\ntwo\n");
  EXPECT_EQ(SYS_file_setln(h, 0), 0);
  SYS_file_putln(h, "s");
  EXPECT_EQ(SYS_file_close(h), 0);
  EXPECT_EQ(read_file(path), "s\ntwo\n");
}

TEST(LineFile, ContentStaysOnDiskUntilTheFirstFlush) {
  TempDir dir;
  std::string path = dir.file("f.txt");
  // Even the modes that start from nothing must leave the old text alone until the first flush, so
  // a program that stops earlier has lost nothing. The file is written anew for each mode, as the
  // round before has changed it.
  for (const char* mode : {"w", "ws", "a", "r+"}) {
    write_file(path, "OLD\n");
    int h = SYS_file_open(path.c_str(), mode, 2);
    ASSERT_NE(h, 0) << mode;
    EXPECT_EQ(read_file(path), "OLD\n") << mode;
    SYS_file_setln(h, 0);  // refused for "a", which writes at the end
    SYS_file_putln(h, "NEW");
    EXPECT_EQ(read_file(path), "OLD\n") << mode;
    EXPECT_EQ(SYS_file_flush(h), 0);
    // Both w and r+ end with the same text for different reasons: w began without lines, while r+
    // replaced the only line there was.
    EXPECT_EQ(read_file(path), std::string(mode) == "a" ? "OLD\nNEW\n" : "NEW\n") << mode;
    EXPECT_EQ(SYS_file_close(h), 0);
  }
}

TEST(LineFile, EndMark) {
  TempDir dir;
  std::string path = dir.file("f.txt");
  // The letter e asks for a closing byte 0x1A after the last line. It is added when the file is
  // written and is not counted as a line.
  int h = SYS_file_open(path.c_str(), "we", 2);
  SYS_file_putln(h, "a");
  SYS_file_putln(h, "b");
  EXPECT_EQ(SYS_file_close(h), 0);
  EXPECT_EQ(read_file(path), "a\nb\n\x1A");

  // The mark ends the text when the file is read again, and a rewrite
  // keeps a single one; a read-only handle writes nothing.
  h = SYS_file_open(path.c_str(), "r+e", 2);
  EXPECT_EQ(getln(h), "a");
  EXPECT_EQ(getln(h), "b");
  EXPECT_EQ(getln(h), "<-1>");
  // Having read to the end, the handle stands after "b", so the new line lands there and in front
  // of the mark.
  SYS_file_putln(h, "c");
  EXPECT_EQ(SYS_file_close(h), 0);
  EXPECT_EQ(read_file(path), "a\nb\nc\n\x1A");
  write_file(path, "x\n");
  h = SYS_file_open(path.c_str(), "re", 2);
  EXPECT_EQ(SYS_file_close(h), 0);
  EXPECT_EQ(read_file(path), "x\n");

  // A text stream writes the mark at close and stops reading at it.
  h = SYS_file_open(path.c_str(), "wte", 2);
  SYS_file_putln(h, "t1");
  EXPECT_EQ(SYS_file_close(h), 0);
  EXPECT_EQ(read_file(path), "t1\n\x1A");
  h = SYS_file_open(path.c_str(), "rt", 2);
  // This handle was opened without e: the letter governs writing the mark, and reading stops at it
  // either way.
  EXPECT_EQ(getln(h), "t1");
  EXPECT_EQ(getln(h), "<-1>");
  SYS_file_close(h);
}

TEST(LineFile, BinaryAndTextStreams) {
  TempDir dir;
  std::string path = dir.file("f.bin");
  int h = SYS_file_open(path.c_str(), "wb", 0);
  EXPECT_EQ(SYS_file_write(h, "0123456789", 10), 10);
  EXPECT_EQ(SYS_file_length(h), 10);
  EXPECT_EQ(SYS_file_close(h), 0);

  h = SYS_file_open(path.c_str(), "rb", 0);
  char buf[16] = {};
  // The second argument is the origin, 0 for the start and 2 for the end, as with SEEK_SET and
  // SEEK_END. Three back from the end of 10 bytes is offset 7, so a request for 16 bytes gets the
  // 3 that are left. The zeroed buffer supplies the terminator that the string comparison needs.
  EXPECT_EQ(SYS_file_seek(h, 2, -3), 0);
  EXPECT_EQ(SYS_file_read(h, buf, 16), 3);
  EXPECT_STREQ(buf, "789");
  EXPECT_EQ(SYS_file_seek(h, 0, 0), 0);
  EXPECT_EQ(SYS_file_read(h, buf, 2), 2);
  EXPECT_EQ(SYS_file_seek(h, 3, 0), 1);
  EXPECT_EQ(SYS_file_error(), SYS_ERR_BADARG);
  EXPECT_EQ(SYS_file_close(h), 0);

  h = SYS_file_open(path.c_str(), "ab", 0);
  EXPECT_EQ(SYS_file_write(h, "AB", 2), 2);
  EXPECT_EQ(SYS_file_close(h), 0);
  EXPECT_EQ(read_file(path), "0123456789AB");

  // "w" on a stream empties the file; a text stream hands out long lines
  // in pieces.
  h = SYS_file_open(path.c_str(), "wt", 3);
  SYS_file_putln(h, "abcdefghij");
  SYS_file_putln(h, "k");
  EXPECT_EQ(SYS_file_close(h), 0);
  h = SYS_file_open(path.c_str(), "rt", 3);
  // Six bytes hold five characters, so ten letters fill two pieces exactly and the newline is
  // still unread. The third call finds only that newline and returns an empty text, which a caller
  // must not take for an empty line of the file.
  EXPECT_EQ(getln(h, 6), "abcde");
  EXPECT_EQ(getln(h, 6), "fghij");
  EXPECT_EQ(getln(h, 6), "");
  EXPECT_EQ(getln(h), "k");
  EXPECT_EQ(getln(h), "<-1>");
  SYS_file_close(h);
}

TEST(LineFile, LockHeldBetweenHandlesOfOneProcess) {
  TempDir dir;
  std::string path = dir.file("f.txt");
  write_file(path, "locked\n");
  int holder = SYS_file_open(path.c_str(), "r+s", 2);
  ASSERT_NE(holder, 0);
  // The error tells the two kinds of refused caller apart: one that asks for the lock itself gets
  // ACCESS, a plain open gets BUSY. Classic POSIX record locks belong to the process and would not
  // stop a second handle within it, which is why this case is tested apart from the one with two
  // processes.
  struct Case {
    const char* mode;
    int error;
  } cases[] = {{"r+s", SYS_ERR_ACCESS}, {"rs", SYS_ERR_ACCESS}, {"ws", SYS_ERR_ACCESS},
               {"r", SYS_ERR_BUSY},     {"r+", SYS_ERR_BUSY},    {"rb", SYS_ERR_BUSY}};
  for (const Case& c : cases) {
    EXPECT_EQ(SYS_file_open(path.c_str(), c.mode, 2), 0) << c.mode;
    EXPECT_EQ(SYS_file_error(), c.error) << c.mode;
  }
  EXPECT_EQ(read_file(path), "locked\n");  // "ws" did not empty it
  EXPECT_EQ(SYS_file_close(holder), 0);
  // Closing the holder gives up the lock, so the plain open that was refused above now succeeds.
  int h = SYS_file_open(path.c_str(), "r", 2);
  EXPECT_NE(h, 0);
  SYS_file_close(h);
}

TEST(LineFile, LockHeldBetweenProcesses) {
  TempDir dir;
  std::string path = dir.file("f.txt");
  write_file(path, "locked\n");
  int holder = SYS_file_open(path.c_str(), "r+s", 2);
  ASSERT_NE(holder, 0);
  // The holder is opened before the fork, so the lock is in place when the child makes its first
  // attempt.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int code = 0;
    // Failed assertions in the child would not reach the parent's test result, so each check sets
    // a bit of the exit code instead; 3 means that both failed.
    if (SYS_file_open(path.c_str(), "r+s", 2) != 0 || SYS_file_error() != SYS_ERR_ACCESS)
      code |= 1;
    if (SYS_file_open(path.c_str(), "r", 2) != 0 || SYS_file_error() != SYS_ERR_BUSY) code |= 2;
    // _exit ends the child without running destructors or exit handlers, so the child's copies of
    // the temporary directory object and the test framework do no cleaning up of their own.
    _exit(code);
  }
  int status = 0;
  // The parent waits before it closes the holder. Closing earlier could free the lock while the
  // child is still trying it.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: second s open, 2: plain reader";
  EXPECT_EQ(SYS_file_close(holder), 0);
}

TEST(LineFile, RenameAndDelete) {
  TempDir dir;
  std::string a = dir.file("a.txt"), b = dir.file("b.txt");
  write_file(a, "A");
  write_file(b, "B");
  EXPECT_NE(SYS_file_rename(a.c_str(), b.c_str()), 0);  // never replaces
  EXPECT_EQ(SYS_file_error(), SYS_ERR_EXISTS);
  // With the target gone the same rename goes through. It also takes away the old name, so
  // deleting that afterwards reports not found.
  EXPECT_EQ(SYS_file_delete(b.c_str()), 0);
  EXPECT_EQ(SYS_file_rename(a.c_str(), b.c_str()), 0);
  EXPECT_EQ(read_file(b), "A");
  EXPECT_NE(SYS_file_delete(a.c_str()), 0);
  EXPECT_EQ(SYS_file_error(), SYS_ERR_NOTFOUND);
}

TEST(LineFile, DemandsRefuseFilesThatAreNotPlainOnesOfOurs) {
  TempDir dir;
  const std::string plain = dir.file("plain.txt"), big = dir.file("big.txt");
  write_file(plain, "a\n");
  write_file(big, std::string(100, 'x') + "\n");
  ASSERT_EQ(symlink(plain.c_str(), dir.file("link").c_str()), 0);
  // A second name for big.txt raises its link count to 2. The private_file row for "hard" is
  // refused although it names a regular file; plain.txt, with its single name, opens under the
  // same demands.
  ASSERT_EQ(link(big.c_str(), dir.file("hard").c_str()), 0);
  // Opening a FIFO for reading normally blocks until a writer comes. Nobody writes here, so a
  // missing refusal would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  // Left at its defaults, any demands nothing and lets the symbolic link through.
  sys::FileDemands any, regular, private_file, small;
  regular.regular_only = true;
  private_file.regular_only = private_file.no_follow = private_file.owned_only = true;
  // The limit is inclusive of nothing beyond 100 bytes: big.txt has 100 x's and a newline, 101 in
  // all, and is refused by one byte.
  small.max_bytes = 100;
  struct Case {
    const char* name;
    const char* mode;
    const sys::FileDemands& demands;
    int error;  // 0: opens
  } cases[] = {
      {"link", "r", any, SYS_OK},
      {"link", "r", private_file, SYS_ERR_NOTDIR},
      {"link", "as", private_file, SYS_ERR_NOTDIR},
      {"fifo", "rs", regular, SYS_ERR_NOTDIR},  // refused, not waited on
      {"fifo", "r", regular, SYS_ERR_NOTDIR},
      {"hard", "r+s", private_file, SYS_ERR_NOTDIR},
      {"plain.txt", "r+s", private_file, SYS_OK},
      {"new.txt", "as", private_file, SYS_OK},
      {"big.txt", "r", small, SYS_ERR_OTHER},
      {"plain.txt", "r", small, SYS_OK},
  };
  for (const Case& c : cases) {
    int h = sys::file_open_checked(dir.file(c.name).c_str(), c.mode, 2, c.demands);
    EXPECT_EQ(SYS_file_error(), c.error) << c.name << " " << c.mode;
    EXPECT_EQ(h != 0, c.error == SYS_OK) << c.name << " " << c.mode;
    if (h) SYS_file_close(h);
  }
  // Several rows reached for this file through the link or with a writing mode, and none may have
  // altered it.
  EXPECT_EQ(read_file(plain), "a\n");
}

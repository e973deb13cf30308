// dwgtbl: drives the drawing format's table changes from a shell, so that
// two of them can be run at once in two processes, or one under a tracer
// that kills it.  A test application, not part of the system.
//
//   dwgtbl FILE OPERATION...
//     make                  writes a drawing without tables (header only)
//     put ID BYTES [MODE]   puts BYTES bytes of a pattern as table ID (mode 0
//                           replaces, 1 appends; 0 when left out)
//     remove ID             removes table ID
//     list                  prints the directory, or the code of reading it
//
// Operations run in order, each printing its result code; the exit status
// is 0 when every one answered 0.  FILE is a host path or a system path
// (drive letter, backslashes) through the drive table.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/drive_table.h"
#include "common/program_args.h"
#include "idmsys/dwgformat/drawing_body.h"
#include "idmsys/dwgformat/drawing_header.h"
#include "idmsys/dwgformat/port_files.h"
#include "idmsys/dwgformat/service_codes.h"

namespace {

// A drawing of a preamble, a version-3 header and 100 bytes of data, with
// no lists and no table area, big-endian.
int make(const char* path) {
  std::vector<uint8_t> bytes(DWG_PREAMBLE_SIZE + sizeof(DwgHeaderV3) + 100, 0x20);
  DwgHeaderV3 header;
  std::memset(&header, 0x20, sizeof header);
  std::memcpy(header.version_text, "31  ", 4);
  header.field_400.kind = 1;
  std::memcpy(header.name, "DWGTBL              ", 20);
  std::memcpy(&bytes[DWG_PREAMBLE_SIZE], &header, sizeof header);
  auto word = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  word(0, static_cast<uint32_t>(bytes.size()));
  word(4, static_cast<uint32_t>(bytes.size() - DWG_HEAD_EXTRA));
  word(8, 1);
  word(12, 1);
  word(16, 0);
  int fd = dwg_os_open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return 31;
  bool ok = dwg_os_write(fd, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
  return dwg_os_close(fd) == 0 && ok ? 0 : 31;
}

int list(const char* path) {
  int fd = dwg_os_open(path, O_RDONLY, 0600);
  if (fd < 0) return 31;
  int32_t total, head, list1, list2, area;
  int16_t count = 0;
  DwgTableEntry entries[DWG_TBL_MAX_ENTRIES];
  int code = dwg_dir_read(fd, &total, &head, &list1, &list2, &area, &count, entries);
  dwg_os_close(fd);
  if (code != 0) return code;
  std::printf("  %d bytes, %d tables", total, count);
  for (int i = 0; i < count; ++i) std::printf("%s %d (%d bytes)", i ? "," : ":", entries[i].id, entries[i].size);
  std::printf("\n");
  return 0;
}

const char kUsage[] = "usage: dwgtbl FILE {make | put ID BYTES [MODE] | remove ID | list}...\n";

const char kHelp[] =
    "\n"
    "Changes the tables of a drawing file from a shell, through the drawing\n"
    "format's table changes (a test application: two can run at once in two\n"
    "processes, or one under a tracer that kills it).  A drawing file holds a\n"
    "preamble, a header and the data, then a directory of tables (id, size)\n"
    "and the tables themselves.\n"
    "\n"
    "  make                  writes a drawing without tables (header only)\n"
    "  put ID BYTES [MODE]   puts BYTES bytes of a pattern as table ID (mode 0\n"
    "                        replaces, 1 appends; 0 when left out)\n"
    "  remove ID             removes table ID\n"
    "  list                  prints the size and the directory\n"
    "\n"
    "Operations run in order, each printing its result code; a failure is\n"
    "also said on standard error with the file and what is wrong.  FILE is a\n"
    "host path or a system path (drive letter, backslashes) through the\n"
    "drive table.  Exit status: 0 when every operation answered 0, 1 when one\n"
    "failed, 2 for a wrong use.\n";

int usage(const std::string& message) { return program_args::usage_error("dwgtbl", message, kUsage); }

// What a result code means for the file, said on standard error.
void explain(const char* path, const std::string& what, int code) {
  if (code == 0) return;
  std::string host;
  std::string why = sys::path_to_host(path, host) ? program_args::unreadable(host.c_str()) : "its drive does not exist";
  if (!why.empty() && what != "make")
    std::fprintf(stderr, "dwgtbl: %s: %s: %s\n", path, what.c_str(), why.c_str());
  else
    std::fprintf(stderr, "dwgtbl: %s: %s: %s (%d)%s\n", path, what.c_str(), dwg_errtext(code), code,
                 code == DWG_ERR_IO && what != "make" ? ": not a drawing whose preamble and table directory hold together"
                                                       : "");
}

// The whole decimal number that the word is, within [low, high]; false
// when it is anything else.
bool whole_number(const char* word, long long low, long long high, long long& n) {
  errno = 0;
  char* end = nullptr;
  n = std::strtoll(word, &end, 10);
  return end != word && *end == '\0' && errno == 0 && n >= low && n <= high;
}

// The operations' words, checked before any runs: a wrong word changes no
// file.  "" when they are right, else what is wrong.
std::string wrong_words(int argc, char** argv) {
  long long n = 0;
  for (int i = 2; i < argc; ++i) {
    std::string op = argv[i];
    if (op == "make" || op == "list") continue;
    if ((op == "put" && i + 2 < argc) || (op == "remove" && i + 1 < argc)) {
      if (!whole_number(argv[++i], INT32_MIN, INT32_MAX, n))
        return op + ": ID " + argv[i] + " is not a whole number";
      if (op == "remove") continue;
      if (!whole_number(argv[++i], LLONG_MIN, LLONG_MAX, n)) return "put: BYTES " + std::string(argv[i]) + " is not a whole number";
      if (n < 0 || n > 0x7FFFFFFF) return "put: BYTES " + std::string(argv[i]) + ": BYTES runs from 0 to 2147483647";
      if (i + 1 < argc && (std::strcmp(argv[i + 1], "0") == 0 || std::strcmp(argv[i + 1], "1") == 0)) ++i;
      continue;
    }
    return "unknown operation or missing value: " + op;
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (program_args::asks_help(argc, argv)) return program_args::help(kUsage, kHelp);
  if (argc > 1 && argv[1][0] == '-') return usage(std::string("unknown option ") + argv[1]);
  if (argc < 3) return usage(argc < 2 ? "no file" : "no operation");
  if (std::string wrong = wrong_words(argc, argv); !wrong.empty()) return usage(wrong);
  const char* path = argv[1];
  int failed = 0;
  for (int i = 2; i < argc; ++i) {
    std::string op = argv[i];
    std::string what = op;
    auto start = std::chrono::steady_clock::now();
    int code = 0;
    if (op == "make") {
      code = make(path);
    } else if (op == "list") {
      std::printf("list:\n");
      code = list(path);
    } else if (op == "put" && i + 2 < argc) {
      int32_t id = static_cast<int32_t>(std::atoll(argv[++i]));
      long long n = std::atoll(argv[++i]);
      int mode = i + 1 < argc && (std::strcmp(argv[i + 1], "0") == 0 || std::strcmp(argv[i + 1], "1") == 0)
                     ? std::atoi(argv[++i])
                     : 0;
      std::vector<uint8_t> data(static_cast<size_t>(n));
      for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<uint8_t>(k * 31 + id);
      what = "put " + std::to_string(id) + " " + std::to_string(n) + " bytes, mode " + std::to_string(mode);
      // The data is ready: from here on the time is the change's own.
      std::printf("[%d] %s: begins\n", static_cast<int>(getpid()), what.c_str());
      std::fflush(stdout);
      start = std::chrono::steady_clock::now();
      code = dwg_tbl_put(path, id, static_cast<int32_t>(n), data.data(), mode);
    } else if (op == "remove" && i + 1 < argc) {
      int32_t id = static_cast<int32_t>(std::atoll(argv[++i]));
      int32_t dir_bytes = 0, table_bytes = 0;
      code = dwg_tbl_remove(path, id, &dir_bytes, &table_bytes);
      what = "remove " + std::to_string(id) + " (" + std::to_string(table_bytes) + " bytes removed)";
    } else {
      return usage("unknown operation or missing value: " + op);
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("[%d] %s: %d (%.2f s)\n", static_cast<int>(getpid()), what.c_str(), code, s);
    std::fflush(stdout);
    explain(path, op, code);
    failed |= code != 0;
  }
  return failed;
}

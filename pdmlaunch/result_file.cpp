/*
 * Turns the outcome of a run into one line of text and stores it as the result file of the run's
 * target kind. pdm_write_result has pdm_result_message pick the format for the exit code and fill
 * in the caller's text, cleaned by pdm_shown_text, and hands the line to pdm_replace_file. Writing
 * and clearing both do nothing unless the store asks for a result.
 */
#include "pdmlaunch/result_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "common/drive_table.h"
#include "idmsys/sys/code_page.h"
#include "pdmlaunch/exit_codes.h"
#include "pdmlaunch/options.h"
#include "pdmlaunch/queue_file.h"
#include "pdmlaunch/replace_file.h"

namespace pdm {

namespace {

// A format holds at most one "%s", since pdm_result_message passes exactly one argument; a second
// would read an argument that isn't there.
struct Message {
  int code;
  const char* english;
  // The literals are split before a letter such as B or f because a \x escape takes in every hex
  // digit that follows it.
  const char* japanese;  // Shift-JIS
};

// The Japanese texts are kept as their Shift-JIS bytes.
constexpr Message kMessages[] = {
    {PDM_EXIT_OK, "Complete.\n",
     "\x90\xB3\x8F\xED\x82\xC9\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B\n"},
    {PDM_EXIT_BAD_OPTION, "Option \"%s\" is invalid.\n",
     "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83I\x83v\x83V\x83\x87\x83\x93\"%s\"\x82\xAA\x90\xB3"
     "\x82\xB5\x82\xAD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B\n"},
    {PDM_EXIT_BAD_VALUE, "Parameter \"%s\" is invalid.\n",
     "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83p\x83\x89\x83\x81\x81[\x83^\"%s\"\x82\xAA\x90\xB3"
     "\x82\xB5\x82\xAD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B\n"},
    {PDM_EXIT_NO_VALUE, "Parameter not defined for option \"%s\".\n",
     "\x83I\x83v\x83V\x83\x87\x83\x93\"%s\"\x82\xCC\x83p\x83\x89\x83\x81\x81[\x83^\x82\xAA\x8Ew"
     "\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81" "B\n"},
    {PDM_EXIT_NO_MEMORY, "Out of memory.\n",
     "\x83\x81\x83\x82\x83\x8A\x81[\x82\xAA\x95s\x91\xAB\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7"
     "\x81" "B\n"},
    {PDM_EXIT_OPEN, "Data file can not open.\n",
     "\x8A\xC7\x97\x9D\x83" "f\x81[\x83^\xA5\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x83I\x81[\x83v"
     "\x83\x93\x8Fo\x97\x88\x82\xDC\x82\xB9\x82\xF1\x81" "B\n"},
    {PDM_EXIT_CLOSE, "Data file can not close.\n",
     "\x8A\xC7\x97\x9D\x83" "f\x81[\x83^\xA5\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x83N\x83\x8D\x81["
     "\x83Y\x8Fo\x97\x88\x82\xDC\x82\xB9\x82\xF1\x81" "B\n"},
    {PDM_EXIT_WRITE, "Data file can not write.\n",
     "\x8A\xC7\x97\x9D\x83" "f\x81[\x83^\xA5\x83t\x83@\x83" "C\x83\x8B\x82\xC9\x8F\x91\x82\xAB"
     "\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x81" "B\n"},
    {PDM_EXIT_START, "Module can not execute.\n",
     "\x83\x82\x83W\x83\x85\x81[\x83\x8B\x82\xAA\x8E\xC0\x8Ds\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82"
     "\xF1\x81" "B\n"},
    {PDM_EXIT_NOT_FOUND, "Module not found.\n",
     "\x83\x82\x83W\x83\x85\x81[\x83\x8B\x82\xAA\x8C\xA9\x93\x96\x82\xBD\x82\xE8\x82\xDC\x82\xB9"
     "\x82\xF1\x81" "B\n"},
};

}  // namespace

std::string pdm_shown_text(std::string_view text) {
  std::string shown;
  for (char c : text) {
    // As a signed char, a Shift-JIS byte from 0x80 up would be negative and fail the range test;
    // unsigned, it passes unchanged.
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7F) {
      shown += c;
    } else {
      // Eight bytes are enough: a line break gives "<0x0A>", six characters and the NUL.
      char hex[8];
      std::snprintf(hex, sizeof hex, "<0x%02X>", u);
      shown += hex;
    }
  }
  return shown;
}

std::string pdm_result_message(int code, std::string_view text, bool japanese) {
  for (const Message& m : kMessages) {
    if (m.code != code) continue;
    char buf[kPdmMessageSize];
    // At most 1024 bytes are kept; a longer message loses its end, line break included, and then
    // has only the one pdm_write_result adds.
    std::snprintf(buf, sizeof buf, japanese ? m.japanese : m.english, pdm_shown_text(text).c_str());
    return buf;
  }
  return {};
}

bool pdm_result_japanese() {
  static const bool japanese = [] {
    int lang = 0;
    SYS_code_consolelang(&lang);
    return lang == 10 || lang == 11;
  }();
  return japanese;
}

int pdm_write_result(const OptionStore& store, int code, std::string_view text) {
  if (!store.result_file) return PDM_QUEUE_OK;
  std::string host;
  if (!sys::path_to_host(pdm_result_path(store.target_kind()).c_str(), host)) return PDM_QUEUE_OPEN;
  // The message line, and the line break the line file adds after it.
  std::string message = pdm_result_message(code, text, pdm_result_japanese()) + "\n";
  // Made whole beside the old result and renamed over it: a reader never
  // sees a part of it, and a link planted under the name is replaced, not
  // written through.  The file gets the permissions a new file gets.
  mode_t mask = umask(0);
  // The mask can only be read by setting it, so it is put back at once. It is applied by hand
  // because pdm_replace_file sets the mode with fchmod, which ignores it: 022 gives 0644.
  umask(mask);
  return pdm_replace_file(host, message, 0666 & ~mask);
}

void pdm_clear_result(const OptionStore& store) {
  if (!store.result_file) return;
  std::string host;
  // A failed unlink is ignored, as there may be no earlier result.
  if (sys::path_to_host(pdm_result_path(store.target_kind()).c_str(), host)) unlink(host.c_str());
}

}  // namespace pdm

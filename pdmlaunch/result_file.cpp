#include "pdmlaunch/result_file.h"

#include <cstdio>

#include "idmsys/sys/code_page.h"
#include "idmsys/sys/line_file.h"
#include "pdmlaunch/exit_codes.h"
#include "pdmlaunch/options.h"
#include "pdmlaunch/queue_file.h"

namespace pdm {

namespace {

struct Message {
  int code;
  const char* english;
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

std::string pdm_result_message(int code, const char* text, bool japanese) {
  for (const Message& m : kMessages) {
    if (m.code != code) continue;
    char buf[kPdmMessageSize];
    std::snprintf(buf, sizeof buf, japanese ? m.japanese : m.english, text ? text : "");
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

int pdm_write_result(const OptionStore& store, int code, const char* text) {
  if (!store.result_file) return PDM_QUEUE_OK;
  std::string path = pdm_result_path(store.target_kind());
  int handle = pdm_open_retry(path.c_str(), "ws");
  if (handle == 0) return PDM_QUEUE_OPEN;
  std::string message = pdm_result_message(code, text, pdm_result_japanese());
  if (SYS_file_putln(handle, message.c_str()) != 0) {
    SYS_file_close(handle);
    return PDM_QUEUE_WRITE;
  }
  return SYS_file_close(handle) == 0 ? PDM_QUEUE_OK : PDM_QUEUE_CLOSE;
}

}  // namespace pdm

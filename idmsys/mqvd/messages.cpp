/*
 * Looks up message and question texts in the loaded resource file and puts them before the
 * operator through the toolkit's message dialog. A number is first turned into a string id by one
 * of two tables, then copy_resource_string copies that string into a caller's buffer, which must
 * hold kMqvdTextMax bytes. mqvd_msg_show does lookup and dialog in one call, while question texts
 * are only fetched here and go to mqvd_msgdlg separately.
 */
#include "idmsys/mqvd/messages.h"

#include <cstdio>

#include "idmsys/mqvd/dialog_frame.h"

namespace {

// Message numbers to resource strings: first to last read as the strings
// from `string` on.
struct MessageRange {
  int first, last, string;
};

// 0 and 1 (done) both read as string 69.
constexpr MessageRange kMessageStrings[] = {
    {0, 0, 69},       {1, 1, 69},       {100, 100, 83},   {101, 101, 93},   {102, 102, 103},  {103, 103, 109},  {104, 104, 111},
    {105, 109, 112},  {120, 122, 117},  {140, 145, 120},  {160, 164, 126},  {180, 186, 131},  {188, 188, 139},
    {189, 189, 140},  {190, 190, 138},  {194, 194, 399},  {200, 216, 141},  {218, 218, 400},  {219, 219, 477},
    {220, 224, 158},  {240, 255, 163},  {260, 260, 353},  {261, 261, 355},  {270, 270, 251},  {271, 271, 252},
    {300, 300, 475},
};
constexpr int kUnknownMessageString = 476;

constexpr int kQuestionStrings[] = {198, 199, 200, 201, 202, 326, 327, 328, 329, 330, 378, 376, 377};

// The offset within a range carries over to the string: 107 lies in 105 to 109, so it reads as 112
// + 2 = 114. A number in a gap, such as 146, gets the unknown-message string.
int message_string(int number) {
  for (const MessageRange& r : kMessageStrings)
    if (number >= r.first && number <= r.last) return r.string + (number - r.first);
  return kUnknownMessageString;
}

int copy_resource_string(int id, char* out) {
  int handle = mqvd_resource_handle();
  if (handle <= 0 || out == nullptr) return 0;
  const char* text = UI_uiapi_FindStringById(handle, id);
  if (text == nullptr) return 0;
  // A longer text is cut to 1023 characters and still terminated.
  std::snprintf(out, kMqvdTextMax, "%s", text);
  return 1;
}

}  // namespace

extern "C" {

int mqvd_msg_from_idm(int code) { return code; }

int mqvd_msg_text(int number, char* out) { return copy_resource_string(message_string(number), out); }

int mqvd_msg_show(int number, UiObject* parent) {
  char text[kMqvdTextMax];
  if (!mqvd_msg_text(number, text)) return 0;
  int answer = 0;
  mqvd_msgdlg(parent, text, 1, 3, &answer);
  return 1;
}

int mqvd_question_text(int kind, char* out) {
  // Kinds count from 1 and the table from 0, so kind 11 reads entry 10, string 378.
  if (kind < 1 || kind > 13) return 0;
  return copy_resource_string(kQuestionStrings[kind - 1], out);
}

int mqvd_msgdlg(UiObject* parent, const char* text, int kind, int icon, int* answer) {
  // A question that cannot be asked is declined.
  if (answer) *answer = kMqvdAnswerNo;
  if (mqvd_resource_handle() <= 0 || text == nullptr) return 0;
  UiMessageRequest request{};
  request.text = text;
  request.parent = parent;
  request.words[2] = 3;
  request.words[9] = icon;
  if (kind == 1) request.words[11] = 5, request.words[12] = 1;
  if (kind == 2) request.words[11] = 5, request.words[12] = 4;
  UI_uiapi_MessageDialog(&request);
  // The dialog leaves the operator's choice in the request itself, so it can be read only after
  // the call returns.
  if (answer) *answer = request.words[22];
  return 1;
}

}  // extern "C"

// The drawing manager's file choice and library-drawing choice: each call
// takes the next answer the host queued and is noted.
#include <cstring>
#include <string>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/model_db.h"

using namespace cu;

namespace cu_choices {

// Here 0 is a cancel, because C_flut_mqvdmdl answers 1 for a choice; C_flut_selfile passes 1 as
// its cancel, since 0 is its success.
constexpr int32_t kCancelled = 0;

// The next queued answer, or a cancel.
std::pair<int32_t, std::string> next_answer(int32_t cancel) {
  // Both choice calls draw on this one queue, oldest first, so the host must queue its answers in
  // the order in which the calls will be made.
  auto& q = db().drm.choices;
  if (q.empty()) return {cancel, ""};
  auto a = q.front();
  q.erase(q.begin());
  return a;
}

// Copies text into a caller's room of kFlutChoiceBytes, terminated.
void put(char* out, const std::string& text) {
  // Longer text is cut so that the terminator still fits within kFlutChoiceBytes.
  size_t n = std::min(text.size(), static_cast<size_t>(kFlutChoiceBytes - 1));
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

std::string field(const char* text) { return text ? std::string(text, strnlen(text, kFlutChoiceBytes)) : ""; }

}  // namespace cu_choices

extern "C" {

int32_t C_flut_selfile(int32_t mode, int32_t kind, char* name, char* second) {
  // Noted before the answer is taken, so the note holds the name the caller passed in and not the
  // chosen one that overwrites it.
  db().drm.choices_asked.push_back("selfile " + std::to_string(mode) + " " + std::to_string(kind) + " " +
                                   cu_choices::field(name));
  auto [answer, text] = cu_choices::next_answer(1);
  if (answer == 0 && name) cu_choices::put(name, text);
  if (second) second[0] = '\0';
  return answer;
}

int32_t C_flut_mqvdmdl(int32_t mode, char* volume, char* group, char* user, char* name) {
  char* fields[4] = {volume, group, user, name};
  std::string asked = "mqvdmdl " + std::to_string(mode) + " ";
  // A null field is noted as empty, so the note has its three bars whichever fields are given.
  for (int i = 0; i < 4; ++i) asked += (i ? "|" : "") + cu_choices::field(fields[i]);
  db().drm.choices_asked.push_back(asked);
  auto [answer, text] = cu_choices::next_answer(cu_choices::kCancelled);
  if (answer != 1) return answer;
  size_t at = 0;
  // Splits at the bars: "3||U|P" sets the volume to 3, keeps the caller's group, then sets user
  // and name. Fields beyond the last bar also keep their text. A trailing bar leaves at equal to
  // the size, where substr still gives an empty string.
  for (int i = 0; i < 4 && at <= text.size(); ++i) {
    size_t bar = text.find('|', at);
    std::string value = text.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
    if (!value.empty() && fields[i]) cu_choices::put(fields[i], value);
    if (bar == std::string::npos) break;
    at = bar + 1;
  }
  return answer;
}

}  // extern "C"

namespace coreutil_host {

void queue_choice(int32_t answer, const std::string& text) { db().drm.choices.emplace_back(answer, text); }
const std::vector<std::string>& choices_asked() { return db().drm.choices_asked; }

}  // namespace coreutil_host

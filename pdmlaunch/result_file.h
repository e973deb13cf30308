// The launch bridge's result file: one message telling the outcome of the
// run, in English, or in Japanese (Shift-JIS) on a Japanese console.
#ifndef TARVEX_PDMLAUNCH_RESULT_FILE_H
#define TARVEX_PDMLAUNCH_RESULT_FILE_H

#include <string>
#include <string_view>

namespace pdm {

struct OptionStore;

// Room for one formatted message, terminating NUL included.
constexpr size_t kPdmMessageSize = 1025;

// The message for an exit code with its text in place of "%s", ending in a
// line break; "" for a code without a message.  A control character of the
// text (a refused value may hold a NUL, a line break or the end-of-text
// byte 0x1A) is shown as "<0xHH>", so that the message stays one line that
// a reader sees whole.  Texts too long for the message buffer are cut.
std::string pdm_result_message(int code, std::string_view text, bool japanese);

// A text with its control characters shown as "<0xHH>".
std::string pdm_shown_text(std::string_view text);

// True when messages are written in Japanese: the console's language is
// Japanese.  Decided once per run.
bool pdm_result_japanese();

// Writes the result file of the run's target kind when the store asks for
// it, replacing the old file whole in one step.  0 ok, 4 cannot open, 5
// cannot close, 6 cannot write.
int pdm_write_result(const OptionStore& store, int code, std::string_view text);

// Removes the result file of an earlier run when the store asks for a
// result, so that a run that never ends (killed) leaves no outcome rather
// than the earlier run's.  Called when the run starts.
void pdm_clear_result(const OptionStore& store);

}  // namespace pdm

#endif

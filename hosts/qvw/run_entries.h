// The entries the CAD main program calls with arguments (`run ENTRY ARG...`
// of the session script): a table gives the argument kinds of each; an
// entry not in the table takes none.
#ifndef TARVEX_HOSTS_QVW_RUN_ENTRIES_H
#define TARVEX_HOSTS_QVW_RUN_ENTRIES_H

#include <cstdint>
#include <string>
#include <vector>

namespace qvw {

// Calls the entry at `fn` named `name` with the words as its arguments;
// false with a reason when the words do not fit the entry.  An entry that
// takes a text room gets one holding its word; what the room holds after
// the call goes to *texts.
bool call_entry(void* fn, const std::string& name, const std::vector<std::string>& words, int32_t* result,
                std::string* why, std::vector<std::string>* texts = nullptr);

// What the main program has set up before any command runs: the data
// manager's library-list criteria in wildcard slot 6 of both location forms.
void start_command_context();

}  // namespace qvw

#endif

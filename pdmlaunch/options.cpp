/*
 * Turns the command line into an OptionStore, or into an exit code with the text that explains it.
 * pdm_parse_options walks the words, remembers which option still awaits its value and hands each
 * value to pdm_check_value, which picks the rule that checks and stores it. The rules share the
 * store and depend on word order: whichever of -DWG, -QUE or the model and file requests is stored
 * first shuts out the other two. The first error ends the reading, and what was stored before it
 * stays in the store.
 */
#include "pdmlaunch/options.h"

#include <strings.h>

#include <cstring>
#include <new>

#include "pdmlaunch/exit_codes.h"
#include "pdmlaunch/queue_file.h"

namespace pdm {

namespace {

struct OptionName {
  const char* name;
  OptionCode code;
};

constexpr OptionName kOptions[] = {
    {"ID", PDM_OPT_ID},       {"TO", PDM_OPT_TO},       {"DWG", PDM_OPT_DWG},
    {"NEW", PDM_OPT_NEW},     {"ERR", PDM_OPT_ERR},     {"QUE", PDM_OPT_QUE},
    {"LIST", PDM_OPT_LIST},   {"FILE", PDM_OPT_FILE},   {"NFILE", PDM_OPT_NFILE},
    {"MODEL", PDM_OPT_MODEL}, {"SEGMENT", PDM_OPT_SEGMENT},
};

// A value must fit on one queue line as it is (a NUL cannot reach here:
// it ends the word).
bool holds_line_end(const char* value) { return !pdm_plain_text(value); }

// Distance between two positions, either way.
size_t distance(size_t a, size_t b) { return a > b ? a - b : b - a; }

// False means only that memory ran out; the list is then as it was before.
bool append_value(std::vector<std::string>& list, const char* value) {
  try {
    list.emplace_back(value);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// A repeated value is ignored and still counts as success. The flag, not the text, tells that a
// value was given, so an empty value counts too; it is set after the copy, so a failed copy leaves
// the option open.
bool store_single(bool& given, std::string& slot, const char* value) {
  if (given) return true;
  try {
    slot = value;
  } catch (const std::bad_alloc&) {
    return false;
  }
  given = true;
  return true;
}

}  // namespace

// The whole name must match: "-file" is found, "-FIL" is not. PDM_OPT_NONE covers both bare words
// and unknown options, which the parser tells apart by the leading dash.
OptionCode pdm_option_code(const char* word) {
  if (word == nullptr || word[0] != '-') return PDM_OPT_NONE;
  for (const OptionName& o : kOptions)
    if (strcasecmp(word + 1, o.name) == 0) return o.code;
  return PDM_OPT_NONE;
}

bool pdm_model_form(const char* value) {
  const char* colon = std::strchr(value, ':');
  const char* comma = std::strchr(value, ',');
  const char* slash = std::strchr(value, '/');
  if (colon == nullptr || comma == nullptr || slash == nullptr) return false;
  size_t c = static_cast<size_t>(colon - value);
  size_t k = static_cast<size_t>(comma - value);
  size_t s = static_cast<size_t>(slash - value);
  // Each distance includes one separator, so the limits allow 4, 4 and 6 characters: in
  // VOL1:GRP1,USER01/PART the separators stand at 4, 9 and 16, giving 4, 5 and 7. The part after
  // the slash is limited only by pdm_request_fits.
  return c <= 4 && distance(k, c) <= 5 && distance(s, k) <= 7;
}

CheckResult pdm_check_tokind(OptionStore& store, const char* value) {
  // Once a kind is set, later -TO values are ignored unchecked.
  if (store.kind != PDM_KIND_NONE) return PDM_CHECK_OK;
  if (strcasecmp(value, "BASE") == 0) store.kind = PDM_KIND_BASE;
  else if (strcasecmp(value, "VIEWER") == 0) store.kind = PDM_KIND_VIEWER;
  else if (strcasecmp(value, "SOLID") == 0 || strcasecmp(value, "VELTA") == 0) store.kind = PDM_KIND_SOLID;
  else return PDM_CHECK_INVALID;
  return PDM_CHECK_OK;
}

CheckResult pdm_check_model(OptionStore& store, OptionCode option, const char* value) {
  // The length test allows for the keyword and parentheses that pdm_queue_requests adds, so an
  // over-long value is reported here as a bad value and not later as a failed write.
  if (holds_line_end(value) || !pdm_model_form(value) ||
      !pdm_request_fits(PDM_KEY_MODEL, value))
    return PDM_CHECK_INVALID;
  // This comes after the checks, so a malformed value still ends the run even where a good one
  // would be dropped.
  if (store.dwg_given || store.que_given) return PDM_CHECK_OK;
  // The lists stay apart because the queue header marks -NEW requests with '1' and -MODEL requests
  // with '0'.
  auto& list = option == PDM_OPT_NEW ? store.news : store.models;
  return append_value(list, value) ? PDM_CHECK_OK : PDM_CHECK_NOMEM;
}

CheckResult pdm_check_file(OptionStore& store, OptionCode option, const char* value) {
  // One colon anywhere is enough, but it is required: a bare word without one, read as an implied
  // -FILE, is a bad value.
  if (holds_line_end(value) || std::strchr(value, ':') == nullptr ||
      !pdm_request_fits(PDM_KEY_FILE, value))
    return PDM_CHECK_INVALID;
  if (store.dwg_given || store.que_given) return PDM_CHECK_OK;
  auto& list = option == PDM_OPT_NFILE ? store.nfiles : store.files;
  return append_value(list, value) ? PDM_CHECK_OK : PDM_CHECK_NOMEM;
}

CheckResult pdm_check_single(OptionStore& store, OptionCode option, const char* value) {
  if (holds_line_end(value)) return PDM_CHECK_INVALID;
  bool ok = true;
  switch (option) {
    case PDM_OPT_ID:
      ok = store_single(store.id_given, store.id, value);
      break;
    case PDM_OPT_DWG:
      // A value shut out by an earlier request is dropped and still reports success: -DWG a -QUE b
      // keeps only a.
      if (!store.que_given && !store.has_request_list())
        ok = store_single(store.dwg_given, store.dwg, value);
      break;
    case PDM_OPT_QUE:
      if (!store.dwg_given && !store.has_request_list())
        ok = store_single(store.que_given, store.que, value);
      break;
    case PDM_OPT_SEGMENT:
      ok = append_value(store.segments, value);
      break;
    default:
      return PDM_CHECK_INVALID;
  }
  return ok ? PDM_CHECK_OK : PDM_CHECK_NOMEM;
}

CheckResult pdm_check_value(OptionStore& store, OptionCode option, const char* value) {
  switch (option) {
    case PDM_OPT_TO:
      return pdm_check_tokind(store, value);
    case PDM_OPT_NEW:
    case PDM_OPT_MODEL:
      return pdm_check_model(store, option, value);
    case PDM_OPT_FILE:
    case PDM_OPT_NFILE:
      return pdm_check_file(store, option, value);
    case PDM_OPT_ID:
    case PDM_OPT_DWG:
    case PDM_OPT_QUE:
    case PDM_OPT_SEGMENT:
      return pdm_check_single(store, option, value);
    // -ERR and -LIST take no value, so the parser never sends them here.
    default:
      return PDM_CHECK_INVALID;
  }
}

ParseOutcome pdm_parse_options(int argc, const char* const* argv, OptionStore& store) {
  // -ERR counts wherever it stands, so that errors found before it still
  // reach the result file.
  for (int i = 1; i < argc; ++i)
    if (pdm_option_code(argv[i]) == PDM_OPT_ERR) store.result_file = true;

  // Each word is read either as an option or as a value, depending on this. A `continue` without
  // ++i reads the same word again in the other state: in -TO -LIST, the second word first ends the
  // wait for a value and is then taken as an option.
  OptionCode pending = PDM_OPT_NONE;  // option whose value is expected
  const char* pending_word = nullptr;
  int i = 1;
  while (i < argc) {
    const char* word = argv[i];
    if (pending == PDM_OPT_NONE) {
      OptionCode code = pdm_option_code(word);
      if (code == PDM_OPT_ERR) {
        ++i;
      } else if (code == PDM_OPT_LIST) {
        store.list = true;
        ++i;
      } else if (code != PDM_OPT_NONE) {
        pending = code;
        pending_word = word;
        ++i;
      } else if (word[0] == '-') {
        return {PDM_EXIT_BAD_OPTION, word};
      } else {
        // A bare word is the value of an implied -FILE: read it again.
        pending = PDM_OPT_FILE;
        pending_word = "-FILE";
      }
      continue;
    }
    // No value can begin with a dash: -ID -5 fails as a missing value and names -ID.
    if (word[0] == '-') {
      // -TO may stand without a value; the word is read again as an option.
      if (pending != PDM_OPT_TO) return {PDM_EXIT_NO_VALUE, pending_word};
      pending = PDM_OPT_NONE;
      continue;
    }
    switch (pdm_check_value(store, pending, word)) {
      case PDM_CHECK_OK:
        break;
      case PDM_CHECK_INVALID:
        return {PDM_EXIT_BAD_VALUE, word};
      default:
        return {PDM_EXIT_NO_MEMORY, {}};
    }
    pending = PDM_OPT_NONE;
    ++i;
  }
  // Here the last word is the waiting option itself. A -TO at the very end fails as well, although
  // it may lack its value before another option.
  if (pending != PDM_OPT_NONE) return {PDM_EXIT_NO_VALUE, argv[argc - 1]};
  return {};
}

}  // namespace pdm

// The launch bridge's command line: the option words, the rules for their
// values and the option store that the run reads afterwards.
#ifndef TARVEX_PDMLAUNCH_OPTIONS_H
#define TARVEX_PDMLAUNCH_OPTIONS_H

#include <string>
#include <vector>

namespace pdm {

// Target kinds.
enum TargetKind : int {
  PDM_KIND_NONE = 0,  // no -TO value given: the base program
  PDM_KIND_BASE = 1,
  PDM_KIND_VIEWER = 2,
  PDM_KIND_SOLID = 3,
};

enum OptionCode : int {
  PDM_OPT_NONE = 0,
  PDM_OPT_ID,
  PDM_OPT_TO,
  PDM_OPT_DWG,
  PDM_OPT_NEW,
  PDM_OPT_ERR,
  PDM_OPT_QUE,
  PDM_OPT_LIST,
  PDM_OPT_FILE,
  PDM_OPT_NFILE,
  PDM_OPT_MODEL,
  PDM_OPT_SEGMENT,
};

// Results of checking and storing one value.
enum CheckResult : int {
  PDM_CHECK_OK = 0,
  PDM_CHECK_INVALID = 1,
  PDM_CHECK_NOMEM = 2,
};

// What the command line asked for.
struct OptionStore {
  bool result_file = false;  // -ERR
  bool list = false;         // -LIST
  int kind = PDM_KIND_NONE;  // -TO

  // Single texts: the first value given wins.
  bool id_given = false, dwg_given = false, que_given = false;
  std::string id, dwg, que;

  // Value lists in command-line order.
  std::vector<std::string> models, news, files, nfiles, segments;

  // The target kind the run works for: the base program when none was given.
  int target_kind() const { return kind == PDM_KIND_NONE ? PDM_KIND_BASE : kind; }
  // True when a request other than -DWG was stored.
  bool has_request_list() const {
    return !models.empty() || !news.empty() || !files.empty() || !nfiles.empty();
  }
};

// The option a word names ("-" and the name, in any case), or PDM_OPT_NONE.
OptionCode pdm_option_code(const char* word);

// Checks one value of an option and stores it by the option's rule.
CheckResult pdm_check_value(OptionStore& store, OptionCode option, const char* value);

// The rules of the single options, used by pdm_check_value.
CheckResult pdm_check_tokind(OptionStore& store, const char* value);
CheckResult pdm_check_model(OptionStore& store, OptionCode option, const char* value);
CheckResult pdm_check_file(OptionStore& store, OptionCode option, const char* value);
CheckResult pdm_check_single(OptionStore& store, OptionCode option, const char* value);

// True when a value has the model form VOL:GRP,USER/MODEL within the
// distances the PDM system uses.
bool pdm_model_form(const char* value);

// Outcome of reading a whole command line: 0 or an exit code, and the text
// that goes with the code into the result message.
struct ParseOutcome {
  int code = 0;
  std::string text;
};

// Reads the words argv[1..argc-1] into the store (after the pre-pass for
// -ERR).
ParseOutcome pdm_parse_options(int argc, const char* const* argv, OptionStore& store);

}  // namespace pdm

#endif

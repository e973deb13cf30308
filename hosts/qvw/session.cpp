#include "hosts/qvw/session.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "hosts/qvw/draw_actions.h"
#include "hosts/qvw/check_actions.h"
#include "hosts/qvw/idm_actions.h"
#include "hosts/qvw/mqvd_actions.h"
#include "hosts/qvw/module_loader.h"
#include "hosts/qvw/placement_actions.h"
#include "hosts/qvw/run_entries.h"
#include "hosts/qvw/system_texts.h"
#include "hosts/qvw/system_drive.h"
#include "hosts/qvw/translate_actions.h"
#include "hosts/qvw/picture_actions.h"
#include "idmsys/sys/library.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "platform/ssrlib/ssrlib.h"
#include "platform/ssrlib/ssrlib_host.h"

namespace qvw {
namespace {

using dlgmgr_host::Action;
using Entry = int32_t (*)();

struct Module {
  std::string name;
  void* handle = nullptr;
};

std::string where(const std::string& script, const Action& a) {
  return script + " line " + std::to_string(a.line) + " '" + a.source + "'";
}

class Session {
 public:
  Session(const SessionOptions& o, std::FILE* out, std::FILE* err) : options_(o), out_(out), err_(err) {}
  ~Session() {
    for (Module& m : modules_) SYS_mem_unload(m.handle);
    for (Module& m : system_modules_) SYS_mem_unload(m.handle);
  }

  int run() {
    // The system's modules first, so that the modules named on the command
    // line find their symbols; they are looked up after those.
    // The script's env lines come first of all: modules may read the
    // environment when they load.
    std::string error;
    if (!dlgmgr_host::load_script_file(options_.script, &error)) {
      std::fprintf(err_, "qvw: %s\n", error.c_str());
      return 2;
    }
    if (!load_system_texts(&error)) {
      std::fprintf(err_, "qvw: %s\n", error.c_str());
      return 2;
    }
    apply_env_lines();
    // The drawing system's named-entry file, as the installation names it.
    if (const char* p = std::getenv("QVW_NAMED_ENTRIES"))
      std::snprintf(FKPATH.named_entries, sizeof FKPATH.named_entries, "%s", p);
    // The double-byte text facility, as the installation switches it on.
    if (const char* p = std::getenv("QVW_DOUBLE_BYTE")) KANJI.double_byte_input = std::atoi(p);
    start_command_context();
    std::vector<std::string> errors;
    for (const LoadedModule& m : load_system_modules(options_.optional, &errors))
      system_modules_.push_back(Module{m.name, m.handle});
    for (const std::string& e : errors) std::fprintf(err_, "qvw: module %s\n", e.c_str());
    for (const std::string& name : options_.modules)
      if (!load(name, true)) return 2;
    if (!idm_session_start(&error)) {
      std::fprintf(err_, "qvw: %s\n", error.c_str());
      return 2;
    }
    set_system_drive();
    mqvd_session_start(options_.script);
    dlgmgr_host::set_host_handler([this](const Action& a, std::string* why) { return during_command(a, why); });
    // pick @NAME and the checks know the names drawn and those `name` gives.
    set_drawn_names(drawn_element);
    set_drawn_pointers(drawn_pointer);
    dlgmgr_host::set_pick_names(named_element);
    while (!dlgmgr_host::failed()) {
      const Action* next = dlgmgr_host::peek_action();
      if (!next) break;
      Action a = *next;
      dlgmgr_host::take_action();
      if (a.kind == Action::kExpect) {
        dlgmgr_host::check_expect(a);
      } else if (a.kind == Action::kHost) {
        std::string why;
        if (!host_action(a, &why)) dlgmgr_host::fail(where(options_.script, a) + ": " + why);
      } else {
        dlgmgr_host::fail(where(options_.script, a) + ": no command waits for the operator");
      }
    }
    dlgmgr_host::set_host_handler(nullptr);
    std::fputs(dlgmgr_host::transcript_text().c_str(), out_);
    if (dlgmgr_host::failed()) {
      std::fprintf(err_, "qvw: %s\n", dlgmgr_host::failure().c_str());
      return 1;
    }
    return 0;
  }

 private:
  bool load(const std::string& name, bool required) {
    void* h = nullptr;
    if (std::string beside = library_beside(name); !beside.empty()) h = SYS_mem_load(beside.c_str());
    if (!h) h = SYS_mem_load(name.c_str());
    if (!h) {
      if (required) std::fprintf(err_, "qvw: module %s cannot be loaded\n", name.c_str());
      return false;
    }
    modules_.push_back(Module{name, h});
    return true;
  }

  // Takes the env lines at the top of the script: each sets its variable,
  // a relative path (./P, ../P, P/Q) joined to the script's folder.
  void apply_env_lines() {
    std::string folder = options_.script;
    size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash == 0 ? 1 : slash);
    while (const Action* a = dlgmgr_host::peek_action()) {
      if (a->word != "env") break;
      std::string value = a->args[1];
      if (env_value_is_relative_path(value)) {
        // Absolute, so that a drive (QVDRIVE_<letter>) can name the folder.
        std::string path = std::filesystem::absolute(folder + "/" + value).lexically_normal().string();
        if (path.size() > 1 && path.back() == '/') path.pop_back();
        value = path;
      }
      setenv(a->args[0].c_str(), value.c_str(), 1);
      record(a->source);
      dlgmgr_host::take_action();
    }
  }

  static bool env_value_is_relative_path(const std::string& v) {
    if (v.empty() || v[0] == '/') return false;
    return v == "." || v == ".." || v.rfind("./", 0) == 0 || v.rfind("../", 0) == 0 || v.find('/') != std::string::npos;
  }

  Entry find_entry(const std::string& name) { return reinterpret_cast<Entry>(find_symbol(name)); }

  void* find_symbol(const std::string& name) {
    for (const std::vector<Module>* list : {&modules_, &system_modules_})
      for (const Module& m : *list)
        if (void* p = SYS_mem_symfind(m.handle, name.c_str())) return p;
    return nullptr;
  }

  // The checks of the drawing and `name`, `dump`: *handled when `a` is one.
  bool check_action(const Action& a, bool* handled, std::string* why) {
    return check_host_action(a, [this](const std::string& name) { return find_symbol(name); }, handled, why);
  }

  // Host actions that may come while a command waits for the operator.
  bool during_command(const Action& a, std::string* why) {
    bool handled = false;
    if (bool ok = check_action(a, &handled, why); handled) return ok;
    if (a.word == "svg" || a.word == "save" || a.word == "choose") return host_action(a, why);
    *why = "'" + a.word + "' while a command waits for the operator";
    return false;
  }

  bool host_action(const Action& a, std::string* why) {
    // The data manager's actions record their own lines.
    bool handled = false;
    if (bool ok = idm_host_action(a, &handled, why); handled) return ok;
    if (bool ok = mqvd_host_action(a, &handled, why); handled) return ok;
    if (bool ok = translate_host_action(a, &handled, why); handled) return ok;
    if (bool ok = check_action(a, &handled, why); handled) return ok;
    record(a.source);
    if (a.word == "new" || a.word == "open") forget_given_names();
    if (a.word == "choose") {
      coreutil_host::queue_choice(a.item, a.text);
      return true;
    }
    if (a.word == "draw") return has_model(why) && draw_host_action(a, why);
    if (a.word == "numitem") return has_model(why) && numitem_host_action(a, why);
    if (a.word == "fkey") {
      // A function-key event of the menu bar: what a parts menu-bar choice
      // left to do runs now.
      int32_t rc = dlgmgr_host::function_key();
      if (rc != -1) record("returned " + std::to_string(rc));
      return true;
    }
    if (a.word == "new" || a.word == "open") forget_drawn_names();
    if (a.word == "new") {
      int32_t k = coreutil_host::new_model();
      const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
      if (k == 0 || coreutil_host::make_view("V1", axis).elem == 0) {
        *why = "no room for another model";
        return false;
      }
      // new TYPE: a model of another model type (3, a drawing, without one).
      if (!a.args.empty()) coreutil_host::set_model_type(k, std::atoi(a.args[0].c_str()));
      SSR_mlsr_ModelExpose(k, 1);
      return true;
    }
    if (a.word == "open") {
      int32_t k = 0;
      if (int rc = coreutil_host::load_drawing(a.args[0], &k); rc != coreutil_host::kDrawingOk) {
        *why = a.args[0] + ": " + coreutil_host::drawing_result_text(rc);
        return false;
      }
      rebuild_reference_parts(k, 0);
      SSR_mlsr_ModelExpose(k, 1);
      return true;
    }
    if (a.word == "save") {
      if (!has_model(why)) return false;
      // The active instance is the drawing worked on: it is what is filed,
      // whatever instance a command has made current.
      int32_t k = MD.active_instance ? MD.active_instance : MD.current_instance;
      if (int rc = coreutil_host::save_drawing(k, a.args[0]); rc != coreutil_host::kDrawingOk) {
        *why = a.args[0] + ": " + coreutil_host::drawing_result_text(rc);
        return false;
      }
      return true;
    }
    if (a.word == "catalogue") {
      // The catalogue of parametric programs, as the main program sets it
      // from its configuration.
      if (a.args[0].size() >= sizeof QVFILE.catalogue_path) {
        *why = "catalogue path too long";
        return false;
      }
      std::memset(QVFILE.catalogue_path, 0, sizeof QVFILE.catalogue_path);
      std::memcpy(QVFILE.catalogue_path, a.args[0].data(), a.args[0].size());
      return true;
    }
    if (a.word == "pixel") {
      // The model length of one display pixel at the session's zoom.
      ssrlib_host::set_mm_pixel(std::atof(a.args[0].c_str()));
      return true;
    }
    if (a.word == "svg") {
      if (!has_model(why)) return false;
      if (size_t slash = a.args[0].find('/'); slash != std::string::npos) return area_svg(a, slash, why);
      ElemPtr view{};
      if (a.args[0].size() > 1 && a.args[0][0] == '@') view = ElemPtr{MD.current_instance, std::atoi(a.args[0].c_str() + 1)};
      else view = coreutil_host::find_view(MD.current_instance, a.args[0].c_str());
      // A detail (by pointer) is pictured with the elements it holds.
      if (C_mgqry_getgt(&view) != ELEM_VIEW && C_mgqry_getgt(&view) != ELEM_DETAIL) {
        *why = "no view " + a.args[0];
        return false;
      }
      return write_picture(view, a.args, why);
    }
    if (a.word == "run") {
      if (!has_model(why)) return false;
      Entry entry = find_entry(a.args[0]);
      if (!entry) {
        *why = "no loaded module has the entry " + a.args[0];
        return false;
      }
      int32_t rc = 0;
      std::vector<std::string> words{a.args.begin() + 1, a.args.end()}, texts;
      if (!call_entry(reinterpret_cast<void*>(entry), a.args[0], words, &rc, why, &texts)) return false;
      record("returned " + std::to_string(rc));
      for (const std::string& t : texts) record("text " + t);
      return true;
    }
    *why = "not a host action";
    return false;
  }

  bool has_model(std::string* why) {
    int32_t type = 0, sub = 0, third = 0, length = 0;
    ElemPtr header{MD.current_instance, 1};
    if (MD.current_instance != 0 && C_mgqry_gethdr(&header, &type, &sub, &third, &length) == 0) return true;
    *why = "no drawing is open (new or open comes first)";
    return false;
  }

  // Host actions go to the transcript too, so that it reads as the session.
  static void record(const std::string& text) { dlgmgr_host::note(text); }

  // `svg WINDOW/OBJECT FILE`: the view of the model bound to a pop-up
  // window's drawing area.
  static bool area_svg(const Action& a, size_t slash, std::string* why) {
    const int32_t model = coreutil_host::area_drawing(std::atoi(a.args[0].c_str()), std::atoi(a.args[0].c_str() + slash + 1));
    if (model == 0) return *why = "no drawing on " + a.args[0], false;
    const int32_t current = MD.current_instance;
    ElemPtr first{0, 0}, view{0, 0};
    C_mltmi_micrnt(model);
    C_meqry_nextv(&first, &view);
    C_mltmi_micrnt(current);
    if (view.elem == 0) return *why = "no view on " + a.args[0], false;
    if (a.args.size() == 3) {
      // As the area shows it: its centre and scale over its size.
      const int32_t window = std::atoi(a.args[0].c_str()), object = std::atoi(a.args[0].c_str() + slash + 1);
      double parms[4] = {0.0, 0.0, 0.0, 1.0};
      int32_t x = 0, y = 0, width = 0, height = 0;
      if (DLM_pop_GetDrawParms(window, object, parms) != 0 || DLM_pop_GetObjectSize(window, object, &x, &y, &width, &height) != 0)
        return *why = "no drawing area " + a.args[0], false;
      return ssrlib_host::write_area_svg(view, parms, width, height, UNITS.unit_length, a.args[1], why);
    }
    return ssrlib_host::write_svg(view, a.args[1], why);
  }

  const SessionOptions& options_;
  std::FILE* out_;
  std::FILE* err_;
  std::vector<Module> modules_;         // named on the command line, looked up first
  std::vector<Module> system_modules_;  // paramdes, partsfn and draftfn where present
};

}  // namespace

void session_modules_from_env(SessionOptions* options) {
  const char* v = std::getenv("QVW_MODULES");
  if (!v) return;
  std::string all = v, cur;
  for (char c : all + ":") {
    if (c == ':' || c == ',') {
      if (!cur.empty()) options->modules.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
}

int run_session(const SessionOptions& options, std::FILE* out, std::FILE* err) {
  return Session(options, out, err).run();
}

}  // namespace qvw

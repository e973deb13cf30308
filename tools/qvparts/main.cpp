// qvparts: the parts of a drawing and a parts system file, shown from a
// shell through the parts module's own services.
//
//   qvparts tree DRAWING
//       every view and detail of the drawing file with its parts in tree
//       order, one line a part, indented by its level: kind, id and suffix
//       joined by the separator, z value, number of contours, "shared" for
//       a shared part, and the first line of its description (a reference
//       part: the drawing it refers to).
//   qvparts sysfile FILE
//       reads a parts system file as the parts start-up does (the parts
//       system directory, drive Q of the drive table, is pointed at the
//       file's folder through QVFILE) and prints its flags, its common
//       values and every library and bill-of-materials record.
//   qvparts find DRAWING ID
//       every part carrying the id (ID|SUFFIX, or the id alone), with the
//       parts enclosing it and its summed z value.
//   qvparts applist write DRAWING LOCATION --user USERID
//       writes the parts list of the drawing file into the application
//       data of the stored drawing at LOCATION (V:GROUP,USER/MODEL), after
//       the configuration start-up and the logon of USERID (the password
//       from TARVEX_PASSWORD).
//   qvparts applist read LOCATION --user USERID
//       reads the parts list back from the stored drawing: one line per
//       part in tree order, indented by its level.
//   qvparts place LOCATION ID DRAWING VIEW X Y -o OUT [--svg SVG [--title TEXT]] --user USERID
//       calls the library drawing at LOCATION (privilege operation 1),
//       transfers the part carrying ID under the view VIEW of the drawing
//       file, moves it from its library placement to X Y, closes the
//       library drawing, saves the drawing as OUT and draws the view.
//   qvparts copy DRAWING ID VIEW X Y -o OUT
//       copies the first part carrying ID under the view VIEW, moves the
//       copy from its placement's origin to X Y and saves the drawing.
//   qvparts erase DRAWING ID -o OUT
//       erases the first part carrying ID with every part nested in it,
//       bottom up, and saves the drawing.
//   qvparts share DRAWING ID OTHER -o OUT
//       makes the first part carrying OTHER a shared use of the first part
//       carrying ID, brings it up to date from that part and saves the
//       drawing.
//   qvparts activate DRAWING ID -o OUT
//       makes the first own part carrying ID the active part of the view
//       or detail holding it and saves the drawing in part mode.
//   qvparts library DRAWING ID LIBRARY -o OUT
//       makes the first own part carrying ID a library part of LIBRARY and
//       saves the drawing.
//   qvparts local DRAWING ID -o OUT
//       makes the first library part carrying ID, and the parts enclosing
//       it, own parts again and saves the drawing.
//   qvparts reference DRAWING VIEW LOCATION X Y -o OUT [--svg SVG [--title TEXT]] --user USERID
//       makes a reference part to the stored drawing at LOCATION (a
//       volume of this host) at X Y under the view and builds it from that
//       drawing's views; a drawing that cannot be called leaves the part
//       empty and marked. Saves the drawing and draws the view.
//   qvparts rebuild DRAWING -o OUT [--svg SVG --view VIEW [--title TEXT]] --user USERID
//       builds every reference part of the drawing again from its drawing
//       on the drawing manager's volume of drawings (the data manager's
//       start-up choice), saves the drawing and draws the view.
//
// Exit 0 on success, 1 with a message on standard error otherwise.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/program_args.h"
#include "idmsys/idm/volume_table.h"
#include "partsfn/model/descriptions.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/part_searches.h"
#include "partsfn/model/part_tree.h"
#include "partsfn/model/sysfile.h"
#include "partsfn/model/work_lists.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "tools/qvparts/applist_commands.h"
#include "tools/qvparts/edit_commands.h"
#include "tools/qvparts/messages.h"
#include "tools/qvparts/place_commands.h"

namespace {

int fail(const std::string& message) { return qvparts::refuse(message); }

const char kUsage[] =
    "usage: qvparts tree DRAWING\n"
    "       qvparts sysfile FILE\n"
    "       qvparts find DRAWING ID\n"
    "       qvparts applist write DRAWING LOCATION --user USERID\n"
    "       qvparts applist read LOCATION --user USERID\n"
    "       qvparts place LOCATION ID DRAWING VIEW X Y -o OUT [--svg SVG [--title TEXT]] --user USERID\n"
    "       qvparts copy DRAWING ID VIEW X Y -o OUT\n"
    "       qvparts erase DRAWING ID -o OUT\n"
    "       qvparts share DRAWING ID OTHER -o OUT\n"
    "       qvparts activate DRAWING ID -o OUT\n"
    "       qvparts library DRAWING ID LIBRARY -o OUT\n"
    "       qvparts local DRAWING ID -o OUT\n"
    "       qvparts reference DRAWING VIEW LOCATION X Y -o OUT [--svg SVG [--title TEXT]] --user USERID\n"
    "       qvparts rebuild DRAWING -o OUT [--svg SVG --view VIEW [--title TEXT]] --user USERID\n";

const char kHelp[] =
    "\n"
    "Shows and changes the parts of a drawing file from a shell, through the\n"
    "parts module's own services.  A DRAWING is a drawing file whose views\n"
    "hold parts (named groups of elements with an id ID|SUFFIX, a z value, a\n"
    "contour and a description); a parts system FILE (QVPARTS4.BIN) holds the\n"
    "parts module's settings, libraries and bill-of-materials formats.\n"
    "\n"
    "  tree      every view and detail with its parts in tree order\n"
    "  sysfile   the flags, values, libraries and formats of a parts system file\n"
    "  find      every part carrying the id, with the parts enclosing it\n"
    "  applist   writes the parts list into, or reads it from, the application\n"
    "            data of a stored drawing at LOCATION (V:GROUP,USER/MODEL)\n"
    "  place     places a part of a library drawing at LOCATION at X Y\n"
    "  copy, erase, share, activate, library, local   change one part and\n"
    "            save the drawing as OUT\n"
    "  reference, rebuild   reference parts to stored drawings\n"
    "\n"
    "The commands with --user log on to the drawing server (the password from\n"
    "TARVEX_PASSWORD); one that none answers starts a qvserverd in the\n"
    "background.  --svg writes a picture of the view, --title its title.\n"
    "Exit status: 0 on success, 1 with a message on standard error, 2 for a\n"
    "wrong use.\n";

int usage(const std::string& message) { return program_args::usage_error("qvparts", message, kUsage); }

// A fixed field without its trailing blanks and NULs.
std::string field(const char* text, size_t n) {
  std::string s(text, n);
  size_t end = s.find_last_not_of(std::string(" \0", 2));
  return end == std::string::npos ? "" : s.substr(0, end + 1);
}

// Loads the drawing and makes it the active model.
int load(const char* path, int32_t* model) {
  int rc = coreutil_host::load_drawing(path, model);
  if (rc != coreutil_host::kDrawingOk)
    return fail(std::string(path) + ": " + coreutil_host::drawing_result_text(rc));
  C_mltmi_miactv(*model);
  if (PARTSCOM.separator[0] == '\0') PARTSCOM.separator[0] = '|';
  return 0;
}

std::string id_text(const ElemPtr& part) {
  PartId id{};
  if (C_parts_gtpartid(PARTS_CMP_ID | PARTS_CMP_SUFFIX, &part, &id) != PARTS_OK) return "-";
  char text[kPartFlatIdBytes] = {};
  C_parts_flatid(PARTS_ID_AND_SUFFIX | PARTS_FLAT_TRIM, id, text);
  return text;
}

int32_t contour_count(const ElemPtr& header) {
  ElemPtr contour{0, 0};
  int32_t count = 0;
  if (C_meqry_gtcntptr(&header, &contour) == 0 && contour.elem != 0) C_mgqry_retrve_l(&contour, 1, 0, &count);
  return count;
}

std::string first_desc_line(const ElemPtr& part) {
  PartDesc desc{};
  if (C_parts_gtdesc(1, &part, &desc) != PARTS_OK || desc.line_count < 1) return "";
  int32_t at = desc.lines[0].position - 1, n = desc.lines[0].length;
  if (at < 0 || n < 0 || at + n > kPartDescTextBytes) return "";
  return field(desc.text + at, static_cast<size_t>(n));
}

// One line of a part: its kind, id, z value, contours, sharing and
// description.
std::string part_line(const ElemPtr& part, const ElemPtr& header) {
  std::string line = std::to_string(C_mgqry_getsgt(&header)) + " " + id_text(part);
  double z = 0.0;
  char number[64];
  if (C_parts_gtzvalue(&part, &z) == PARTS_OK) {
    std::snprintf(number, sizeof number, "  z %g", z);
    line += number;
  }
  RefIndex ref{};
  if (C_parts_gtrefidx(&part, &ref) == PARTS_OK)
    line += "  refers to " + field(ref.group, 4) + "," + field(ref.user, 6) + "," + field(ref.drawing, 40);
  line += "  contours " + std::to_string(contour_count(header));
  if (C_parts_ckshared(&part) == 1) line += "  shared";
  std::string desc = first_desc_line(part);
  if (!desc.empty()) line += "  \"" + desc + "\"";
  return line;
}

int tree(const char* path) {
  int32_t model = 0;
  if (int rc = load(path, &model)) return rc;
  int32_t rc = C_parts_gtnestp2(2, model, 0);
  if (rc != PARTS_OK) return fail("the part tree cannot be listed (" + std::to_string(rc) + ")");
  for (auto* n = static_cast<WorkNode*>(C_parts_gethead(0)); n && n->element != 0; n = n->forward) {
    ElemPtr e{model, n->element};
    if (n->level == 0) {
      char id[3] = {};
      if (coreutil_host::view_info(e, id, nullptr))
        std::printf("view %s\n", field(id, 2).c_str());
      else
        std::printf("detail %d\n", e.elem);
      continue;
    }
    ElemPtr part{0, 0};
    C_meqry_getpaptr(&e, &part);
    std::printf("%*s%s\n", 2 * n->level, "", part_line(ElemPtr{model, part.elem}, e).c_str());
  }
  return 0;
}

// Points drive Q at a directory whose folder TARVEX holds the file as
// "QVPARTS4.BIN", and the system directory's volume at Q, as a main program
// sets up the parts system directory.
class SystemDirectory {
 public:
  bool make(const char* file, std::string* error) {
    char real[PATH_MAX];
    if (!realpath(file, real)) {
      *error = std::string(file) + ": no such file";
      return false;
    }
    char templ[] = "/tmp/qvparts-XXXXXX";
    if (!mkdtemp(templ)) {
      *error = "no temporary directory";
      return false;
    }
    root_ = templ;
    if (mkdir((root_ + "/TARVEX").c_str(), 0700) != 0 ||
        symlink(real, (root_ + "/TARVEX/QVPARTS4.BIN").c_str()) != 0) {
      *error = "the parts system directory cannot be made";
      return false;
    }
    setenv("QVDRIVE_Q", root_.c_str(), 1);
    IDM_idm_vvtbl_vvinit();
    int volume = IDM_idm_vvtbl_vvadd(4, "Q", "QVLOCAL");
    QVFILE.system_drive = static_cast<char>(volume);
    return volume != 0;
  }
  ~SystemDirectory() {
    if (root_.empty()) return;
    unlink((root_ + "/TARVEX/QVPARTS4.BIN").c_str());
    rmdir((root_ + "/TARVEX").c_str());
    rmdir(root_.c_str());
  }

 private:
  std::string root_;
};

void print_library(int32_t n, const LibRecord& lib) {
  std::printf("library %d %s \"%s\" group %s user %s\n", n, field(lib.name, 8).c_str(), field(lib.title, 40).c_str(),
              field(lib.group, 4).c_str(), field(lib.user, 6).c_str());
  for (int32_t i = 0; i < lib.line_count && i < 20; ++i)
    std::printf("  line %d column %d length %d key %d \"%s\"\n", i + 1, lib.lines[i].column, lib.lines[i].length,
                lib.lines[i].key, field(lib.lines[i].title, 20).c_str());
}

void print_bom(int32_t n, const PartsBomRecord& bom) {
  std::printf("bom %d %s titles \"%s\" \"%s\" \"%s\" text height %g row height %g direction %d\n", n,
              field(bom.format_name, 20).c_str(), field(bom.seq_title, 50).c_str(), field(bom.id_title, 50).c_str(),
              field(bom.qty_title, 50).c_str(), bom.text_height, bom.row_height, bom.direction);
  for (int32_t i = 0; i < bom.field_count && i < kBomTitles; ++i)
    std::printf("  field \"%s\"\n", field(bom.field_titles[i], 50).c_str());
  for (int32_t i = 0; i < bom.column_count && i < kBomColumns; ++i)
    std::printf("  column %d code %d width %g alignment %d\n", i + 1, bom.columns[i].code, bom.columns[i].width,
                bom.columns[i].alignment);
}

int sysfile(const char* file) {
  SystemDirectory dir;
  std::string error;
  if (!dir.make(file, &error)) return fail(error);
  UNITS.unit_length = 25.4;  // lengths in millimetres
  int32_t rc = C_parts_readsysf();
  std::printf("flags 0x%x\n", PARTSSYS.flags);
  if (rc == PARTS_SYSF_NO_FILE) return fail(std::string(file) + ": the parts system file cannot be opened");
  if (rc != PARTS_OK) return fail(std::string(file) + ": the parts system file is bad (" + std::to_string(rc) + ")");
  std::printf("separator %c  length unit %d  tree indent %d  shared mark \"%s\"  test level %d\n",
              PARTSCOM.separator[0] ? PARTSCOM.separator[0] : ' ', PARTSCOM.length_unit, PARTSCOM.tree_indent,
              field(PARTSCOM.shared_mark, 4).c_str(), PARTSCOM.test_level);
  std::printf("tree window \"%s\"  hidden-line window \"%s\"  library window \"%s\"\n",
              field(PARTSCOM.tree_title, 20).c_str(), field(HIDDEN.title, 20).c_str(),
              field(PARTSLIB.window_title, 20).c_str());
  int32_t count = 0;
  if ((rc = C_parts_gtlibcnt(&count)) != PARTS_OK) return fail("the libraries cannot be read (" + std::to_string(rc) + ")");
  for (int32_t n = 1; n <= count; ++n) {
    LibRecord lib{};
    if ((rc = C_parts_getlibdt(n, &lib)) != PARTS_OK)
      return fail("library " + std::to_string(n) + " cannot be read (" + std::to_string(rc) + ")");
    print_library(n, lib);
  }
  if ((rc = C_parts_gtbomcnt(&count)) != PARTS_OK) return fail("the formats cannot be read (" + std::to_string(rc) + ")");
  for (int32_t n = 1; n <= count; ++n) {
    PartsBomRecord bom{};
    if ((rc = parts_sysf_bomrec(n, &bom)) != PARTS_OK)
      return fail("format " + std::to_string(n) + " cannot be read (" + std::to_string(rc) + ")");
    print_bom(n, bom);
  }
  return 0;
}

int find(const char* path, const char* text) {
  int32_t model = 0;
  if (int rc = load(path, &model)) return rc;
  PartId id{};
  if (C_parts_divideid(PARTS_ID_AND_SUFFIX, text, &id) != PARTS_OK) return fail(std::string(text) + ": no part id");
  int32_t flags = C_parts_findnesc(parts_separator(), static_cast<int32_t>(std::strlen(text)), text) != 0
                      ? PARTS_CMP_ID | PARTS_CMP_SUFFIX
                      : PARTS_CMP_ID;
  int found = 0;
  for (int32_t n = 1;; ++n) {
    ElemPtr part{0, 0};
    PartsSameIdRecord r{};
    r.flags = flags;
    r.position = n;
    r.id = id;
    r.found = &part;
    if (C_parts_gtsameid(r) != PARTS_OK) break;
    ++found;
    ElemPtr header{0, 0};
    C_parts_ckpaptr(&part, &header);
    std::printf("%s\n", part_line(part, header).c_str());
    ElemPtr at = header;
    for (;;) {
      ElemPtr up{0, 0}, up_header{0, 0};
      if (C_parts_gtnxpart(PARTS_STEP_ENCLOSING, 1, &at, &up, &up_header) != PARTS_OK) break;
      std::printf("  in %s\n", part_line(up, up_header).c_str());
      at = up_header;
    }
    ElemPtr top{0, 0}, top_header{0, 0};
    if (C_parts_gtnxpart(PARTS_STEP_OUTERMOST, 1, &header, &top, &top_header) == PARTS_OK)
      std::printf("  outermost %s\n", id_text(top).c_str());
    double z = 0.0;
    int32_t rc = C_parts_gtzanaly(&part, nullptr, &z);
    if (rc == PARTS_OK)
      std::printf("  z in all %g\n", z);
    else
      std::printf("  z in all: none (%d)\n", rc);
  }
  if (found == 0) return fail(std::string("no part carries the id ") + text);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage("no command");
  if (program_args::is_help(argv[1])) return program_args::help(kUsage, kHelp);
  std::string command = argv[1];
  if (command[0] == '-') return usage("unknown option " + command);
  if (command == "tree" && argc == 3) return tree(argv[2]);
  if (command == "sysfile" && argc == 3) return sysfile(argv[2]);
  if (command == "find" && argc == 4) return find(argv[2], argv[3]);
  if (command == "applist") return qvparts::applist(argc - 2, argv + 2);
  if (command == "place") return qvparts::place(argc - 2, argv + 2);
  if (command == "copy") return qvparts::copy(argc - 2, argv + 2);
  if (command == "erase") return qvparts::erase(argc - 2, argv + 2);
  if (command == "share") return qvparts::share(argc - 2, argv + 2);
  if (command == "activate") return qvparts::activate(argc - 2, argv + 2);
  if (command == "library") return qvparts::library(argc - 2, argv + 2);
  if (command == "local") return qvparts::local(argc - 2, argv + 2);
  if (command == "reference") return qvparts::reference(argc - 2, argv + 2);
  if (command == "rebuild") return qvparts::rebuild(argc - 2, argv + 2);
  if (command == "tree" || command == "sysfile" || command == "find") {
    const int wanted = command == "find" ? 4 : 3;
    std::string takes = command + " takes " + (command == "find" ? "DRAWING ID" : command == "tree" ? "DRAWING" : "FILE");
    return usage(argc > wanted ? takes + ": " + argv[wanted] + " is one word too many" : takes);
  }
  return usage("unknown command " + command);
}

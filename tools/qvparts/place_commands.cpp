// qvparts place: a part of a library drawing on a drawing server placed
// into a drawing file, as one placement of the library place command does
// it: the operator's privilege for the call asked, the library drawing
// called into a scratch instance, the part found by its id, transferred
// under the view, moved from its library placement to the point, the
// library drawing closed, the drawing saved and drawn.
#include "tools/qvparts/place_commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "partsfn/model/drawing_calls.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_searches.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_transfer.h"
#include "partsfn/model/reference_parts.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/ssrlib/ssrlib.h"
#include "platform/ssrlib/ssrlib_host.h"
#include "tools/qvparts/server_session.h"
#include "tools/qvparts/messages.h"

namespace qvparts {

namespace {

constexpr int32_t kCallOperation = 1;  // the privilege operation of a drawing call

int place_fail(const std::string& message) { return refuse(message); }

int parts_fail(const std::string& what, int32_t code) {
  return place_fail(what + " failed: parts result " + std::to_string(code));
}

struct PlaceArgs {
  std::string location, id, drawing, view, out, svg, svg_view, title;
  double x = 0.0, y = 0.0;
  const char* user_id = nullptr;
};

// Options -o OUT, --svg SVG, --view VIEW, --title TEXT (the picture's
// title) and --user USERID taken out of the words; the other words in
// order.
std::vector<std::string> words_of(int argc, char** argv, PlaceArgs& a) {
  std::vector<std::string> plain;
  for (int i = 0; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "--user" && i + 1 < argc) a.user_id = argv[++i];
    else if (word == "-o" && i + 1 < argc) a.out = argv[++i];
    else if (word == "--svg" && i + 1 < argc) a.svg = argv[++i];
    else if (word == "--view" && i + 1 < argc) a.svg_view = argv[++i];
    else if (word == "--title" && i + 1 < argc) a.title = argv[++i];
    else plain.push_back(word);
  }
  return plain;
}

const std::vector<std::string> kValued = {"--user", "-o", "--svg", "--view", "--title"};

// What is wrong with a command's words: see odd_words; else a missing -o
// OUT or --user USERID, or X or Y (at `xy`) that is no number.  "" when
// they are right.
std::string place_use(const std::vector<std::string>& w, size_t wanted, PlaceArgs& a, size_t xy) {
  std::string why = odd_words(w, wanted, kValued);
  if (!why.empty()) return why;
  if (a.out.empty()) return "-o OUT is missing";
  if (!a.user_id) return "--user USERID is missing";
  if (xy != 0 && !number_word(w[xy], &a.x)) return "X " + w[xy] + " is not a number";
  if (xy != 0 && !number_word(w[xy + 1], &a.y)) return "Y " + w[xy + 1] + " is not a number";
  return "";
}

// The words of place into `a`; "" when they are right, else what is wrong.
std::string parse(int argc, char** argv, PlaceArgs& a) {
  std::vector<std::string> plain = words_of(argc, argv, a);
  if (std::string why = place_use(plain, 6, a, 4); !why.empty()) return why;
  a.location = plain[0];
  a.id = plain[1];
  a.drawing = plain[2];
  a.view = plain[3];
  return "";
}

// The library drawing called by the drawing manager: a parts result code.
int32_t call_library(const Location& at, int32_t* instance) {
  DwgCallRecord call{};
  call.kind = 1;
  call.volume = at.volume;
  std::memset(call.group, ' ', sizeof call.group);
  std::memset(call.user, ' ', sizeof call.user);
  std::memset(call.name, ' ', sizeof call.name);
  std::memcpy(call.group, at.group.data(), std::min(at.group.size(), sizeof call.group));
  std::memcpy(call.user, at.user.data(), std::min(at.user.size(), sizeof call.user));
  std::memcpy(call.name, at.name.data(), std::min(at.name.size(), sizeof call.name));
  call.group_length = static_cast<int32_t>(std::min<size_t>(at.group.size(), 4));
  call.user_length = static_cast<int32_t>(std::min<size_t>(at.user.size(), 6));
  call.instance = instance;
  return C_parts_dwgcall(call);
}

// The part header of the first part carrying the id (ID|SUFFIX or the id
// alone) in the current instance.
int32_t find_part(const std::string& text, ElemPtr* header) {
  PartId id{};
  int32_t rc = C_parts_divideid(PARTS_ID_AND_SUFFIX, text.c_str(), &id);
  if (rc != PARTS_OK) return rc;
  ElemPtr part{0, 0};
  PartsSameIdRecord r{};
  r.flags = C_parts_findnesc(parts_separator(), static_cast<int32_t>(text.size()), text.c_str()) != 0
                ? PARTS_CMP_ID | PARTS_CMP_SUFFIX
                : PARTS_CMP_ID;
  r.position = 1;
  r.id = id;
  r.found = &part;
  if ((rc = C_parts_gtsameid(r)) != PARTS_OK) return rc;
  return C_parts_ckpaptr(&part, header);
}

// Transfers the part under the view and moves it from its library
// placement to the point: 0 and the new part element, or a parts result.
int32_t place_part(const ElemPtr& header, const ElemPtr& view, double x, double y, ElemPtr* made) {
  int32_t rc = C_parts_transfer(1, 1, &header, &view, made);
  if (rc != PARTS_OK) return rc;
  double from[5] = {0, 0, 1, 0, 1};
  C_mgqry_retrve(made, 5, 0, from);
  const double to[5] = {x, y, from[2], from[3], from[4]};
  ElemPtr moved{0, 0};
  int32_t status = 0;
  C_mgrpl_trelem(1010, from, to, made, &moved, &status);
  C_mgqry_update(1);
  return status;
}

// Loads the drawing file as the active model: 0, or 1 after a message.
int load_active(const std::string& path, int32_t* model) {
  if (int rc = coreutil_host::load_drawing(path, model); rc != coreutil_host::kDrawingOk)
    return place_fail(path + ": " + coreutil_host::drawing_result_text(rc));
  C_mltmi_miactv(*model);
  C_mltmi_micrnt(*model);
  PARTSC3.batch = 1;
  // The separator of ids and the number of reference parts shown in full,
  // as the parts system file sets them (without a limit every reference
  // part would show only its box).
  if (PARTSCOM.separator[0] == '\0') PARTSCOM.separator[0] = '|';
  if (PARTSCOM.full_display_limit == 0) PARTSCOM.full_display_limit = 10;
  return 0;
}

// Draws the view into the picture asked for, with its title: 0, or 1
// after a message.
int draw_view(int32_t model, const ElemPtr& view, const PlaceArgs& a) {
  if (a.svg.empty()) return 0;
  SSR_mlsr_ModelExpose(model, 1);
  ssrlib_host::PictureOptions options;
  options.title = a.title;
  std::string error;
  return ssrlib_host::write_svg(view, &options, a.svg, &error) ? 0 : place_fail(error);
}

// Saves the drawing and draws its view when asked: 0, or 1 after a
// message.
int save_and_draw(int32_t model, const ElemPtr& view, const PlaceArgs& a) {
  if (int save = coreutil_host::save_drawing(model, a.out); save != coreutil_host::kDrawingOk)
    return place_fail(a.out + ": " + coreutil_host::drawing_result_text(save));
  return draw_view(model, view, a);
}

}  // namespace

int reference(int argc, char** argv) {
  PlaceArgs a;
  std::vector<std::string> w = words_of(argc, argv, a);
  if (std::string why = place_use(w, 5, a, 3); !why.empty())
    return wrong_use(why, "reference DRAWING VIEW LOCATION X Y -o OUT [--svg SVG [--title TEXT]] --user USERID");
  if (int rc = start_session(a.user_id)) return rc;
  Location at;
  if (!parse_location(w[2], at)) return place_fail("no model location " + w[2]);
  int32_t model = 0;
  if (int rc = load_active(w[0], &model)) return rc;
  ElemPtr view = coreutil_host::find_view(model, w[1].c_str());
  if (C_mgqry_getgt(&view) != ELEM_VIEW) return place_fail(w[0] + " has no view " + w[1]);
  // An empty reference part to the drawing, marked to be built.
  RefIndex ref{};
  std::memset(ref.group, ' ', sizeof ref.group);
  std::memset(ref.user, ' ', sizeof ref.user);
  std::memset(ref.drawing, ' ', sizeof ref.drawing);
  std::memcpy(ref.group, at.group.data(), std::min(at.group.size(), sizeof ref.group));
  std::memcpy(ref.user, at.user.data(), std::min(at.user.size(), sizeof ref.user));
  std::memcpy(ref.drawing, at.name.data(), std::min(at.name.size(), sizeof ref.drawing));
  ref.group_length = static_cast<int32_t>(std::min<size_t>(at.group.size(), kRefIndexGroupChars));
  ref.user_length = static_cast<int32_t>(std::min<size_t>(at.user.size(), kRefIndexUserChars));
  const PlacementAxis axis{a.x, a.y, 1.0, 0.0, 1.0};
  ElemPtr part{0, 0};
  int32_t rc = C_parts_ctsbpart(PART_KIND_REFERENCE, &view, &axis, &part);
  if (rc == PARTS_OK) rc = parts_set_refidx(&part, ref);
  if (rc != PARTS_OK) return parts_fail("making the reference part", rc);
  C_mgrpl_chghlw(&part, 1);
  C_mgqry_update(1);
  C_parts_stinitrp(1);
  if ((rc = C_parts_rebuldrp(2, model, at.volume)) != PARTS_OK) return parts_fail("building " + w[2], rc);
  C_mltmi_miactv(model);
  C_mltmi_micrnt(model);
  if (int bad = save_and_draw(model, view, a)) return bad;
  // A drawing that could not be called leaves the part empty and marked,
  // to be built by a later rebuild.
  const bool built = C_mgqry_gethlw(&part) == 0;
  std::printf("reference part %d to %s %s at %g %g in view %s, saved as %s\n", part.elem, w[2].c_str(),
              built ? "built" : "left empty (the drawing could not be called)", a.x, a.y, w[1].c_str(),
              a.out.c_str());
  return 0;
}

int rebuild(int argc, char** argv) {
  PlaceArgs a;
  std::vector<std::string> w = words_of(argc, argv, a);
  std::string why = place_use(w, 1, a, 0);
  if (why.empty() && a.svg.empty() != a.svg_view.empty()) why = "--svg and --view go together";
  if (!why.empty()) return wrong_use(why, "rebuild DRAWING -o OUT [--svg SVG --view VIEW [--title TEXT]] --user USERID");
  if (int rc = start_session(a.user_id)) return rc;
  int32_t model = 0;
  if (int rc = load_active(w[0], &model)) return rc;
  C_parts_stinitrp(1);
  // Volume 0: the drawing manager's volume of drawings, as the start-up
  // configured it.
  if (int32_t rc = C_parts_rebuldrp(2, model, 0); rc != PARTS_OK) return parts_fail("rebuilding", rc);
  C_mltmi_miactv(model);
  C_mltmi_micrnt(model);
  ElemPtr view = a.svg_view.empty() ? ElemPtr{0, 0} : coreutil_host::find_view(model, a.svg_view.c_str());
  if (!a.svg.empty() && C_mgqry_getgt(&view) != ELEM_VIEW) return place_fail(w[0] + " has no view " + a.svg_view);
  if (int bad = save_and_draw(model, view, a)) return bad;
  std::printf("reference parts of %s rebuilt, saved as %s\n", w[0].c_str(), a.out.c_str());
  return 0;
}

int place(int argc, char** argv) {
  PlaceArgs a;
  if (std::string why = parse(argc, argv, a); !why.empty())
    return wrong_use(why, "place LOCATION ID DRAWING VIEW X Y -o OUT [--svg SVG [--title TEXT]] --user USERID");
  if (int rc = start_session(a.user_id)) return rc;
  Location at;
  if (!parse_location(a.location, at)) return place_fail("no model location " + a.location);
  int32_t model = 0;
  if (int rc = coreutil_host::load_drawing(a.drawing, &model); rc != coreutil_host::kDrawingOk)
    return place_fail(a.drawing + ": " + coreutil_host::drawing_result_text(rc));
  C_mltmi_miactv(model);
  ElemPtr view = coreutil_host::find_view(model, a.view.c_str());
  if (C_mgqry_getgt(&view) != ELEM_VIEW) return place_fail(a.drawing + " has no view " + a.view);
  PARTSC3.batch = 1;
  // The separator of ids, as the parts system file sets it.
  if (PARTSCOM.separator[0] == '\0') PARTSCOM.separator[0] = '|';

  if (int32_t rc = C_parts_ckdwgprv(kCallOperation, at.volume, at.group.c_str(), at.user.c_str()); rc != PARTS_OK)
    return parts_fail("calling " + a.location, rc);
  int32_t library = 0;
  if (int32_t rc = call_library(at, &library); rc != PARTS_OK || library == 0)
    return parts_fail("calling " + a.location, rc);
  C_mltmi_miactv(library);
  C_mltmi_micrnt(library);
  ElemPtr header{0, 0};
  int32_t rc = find_part(a.id, &header);
  ElemPtr made{0, 0};
  C_mltmi_miactv(model);
  C_mltmi_micrnt(model);
  if (rc == PARTS_OK) rc = place_part(header, view, a.x, a.y, &made);
  C_parts_dwgclose(library);
  C_mltmi_miactv(model);
  C_mltmi_micrnt(model);
  if (rc != PARTS_OK) return parts_fail("placing " + a.id, rc);

  if (int save = coreutil_host::save_drawing(model, a.out); save != coreutil_host::kDrawingOk)
    return place_fail(a.out + ": " + coreutil_host::drawing_result_text(save));
  if (int rc = draw_view(model, view, a)) return rc;
  std::printf("%s placed at %g %g in view %s: part element %d, saved as %s\n", a.id.c_str(), a.x, a.y,
              a.view.c_str(), made.elem, a.out.c_str());
  return 0;
}

}  // namespace qvparts

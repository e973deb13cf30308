// qvparts copy, erase, share, activate, library and local on a drawing
// file: the parts module's copy within a model, its bottom-up erase, shared
// uses, the active part and the changes of a part's kind, the drawing saved
// afterwards.
#include "tools/qvparts/edit_commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "partsfn/model/active_part.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_erasure.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_kinds.h"
#include "partsfn/model/part_membership.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_searches.h"
#include "partsfn/model/part_transfer.h"
#include "partsfn/model/shared_updates.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "tools/qvparts/messages.h"

namespace qvparts {

namespace {

int edit_fail(const std::string& message) { return refuse(message); }

// The words without "-o OUT"; OUT empty when it is missing.
std::vector<std::string> edit_words(int argc, char** argv, std::string& out) {
  std::vector<std::string> plain;
  for (int i = 0; i < argc; ++i) {
    // The option may stand anywhere among the words, and a later one replaces an earlier one. An
    // -o that ends the line has no value, so it stays among the plain words and out is left as it
    // was.
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) out = argv[++i];
    else plain.emplace_back(argv[i]);
  }
  return plain;
}

// Loads the drawing as the active and current model; 0, or 1 after a
// message.
int edit_load(const std::string& path, int32_t* model) {
  if (int rc = coreutil_host::load_drawing(path, model); rc != coreutil_host::kDrawingOk)
    return edit_fail(path + ": " + coreutil_host::drawing_result_text(rc));
  C_mltmi_miactv(*model);
  C_mltmi_micrnt(*model);
  PARTSC3.batch = 1;
  // The separator of ids, as the parts system file sets it.
  if (PARTSCOM.separator[0] == '\0') PARTSCOM.separator[0] = '|';
  return 0;
}

// The part element of the first part carrying the id (ID|SUFFIX or the id
// alone); 0/0 when none does.
ElemPtr edit_find(const std::string& text) {
  PartId id{};
  ElemPtr part{0, 0};
  // A text that cannot be split into id and suffix is treated like an id that no part carries, so
  // callers have a single case to test: elem is 0.
  if (C_parts_divideid(PARTS_ID_AND_SUFFIX, text.c_str(), &id) != PARTS_OK) return part;
  PartsSameIdRecord r{};
  // The suffix is compared only when the text contains the separator. With '|' as separator, "A|1"
  // must match in both id and suffix, while "A" matches on the id alone, whatever suffix the part
  // has. The commands call this after edit_load, which sets a separator when there is none.
  r.flags = C_parts_findnesc(parts_separator(), static_cast<int32_t>(text.size()), text.c_str()) != 0
                ? PARTS_CMP_ID | PARTS_CMP_SUFFIX
                : PARTS_CMP_ID;
  r.position = 1;
  r.id = id;
  // The search delivers its answer through this pointer into the local part. Its return value is
  // not looked at: if nothing is stored, part keeps the 0/0 it started with.
  r.found = &part;
  C_parts_gtsameid(r);
  return part;
}

// Loads the drawing and finds the part carrying the id; 0, or 1 after a
// message.
int edit_load_part(const std::string& path, const std::string& id, int32_t* model, ElemPtr* part) {
  if (int rc = edit_load(path, model)) return rc;
  *part = edit_find(id);
  return part->elem != 0 ? 0 : edit_fail("no part carries the id " + id);
}

// What is wrong with an edit command's words: see odd_words; else a
// missing -o OUT.  "" when they are right.
std::string edit_use(const std::vector<std::string>& w, size_t wanted, const std::string& out) {
  // The count of plain words is judged first, and the missing -o is reported only when that is
  // right. Once this returns "", the commands may index w up to wanted - 1.
  std::string why = odd_words(w, wanted, {"-o"});
  return why.empty() && out.empty() ? "-o OUT is missing" : why;
}

int edit_refused(const std::string& what, int32_t rc) {
  return edit_fail(what + " failed: parts result " + std::to_string(rc));
}

int edit_save(int32_t model, const std::string& out) {
  // Each command calls this only after its changes have succeeded; an earlier failure returns
  // first and leaves OUT unwritten. The drawing that was read is replaced only if OUT names the
  // same file.
  if (int rc = coreutil_host::save_drawing(model, out); rc != coreutil_host::kDrawingOk)
    return edit_fail(out + ": " + coreutil_host::drawing_result_text(rc));
  return 0;
}

}  // namespace

int copy(int argc, char** argv) {
  std::string out;
  std::vector<std::string> w = edit_words(argc, argv, out);
  const char* kUse = "copy DRAWING ID VIEW X Y -o OUT";
  double to[2] = {};
  if (std::string why = edit_use(w, 5, out); !why.empty()) return wrong_use(why, kUse);
  // The coordinates are w[3] and w[4], which exist because edit_use has already insisted on five
  // words. They are parsed before the drawing is loaded, so a mistyped number is answered as a
  // wrong use without any model work.
  for (int k = 0; k < 2; ++k)
    if (!number_word(w[3 + k], &to[k])) return wrong_use((k ? "Y " : "X ") + w[3 + k] + " is not a number", kUse);
  int32_t model = 0;
  if (int rc = edit_load(w[0], &model)) return rc;
  ElemPtr source = edit_find(w[1]);
  if (source.elem == 0) return edit_fail("no part carries the id " + w[1]);
  ElemPtr view = coreutil_host::find_view(model, w[2].c_str());
  // The element type is the test for the view, so anything find_view hands back that is not a view
  // element is refused before a copy is made.
  if (C_mgqry_getgt(&view) != ELEM_VIEW) return edit_fail(w[0] + " has no view " + w[2]);
  ElemPtr made{0, 0}, moved{0, 0};
  int32_t rc = C_parts_copypart(&source, &view, &made);
  if (rc != PARTS_OK) return edit_fail("copying " + w[1] + " failed: parts result " + std::to_string(rc));
  // C_parts_copypart is given a view but no position, so placing the copy is a second step: five
  // values are read from the new part into this array, over the defaults set here, and go into
  // C_parts_translpa together with the wanted X and Y.
  double axis[5] = {0, 0, 1, 0, 1};
  C_mgqry_retrve(&made, 5, 0, axis);
  if ((rc = C_parts_translpa(&made, axis, to, &moved)) != PARTS_OK)
    return edit_fail("moving the copy failed: parts result " + std::to_string(rc));
  C_mgqry_update(1);
  // A nonzero result already has its message printed by edit_save, so it is only passed on as the
  // exit code, and the line announcing success is skipped.
  if (int bad = edit_save(model, out)) return bad;
  std::printf("%s copied to %g %g in view %s: part element %d, saved as %s\n", w[1].c_str(), to[0], to[1],
              w[2].c_str(), made.elem, out.c_str());
  return 0;
}

int erase(int argc, char** argv) {
  std::string out;
  std::vector<std::string> w = edit_words(argc, argv, out);
  if (std::string why = edit_use(w, 2, out); !why.empty()) return wrong_use(why, "erase DRAWING ID -o OUT");
  int32_t model = 0;
  if (int rc = edit_load(w[0], &model)) return rc;
  ElemPtr part = edit_find(w[1]);
  if (part.elem == 0) return edit_fail("no part carries the id " + w[1]);
  // The part found is the root of what goes: parts_erase_whole is given only this element, and
  // nested parts need no loop here. Because the search takes the first match, an id without suffix
  // that several parts share erases just one of them.
  if (int32_t rc = parts_erase_whole(&part); rc != PARTS_OK)
    return edit_fail("erasing " + w[1] + " failed: parts result " + std::to_string(rc));
  C_mgqry_update(1);
  if (int bad = edit_save(model, out)) return bad;
  std::printf("%s erased with the parts nested in it, saved as %s\n", w[1].c_str(), out.c_str());
  return 0;
}

int share(int argc, char** argv) {
  std::string out;
  std::vector<std::string> w = edit_words(argc, argv, out);
  if (std::string why = edit_use(w, 3, out); !why.empty()) return wrong_use(why, "share DRAWING ID OTHER -o OUT");
  int32_t model = 0;
  ElemPtr first{0, 0};
  if (int rc = edit_load_part(w[0], w[1], &model, &first)) return rc;
  // The first part is found by edit_load_part, which also loads the drawing; the second needs only
  // the search, since the model is already the current one.
  ElemPtr second = edit_find(w[2]);
  if (second.elem == 0) return edit_fail("no part carries the id " + w[2]);
  // The order of the two parts matters. ID comes first and is also the part handed to
  // C_parts_sharedpa below, so its contents are the ones that spread; OTHER, given second, takes
  // them over.
  int32_t rc = C_parts_adshared(&first, &second);
  if (rc != PARTS_OK) return edit_refused("sharing " + w[1] + " with " + w[2], rc);
  C_mgqry_update(1);
  // The other uses take the first one's contents.
  if ((rc = C_parts_sharedpa(2, 2, &first)) != PARTS_OK) return edit_refused("updating the uses of " + w[1], rc);
  if (int bad = edit_save(model, out)) return bad;
  std::printf("%s made a use of %s and brought up to date from it, saved as %s\n", w[2].c_str(), w[1].c_str(),
              out.c_str());
  return 0;
}

int activate(int argc, char** argv) {
  std::string out;
  std::vector<std::string> w = edit_words(argc, argv, out);
  if (std::string why = edit_use(w, 2, out); !why.empty()) return wrong_use(why, "activate DRAWING ID -o OUT");
  int32_t model = 0;
  ElemPtr part{0, 0};
  if (int rc = edit_load_part(w[0], w[1], &model, &part)) return rc;
  // The view or detail that holds the part becomes current.
  ElemPtr top{0, 0}, holder{0, 0};
  // The holder is looked up from the outermost enclosing part. When that part cannot be had, the
  // part itself stands in for it, so the lookup below still has an element to start from.
  if (C_parts_gttoppa(&part, &top) != PARTS_OK) top = part;
  C_mgqry_getvwptr(&top, &holder);
  // A view and a detail are made current by different calls, so the holder's type picks one.
  // Whatever is not a view is taken to be a detail.
  if (C_mgqry_getgt(&holder) == ELEM_VIEW) C_mgoper_activv(&holder);
  else C_mgoper_activd(1, &holder);
  // Comes after the holder has been made current; swapping the two steps would activate the part
  // while some other view or detail is still the current one.
  if (int32_t rc = C_parts_stactive(0, &part); rc != PARTS_OK) return edit_refused("activating " + w[1], rc);
  C_mgqry_update(1);
  if (int bad = edit_save(model, out)) return bad;
  // The part mode is asked of the model after the activation, so the line shows the state that
  // resulted and not an assumed one.
  std::printf("%s is the active part, part mode %s, saved as %s\n", w[1].c_str(),
              C_parts_ckpartmd(1, model) != 0 ? "on" : "off", out.c_str());
  return 0;
}

int library(int argc, char** argv) {
  std::string out;
  std::vector<std::string> w = edit_words(argc, argv, out);
  const char* kUse = "library DRAWING ID LIBRARY -o OUT (a library name of 1 to 8 characters)";
  if (std::string why = edit_use(w, 3, out); !why.empty()) return wrong_use(why, kUse);
  // The length is checked before the drawing is loaded, and it also protects the copy into the
  // name buffer further down, which has room for 8 characters and a terminating zero.
  if (w[2].empty() || w[2].size() > 8) return wrong_use("the library name '" + w[2] + "' is not of 1 to 8 characters", kUse);
  int32_t model = 0;
  ElemPtr part{0, 0};
  if (int rc = edit_load_part(w[0], w[1], &model, &part)) return rc;
  // The library name is passed on as exactly 8 characters padded with blanks: "STD" becomes "STD"
  // and five blanks. The memcpy below overwrites only the leading blanks, so the ninth byte stays
  // zero even for a name of 8.
  char name[9] = "        ";
  std::memcpy(name, w[2].data(), w[2].size());
  if (int32_t rc = C_parts_chgglobl(2, &part, name); rc != PARTS_OK)
    return edit_refused("making " + w[1] + " a library part", rc);
  C_mgqry_update(1);
  if (int bad = edit_save(model, out)) return bad;
  // The kind is read back from the element after the change, so the number printed is what the
  // part now has in the model.
  std::printf("%s is a library part of %s (kind %d), saved as %s\n", w[1].c_str(), w[2].c_str(),
              C_mgqry_getsgt(&part), out.c_str());
  return 0;
}

int local(int argc, char** argv) {
  std::string out;
  std::vector<std::string> w = edit_words(argc, argv, out);
  if (std::string why = edit_use(w, 2, out); !why.empty()) return wrong_use(why, "local DRAWING ID -o OUT");
  int32_t model = 0;
  ElemPtr part{0, 0};
  if (int rc = edit_load_part(w[0], w[1], &model, &part)) return rc;
  // Only the part itself is passed; the parts enclosing it are left to C_parts_chglocal, and the
  // kind printed at the end is that of the named part alone.
  if (int32_t rc = C_parts_chglocal(&part); rc != PARTS_OK) return edit_refused("making " + w[1] + " local", rc);
  C_mgqry_update(1);
  if (int bad = edit_save(model, out)) return bad;
  std::printf("%s and the parts enclosing it are own parts (kind %d), saved as %s\n", w[1].c_str(),
              C_mgqry_getsgt(&part), out.c_str());
  return 0;
}

}  // namespace qvparts

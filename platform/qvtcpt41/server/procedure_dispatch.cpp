// The dispatch of the drawing server: one table of every procedure it
// serves, with the shape its request must have and the handler that serves
// it.  A request of another shape ends its session; a procedure the table
// lacks answers "not available".
#include <algorithm>
#include <array>
#include <iterator>

#include "platform/qvtcpt41/server/server_impl.h"

namespace qvserver {

bool shaped(const Message& m, const char* types) {
  size_t n = std::strlen(types);
  if (m.fields.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    uint8_t want = types[i] == 'I' ? qvwire::kInt : types[i] == 'T' ? qvwire::kText : qvwire::kBlock;
    if (m.fields[i].type != want) return false;
  }
  return true;
}

// Answers for the counted handlers: the code alone unless it is DWG_OK, else the code followed by
// value. A number set by a handler that then fails is dropped.
std::string answer_with(int code, int32_t value) {
  Builder b = Builder::answer(code);
  if (code == DWG_OK) b.num(value);
  return b.frame();
}

// Appends one framed answer to out and returns true, or returns false with out untouched when the
// fields do not fit the procedure. True does not promise an answer: when a handler leaves
// s.hash_wanted set, its answer is taken back and the same request has to be served again after
// Server::hash_done.
bool Server::Impl::serve(Session& s, Message& m, std::string& out) {
  // A handler builds the whole answer, or returns the result code that is
  // the whole answer, or a code and the one number that goes with it when
  // it is 0.
  struct Served {
    uint16_t proc;
    // One letter per field, in the order the handler reads them; a handler whose field positions
    // change needs this string changed with it.
    const char* shape;
    // Each entry sets exactly one of these three pointers and leaves the others null. The code
    // below tests answer, then code, and takes counted without a test, so an entry must not leave
    // all three null.
    std::string (Impl::*answer)(Session&, const Message&) = nullptr;
    int (Impl::*code)(Session&, const Message&) = nullptr;
    int (Impl::*counted)(Session&, const Message&, int32_t&) = nullptr;
  };

  // The order of entries does not matter, since they are looked up by number. Procedures may share
  // a handler, as kListGet and kCListGet do, but not a number: the later entry would silently
  // replace the earlier. The table is static because index keeps pointers into it.
  static constexpr Served kServed[] = {
      // Connection, logons and privileges.
      {.proc = qvwire::kHello, .shape = "", .answer = &Impl::hello_answer},
      {.proc = qvwire::kCltVer, .shape = "TII", .code = &Impl::client_version},
      {.proc = qvwire::kSvType, .shape = "T", .answer = &Impl::server_type_answer},
      {.proc = qvwire::kIdSet, .shape = "TIII", .code = &Impl::set_ids},
      {.proc = qvwire::kIdChg, .shape = "TT", .code = &Impl::change_id},
      {.proc = qvwire::kCkHed, .shape = "TT", .answer = &Impl::logon_flag_answer},
      {.proc = qvwire::kGtUid, .shape = "TTI", .answer = &Impl::default_logon_answer},
      {.proc = qvwire::kFnUid, .shape = "TTTT", .answer = &Impl::find_logon_answer},
      {.proc = qvwire::kInfUid, .shape = "TTT", .answer = &Impl::note_logon_answer},
      {.proc = qvwire::kCkPrv, .shape = "TTTTITT", .code = &Impl::check_privilege},
      {.proc = qvwire::kCkPr2, .shape = "TTTTITTTTTT", .code = &Impl::check_privilege2},
      // Drawings and open files.
      {.proc = qvwire::kDwgOpen, .shape = "TTTTTTITI", .counted = &Impl::open_drawing},
      {.proc = qvwire::kDwgAttr, .shape = "TTTTTTIB", .answer = &Impl::attr_answer},
      {.proc = qvwire::kDwgDelete, .shape = "TTTTTTI", .code = &Impl::remove_drawing},
      {.proc = qvwire::kDwgRename, .shape = "TTTTTTTI", .code = &Impl::rename_drawing},
      {.proc = qvwire::kFileOpen, .shape = "TTTII", .counted = &Impl::open_file},
      {.proc = qvwire::kRead, .shape = "III", .answer = &Impl::file_read_answer},
      {.proc = qvwire::kWrite, .shape = "IIB", .answer = &Impl::file_write_answer},
      {.proc = qvwire::kSeek, .shape = "IIII", .counted = &Impl::seek_file},
      {.proc = qvwire::kClose, .shape = "II", .code = &Impl::close_handle},
      // Registry lists.
      {.proc = qvwire::kGtGrp, .shape = "TTTTII", .answer = &Impl::groups_answer},
      {.proc = qvwire::kCkGrp, .shape = "TTTTT", .answer = &Impl::fields_answer},
      {.proc = qvwire::kFnUsr, .shape = "TTTTTT", .code = &Impl::find_user},
      {.proc = qvwire::kGtUsr, .shape = "TTTTTII", .answer = &Impl::users_answer},
      // Facts, lists and tables of drawings.
      {.proc = qvwire::kDwgCount, .shape = "TTTTTT", .answer = &Impl::count_answer},
      {.proc = qvwire::kDwgFchk, .shape = "TTTTTT", .answer = &Impl::fchk_answer},
      {.proc = qvwire::kDwgFchk2, .shape = "TTTTB", .answer = &Impl::fchk2_answer},
      {.proc = qvwire::kDwgVersion, .shape = "TTTTTT", .answer = &Impl::version_answer},
      {.proc = qvwire::kFileType, .shape = "TII", .answer = &Impl::file_type_answer},
      {.proc = qvwire::kShortText, .shape = "TTTTTT", .answer = &Impl::short_text_answer},
      {.proc = qvwire::kAplCount, .shape = "TTTTTT", .answer = &Impl::appdata_answer},
      {.proc = qvwire::kAplIds, .shape = "TTTTTT", .answer = &Impl::appdata_answer},
      {.proc = qvwire::kAplItem, .shape = "TTTTTTI", .answer = &Impl::appdata_answer},
      {.proc = qvwire::kAplRead, .shape = "TTTTTTIII", .answer = &Impl::appdata_read_answer},
      {.proc = qvwire::kAplPut, .shape = "TTTTTTIIB", .code = &Impl::appdata_change},
      {.proc = qvwire::kAplDelete, .shape = "TTTTTTI", .code = &Impl::appdata_change},
      {.proc = qvwire::kFileAplCount, .shape = "TTTT", .answer = &Impl::file_appdata_answer},
      {.proc = qvwire::kFileAplIds, .shape = "TTTT", .answer = &Impl::file_appdata_answer},
      {.proc = qvwire::kFileAplItem, .shape = "TTTTI", .answer = &Impl::file_appdata_answer},
      {.proc = qvwire::kFileAplRead, .shape = "TTTTIII", .answer = &Impl::file_appdata_answer},
      {.proc = qvwire::kFileAplPut, .shape = "TTTTIIB", .code = &Impl::file_appdata_change},
      {.proc = qvwire::kFileAplDelete, .shape = "TTTTI", .code = &Impl::file_appdata_change},
      {.proc = qvwire::kSrtMod, .shape = "TBB", .code = &Impl::sort_mode},
      {.proc = qvwire::kListMake, .shape = "TTTTTTIB", .answer = &Impl::list_make_answer},
      {.proc = qvwire::kCListMake, .shape = "TTTIBBB", .answer = &Impl::list_make_answer},
      {.proc = qvwire::kListGet, .shape = "III", .answer = &Impl::list_get_answer},
      {.proc = qvwire::kCListGet, .shape = "III", .answer = &Impl::list_get_answer},
      {.proc = qvwire::kListClose, .shape = "I", .code = &Impl::list_close},
      {.proc = qvwire::kCListClose, .shape = "I", .code = &Impl::list_close},
      // Directories of a host's files, GX hosts, changes of stored drawings.
      {.proc = qvwire::kCkDir, .shape = "TT", .code = &Impl::check_dir},
      {.proc = qvwire::kSubDirs, .shape = "TTTIII", .answer = &Impl::subdirs_answer},
      {.proc = qvwire::kDrives, .shape = "TII", .answer = &Impl::drives_answer},
      {.proc = qvwire::kGxList, .shape = "TTTTII", .answer = &Impl::gx_list_answer},
      {.proc = qvwire::kGxNew, .shape = "TTT", .code = &Impl::gx_new},
      {.proc = qvwire::kGxToGx, .shape = "TTTTTTT", .code = &Impl::gx_to},
      {.proc = qvwire::kGxFromGx, .shape = "TTTTTTTTTTB", .answer = &Impl::gx_from_answer},
      {.proc = qvwire::kDwgMkdir, .shape = "TTTTTT", .code = &Impl::make_user_dir},
      {.proc = qvwire::kDwgSpace, .shape = "TTT", .counted = &Impl::free_space},
      {.proc = qvwire::kDwgCompress, .shape = "TTTTTTIII", .code = &Impl::compress_drawing},
      {.proc = qvwire::kFileAttr, .shape = "TTT", .answer = &Impl::file_attr_answer},
      {.proc = qvwire::kDirSpace, .shape = "TT", .counted = &Impl::dir_space},
      {.proc = qvwire::kDwgText, .shape = "TTTTTTB", .code = &Impl::set_model_text},
      // The parts registry.
      {.proc = qvwire::kParCount, .shape = "TTTTTT", .counted = &Impl::registry_count},
      {.proc = qvwire::kParFind, .shape = "TTTTTTIIIB", .answer = &Impl::registry_find_answer},
      {.proc = qvwire::kParAdd, .shape = "TTTTTTIB", .answer = &Impl::registry_add_answer},
      {.proc = qvwire::kParRekey, .shape = "TTTTTTBB", .counted = &Impl::registry_rekey},
      {.proc = qvwire::kParDelete, .shape = "TTTTTTB", .counted = &Impl::registry_delete},
  };
  // The table's entry of each procedure number.
  constexpr size_t kProcs = 256;
  // Each proc is used as a subscript of the array below, so a number of 256 or more would write
  // past its end. Such a procedure needs a larger kProcs, and the build stops until it has one.
  static_assert(std::all_of(std::begin(kServed), std::end(kServed), [](const Served& p) { return p.proc < kProcs; }));
  // Filled once, on the first call, and only read afterwards. The empty braces set every slot to
  // null, and a slot that no entry claims stays null, which marks the procedure as unknown.
  static const auto index = [] {
    std::array<const Served*, kProcs> at{};
    for (const Served& p : kServed) at[p.proc] = &p;
    return at;
  }();

  // out may already hold bytes from before this request; the length kept here lets this answer
  // alone be cut off again.
  size_t answered = out.size();
  // Cleared ahead of every return, so that Server::held_until cannot report a hold left by an
  // earlier request.
  s.hold_until = 0;
  // A number beyond the index counts as unknown instead of being read past the array.
  const Served* p = m.proc < kProcs ? index[m.proc] : nullptr;
  if (!p) {
    // A procedure this server does not know: "not available", in the
    // registry family's code for the registry's numbers.
    out += Builder::answer(m.proc >= qvwire::kCkHed && m.proc < qvwire::kRegistryEnd ? DWG_RPR_MISSING
                                                                                       : DWG_ERR_NO_FUNCTION)
               .frame();
    return true;
  }
  // Must come before the handler is called, since the handlers take the number and types of their
  // fields for granted.
  if (!shaped(m, p->shape)) return false;
  if (p->answer) {
    out += (this->*p->answer)(s, m);
  } else if (p->code) {
    out += Builder::answer((this->*p->code)(s, m)).frame();
  } else {
    // Starts at 0 so that a handler that succeeds without setting it still sends a defined number.
    int32_t n = 0;
    int code = (this->*p->counted)(s, m, n);
    out += answer_with(code, n);
  }
  // A handler that needs a password hash computed leaves the flag set, and what it answered is not
  // final. If out held 120 bytes and the answer added 60, it goes back to 120. The caller collects
  // the job with Server::hash_wanted, which clears the flag, and hash_done stores the outcome for
  // the next pass.
  if (s.hash_wanted) out.resize(answered);
  // A hash's outcome serves the request served again for it, and no later
  // one (which may have found the model changed meanwhile and asked none).
  if (!s.hash_wanted) {
    s.hash_ready = false;
    s.hash_made.clear();
  }
  return true;
}

}  // namespace qvserver

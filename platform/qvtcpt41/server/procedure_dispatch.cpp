// The procedures that are one call once the request's shape holds, and
// those of the families of registry lists, model facts, list files, host
// directories, GX hosts, model changes and the parts registry: each
// request's shape checked, then handed to its family.
#include "platform/qvtcpt41/server/server_impl.h"

namespace qvserver {

int Server::Impl::serve_added(uint32_t, Session& s, const Message& m, std::string& out) {
  // A procedure served by one call of its family once its shape holds: the
  // call builds the answer, or returns the result code that is the whole
  // answer, or a code and the one number that goes with it when it is 0.
  struct Served {
    qvwire::Proc proc;
    const char* shape;
    std::string (Impl::*answer)(Session&, const Message&) = nullptr;
    int (Impl::*code)(Session&, const Message&) = nullptr;
    int (Impl::*counted)(Session&, const Message&, int32_t&) = nullptr;
  };
  static constexpr Served kServed[] = {
      {.proc = qvwire::kDwgDelete, .shape = "TTTTTTI", .code = &Impl::remove_drawing},
      {.proc = qvwire::kDwgRename, .shape = "TTTTTTTI", .code = &Impl::rename_drawing},
      {.proc = qvwire::kFileOpen, .shape = "TTTII", .counted = &Impl::open_file},
      {.proc = qvwire::kSeek, .shape = "IIII", .counted = &Impl::seek_file},
      {.proc = qvwire::kGtGrp, .shape = "TTTTII", .answer = &Impl::groups_answer},
      {.proc = qvwire::kCkGrp, .shape = "TTTTT", .answer = &Impl::fields_answer},
      {.proc = qvwire::kFnUsr, .shape = "TTTTTT", .code = &Impl::find_user},
      {.proc = qvwire::kGtUsr, .shape = "TTTTTII", .answer = &Impl::users_answer},
      {.proc = qvwire::kDwgFchk2, .shape = "TTTTB", .answer = &Impl::fchk2_answer},
      {.proc = qvwire::kDwgVersion, .shape = "TTTTTT", .answer = &Impl::version_answer},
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
      {.proc = qvwire::kGxList, .shape = "TTTTII", .answer = &Impl::gx_list_answer},
      {.proc = qvwire::kSubDirs, .shape = "TTTIII", .answer = &Impl::subdirs_answer},
      {.proc = qvwire::kDrives, .shape = "TII", .answer = &Impl::drives_answer},
      {.proc = qvwire::kGxNew, .shape = "TTT", .code = &Impl::gx_new},
      {.proc = qvwire::kGxToGx, .shape = "TTTTTTT", .code = &Impl::gx_to},
      {.proc = qvwire::kGxFromGx, .shape = "TTTTTTTTTTB", .answer = &Impl::gx_from_answer},
      {.proc = qvwire::kDwgMkdir, .shape = "TTTTTT", .code = &Impl::make_user_dir},
      {.proc = qvwire::kDwgSpace, .shape = "TTT", .counted = &Impl::free_space},
      {.proc = qvwire::kDwgCompress, .shape = "TTTTTTIII", .code = &Impl::compress_drawing},
      {.proc = qvwire::kFileAttr, .shape = "TTT", .answer = &Impl::file_attr_answer},
      {.proc = qvwire::kDirSpace, .shape = "TT", .counted = &Impl::dir_space},
      {.proc = qvwire::kDwgText, .shape = "TTTTTTB", .code = &Impl::set_model_text},
      {.proc = qvwire::kParCount, .shape = "TTTTTT", .counted = &Impl::registry_count},
      {.proc = qvwire::kParFind, .shape = "TTTTTTIIIB", .answer = &Impl::registry_find_answer},
      {.proc = qvwire::kParAdd, .shape = "TTTTTTIB", .answer = &Impl::registry_add_answer},
      {.proc = qvwire::kParRekey, .shape = "TTTTTTBB", .counted = &Impl::registry_rekey},
      {.proc = qvwire::kParDelete, .shape = "TTTTTTB", .counted = &Impl::registry_delete},
  };
  for (const Served& p : kServed) {
    if (p.proc != m.proc) continue;
    if (!shaped(m, p.shape)) return 0;
    if (p.answer) {
      out += (this->*p.answer)(s, m);
    } else if (p.code) {
      out += Builder::answer((this->*p.code)(s, m)).frame();
    } else {
      int32_t n = 0;
      int code = (this->*p.counted)(s, m, n);
      out += answer_with(code, n);
    }
    return 1;
  }

  // The procedures that do more than that.
  auto shape = [&](const char* types) { return shaped(m, types) ? 1 : 0; };
  int32_t count = 0, limit = 0;
  switch (m.proc) {
    case qvwire::kDwgCount: {
      if (!shape("TTTTTT")) return 0;
      int code = count_models(s, m, count, limit);
      Builder b = Builder::answer(code);
      if (code == DWG_OK || code == DWG_ERR_FILE_NOT_FOUND) b.num(count).num(limit);
      out += b.frame();
      return 1;
    }
    case qvwire::kDwgFchk: {
      if (!shape("TTTTTT")) return 0;
      int code = count_models(s, m, count, limit);
      out += answer_with(code, count);
      return 1;
    }
    case qvwire::kFileType:
      if (!shape("TII")) return 0;
      out += file_type_answer(m);
      return 1;
    case qvwire::kSrtMod: {
      if (!shape("TBB")) return 0;
      HostRow h;
      int code = resolve_host(m.str(0), h);
      if (code == DWG_OK) s.sort = decode_sort(m.str(1), m.str(2));
      out += Builder::answer(code).frame();
      return 1;
    }
    case qvwire::kListMake:
    case qvwire::kCListMake:
      if (!shape(m.proc == qvwire::kCListMake ? "TTTIBBB" : "TTTTTTIB")) return 0;
      out += list_make_answer(s, m, m.proc == qvwire::kCListMake);
      return 1;
    case qvwire::kListGet:
    case qvwire::kCListGet:
      if (!shape("III")) return 0;
      out += list_get_answer(s, m, m.proc == qvwire::kCListGet);
      return 1;
    case qvwire::kListClose:
    case qvwire::kCListClose: {
      if (!shape("I")) return 0;
      auto it = s.lists.find(m.num(0));
      bool ok = it != s.lists.end() && it->second.client == (m.proc == qvwire::kCListClose);
      if (ok) s.lists.erase(it);
      out += Builder::answer(ok ? DWG_OK : DWG_ERR_PARAM).frame();
      return 1;
    }
    case qvwire::kCkDir: {
      if (!shape("TT")) return 0;
      std::string path;
      int code = host_directory(s, m.str(0), m.str(1), path);
      if (code == DWG_OK && !is_dir(path)) code = DWG_ERR_PATH;
      out += Builder::answer(code).frame();
      return 1;
    }
    default:
      return -1;
  }
}

}  // namespace qvserver

// The procedures that the families of registry lists, model facts, list
// files, host directories, GX hosts, model changes and the parts registry
// serve: each request's shape checked, then handed to its family.
#include "platform/qvtcpt41/server/server_impl.h"

namespace qvserver {

int Server::Impl::serve_added(uint32_t, Session& s, const Message& m, std::string& out) {
  auto shape = [&](const char* types) { return shaped(m, types) ? 1 : 0; };
  int32_t count = 0, limit = 0;
  switch (m.proc) {
    case qvwire::kGtGrp:
      if (!shape("TTTTII")) return 0;
      out += groups_answer(s, m);
      return 1;
    case qvwire::kCkGrp:
      if (!shape("TTTTT")) return 0;
      out += fields_answer(s, m);
      return 1;
    case qvwire::kFnUsr:
      if (!shape("TTTTTT")) return 0;
      out += Builder::answer(find_user(s, m)).frame();
      return 1;
    case qvwire::kGtUsr:
      if (!shape("TTTTTII")) return 0;
      out += users_answer(s, m);
      return 1;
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
    case qvwire::kDwgFchk2:
      if (!shape("TTTTB")) return 0;
      out += fchk2_answer(s, m);
      return 1;
    case qvwire::kDwgVersion:
      if (!shape("TTTTTT")) return 0;
      out += version_answer(s, m);
      return 1;
    case qvwire::kFileType:
      if (!shape("TII")) return 0;
      out += file_type_answer(m);
      return 1;
    case qvwire::kShortText:
    case qvwire::kAplCount:
    case qvwire::kAplIds:
      if (!shape("TTTTTT")) return 0;
      out += m.proc == qvwire::kShortText ? short_text_answer(s, m) : appdata_answer(s, m);
      return 1;
    case qvwire::kAplItem:
      if (!shape("TTTTTTI")) return 0;
      out += appdata_answer(s, m);
      return 1;
    case qvwire::kAplRead:
      if (!shape("TTTTTTIII")) return 0;
      out += appdata_read_answer(s, m);
      return 1;
    case qvwire::kAplPut:
      if (!shape("TTTTTTIIB")) return 0;
      out += Builder::answer(appdata_change(s, m)).frame();
      return 1;
    case qvwire::kAplDelete:
      if (!shape("TTTTTTI")) return 0;
      out += Builder::answer(appdata_change(s, m)).frame();
      return 1;
    case qvwire::kFileAplCount:
    case qvwire::kFileAplIds:
      if (!shape("TTTT")) return 0;
      out += file_appdata_answer(s, m);
      return 1;
    case qvwire::kFileAplItem:
      if (!shape("TTTTI")) return 0;
      out += file_appdata_answer(s, m);
      return 1;
    case qvwire::kFileAplRead:
      if (!shape("TTTTIII")) return 0;
      out += file_appdata_answer(s, m);
      return 1;
    case qvwire::kFileAplPut:
      if (!shape("TTTTIIB")) return 0;
      out += Builder::answer(file_appdata_change(s, m)).frame();
      return 1;
    case qvwire::kFileAplDelete:
      if (!shape("TTTTI")) return 0;
      out += Builder::answer(file_appdata_change(s, m)).frame();
      return 1;
    case qvwire::kGxList:
      if (!shape("TTTTII")) return 0;
      out += gx_list_answer(s, m);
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
      if (!shape("TTTTTTIB")) return 0;
      out += list_make_answer(s, m, false);
      return 1;
    case qvwire::kCListMake:
      if (!shape("TTTIBBB")) return 0;
      out += list_make_answer(s, m, true);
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
    case qvwire::kSubDirs:
      if (!shape("TTTIII")) return 0;
      out += subdirs_answer(s, m);
      return 1;
    case qvwire::kDrives:
      if (!shape("TII")) return 0;
      out += drives_answer(s, m);
      return 1;
    case qvwire::kGxNew:
      if (!shape("TTT")) return 0;
      out += Builder::answer(gx_new(s, m)).frame();
      return 1;
    case qvwire::kGxToGx:
      if (!shape("TTTTTTT")) return 0;
      out += Builder::answer(gx_to(s, m)).frame();
      return 1;
    case qvwire::kGxFromGx:
      if (!shape("TTTTTTTTTTB")) return 0;
      out += gx_from_answer(s, m);
      return 1;
    case qvwire::kDwgMkdir:
      if (!shape("TTTTTT")) return 0;
      out += Builder::answer(make_user_dir(s, m)).frame();
      return 1;
    case qvwire::kDwgSpace: {
      if (!shape("TTT")) return 0;
      int32_t bytes = 0;
      int code = free_space(s, m, bytes);
      out += answer_with(code, bytes);
      return 1;
    }
    case qvwire::kDwgCompress:
      if (!shape("TTTTTTIII")) return 0;
      out += Builder::answer(compress_drawing(s, m)).frame();
      return 1;
    case qvwire::kFileAttr:
      if (!shape("TTT")) return 0;
      out += file_attr_answer(s, m);
      return 1;
    case qvwire::kDirSpace: {
      if (!shape("TT")) return 0;
      int32_t bytes = 0;
      int code = dir_space(s, m, bytes);
      out += answer_with(code, bytes);
      return 1;
    }
    case qvwire::kDwgText:
      if (!shape("TTTTTTB")) return 0;
      out += Builder::answer(set_model_text(s, m)).frame();
      return 1;
    default:
      return serve_parts_registry(s, m, out);
  }
}

}  // namespace qvserver

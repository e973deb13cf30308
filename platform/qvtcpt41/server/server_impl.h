// The drawing server's core as its procedures see it: the sessions, the
// open files, the rights (access.h) and the one structure that serves the
// wire (Server::Impl).  Private to the server's own files: each family of
// procedures is served by a file of its own, on the rules of
// server_core.h, and the dispatch (procedure_dispatch.cpp) is a table of
// procedures and their handlers.
#ifndef TARVEX_PLATFORM_QVTCPT41_SERVER_SERVER_IMPL_H
#define TARVEX_PLATFORM_QVTCPT41_SERVER_SERVER_IMPL_H

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/result_codes.h"
#include "platform/qvtcpt41/server/access.h"
#include "platform/qvtcpt41/server/bookkeeping.h"
#include "platform/qvtcpt41/server/drawing_files.h"
#include "platform/qvtcpt41/server/list_records.h"
#include "platform/qvtcpt41/server/logons.h"
#include "platform/qvtcpt41/server/server_core.h"
#include "platform/qvtcpt41/server/session.h"
#include "platform/qvtcpt41/server/store_names.h"
#include "platform/qvtcpt41/wire.h"

namespace qvserver {

// Interface and server versions; server type 21 is one that the data
// manager's handshake accepts.
constexpr int32_t kVersionMajor = 4;
constexpr int32_t kVersionMinor = 10;
constexpr int32_t kServerType = 21;

// The shape of a request: one letter per field, I int, T text, B block.
bool shaped(const Message& m, const char* types);
// An answer that carries one number when the code is 0.
std::string answer_with(int code, int32_t value);

struct Server::Impl {
  ServerOptions options;
  std::string root;  // the store, absolute
  Bookkeeping db;
  std::map<uint32_t, Session> sessions;
  std::map<ModelKey, uint32_t> write_locks;  // the session writing each model
  uint32_t next_session = 1;
  Access access{db, options, root, sessions};
  std::string temp_tag;  // in the names of this store's temporary files
  // The user directories of the local host's volumes recorded for the
  // repair (Bookkeeping::add_local_dir) since this start.
  std::set<std::string> local_dirs;

  // Serves a request; one whose logon waits for its hash answers nothing
  // yet (Access::verify).  False for a malformed request.
  bool serve(Session& s, Message& m, std::string& out);

  // --- Connection, logons and privileges (logon_procs.cpp) -----------------

  std::string hello_answer(Session& s, const Message& m);
  int client_version(Session& s, const Message& m);
  std::string server_type_answer(Session& s, const Message& m);
  int set_ids(Session& s, const Message& m);
  int change_id(Session& s, const Message& m);
  std::string logon_flag_answer(Session& s, const Message& m);
  std::string default_logon_answer(Session& s, const Message& m);
  std::string find_logon_answer(Session& s, const Message& m);
  std::string note_logon_answer(Session& s, const Message& m);
  int check_privilege(Session& s, const Message& m);
  int check_privilege2(Session& s, const Message& m);

  // --- Drawings of volumes (drawing_procs.cpp) -----------------------------

  static std::string model_path(const Place& p);
  ModelRow row_of(const ModelKey& key);
  bool being_written(const ModelKey& key) const { return write_locks.count(key) != 0; }
  int open_drawing(Session& s, const Message& m, int32_t& handle);
  // The temporary file of a write of the place's model, new or replaced,
  // under the rules of an open for writing (without its write lock).
  int begin_write(Session& s, const Place& p, int64_t announced, OpenFile& f);
  // Ends the write of a drawing: the new file replaces the old and the
  // bookkeeping commits with it.
  int finish_model(OpenFile& f);
  // A drawing file rewritten in place: its new size and time go into the
  // bookkeeping with the rest of row.
  int record_file(const ModelKey& key, ModelRow& row, const std::string& path);
  std::string attr_answer(Session& s, const Message& m);
  int attr(Session& s, const Message& m, std::string& status_out);
  int enter_existing(Session& s, const Message& m, Place& p, struct stat& st);
  // An existing model that the account may change as the kind says,
  // neither read-only nor password-protected.
  int enter_change(Session& s, const Message& m, int kind, Place& p, ModelRow& row);
  // A stored drawing rewritten whole (compressed, given a model text): the
  // model entered for a change of kind 3 and its file read, then the new
  // bytes written in its place through a temporary file and recorded.
  struct Rewrite {
    Place p;
    ModelRow row;
    std::string path, data;
  };
  int enter_rewrite(Session& s, const Message& m, Rewrite& w);
  // A write at a place begins: a user directory of the local host's is
  // recorded for the repair to look at after a kill.
  int note_write(const Place& p);
  int finish_rewrite(Rewrite& w, const char* data, size_t size);
  int remove_drawing(Session& s, const Message& m);
  int rename_drawing(Session& s, const Message& m);

  // --- Open files (open_files.cpp) -----------------------------------------

  int open_file(Session& s, const Message& m, int32_t& handle);
  OpenFile* find_file(Session& s, int32_t handle, int32_t kind);
  std::string file_read_answer(Session& s, const Message& m);
  int read_file(Session& s, const Message& m, std::string& data);
  std::string file_write_answer(Session& s, const Message& m);
  int write_file(Session& s, const Message& m, int32_t& count);
  int seek_file(Session& s, const Message& m, int32_t& position);
  int close_handle(Session& s, const Message& m);
  // Closes an open file; abandoning drops a write.
  int close_file(Session& s, OpenFile& f, bool abandoning);
  // Drops a write: the temporary file goes, the target stays as it was.
  static int abandon(OpenFile& f, int code);

  // --- Registry lists (registry_lists.cpp) ---------------------------------
  // Each verifies the logon of the request and binds the session to it, as
  // every registry call does.
  int verified(Session& s, const Message& m, HostRow& h, Account& a);
  std::vector<std::string> groups_of(const HostRow& h);
  std::vector<std::string> users_of(const HostRow& h, const std::string& group);
  bool group_known(const HostRow& h, const std::string& group);
  std::string groups_answer(Session& s, const Message& m);
  std::string users_answer(Session& s, const Message& m);
  std::string fields_answer(Session& s, const Message& m);
  int find_user(Session& s, const Message& m);

  // --- Facts of a group and user and of one drawing (model_facts.cpp) ------
  int count_models(Session& s, const Message& m, int32_t& count, int32_t& limit);
  std::string count_answer(Session& s, const Message& m);
  std::string fchk_answer(Session& s, const Message& m);
  std::string fchk2_answer(Session& s, const Message& m);
  std::string version_answer(Session& s, const Message& m);
  std::string file_type_answer(Session& s, const Message& m);
  // The models of a place, read from their files.
  std::vector<ListedDrawing> models_of(const Place& p);

  // --- List files (model_lists.cpp) -----------------------------------------
  int sort_mode(Session& s, const Message& m);
  std::string list_make_answer(Session& s, const Message& m);
  std::string list_get_answer(Session& s, const Message& m);
  int list_close(Session& s, const Message& m);
  int32_t add_list(Session& s, ListFile&& list);

  // --- Directories and drives of a host's files (host_dirs.cpp) ------------
  int check_dir(Session& s, const Message& m);
  std::string subdirs_answer(Session& s, const Message& m);
  std::string drives_answer(Session& s, const Message& m);

  // --- GX hosts (gx_hosts.cpp) -----------------------------------------------
  std::string gx_dir(const std::string& host, const std::string& group, const std::string& user) const;
  // Writes a whole model at a place for its account, under the rules of an
  // open for writing.
  int store_model(Session& s, const Place& p, const std::string& data);
  int gx_new(Session& s, const Message& m);
  int gx_to(Session& s, const Message& m);
  std::string gx_from_answer(Session& s, const Message& m);

  // --- A drawing's short text, tables and GX lists (drawing_info.cpp) ------
  int enter_drawing(Session& s, const Message& m, Place& p);
  std::string short_text_answer(Session& s, const Message& m);
  std::string appdata_answer(Session& s, const Message& m);
  std::string gx_list_answer(Session& s, const Message& m);
  // The application-data tables of a stored drawing and of a drawing file
  // of a directory (appdata_tables.cpp).
  std::string tables_answer(uint16_t proc, const std::string& path, int32_t id);
  std::string appdata_read_answer(Session& s, const Message& m);
  int appdata_change(Session& s, const Message& m);
  int table_file(Session& s, const Message& m, std::string& path, int kind);
  std::string file_appdata_answer(Session& s, const Message& m);
  int file_appdata_change(Session& s, const Message& m);

  // --- Directories, free space, compression, texts (model_changes.cpp,
  // model_texts.cpp, client_files.cpp) ---------------------------------------
  int make_user_dir(Session& s, const Message& m);
  int free_space(Session& s, const Message& m, int32_t& bytes);
  // The bytes that the drawings of a volume (at path) may still take: its
  // file system's free space and, under a quota, what the quota leaves
  // with `replaced` bytes of a drawing to be replaced counted free; -1
  // (errno set) when the file system cannot tell.
  int64_t volume_room(const std::string& host, const std::string& volume, const std::string& path,
                      int64_t replaced);
  int compress_drawing(Session& s, const Message& m);
  int set_model_text(Session& s, const Message& m);
  std::string file_attr_answer(Session& s, const Message& m);
  int dir_space(Session& s, const Message& m, int32_t& bytes);

  // --- The parts registry of a library location (parts_registry.cpp) -------
  int registry_count(Session& s, const Message& m, int32_t& count);
  int enter_registry(Session& s, const Message& m, ModelKey& library, int kind = 1);
  std::string registry_find_answer(Session& s, const Message& m);
  std::string registry_add_answer(Session& s, const Message& m);
  int registry_rekey(Session& s, const Message& m, int32_t& count);
  int registry_delete(Session& s, const Message& m, int32_t& count);

  // --- Start-up (store_repair.cpp) --------------------------------------------
  // Removes stray temporary files and makes the rows of the models agree
  // with the drawing files.
  void repair();
  void repair_user_dir(const ModelKey& place, const std::string& dir);
  static std::vector<std::string> subdirs(const std::string& dir, size_t max);
};

}  // namespace qvserver

#endif

// The drawing-file services of idmsys: drawings on server volumes
// (C_dwg_*), drawing files in operating-system directories (C_dwg_c_*),
// application data (C_apl_*, C_apl_c_*), general files (C_gfl_*), the
// user, group and privilege registry (C_rpr_*) and the parts registry
// (C_par_*).  Each forwards to its procedure of the transport library
// (transport.h, platform/qvtcpt41/qvtcpt41.h for the meaning of the
// arguments) and returns a DwgServiceCode: 99 when the library or the
// procedure is missing, or when a pointer the service copies through is
// null.  The C_rpr_* services answer with counts and negative codes, -2
// when the transport is missing.
//
// An integer out-argument that the transport writes as a 16-bit cell
// reaches the caller sign-extended; arrays of such integers are narrowed
// to 16 bits on the way in and widened on the way out.  When a service
// answers its missing code, the caller's out-integers are untouched.
#ifndef TARVEX_IDMSYS_DWGCLIENT_DWGCLIENT_H
#define TARVEX_IDMSYS_DWGCLIENT_DWGCLIENT_H

#include "common/result_codes.h"
#include "platform/qvtcpt41/qvtcpt41.h"

extern "C" {

// Text that the services only read; places that receive text are declared as char* or void*. A
// null host is used within this library, by C_dwg_ChkStandAlone.
typedef const char* DwgText;

// Drawings on server volumes (host, volume directory, group, user, name).
int C_dwg_list(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText pattern,
               int sort, int text_word, int* first, int* last, int* count, void* records);
// text_out reaches the procedure as given; no length goes with it, so the caller must provide the
// full room.
int C_dwg_shtxt(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                void* text_out);
// times6 is read before it is written. Set all six integers first, whatever the option, since the
// service sends each of them to the transport.
int C_dwg_time(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
               int option, int* times6);
int C_dwg_delete(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name, int mode);
int C_dwg_attr(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
               int operation, void* record, void* record2);
// Both names lie in the same host, directory, group and user; there is no second place to name, as
// there is in C_dwg_tran.
int C_dwg_rename(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText old_name,
                 DwgText new_name, int mode, void* record);
// mode 1 creates and writes, 2 reads; `kind` is the 10-byte attribute
// text; `size` the size of a drawing to be written.
int C_dwg_open(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name, int mode,
               DwgText kind, int one, int size, int* handle);
// Results 1 to 99 are errors; 0 (the whole length read) and 100 + count
// (the end reached) are not; a count of 0 ends the data.
int C_dwg_read(int handle, void* buffer, int length, int* count);
// *count is separate from the result, so a caller can compare it with length to see how much was
// taken.
int C_dwg_write(int handle, const void* buffer, int length, int* count);
// origin 0 start, 1 current position, 2 end.
int C_dwg_seek(int handle, int origin, int offset, int* position);
// Ends the use of a handle from C_dwg_open. Handles of C_dwg_c_open have their own close, which
// binds a different procedure.
int C_dwg_close(int handle);
int C_dwg_idchg(void* id_record);
// *state is sent in as well as returned, and only its low 16 bits travel, so it needs a value
// before the call.
int C_dwg_fchk(DwgText host, DwgText dir, DwgText group, DwgText user, int* state);
// from and to select the range asked for, and *count tells how many names came back; a null count
// is refused with nothing asked.
int C_dwg_vol(DwgText host, int from, int to, int* count, void* names);
int C_dwg_mkdir(DwgText host, DwgText dir, DwgText group, DwgText user);
int C_dwg_rmdir(DwgText host, DwgText dir, DwgText group, DwgText user);
int C_dwg_ckdir(DwgText host, DwgText dir, DwgText group, DwgText user);
// file_out has no size argument, so its room is a matter between the caller and the procedure.
int C_dwg_gtfnm(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                char* file_out);
int C_dwg_dspace(DwgText host, DwgText dir, void* space_out);
int C_dwg_fchk2(DwgText host, DwgText dir, DwgText group, void* buffer, void* buffer2);
// *first and *last must be set before the call and are replaced afterwards; *count is only an
// answer. All three pointers are required.
int C_dwg_list2(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText pattern,
                int sort, int text_word, int* first, int* last, int* count, void* records);
int C_dwg_shtxt2(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                 void* record);
// A null counts2 gives 99 without a call to the transport.
int C_dwg_dwgcnt(DwgText host, DwgText dir, DwgText group, DwgText user, int* counts2);
// values holds n integers that go in and come back changed. At most 100 are accepted; 101 gives
// DWG_ERR_OVERFLOW and no transfer is started.
int C_dwg_tran(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
               DwgText host2, DwgText dir2, DwgText group2, DwgText user2, DwgText name2, int n,
               int mode, int* values);
// Needs room for two integers in kind_version2 and one in third, and refuses the call if either
// pointer is null.
int C_dwg_getdwgv(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                  int* kind_version2, int* third);
// results needs room for n integers, one for each name, and n may be at most 100. Longer jobs have
// to be split: 250 names take three calls, of 100, 100 and 50.
int C_dwg_mdelete(DwgText host, DwgText dir, DwgText group, DwgText user, int n,
                  const void* names, int mode, int* results);
// Accepts at most 50 values, half of what C_dwg_tran takes, and has mode and n in the opposite
// order.
int C_dwg_tran2(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                DwgText host2, DwgText dir2, DwgText group2, DwgText user2, DwgText name2,
                int mode, int n, const void* record, int option, int* values);
int C_dwg_apipack1(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                   void* record);
// Makes a list and returns its number in *list, with the number of entries in *count. Fetch with
// C_dwg_list3g, then finish with C_dwg_list3c.
int C_dwg_list3m(DwgText host, DwgText dir, DwgText group, DwgText user, const void* search,
                 int* count, int* list);
// Advance first by *delivered rather than by wanted, since a call may bring fewer entries than
// were asked for.
int C_dwg_list3g(int list, int first, int wanted, int* delivered, void* entries);
// Takes the number from C_dwg_list3m; the list4 calls have a close of their own.
int C_dwg_list3c(int list);
int C_dwg_drmacc(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                 void* record);
// value receives one integer and values6 six; both must be present.
int C_dwg_chkindex(DwgText host, DwgText dir, DwgText group, DwgText user, int* value,
                   int* values6);
int C_dwg_compress(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                   int mode, int one, int option);
// Works like C_dwg_list3m, but its lists are a separate kind and must be fetched and closed with
// the list4 calls below.
int C_dwg_list4m(DwgText host, DwgText dir, DwgText group, DwgText user, const void* search,
                 int* count, int* list);
int C_dwg_list4g(int list, int first, int wanted, int* delivered, void* entries);
// Call it also when fetching stops early, as C_dwg_list4g does not close the list by itself.
int C_dwg_list4c(int list);

// Control of the transport.
int C_dwg_socket(int mode);
// The result is DWG_OK in every case, so only *flag gives the answer. It is 1 when the transport's
// answer starts with Y or y, and 0 otherwise, also when the transport is missing.
int C_dwg_ChkStandAlone(int* flag);
int C_dwg_cltver(DwgText host, int major, int minor);
// The pairs are input only: two integers are read from each, and either pointer may be null.
int C_dwg_dwgver(DwgText host, int option, const int* pair1, const int* pair2);
int C_dwg_socketct(DwgText host);
// Has no out-argument, so whatever the server answers can only be seen in the result;
// C_dwg_getsvtp2 returns its answer through three integers instead.
int C_dwg_getsvtp(DwgText host);
// All three pointers are required, even if just one of the values is wanted.
int C_dwg_getsvtp2(DwgText host, int* type, int* major, int* minor);
int C_dwg_idset(DwgText host, int word0, int word1, int word2);
// Takes no host, unlike the other version calls here.
int C_dwg_apiver(int* major, int* minor);
// Also serves C_dwg_c_srtmod, which passes its directory for dir, group and user alike.
int C_dwg_srtmod(DwgText host, DwgText dir, DwgText group, DwgText user, void* block1,
                 void* block2, void* block3);
int C_dwg_iofast(int mode, int a, int b);
int C_dwg_idchg_r(DwgText host, DwgText id);
int C_dwg_sctlmd(DwgText host, char* record);
int C_dwg_v4dwgbgn(DwgText host);
int C_dwg_v4dwgend(DwgText host);

// Drawing files in operating-system directories (host, directory, file).
int C_dwg_c_attr(DwgText host, DwgText dir, DwgText file, int operation, void* record,
                 void* record2);
// Returns a handle for the C_dwg_c_ read, write, seek and close calls; it is not meant for
// C_dwg_read and its partners, which bind other procedures.
int C_dwg_c_open(DwgText host, DwgText dir, DwgText file, int mode, DwgText kind, int one,
                 int size, int* handle);
int C_dwg_c_read(int handle, void* buffer, int length, int* count);
int C_dwg_c_write(int handle, const void* buffer, int length, int* count);
int C_dwg_c_seek(int handle, int origin, int offset, int* position);
int C_dwg_c_close(int handle);
int C_dwg_c_fchk(DwgText host, DwgText dir, DwgText file);
// Unlike C_dwg_list2, this sends *count to the transport too, so first, last and count must each
// be set before the call.
int C_dwg_c_list2(DwgText host, DwgText dir, DwgText pattern, int sort, int text_word,
                  int* first, int* last, int* count, void* records);
int C_dwg_c_shtxt2(DwgText host, DwgText dir, DwgText file, void* record);
int C_dwg_c_dwgcnt(DwgText host, DwgText dir, DwgText pattern, int* counts2);
// The list number goes to C_dwg_c_list3g and, at the end, to C_dwg_c_list3c.
int C_dwg_c_list3m(DwgText host, DwgText dir, const void* search, int* count, int* list);
int C_dwg_c_list3g(int list, int first, int wanted, int* delivered, void* entries);
int C_dwg_c_list3c(int list);
int C_dwg_c_drmacc(DwgText host, DwgText dir, DwgText file, void* record);
int C_dwg_c_compress(DwgText host, DwgText dir, DwgText file, int mode, int one, int option);
// Its lists go with C_dwg_c_list4g and C_dwg_c_list4c; the list3 calls use another set of
// procedures.
int C_dwg_c_list4m(DwgText host, DwgText dir, const void* search, int* count, int* list);
int C_dwg_c_list4g(int list, int first, int wanted, int* delivered, void* entries);
int C_dwg_c_list4c(int list);
// Runs through C_gfl_time on the joined path. A null dir or file, or a path that cannot be joined,
// gives DWG_ERR_PARAM.
int C_dwg_c_time(DwgText host, DwgText dir, DwgText file, int option, int* times6);
int C_dwg_c_srtmod(DwgText host, DwgText dir, void* block1, void* block2, void* block3);

// Application data of drawing files in operating-system directories.
int C_apl_c_getnum(DwgText host, DwgText dir, DwgText file, int* number);
int C_apl_c_getlen(DwgText host, DwgText dir, DwgText file, int id, int* length);
int C_apl_c_getida(DwgText host, DwgText dir, DwgText file, void* ids);
int C_apl_c_getadt(DwgText host, DwgText dir, DwgText file, int id, int offset, int length,
                   void* buffer, int* count);
int C_apl_c_putadt(DwgText host, DwgText dir, DwgText file, int id, int length,
                   const void* buffer, int mode);
int C_apl_c_deladt(DwgText host, DwgText dir, DwgText file, int id);
int C_apl_c_getcmi(DwgText host, DwgText dir, DwgText file, int item, void* info);
// The stream may be used with the C_apl_c_ or the C_apl_ stream calls alike, since the former just
// call the latter.
int C_apl_c_opnapd(DwgText host, DwgText dir, DwgText file, int record_id, int a, int b, int c,
                   int* stream);
int C_apl_c_redapd(int stream, void* buffer, int length, int* count);
int C_apl_c_wrtapd(int stream, const void* buffer, int length);
int C_apl_c_sekapd(int stream, int origin, int offset, int* position);
// status must not be null, or the stream is not closed.
int C_apl_c_clsapd(int stream, int* status);

// Transfers between drawing servers and GX servers.
int C_dwg_lnew(DwgText host, DwgText dir, DwgText group, DwgText user);
int C_dwg_qvgx(DwgText host, DwgText arg1, DwgText arg2, int option);
int C_dwg_gxqv(DwgText host, QvGxRecord request);
int C_dwg_irqv(DwgText host, QvIrRecord request);

// General files and directories on a host.
int C_gfl_open(DwgText host, DwgText path, int mode, int* handle);  // 1 create, 2 read, 3 update
int C_gfl_read(int handle, void* buffer, int length, int* count);   // 100 + count at the end
int C_gfl_write(int handle, const void* buffer, int length, int* count);
int C_gfl_seek(int handle, int origin, int offset, int* position);
int C_gfl_close(int handle);
int C_gfl_rename(DwgText host, DwgText old_path, DwgText new_path);
int C_gfl_delete(DwgText host, DwgText path);
// Also the way C_dwg_c_time gets its answer, so a change of its arguments or results reaches
// drawing files too.
int C_gfl_time(DwgText host, DwgText path, int option, int* times6);
int C_gfl_gtname(DwgText host, DwgText dir, DwgText pattern, char* name_out);
int C_gfl_ckdir(DwgText host, DwgText dir);
int C_gfl_sbdir(DwgText host, DwgText dir, DwgText pattern, int from, int to, int* count,
                void* names);
int C_gfl_namefind(DwgText host, DwgText dir, DwgText pattern, int option, char* name_out);
int C_gfl_getsize(DwgText host, DwgText path, int* size);
int C_gfl_filemode(DwgText host, DwgText path, int operation, int a, int b, int c, int* out1,
                   int* out2, int* out3);
int C_gfl_devcheck(DwgText host, void* record);
int C_gfl_access(DwgText host, DwgText path, int mode);
int C_gfl_gettmpdir(DwgText host, char* dir_out, int size, int* length);
int C_gfl_mkdir(DwgText host, DwgText path);
// Has width in front of from and to, where C_gfl_sbdir has only the two. All are plain integers,
// so mind the order when changing from one to the other.
int C_gfl_sbdirw(DwgText host, DwgText dir, DwgText pattern, int width, int from, int to,
                 int* count, void* names);
int C_gfl_dspace(DwgText host, DwgText dir, void* space_out);

// Users, groups and privileges of a host.
int C_rpr_ckhed(DwgText host, DwgText dir, char* flag, void* out1, void* out2);
int C_rpr_gtuid(DwgText host, DwgText dir, int option, DwgText user_id, DwgText password,
                void* out);
int C_rpr_fnuid(DwgText host, DwgText dir, DwgText user_id, DwgText password, int* user_class);
int C_rpr_gtgrp(DwgText host, DwgText dir, DwgText user_id, DwgText password, int start,
                int wanted, void* names);
int C_rpr_fngrp(DwgText host, DwgText dir, DwgText user_id, DwgText password, DwgText group);
int C_rpr_ckgrp(DwgText host, DwgText dir, DwgText user_id, DwgText password, DwgText group,
                int* widths8, void* labels);
int C_rpr_fnusr(DwgText host, DwgText dir, DwgText user_id, DwgText password, DwgText group,
                DwgText user);
int C_rpr_gtusr(DwgText host, DwgText dir, DwgText user_id, DwgText password, DwgText group,
                int start, int wanted, void* names);
int C_rpr_infuid(DwgText host, DwgText user_id, DwgText password);
// Its argument list is the same as that of C_rpr_gtprv, so the compiler cannot tell when one is
// called for the other.
int C_rpr_gtusrprv(DwgText host, DwgText dir, DwgText user_id, DwgText password, DwgText group,
                   DwgText user, int start, int wanted, void* records);
int C_rpr_ckgrpx(DwgText host, DwgText dir, DwgText user_id, DwgText password, DwgText group,
                 int start, int wanted, void* records, void* records2);
// operation follows the user here; in C_rpr_fnprv and C_rpr_ckprv it stands before the group.
int C_rpr_gtprvx(DwgText host, DwgText dir, DwgText user_id, DwgText password, DwgText group,
                 DwgText user, int operation, int start, int wanted, void* records,
                 void* records2);
int C_rpr_gtprv(DwgText host, DwgText dir, DwgText user_id, DwgText password, DwgText group,
                DwgText user, int start, int wanted, void* records);
int C_rpr_fnprv(DwgText host, DwgText dir, DwgText user_id, DwgText password, int operation,
                DwgText group, DwgText user);
int C_rpr_ckprv(DwgText host, DwgText dir, DwgText user_id, DwgText password, int operation,
                DwgText group, DwgText user);
// Names two places in one call: the first host, directory, group and user, then a second set at
// the end.
int C_rpr_ckpr2(DwgText host, DwgText dir, DwgText user_id, DwgText password, int operation,
                DwgText group, DwgText user, DwgText host2, DwgText dir2, DwgText group2,
                DwgText user2);
// With no out-argument, the count is the result itself. Test for a negative value before using it
// as a number.
int C_rpr_gtgrpct(DwgText host, DwgText dir, DwgText user_id, DwgText password);
int C_rpr_gtusrct(DwgText host, DwgText dir, DwgText user_id, DwgText password, DwgText group);
int C_rpr_pnew(DwgText host, void* record);

// Application data of drawings on server volumes, and their streams.
int C_apl_getnum(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                 int* number);
int C_apl_getlen(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name, int id,
                 int* length);
int C_apl_getida(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                 void* ids);
int C_apl_getadt(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name, int id,
                 int offset, int length, void* buffer, int* count);
int C_apl_putadt(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name, int id,
                 int length, const void* buffer, int mode);
int C_apl_deladt(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name, int id);
int C_apl_getcmi(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                 int item, void* info);
// *stream stays valid for the four stream calls below until C_apl_clsapd, and these need neither
// host nor drawing name.
int C_apl_opnapd(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                 int record_id, int a, int b, int c, int* stream);
int C_apl_redapd(int stream, void* buffer, int length, int* count);
int C_apl_wrtapd(int stream, const void* buffer, int length);
int C_apl_sekapd(int stream, int origin, int offset, int* position);
// status is required; a null one is answered with 99 and leaves the stream open.
int C_apl_clsapd(int stream, int* status);

// The parts registry.
int C_par_gqrypcnt(DwgText volume, DwgText library, DwgText dir, DwgText group, DwgText user,
                   int* count);
// The parts calls begin with a volume and a library where the other families begin with a host.
// All are DwgText, so a misplaced host compiles without complaint.
int C_par_gfndpid(DwgText volume, DwgText library, DwgText dir, DwgText group, DwgText user,
                  int first, int last, int separator, DwgText key, int* count, void* records);
int C_par_gfnddesc(DwgText volume, DwgText library, DwgText dir, DwgText group, DwgText user,
                   int first, int last, int separator, DwgText key1, DwgText key2,
                   DwgText key3, int mode, int* count, void* records);
// Here count goes in by value and tells how many records are passed; in the two find calls above
// it is a pointer that brings a number back.
int C_par_gaddinf(DwgText volume, DwgText library, DwgText dir, DwgText group, DwgText user,
                  int operation, int count, const void* records, void* results);
int C_par_gdelpid(DwgText volume, DwgText library, DwgText dir, DwgText group, DwgText user,
                  int operation, int count, const void* keys, void* results);
// Takes two keys, from_key and then to_key, both of the same type, so their order is for the
// caller to keep.
int C_par_grepdwg(DwgText volume, DwgText library, DwgText dir, DwgText group, DwgText user,
                  DwgText from_key, DwgText to_key, int* count);
int C_par_gdeldwg(DwgText volume, DwgText library, DwgText dir, DwgText group, DwgText user,
                  DwgText key, int* count);

}  // extern "C"

#endif

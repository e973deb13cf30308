// qvserveradm: sets up a store for several people.  Each command is one
// transaction on the store's bookkeeping; a store that qvserveradm has
// touched is no longer a single-user store, so its unknown hosts answer 60
// and its hosts require a logon unless told otherwise.  Only init makes a
// store, and only in a folder without bookkeeping; every other command
// refuses a folder that holds no store (admin_commands.cpp lists the
// commands).
//
// A GX host (--gx) is a host of the other drawing system, with a registry
// of accounts of its own.  --fields gives a group's part-number fields
// (labels of one or two characters and widths, "PN:16,FN:4";
// part_number_fields.h); a group without them has those two.  filetype sets the drawing file type (one character) that the
// host keeps for a drive letter, which it answers to every notice.
// parts add appends registrations (340-byte records, as the parts module
// files them) to the parts registry of a library of a volume's group and
// user.
//
// Groups, accounts, grants and limits go to the registry that governs HOST.
// An add command makes what is not there yet and refuses a host, volume or
// account that is; adding a group again adds the users it lacks.
#ifndef TARVEX_PLATFORM_QVTCPT41_SERVER_ADMIN_COMMANDS_H
#define TARVEX_PLATFORM_QVTCPT41_SERVER_ADMIN_COMMANDS_H

#include <cstdio>
#include <string>
#include <vector>

namespace qvserver {

// Runs one command on the store; the exit status (0, 1 for a change that
// the store refuses, 2 for a wrong use, which names the word at fault or
// the arguments that the command takes).  Every word is checked before
// the store is opened, so a wrong use is answered alike whatever the
// folder holds.  Messages go to err; a password is read from in, never
// echoed or written anywhere.
int run_admin(const std::string& root, const std::vector<std::string>& args, FILE* in,
              FILE* err);
// True when the program's arguments ask for the help: -h or --help before
// a "--", and not as the value of an option (--root's or a command's).
bool admin_asks_help(const std::vector<std::string>& argv);
// A wrong use: "qvserveradm: MESSAGE" and the usage on err; the exit
// status 2.
int admin_usage_error(const std::string& message, FILE* err);
// What the program does, its commands and the files of a store.
void admin_usage(FILE* out);

}  // namespace qvserver

#endif

// qvserverd's process: the store's lock, the listening Unix-domain socket,
// one session of the server core per client connection, all served from
// one thread by a poll loop, until SIGTERM (or SIGINT) ends it cleanly.
// Password hashes of logons run on a few worker threads meanwhile; the
// answer to a failed logon may be held back (logon_guard.h), which holds
// only that connection.  At the descriptor limit a spare descriptor lets
// the loop take and close the waiting connection instead of spinning.
// The daemon logs failed logons to DIR/qvserverd.log and its own troubles
// to standard error.
//
// The socket's directory is made 0700 (one that is there must be the
// user's own with that mode) and the socket 0600, and a peer of another
// user id is refused (SO_PEERCRED).  An exclusive lock on
// DIR/qvserverd.lock, which names the holder's process id and socket, keeps
// a second daemon off the store: when the first answers on the same socket
// the second ends with status 0, so that racing starters do no harm; when
// it answers on another socket the second names it and ends with status 1.
#ifndef TARVEX_PLATFORM_QVTCPT41_SERVER_DAEMON_LOOP_H
#define TARVEX_PLATFORM_QVTCPT41_SERVER_DAEMON_LOOP_H

#include <string>

namespace qvserver {

struct DaemonOptions {
  std::string root;    // the store
  std::string socket;  // the socket's path
  bool create = false; // make a single-user store where the folder has none
};

// Serves until asked to end; the exit status of the program.  Prints
// "qvserverd ready PATH" on standard output once it listens.
int run_daemon(const DaemonOptions& options);

// True when a server answers on the socket (a round trip of kHello),
// within about a second.
bool server_answers(const std::string& socket_path);

}  // namespace qvserver

#endif

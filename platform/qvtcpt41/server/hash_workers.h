// The daemon's password hashes, computed by a few worker threads so that
// the poll loop serves other connections meanwhile.  A job is a password,
// a hash to compare it with (or none: a hash of the password is made) and
// the session it belongs to; the loop learns of finished jobs through a
// descriptor that turns readable.
#ifndef TARVEX_PLATFORM_QVTCPT41_SERVER_HASH_WORKERS_H
#define TARVEX_PLATFORM_QVTCPT41_SERVER_HASH_WORKERS_H

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvserver {

class HashWorkers {
 public:
  struct Done {
    uint32_t session;
    bool matches;      // compared: equal; made: a hash was made
    std::string made;  // the hash made
  };

  // Starts the threads, which make hashes at the cost given (0: the
  // library's, as hash_password takes it); wake_fd() is -1 when that failed.
  explicit HashWorkers(unsigned threads, unsigned long cost = 0);
  ~HashWorkers();
  HashWorkers(const HashWorkers&) = delete;
  HashWorkers& operator=(const HashWorkers&) = delete;

  // Readable while finished jobs wait to be taken.
  int wake_fd() const { return wake_fd_; }
  // Takes the password (wiped here once compared).
  void submit(uint32_t session, std::string&& password, std::string&& hash);
  std::vector<Done> take_done();

 private:
  struct Job {
    uint32_t session;
    std::string password, hash;
  };
  void work();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
  std::vector<Done> done_;
  bool stop_ = false;
  unsigned long cost_;
  int wake_fd_ = -1;
  std::vector<std::thread> threads_;
};

}  // namespace qvserver

#endif

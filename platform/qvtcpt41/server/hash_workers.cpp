/*
 * Runs password hashing on background threads. Submitted jobs wait in a queue under one mutex; a
 * worker takes the oldest, hashes or compares without the lock, stores the result and signals an
 * eventfd. The receiving thread then collects all results at once.
 */
#include "platform/qvtcpt41/server/hash_workers.h"

#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>

#include "platform/qvtcpt41/server/logons.h"

namespace qvserver {

HashWorkers::HashWorkers(unsigned threads, unsigned long cost) : cost_(cost) {
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_fd_ < 0) return;
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

HashWorkers::~HashWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  ready_.notify_all();
  for (std::thread& t : threads_) t.join();
  // The workers have been joined, so no lock is needed; jobs still queued are dropped unhashed.
  for (Job& j : jobs_) wipe(j.password);
  if (wake_fd_ >= 0) close(wake_fd_);
}

void HashWorkers::submit(uint32_t session, std::string&& password, std::string&& hash) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(Job{session, std::move(password), std::move(hash)});
  }
  ready_.notify_one();
}

std::vector<HashWorkers::Done> HashWorkers::take_done() {
  // Reading resets the counter, and must come before the results are taken: a job finishing in
  // between leaves the descriptor readable, whereas the reverse order could clear its signal and
  // strand its result.
  uint64_t count;
  (void)!read(wake_fd_, &count, sizeof count);
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Done> out;
  out.swap(done_);
  return out;
}

void HashWorkers::work() {
  // Below the loop's own thread: on a busy machine a hash may wait, the
  // answers to the other clients should not.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ready_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (stop_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    std::string made = job.hash.empty() ? hash_password(job.password, cost_) : std::string();
    bool matches = job.hash.empty() ? !made.empty() : password_matches(job.password, job.hash);
    wipe(job.password);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_.push_back(Done{job.session, matches, std::move(made)});
    }
    uint64_t one = 1;
    (void)!write(wake_fd_, &one, sizeof one);
  }
}

}  // namespace qvserver

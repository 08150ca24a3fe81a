#pragma once
// The bounded worker pool that runs the account work: password hashing and
// verification (deliberately slow and memory-hungry) and the account
// database calls around them, off the connection threads.
//
// Invariants:
//  - At most `workers` jobs run at once, so the memory password hashing
//    takes is bounded by workers x the hash's memory limit, however many
//    logins arrive together.
//  - At most `queueLimit` jobs wait; submit() refuses beyond that and the
//    caller answers "busy" at once instead of piling up work.
//  - stop() (and the destructor) lets running jobs finish, drops the
//    waiting ones without running them, and joins the workers.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tessaly::server {

class PasswordPool {
 public:
  using Job = std::function<void()>;

  PasswordPool(unsigned workers, std::size_t queueLimit);
  ~PasswordPool();
  PasswordPool(const PasswordPool&) = delete;
  PasswordPool& operator=(const PasswordPool&) = delete;

  // False when the queue is full or the pool has stopped; the job is then
  // not run.
  bool submit(Job job);
  void stop();

  unsigned workers() const { return static_cast<unsigned>(threads_.size()); }

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  std::size_t queueLimit_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Password hashes in libsodium's self-describing text form (Argon2id with
// its parameters and salt inside), so the parameters can change later
// without invalidating the stored hashes.
struct HashCost {
  unsigned long long opslimit;
  std::size_t memlimit;
};
// The cost the server uses: libsodium's "interactive" level (64 MiB, 2
// passes), sound for an online login that must answer in well under a
// second on a small machine.
HashCost DefaultHashCost();

// False only when the hash could not be computed (out of memory).
bool HashPassword(std::string_view password, const HashCost& cost, std::string* hash);
bool VerifyPassword(const std::string& hash, std::string_view password);

}  // namespace tessaly::server

/*
 * Runs queued jobs on a fixed set of worker threads and wraps libsodium's Argon2 text-form
 * hashing. Each worker loops in run(). submit appends a job under mutex_ and wakes one worker.
 * stop sets stopping_, takes the waiting jobs out, wakes all workers and joins them.
 */
#include "passwordpool.h"

#include <sodium.h>

#include <utility>

namespace tessaly::server {

PasswordPool::PasswordPool(unsigned workers, std::size_t queueLimit) : queueLimit_(queueLimit) {
  // With zero workers the pool still gets one thread, so accepted jobs can run.
  if (workers == 0) workers = 1;
  threads_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { run(); });
}

PasswordPool::~PasswordPool() { stop(); }

bool PasswordPool::submit(Job job) {
  {
    std::lock_guard lock(mutex_);
    // Only waiting jobs count toward the limit, because workers remove a job before running it.
    // With queueLimit 4 and four jobs waiting, a fifth submit returns false.
    if (stopping_ || queue_.size() >= queueLimit_) return false;
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void PasswordPool::stop() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(queue_);
  }
  wake_.notify_all();
  for (auto& t : threads_)
    if (t.joinable()) t.join();
  // Dropped jobs are destroyed here, outside the lock: their captures may
  // own connections whose destruction takes other locks.
}

void PasswordPool::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // A worker exits as soon as stopping_ is set, even if jobs are still queued.
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    // The job runs outside the lock, so other workers can take jobs and submit is not blocked.
    job();
  }
}

HashCost DefaultHashCost() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

bool HashPassword(std::string_view password, const HashCost& cost, std::string* hash) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), cost.opslimit, cost.memlimit) != 0)
    return false;
  hash->assign(out);
  return true;
}

bool VerifyPassword(const std::string& hash, std::string_view password) {
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace tessaly::server

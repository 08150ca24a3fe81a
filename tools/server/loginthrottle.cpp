#include "loginthrottle.h"

#include <algorithm>

namespace tessaly::server {

LoginThrottle::Duration LoginThrottle::spacing(int failures) const {
  if (failures < policy_.freeFailures) return Duration{0};
  const int doublings = std::min(failures - policy_.freeFailures, 30);
  const auto d = policy_.firstDelay.count() << doublings;
  return Duration{std::min<long long>(d, policy_.maxDelay.count())};
}

LoginThrottle::Entry& LoginThrottle::touch(const std::string& account, Clock::time_point now) {
  prune(now);
  auto [it, inserted] = entries_.try_emplace(account);
  Entry& e = it->second;
  if (inserted)
    order_.push_back(account);
  else
    order_.splice(order_.end(), order_, e.age);
  e.age = std::prev(order_.end());
  e.touched = now;
  return e;
}

bool LoginThrottle::reserve(const std::string& account, Clock::time_point now, Duration* wait) {
  *wait = Duration{0};
  std::lock_guard lock(mutex_);
  Entry& e = touch(account, now);
  if (e.pending >= policy_.maxInFlight) return false;
  // Attempt number failures + pending keeps its spacing from the slot of
  // the attempt before it. Attempts still being checked count only once
  // the account has failed: many correct logins at once (one account on
  // several computers) are not held back.
  const Duration step = spacing(e.failures + (e.failures > 0 ? e.pending : 0));
  const auto slot = step.count() > 0 ? std::max(now, e.lastSlot + step) : std::max(now, e.lastSlot);
  const auto held = std::chrono::duration_cast<Duration>(slot - now);
  if (held > policy_.maxWait) return false;
  e.lastSlot = slot;
  *wait = held;
  ++e.pending;
  return true;
}

void LoginThrottle::failed(const std::string& account, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  Entry& e = touch(account, now);
  if (e.pending > 0) --e.pending;
  ++e.failures;
  // The next attempt's spacing counts from the end of this one.
  e.lastSlot = std::max(e.lastSlot, now);
}

void LoginThrottle::succeeded(const std::string& account) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(account);
  if (it == entries_.end()) return;
  // Other attempts of the account still in flight end against a fresh
  // record; a correct password clears the guessing history.
  it->second.failures = 0;
  endAttempt(it);
}

void LoginThrottle::release(const std::string& account) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(account);
  if (it != entries_.end()) endAttempt(it);
}

void LoginThrottle::endAttempt(std::unordered_map<std::string, Entry>::iterator it) {
  Entry& e = it->second;
  if (e.pending > 0) --e.pending;
  if (e.failures == 0 && e.pending == 0) {
    order_.erase(e.age);
    entries_.erase(it);
  }
}

std::size_t LoginThrottle::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

void LoginThrottle::prune(Clock::time_point now) {
  while (!order_.empty()) {
    auto it = entries_.find(order_.front());
    const bool stale = now - it->second.touched > policy_.forget;
    if (!stale && entries_.size() < policy_.maxEntries) break;
    entries_.erase(it);
    order_.pop_front();
  }
}

}  // namespace tessaly::server

#pragma once
// Slows down guessing: after a few consecutive failed logins of one account,
// its further attempts are spaced out, the spacing doubling with each
// failure up to a cap. A success clears the account's record.
//
// Attempts take turns: each one reserves the next free slot, and once an
// account has failed, its attempts still being checked count as failures
// until they end, so many connections guessing in parallel gain nothing
// over one. At most maxInFlight attempts of one account are checked at
// once, which bounds the first burst of guesses. An attempt whose slot lies
// beyond maxWait, or past maxInFlight, is refused at once rather than
// held, which keeps the number of waiting attempts bounded.
//
// Every reserve() that returns true is ended by exactly one of failed(),
// succeeded() or release() (the attempt was never checked).
//
// Unknown names are throttled the same way as real ones, so the throttle
// tells nobody which names exist. The table forgets an account after
// `forget` without failures and never holds more than `maxEntries`
// accounts (the oldest are dropped first), so a flood of invented names
// cannot grow it without bound.
#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tessaly::server {

class LoginThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  using Duration = std::chrono::milliseconds;

  struct Policy {
    int freeFailures = 3;           // failures before any delay
    Duration firstDelay{1000};      // spacing after freeFailures failures
    Duration maxDelay{30000};       // the spacing never grows past this
    Duration maxWait{60000};        // an attempt is never held longer
    int maxInFlight = 8;            // attempts of one account checked at once
    Duration forget{15 * 60 * 1000};
    std::size_t maxEntries = 100000;
  };

  LoginThrottle() : LoginThrottle(Policy{}) {}
  explicit LoginThrottle(Policy policy) : policy_(policy) {}

  // How long this attempt must wait before the password is checked; false
  // when it would wait longer than maxWait (refuse it now).
  bool reserve(const std::string& account, Clock::time_point now, Duration* wait);
  void failed(const std::string& account, Clock::time_point now);
  void succeeded(const std::string& account);
  void release(const std::string& account);

  std::size_t size() const;

 private:
  struct Entry {
    int failures = 0;
    int pending = 0;  // reserved attempts not yet ended
    Clock::time_point lastSlot{};  // when the latest attempt was let through
    Clock::time_point touched{};
    std::list<std::string>::iterator age;
  };
  Duration spacing(int failures) const;
  Entry& touch(const std::string& account, Clock::time_point now);
  void endAttempt(std::unordered_map<std::string, Entry>::iterator it);
  void prune(Clock::time_point now);

  Policy policy_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> order_;  // least recently touched first
};

}  // namespace tessaly::server

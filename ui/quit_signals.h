// SIGTERM, SIGINT and SIGHUP end the game as a quit from its menu does: the
// signal handler only writes the signal's number into a pipe, and the main
// thread, where the pipe's reading end is watched, runs the program's
// ordered end. A second signal of the same kind while that runs ends the
// program at once (the handlers fall back to the system's).
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace zolvane {

class TQuitSignals {
 public:
  // Installs the handlers; one object at a time.
  TQuitSignals();
  // Gives the handlers back as they were.
  ~TQuitSignals();
  TQuitSignals(const TQuitSignals&) = delete;
  TQuitSignals& operator=(const TQuitSignals&) = delete;

  // What runs on the main thread for a signal (its number). A signal that
  // came before a handler was set waits for it.
  void SetHandler(std::function<void(int)> handler);
  bool Installed() const { return installed_; }

 private:
  void Drain();

  bool installed_ = false;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void(int)> handler_;
  int pending_ = 0;
};

}  // namespace zolvane

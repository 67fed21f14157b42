// The program's hold on the desktop while its full-screen window is in
// front: the screen saver and the display's power saving are held off
// through the desktop's screen-saver service, where the session has one.
// Taking and giving back are idempotent (taking twice keeps one hold), and
// the desktop gives the hold back by itself should the program end without
// it. No desktop here lets a program lock the task-switching keys for the
// whole system: the game's own keys and the desktop's still switch away,
// and the game answers that as a switch away.
#pragma once

#include <cstdint>

namespace zolvane {

class TSystemLock {
 public:
  TSystemLock() = default;
  ~TSystemLock() { Unlock(); }
  TSystemLock(const TSystemLock&) = delete;
  TSystemLock& operator=(const TSystemLock&) = delete;

  void Lock();
  void Unlock();
  bool Locked() const { return locked_; }
  // Whether the desktop took the hold (a session with a screen-saver
  // service).
  bool Held() const { return cookie_ != 0; }

 private:
  bool locked_ = false;
  uint32_t cookie_ = 0;
};

}  // namespace zolvane

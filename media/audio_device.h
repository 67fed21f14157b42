// What the music player and the clip player share: a hold on the mixer's
// audio device, the modes of a media player, and the volume steps of the
// settings screen.
//
// The mixer counts its opens: a hold takes a share of the device when the
// sound layer (or another hold) has it open already, and opens it itself
// otherwise, so that the music of the intro and the logo clip play before
// the game's sounds are set up, and the device closes only when the last
// holder lets go.
#pragma once

#include <string>

namespace zolvane::media {

// The modes a media player reports.
enum class TPlayerMode {
  NotReady,  // nothing open (or opening failed)
  Stopped,   // open, not playing: not started yet, ended, or stopped
  Playing,
  Paused,
};

class TAudioDeviceHold {
 public:
  TAudioDeviceHold() = default;
  ~TAudioDeviceHold() { Release(); }
  TAudioDeviceHold(const TAudioDeviceHold&) = delete;
  TAudioDeviceHold& operator=(const TAudioDeviceHold&) = delete;

  // Takes a share of the device (opening it when nobody has). False, with
  // the device's reason in reason, when there is no device.
  bool Acquire(std::string& reason);
  void Release();
  bool Held() const { return held_; }

 private:
  bool held_ = false;
};

// The mixer volume (0 to 128) of a volume setting 0 to 20: the settings
// screen's eleven steps, (v div 2) * 5957 of 65535. Out-of-range settings
// are clamped.
int MixerVolume(int setting);

}  // namespace zolvane::media

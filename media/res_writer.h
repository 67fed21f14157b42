// Builds resource archives in the layout the game reads (see res_archive.h).
// The data builder packs "graphics.res", "sounds.res" and "engine.res" with
// it; the tests make small archives with it.
//
//   TResArchiveWriter w;
//   w.Add("bmp\\bg\\mainfon", kResKindBmp, EncodeBmp24(800, 600, rgb));
//   w.Add("snd\\snd1", kResKindWav, BuildPcmWave(22050, 1, 16, samples));
//   w.Add("Sounds.dat", kResKindNone, soundsStream);
//   std::string bytes = w.Build();       // or w.WriteFile(path)
//
// Names are given as the game asks for them (code page 1251, components
// separated by "\"); they are stored with A..Z folded to lower case, since
// every look-up folds the requested name that way. Path components are
// shared in the name table. The file images follow the directory in the
// order they were added. Add refuses what the reader could not find again:
// an empty name or component, a component over 255 bytes, more than 255
// components, a name given twice (after folding), an image of 2 GiB or more.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "media/res_archive.h"

namespace zolvane::media {

class TResArchiveWriter {
 public:
  // Throws std::invalid_argument for a name the archive cannot hold.
  void Add(std::string_view name, uint8_t kind, std::string bytes);
  size_t Count() const { return entries_.size(); }
  // The whole archive. Throws std::logic_error when nothing was added (the
  // reader needs at least one entry) or the archive would pass 2 GiB.
  std::string Build() const;
  // Build, written atomically.
  bool WriteFile(const std::filesystem::path& path) const;

  // Header and lead bytes are not interpreted by the reader; they are
  // written as zero.
 private:
  struct Entry {
    std::string name;
    std::vector<std::string> parts;
    uint8_t kind;
    std::string bytes;
  };
  std::vector<Entry> entries_;
};

}  // namespace zolvane::media

/*
 * Loads the three game archives and the engine objects once per process, on the first Get call.
 * Failures while opening them are kept as text in each archive's error or in loadError, so a test
 * can report them instead of the constructor throwing. Pictures are decoded later, on first
 * request, from the graphics archive.
 */
#include "tools/databuild/tests/data_fixture.h"

#include "base/files.h"

namespace zolvane::databuild {

namespace {

Archive OpenArchive(const std::string& file) {
  Archive a;
  auto bytes = ReadWholeFile(GameData::Dir() / file, 256u << 20);
  if (!bytes) {
    a.error = "cannot read " + (GameData::Dir() / file).string();
    return a;
  }
  a.bytes = std::move(*bytes);
  try {
    auto src = media::MemorySource(a.bytes);
    std::vector<std::string> names;
    media::ReadResDirectory(*src, names, a.entries);
  } catch (const std::exception& ex) {
    a.error = file + ": " + ex.what();
    // A throw partway through may leave some entries filled in; clearing them makes Entry find
    // nothing, though bytes keeps the file.
    a.entries.clear();
  }
  return a;
}

}  // namespace

std::optional<std::string> Archive::Entry(const std::string& name) const {
  std::string key = media::LowerResName(name);
  for (const auto& e : entries)
    if (e.Name == key) return bytes.substr(static_cast<size_t>(e.Offset), static_cast<size_t>(e.Size));
  return std::nullopt;
}

GameData::GameData() {
  engine = OpenArchive("engine.res");
  graphics = OpenArchive("graphics.res");
  sounds = OpenArchive("sounds.res");
  try {
    // The program's own loading path: every kind's stream asked for by its
    // stream name and found lower-cased in the archive.
    objects.LoadEngineObjects(true, [&](std::string_view stream) { return engine.Entry(std::string(stream)); });
  } catch (const std::exception& ex) {
    loadError = ex.what();
  }
}

const GameData& GameData::Get() {
  static const GameData data;
  return data;
}

const media::TBitmap565* GameData::Picture(const std::string& name) const {
  auto it = pictures_.find(name);
  if (it != pictures_.end()) return it->second.get();
  std::unique_ptr<media::TBitmap565> pic;
  if (auto bytes = graphics.Entry(name)) {
    try {
      pic = std::make_unique<media::TBitmap565>(media::DecodeBmp(*bytes));
    } catch (const std::exception&) {
    }
  }
  // Null is stored too, so an absent or undecodable picture is not tried again. The key is the
  // name as given, so "A" and "a" are cached separately.
  return (pictures_[name] = std::move(pic)).get();
}

}  // namespace zolvane::databuild

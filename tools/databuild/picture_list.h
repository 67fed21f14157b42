// The picture list the picture generator writes beside its pictures
// (pictures.txt): one line per picture, "name<TAB>width<TAB>height<TAB>keyed",
// the game name with backslashes ("bmp\bg\mainfon"). It is the only source
// of picture sizes for the engine data.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zolvane::databuild {

struct PictureInfo {
  std::string name;
  int width = 0;
  int height = 0;
  bool keyed = false;
};

class PictureList {
 public:
  // Parses the list; malformed lines and repeated names go to *errors.
  static PictureList Parse(std::string_view text, std::vector<std::string>* errors);

  // Look-up ignoring A-Z letter case, as the archive does.
  const PictureInfo* Find(std::string_view name) const;
  const std::vector<PictureInfo>& All() const { return all_; }

 private:
  std::vector<PictureInfo> all_;
  std::map<std::string, size_t> index_;  // lower-cased name -> position
};

// Where the generator put a picture: outdir/bmp/bg/mainfon.bmp for
// "bmp\bg\mainfon".
std::filesystem::path PictureFile(const std::filesystem::path& outdir, std::string_view name);

// A-Z folded to lower case, nothing else: how archive entries are named.
std::string FoldAsciiLower(std::string_view s);

}  // namespace zolvane::databuild

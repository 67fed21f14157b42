/*
 * Turns the tab-separated picture list into records that can be found by name in either letter
 * case. Parse keeps the records in file order and maps each folded name to its position; Find
 * folds its argument the same way, so both must go on using FoldAsciiLower. A bad line is reported
 * and skipped, and reading goes on.
 */
#include "tools/databuild/picture_list.h"

#include <charconv>

namespace zolvane::databuild {

std::string FoldAsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

PictureList PictureList::Parse(std::string_view text, std::vector<std::string>* errors) {
  PictureList list;
  int lineNo = 0;
  size_t pos = 0;
  // Reads lineNo by reference, so it names the line being parsed; with a null errors pointer bad
  // lines are dropped silently.
  auto fail = [&](const std::string& why) {
    if (errors) errors->push_back("pictures.txt line " + std::to_string(lineNo) + ": " + why);
  };
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // Done before the blank-line test and the split; a CR left on would make the keyed field fail
    // as a number.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string_view> f;
    size_t p = 0;
    while (true) {
      size_t t = line.find('\t', p);
      f.push_back(line.substr(p, t == std::string_view::npos ? std::string_view::npos : t - p));
      if (t == std::string_view::npos) break;
      p = t + 1;
    }
    if (f.size() < 4) {
      fail("expected name, width, height and keyed");
      continue;
    }
    PictureInfo info;
    info.name = std::string(f[0]);
    int keyed = -1;
    auto num = [](std::string_view s, int* v) {
      auto [q, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
      // The whole field must be used up, so "10x" fails, as do an empty field and a value too
      // large for int.
      return ec == std::errc() && q == s.data() + s.size();
    };
    if (info.name.empty() || !num(f[1], &info.width) || !num(f[2], &info.height) || !num(f[3], &keyed) ||
        info.width <= 0 || info.height <= 0 || keyed < 0 || keyed > 1) {
      fail("bad picture line");
      continue;
    }
    info.keyed = keyed == 1;
    std::string key = FoldAsciiLower(info.name);
    if (list.index_.count(key)) {
      fail("picture \"" + info.name + "\" listed twice");
      continue;
    }
    // Taken before the push_back, so size() is the new record's position. Positions stay valid
    // when the vector grows; pointers would not.
    list.index_[key] = list.all_.size();
    list.all_.push_back(std::move(info));
  }
  return list;
}

const PictureInfo* PictureList::Find(std::string_view name) const {
  auto it = index_.find(FoldAsciiLower(name));
  return it == index_.end() ? nullptr : &all_[it->second];
}

std::filesystem::path PictureFile(const std::filesystem::path& outdir, std::string_view name) {
  std::string rel(name);
  for (char& c : rel)
    if (c == '\\') c = '/';
  return outdir / (rel + ".bmp");
}

}  // namespace zolvane::databuild

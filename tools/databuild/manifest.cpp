/*
 * Reads the manifest text into lists of typed records, one line at a time. ParseManifest cuts out
 * a line, SplitManifestLine breaks it into words, and a fresh LineParser reads the options and
 * remembers whether anything was wrong. A record joins its list only if its line had no fault, yet
 * parsing goes on so that later faults are reported as well. Whether names refer to anything is
 * not tested here; the Find methods serve the code that does so afterwards.
 */
#include "tools/databuild/manifest.h"

#include <charconv>
#include <map>

namespace zolvane::databuild {

namespace {

// Exact, case-sensitive search in which the first match wins. The pointer leads into the vector,
// so it is good only until that list changes.
template <class T>
const T* FindByName(const std::vector<T>& list, std::string_view name) {
  for (const T& x : list)
    if (x.name == name) return &x;
  return nullptr;
}

// Accepts a number only if it fills the whole text: "-5" passes, while "12a", "+5", " 5" and
// values too large for an int fail. *out may have been written even on failure, as with "12a".
bool ParseInt(std::string_view s, int* out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && p == s.data() + s.size();
}

// "x,y" with "c" allowed for either part when centring is allowed.
bool ParsePair(std::string_view s, bool allowCentre, Placement* at) {
  // Splitting at the first comma leaves "2,3" as the second part of "1,2,3", which then fails as a
  // number. "c,40" sets centreX and y = 40. On failure *at may be half filled.
  size_t comma = s.find(',');
  if (comma == std::string_view::npos) return false;
  std::string_view xs = s.substr(0, comma), ys = s.substr(comma + 1);
  if (allowCentre && xs == "c") {
    at->centreX = true;
  } else if (!ParseInt(xs, &at->x)) {
    return false;
  }
  if (allowCentre && ys == "c") {
    at->centreY = true;
  } else if (!ParseInt(ys, &at->y)) {
    return false;
  }
  return true;
}

// The options of a line after its kind and name: key=value pairs and flags.
struct Options {
  std::map<std::string, std::string> values;
  std::vector<std::string> flags;
};

// Made anew for each line. One call to Error marks the line as bad for good, even when errors is
// null and the message itself is dropped.
class LineParser {
 public:
  LineParser(int line, std::vector<std::string>* errors) : line_(line), errors_(errors) {}

  void Error(const std::string& why) {
    ok_ = false;
    if (errors_) errors_->push_back("line " + std::to_string(line_) + ": " + why);
  }
  bool ok() const { return ok_; }

  // Sorts words from index from onwards into flags and key=value pairs. Unknown or repeated ones
  // are reported but still stored, so the scan reaches the end of the line; the caller must test
  // ok() before keeping the result.
  Options Split(const std::vector<std::string>& words, size_t from, std::initializer_list<const char*> keys,
                std::initializer_list<const char*> flags) {
    Options o;
    for (size_t i = from; i < words.size(); ++i) {
      const std::string& w = words[i];
      // Only the first equals sign separates, so a value may contain more of them.
      size_t eq = w.find('=');
      if (eq == std::string::npos) {
        bool known = false;
        for (const char* f : flags) known |= w == f;
        if (!known) Error("unknown word \"" + w + "\"");
        o.flags.push_back(w);
        continue;
      }
      std::string key = w.substr(0, eq);
      bool known = false;
      for (const char* k : keys) known |= key == k;
      if (!known) {
        Error("unknown option \"" + key + "\"");
      } else if (o.values.count(key)) {
        Error("option \"" + key + "\" given twice");
      }
      o.values[key] = w.substr(eq + 1);
    }
    return o;
  }

  // Tests that the key is present, not that it has a value: "file=" passes and returns an empty
  // string.
  std::string Required(const Options& o, const char* key) {
    auto it = o.values.find(key);
    if (it == o.values.end()) {
      Error(std::string("missing ") + key + "=");
      return {};
    }
    return it->second;
  }

  // Absent and empty look the same to the caller.
  static std::string Optional(const Options& o, const char* key) {
    auto it = o.values.find(key);
    return it == o.values.end() ? std::string() : it->second;
  }

  // Exactly one of at= and rel= must be given. Where rel= is not allowed it counts as a missing
  // at=.
  Placement Place(const Options& o, bool allowRelative) {
    Placement at;
    auto abs = o.values.find("at");
    auto rel = o.values.find("rel");
    if (abs != o.values.end() && rel != o.values.end()) {
      Error("both at= and rel=");
    } else if (abs != o.values.end()) {
      if (!ParsePair(abs->second, true, &at)) Error("bad position \"" + abs->second + "\"");
    } else if (rel != o.values.end() && allowRelative) {
      at.mode = Placement::Mode::kSceneRelative;
      // An offset from the background has no centre to refer to, so "c" is refused here;
      // ResolveButton relies on that.
      if (!ParsePair(rel->second, false, &at)) Error("bad position \"" + rel->second + "\"");
    } else {
      Error("missing at=");
    }
    return at;
  }

 private:
  int line_;
  std::vector<std::string>* errors_;
  bool ok_ = true;
};

}  // namespace

const ManifestScene* Manifest::FindScene(std::string_view n) const { return FindByName(scenes, n); }
const ManifestButton* Manifest::FindButton(std::string_view n) const { return FindByName(buttons, n); }
const ManifestAction* Manifest::FindAction(std::string_view n) const { return FindByName(actions, n); }
const ManifestBitmap* Manifest::FindBitmap(std::string_view n) const { return FindByName(bitmaps, n); }
const ManifestSound* Manifest::FindSound(std::string_view n) const { return FindByName(sounds, n); }

// Quotes may open in the middle of a word and are dropped, so run="torg1 +" becomes the single
// word run=torg1 +. There is no escape for a quote inside quotes.
std::vector<std::string> SplitManifestLine(std::string_view line, bool* unclosed) {
  std::vector<std::string> words;
  std::string cur;
  bool inWord = false, quoted = false;
  for (char ch : line) {
    if (quoted) {
      if (ch == '"') {
        quoted = false;
      } else {
        cur.push_back(ch);
      }
      continue;
    }
    // Reached only outside quotes, so a quoted # is kept. An unquoted one starts a comment even in
    // the middle of a word.
    if (ch == '#') break;
    if (ch == '"') {
      quoted = true;
      // Marks a word as begun even if nothing follows, so that "" yields an empty word instead of
      // vanishing.
      inWord = true;
    } else if (ch == ' ' || ch == '\t' || ch == '\r') {
      if (inWord) words.push_back(std::move(cur));
      cur.clear();
      inWord = false;
    } else {
      cur.push_back(ch);
      inWord = true;
    }
  }
  // The last word has no blank after it and is stored here.
  if (inWord) words.push_back(std::move(cur));
  if (unclosed) *unclosed = quoted;
  return words;
}

Manifest ParseManifest(std::string_view text, std::vector<std::string>* errors) {
  Manifest m;
  int lineNo = 0;
  size_t pos = 0;
  // The test includes text.size() so that a last line without a newline is read. After it, pos is
  // size + 1 and the loop ends; text ending in a newline just gives one more blank line.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    // Counts blank and comment lines too, so messages match what an editor shows.
    ++lineNo;
    LineParser lp(lineNo, errors);
    bool unclosed = false;
    std::vector<std::string> w = SplitManifestLine(raw, &unclosed);
    if (unclosed) lp.Error("unclosed quote");
    if (w.empty()) continue;
    if (w.size() < 2) {
      lp.Error("\"" + w[0] + "\" without a name");
      continue;
    }
    const std::string& kind = w[0];
    if (kind == "sound") {
      ManifestSound s{w[1], w.size() > 2 ? w[2] : "", false, lineNo};
      // The file is given by place, not by key. Refusing an equals sign catches a line that wrote
      // it as an option.
      if (s.file.empty() || s.file.find('=') != std::string::npos) lp.Error("sound without a file");
      // Called only for its error messages; the flag itself is picked up by the loop below.
      lp.Split(w, 3, {}, {"looped"});
      for (size_t i = 3; i < w.size(); ++i) s.looped |= w[i] == "looped";
      if (lp.ok()) m.sounds.push_back(s);
    } else if (kind == "action") {
      Options o = lp.Split(w, 2, {"sound", "run"}, {});
      ManifestAction a{w[1], LineParser::Optional(o, "sound"), LineParser::Optional(o, "run"), lineNo};
      if (lp.ok()) m.actions.push_back(a);
    } else if (kind == "bitmap") {
      Options o = lp.Split(w, 2, {"file", "at"}, {});
      // Braces evaluate from left to right, so a missing file= is reported before a bad position.
      ManifestBitmap b{w[1], lp.Required(o, "file"), lp.Place(o, false), lineNo};
      if (lp.ok()) m.bitmaps.push_back(b);
    } else if (kind == "scene") {
      Options o = lp.Split(w, 2, {"bg"}, {});
      ManifestScene s{w[1], lp.Required(o, "bg"), lineNo};
      if (lp.ok()) m.scenes.push_back(s);
    } else if (kind == "button") {
      Options o = lp.Split(w, 2, {"scene", "file", "at", "rel", "states", "hover", "press"}, {"disabled"});
      ManifestButton b;
      b.name = w[1];
      b.line = lineNo;
      // The key must be written even for a parked button, as scene= with nothing after it, so that
      // leaving it out by mistake is noticed.
      if (!o.values.count("scene")) lp.Error("missing scene=");
      b.scene = LineParser::Optional(o, "scene");
      b.file = lp.Required(o, "file");
      b.at = lp.Place(o, true);
      // Without states= the record keeps its default. The range is left to CheckManifest, which
      // refuses values below 1.
      if (o.values.count("states") && !ParseInt(o.values["states"], &b.states)) lp.Error("bad states=");
      for (const auto& f : o.flags) b.enabled &= f != "disabled";
      b.hover = LineParser::Optional(o, "hover");
      b.press = LineParser::Optional(o, "press");
      if (lp.ok()) m.buttons.push_back(b);
    } else if (kind == "key") {
      Options o = lp.Split(w, 2, {"codes"}, {});
      ManifestKey k{w[1], {}, lineNo};
      std::string codes = lp.Required(o, "codes");
      size_t p = 0;
      // For "13,32" p goes 0, 3, 6 and the loop ends past the length of 5. The <= makes a trailing
      // comma yield an empty, refused code. Empty text skips the loop, so a missing codes= is not
      // reported twice.
      while (!codes.empty() && p <= codes.size()) {
        size_t c = codes.find(',', p);
        if (c == std::string::npos) c = codes.size();
        int v = 0;
        if (!ParseInt(std::string_view(codes).substr(p, c - p), &v) || v < 1 || v > 255) {
          lp.Error("bad key code in \"" + codes + "\"");
          break;
        }
        k.codes.push_back(v);
        p = c + 1;
      }
      if (lp.ok()) m.keys.push_back(k);
    } else {
      lp.Error("unknown kind \"" + kind + "\"");
    }
  }
  return m;
}

}  // namespace zolvane::databuild

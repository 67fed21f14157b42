// The standard output of a program a test drives, split into whole lines as
// it arrives; a line still being written waits in `partial` for its end.
#pragma once

#include <QByteArray>

#include <string>
#include <vector>

namespace zolvane::net::testing {

inline void AppendOutputLines(const QByteArray& bytes, std::string& partial, std::vector<std::string>& lines) {
  partial += bytes.toStdString();
  for (size_t nl; (nl = partial.find('\n')) != std::string::npos;) {
    lines.push_back(partial.substr(0, nl));
    partial.erase(0, nl + 1);
  }
}

}  // namespace zolvane::net::testing

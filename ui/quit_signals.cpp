#include "ui/quit_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <csignal>

#include <cerrno>

namespace zolvane {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];

void OnSignal(int signo) {
  const int saved = errno;
  const unsigned char b = static_cast<unsigned char>(signo);
  // Nothing but the write: it is all a handler may do safely.
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &b, 1);
  errno = saved;
}

}  // namespace

TQuitSignals::TQuitSignals() {
  if (g_pipe[0] >= 0) return;  // another object has them
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_pipe[0] = g_pipe[1] = -1;
    return;
  }
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // A second signal while the first is handled finds the system's own
    // handler again and ends the program at once.
    sa.sa_flags = SA_RESTART | SA_RESETHAND;
    ::sigaction(kSignals[i], &sa, &g_previous[i]);
  }
  installed_ = true;
  notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });
}

TQuitSignals::~TQuitSignals() {
  if (!installed_) return;
  notifier_.reset();
  for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

void TQuitSignals::SetHandler(std::function<void(int)> handler) {
  handler_ = std::move(handler);
  if (handler_ && pending_ != 0) {
    const int signo = pending_;
    pending_ = 0;
    handler_(signo);
  }
}

void TQuitSignals::Drain() {
  unsigned char b = 0;
  int last = 0;
  while (::read(g_pipe[0], &b, 1) == 1) last = b;
  if (last == 0) return;
  if (handler_) handler_(last);
  else pending_ = last;
}

}  // namespace zolvane

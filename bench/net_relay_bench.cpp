// Messages a second from one client to another through the host (two TCP
// hops, the host's reading, stamping and relaying, both ends' event queues),
// beside the same frames written through one bare loopback TCP pair and
// only counted at the far end. All in one process and one event loop, so
// the figures are the cost of the work, not of the scheduling of three
// processes. The host's flood limits are off: they are policy, not cost.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <string>

#include "net/protocol.h"
#include "net/session.h"

using namespace zolvane::net;

namespace {

constexpr int kBatch = 1000;

QCoreApplication& App() {
  static int argc = 1;
  static char arg0[] = "net_relay_bench";
  static char* argv[] = {arg0, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

void PumpUntil(const std::function<bool()>& cond) {
  while (!cond()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

struct TRelay {
  TNetSession host, a, b;
  size_t received = 0;
  size_t bytes = 0;
  TRelay() {
    App();
    THostOptions o;
    o.Port = 0;
    o.BindAddress = "127.0.0.1";
    o.MaxFramesPerSecond = 0;
    o.MaxBytesPerSecond = 0;
    o.MaxOutputBytes = size_t{256} << 20;
    host.Host(o, "Bench&Company", "Host");
    TJoinOptions j;
    j.Address = "127.0.0.1";
    j.Port = host.Port();
    j.MaxOutputBytes = size_t{256} << 20;
    b.SetEventHandler([this](const TNetEvent& e) {
      if (e.Kind == TNetEventKind::Message) {
        ++received;
        bytes += e.Data.size();
      }
    });
    a.Join(j, "Bench&Company", "A");
    PumpUntil([&] { return a.IsOpen(); });
    b.Join(j, "Bench&Company", "B");
    PumpUntil([&] { return b.IsOpen() && a.Players().size() == 3; });
  }
};

void BM_RelayedThroughHost(benchmark::State& state) {
  TRelay relay;
  const std::string payload(static_cast<size_t>(state.range(0)), 'x');
  const PlayerId to = relay.b.LocalId();
  for (auto _ : state) {
    size_t target = relay.received + kBatch;
    for (int i = 0; i < kBatch; ++i) relay.a.SendTo(to, payload);
    PumpUntil([&] { return relay.received >= target; });
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.SetBytesProcessed(state.iterations() * kBatch * static_cast<int64_t>(payload.size()));
}

void BM_BareSocketPair(benchmark::State& state) {
  App();
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  QTcpSocket sender;
  sender.connectToHost(QHostAddress::LocalHost, server.serverPort());
  PumpUntil([&] { return server.hasPendingConnections() && sender.state() == QAbstractSocket::ConnectedState; });
  std::unique_ptr<QTcpSocket> receiver(server.nextPendingConnection());
  sender.setSocketOption(QAbstractSocket::LowDelayOption, 1);
  receiver->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  size_t got = 0;
  char buf[64 * 1024];
  QObject::connect(receiver.get(), &QTcpSocket::readyRead, [&] {
    for (qint64 n; (n = receiver->read(buf, sizeof buf)) > 0;) got += static_cast<size_t>(n);
  });
  // The frame a client sends to the host for the same payload.
  const std::string payload(static_cast<size_t>(state.range(0)), 'x');
  const std::string frame = EncodeDataUp(12345, payload);
  for (auto _ : state) {
    size_t target = got + kBatch * frame.size();
    for (int i = 0; i < kBatch; ++i) sender.write(frame.data(), static_cast<qint64>(frame.size()));
    PumpUntil([&] { return got >= target; });
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.SetBytesProcessed(state.iterations() * kBatch * static_cast<int64_t>(payload.size()));
}

}  // namespace

BENCHMARK(BM_RelayedThroughHost)->Arg(16)->Arg(256)->Arg(4096)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSocketPair)->Arg(16)->Arg(256)->Arg(4096)->UseRealTime()->Unit(benchmark::kMillisecond);

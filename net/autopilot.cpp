/*
 * Lets a program on the other end of standard input and output work a Qt dialog. Input lines wait
 * in queue_, a timer hands them one by one to Run, and Run acts on the form's own widgets. A
 * second timer takes a snapshot of what the form shows and prints what differs from shown_. Detach
 * must come before the form is destroyed, since both timers use form_; after it, commands other
 * than "echo" and "quit" go to Afterwards. Everything runs from the Qt event loop, so nothing
 * happens until that loop turns.
 */
#include "net/autopilot.h"

#include <QApplication>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <vector>

#include "base/cp1251.h"
#include "net/lobby_widgets.h"
#include "net/net_form.h"

namespace zolvane::net {
namespace {

QString U(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// The action of a menu whose text path matches (sub-menus by their titles).
QAction* FindAction(QMenu* menu, const std::vector<std::string>& path, size_t at = 0) {
  // A null menu is a normal case: an entry without a sub-menu gives one when the path goes deeper.
  // The first entry with the right text decides, and later ones of the same name are not tried.
  if (!menu || at >= path.size()) return nullptr;
  for (QAction* a : menu->actions()) {
    if (a->text() != U(path[at])) continue;
    if (at + 1 == path.size()) return a;
    return FindAction(a->menu(), path, at + 1);
  }
  return nullptr;
}

// Takes null so that a FindAction result can be passed straight in. A missing entry and a disabled
// one both come back as false, which Run reports as REFUSED.
bool Trigger(QAction* a) {
  if (!a || !a->isEnabled()) return false;
  a->trigger();
  return true;
}

std::string RectText(const QRect& r) {
  return std::to_string(r.x()) + " " + std::to_string(r.y()) + " " + std::to_string(r.width()) + " " +
         std::to_string(r.height());
}

// Where a part of the dialog shows on the screen, for tests that point at
// it with the X server's own mouse: "dialog", "seat 1|2", "player <name>",
// or "menu <entry>" (an entry of a menu that is open).
std::string Where(TNetForm& f, const std::string& what) {
  if (what == "dialog") return RectText(f.frameGeometry());
  if (what == "seat 1" || what == "seat 2") {
    QWidget* seat = what == "seat 1" ? static_cast<QWidget*>(f.PLAI) : static_cast<QWidget*>(f.PLBI);
    return RectText(QRect(seat->mapToGlobal(QPoint(0, 0)), seat->size()));
  }
  if (what.rfind("player ", 0) == 0) {
    // Item rectangles are relative to the list's viewport, not to the list widget with its frame,
    // so the viewport does the mapping to the screen.
    for (int i = 0; i < f.PlayerList->count(); ++i) {
      QListWidgetItem* item = f.PlayerList->item(i);
      if (item->text() != U(what.substr(7))) continue;
      const QRect r = f.PlayerList->visualItemRect(item);
      return RectText(QRect(f.PlayerList->viewport()->mapToGlobal(r.topLeft()), r.size()));
    }
  }
  if (what.rfind("menu ", 0) == 0) {
    // An open menu is a top-level window of its own, so it is looked for among the application's
    // windows; this finds open sub-menus too.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* menu = qobject_cast<QMenu*>(w);
      if (!menu || !menu->isVisible()) continue;
      for (QAction* a : menu->actions())
        if (a->text() == U(what.substr(5))) {
          const QRect r = menu->actionGeometry(a);
          return RectText(QRect(menu->mapToGlobal(r.topLeft()), r.size())) + (a->isEnabled() ? " on" : " off");
        }
    }
  }
  return "none";
}

// click() on a disabled button does nothing and reports nothing, so the state is checked first to
// give the driver an answer. A button on a hidden page counts as not visible.
bool Click(QAbstractButton* b) {
  if (!b->isVisible() || !b->isEnabled()) return false;
  b->click();
  return true;
}

}  // namespace

// The notifier and both timers are children of this object and go with it.
TNetFormAutopilot::TNetFormAutopilot(TNetForm& form, QObject* parent) : QObject(parent), form_(&form) {
  input_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
  connect(input_, &QSocketNotifier::activated, this, [this] { ReadInput(); });
  runner_ = new QTimer(this);
  runner_->setInterval(5);
  connect(runner_, &QTimer::timeout, this, [this] { RunQueued(); });
  runner_->start();
  watcher_ = new QTimer(this);
  watcher_->setInterval(20);
  connect(watcher_, &QTimer::timeout, this, [this] { Watch(); });
  watcher_->start();
}

void TNetFormAutopilot::Print(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  // Standard output is normally block-buffered on a pipe; without the flush the driver would wait
  // for lines still held here.
  std::fflush(stdout);
}

void TNetFormAutopilot::Detach() {
  // A last pass while the form still exists, so that changes since the previous tick are printed.
  // The runner timer keeps going, as commands are still taken afterwards.
  if (form_) Watch();
  form_ = nullptr;
  watcher_->stop();
}

void TNetFormAutopilot::ReadInput() {
  char buf[4096];
  const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
  // Zero is the end of input and a negative count an error; both end the program. At the end of
  // input the descriptor stays readable, so a notifier left enabled would fire again and again.
  if (n <= 0) {
    // The driver is gone: so is the program.
    input_->setEnabled(false);
    // Queued rather than run at once, so that commands already received come first. An unfinished
    // line in partial_ is not run.
    queue_.push_back("quit");
    return;
  }
  partial_.append(buf, static_cast<size_t>(n));
  // A read may stop anywhere, even inside a UTF-8 character, so only whole lines are taken. "na"
  // followed by "me A\nnext\n" gives "name A" and "next".
  for (size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
    std::string line = partial_.substr(0, nl);
    partial_.erase(0, nl + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) queue_.push_back(line);
  }
}

void TNetFormAutopilot::RunQueued() {
  if (queue_.empty()) return;
  if (!form_) {
    // The game's commands: each on a call of its own, so that one that
    // waits in a nested wait of the game (a form, the chat line, an offer)
    // leaves the timer free to hand on the next, as a player's next click
    // comes while a form is up. (A timer is not run again while its own
    // call waits.)
    const std::string line = queue_.front();
    queue_.pop_front();
    // The lambda holds its own copy of the line, since the queue entry is already gone when it
    // runs.
    QMetaObject::invokeMethod(
        this, [this, line] { Run(line); }, Qt::QueuedConnection);
    return;
  }
  // The dialog's commands one at a time: a command that waits in a nested
  // loop (a search, a join) finishes before the next one starts.
  if (running_) return;
  // Set before Run, because a nested event loop inside Run can bring control back to this method.
  running_ = true;
  const std::string line = queue_.front();
  queue_.pop_front();
  Run(line);
  running_ = false;
}

void TNetFormAutopilot::Run(const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  std::string rest;
  std::getline(in, rest);
  // Just one space is removed, so "chat  hi" with two spaces sends " hi".
  if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);

  if (verb == "echo") return Print("ECHO " + rest);
  if (verb == "quit") {
    // "echo" and "quit" are handled ahead of the test for a form, so they also work after Detach.
    if (form_ && form_->isVisible()) form_->reject();
    // As the player closing the game's window: a game under way ends first.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
          QApplication::closeAllWindows();
          QCoreApplication::quit();
        },
        Qt::QueuedConnection);
    return;
  }
  TNetForm* f = form_;
  // Commands that only set a text leave this true, so with a form they are not refused. Without a
  // form the answer is that of Afterwards, and an unset Afterwards refuses.
  bool ok = f != nullptr;
  if (!f) {
    ok = Afterwards && Afterwards(line);
  } else if (verb == "name") {
    f->PName->setText(U(rest));
  } else if (verb == "role") {
    ok = rest == "host" || rest == "client";
    if (ok) ok = Click(rest == "host" ? f->IsServer : f->IsClient);
  } else if (verb == "ip") {
    f->IPEdit->setText(U(rest));
  } else if (verb == "ip2") {
    f->IPEdit2->setText(U(rest));
  } else if (verb == "next") {
    ok = Click(f->NextBut);
  } else if (verb == "prev") {
    ok = Click(f->PrevBut);
  } else if (verb == "refresh") {
    ok = Click(f->UpdateBut);
  } else if (verb == "select") {
    // Compares the first column of the top-level items. Of several sessions with the same caption
    // the first is taken; choosing it does not join, which takes a "next".
    const QList<QTreeWidgetItem*> items = f->ServerList->findItems(U(rest), Qt::MatchExactly);
    ok = !items.isEmpty();
    if (ok) f->ServerList->setCurrentItem(items.front());
  } else if (verb == "chat") {
    f->ChatText->setText(U(rest));
    ok = Click(f->SendBut);
  } else if (verb == "seat") {
    std::istringstream a(rest);
    // Stays outside 1 and 2 when the text is no number, so the command is refused before a menu is
    // opened.
    int seat = 0;
    std::string what, arg;
    a >> seat >> what;
    std::getline(a, arg);
    if (!arg.empty() && arg.front() == ' ') arg.erase(0, 1);
    ok = seat == 1 || seat == 2;
    if (ok && (what == "up" || what == "down")) {
      QToolButton* b = seat == 1 ? (what == "up" ? f->PLASUp : f->PLASDown) : (what == "up" ? f->PLBSUp : f->PLBSDown);
      ok = Click(b);
    } else if (ok) {
      // The popup call comes first because the search below goes through PUP as set up for this
      // seat.
      f->PUPPopup(seat);
      if (what == "comp") {
        // Only the first character counts: "3" gives 3, and no argument gives -1.
        const int level = arg.empty() ? -1 : arg[0] - '0';
        ok = Trigger(FindAction(f->PUP, {"Компьютерные игроки", std::string(LevelName(level))}));
      } else if (what == "net") {
        ok = Trigger(FindAction(f->PUP, {"Сетевые игроки", arg}));
      } else if (what == "free") {
        ok = Trigger(FindAction(f->PUP, {"Освободить место"}));
      } else {
        ok = false;
      }
    }
  } else if (verb == "picture") {
    f->PPPPopup(f->DXPlay1.LocalId());
    // Any argument other than "1" picks "Компмэн".
    ok = Trigger(FindAction(f->PPP, {"Выбрать свою картинку", rest == "1" ? "Мое фото" : "Компмэн"}));
  } else if (verb == "kick") {
    const TPlayerData* d = f->FindPlayerDataByName(rest);
    ok = d != nullptr;
    if (ok) {
      f->PPPPopup(d->Player.Id);
      ok = Trigger(FindAction(f->PPP, {"Выгнать"}));
    }
  } else if (verb == "rule") {
    const int n = rest.empty() ? 0 : std::atoi(rest.c_str());
    // Rules count from 1 and Opt from 0, so "rule 8" clicks Opt[7]. Text that is no number becomes
    // 0, and the range test stops it before the array is touched.
    ok = n >= 1 && n <= kRuleBoxes && Click(f->Opt[n - 1]);
  } else if (verb == "pool") {
    ok = rest == "up" ? Click(f->PylaChngUp) : rest == "down" ? Click(f->PylaChngDown) : false;
  } else if (verb == "where") {
    Print("WHERE " + rest + " " + Where(*f, rest));
  } else if (verb == "close") {
    f->close();
  } else {
    ok = false;
  }
  if (!ok) Print("REFUSED " + line);
}

void TNetFormAutopilot::Watch() {
  TNetForm* f = form_;
  if (!f) return;
  // Being a map, it prints the changes of one pass in key order, not in the order they are
  // gathered here. On the first pass shown_ is empty, so every key is printed.
  std::map<std::string, std::string> now;
  now["PAGE"] = std::to_string(f->Pages->currentIndex());
  now["NEXT"] = f->NextBut->isVisible() && f->NextBut->isEnabled() ? "1" : "0";
  for (int seat = 1; seat <= 2; ++seat)
    now["SEAT " + std::to_string(seat)] = f->SeatPicture(seat) + " " + f->SeatCaption(seat);
  std::string players;
  for (const std::string& p : f->PlayerLines()) players += (players.empty() ? "" : ",") + p;
  now["PLAYERS"] = players;
  const TLobbyRules rules = f->Rules();
  std::string boxes;
  for (uint8_t b : rules.Box) boxes += b ? '1' : '0';
  now["RULES"] = boxes + " " + std::to_string(rules.PoolSize);
  std::string sessions;
  for (const std::string& s : f->SessionCaptions()) sessions += (sessions.empty() ? "" : "|") + s;
  now["SESSIONS"] = sessions;
  std::string notice;
  // If both labels show, SessionGone wins. With neither, the value is empty, and that change is
  // printed too, which tells the driver that the notice went away.
  for (QLabel* l : {f->CreateFailed, f->SessionGone})
    if (l->isVisible()) notice = l->text().toStdString();
  now["NOTICE"] = notice;
  // The key exists only while this side hosts an open session.
  if (f->DXPlay1.IsOpen() && f->DXPlay1.IsHost()) now["PORT"] = std::to_string(f->DXPlay1.Port());
  for (const auto& [key, value] : now) {
    auto it = shown_.find(key);
    if (it != shown_.end() && it->second == value) continue;
    shown_[key] = value;
    Print(key + " " + value);
  }
  const std::vector<std::string>& chat = f->ChatLines();
  // A list shorter than the count already printed must have been started anew, so printing begins
  // again at its first line: after 5 printed lines, a list of 2 is printed whole.
  if (chat.size() < chatShown_) chatShown_ = 0;
  for (; chatShown_ < chat.size(); ++chatShown_) Print("CHAT " + chat[chatShown_]);
}

}  // namespace zolvane::net

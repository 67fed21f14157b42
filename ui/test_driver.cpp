/*
 * Prints the program's state as text lines and plays typed commands back into its window. A 5 ms
 * timer has StateLine rebuild the whole line, and Report prints it only when it differs from the
 * last one printed. Commands run the other way: ReadInput cuts standard input into lines and
 * Command turns each into Qt key or mouse events sent straight to the main window. The two
 * directions meet in the timer, which "quiet" stops and "state" starts again.
 */
#include "ui/test_driver.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QSocketNotifier>

#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "base/cp1251.h"
#include "ui/card_layout.h"
#include "ui/game_app.h"

namespace zolvane {

namespace {

// Blanks would end the value.
std::string Text(std::string_view cp1251) {
  std::string s = FromCp1251(cp1251);
  for (char& c : s)
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = '_';
  return s;
}

// A zero seat becomes '!': a NUL inside the line would cut it short, since Report prints it
// through c_str().
std::string Seat(char c) { return c == 0 ? std::string("!") : std::string(1, c); }

// Where a button shows: its image bitmap's first frame.
bool ButtonRect(TScreen& screen, const TGEButton& b, media::TRect& r) {
  const TGEBitmap* image = screen.Engine().FindBitmap(b.Image);
  if (!image) return false;
  // The image holds the button's states side by side. Fewer than one state counts as one, which
  // also keeps the division below from dividing by zero.
  const int states = b.NState < 1 ? 1 : b.NState;
  r = {image->X, image->Y, image->X + image->Width / states, image->Y + image->Height};
  // A button partly on the screen still counts: one from x = 790 to 830 passes, one starting at
  // 800 does not.
  return r.Left < kScreenWidth && r.Top < kScreenHeight && r.Right > 0 && r.Bottom > 0;
}

std::string Buttons(TScreen& screen) {
  std::string out;
  for (auto& [name, b] : screen.Scenes().ActiveButtons) {
    if (IsCardButtonName(b->Name)) continue;
    media::TRect r;
    if (!ButtonRect(screen, *b, r)) continue;
    if (!out.empty()) out += ';';
    out += b->Name + ':' + std::to_string(r.Left) + ',' + std::to_string(r.Top) + ',' +
           std::to_string(r.Right - r.Left) + ',' + std::to_string(r.Bottom - r.Top) + ':' + (b->Enabled ? 'e' : 'd');
  }
  return out;
}

// The cards the player may pick now, each with a point that hits it.
std::string Cards(GameContext& g) {
  const PlayState& p = g.Play;
  if (!p.CardChoiceMode && !p.DiscardMode) return {};
  const char holder = p.ControllableSeat;
  if (!IsSeat(holder)) return {};
  const TCardTable table = CardTableOf(g);
  THitMap map;
  map.Build(table);
  std::string out;
  for (const TPlacedCard& c : LayoutTable(table)) {
    if (c.Owner != holder || c.Place != ECardPlace::Hand || !(c.Card.Flags & 4)) continue;
    bool found = false;
    // Neighbouring cards may cover part of this one, so points are tried until the hit test names
    // this very card: from half its height upwards in steps of 8, and across from 4 pixels inside
    // the left edge in steps of 4. The first hit is reported; a card that no tried point hits is
    // left out.
    for (int y = c.Y + kCardHeight / 2; y >= c.Y && !found; y -= 8)
      for (int x = c.X + 4; x < c.X + kCardWidth && !found; x += 4) {
        const TCardHit hit = CardAtPoint(map, g.Deal, x, y, false);
        if (hit.Owner == holder && hit.Card.SameCard(c.Card)) {
          if (!out.empty()) out += ';';
          out += std::string{c.Card.Rank, c.Card.Suit} + ':' + std::to_string(x) + ',' + std::to_string(y);
          found = true;
        }
      }
  }
  return out;
}

std::string Numbers(const int32_t* values, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(values[i]);
  return s;
}

// The pool's sheet, seat by seat (A|B|C), each seat's mountain, pool and
// whists on the next and the previous seat as lists of running totals.
std::string Sheet(const PoolState& pool) {
  std::string out;
  for (int x = 0; x < 3; ++x) {
    const TFullPlayerPulyaRecord& s = pool.PoolSheet.Seats[x];
    if (x) out += '|';
    int k = 0;
    // An empty list still gets its slash, so a reader can count positions: {10}, {}, {4,6}, {}
    // gives "10//4,6/".
    for (const T1DArray* list : {&s.Gora, &s.Pulya, &s.VistNext, &s.VistPrev})
      out += (k++ ? "/" : "") + Numbers(list->data(), static_cast<int>(list->size()));
  }
  return out;
}

}  // namespace

// The int() casts matter: a flag stored as a byte would otherwise reach the stream as a character.
// Cards builds a new hit map on each call, so the line has a cost every time the timer fires.
std::string StateLine(TGameApp& app) {
  TForm1& w = app.Window();
  TScreen& screen = app.Screen();
  GameContext& g = app.Game();
  const TScreenState& s = screen.ScreenState();
  std::ostringstream o;
  o << "intro=" << static_cast<int32_t>(w.IntroState()) << " ready=" << int(g.Flags.GameReady)
    << " busy=" << int(g.Flags.InputBusy) << " deact=" << (w.Deactivated() ? 1 : 0)
    << " closing=" << (w.Closing() ? 1 : 0) << " stack=";
  for (size_t i = 0; i < g.SceneStack.size(); ++i) o << (i ? "," : "") << g.SceneStack[i];
  // The game's own stack, kept aside while the in-game menu is up.
  o << " saved=";
  for (size_t i = 0; i < g.SavedSceneStack.size(); ++i) o << (i ? "," : "") << g.SavedSceneStack[i];
  o << " running=" << int(g.Flags.GameRunning) << " menu=" << int(g.Flags.InGameMenu)
    << " settle=" << int(g.Pool.SettlementRunning) << " done=" << int(g.Pool.PoolFinished);
  // Until the game is ready the line ends after "done"; the fields of the deal, the forms and the
  // buttons are absent, not empty.
  if (g.Flags.GameReady) {
    // Written behind the trick number: trick 3 with two cards down shows as "trick=3:2".
    int onTable = 0;
    for (const TCard& c : g.Deal.TrickCards) onTable += c.Present() ? 1 : 0;
    o << " deal=" << g.Deal.DealNo << " phase=" << int(g.Deal.Phase) << " trick=" << g.Deal.TrickNo << ':' << onTable
      << " clock=" << Seat(g.Play.TurnClockSeat) << " wait=" << int(g.Waits.WaitCount)
      << " click=" << int(g.Play.WaitClickMode && g.Play.ClickAwaited[SeatIndex('C')])
      << " choice=" << int(g.Play.CardChoiceMode) << " discard=" << int(g.Play.DiscardMode)
      << " decision=" << int(g.Flags.DecisionUp) << " control=" << Seat(g.Play.ControllableSeat)
      << " login=" << s.LoginField << ':' << Text(s.LoginName) << " page=" << s.ChooserPage
      << " volumes=" << s.MusicVolume << ',' << s.SoundVolume;
    if (screen.IsFormOnTop() && !s.FormLines.empty()) o << " form=" << Text(s.FormLines.front());
    o << " cursor=" << w.CursorImage() << " buttons=" << Buttons(screen) << " cards=" << Cards(g);
    // The nine balances are read as one run from the matrix's first element, row after row, so its
    // rows must stay three wide and adjacent.
    if (g.Pool.PoolFinished)
      o << " sheet=" << Sheet(g.Pool) << " final=" << Numbers(g.Pool.FinalScores, 3)
        << " balances=" << Numbers(&g.Pool.SettlementMatrix[0][0], 9);
  }
  return o.str();
}

// The first report comes from the event loop, not from here, so QueuedActions can still be set
// after construction. Without readInput, input_ stays null; ReadInput is reached only through that
// notifier.
TTestDriver::TTestDriver(TGameApp& app, bool readInput) : app_(app) {
  timer_.setInterval(5);
  connect(&timer_, &QTimer::timeout, this, [this] { Report(false); });
  timer_.start();
  if (!readInput) return;
  input_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
  connect(input_.get(), &QSocketNotifier::activated, this, [this] { ReadInput(); });
}

// Defined here because the header only declares QSocketNotifier, and deleting it through
// unique_ptr needs the full type.
TTestDriver::~TTestDriver() = default;

// With always set, the line is printed even if unchanged. It is remembered in both cases, so the
// next timer tick does not repeat it.
void TTestDriver::Report(bool always) {
  if (app_.Closed()) return;
  std::string line = StateLine(app_);
  if (QueuedActions && app_.Game().Flags.GameReady) line += " queued=" + std::to_string(QueuedActions());
  if (!always && line == last_) return;
  last_ = line;
  std::fputs(("STATE " + line + "\n").c_str(), stdout);
  // Output to a pipe is buffered in blocks; without the flush a waiting reader would not see the
  // line in time.
  std::fflush(stdout);
}

void TTestDriver::ReadInput() {
  char buf[512];
  const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
  // The end of a file stays readable, so a notifier left enabled would fire again and again. A
  // last line without a newline is not run.
  if (n <= 0) {
    // The end of the input: the commands are over, the game goes on.
    input_->setEnabled(false);
    return;
  }
  partial_.append(buf, static_cast<size_t>(n));
  // One read may bring several lines or a piece of one; the piece waits in partial_. Each line is
  // taken out before it runs, so events that led back into this method could not run it twice.
  for (size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
    const std::string line = partial_.substr(0, nl);
    partial_.erase(0, nl + 1);
    if (!Command(line)) {
      std::fputs(("REFUSED " + line + "\n").c_str(), stdout);
      std::fflush(stdout);
    }
  }
}

// sendEvent returns only after the window has handled the event, so both halves of the key are
// done before the next command is looked at.
void TTestDriver::Key(int qtKey, Qt::KeyboardModifiers mods, const QString& text) {
  TForm1& w = app_.Window();
  QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
  QApplication::sendEvent(&w, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
  QApplication::sendEvent(&w, &release);
}

// Arguments are checked before any event is sent, so a refused line leaves the window untouched.
bool TTestDriver::Command(const std::string& line) {
  std::istringstream in(line);
  std::string word;
  in >> word;
  if (word == "state") {
    Report(true);
    timer_.start();
    return true;
  }
  if (word == "quiet") {
    timer_.stop();
    return true;
  }
  if (word == "click") {
    int x = -1, y = -1;
    if (!(in >> x >> y) || x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return false;
    TForm1& w = app_.Window();
    // The command's point is on the 800 x 600 screen; FromScreen turns it into the window's own
    // coordinates, which the events carry.
    const QPointF at(w.FromScreen(QPoint(x, y)));
    QMouseEvent move(QEvent::MouseMove, at, w.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
    // Qt's second button argument is the state after the event: left is down after the press, and
    // nothing is after the release.
    QMouseEvent press(QEvent::MouseButtonPress, at, w.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&w, &release);
    return true;
  }
  if (word == "type") {
    std::string rest;
    std::getline(in, rest);
    // Only the blank that separates the word from the text goes; further leading blanks are typed.
    if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    for (const QChar c : QString::fromStdString(rest)) {
      // Qt's codes for Latin letters are those of the capitals: 'a' (97) is sent as 65 without
      // Shift, 'A' as 65 with it. Other characters, Cyrillic letters among them, go with their own
      // code.
      const int key = c.isLetter() && c.unicode() < 128 ? c.toUpper().unicode() : c.unicode();
      Key(key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
    return true;
  }
  if (word == "key") {
    std::string name;
    if (!(in >> name)) return false;
    Qt::KeyboardModifiers mods;
    for (std::string m; in >> m;) {
      if (m == "alt") mods |= Qt::AltModifier;
      else if (m == "ctrl") mods |= Qt::ControlModifier;
      else if (m == "shift") mods |= Qt::ShiftModifier;
      else return false;
    }
    const QKeySequence seq = QKeySequence::fromString(QString::fromStdString(name));
    if (seq.isEmpty()) return false;
    // Only the first key of the sequence is used; modifiers come from the words after the name.
    const int key = seq[0].key();
    QString text;
    // A real key press carries text too, so it is supplied here: "A" gives "a", while a key such
    // as F5 has none.
    if (key == Qt::Key_Return) text = "\r";
    else if (key == Qt::Key_Escape) text = "\x1b";
    else if (key == Qt::Key_Backspace) text = "\b";
    else if (key == Qt::Key_Tab) text = "\t";
    else if (key == Qt::Key_Space) text = " ";
    else if (key < 128 && name.size() == 1) text = QString::fromStdString(name).toLower();
    // With Alt held the key goes without text, so that it reads as a shortcut and not as typing.
    if (mods & Qt::AltModifier) text.clear();
    Key(key, mods, text);
    return true;
  }
  return false;
}

}  // namespace zolvane

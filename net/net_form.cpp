// The set-up dialog's pages, the connection kind, creating, listing and
// joining sessions, leaving the lobby, the two timers and the hand-over of
// the lobby's outcome to the game. The lobby itself is net_form_lobby.cpp.
#include "net/net_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>

#include "base/cp1251.h"
#include "net/lobby_settings.h"
#include "net/lobby_widgets.h"
#include "net/local_ip.h"
#include "net/photo.h"

namespace zolvane::net {
namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString U(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
std::string Cp(const QString& text) { return ToCp1251(text.toStdString()); }

// Milliseconds from a clock that never goes back, so waits measured with it survive a change of
// the system time.
uint64_t SteadyMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

}  // namespace

// Missing options get their defaults first and the pages are built before the signals are
// connected, since the connections need the controls to exist. The Enter key and double clicks go
// through NextBut or UpdateBut and do nothing while that button is disabled.
TNetForm::TNetForm(TNetSession& dxplay, TNetFormOptions options, QWidget* parent)
    : QDialog(parent), DXPlay1(dxplay), options_(std::move(options)) {
  if (!options_.SaveRules) options_.SaveRules = SaveRulesToSettings;
  if (!options_.NowMs) options_.NowMs = SteadyMs;
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  ApplyStyle();
  BuildPages();
  SetPoolLabel(kMinLobbyPool);

  connect(PName, &QLineEdit::textChanged, this, [this] { PNameChange(); });
  connect(PName, &QLineEdit::returnPressed, this, [this] {
    if (NextBut->isEnabled()) NextBut->click();
  });
  connect(IPEdit, &QLineEdit::textChanged, this, [this] { IPEditChange(); });
  connect(IPEdit, &QLineEdit::returnPressed, this, [this] {
    if (NextBut->isEnabled()) NextBut->click();
  });
  connect(IPEdit2, &QLineEdit::textChanged, this, [this] { IPEdit2Change(); });
  connect(IPEdit2, &QLineEdit::returnPressed, this, [this] {
    if (UpdateBut->isEnabled()) UpdateBut->click();
  });
  // Connected to clicked, which setChecked does not raise, so DetectProviders can set these
  // buttons without coming back through IsTCPClick.
  for (QRadioButton* b : {IsServer, IsClient, IsTCP, IsMod})
    connect(b, &QRadioButton::clicked, this, [this] { IsTCPClick(); });
  connect(UpdateBut, &QPushButton::clicked, this, [this] { UpdateButClick(); });
  connect(NextBut, &QPushButton::clicked, this, [this] { NextButClick(); });
  connect(PrevBut, &QPushButton::clicked, this, [this] { PrevButClick(); });
  connect(ServerList, &QTreeWidget::itemSelectionChanged, this, [this] { ServerListSelectItem(); });
  connect(ServerList, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (NextBut->isEnabled()) NextBut->click();
  });
  connect(KickTimer, &QTimer::timeout, this, [this] { KickTimerTimer(); });
  connect(StartTime, &QTimer::timeout, this, [this] { StartTimeTimer(); });
  connect(photoWait_, &QTimer::timeout, this, [this] { CheckPhotoWaits(); });
  connect(searchTimer_, &QTimer::timeout, this, [this] {
    if (searchFrames_.empty()) return;
    searchFrame_ = (searchFrame_ + 1) % static_cast<int>(searchFrames_.size());
    Animate1->setPixmap(QPixmap::fromImage(searchFrames_[searchFrame_]));
  });

  // The lobby's controls.
  connect(PLASUp, &QToolButton::clicked, this, [this] { PLASUpClick(1); });
  connect(PLASDown, &QToolButton::clicked, this, [this] { PLASDownClick(1); });
  connect(PLBSUp, &QToolButton::clicked, this, [this] { PLASUpClick(2); });
  connect(PLBSDown, &QToolButton::clicked, this, [this] { PLASDownClick(2); });
  for (TSeatView* view : {PLAI, PLBI}) {
    // The menu is filled anew for the seat on each click; when nothing applies it stays empty and
    // is not opened.
    view->OnMenu = [this, view](QPoint at) {
      PUPPopup(view->Tag());
      if (!PUP->isEmpty()) PUP->popup(at);
    };
  }
  connect(PlayerList, &QListWidget::customContextMenuRequested, this, [this](QPoint at) {
    QListWidgetItem* item = PlayerList->itemAt(at);
    if (!item) return;
    PPPPopup(item->data(Qt::UserRole).toUInt());
    if (!PPP->isEmpty()) PPP->popup(PlayerList->viewport()->mapToGlobal(at));
  });
  connect(PlayerList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    PPPPopup(item->data(Qt::UserRole).toUInt());
    if (!PPP->isEmpty()) PPP->popup(QCursor::pos());
  });
  for (QCheckBox* box : Opt) connect(box, &QCheckBox::clicked, this, [this] { Opt1Click(); });
  connect(PylaChngUp, &QToolButton::clicked, this, [this] { PylaChngUpClick(); });
  connect(PylaChngDown, &QToolButton::clicked, this, [this] { PylaChngDownClick(); });
  connect(SendBut, &QPushButton::clicked, this, [this] { SendButClick(); });
  connect(ChatText, &QLineEdit::returnPressed, this, [this] { SendButClick(); });
}

TNetForm::~TNetForm() {
  // Set before the clean-up, so that UpdatePage returns at once if anything there reaches it.
  destroyed_ = true;
  ClearPlayerData();
}

// ---- Pictures --------------------------------------------------------------

QImage TNetForm::GamePicture(const std::string& name) {
  // Null pictures are kept as well, so options_.Picture is asked for a name only once, even when
  // it has no such picture.
  auto it = pictures_.find(name);
  if (it != pictures_.end()) return it->second;
  QImage img = options_.Picture ? options_.Picture(name) : QImage();
  pictures_[name] = img;
  return img;
}

QImage TNetForm::KeyedPicture(const std::string& name) {
  QImage img = GamePicture(name);
  if (img.isNull()) return img;
  // With 32 bits per pixel a scan line can be read as an array of QRgb. The changes go to this
  // copy, and the picture in pictures_ keeps its background.
  img = img.convertToFormat(QImage::Format_ARGB32);
  // The top left pixel gives the background colour; every pixel of exactly that colour becomes
  // transparent, inside the figure too.
  const QRgb key = img.pixel(0, 0);
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if (line[x] == key) line[x] = qRgba(0, 0, 0, 0);
  }
  return img;
}

// ---- Showing, closing ------------------------------------------------------

QPoint CentredOnScreen(const QRect& available, const QSize& size) {
  // A 640 x 480 box on an 800 x 600 area at 0, 0 lands at 80, 60. For a box larger than the area
  // the max keeps the offset at 0, so its top left corner stays in reach.
  return {available.x() + std::max(0, (available.width() - size.width()) / 2),
          available.y() + std::max(0, (available.height() - size.height()) / 2)};
}

void TNetForm::setVisible(bool visible) {
  // The dialog box stands in the middle of the screen. Left to itself a
  // dialog without a parent makes room for a window frame and a title bar
  // that a screen without a window manager never draws, and so lands in
  // the corner of a screen hardly larger than itself.
  if (visible && !isVisible()) Centre();
  QDialog::setVisible(visible);
}

void TNetForm::Centre() {
  if (const QScreen* s = screen()) move(CentredOnScreen(s->availableGeometry(), frameGeometry().size()));
}

void TNetForm::showEvent(QShowEvent* e) {
  // Once shown the frame is known, if there is one: the box and its frame
  // stand in the middle.
  if (!e->spontaneous()) Centre();
  QDialog::showEvent(e);
  FormShow();
}

void TNetForm::FormShow() {
  // The providers come first, because UpdatePage decides from the connection buttons whether the
  // player can go on.
  DetectProviders();
  UpdatePage();
}

void TNetForm::closeEvent(QCloseEvent* e) {
  // The close box: never refused.
  FormCloseQuery();
  FormClose();
  e->accept();
}

// Ends with result 2 through done instead of QDialog's own reject, which would leave 0; Escape
// comes this way too.
void TNetForm::reject() {
  FormCloseQuery();
  FormClose();
  done(2);
}

void TNetForm::FormCloseQuery() {
  // Result 1 means that the game is starting and takes over the session, so it must stay open. In
  // any other case the closing notice goes out before Close, while there is still a connection to
  // carry it.
  if (Page == 2 && result() != 1) {
    NotifyServerClosing();
    DXPlay1.Close();
  }
}

void TNetForm::FormClose() {
  if (result() != 1) setResult(2);
}

// ---- Page 0 ----------------------------------------------------------------

std::string JoinFailureText(std::optional<TJoinRefusal> refusal, std::string_view utf8Name) {
  // The player's name is the one thing the player can mend: the line says
  // so, for the name is typed on the first page.
  if (refusal == TJoinRefusal::DuplicateName)
    return "Игрок с именем \"" + std::string(utf8Name) +
           "\" уже есть в этой игре. Вернитесь назад и выберите другое имя.";
  if (refusal == TJoinRefusal::BadName)
    return "Сервер не принял Ваше имя: в нем больше 40 знаков или недопустимые знаки. "
           "Вернитесь назад и исправьте его.";
  // Any other refusal, and a failure without one (an empty refusal), ends here.
  return "Данной сессии уже нет.";
}

bool TNetForm::Hosting() const { return IsServer->isChecked(); }

void TNetForm::UncheckProtocols() {
  // An exclusive group does not let its checked button be unchecked, so it is made non-exclusive
  // for the moment.
  protocolGroup_->setExclusive(false);
  IsTCP->setChecked(false);
  IsMod->setChecked(false);
  protocolGroup_->setExclusive(true);
}

void TNetForm::SetAddressColour(QLineEdit* edit) {
  // Blue when the text is an address or still empty, red otherwise.
  const std::string text = edit->text().toStdString();
  const bool bad = !text.empty() && !IsValidIP(text);
  edit->setStyleSheet(bad ? "color: #C01818;" : "color: #1430B4;");
}

void TNetForm::DetectProviders() {
  // Both kinds stay disabled unless a provider's name contains their word. Names are compared in
  // upper-case cp1251, so that the Cyrillic word matches in either case.
  IsTCP->setEnabled(false);
  IsMod->setEnabled(false);
  for (const std::string& name : ProviderNames()) {
    const bool usable = ProviderUsable(name);
    const std::string upper = UpperCp1251(ToCp1251(name));
    if (upper.find("TCP") != std::string::npos) IsTCP->setEnabled(usable);
    if (upper.find(ToCp1251("МОДЕМ")) != std::string::npos || upper.find("MODEM") != std::string::npos)
      IsMod->setEnabled(usable);
  }
  // The present choice is remembered before the buttons are unchecked, so it survives the dialog
  // being shown again. It is dropped only when its provider is no longer usable; then TCP is
  // preferred and the modem comes second.
  bool tcp = IsTCP->isChecked() && IsTCP->isEnabled();
  bool mod = IsMod->isChecked() && IsMod->isEnabled();
  UncheckProtocols();
  if (!tcp && !mod) {
    tcp = IsTCP->isEnabled();
    mod = !tcp && IsMod->isEnabled();
  }
  if (tcp) IsTCP->setChecked(true);
  if (mod) IsMod->setChecked(true);
  YourIPLabel->setVisible(IsTCP->isEnabled());
  YourIP->setVisible(IsTCP->isEnabled());
  SetAddressColour(IPEdit);
  const bool address = IsClient->isChecked() && IsTCP->isChecked();
  IPLabel->setVisible(address);
  IPEdit->setVisible(address);
}

void TNetForm::IsTCPClick() {
  // The role and the connection kind show at once what they need.
  const bool address = IsClient->isChecked() && IsTCP->isChecked();
  IPLabel->setVisible(address);
  IPEdit->setVisible(address);
  UpdatePage();
}

void TNetForm::PNameChange() {
  // Changes made by the code while another page is showing must not set off a page update.
  if (!LobbyActive || Page != 0) return;
  UpdatePage();
}

void TNetForm::IPEditChange() {
  SetAddressColour(IPEdit);
  if (!LobbyActive || Page != 0) return;
  UpdatePage();
}

void TNetForm::IPEdit2Change() {
  SetAddressColour(IPEdit2);
  const std::string text = IPEdit2->text().toStdString();
  // While a search runs the button stays off whatever is typed. An empty address is accepted, and
  // without TCP the text does not matter.
  UpdateBut->setEnabled(!refreshing_ && (text.empty() || IsValidIP(text) || !IsTCP->isChecked()));
}

// The net:: is needed: inside the class the plain name would find this method and not the free
// function.
std::string TNetForm::LocalIPText() const { return net::LocalIPText(LocalIPAddress(options_.BindAddress)); }

// ---- Pages -----------------------------------------------------------------

void TNetForm::UpdatePage() {
  // Sets the buttons to a common state first and then lets each page take away what it does not
  // allow. It is called after every change that may alter what the player can do next, and does
  // nothing once the lobby is over.
  if (!LobbyActive || destroyed_) return;
  try {
    NextBut->setEnabled(true);
    NextBut->show();
    PrevBut->show();
    PrevBut->setEnabled(true);
    Pages->setCurrentIndex(Page);
    NextBut->setText(U("Продолжить >>"));
    if (Page == 0) {
      PrevBut->hide();
      const std::string ip = IPEdit->text().toStdString();
      // The address counts only while its field is visible, so a bad text left there does not hold
      // up a host or a modem player.
      const bool badAddress = IPEdit->isVisible() && !ip.empty() && !IsValidIP(ip);
      NextBut->setEnabled(!PName->text().isEmpty() && (IsTCP->isChecked() || IsMod->isChecked()) && !badAddress);
      YourIPLabel->setVisible(IsTCP->isChecked());
      YourIP->setVisible(IsTCP->isChecked());
      YourIP->setText(U(LocalIPText()));
    } else if (Page == 1) {
      IPLabel2->setVisible(IsTCP->isChecked());
      IPEdit2->setVisible(IsTCP->isChecked());
      SetAddressColour(IPEdit2);
      NextBut->setEnabled(!ServerList->selectedItems().isEmpty() && !refreshing_);
      IPEdit2Change();
      // Lets the new page be drawn before the search below starts. Events handled here may change
      // the state, which is why the conditions are read after it.
      QCoreApplication::processEvents();
      // An empty list starts a search by itself. refreshing_ keeps the updates that the search
      // sets off from starting another.
      if (!Hosting() && ServerList->topLevelItemCount() == 0 && !refreshing_) RefreshSessionList();
    } else {
      const bool host = Hosting();
      NextBut->setText(U("Начать игру"));
      NextBut->setVisible(host);
      RulesBox->setEnabled(host);
      PylaChngUp->setVisible(host);
      PylaChngDown->setVisible(host);
      // Every player sees the seats' spin buttons; only the host's turn them.
      for (QToolButton* b : {PLASUp, PLASDown, PLBSUp, PLBSDown}) {
        b->setVisible(true);
        b->setEnabled(host);
      }
      ShowSeat(1);
      ShowSeat(2);
      RefreshPlayerList();
      // A new table has two computer seats of level 0, so a host can start at once; turning a seat
      // to a network player blocks the button until somebody sits there.
      NextBut->setEnabled(StartAllowed(Seats));
    }
  } catch (const std::exception& e) {
    Log(std::string("page update failed: ") + e.what());
  }
}

void TNetForm::SelectProvider() {
  std::string first, second;
  if (IsTCP->isChecked()) {
    // The search and the join use this copy, not the field, so a newly typed address takes effect
    // only after SelectProvider has run.
    tcpHost_ = IPEdit->text().toStdString();
    first = second = "TCP";
  } else if (IsMod->isChecked()) {
    first = ToCp1251("МОДЕМ");
    second = "MODEM";
  }
  std::string chosen;
  // The second word is tried only when no name contains the first. Within one word the last
  // matching name wins.
  for (const std::string& word : {first, second}) {
    if (word.empty()) continue;
    for (const std::string& name : ProviderNames())
      if (UpperCp1251(ToCp1251(name)).find(word) != std::string::npos) chosen = name;
    if (!chosen.empty()) break;
  }
  // With no match the earlier provider stays.
  if (!chosen.empty()) provider_ = chosen;
}

void TNetForm::RunSearchAnimation(bool on) {
  Animate1->setVisible(on);
  AnimateLabel->setVisible(on);
  // Without frames the label alone shows that a search is on, and the timer stays still.
  if (on && !searchFrames_.empty()) {
    searchFrame_ = 0;
    Animate1->setPixmap(QPixmap::fromImage(searchFrames_[0]));
    searchTimer_->start();
  } else {
    searchTimer_->stop();
  }
}

void TNetForm::RefreshSessionList() {
  if (refreshing_) return;
  // Set before the list is cleared, because clearing may report a changed selection, and
  // UpdatePage would then find an empty list and search again.
  refreshing_ = true;
  ServerList->clear();
  UpdateBut->setEnabled(false);
  NextBut->setEnabled(false);
  RunSearchAnimation(true);
  std::vector<TSessionInfo> sessions;
  // Only this provider is searched; with another one the list just stays empty. A failed search is
  // logged and ends the same way.
  if (provider_ == "TCP/IP") {
    try {
      sessions = ListSessions(tcpHost_, options_.Port, 3000);
    } catch (const std::exception& e) {
      Log(std::string("session list failed: ") + e.what());
    }
  }
  if (destroyed_) return;
  RunSearchAnimation(false);
  // Sessions that cannot be joined are left out. ServerList, given as the parent, owns the new
  // items.
  for (const TSessionInfo& s : sessions)
    if (s.Joinable) new QTreeWidgetItem(ServerList, {U(FromCp1251(s.Name))});
  // Cleared before IPEdit2Change, which reads it to decide whether UpdateBut may be used again.
  refreshing_ = false;
  IPEdit2Change();
  NextBut->setEnabled(Page == 1 && !ServerList->selectedItems().isEmpty());
}

void TNetForm::UpdateButClick() {
  if (refreshing_) return;
  // The address goes to the first page's field before SelectProvider, which takes tcpHost_ from
  // there.
  IPEdit->setText(IPEdit2->text());
  NextBut->setEnabled(false);
  ServerList->clearSelection();
  SessionGone->hide();
  SelectProvider();
  RefreshSessionList();
}

void TNetForm::ServerListSelectItem() {
  if (LobbyActive && Page == 1) UpdatePage();
}

void TNetForm::NextButClick() {
  // Off while the step runs, so that a second click cannot start it twice; UpdatePage at the end
  // decides anew.
  NextBut->setEnabled(false);
  if (Page == 2) {
    if (DXPlay1.IsOpen()) {
      if (!Hosting()) return;
      // The host starts the game: whoever has no seat is sent away first.
      for (const TNetPlayer& p : std::vector<TNetPlayer>(DXPlay1.Players()))
        if (p.Id != DXPlay1.LocalId() && !Seated(Seats, p.Id)) {
          SendLobbyMessage(p.Id, WriteLobbyBare(kLobbyKick));
          DXPlay1.Expel(p.Id);
        }
      DXPlay1.SetLobbyOpen(false);
      // What the session hears from here on is the game's (a player who
      // leaves as the game starts): it waits for the game instead of going
      // to a lobby that is over.
      DXPlay1.HoldEvents(true);
      // From here UpdatePage and DXPlayClosed do nothing, so a late event cannot touch the lobby
      // while the dialog ends with result 1.
      LobbyActive = false;
      done(1);
      return;
    }
    // The session is gone: begin again from creating or joining.
    Page = Hosting() ? 0 : 1;
  }
  // Also reached straight from the block above when a host's session was lost: Page is 0 by then
  // and the session is created again in the same click.
  if (Page == 0) {
    IPEdit2->setText(IPEdit->text());
    SelectProvider();
    CreateFailed->hide();
    if (Hosting()) {
      const std::string name = Cp(PName->text());
      THostOptions host;
      host.Port = options_.Port;
      host.BindAddress = options_.BindAddress;
      host.MaxPlayers = kMaxPlayers;
      std::string error;
      // Set before Host is called, so that whatever runs during the call already finds the lobby's
      // page; a failure sets it back to 0.
      Page = 2;
      // Any provider but TCP/IP counts as a failure without calling Host, and error is then empty.
      // A host called Anna opens "Anna&Company".
      if (provider_ != "TCP/IP" || !DXPlay1.Host(host, name + "&Company", name, &error)) {
        // Nothing is shown but the reason; the player may try again.
        Log("cannot create the session: " + error);
        Page = 0;
        CreateFailed->setText(U("Не удалось начать игру: ") + U(error));
        CreateFailed->show();
        // This path returns early and so has to update the page itself.
        UpdatePage();
        return;
      }
      DXPlay1.SetLobbyOpen(true);
    } else {
      ServerList->clear();
      SessionGone->hide();
      Page = 1;
    }
    repaint();
    QCoreApplication::processEvents();
  } else if (Page == 1) {
    QList<QTreeWidgetItem*> selected = ServerList->selectedItems();
    // The list shows UTF-8 text, so the name is turned back to the session's cp1251. With nothing
    // selected it is empty and the join fails without being tried.
    const std::string caption = selected.isEmpty() ? std::string() : Cp(selected.front()->text(0));
    TJoinOptions join;
    join.Address = tcpHost_;
    join.Port = options_.Port;
    PrevBut->setEnabled(false);
    // Set before Join, because DXPlayEvent and DXPlayClosed take an answer as the join's only
    // while it is Waiting. The old refusal is cleared so that it cannot explain a new failure.
    join_ = TJoin::Waiting;
    refusal_.reset();
    if (!caption.empty() && DXPlay1.Join(join, caption, Cp(PName->text()))) {
      // The host's answer comes as the session's events.
      QEventLoop wait;
      QTimer poll;
      connect(&poll, &QTimer::timeout, &wait, [&] {
        if (join_ != TJoin::Waiting || destroyed_) wait.quit();
      });
      // Looks every 5 ms whether an event has changed join_. The inner loop keeps the window alive
      // meanwhile.
      poll.start(5);
      wait.exec();
    } else {
      join_ = TJoin::Failed;
    }
    if (destroyed_) return;
    if (join_ == TJoin::Joined) {
      Page = 2;
    } else {
      // Page is still 1 and join_ no longer Waiting, so a Closed event from this call adds no chat
      // line and starts no timer.
      DXPlay1.Close();
      Page = 1;
      NextBut->setEnabled(false);
      SessionGone->setText(U(JoinFailureText(refusal_, PName->text().toStdString())));
      SessionGone->show();
      RefreshSessionList();
    }
    // From now on a Closed event means a lost session and not a refused join.
    join_ = TJoin::Idle;
  }
  UpdatePage();
}

// Leaves the lobby or the session list for the first page; KickTimerTimer uses it as well. In the
// lobby the closing notice must go out before the session is closed.
void TNetForm::PrevButClick() {
  try {
    if (Page == 2) {
      PUP->clear();
      PPP->clear();
      NotifyServerClosing();
      DXPlay1.Close();
      Page = 0;
    } else if (Page == 1) {
      Page = 0;
    }
    UpdatePage();
    ClearPlayerData();
  } catch (const std::exception& e) {
    Log(std::string("leaving the page failed: ") + e.what());
  }
  // The rest lies outside the try block, so the lobby is emptied even when leaving failed, and
  // nothing of the old session shows in the next one.
  Seats = TLobbySeats{};
  PlayerList->clear();
  Memo1->clear();
  chat_.clear();
  // Lets the next session report a lost host again.
  ServerGoneShown = false;
  photoAsked_.clear();
  photoWait_->stop();
  photoAnswered_.clear();
  // A timer still running would later throw the player out of a session joined in the meantime.
  KickTimer->stop();
}

void TNetForm::KickTimerTimer() {
  // Stopped first, so that one start of the timer gives one departure.
  KickTimer->stop();
  PrevButClick();
}

void TNetForm::StartTimeTimer() {
  StartTime->stop();
  // The same result as the host's own start, so the session is left open for the game.
  done(1);
}

void TNetForm::DXPlayClosed(const TNetEvent& event) {
  // The same event has three meanings: during a join it is the host's refusal or a failed
  // connection, after the lobby is over it is ignored, and in the lobby it is the loss of the
  // session.
  if (join_ == TJoin::Waiting) {
    Log(std::string("join refused: ") + CloseReasonName(event.Reason) +
        (event.Reason == TCloseReason::JoinRefused ? std::string(" ") + RefusalName(event.Refusal) : ""));
    join_ = TJoin::Failed;
    // Other reasons leave refusal_ empty, and JoinFailureText then says that the session is gone.
    if (event.Reason == TCloseReason::JoinRefused) refusal_ = event.Refusal;
    return;
  }
  if (!LobbyActive) return;
  if (DXPlay1.IsOpen()) DXPlay1.Close();
  // A joined player whose host went away without a word leaves as if the
  // host had said so.
  if (Page == 2 && !Hosting() && !ServerGoneShown && !KickTimer->isActive()) {
    // Keeps the line from appearing twice. The timer leaves it readable for a while before
    // PrevButClick clears the chat.
    ServerGoneShown = true;
    AddChatLine("Сервер отключился");
    KickTimer->start();
  }
}

void TNetForm::DXPlayEvent(const TNetEvent& event) {
  switch (event.Kind) {
    case TNetEventKind::Opened:
      // A host opens its session without waiting for a join, so for it only the player data is
      // created.
      if (join_ == TJoin::Waiting) join_ = TJoin::Joined;
      CreatePlayerData(event.Present);
      break;
    case TNetEventKind::PlayerJoined: PlayerJoined(event.Player); break;
    case TNetEventKind::PlayerLeft: PlayerLeft(event.Player); break;
    case TNetEventKind::Message: LobbyMessage(event.Player, event.Data); break;
    case TNetEventKind::Closed: DXPlayClosed(event); break;
  }
}

// ---- Hand-over -------------------------------------------------------------

void TNetForm::Synchronize(GameContext& ctx, PlayerId (&seatPlayers)[3]) const {
  TLobbyOutcome out;
  out.Seats = Seats;
  out.Local = DXPlay1.LocalId();
  // The typed name serves only until the loop finds the local player, whose name in the session
  // replaces it.
  out.LocalName = Cp(PName->text());
  out.Rules = Rules();
  for (const TNetPlayer& p : DXPlay1.Players()) {
    // The picture stays unknown for a player without an entry in PlayerData, and PlayerCharacter
    // then gives the standard one. Entries are matched by id, while the stored photo is looked up
    // by name.
    TLobbyPlayer lp{p.Id, p.Name, kPictureUnknown, PhotoStored(options_.PhotoFolder, p.Name)};
    for (const auto& d : PlayerData)
      if (d->Player.Id == p.Id) lp.Picture = d->Picture;
    if (p.Id == out.Local) out.LocalName = p.Name;
    out.Players.push_back(std::move(lp));
  }
  SynchronizeLobby(out, ctx, seatPlayers);
}

void TNetForm::Log(const std::string& line) const {
  if (options_.Diagnostic) options_.Diagnostic(line);
}

}  // namespace zolvane::net

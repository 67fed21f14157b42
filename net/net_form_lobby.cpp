// The lobby page of the set-up dialog: the session's players and their
// pictures and photos, the two seats, the host's rules and pool size, chat,
// kick, and the lobby's messages.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include "base/cp1251.h"
#include "net/lobby_widgets.h"
#include "net/net_form.h"
#include "net/photo.h"

namespace zolvane::net {
namespace {

// Keeps the lobby in step over the session: a host's change to Seats or the rules is applied
// locally and then sent to the other players, while a client takes the same state from incoming
// messages, which LobbyMessage checks first. PlayerData is filled by CreatePlayerData and
// PlayerJoined and read by the player list and the seats. A picture that is a photo starts a round
// trip: ShowSeat asks its owner, photoAsked_ remembers the request, and TakePhoto, PhotoFailed or
// PlayerLeft ends it. Session names are CP1251 and chat lines UTF-8, so text is converted on the
// way.
QString U(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// A player asking for our photo again within this time gets no second copy.
constexpr uint64_t kPhotoAnswerGapMs = 10000;

// Eight hex digits and the terminator need 9 of the 16 bytes. The cast prints a negative kind as
// its bit pattern: -1 gives FFFFFFFF.
std::string KindText(int32_t kind) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<uint32_t>(kind));
  return buf;
}

}  // namespace

// The value is stored for any player, but announced to the others only when the entry is this
// machine's own. It is stored first because RefreshPlayerList reads it back.
void TPlayerData::SetPicture(int32_t value) {
  Picture = value;
  if (!Form || Player.Id != Form->DXPlay1.LocalId()) return;
  Form->SendLobbyToAllOneByOne(WriteLobbyPicture(value), false);
  Form->RefreshPlayerList();
}

// ---- Player data -----------------------------------------------------------

TPlayerData* TNetForm::FindPlayerData(PlayerId player) {
  // Searched from the newest entry back, since nothing here stops two entries with the same id:
  // the one added last wins.
  for (auto it = PlayerData.rbegin(); it != PlayerData.rend(); ++it)
    if ((*it)->Player.Id == player) return it->get();
  return nullptr;
}

TPlayerData* TNetForm::LocalPlayerData() { return FindPlayerData(DXPlay1.LocalId()); }

TPlayerData* TNetForm::FindPlayerDataByName(std::string_view utf8) {
  // Entries keep their names in CP1251, so the argument is converted once and compared byte for
  // byte.
  const std::string name = ToCp1251(utf8);
  for (auto it = PlayerData.rbegin(); it != PlayerData.rend(); ++it)
    if ((*it)->Player.Name == name) return it->get();
  return nullptr;
}

void TNetForm::RemovePlayerData(PlayerId player) {
  // Takes out every entry with the id, so an older duplicate cannot come to light after the newest
  // is gone. Pointers got from FindPlayerData for this player dangle afterwards.
  std::erase_if(PlayerData, [&](const std::unique_ptr<TPlayerData>& d) { return d->Player.Id == player; });
}

void TNetForm::ClearPlayerData() { PlayerData.clear(); }

// Adds entries for players already in the session without sending anything or clearing what is
// there; PlayerJoined handles later arrivals.
void TNetForm::CreatePlayerData(const std::vector<TNetPlayer>& present) {
  if (!LobbyActive) return;
  for (const TNetPlayer& p : present) {
    auto d = std::make_unique<TPlayerData>();
    d->Form = this;
    d->Player = p;
    PlayerData.push_back(std::move(d));
  }
}

void TNetForm::RefreshPlayerList() {
  PlayerList->clear();
  for (const TNetPlayer& p : DXPlay1.Players()) {
    TPlayerData* d = FindPlayerData(p.Id);
    // A session player without an entry is left out of the list.
    if (!d) continue;
    // Any picture but the standard one and the own photo, such as a photo still loading, gets icon
    // 2.
    const int icon = d->Picture == kPictureStandard || d->Picture == kPictureOwnPhoto ? d->Picture : 2;
    auto* item = new QListWidgetItem(U(FromCp1251(p.Name)), PlayerList);
    const QImage pic = KeyedPicture("bmp\\net\\plist" + std::to_string(icon));
    if (!pic.isNull()) item->setIcon(QIcon(QPixmap::fromImage(pic)));
    item->setData(Qt::UserRole, static_cast<uint>(p.Id));
    // The icon number is kept beside the id so that PlayerLines can report it without looking up
    // the player again.
    item->setData(Qt::UserRole + 1, icon);
  }
}

// Reads the list widget itself, so it gives what is shown: a player Ann with icon 0 becomes
// "Ann:0".
std::vector<std::string> TNetForm::PlayerLines() const {
  std::vector<std::string> lines;
  for (int i = 0; i < PlayerList->count(); ++i) {
    const QListWidgetItem* item = PlayerList->item(i);
    lines.push_back(item->text().toStdString() + ":" + std::to_string(item->data(Qt::UserRole + 1).toInt()));
  }
  return lines;
}

std::vector<std::string> TNetForm::SessionCaptions() const {
  std::vector<std::string> out;
  for (int i = 0; i < ServerList->topLevelItemCount(); ++i)
    out.push_back(ServerList->topLevelItem(i)->text(0).toStdString());
  return out;
}

// ---- Joining and leaving -----------------------------------------------------

void TNetForm::PlayerJoined(const TNetPlayer& player) {
  if (!LobbyActive) return;
  const bool local = player.Id == DXPlay1.LocalId();
  auto entry = std::make_unique<TPlayerData>();
  entry->Form = this;
  entry->Player = player;
  TPlayerData* d = entry.get();
  PlayerData.push_back(std::move(entry));
  // Must follow the push_back: for the local player SetPicture refreshes the list, which skips a
  // player without an entry. For another player it just stores the value.
  d->SetPicture(kPictureStandard);
  if (!local) {
    const TPlayerData* own = LocalPlayerData();
    // The newcomer missed our earlier announcement, so it is told our picture directly. A value
    // below the standard one is raised to it, and without an own entry 0 is sent.
    SendLobbyMessage(player.Id, WriteLobbyPicture(own ? std::max(own->Picture, kPictureStandard) : 0));
  }
  if (Hosting() && !local) {
    // The newcomer takes the first free network seat and no more than one. With computer players
    // or people in both seats it stays unseated.
    for (TLobbySeat& seat : Seats.Seat)
      if (seat.Kind == kLobbyNetSeat && seat.Player == 0) {
        seat.Player = player.Id;
        break;
      }
    UpdatePage();
  }
  AddChatLine("Присоединился игрок " + FromCp1251(player.Name));
  if (Hosting() && !local) {
    // Opt1Click and ChangePL resend the rules and seats to everyone but the host, which is how the
    // newcomer learns the current state.
    Opt1Click();
    ChangePL();
  }
  RefreshPlayerList();
}

void TNetForm::PlayerLeft(const TNetPlayer& player) {
  if (!LobbyActive) return;
  AddChatLine(FromCp1251(player.Name) + " покинул(а) игру");
  RemovePlayerData(player.Id);
  // Drops the pending request as well, so that CheckPhotoWaits does not later report a failure for
  // a player who is gone.
  ForgetPhotoAsk(player.Id);
  photoAnswered_.erase(player.Id);
  // The seat keeps its network kind and merely becomes free, so the next player to join can take
  // it.
  for (TLobbySeat& seat : Seats.Seat)
    if (seat.Player == player.Id) seat.Player = 0;
  // When the local player is the one leaving, the records are cleaned up but nothing is redrawn or
  // sent.
  if (player.Id != DXPlay1.LocalId()) {
    RefreshPlayerList();
    ShowSeat(1);
    ShowSeat(2);
    if (Hosting()) ChangePL();
  }
}

// ---- Seats -------------------------------------------------------------------

std::string TNetForm::SeatCaption(int seat) const { return (seat == 1 ? PAN : PBN)->text().toStdString(); }

// Redraws one seat, numbered 1 or 2, from Seats and the player's entry. It can also send a photo
// request and change the entry's Picture to loading, so it is more than a drawing routine.
void TNetForm::ShowSeat(int seat) {
  if (!LobbyActive || seat < 1 || seat > 2) return;
  TSeatView* view = seat == 1 ? PLAI : PLBI;
  QLabel* caption = seat == 1 ? PAN : PBN;
  const TLobbySeat& s = Seats.Seat[seat - 1];
  view->Clear();
  std::string text;
  int number = 0;
  TPlayerData* d = nullptr;
  // Kinds below kLobbyNetSeat are computer levels, and the level itself is the face number.
  if (s.Kind >= 0 && s.Kind < kLobbyNetSeat) {
    text = std::string(LevelName(s.Kind));
    number = s.Kind;
  } else if (s.Player != 0) {
    // Face 5 with the name drawn on it is the fallback for a seated player who has no entry.
    number = 5;
    if ((d = FindPlayerData(s.Player))) {
      text = FromCp1251(d->Player.Name);
      // A player who has not told its picture yet shows the standard one.
      number = std::max(d->Picture, kPictureStandard) + 5;
      if (d->Picture == kPictureLoading) text = "[Загрузка фото...]";
    } else if (const TNetPlayer* p = DXPlay1.FindPlayer(s.Player)) {
      text = FromCp1251(p->Name);
    }
  } else {
    text = "Свободно";
    number = 8;
  }
  caption->setText(U(text));
  // Picture value 1 gives 1 + 5 = 6, the case that needs a photo instead of a numbered face. A
  // stored photo is used at once; if none is stored or it does not load, the owner is asked.
  if (number == 6 && d) {
    if (PhotoStored(options_.PhotoFolder, d->Player.Name)) {
      if (QImage photo = PhotoPicture(options_.PhotoFolder, d->Player.Name); !photo.isNull()) {
        view->SetFace(photo);
        seatPicture_[seat - 1] = "photo";
        return;
      }
    }
    if (d->Picture != kPictureLoading) {
      // Ask its owner for the photo; the seat shows it is on its way.
      if (!photoAsked_.count(d->Player.Id)) {
        // At most one request per player is pending: both seats and repeated redraws pass here.
        // The time noted is what CheckPhotoWaits measures from, and photoWait_ runs while requests
        // are open.
        SendLobbyMessage(d->Player.Id, WriteLobbyBare(kLobbyPhotoRequest));
        photoAsked_[d->Player.Id] = options_.NowMs();
        photoWait_->start();
      }
      // Marking the entry as loading keeps the next redraw from coming back into the request
      // branch; TakePhoto or PhotoFailed moves it on.
      d->Picture = kPictureLoading;
      caption->setText(U("[Загрузка фото...]"));
    }
    number = 7;
  }
  view->SetFace(GamePicture("bmp\\pic\\face" + std::to_string(number)), number == 5 ? U(text) : QString());
  seatPicture_[seat - 1] = "face" + std::to_string(number);
}

// Sends the seats to each other player in a view made for that player, then sets the start button
// by the same seats. Call it after Seats has changed.
void TNetForm::ChangePL() {
  if (!Hosting() || !DXPlay1.IsOpen()) return;
  const PlayerId local = DXPlay1.LocalId();
  for (const TNetPlayer& p : DXPlay1.Players())
    if (p.Id != local) SendLobbyMessage(p.Id, WriteLobbySeats(SeatsViewFor(Seats, p.Id, local)));
  NextBut->setEnabled(StartAllowed(Seats));
}

void TNetForm::PLASUpClick(int seat) {
  if (!Hosting() || seat < 1 || seat > 2) return;
  SpinSeatUp(Seats.Seat[seat - 1]);
  UpdatePage();
  ChangePL();
}

void TNetForm::PLASDownClick(int seat) {
  if (!Hosting() || seat < 1 || seat > 2) return;
  SpinSeatDown(Seats.Seat[seat - 1]);
  UpdatePage();
  ChangePL();
}

void TNetForm::PUPPopup(int seat) {
  // Cleared before the checks, so a client or an invalid seat gets an empty menu rather than the
  // entries of an earlier call.
  PUP->clear();
  if (!Hosting() || !LobbyActive || seat < 1 || seat > 2) return;
  const TLobbySeat s = Seats.Seat[seat - 1];
  if (s.Kind == kLobbyNetSeat && s.Player != 0) {
    PUP->addAction(U("Освободить место"), this, [this, seat] { FreeClick(seat); });
    PUP->addSeparator();
  }
  QMenu* comp = PUP->addMenu(U("Компьютерные игроки"));
  for (int level = 0; level < kLobbyNetSeat; ++level) {
    QAction* a = comp->addAction(U(LevelName(level)), this, [this, seat, level] { CompClick(seat, level); });
    // The level already in the seat is greyed out.
    a->setEnabled(s.Kind != level);
  }
  QMenu* net = PUP->addMenu(U("Сетевые игроки"));
  for (const TNetPlayer& p : DXPlay1.Players()) {
    // The id is copied because the action fires after this loop, when the reference p no longer
    // exists.
    const PlayerId id = p.Id;
    QAction* a = net->addAction(U(FromCp1251(p.Name)), this, [this, seat, id] { NetClick(seat, id); });
    // The host's own player and players already seated are shown but cannot be picked.
    a->setEnabled(id != DXPlay1.LocalId() && !Seated(Seats, id));
  }
}

void TNetForm::CompClick(int seat, int level) {
  if (!Hosting() || seat < 1 || seat > 2 || level < 0 || level >= kLobbyNetSeat) return;
  // Replaces the whole seat, so a person sitting there loses it.
  Seats.Seat[seat - 1] = TLobbySeat{level, 0};
  UpdatePage();
  ChangePL();
}

void TNetForm::NetClick(int seat, PlayerId player) {
  // The menu's conditions are tested again, because the player may have left or been seated while
  // the menu was open.
  if (!Hosting() || seat < 1 || seat > 2 || !DXPlay1.FindPlayer(player) || player == DXPlay1.LocalId() ||
      Seated(Seats, player))
    return;
  Seats.Seat[seat - 1] = TLobbySeat{kLobbyNetSeat, player};
  UpdatePage();
  ChangePL();
}

void TNetForm::FreeClick(int seat) {
  if (!Hosting() || seat < 1 || seat > 2) return;
  // Clears the player but not the kind: the seat stays a network seat, open to the next who joins.
  Seats.Seat[seat - 1].Player = 0;
  UpdatePage();
  ChangePL();
}

// ---- The player list's menu --------------------------------------------------

void TNetForm::PPPPopup(PlayerId player) {
  PPP->clear();
  if (!LobbyActive) return;
  if (player == DXPlay1.LocalId()) {
    QMenu* pick = PPP->addMenu(U("Выбрать свою картинку"));
    QAction* standard = pick->addAction(U("Компмэн"), this, [this] { ImageChngClick(kPictureStandard); });
    const QImage icon = KeyedPicture("bmp\\net\\plist0");
    if (!icon.isNull()) standard->setIcon(QIcon(QPixmap::fromImage(icon)));
    const TPlayerData* own = LocalPlayerData();
    // The photo is looked up by the player's own name, and the entry appears only when one is
    // stored.
    if (own && PhotoStored(options_.PhotoFolder, own->Player.Name))
      pick->addAction(U("Мое фото"), this, [this] { ImageChngClick(kPictureOwnPhoto); });
  } else if (Hosting() && DXPlay1.FindPlayer(player)) {
    PPP->addAction(U("Выгнать"), this, [this, player] { KickClick(player); });
  }
}

void TNetForm::ImageChngClick(int32_t picture) {
  TPlayerData* own = LocalPlayerData();
  if (!own || (picture != kPictureStandard && picture != kPictureOwnPhoto)) return;
  // Tested again, as the stored photo may have vanished since the menu was built; announcing it
  // would make others ask for a photo that cannot be sent.
  if (picture == kPictureOwnPhoto && !PhotoStored(options_.PhotoFolder, own->Player.Name)) return;
  own->SetPicture(picture);
}

void TNetForm::KickClick(PlayerId player) {
  if (!Hosting() || player == DXPlay1.LocalId() || !DXPlay1.FindPlayer(player)) return;
  // The message goes first, since the player can no longer be reached through the session once
  // expelled.
  SendLobbyMessage(player, WriteLobbyBare(kLobbyKick));
  // A client that would not go is put out of the session all the same.
  DXPlay1.Expel(player);
}

// ---- Rules and pool size -----------------------------------------------------

TLobbyRules TNetForm::Rules() const {
  // The boxes are read from the widgets and the pool size from pool_, not from its label;
  // SetPoolLabel keeps those two equal.
  TLobbyRules r;
  for (int b = 0; b < kRuleBoxes; ++b) r.Box[b] = Opt[b]->isChecked() ? 1 : 0;
  r.PoolSize = pool_;
  return r;
}

void TNetForm::SetPoolLabel(int32_t pool) {
  pool_ = pool;
  Pyla->setText(QString::number(pool));
}

// Serves for any change of rules, not just a box: the pool buttons and PlayerJoined call it too.
// On a client it does nothing.
void TNetForm::Opt1Click() {
  if (!Hosting() || !DXPlay1.IsOpen()) return;
  SendLobbyToAllOneByOne(WriteLobbyRules(Rules()), false);
  SaveRulesToRegistry();
}

void TNetForm::SaveRulesToRegistry() {
  if (options_.SaveRules) options_.SaveRules(Rules());
}

void TNetForm::PylaChngUpClick() {
  if (!Hosting()) return;
  // At the upper bound the size stays, yet the rules are still sent and saved.
  if (pool_ < kMaxLobbyPool) SetPoolLabel(pool_ + 1);
  Opt1Click();
}

void TNetForm::PylaChngDownClick() {
  if (!Hosting()) return;
  if (pool_ > kMinLobbyPool) SetPoolLabel(pool_ - 1);
  Opt1Click();
}

// ---- Chat ----------------------------------------------------------------------

void TNetForm::AddChatLine(const std::string& utf8) {
  chat_.push_back(utf8);
  // chat_ holds the latest 500 lines: the 501st pushes out the first. Memo1 is not trimmed here.
  if (chat_.size() > 500) chat_.erase(chat_.begin());
  Memo1->appendPlainText(U(utf8));
}

void TNetForm::SendButClick() {
  // Converted before the length is checked, so the limit counts CP1251 bytes, one per letter, and
  // the cut cannot split a letter.
  std::string text = WithoutControlBytes(ToCp1251(ChatText->text().toStdString()));
  if (text.size() > kMaxLobbyChat) text.resize(kMaxLobbyChat);
  ChatText->clear();
  // The input field is emptied even when nothing is sent.
  if (text.empty() || !DXPlay1.IsOpen()) return;
  // The sender is included: our own line is added to the chat when it comes back through
  // LobbyMessage, not here.
  SendLobbyToAllOneByOne(WriteLobbyChat(text), true);
}

// ---- Sending -------------------------------------------------------------------

void TNetForm::SendLobbyMessage(PlayerId to, std::string_view message) { DXPlay1.SendTo(to, message); }

void TNetForm::SendLobbyToAllOneByOne(std::string_view message, bool includingSelf) {
  const PlayerId local = DXPlay1.LocalId();
  // Loops over a copy, so a change to the session's player list during sending cannot upset the
  // iteration.
  for (const TNetPlayer& p : std::vector<TNetPlayer>(DXPlay1.Players()))
    if (includingSelf || p.Id != local) SendLobbyMessage(p.Id, message);
}

void TNetForm::NotifyServerClosing() {
  if (Hosting() && DXPlay1.IsOpen()) DXPlay1.SendToAll(WriteLobbyBare(kLobbyServerClosing));
}

// ---- Receiving -----------------------------------------------------------------

void TNetForm::Drop(const TNetPlayer& sender, int32_t kind, const std::string& why) {
  Log("Lobby message dropped: kind " + KindText(kind) + " from player " + std::to_string(sender.Id) + ": " + why);
}

void TNetForm::LobbyMessage(const TNetPlayer& sender, std::string_view bytes) {
  if (!LobbyActive || bytes.size() < 4) return;
  // The kind is the first four bytes, lowest first: 01 00 00 80 gives 80000001 in hex. Going
  // through uint8_t prevents sign extension, and the top byte is widened to unsigned because
  // shifting 80 hex by 24 does not fit a signed int.
  const int32_t kind = static_cast<int32_t>(static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8 |
                                            static_cast<uint8_t>(bytes[2]) << 16 |
                                            static_cast<uint32_t>(static_cast<uint8_t>(bytes[3])) << 24);
  if (!IsLobbyKind(kind)) return;  // a game message: not the lobby's
  std::string why;
  std::optional<TLobbyMessage> m = ReadLobbyMessage(bytes, &why);
  if (!m) {
    Drop(sender, kind, why);
    // The photo that was asked for came, and is none.
    if (kind == kLobbyPhotoData && photoAsked_.count(sender.Id)) PhotoFailed(sender.Id, why);
    return;
  }
  const PlayerId local = DXPlay1.LocalId();
  if (!DXPlay1.FindPlayer(sender.Id)) return Drop(sender, kind, "not a player of the session");
  // Chat is the one kind accepted from ourselves, because SendButClick relies on its own copy
  // coming back.
  if (sender.Id == local && kind != kLobbyChat) return Drop(sender, kind, "from this machine");
  // On the host these kinds are refused from everybody, as the host's own state is the source for
  // them.
  if (HostOnlyLobbyKind(kind) && (Hosting() || sender.Id != DXPlay1.HostId()))
    return Drop(sender, kind, "only the host sends it");

  switch (kind) {
    case kLobbyChat: AddChatLine(FromCp1251(sender.Name) + ">" + FromCp1251(m->Text)); break;
    case kLobbyRules:
      for (int b = 0; b < kRuleBoxes; ++b) Opt[b]->setChecked(m->Rules.Box[b] != 0);
      SetPoolLabel(m->Rules.PoolSize);
      break;
    case kLobbyKick:
      if (Page != 2) return Drop(sender, kind, "not in the lobby");
      KickTimer->start();
      AddChatLine("Вас отключил сервер");
      break;
    case kLobbyPicture: {
      TPlayerData* d = FindPlayerData(sender.Id);
      if (!d) return Drop(sender, kind, "a player without data");
      // A photo already on its way stays on its way.
      if (!(d->Picture == kPictureLoading && m->Picture == kPictureOwnPhoto)) d->Picture = m->Picture;
      RefreshPlayerList();
      ShowSeat(1);
      ShowSeat(2);
      break;
    }
    case kLobbyServerClosing:
      // ServerGoneShown lets a repeated notice pass without a second chat line or a restart of
      // KickTimer.
      if (Page != 2 || ServerGoneShown) return;
      ServerGoneShown = true;
      KickTimer->start();
      AddChatLine("Сервер отключился");
      break;
    case kLobbySeats:
      // Both seats are checked before Seats is replaced, so a refused message leaves the old
      // seating whole.
      for (const TLobbySeat& s : m->Seats.Seat) {
        if (s.Player == local) return Drop(sender, kind, "names this machine's player");
        if (s.Player != 0 && !DXPlay1.FindPlayer(s.Player)) return Drop(sender, kind, "names no player of the session");
      }
      Seats = m->Seats;
      UpdatePage();
      break;
    case kLobbyStart:
      // A client's seats never name the client itself, so its own place cannot be looked up
      // directly; the host's player standing in the view is what counts as being seated.
      if (!Seated(Seats, sender.Id)) return Drop(sender, kind, "this machine has no seat");
      // The game has begun: what the host says next (that a player has
      // already left it) waits for this machine's game.
      DXPlay1.HoldEvents(true);
      StartTime->start();
      break;
    case kLobbyPhotoRequest: AnswerPhotoRequest(sender); break;
    case kLobbyPhotoData: TakePhoto(sender, m->Photo); break;
    default: break;
  }
}

void TNetForm::AnswerPhotoRequest(const TNetPlayer& requester) {
  const uint64_t now = options_.NowMs();
  auto last = photoAnswered_.find(requester.Id);
  // Answered at 20000 ms, a request at 27000 is dropped because 7000 is below 10000, while one at
  // 30000 is answered.
  if (last != photoAnswered_.end() && now - last->second < kPhotoAnswerGapMs)
    return Drop(requester, kLobbyPhotoRequest, "asked again too soon");
  const TPlayerData* own = LocalPlayerData();
  if (!own) return;
  std::optional<std::string> photo = LoadOwnPhoto(options_.PhotoFolder, own->Player.Name);
  if (!photo) return;  // no photo: no answer, as ever
  // Noted only once a photo has been loaded, so a request that found none does not delay the next.
  photoAnswered_[requester.Id] = now;
  SendLobbyMessage(requester.Id, WriteLobbyPhoto(*photo));
}

void TNetForm::TakePhoto(const TNetPlayer& sender, const std::string& bytes) {
  // Photos are accepted solely while a request to that sender is open, so nobody can push one
  // unasked.
  if (!photoAsked_.count(sender.Id)) return Drop(sender, kLobbyPhotoData, "not asked for");
  std::string why;
  // What gets stored is the re-encoded picture, not the bytes as received.
  std::optional<std::string> photo = ReencodeReceivedPhoto(bytes, &why);
  if (!photo) {
    Drop(sender, kLobbyPhotoData, why);
    return PhotoFailed(sender.Id, why);
  }
  if (!StorePhoto(options_.PhotoFolder, sender.Name, *photo))
    return PhotoFailed(sender.Id, "cannot store the photo of player " + std::to_string(sender.Id));
  // Closing the request comes before the seats are redrawn: if the stored photo then fails to
  // load, ShowSeat can ask again.
  ForgetPhotoAsk(sender.Id);
  // If the player switched to another picture meanwhile, the photo is stored but that choice
  // stands.
  if (TPlayerData* d = FindPlayerData(sender.Id); d && d->Picture == kPictureLoading) d->Picture = kPictureOwnPhoto;
  ShowSeat(1);
  ShowSeat(2);
  RefreshPlayerList();
}

void TNetForm::PhotoFailed(PlayerId player, const std::string& why) {
  // No photo to show: the player's seat goes back to the standard picture
  // with the player's name, as the game will show it, instead of waiting
  // for ever. A photo the player shows afresh is asked for again.
  Log("no photo of player " + std::to_string(player) + ": " + why);
  ForgetPhotoAsk(player);
  // Set before ShowSeat, which then draws the standard face and sends no new request.
  if (TPlayerData* d = FindPlayerData(player); d && d->Picture == kPictureLoading) d->Picture = kPictureStandard;
  ShowSeat(1);
  ShowSeat(2);
  RefreshPlayerList();
}

void TNetForm::CheckPhotoWaits() {
  const uint64_t now = options_.NowMs();
  // Late players are gathered first, because PhotoFailed erases from photoAsked_ and would
  // invalidate the loop over it.
  std::vector<PlayerId> late;
  for (const auto& [player, asked] : photoAsked_)
    if (now - asked >= kPhotoWaitMs) late.push_back(player);
  for (PlayerId player : late) PhotoFailed(player, "it did not come");
}

// The one place that erases requests, so photoWait_ stops exactly when the last has gone. An id
// without a request does no harm.
void TNetForm::ForgetPhotoAsk(PlayerId player) {
  photoAsked_.erase(player);
  if (photoAsked_.empty()) photoWait_->stop();
}

}  // namespace zolvane::net

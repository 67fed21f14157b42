// The network set-up dialog: a modal wizard of three pages that runs before
// the game's window in a network game.
//
//   page 0 "GameType"   the player's name, host or join, the connection kind
//   page 1 "ServerList" (joining players) the sessions at the host's address
//   page 2 "StartGame"  the lobby: seats, players and their pictures, rules,
//                       pool size, chat; the host starts the game
//
// The dialog drives the session (DXPlay1): it creates the host's session,
// lists and joins sessions, and sends and takes the lobby's messages
// (net/lobby_messages.h). The session's events reach it through
// DXPlayEvent. The dialog ends with result 1 when the game starts (the
// host pressed "Начать игру"; a seated player got the host's start) and 2
// when it was closed; Synchronize then hands the lobby's outcome to the
// game.
//
// Every message a peer sends is checked before it changes anything: its
// size and fields (ReadLobbyMessage), that a host-only kind comes from the
// session's host, that a seat table names only players of the session, that
// a photo answers a question this machine asked and decodes as a picture of
// bounded size. Anything else is dropped with one line in the diagnostic
// log, and the lobby goes on.
#pragma once

#include <QDialog>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/context.h"
#include "net/lobby_seats.h"
#include "net/session.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QTreeWidget;

namespace zolvane::net {

class TNetForm;
class TSeatView;

// Where a box of the given size stands centred on a screen's free area; at
// the area's top left when it is larger than the area.
QPoint CentredOnScreen(const QRect& available, const QSize& size);

// The line a player reads on the session list when its join failed (UTF-8):
// why, when the host refused the player's name; otherwise that the session
// is gone.
std::string JoinFailureText(std::optional<TJoinRefusal> refusal, std::string_view utf8Name);

// One session player as the lobby knows it.
struct TPlayerData {
  TNetForm* Form = nullptr;
  int32_t Picture = kPictureUnknown;
  TNetPlayer Player;
  // Sets the picture; the local player's choice goes to every other player.
  void SetPicture(int32_t value);
};

// What the dialog takes from the program.
struct TNetFormOptions {
  // A picture of the game by its name ("bmp\pic\face0"), from the open
  // picture archive; a null image when there is none.
  std::function<QImage(std::string_view name)> Picture;
  // The per-user folder the players' photos live in.
  std::filesystem::path PhotoFolder;
  // The host listens on this port (0: any free one), a joining player asks
  // it; the host listens on BindAddress (empty: every IPv4 interface).
  uint16_t Port = kDefaultPort;
  std::string BindAddress;
  // Where the host's rules go on every change (the settings file by default).
  std::function<void(const TLobbyRules&)> SaveRules;
  // Milliseconds on a monotonic clock (photo answers are limited in time).
  std::function<uint64_t()> NowMs;
  // Plain ASCII lines about dropped messages and failures.
  std::function<void(std::string_view)> Diagnostic;
};

class TNetForm : public QDialog {
  Q_OBJECT
 public:
  TNetForm(TNetSession& dxplay, TNetFormOptions options, QWidget* parent = nullptr);
  ~TNetForm() override;

  // ---- State ----
  int Page = 0;
  TLobbySeats Seats;  // the host's seats, or on a client its last view of them
  std::vector<std::unique_ptr<TPlayerData>> PlayerData;
  bool LobbyActive = false;
  bool ServerGoneShown = false;
  TNetSession& DXPlay1;

  // ---- Components ----
  QStackedWidget* Pages = nullptr;
  QPushButton* PrevBut = nullptr;
  QPushButton* NextBut = nullptr;
  QTimer* KickTimer = nullptr;
  QTimer* StartTime = nullptr;
  // Page 0.
  QLineEdit* PName = nullptr;
  QRadioButton* IsServer = nullptr;
  QRadioButton* IsClient = nullptr;
  QGroupBox* ProtocolBox = nullptr;
  QRadioButton* IsTCP = nullptr;
  QRadioButton* IsMod = nullptr;
  QLabel* YourIPLabel = nullptr;
  QLabel* YourIP = nullptr;
  QLabel* IPLabel = nullptr;
  QLineEdit* IPEdit = nullptr;
  QLabel* CreateFailed = nullptr;
  // Page 1.
  QTreeWidget* ServerList = nullptr;
  QPushButton* UpdateBut = nullptr;
  QLabel* Animate1 = nullptr;
  QLabel* AnimateLabel = nullptr;
  QLabel* IPLabel2 = nullptr;
  QLineEdit* IPEdit2 = nullptr;
  QLabel* SessionGone = nullptr;
  // Page 2.
  TSeatView* PLAI = nullptr;
  TSeatView* PLBI = nullptr;
  QLabel* PAN = nullptr;
  QLabel* PBN = nullptr;
  QToolButton* PLASUp = nullptr;
  QToolButton* PLASDown = nullptr;
  QToolButton* PLBSUp = nullptr;
  QToolButton* PLBSDown = nullptr;
  QListWidget* PlayerList = nullptr;
  QGroupBox* RulesBox = nullptr;
  QCheckBox* Opt[kRuleBoxes] = {};
  QLabel* Pyla = nullptr;
  QToolButton* PylaChngUp = nullptr;
  QToolButton* PylaChngDown = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QLineEdit* ChatText = nullptr;
  QPushButton* SendBut = nullptr;
  QMenu* PUP = nullptr;  // the seat menu
  QMenu* PPP = nullptr;  // the player list menu

  // ---- Pages, connection, sessions ----
  void FormShow();
  void FormCloseQuery();
  void FormClose();
  void PNameChange();
  void IPEditChange();
  void IPEdit2Change();
  void IsTCPClick();
  void UpdateButClick();
  void NextButClick();
  void PrevButClick();
  void ServerListSelectItem();
  void KickTimerTimer();
  void StartTimeTimer();
  void UpdatePage();
  void SelectProvider();
  void DetectProviders();
  void RefreshSessionList();
  static bool IsValidIP(std::string_view text) { return net::IsValidIP(text); }
  std::string LocalIPText() const;
  void DXPlayClosed(const TNetEvent& event);
  // The lobby's outcome into the game: rules, pool size, seats, their
  // characters, names and players (A, B, C).
  void Synchronize(GameContext& ctx, PlayerId (&seatPlayers)[3]) const;

  // The session's events, one at a time.
  void DXPlayEvent(const TNetEvent& event);

  // ---- Lobby ----
  void PlayerJoined(const TNetPlayer& player);
  void PlayerLeft(const TNetPlayer& player);
  void CreatePlayerData(const std::vector<TNetPlayer>& present);
  void LobbyMessage(const TNetPlayer& sender, std::string_view data);
  void ShowSeat(int seat);  // 1 or 2
  void ChangePL();
  void SendLobbyMessage(PlayerId to, std::string_view message);
  void NotifyServerClosing();
  void SaveRulesToRegistry();
  void RefreshPlayerList();
  TPlayerData* FindPlayerData(PlayerId player);
  TPlayerData* LocalPlayerData();
  void RemovePlayerData(PlayerId player);
  void ClearPlayerData();
  void PLASUpClick(int seat);
  void PLASDownClick(int seat);
  void PUPPopup(int seat);
  void CompClick(int seat, int level);
  void NetClick(int seat, PlayerId player);
  void FreeClick(int seat);
  void PPPPopup(PlayerId player);
  void ImageChngClick(int32_t picture);
  void KickClick(PlayerId player);
  void SendButClick();
  void Opt1Click();
  void PylaChngUpClick();
  void PylaChngDownClick();
  // A photo asked for that has not come within kPhotoWaitMs (on the
  // options' clock) is given up: its seat shows the standard picture again.
  // Run by a timer while photos are on their way.
  static constexpr uint64_t kPhotoWaitMs = 10000;
  void CheckPhotoWaits();

  // ---- What the dialog shows, for its users and its tests ----
  bool Hosting() const;
  TLobbyRules Rules() const;
  int32_t PoolSize() const { return pool_; }
  const std::vector<std::string>& ChatLines() const { return chat_; }  // UTF-8
  // The seat's caption (UTF-8) and what its picture shows: "face<n>" or
  // "photo".
  std::string SeatCaption(int seat) const;
  std::string SeatPicture(int seat) const { return seatPicture_[seat - 1]; }
  // The player list as "name:icon" (UTF-8), icon 0 standard, 1 photo, 2 other.
  std::vector<std::string> PlayerLines() const;
  std::vector<std::string> SessionCaptions() const;  // UTF-8
  // The player's data, by its name in the session (UTF-8).
  TPlayerData* FindPlayerDataByName(std::string_view utf8);

  void SendLobbyToAllOneByOne(std::string_view message, bool includingSelf);

 protected:
  void setVisible(bool visible) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 public slots:
  void reject() override;

 private:
  void BuildPages();
  void Centre();
  void ApplyStyle();
  QImage GamePicture(const std::string& name);
  QImage KeyedPicture(const std::string& name);
  void AddChatLine(const std::string& utf8);
  void SetAddressColour(QLineEdit* edit);
  void Drop(const TNetPlayer& sender, int32_t kind, const std::string& why);
  void AnswerPhotoRequest(const TNetPlayer& requester);
  void TakePhoto(const TNetPlayer& sender, const std::string& bytes);
  void PhotoFailed(PlayerId player, const std::string& why);
  // The player's photo is no longer awaited; the timer stops once none is.
  void ForgetPhotoAsk(PlayerId player);
  void SetPoolLabel(int32_t pool);
  void UncheckProtocols();
  void RunSearchAnimation(bool on);
  void Log(const std::string& line) const;

  TNetFormOptions options_;
  std::map<std::string, QImage> pictures_;
  std::vector<QImage> searchFrames_;
  QTimer* searchTimer_ = nullptr;
  int searchFrame_ = 0;
  QButtonGroup* roleGroup_ = nullptr;
  QButtonGroup* protocolGroup_ = nullptr;
  std::string seatPicture_[2];
  int32_t pool_ = kMinLobbyPool;
  std::vector<std::string> chat_;
  // The connection kind chosen and the host address it asks.
  std::string provider_;
  std::string tcpHost_;
  // Joining: set while a join waits for the host's answer.
  enum class TJoin { Idle, Waiting, Joined, Failed } join_ = TJoin::Idle;
  // Why the host refused the last join, when it said so.
  std::optional<TJoinRefusal> refusal_;
  bool refreshing_ = false;
  // Photos this machine asked for and has not had (with when it asked),
  // and when each player's last request to us was answered.
  std::map<PlayerId, uint64_t> photoAsked_;
  QTimer* photoWait_ = nullptr;
  std::map<PlayerId, uint64_t> photoAnswered_;
  bool destroyed_ = false;
};

}  // namespace zolvane::net

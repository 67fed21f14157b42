// The set-up dialog's controls, their places and their look: felt and wood
// like the game's table, parchment panels, brass titles and buttons.
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "net/lobby_widgets.h"
#include "net/net_form.h"

namespace zolvane::net {
namespace {

// The dialog's fixed size, the size its backdrop picture is drawn at.
constexpr int kWidth = 780;
constexpr int kHeight = 580;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The object name is what gives the label its look: the QLabel#hint rule in kStyle matches on it.
// Several labels share the name, so it cannot be used to find one particular hint.
QLabel* Hint(const char* utf8, QWidget* parent) {
  auto* l = new QLabel(U(utf8), parent);
  l->setObjectName("hint");
  return l;
}

// The button is built without a signal connection, as are the other controls in BuildPages;
// whoever needs its clicks has to connect them once the pointer is set.
QToolButton* Arrow(Qt::ArrowType type, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setArrowType(type);
  b->setFixedSize(26, 20);
  b->setAutoRaise(false);
  return b;
}

// Rules with a # match the object names given in BuildPages, so a name changed on one side only
// loses its look with no error. A class rule also covers subclasses, which is how the seat
// captions and rule boxes get theirs. A radio indicator is 12 pixels plus a 2 pixel border on both
// sides, 16 in all, so the radius of 8 makes it a circle; the checked gradient keeps its dark dot
// up to 0.55 and fades to parchment by 0.7.
const char* kStyle = R"(
QWidget { font-family: "DejaVu Sans"; font-size: 12px; color: #2C1C0E; }
QLabel { background: transparent; }
QLabel#hint { color: #F0E2B4; font-style: italic; }
QLabel#onfelt { color: #F4E7C3; font-weight: bold; }
QLabel#caption { color: #F4E7C3; font-family: "DejaVu Serif"; font-size: 14px; font-weight: bold; }
QLabel#warning { color: #FFB4A0; font-weight: bold; }
QLabel#address { color: #1430B4; font-family: "DejaVu Sans Mono"; font-size: 14px; font-weight: bold; }
QLabel#pool { background: #FCF9F0; border: 1px solid #705018; border-radius: 3px; padding: 1px 8px;
              font-size: 14px; font-weight: bold; }
QFrame#panel, QGroupBox {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F8EED4, stop:1 #EADCB8);
  border: 2px solid #6B3F1C; border-radius: 6px; }
QGroupBox { margin-top: 14px; padding-top: 10px; font-family: "DejaVu Serif"; font-weight: bold; }
QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 10px;
                   padding: 1px 8px; color: #F4DA8C; background: #4A2A12; border-radius: 4px; }
QLineEdit { background: #FCF9F0; border: 1px solid #705018; border-radius: 3px; padding: 2px 4px;
            selection-background-color: #C89E46; }
QLineEdit:disabled { background: #E6DCC4; }
QTreeWidget, QListWidget, QPlainTextEdit {
  background: #FCF9F0; border: 1px solid #705018; border-radius: 3px;
  selection-background-color: #C89E46; selection-color: #1E1208; }
QHeaderView::section { background: #4A2A12; color: #F4DA8C; border: none; padding: 3px 6px;
                       font-family: "DejaVu Serif"; font-weight: bold; }
QPushButton {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFF8E6, stop:1 #E6D3A6);
  border: 2px solid #B08A3C; border-radius: 9px; padding: 5px 16px; color: #2A1A0A; font-weight: bold; }
QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFDF4, stop:1 #F2E2BA);
                    border-color: #D8B45C; }
QPushButton:pressed { background: #D9C493; }
QPushButton:disabled { color: #9A8E78; border-color: #8C8270; background: #D8D0BE; }
QToolButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFF8E6, stop:1 #E6D3A6);
              border: 1px solid #B08A3C; border-radius: 4px; }
QToolButton:pressed { background: #D9C493; }
QToolButton:disabled { background: #D8D0BE; border-color: #8C8270; }
QRadioButton, QCheckBox { background: transparent; spacing: 7px; }
QRadioButton::indicator { width: 12px; height: 12px; border: 2px solid #6B3F1C; border-radius: 8px;
                          background: #FCF9F0; }
QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5,
                                  stop:0 #3A200C, stop:0.55 #6B3F1C, stop:0.7 #FCF9F0); }
QRadioButton::indicator:disabled { border-color: #A09884; background: #E6DCC4; }
QRadioButton:disabled, QCheckBox:disabled { color: #8A7E68; }
QMenu { background: #FCF9F0; border: 1px solid #6B3F1C; }
QMenu::item { padding: 4px 22px 4px 24px; }
QMenu::item:selected { background: #C89E46; }
QMenu::item:disabled { color: #A09884; }
QMenu::separator { height: 1px; background: #B08A3C; margin: 3px 6px; }
)";

}  // namespace

// Set on the dialog, the sheet reaches its child widgets too, the two context menus included,
// since they have the dialog as parent. The fixed size also rules out resizing, so the margins and
// fixed widths in BuildPages have one size to fit.
void TNetForm::ApplyStyle() {
  setStyleSheet(kStyle);
  setFixedSize(kWidth, kHeight);
}

// Draws only the ground; the child widgets paint themselves over it, and labels let it through
// because kStyle makes their background transparent. The picture is stretched to the whole dialog
// if its size differs. Without a picture, a plain green fill keeps the light hint and caption
// texts readable.
void TNetForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QImage back = GamePicture("bmp\\net\\netfon");
  if (!back.isNull()) {
    p.drawImage(rect(), back);
  } else {
    p.fillRect(rect(), QColor(16, 70, 40));
  }
}

// Creates the widgets, menus and timers behind the header's component pointers, which are null
// until this has run, so code that touches them must come later. It is meant for one run: a widget
// takes only one top-level layout, and the search frames are appended rather than replaced.
// Parents and layouts own what is created here, so nothing is deleted by hand.
void TNetForm::BuildPages() {
  auto* outer = new QVBoxLayout(this);
  // With these margins the pages and the button row share 780 - 52 = 728 pixels of width and 580 -
  // 42 = 538 of height; fixed widths on the pages have to stay within that.
  outer->setContentsMargins(26, 20, 26, 22);
  Pages = new QStackedWidget(this);
  outer->addWidget(Pages, 1);

  // Makes a page's heading from the picture numbered like the page, or from the text when that
  // picture is null. The accessible name is set in both cases, because a heading shown as a
  // picture has no text for a screen reader. Only the text form needs the "caption" style.
  auto title = [this](int page, const char* text, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setAlignment(Qt::AlignCenter);
    l->setAccessibleName(U(text));
    const QImage pic = KeyedPicture("bmp\\net\\title" + std::to_string(page));
    if (!pic.isNull()) {
      l->setPixmap(QPixmap::fromImage(pic));
    } else {
      l->setText(U(text));
      l->setObjectName("caption");
    }
    return l;
  };

  // ---- Page 0 "GameType" ----
  auto* gameType = new QWidget;
  gameType->setObjectName("GameType");
  {
    auto* v = new QVBoxLayout(gameType);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(title(0, "Выбор способа подключения", gameType));
    auto* hints = new QVBoxLayout;
    hints->setSpacing(0);
    hints->addWidget(Hint("Вам необходимо ввести свое имя, а также", gameType), 0, Qt::AlignHCenter);
    hints->addWidget(Hint("выбрать способ коммуникации с другими игроками", gameType), 0, Qt::AlignHCenter);
    v->addLayout(hints);
    // This stretch of 1 above the panel and the stretch of 2 at the page's end split the spare
    // height 1 to 2, which puts the panel a little above the middle.
    v->addStretch(1);

    auto* panel = new QFrame(gameType);
    panel->setObjectName("panel");
    panel->setFixedWidth(500);
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(22, 18, 22, 18);
    g->setVerticalSpacing(10);
    g->addWidget(new QLabel(U("Ваше имя:"), panel), 0, 0);
    PName = new QLineEdit(panel);
    // Qt counts this limit in UTF-16 code units, so a Cyrillic letter uses up one of them,
    // although it takes two bytes in UTF-8.
    PName->setMaxLength(static_cast<int>(kMaxPlayerName));
    g->addWidget(PName, 0, 1);

    IsServer = new QRadioButton(U("Начать игру ( сервер )"), panel);
    IsClient = new QRadioButton(U("Присоединиться к игре"), panel);
    // The group only ties the two buttons together so that checking one unchecks the other; it
    // does not own them, their panel does. Hosting is the choice the page starts with.
    roleGroup_ = new QButtonGroup(this);
    roleGroup_->addButton(IsServer);
    roleGroup_->addButton(IsClient);
    IsServer->setChecked(true);
    g->addWidget(IsServer, 1, 0, 1, 2);
    g->addWidget(IsClient, 2, 0, 1, 2);

    ProtocolBox = new QGroupBox(U("Протокол для соединения:"), panel);
    auto* pb = new QHBoxLayout(ProtocolBox);
    IsTCP = new QRadioButton(U("TCP/IP"), ProtocolBox);
    IsMod = new QRadioButton(U("Модемное соединение"), ProtocolBox);
    IsMod->setToolTip(U("Модемное соединение на этой системе недоступно"));
    // Neither connection kind is checked here, unlike the role above, so the choice is still open
    // when this method ends.
    protocolGroup_ = new QButtonGroup(this);
    protocolGroup_->addButton(IsTCP);
    protocolGroup_->addButton(IsMod);
    pb->addWidget(IsTCP);
    pb->addWidget(IsMod);
    pb->addStretch();
    g->addWidget(ProtocolBox, 3, 0, 1, 2);

    YourIPLabel = new QLabel(U("Ваш IP адрес:"), panel);
    YourIP = new QLabel(panel);
    // Makes the address selectable with the mouse, so a host can copy it and pass it on to the
    // other players.
    YourIP->setTextInteractionFlags(Qt::TextSelectableByMouse);
    YourIP->setObjectName("address");
    g->addWidget(YourIPLabel, 4, 0);
    g->addWidget(YourIP, 4, 1);
    IPLabel = new QLabel(U("IP адрес сервера:"), panel);
    IPEdit = new QLineEdit(panel);
    IPEdit->setMaxLength(15);
    g->addWidget(IPLabel, 5, 0);
    g->addWidget(IPEdit, 5, 1);
    g->setColumnStretch(1, 1);
    v->addWidget(panel, 0, Qt::AlignHCenter);
    CreateFailed = new QLabel(gameType);
    CreateFailed->setObjectName("warning");
    CreateFailed->setAlignment(Qt::AlignCenter);
    // A hidden widget takes no room in its layout, so the warning leaves no gap until it is shown.
    CreateFailed->hide();
    v->addWidget(CreateFailed);
    v->addStretch(2);
  }
  // The stacked widget takes ownership of the page, which was created without a parent. The order
  // of the three addWidget calls fixes the page indexes 0, 1 and 2 that the header describes, so
  // pages must not be reordered here alone.
  Pages->addWidget(gameType);

  // ---- Page 1 "ServerList" ----
  auto* serverList = new QWidget;
  serverList->setObjectName("ServerList");
  {
    auto* v = new QVBoxLayout(serverList);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(title(1, "Выбор сервера для игры", serverList));
    auto* listLabel = new QLabel(U("Список доступных сеансов:"), serverList);
    listLabel->setObjectName("onfelt");
    v->addWidget(listLabel);
    auto* h = new QHBoxLayout;
    ServerList = new QTreeWidget(serverList);
    ServerList->setColumnCount(1);
    ServerList->setHeaderLabels({U("Название сеанса")});
    ServerList->setRootIsDecorated(false);
    ServerList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // At most one session can be selected, so the selection names a single session to join.
    ServerList->setSelectionMode(QAbstractItemView::SingleSelection);
    h->addWidget(ServerList, 1);

    auto* side = new QFrame(serverList);
    side->setObjectName("panel");
    side->setFixedWidth(230);
    auto* s = new QVBoxLayout(side);
    s->setContentsMargins(14, 14, 14, 14);
    IPLabel2 = new QLabel(U("IP адрес сервера:"), side);
    // Starts with the loopback address, which reaches a host on the same machine, whereas IPEdit
    // on page 0 starts empty.
    IPEdit2 = new QLineEdit(U("127.0.0.1"), side);
    IPEdit2->setMaxLength(15);
    s->addWidget(IPLabel2);
    s->addWidget(IPEdit2);
    s->addSpacing(6);
    UpdateBut = new QPushButton(U("Обновить список"), side);
    s->addWidget(UpdateBut);
    s->addSpacing(10);
    Animate1 = new QLabel(side);
    // The fixed size keeps a frame's own dimensions from moving the text beside it.
    Animate1->setFixedSize(48, 48);
    AnimateLabel = new QLabel(U("Обновление списка..."), side);
    auto* anim = new QHBoxLayout;
    anim->addWidget(Animate1);
    anim->addWidget(AnimateLabel, 1);
    s->addLayout(anim);
    Animate1->hide();
    AnimateLabel->hide();
    s->addStretch();
    h->addWidget(side);
    v->addLayout(h, 1);
    SessionGone = new QLabel(serverList);
    SessionGone->setObjectName("warning");
    // Wrapping lets a long failure text grow downwards instead of demanding more width than the
    // fixed dialog has.
    SessionGone->setWordWrap(true);
    SessionGone->hide();
    v->addWidget(SessionGone);
    v->addWidget(Hint("  Для продолжения Вам нужно выбрать сервер", serverList));
    v->addWidget(Hint("  из списка и нажать \"Продолжить >>\"", serverList));
  }
  Pages->addWidget(serverList);

  // ---- Page 2 "StartGame": the lobby ----
  auto* startGame = new QWidget;
  startGame->setObjectName("StartGame");
  {
    auto* v = new QVBoxLayout(startGame);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(title(2, "Начало игры", startGame));
    auto* hints = new QVBoxLayout;
    hints->setSpacing(0);
    hints->addWidget(Hint("Для начала игры Вам необходимо выбрать соперников, размер пули и правила ", startGame), 0,
                     Qt::AlignHCenter);
    hints->addWidget(Hint("игры.", startGame), 0, Qt::AlignHCenter);
    hints->addWidget(Hint("Игра начнется, когда игрок-сервер нажмет \"Начать игру\".", startGame), 0, Qt::AlignHCenter);
    v->addLayout(hints);

    // Builds one seat: the picture above, and below it the caption between the down and up arrows.
    // The widget pointers come in as references, so the call fills the dialog's own members. The
    // tag is the seat number, 1 or 2, as in ShowSeat; arrays such as seatPicture_ use that number
    // less one. The returned layout has no owner until the caller adds it to another.
    auto seat = [&](int tag, TSeatView*& view, QLabel*& caption, QToolButton*& up, QToolButton*& down) {
      auto* box = new QVBoxLayout;
      box->setSpacing(2);
      view = new TSeatView(tag, startGame);
      view->SetFrame(KeyedPicture("bmp\\net\\seatframe"));
      box->addWidget(view, 0, Qt::AlignHCenter);
      auto* row = new QHBoxLayout;
      caption = new TSeatCaption(startGame);
      caption->setObjectName("caption");
      up = Arrow(Qt::UpArrow, startGame);
      down = Arrow(Qt::DownArrow, startGame);
      row->addStretch();
      row->addWidget(down);
      row->addWidget(caption);
      row->addWidget(up);
      row->addStretch();
      box->addLayout(row);
      return box;
    };
    auto* seats = new QHBoxLayout;
    seats->addLayout(seat(1, PLAI, PAN, PLASUp, PLASDown));
    auto* players = new QGroupBox(U("Подключенные игроки:"), startGame);
    auto* pl = new QVBoxLayout(players);
    pl->setContentsMargins(8, 8, 8, 8);
    PlayerList = new QListWidget(players);
    PlayerList->setIconSize(QSize(24, 24));
    // With this policy Qt shows no menu of its own and only emits customContextMenuRequested, so a
    // handler has to open the player list menu.
    PlayerList->setContextMenuPolicy(Qt::CustomContextMenu);
    pl->addWidget(PlayerList);
    seats->addWidget(players, 1);
    seats->addLayout(seat(2, PLBI, PBN, PLBSUp, PLBSDown));
    v->addLayout(seats);

    auto* lower = new QHBoxLayout;
    RulesBox = new QGroupBox(U("Правила игры:"), startGame);
    RulesBox->setFixedWidth(300);
    auto* rb = new QVBoxLayout(RulesBox);
    rb->setContentsMargins(10, 6, 10, 6);
    rb->setSpacing(1);
    // The order matters: caption b and kRuleBoxOption[b] describe the same box. A ninth caption
    // alone would not compile, while a larger kRuleBoxes without a new caption would give a box
    // with no text.
    const char* captions[kRuleBoxes] = {"6 ПИК - в темную",
                                        "Вист жлобский",
                                        "Вист ответственный",
                                        "Распасы прогрессирующие",
                                        "Выход из распасов - удачная игра",
                                        "Компьютер ловит мизер",
                                        "Прыжки в торге",
                                        "Первый ход игрока в открытую"};
    for (int b = 0; b < kRuleBoxes; ++b) {
      Opt[b] = new TRuleBox(U(captions[b]), RulesBox);
      // Object names count from 1 while the array counts from 0: Opt[0] is named "Opt1".
      Opt[b]->setObjectName(QString("Opt%1").arg(b + 1));
      // The tag is the rule's option number plus one, so code reading it has to subtract one.
      // Option 0 gets tag 1, which keeps it apart from a missing property, as that converts to 0.
      Opt[b]->setProperty("tag", kRuleBoxOption[b] + 1);
      rb->addWidget(Opt[b]);
    }
    auto* poolRow = new QHBoxLayout;
    poolRow->addWidget(new QLabel(U("Размер пули:"), RulesBox));
    Pyla = new QLabel(RulesBox);
    Pyla->setObjectName("pool");
    Pyla->setAlignment(Qt::AlignCenter);
    Pyla->setMinimumWidth(44);
    poolRow->addWidget(Pyla);
    PylaChngDown = Arrow(Qt::DownArrow, RulesBox);
    PylaChngUp = Arrow(Qt::UpArrow, RulesBox);
    poolRow->addWidget(PylaChngDown);
    poolRow->addWidget(PylaChngUp);
    poolRow->addStretch();
    rb->addLayout(poolRow);
    lower->addWidget(RulesBox);

    auto* chat = new QVBoxLayout;
    chat->setSpacing(4);
    Memo1 = new QPlainTextEdit(startGame);
    Memo1->setReadOnly(true);
    // Past 500 lines the view drops its oldest ones, which bounds its growth in a long chat. This
    // trims the view only; chat_ is a separate list.
    Memo1->setMaximumBlockCount(500);
    chat->addWidget(Memo1, 1);
    auto* message = new QFrame(startGame);
    message->setObjectName("panel");
    auto* mh = new QHBoxLayout(message);
    mh->setContentsMargins(8, 4, 8, 4);
    mh->addWidget(new QLabel(U("  Cообщение:"), message));
    ChatText = new QLineEdit(message);
    ChatText->setMaxLength(static_cast<int>(kMaxLobbyChat));
    mh->addWidget(ChatText, 1);
    SendBut = new QPushButton(U("Отправить"), message);
    mh->addWidget(SendBut);
    chat->addWidget(message);
    lower->addLayout(chat, 1);
    v->addLayout(lower, 1);
  }
  Pages->addWidget(startGame);

  // ---- Buttons and timers ----
  auto* buttons = new QHBoxLayout;
  PrevBut = new QPushButton(U("<< Назад"), this);
  NextBut = new QPushButton(U("Продолжить >>"), this);
  PrevBut->setMinimumWidth(150);
  NextBut->setMinimumWidth(150);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a line edit
  // would then press one of them. It is turned off for all four, here and below, so that Enter in
  // the chat or an address field does not turn the page.
  PrevBut->setAutoDefault(false);
  NextBut->setAutoDefault(false);
  PrevBut->hide();
  // Going on is blocked at first, and the way back is hidden, since page 0 has no page before it.
  // The stretch between the two buttons keeps this one at the right edge either way.
  NextBut->setEnabled(false);
  buttons->addWidget(PrevBut);
  buttons->addStretch();
  buttons->addWidget(NextBut);
  outer->addLayout(buttons);
  UpdateBut->setAutoDefault(false);
  SendBut->setAutoDefault(false);

  KickTimer = new QTimer(this);
  KickTimer->setInterval(100);
  // Single shot: each start gives one timeout, 100 ms later, from the event loop and so after the
  // code that started it has returned. Neither this timer nor StartTime is started here.
  KickTimer->setSingleShot(true);
  StartTime = new QTimer(this);
  StartTime->setInterval(100);
  StartTime->setSingleShot(true);
  // Both menus are left empty here and need their entries before they are opened.
  PUP = new QMenu(this);
  PPP = new QMenu(this);

  // Cuts one strip into eight frames of equal width, side by side. A strip 384 pixels wide gives w
  // = 48, and frame 3 starts at x = 144; if the width is not a multiple of 8, the columns left
  // over at the right are unused. Without the picture the loop ends at once and searchFrames_
  // stays empty, so code stepping through the frames must allow for none.
  for (int i = 0; i < 8; ++i) {
    const QImage frame = KeyedPicture("bmp\\net\\search");
    if (frame.isNull()) break;
    const int w = frame.width() / 8;
    searchFrames_.push_back(frame.copy(i * w, 0, w, frame.height()));
  }
  photoWait_ = new QTimer(this);
  // This timer repeats, and its step sets how exactly kPhotoWaitMs is kept: with a check every 500
  // ms, a photo due at 10000 ms is given up at most about half a second late.
  photoWait_->setInterval(500);
  searchTimer_ = new QTimer(this);
  // At one frame a tick, the eight frames take 8 * 90 = 720 ms for a full round.
  searchTimer_->setInterval(90);
}

}  // namespace zolvane::net

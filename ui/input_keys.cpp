// The keyboard: the login fields and the chat line typed, the menus opened
// and closed with Escape, the table's own keys (the offer, the pool sheet,
// the snapshot), the end of a click wait, the cards picked and discarded,
// the focus moved across buttons, and the panels' hot keys. The window hands
// every key here as its virtual-key number (typed characters while the chat
// line is open); the steps run in a fixed order and the first that takes a
// key ends it.
#include <filesystem>

#include "base/cp1251.h"
#include "game/deal_commands.h"
#include "game/proposals.h"
#include "game/sounds.h"
#include "game/tricks.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/text_wrap.h"

namespace zolvane {

namespace {

using namespace keys;

// The chat line as a client sends it to the host, or the host to a remote
// seat (with the speaker's letter); and the notice that a player is typing.
constexpr int32_t kMsgChatLine = 40;
constexpr int32_t kMsgChatTyping = 41;
constexpr size_t kLoginFieldLength = 10;

// What a key types into a login field: the digits of the main rows and of
// the keypad, and the Latin letters (a key goes by its place, so a Cyrillic
// layout types the Latin letter of the same key). The other numbers are no
// characters: the lower-case range is the keypad's digits and signs and the
// function keys. 0 for none.
char LoginCharacter(uint8_t vk) {
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return static_cast<char>(vk);
  if (vk >= kVkNumpad0 && vk <= kVkNumpad0 + 9) return static_cast<char>('0' + (vk - kVkNumpad0));
  return 0;
}

}  // namespace

void TScreen::SceneKey(uint8_t key) {
  // A flash is running: its command has not started yet.
  if (state_.FlashActive) return;
  GameFlags& f = game_.Flags;

  // A message form answers its keys: Escape gives its Escape answer, Tab,
  // Up and Down move between its buttons, Enter presses one. Nothing
  // reaches a login field, the table or a menu behind it. An open chat line
  // stays open under a notice and takes the rest of the typing (its keys
  // are characters then, so '&' and '(' are no arrows); it shows once the
  // notice is gone.
  if (IsFormOnTop()) {
    const bool arrow = !state_.ChatOpen && (key == kVkUp || key == kVkDown);
    if (key == kVkEscape) AnswerOpenForm();
    else if (key == kVkTab || key == kVkReturn || arrow) FocusKeys(key);
    else if (state_.ChatOpen) TextEntryKey(key);
    return;
  }
  // Escape takes a chat line back unsent.
  if (key == kVkEscape && state_.ChatOpen) {
    CloseChatLine();
    RedrawScreen();
    return;
  }
  // 1. Escape during a pool: the offer dialog is left, the pool sheet
  // closed (as its OK does), else the in-game menu opens or closes.
  if (key == kVkEscape && f.GameRunning) {
    if (SceneStacked("myscene")) {
      key = 'N';
    } else if (SceneStacked("pylascene")) {
      DoCommand("pylat");
      return;
    } else {
      if (f.InGameMenu) LeaveStartMenu();
      else EnterStartMenu();
      return;
    }
  }
  // 2. Enter sends the chat line.
  if (key == kVkReturn && state_.ChatOpen) {
    SendChatLine();
    return;
  }
  // 3. Enter on the table of a network game opens it.
  if (key == kVkReturn && f.NetGame && BottomScene() == kMainScene) {
    OpenChatLine();
    return;
  }
  // 4. Typing.
  if ((state_.TextEntryOn || state_.ChatOpen) && TextEntryKey(key)) return;
  // 5.
  if (state_.ChatOpen || game_.Play.BusyCursor) return;
  // 6. Escape in the menus.
  if (key == kVkEscape && EscapeInMenus()) return;
  // 7.
  if (state_.TextEntryOn) return;
  // 8. The table's keys.
  if (TableHotKeys(key)) return;
  // 9. Any key ends a click wait.
  if (EndClickWaitByKey()) return;
  // 10. Picking and discarding cards.
  CardKeys(key);
  // 11. The focus.
  if (FocusKeys(key)) return;
  // 12. The panels' hot keys. A disabled focus fallback above never stops
  // them.
  const std::string_view name = HotKeyButton(runtime_->TopSceneName(), key);
  if (name.empty()) return;
  if (TGEButton* b = Engine().FindButton(name); b && b->Enabled) PressByKey(*b);
}

bool TScreen::ResultClipKey(uint8_t key) {
  if (!state_.ResultClipPlaying) return false;
  if (!resultClip_) return true;
  if (key == kVkBack) {
    resultClip_->Pause();
    host_->Minimise();
  } else if (key == kVkSpace) {
    if (resultClip_->Paused()) resultClip_->Resume();
    else resultClip_->Pause();
  } else if (key == kVkEscape && resultClip_->Playing()) {
    resultClip_->Stop();
  }
  return true;
}

void TScreen::EndResultClipWait() {
  if (game_.Waits.WaitCount == 1) game_.Waits.WaitCount = 0;
}

// ---- Typing --------------------------------------------------------------------

bool TScreen::TextEntryKey(uint8_t key) {
  const bool chat = state_.ChatOpen;
  std::string* text = chat                     ? &state_.ChatInput
                      : state_.LoginField == 1 ? &state_.LoginName
                      : state_.LoginField == 2 ? &state_.LoginPassword
                                               : nullptr;
  if (key == kVkTab) {
    // Tab switches the login fields; the chat line has one.
    if (!chat) {
      state_.LoginField = state_.LoginField == 1 ? 2 : 1;
      RedrawScreen();
    }
    return true;
  }
  if (key == kVkReturn && !chat) {
    if (state_.LoginField == 2) {
      if (state_.RegisterMode || !state_.LoginName.empty()) {
        const std::string_view ok = NavigationPart("enterscene", kVkReturn);
        if (TGEButton* b = Engine().FindButton(ok)) {
          if (!FlashButton(*b)) return true;
        }
        DoCommand("enterok");
      }
      return true;
    }
    // From the name on to the password; neither text changes.
    state_.LoginField = 2;
    text = nullptr;
  }
  if (text) {
    if (key == kVkBack) {
      if (!text->empty()) text->pop_back();
    } else if (chat) {
      if (key >= 32 && key != 127) {
        media::TCanvas c(Back());
        c.SetFontCell("PresentScript", 16, false);
        const std::string longer = *text + static_cast<char>(key);
        if (!ChatTextFull(longer, [&](std::string_view s) { return c.TextWidth(s); })) *text = longer;
      }
    } else if (const char typed = LoginCharacter(key); typed && text->size() < kLoginFieldLength) {
      *text += typed;
    }
  }
  if (chat) {
    // Painted only where it shows: never over a scene stacked above the
    // table, nor on another screen. The next composition shows the line.
    if (ChatBoxInSight()) {
      DrawChatBox();
      FlushDirtyRects();
    }
    return false;
  }
  if (!state_.RegisterMode) SetButtonEnabled("okenter", !state_.LoginName.empty());
  RedrawScreen();
  return false;
}

void TScreen::OpenChatLine() {
  state_.ChatOpen = true;
  state_.ChatInput.clear();
  state_.KeyHandled = true;
  RedrawScreen();
  if (game_.Flags.IsNetClient) SendTo(game_, kMsgChatTyping, kHostSeat);
  else Broadcast(game_, kMsgChatTyping);
}

void TScreen::SendChatLine() {
  state_.ChatOpen = false;
  RedrawScreen();
  SendChatText(state_.ChatInput);
}

void TScreen::CloseChatLine() {
  if (!state_.ChatOpen) return;
  state_.ChatOpen = false;
  state_.ChatInput.clear();
  // An empty line: the others stop the typing sound, and nobody speaks.
  SendChatText({});
}

void TScreen::SendChatText(const std::string& line) {
  // The network layer sends the line with its speaker: the host's own
  // line goes to every remote seat with the letter the receiver sees it
  // under.
  game_.Offer.Speaker = 'C';
  game_.Offer.ChatLine = FromCp1251(line);
  if (game_.Flags.IsNetClient) {
    SendTo(game_, kMsgChatLine, kHostSeat);
    return;
  }
  for (char seat : {'B', 'A'})
    if (game_.Seats.Kind(seat) == kSeatRemote) SendTo(game_, kMsgChatLine, seat);
}

// ---- Escape in the menus ------------------------------------------------------------

bool TScreen::EscapeInMenus() {
  std::vector<std::string>& stack = game_.SceneStack;
  const GameFlags& f = game_.Flags;
  if (BottomScene() == "startscene" && stack.size() > 1 && stack[1] != "startmenuscene") {
    state_.TextEntryOn = false;
    state_.SetupShown = false;
    // (A form on top has taken its Escape before this.)
    const std::string second = stack[1];
    if (second != "gamemenuscene") {
      CloseFormAnimated();
      const bool gameMenu = f.GameRunning && !f.IsNetClient;
      stack = {"startscene", gameMenu ? "gamemenuscene" : "startmenuscene"};
      runtime_->LoadScenePictures();
      OpenFormAnimated();
      RedrawScreen();
    } else {
      DoCommand("game 0");
    }
    return true;
  }
  if (stack.size() == 1 && stack[0] == kMainScene) {
    if (f.NetGame && !game_.Play.ClockTicking) {
      ShowMessageFormEx(kFormSmall, kFormOk, "Выйти в меню \r\n разрешено только на\r\nсвоем ходе", "ПРЕДУПРЕЖДЕНИЕ",
                        true);
      return true;
    }
    state_.TextEntryOn = false;
    state_.SetupShown = false;
    if (f.GameRunning || f.NetGame) {
      stack = {"startscene", "gamemenuscene"};
      runtime_->LoadScenePictures();
      MakeBack();
      Reveal();
    } else {
      stack = {"startscene", "startmenuscene"};
    }
    runtime_->LoadScenePictures();
    RedrawScreen();
    return true;
  }
  if (BottomScene() == "choosescene") {
    --state_.ChooserPage;
    if (state_.ChooserPage < 1) {
      state_.ChooserPage = 1;
      stack = {"startscene", "startmenuscene"};
    } else {
      // Back on the first page: its arrows by seat A's character.
      const int a = game_.Seats.SeatCharacter[0];
      SetButtonEnabled("chprev", a < 4);
      SetButtonEnabled("chnext", a > 0);
    }
    runtime_->LoadScenePictures();
    MakeBack();
    Reveal();
    RedrawScreen();
    return true;
  }
  return false;
}

// ---- The table's keys ------------------------------------------------------------

void TScreen::DeleteBugFile() {
  // Only ever the file of that name in the player's own folder.
  if (!game_.UserDataDir.empty()) {
    std::error_code ec;
    std::filesystem::remove(game_.UserDataDir / "bug.dat", ec);
  }
  // Once, also after another player's typing has played it in a loop.
  media_.SetSoundLooping(kSoundTyping, false);
  media_.PlaySound(kSoundTyping);
}

bool TScreen::TableHotKeys(uint8_t key) {
  const GameFlags& f = game_.Flags;
  TDealRecord& d = game_.Deal;
  // The offer and the sheet keys belong to the table, not to a menu over it.
  const bool onTable = !f.InGameMenu && BottomScene() == kMainScene;
  if (key == 'D' || key == 100) DeleteBugFile();
  if (key == 'S' || key == 115) {
    SnapshotKey();
    return true;
  }
  if (key == 'N' || key == 110) {
    if (SceneStacked("myscene")) {
      game_.Offer.ProposalType = kOfferNone;
      game_.Waits.ProposalPending = 0;
      return true;
    }
    const bool offerable = IsGameBid(d.Contract) || d.Contract == kContractMisere;
    if (onTable && offerable && !game_.Waits.ProposalPending && CanPropose(game_, 'C')) {
      OfferByKey(game_);
      return true;
    }
  }
  if ((key == 'P' || key == 112) && onTable && d.Mover == 'C' && (!f.NetGame || SceneStacked("pylascene"))) {
    DoCommand("pylat");
    return true;
  }
  if (key == kVkEscape) {
    if (SceneStacked("pylascene")) DoCommand("pylat");
    else if (!f.GameRunning && SceneStacked("startmenuscene")) DoCommand("start 5");
  }
  return false;
}

bool TScreen::EndClickWaitByKey() {
  PlayState& p = game_.Play;
  if (!p.WaitClickMode || !p.ClickAwaited[SeatIndex('C')] || !TableOnTop()) return false;
  CompleteClick(game_, 'C');
  state_.SceneMouseHeld = false;
  if (!game_.Pool.SettlementRunning) {
    if (p.RemoteWait) SetCursor("curClock");
    DrawCursorAt(state_.MousePos.X, state_.MousePos.Y);
  }
  return true;
}

// ---- Cards -------------------------------------------------------------------------

void TScreen::SetHoveredCard(const TCard& card) {
  game_.Play.HoveredCard = card;
  if (game_.Play.DiscardMode) DrawHand(kTalonPlace);
  const char mover = game_.Deal.Mover;
  if (IsSeat(mover)) DrawHand(mover);
  if (HandOfPlayer() != mover) DrawHand(HandOfPlayer());
  DrawCursorAt(state_.MousePos.X, state_.MousePos.Y);
  FlushDirtyRects();
}

void TScreen::CardKeys(uint8_t key) {
  PlayState& p = game_.Play;
  if (!game_.Flags.DecisionUp || !(p.CardChoiceMode || p.DiscardMode) || !TableOnTop()) return;
  if (key == kVkReturn || key == kVkSpace) {
    const TCard hovered = p.HoveredCard;
    bool taken = false;
    if ((hovered.Flags & kCardChoosable) != 0) {
      taken = p.DiscardMode ? DiscardCard(hovered, 'C') : PickCard(game_, hovered);
    }
    p.HoveredCard = TCard{};
    // The card stays raised on the screen until its hand is drawn again.
    if (!taken && hovered.Rank) SetHoveredCard(TCard{});
  } else if ((key == kVkHome || key == kVkDelete) && p.DiscardMode && game_.Waits.WaitCount == 1) {
    DiscardCard(game_.Deal.Discard[0], kTalonPlace);
    FlushDirtyRects();
  } else if (key == kVkLeft || key == kVkRight) {
    SetHoveredCard(key == kVkLeft ? NextCardLeft() : NextCardRight());
  }
}

// ---- The focus -----------------------------------------------------------------------

void TScreen::MoveFocus(TGEButton* from, bool forward) {
  TGEButton* next = forward ? NextButtonForward(from) : NextButtonBackward(from);
  from->Active = false;
  if (!IsCardButtonName(from->Name)) DrawButton(*from);
  if (next) {
    next->Active = true;
    if (!IsCardButtonName(next->Name)) DrawButton(*next);
    runtime_->HoveredButton = next;
  }
  // A card button is never drawn: the focused card shows by rising.
  const bool onCard = next && IsCardButtonName(next->Name);
  if (onCard) SetHoveredCard(CardOfButton(*next));
  else if (IsCardButtonName(from->Name)) SetHoveredCard(TCard{});
  DrawCursorAt(state_.MousePos.X, state_.MousePos.Y);
  FlushDirtyRects();
}

bool TScreen::FocusKeys(uint8_t key) {
  if (!(game_.SceneStack.size() > 1 || BottomScene() == "choosescene")) return false;
  TGEButton* focus = FindActiveButton();
  if (!focus) return false;
  const std::string top = runtime_->TopSceneName();
  // The panels whose arrows turn a choice over (the bid panels, the
  // chooser) take Left and Right for it.
  const bool arrowPanel = !NavigationPart(top, kVkLeft).empty();
  const bool chooser = BottomScene() == "choosescene";
  switch (key) {
    case kVkDown:
      if (arrowPanel) return true;
      [[fallthrough]];
    case kVkTab:
      if (!chooser) MoveFocus(focus, true);
      return true;
    case kVkUp:
      if (!chooser) MoveFocus(focus, false);
      return true;
    case kVkLeft:
    case kVkRight:
      if (arrowPanel) {
        TGEButton* b = FindNavButton(NavigationPart(top, key));
        if (b && b->Enabled) {
          b->Pressed = true;
          DrawButton(*b);
          const std::string name = b->Name;
          runtime_->RunAction(b->PressAction);
          if (TGEButton* again = Engine().FindButton(name)) {
            again->Pressed = false;
            DrawButton(*again);
          }
          FlushDirtyRects();
        }
      } else if (game_.Flags.DecisionUp) {
        WalkCardButtons(key == kVkRight);
      }
      return true;
    case kVkReturn: {
      const std::string_view ok = NavigationPart(top, kVkReturn);
      TGEButton* b = chooser && !ok.empty() ? FindNavButton(ok) : focus;
      if (b && b->Enabled) PressByKey(*b);
      return true;
    }
    default: return false;
  }
}

}  // namespace zolvane

// The full composition of the screen: every stacked scene bottom first with
// what the game adds to it, then the table's overlays, the misère panel and
// the pool sheet; and the choice of the mouse pointer.
#include <exception>

#include "base/cp1251.h"
#include "ui/pool_sheet_view.h"
#include "ui/screen.h"
#include "ui/text_wrap.h"

namespace zolvane {

namespace {

constexpr const char* kScreenFace = "PresentScript";
constexpr const char* kChooseScene = "choosescene";

// A picture or engine object the composition cannot go on without: what
// was drawn so far stays, the rest of the screen is left out.
struct TMissingObject {};

// The chat box's place, and the pool sheet's over the table.
constexpr media::TRect kChatBoxRect{278, 480, 581, 536};
// Measures 272 by 388 and is centred on (400, 300), the rectangle the last step of ZoomInEffect
// reaches with its half sizes 136 and 194. Change one and the other must follow, or the zoom ends
// on a different area.
constexpr media::TRect kSheetRect{264, 106, 536, 494};

// The misère panel's rank names, seven to ace.
constexpr const char* kRankNames[8] = {"7", "8", "9", "10", "\xC2", "\xC4", "\xCA", "\xD2"};  // В Д К Т

}  // namespace

// Picks which frame of a button's picture strip to draw; the result stays below NState. An NState
// under 1 is written back as 1, and DrawSceneButtons relies on that because it divides by NState.
int TScreen::ButtonFrame(TGEButton& button) {
  if (button.NState < 1) button.NState = 1;
  switch (button.NState) {
    // Two frames leave none for a press, so only hover shows, and not on a disabled button.
    case 2: return button.Active && button.Enabled ? 1 : 0;
    case 3: return button.Pressed ? 2 : button.Active ? 1 : 0;
    // The fourth frame is the disabled look and wins over a press: a disabled button with Pressed
    // set still gives 3.
    case 4: return !button.Enabled ? 3 : button.Pressed ? 2 : button.Active ? 1 : 0;
    default: return 0;
  }
}

// Composes the whole screen through MakeBack, which fills Back and copies it to Work, then puts
// Work on the primary surface and presents it. Button states are settled first because the
// composition draws from them.
void TScreen::RedrawScreen() {
  if (state_.Deactivated || !Ready()) return;
  try {
    const TObjectHit under = runtime_->ObjectAtPoint(state_.MousePos.X, state_.MousePos.Y);
    for (auto& [name, button] : runtime_->ActiveButtons) {
      button->Active = false;
      // A press survives only while the mouse is still over the button of the same name. A
      // disabled button keeps its Pressed value untouched.
      if (button->Enabled) button->Pressed = button->Pressed && under.Button && under.Button->Name == button->Name;
    }
    MakeBack();
    Primary().BltFast(0, 0, Work(), {0, 0, Work().Width(), Work().Height()}, false);
    host_->Present();
  } catch (const std::exception&) {
  }
}

// Builds the screen on Back and Work without presenting it, so ZoomInEffect can call it and then
// reveal Back bit by bit. An exception ends the composition here and does not reach the caller.
void TScreen::MakeBack() {
  if (state_.Deactivated || !Ready()) return;
  try {
    Back().Restore();
    Primary().Restore();
    Work().Restore();
    Back().Fill(0);
    // A result clip replaces the whole composition: no scene is drawn and the pointer is not
    // chosen. With videos off, Back stays black and Work is not written.
    if (state_.ResultClipPlaying) {
      if (game_.Options.VideosOn()) {
        media_.BltPicture(Back(), 0, 0, "bmp\\bg\\endfon" + std::to_string(state_.ResultClipBackground), false);
        Work().BltFast(0, 0, Back(), {0, 0, Back().Width(), Back().Height()}, false);
      }
      return;
    }
    // A command run while drawing may change the stack: draw a copy.
    const std::vector<std::string> stack = game_.SceneStack;
    for (const std::string& scene : stack) DrawSceneLayers(scene);
    // The bottom scene decides this, so the table's overlays are still drawn when a menu or form
    // is stacked above it.
    const bool table = !stack.empty() && stack.front() == kMainScene;
    if (table) DrawTableSecond();
    if (table && game_.Deal.Contract == kContractMisere && game_.Deal.Phase == kPhaseTrickPlay) DrawMiserePanel();
    // Work gets the picture only here. An object missing from a scene layer jumps past this copy,
    // while one missing from the sheet below leaves the rest already on Work.
    Work().BltFast(0, 0, Back(), {0, 0, Back().Width(), Back().Height()}, false);
    // Comes after the full copy because DrawSheetOverlay copies its own rectangle to Work.
    if (SceneStacked("pylascene")) DrawSheetOverlay();
    ChooseCursor();
  } catch (const TMissingObject&) {
  } catch (const std::exception&) {
  }
}

// Draws one stacked scene onto Back, each layer over the previous one. The chooser builds its
// background name from the page, while other scenes need a background bitmap in the engine.
void TScreen::DrawSceneLayers(const std::string& sceneName) {
  const TGEScene* scene = Engine().FindScene(sceneName);
  const bool chooser = sceneName == kChooseScene;
  // Layer 1: the background.
  if (chooser) {
    // Pages count from 1 and pictures from 0: page 1 loads choosefon0.
    media_.BltPicture(Back(), 0, 0, "bmp\\bg\\choosefon" + std::to_string(state_.ChooserPage - 1), false);
  } else {
    const TGEBitmap* bg = scene ? Engine().FindBitmap(scene->Background) : nullptr;
    // An unknown scene and a scene without its background bitmap both end here, which also drops
    // the scenes stacked above.
    if (!bg) throw TMissingObject{};
    media_.BltPicture(Back(), bg->X, bg->Y, bg->FileName, bg->Transparent);
  }
  // Layers 2 and 3: the chooser's opponent and its card.
  if (chooser) {
    const bool videos = game_.Options.VideosOn();
    const bool first = state_.ChooserPage == 1;
    // Page 1 shows the character of seat 0, any other page that of seat 1.
    const int character = game_.Seats.SeatCharacter[first ? 0 : 1];
    const std::string c = std::to_string(character);
    media_.BltPicture(Back(), first ? 35 : 423, 37, std::string(videos ? "bmp\\pic\\_player" : "bmp\\pic\\player") + c,
                      false);
    // On page 1 with character 3 the name is infoface03, and infoface03e with videos on.
    const std::string info =
        std::string(first ? "bmp\\pic\\infoface0" : "bmp\\pic\\infoface1") + c + (videos ? "e" : "");
    media_.BltPicture(Back(), first ? 120 : 131, first ? 227 : 225, info, true);
  }
  // Layer 4: a message form's texts.
  if (IsFormScene(sceneName)) DrawFormTexts(sceneName);
  // Layer 5: the scene's texts and buttons, or the table.
  if (sceneName != kMainScene) {
    DrawScreenTexts(sceneName);
    DrawSceneButtons(sceneName);
  } else {
    DrawTableFirst();
    // Layer 6: the turn clock.
    TScreenPoint at;
    // ClockPosition fills the point as well as answering whether there is one, so the point is
    // used only when it returns true.
    if (!game_.Flags.InputBusy && !game_.Play.WaitClickMode && ClockPosition(game_.Play.TurnClockSeat, at))
      media_.BltPicture(Back(), at.X, at.Y, "bmp\\buttons\\clock", true);
  }
}

void TScreen::DrawFormTexts(const std::string& sceneName) {
  const auto rect = Engine().GetSceneRect(sceneName);
  if (!rect) return;
  const int left = rect->Left, top = rect->Top, w = rect->Right - rect->Left;
  media::TCanvas c(Back());
  c.SetBrush(std::nullopt);
  for (size_t u = 0; u < state_.FormLines.size(); ++u) {
    const std::string& line = state_.FormLines[u];
    const bool title = u == 0;
    // The font is set before TextWidth is called, since the centring needs the width in this
    // line's own size.
    c.SetFontCell(kScreenFace, title ? 22 : 20, true);
    const int x = left + (w - c.TextWidth(line)) / 2;
    const int y = title ? top + 20 : top + 55 + 22 * static_cast<int>(u - 1);
    // The shadow goes first, one pixel right and down, so the text proper covers it.
    c.SetTextColor(title ? state_.FormTitleShadowColor : state_.FormTextShadowColor);
    c.TextOut(x + 1, y + 1, line);
    c.SetTextColor(title ? state_.FormTitleColor : state_.FormTextColor);
    c.TextOut(x, y, line);
  }
  if (state_.AboutShown) media_.BltPicture(Back(), left + 39, top + 53, "bmp\\bg\\about", true);
}

void TScreen::DrawScreenTexts(const std::string& sceneName) {
  if (sceneName == "recordscene") {
    media::TCanvas c(Back());
    c.SetBrush(std::nullopt);
    c.SetFontCell(kScreenFace, 19, true);
    c.SetTextColor(kBgrBlack);
    const TRecordsTable& table = game_.Pool.RecordsTable;
    // Stops at the first entry whose NewEntry is 0, so entries after a gap are not shown.
    for (size_t i = 0; i < table.size() && table[i].NewEntry != 0; ++i) {
      const int y = 187 + 26 * static_cast<int>(i);
      const std::string name = RecordName(table[i]);
      const std::string score = std::to_string(table[i].Score);
      // Names are centred in the column from 231 to 454, scores in the one from 454 to 571. A text
      // wider than its column spills over both edges.
      c.TextOut(231 + (223 - c.TextWidth(name)) / 2, y, name);
      c.TextOut(454 + (117 - c.TextWidth(score)) / 2, y, score);
    }
  } else if (sceneName == "setupscene") {
    // The bound is inclusive, so volume 0 still shows one mark and volume 3 shows four, at 342,
    // 352, 362 and 372.
    for (int k = 0; k <= state_.SoundVolume; ++k)
      media_.BltPicture(Back(), 342 + 10 * k, 247, "bmp\\buttons\\level", false);
    for (int k = 0; k <= state_.MusicVolume; ++k)
      media_.BltPicture(Back(), 342 + 10 * k, 310, "bmp\\buttons\\level", false);
  } else if (sceneName == "enterscene" && state_.TextEntryOn && state_.LoginField > 0) {
    media::TCanvas c(Back());
    c.SetBrush(std::nullopt);
    c.SetFontCell(kScreenFace, 25, true);
    c.SetTextColor(kBgrNavy);
    const bool cursor = state_.BlinkPhase == 0;
    std::string name = state_.LoginName;
    if (state_.LoginField == 1 && cursor) name += '_';
    // Only the last eight characters fit, the cursor included: ABCDEFGH with the cursor on shows
    // as BCDEFGH_, and whole again when it blinks off.
    if (state_.LoginName.size() >= 8 && name.size() > 8) name = name.substr(name.size() - 8);
    c.TextOut(370, 235, name);
    std::string password(state_.LoginPassword.size(), '*');
    if (state_.LoginField == 2 && cursor) password += '_';
    c.TextOut(370, 300, password);
  }
}

void TScreen::DrawSceneButtons(const std::string& sceneName) {
  for (const auto& e : Engine().List(EKind::Buttons).Entries()) {
    auto& button = static_cast<TGEButton&>(*e);
    if (button.Scene != sceneName) continue;
    const TGEBitmap* image = Engine().FindBitmap(button.Image);
    if (!image) throw TMissingObject{};
    // Must run before the division below, because it raises an NState of 0 to 1.
    const int frame = ButtonFrame(button);
    const int fw = image->Width / button.NState;
    // Frames lie side by side: a picture 120 wide with four states has frames of 30, and frame 2
    // is cut from 60 to 90.
    media_.BltPictureRect(Back(), image->X, image->Y, {frame * fw, 0, (frame + 1) * fw, image->Height}, image->FileName,
                          image->Transparent);
  }
}

// Draws the lower part of the table in order: faces, network names, cards, trick counts and bid
// signs, so later items lie over earlier ones.
void TScreen::DrawTableFirst() {
  const bool videos = game_.Options.VideosOn();
  constexpr int kFaceX[2] = {56, 574};
  for (int s = 0; s < 2; ++s) {
    const int character = game_.Seats.SeatCharacter[s];
    if (videos) {
      media_.BltPicture(Back(), kFaceX[s], 54, "bmp\\pic\\_face" + std::to_string(character), false);
    } else if (character != kCharacterOwnPhoto) {
      media_.BltPicture(Back(), kFaceX[s], 54, "bmp\\pic\\face" + std::to_string(character), false);
    } else if (game_.Flags.NetGame) {
      // A player's own photo, stretched into the face window.
      const std::string photo = media::SafeFileName(RecordName(game_.Pool.SeatRecords[s]));
      // With no picture loaded under that name, the face window keeps the background.
      if (const media::TVDBitmap* pic = media_.FindPicture(photo); pic && pic->Surface)
        Back().Blt({kFaceX[s], 54, kFaceX[s] + 170, 196}, *pic->Surface, {0, 0, pic->Width, pic->Height}, false);
    }
  }
  if (game_.Flags.NetGame) {
    media::TCanvas c(Back());
    c.SetFontCell(kScreenFace, 12, false);
    c.SetTextColor(kBgrBlack);
    c.SetBrush(kBgrWhite);
    constexpr int kNameX[2] = {61, 579};
    for (int s = 0; s < 2; ++s)
      if (game_.Seats.SeatCharacter[s] == kCharacterStandardPicture)
        c.TextOut(kNameX[s], 179, RecordName(game_.Pool.SeatRecords[s]));
  }
  DrawTableCards();
  if (game_.Deal.Phase == kPhaseTrickPlay) {
    constexpr int kCountX[3] = {228, 416, 42};
    constexpr int kCountY[3] = {213, 213, 492};
    for (int s = 0; s < 3; ++s) {
      const int n = GetSeatTricks(game_.Deal, SeatLetter(s));
      // Counts outside 1 to 10 draw nothing, so a seat without tricks has no number.
      if (n > 0 && n <= 10)
        media_.BltPicture(Back(), kCountX[s], kCountY[s], "bmp\\buttons\\" + std::to_string(n), true);
    }
  }
  for (char seat : {'A', 'B', 'C'}) DrawBidSign(seat);
}

// Draws speech bubbles and the chat box over the finished table. The pictures go down before any
// text, since the text lies on them.
void TScreen::DrawTableSecond() {
  if (!state_.BubbleTextA.empty()) media_.BltPicture(Back(), 24, 36, "bmp\\bg\\chatleft", true);
  if (!state_.BubbleTextB.empty()) media_.BltPicture(Back(), 465, 36, "bmp\\bg\\chatright", true);
  if (state_.ChatOpen) media_.BltPicture(Back(), 278, 480, "bmp\\bg\\chat", true);
  media::TCanvas c(Back());
  if (!state_.BubbleTextA.empty()) DrawTwoLines(c, state_.BubbleTextA, false, {40, 48}, {41, 49}, {40, 63}, {41, 64});
  if (!state_.BubbleTextB.empty())
    DrawTwoLines(c, state_.BubbleTextB, false, {485, 45}, {486, 46}, {485, 60}, {486, 61});
  // Unlike the bubbles, the chat line has its navy copy one pixel to the left of the grey one, and
  // it shows a cursor.
  if (state_.ChatOpen) DrawTwoLines(c, state_.ChatInput, true, {288, 490}, {287, 490}, {288, 505}, {287, 505});
}

void TScreen::DrawTwoLines(media::TCanvas& c, const std::string& text, bool cursor, TScreenPoint grey1,
                           TScreenPoint navy1, TScreenPoint grey2, TScreenPoint navy2) {
  c.SetBrush(std::nullopt);
  // WrapTwoLines measures through this canvas, so the font has to be set before the text is split.
  c.SetFontCell(kScreenFace, 16, false);
  const TWrappedText w = WrapTwoLines(
      text, [&](std::string_view s) { return c.TextWidth(s); }, cursor);
  // Each line grey, then navy over it.
  c.SetTextColor(kBgrGrey);
  c.TextOut(grey1.X, grey1.Y, w.Line1);
  c.SetTextColor(kBgrNavy);
  c.TextOut(navy1.X, navy1.Y, w.Line1);
  c.SetTextColor(kBgrGrey);
  c.TextOut(grey2.X, grey2.Y, w.Line2);
  c.SetTextColor(kBgrNavy);
  c.TextOut(navy2.X, navy2.Y, w.Line2);
}

// True when the table is the bottom scene and nothing stacked above it overlaps the chat box.
bool TScreen::ChatBoxInSight() {
  const std::vector<std::string>& stack = game_.SceneStack;
  if (stack.empty() || stack.front() != kMainScene) return false;
  auto meets = [](const media::TRect& a, const media::TRect& b) {
    // Edges that merely touch do not count: a scene whose right edge is 278 leaves the box, which
    // starts at 278, in sight.
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
  };
  // The pool sheet is drawn over the table at kSheetRect, across the box.
  if (SceneStacked("pylascene")) return false;
  for (size_t i = 1; i < stack.size(); ++i) {
    const auto r = Engine().GetSceneRect(stack[i]);
    // A scene without a known rectangle is taken to cover the box.
    if (!r || meets({r->Left, r->Top, r->Right, r->Bottom}, kChatBoxRect)) return false;
  }
  return true;
}

// Redraws just the chat box area, layer by layer: background, the cards of area C, box picture,
// text. It does not ask ChatBoxInSight, so a scene lying over the box would be painted over.
void TScreen::DrawChatBox() {
  if (!state_.ChatOpen || !Ready()) return;
  // Built afresh from the table under it, so no deleted character stays.
  const media::TRect box = kChatBoxRect;
  media_.BltPictureRect(Back(), box.Left, box.Top, box, "bmp\\bg\\mainfon", false);
  for (const TPlacedCard& p : LayoutArea(CardTableOf(game_), 'C')) DrawCard(p, false);
  media_.BltPicture(Back(), 278, 480, "bmp\\bg\\chat", true);
  {
    // The inner block ends the canvas before Back is copied to Work.
    media::TCanvas c(Back());
    DrawTwoLines(c, state_.ChatInput, true, {288, 490}, {287, 490}, {288, 505}, {287, 505});
  }
  Work().BltFast(box.Left, box.Top, Back(), box, false);
  // The area is only queued here; nothing is presented by this method.
  state_.DirtyRects.push_back(box);
}

void TScreen::DrawMiserePanel() {
  media_.BltPicture(Back(), 303, 74, "bmp\\bg\\mizerfon", true);
  media::TCanvas c(Back());
  c.SetBrush(std::nullopt);
  // The panel's own face: a plain sans face, not the game's script.
  c.SetFontCell("Liberation Sans", 18, true);
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < 8; ++k) {
      // Each row holds eight slots by rank: row 2, rank 7 is slot 23, drawn at x 333, y 118.
      const TCard& card = game_.Play.DeclarerCards[j * 8 + k];
      // An empty slot leaves a gap, so the other ranks keep their columns.
      if (card.Flags == 0) continue;
      c.SetTextColor((card.Flags & kCardLive) ? kBgrNavy : kBgrGrey);
      // Columns run from right to left: the seven stands at 473, the ace at 333.
      c.TextOut(473 - 20 * k, 78 + 20 * j, kRankNames[k]);
    }
}

// Draws the sheet onto Back and copies only its rectangle to Work. Back keeps the sheet too, which
// is what ZoomInEffect copies to the screen.
void TScreen::DrawSheetOverlay() {
  media_.BltPicture(Back(), kSheetRect.Left, kSheetRect.Top, "bmp\\bg\\pylafon", true);
  if (!media_.FindPicture("bmp\\buttons\\ok")) throw TMissingObject{};
  media_.BltPictureRect(Back(), 345, 410, {0, 0, 110, 31}, "bmp\\buttons\\ok", true);
  DrawPulya();
  Work().BltFast(kSheetRect.Left, kSheetRect.Top, Back(), kSheetRect, false);
}

// Also called alone by ZoomInEffect when the sheet scene is not stacked; it then writes the sheet
// without its background picture.
void TScreen::DrawPulya() {
  media::TCanvas c(Back());
  DrawPoolSheet(c, game_.Pool, state_.SheetHighlightColor);
}

// The tests run from weakest to strongest and the last match wins: a busy game shows the clock,
// but a second stacked scene turns it back into the arrow. When none matches, the previous name
// stays.
void TScreen::ChooseCursor() {
  std::string& cursor = runtime_->CursorName;
  const GameFlags& f = game_.Flags;
  const PlayState& p = game_.Play;
  if (p.WaitClickMode && !f.InGameMenu) cursor = "curHand";
  if (BottomScene() != kMainScene) cursor = "curArrow";
  if (!p.WaitClickMode && !f.InGameMenu && p.RemoteWait) cursor = "curClock";
  if (p.BusyCursor) cursor = "curClock";
  if (game_.SceneStack.size() > 1) cursor = "curArrow";
  host_->SetWindowCursor(CursorImageName(cursor));
}

}  // namespace zolvane

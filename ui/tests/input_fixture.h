// The screen on the built data with its input: a fast clock (a flash ends at
// once), the game ready for input, a private folder for the player's files,
// the command lines the buttons and keys issue recorded (and the deal's own
// commands still run), and the small moves of a player: a key, a click on a
// point, a button or a card.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/tests/temp_dir.h"
#include "game/deal_commands.h"
#include "media/event_pump.h"
#include "ui/keys.h"
#include "ui/tests/screen_fixture.h"

namespace zolvane::test {

class InputFixture : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    game.Clock = &clock;
    game.Flags.GameReady = 1;
    game.UserDataDir = userDir;
    screen->SetCommandHandler([this](const std::string& line) {
      commands.push_back(line);
      RunDealCommand(game, line);
    });
  }

  TGEButton& Button(std::string_view name) {
    TGEButton* b = screen->Engine().FindButton(name);
    if (!b) throw std::runtime_error("no button " + std::string(name));
    return *b;
  }
  // The middle of the button's picture (its first frame).
  TScreenPoint CentreOf(std::string_view name) {
    TGEButton& b = Button(name);
    const TGEBitmap* image = screen->Engine().FindBitmap(b.Image);
    const int states = b.NState < 1 ? 1 : b.NState;
    return {image->X + image->Width / states / 2, image->Y + image->Height / 2};
  }
  // The buttons that hold the focus (lit), in list order.
  std::string Focused() {
    std::string out;
    for (auto& [name, b] : screen->Scenes().ActiveButtons)
      if (b->Active) out += (out.empty() ? "" : " ") + b->Name;
    return out;
  }
  void Key(uint8_t k) { screen->SceneKey(k); }
  void Click(int x, int y) {
    screen->SceneMouseMove(x, y);
    screen->SceneMouseDown(x, y, true);
    screen->SceneMouseUp(x, y, true);
  }
  void ClickButton(std::string_view name) {
    const TScreenPoint p = CentreOf(name);
    Click(p.X, p.Y);
  }
  // A point of the screen where the card shows (by the hit map), or
  // (-1, -1).
  TScreenPoint PointOfCard(const TCard& card) {
    screen->BuildHitMap();
    for (int x = 0; x < kScreenWidth; x += 3)
      for (int y = 0; y < kScreenHeight; y += 3) {
        const TCardHit hit = screen->CardAtPoint(x, y);
        if (hit.Owner && hit.Card.SameCard(card)) return {x, y};
      }
    return {-1, -1};
  }
  bool Issued(std::string_view line) const {
    for (const std::string& c : commands)
      if (c == line) return true;
    return false;
  }

  TFastClock clock;
  std::vector<std::string> commands;
  const TempDir user{"zolvane-input"};
  const std::filesystem::path userDir = user.Path();
};

}  // namespace zolvane::test

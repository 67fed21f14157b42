// Where the panels and their buttons sit on the 800x600 screen. The panel
// pictures are drawn around these places (fields, grooves, labels), so the
// engine data should put the scene backgrounds and buttons exactly here;
// layout.txt passes them on to the data builder.
#pragma once

namespace zolvane::art::layout {

struct Place {
  int x, y, w, h;
};

// Panels over the card table: clear of the talon, the clocks (y < 264) and
// the player's own hand (y >= 440).
inline constexpr Place kTorg1{250, 268, 300, 172};
inline constexpr Place kEndTorg{250, 268, 300, 130};
inline constexpr Place kVistTorg{240, 268, 320, 120};
inline constexpr Place kOpenTorg{240, 268, 320, 120};
inline constexpr Place kMy{260, 249, 280, 178};  // a release outside it cancels the offer
// Menus over the start screen.
inline constexpr Place kStartMenu{240, 196, 320, 350};
inline constexpr Place kSetup{180, 180, 440, 250};
// The records panel starts below the start screen's title, with a narrow
// title band: its rows sit at fixed places from y 186 on.
inline constexpr Place kRecords{190, 122, 420, 352};
inline constexpr Place kEnter{180, 170, 440, 260};
// Message forms, centred.
inline constexpr Place kSmallForm{210, 185, 380, 230};
inline constexpr Place kMiddleForm{180, 150, 440, 300};
inline constexpr Place kBigForm{100, 80, 600, 440};

// Common button sizes (one frame).
inline constexpr int kBidW = 120, kBidH = 44;
inline constexpr int kArrowW = 30, kArrowH = 44;
inline constexpr int kMenuW = 240, kMenuH = 40;
inline constexpr int kModalW = 110, kModalH = 34;
inline constexpr int kPoolOkW = 110, kPoolOkH = 31;

// The bid row of the bidding and contract panels, in panel coordinates.
inline constexpr int kBidRowY = 54;
inline constexpr int kDownX = 16, kPrevX = 50, kBidX = 90, kNextX = 220, kUpX = 254;

}  // namespace zolvane::art::layout

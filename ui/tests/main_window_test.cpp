#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "ui/main_window.h"

namespace {
int argc = 1;
char arg0[] = "ui_tests";
char* argv[] = {arg0, nullptr};
}  // namespace

TEST(MainWindow, EscapeAndAltF4Close) {
  QApplication app(argc, argv);
  for (auto [key, mods] : {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_F4, Qt::AltModifier}}) {
    zolvane::TForm1 w;
    w.show();
    ASSERT_TRUE(w.isVisible());
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(&w, &press);
    EXPECT_FALSE(w.isVisible());
  }
  zolvane::TForm1 w;
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Зольван - [ Полная Версия ]"));
}

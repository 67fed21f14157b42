/*
 * Reads and writes the set-up's values in one INI file, opening it anew for each use; a missing or
 * non-numeric number counts as unset.
 */
#include "net/lobby_settings.h"

#include <QSettings>

#include <memory>

namespace zolvane::net {
namespace {

// The program's settings file (QSettings is not copyable: one per use).
std::unique_ptr<QSettings> Store() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "tabloskop", "zolvane");
}

}  // namespace

bool MultiplaySet() {
  bool ok = false;
  const int value = Store()->value("multiplay").toInt(&ok);
  return ok && value == 1;
}

uint16_t NetPortSetting() {
  bool ok = false;
  const int value = Store()->value("netport").toInt(&ok);
  return ok && value > 0 && value < 65536 ? static_cast<uint16_t>(value) : kDefaultPort;
}

void SaveRulesToSettings(const TLobbyRules& rules) {
  auto s = Store();
  s->setValue("Pulya", rules.PoolSize);
  // Box 3 sets option 4 and so goes to "opt5"; no box reaches "opt4", which is written separately.
  for (int b = 0; b < kRuleBoxes; ++b) s->setValue(QString("opt%1").arg(kRuleBoxOption[b] + 1), rules.Box[b] ? 1 : 0);
  s->setValue("opt4", 0);
  s->sync();
}

}  // namespace zolvane::net

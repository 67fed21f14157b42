#!/usr/bin/env bash
# The layer check passes on the tree and, in a copy of it, names each planted
# fault: a Qt, SDL or FFmpeg header below media/ in each of its spellings, a
# header of a higher layer or of another folder of the same layer, a link
# that goes up a layer or across one, and a platform library linked into a
# library that must stay free of it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
check="$here/check-layers"
root="$(cd "$here/.." && pwd)"

"$check" "$root" || { echo "FAIL: the tree itself breaks its layers"; exit 1; }

copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT
cp "$root/CMakeLists.txt" "$copy/"
for dir in base game scene ai media net ui tools bench; do
  cp -RL "$root/$dir" "$copy/"
done
"$check" "$copy" || { echo "FAIL: the copy of the tree was refused"; exit 1; }

# <file>|<line appended to it>|<finding>, where {n} is the planted line's number.
rows=$(cat <<'ROWS'
game/deal_record.h|#include <QString>|game/deal_record.h:{n}: game/ includes a platform header: #include <QString>
game/deal_record.h|#include <QtCore/QString>|game/deal_record.h:{n}: game/ includes a platform header
game/context.h|#include <QtWidgets>|game/context.h:{n}: game/ includes a platform header
base/bytes.h|#include <qstring.h>|base/bytes.h:{n}: base/ includes a platform header
scene/engine_data.h|#include "QtGui/QImage"|scene/engine_data.h:{n}: scene/ includes a platform header
ai/engine.h|#include <SDL2/SDL_mixer.h>|ai/engine.h:{n}: ai/ includes a platform header
scene/engine_data.h|#include <SDL.h>|scene/engine_data.h:{n}: scene/ includes a platform header
ai/choosers.h|#include <libavformat/avformat.h>|ai/choosers.h:{n}: ai/ includes a platform header
game/deal_record.h|#include <libavcodec/avcodec.h>|game/deal_record.h:{n}: game/ includes a platform header
base/bytes.h|#include <libavutil/frame.h>|base/bytes.h:{n}: base/ includes a platform header
scene/engine_data.h|#include <libswscale/swscale.h>|scene/engine_data.h:{n}: scene/ includes a platform header
ai/engine.h|#include <libswresample/swresample.h>|ai/engine.h:{n}: ai/ includes a platform header
game/deal_record.h|#include "ui/screen.h"|game/deal_record.h:{n}: game/ includes a header of ui/, which is not below it
base/bytes.h|#include "media/media.h"|base/bytes.h:{n}: base/ includes a header of media/
game/context.h|#include "scene/engine_data.h"|game/context.h:{n}: game/ includes a header of scene/
scene/engine_data.h|#include <game/deal_record.h>|scene/engine_data.h:{n}: scene/ includes a header of game/
ai/engine.h|#include "media/media.h"|ai/engine.h:{n}: ai/ includes a header of media/
media/media.h|#include "net/net_game.h"|media/media.h:{n}: media/ includes a header of net/
net/net_game.h|#include "ui/screen.h"|net/net_game.h:{n}: net/ includes a header of ui/
net/tests/lobby_test.cpp|#include "ui/screen.h"|net/tests/lobby_test.cpp:{n}: net/ includes a header of ui/
game/tests/settlement_test.cpp|#include "ui/tests/screen_fixture.h"|game/tests/settlement_test.cpp:{n}: game/ includes a header of ui/
game/context.h|#include "../ui/screen.h"|game/context.h:{n}: game/ includes a header of ui/
ui/screen.h|#include "tools/art/generator.h"|ui/screen.h:{n}: ui/ includes a header of tools/
game/CMakeLists.txt|target_link_libraries(zolvane_game PUBLIC Qt6::Widgets)|game/CMakeLists.txt: zolvane_game (game/) links the platform library Qt6::Widgets
scene/CMakeLists.txt|target_link_libraries(zolvane_scene PRIVATE PkgConfig::SDL2MIXER)|scene/CMakeLists.txt: zolvane_scene (scene/) links the platform library PkgConfig::SDL2MIXER
ai/CMakeLists.txt|target_link_libraries(zolvane_ai_core PUBLIC PkgConfig::FFMPEG)|ai/CMakeLists.txt: zolvane_ai_core (ai/) links the platform library PkgConfig::FFMPEG
base/CMakeLists.txt|target_link_libraries(zolvane_base PUBLIC avcodec)|base/CMakeLists.txt: zolvane_base (base/) links the platform library avcodec
game/CMakeLists.txt|target_link_libraries(zolvane_game PUBLIC zolvane_scene)|game/CMakeLists.txt: zolvane_game (game/) links zolvane_scene (scene/)
net/CMakeLists.txt|target_link_libraries(zolvane_net PUBLIC zolvane_ui)|net/CMakeLists.txt: zolvane_net (net/) links zolvane_ui (ui/)
ROWS
)

# Every fault is planted at once, each on a line of its own, and each must be
# named on its own line: nothing else is.
findings=()
while IFS='|' read -r file text finding; do
  [[ -f "$copy/$file" ]] || { echo "FAIL: no $file to plant in"; exit 1; }
  echo "$text" >> "$copy/$file"
  findings+=("${finding//\{n\}/$(wc -l < "$copy/$file")}")
done <<<"$rows"
if out="$("$check" "$copy" 2>/dev/null)"; then echo "FAIL: the planted faults passed the check"; exit 1; fi
for finding in "${findings[@]}"; do
  grep -qF -- "$finding" <<<"$out" || { echo "FAIL: not named: $finding"; echo "$out"; exit 1; }
done
[[ $(wc -l <<<"$out") -eq ${#findings[@]} ]] || { echo "FAIL: more findings than faults:"; echo "$out"; exit 1; }
echo "check-layers: all ${#findings[@]} planted faults found"

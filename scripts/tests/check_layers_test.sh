#!/usr/bin/env bash
# The layer check passes on the tree and fails on each planted fault:
# a platform header below media/, a screen header in net/, and links that
# go up a layer or across one.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
check="$here/check-layers"
root="$(cd "$here/.." && pwd)"

"$check" "$root" || { echo "FAIL: the tree itself breaks its layers"; exit 1; }

plant="$(mktemp -d)"
trap 'rm -rf "$plant"' EXIT
mkdir -p "$plant"/{base,game,scene,ai,media,net,ui}
cat > "$plant/game/CMakeLists.txt" <<'CM'
add_library(zolvane_game STATIC deal.cpp)
target_link_libraries(zolvane_game PUBLIC zolvane_base)
CM
cat > "$plant/scene/CMakeLists.txt" <<'CM'
add_library(zolvane_scene STATIC scene.cpp)
CM
cat > "$plant/base/CMakeLists.txt" <<'CM'
add_library(zolvane_base STATIC bytes.cpp)
CM
"$check" "$plant" || { echo "FAIL: a clean planted tree was refused"; exit 1; }

expect_fault() {  # <what> <pattern>: the check fails and names the fault
  local out
  if out="$("$check" "$plant" 2>&1)"; then echo "FAIL: $1 passed the check"; exit 1; fi
  grep -q -- "$2" <<<"$out" || { echo "FAIL: $1 not named:"; echo "$out"; exit 1; }
}

echo '#include <QString>' > "$plant/game/deal.h"
expect_fault "a Qt header in game/" "game/deal.h:1: game/ includes a platform header"
rm "$plant/game/deal.h"
printf '#include "base/bytes.h"\n#include <SDL2/SDL_mixer.h>\n' > "$plant/ai/x.cpp"
expect_fault "an SDL header in ai/" "ai/x.cpp:2: ai/ includes a platform header"
rm "$plant/ai/x.cpp"
echo '#include <libavcodec/avcodec.h>' > "$plant/scene/x.cpp"
expect_fault "an FFmpeg header in scene/" "scene/x.cpp:1: scene/ includes a platform header"
rm "$plant/scene/x.cpp"
echo '#include "ui/qt_pump.h"' > "$plant/net/x.cpp"
expect_fault "a ui/ header in net/" "net/x.cpp:1: net/ includes a header of ui/"
rm "$plant/net/x.cpp"
cat > "$plant/net/CMakeLists.txt" <<'CM'
add_library(zolvane_net STATIC session.cpp)
CM
cat > "$plant/ui/CMakeLists.txt" <<'CM'
add_library(zolvane_ui STATIC screen.cpp)
CM
echo 'target_link_libraries(zolvane_net PUBLIC zolvane_ui)' >> "$plant/net/CMakeLists.txt"
expect_fault "net/ linking ui/" "zolvane_net (net/) links zolvane_ui (ui/)"
sed -i '$d' "$plant/net/CMakeLists.txt"
echo 'target_link_libraries(zolvane_game PUBLIC zolvane_scene)' >> "$plant/game/CMakeLists.txt"
expect_fault "game/ linking scene/" "zolvane_game (game/) links zolvane_scene (scene/)"
echo "check-layers: all planted faults found"

# Starting the built game as a player does, for the scripts that measure it
# (scripts/idle-cpu, scripts/startup-time). Sourced from the tree's root.

# $program: build-test/zolvane, or $ZOLVANE_PROGRAM; stops when it is not built.
game_program() {
  program=$(realpath "${ZOLVANE_PROGRAM:-build-test/zolvane}")
  [[ -x $program ]] || { echo "no program at $program (build it first: scripts/test)" >&2; exit 1; }
}

# $home: a fresh folder with private settings, player and run folders in it.
game_home() {
  home=$(mktemp -d)
  mkdir -p "$home/config" "$home/data" "$home/run"
  chmod 700 "$home/run"
}

#   game_start FOLDER ERRORS [NAME=VALUE...]
# Starts $program in FOLDER as the coprocess GAME (GAME_PID, its state lines
# on ${GAME[0]}, its commands to ${GAME[1]}): without the tests' fast switch,
# with the folders of $home, the given environment and --report-state; its
# error output goes to the file ERRORS.
game_start() {
  local folder=$1 errors=$2
  shift 2
  coproc GAME {
    cd "$folder"
    exec env -u ZOLVANE_FAST "$@" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
      XDG_RUNTIME_DIR="$home/run" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$program" --report-state 2>"$errors"
  }
}

#   game_quit COMMANDS PID
# Closes the game as a player does (alt+F4 through its command input) and
# waits for it to end.
game_quit() {
  echo "key F4 alt" >&"$1"
  wait "$2" 2>/dev/null || true
}

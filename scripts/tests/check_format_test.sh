#!/usr/bin/env bash
# The format check passes on the tree, and in a small repository it checks
# the files changed since .clang-format was last committed (committed, edited
# or new), leaves older files alone, and checks them all with --all.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
check="$here/check-format"
root="$(cd "$here/.." && pwd)"

"$check" --all "$root" >/dev/null || { echo "FAIL: the tree itself is not in its style"; "$check" --all "$root"; exit 1; }

repo="$(mktemp -d)"
trap 'rm -rf "$repo"' EXIT
cd "$repo"
git init -q .
git config user.email test@example.invalid
git config user.name test
mkdir -p game
printf 'int  old ;\n' > game/old.cpp          # from before the style was set
git add . && git commit -qm old
cp "$root/.clang-format" .
printf 'int kept;\n' > game/kept.cpp
git add . && git commit -qm style

expect() {  # <what> <0|1> [pattern] [--all]: the check's status, and the file it names
  local out status=0
  out="$("$check" ${4:-} "$repo" 2>&1)" || status=$?
  [[ $status == "$2" ]] || { echo "FAIL: $1: status $status, not $2"; echo "$out"; exit 1; }
  if [[ -n "${3:-}" ]]; then
    grep -q -- "$3" <<<"$out" || { echo "FAIL: $1: not named:"; echo "$out"; exit 1; }
  fi
}

expect "a clean change" 0
expect "the whole tree with an old file out of style" 1 "game/old.cpp: not in the tree's style" --all
printf 'int  edited ;\n' > game/kept.cpp
expect "an edited file" 1 "game/kept.cpp: not in the tree's style"
git commit -qam edit
expect "a committed file" 1 "game/kept.cpp: not in the tree's style"
printf 'int kept;\n' > game/kept.cpp && git commit -qam mend
printf 'struct  T{int a;};\n' > game/new.h
expect "a new file" 1 "game/new.h: not in the tree's style"
rm game/new.h
printf 'not C++  at all\n' > game/notes.txt
expect "a file that is not C++" 0
echo "check-format: every case found"

#!/usr/bin/env bash
# Generates the shapes crate (tests/shapes/gen_shapes.py) and checks that every type's derived
# impl compiles and converts at concrete arguments. On failure it prints each failing type, its
# source and its first error, and exits 1; 2 means the harness could not tell (the build broke
# somewhere no type owns).
#
#   tests/shapes/run.sh [--seed N] [--count N] [--no-derive] [--loancast DIR]
#
# Environment: CARGO (default cargo; /usr/bin/cargo runs Debian's rustc beside it), PYTHON
# (default python3), SHAPES_OUT (default target/shapes), SHAPES_TARGET_DIR (default
# target/shapes-build/<cargo version>, kept between runs so they are fast).
#
# An old rustc stops before checking bodies once an item signature is wrong, so one build may
# not show every failing type: after a failed build, the failing types (and the types that
# refer to them) are left out and the rest is built again, until a build passes.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
CARGO=${CARGO:-cargo}
PYTHON=${PYTHON:-python3}
out=${SHAPES_OUT:-$root/target/shapes}

for arg in "$@"; do
  case "$arg" in
    -h|--help) sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;;
    --out|--out=*|--exclude|--exclude=*) echo "run.sh: $arg is set by run.sh itself" >&2; exit 2 ;;
  esac
done

cargo_path=$(command -v "$CARGO") || { echo "run.sh: no cargo at '$CARGO'" >&2; exit 2; }
# A cargo outside rustup (Debian's) uses the rustc installed beside it, not the first on PATH.
if [ -z "${RUSTC:-}" ] && [ -x "$(dirname "$cargo_path")/rustc" ] \
   && [ ! -e "$(dirname "$cargo_path")/rustup" ]; then
  export RUSTC="$(dirname "$cargo_path")/rustc"
fi
version=$("$CARGO" --version | awk '{print $1 "-" $2}')
target_dir=${SHAPES_TARGET_DIR:-$root/target/shapes-build/$version}

run_dir="$out/run"
mkdir -p "$out"
rm -rf "$run_dir"
mkdir -p "$run_dir"
state="$run_dir/state.json"

exclude=""
round=1
max_rounds=8
while :; do
  "$PYTHON" "$here/gen_shapes.py" "$@" --out "$out" --exclude "$exclude"
  if [ "$round" -gt 1 ]; then echo "shapes: building again without the failing types" >&2; fi
  # An older cargo cannot read the lock file a newer one wrote; nothing in it is pinned.
  rm -f "$out/Cargo.lock"
  status=0
  CARGO_TARGET_DIR="$target_dir" "$CARGO" check --quiet --message-format=json \
    --manifest-path "$out/Cargo.toml" >"$run_dir/messages-$round.json" \
    2>"$run_dir/stderr-$round.txt" || status=$?
  verdict=0
  exclude=$("$PYTHON" "$here/report.py" round --crate "$out" --state "$state" --round "$round" \
    --messages "$run_dir/messages-$round.json" --stderr "$run_dir/stderr-$round.txt" \
    --status "$status") || verdict=$?
  case "$verdict" in
    0) break ;;                         # this build passed
    10) ;;                              # new failures found: build the rest
    *) exec "$PYTHON" "$here/report.py" final --crate "$out" --state "$state" ;;
  esac
  round=$((round + 1))
  if [ "$round" -gt "$max_rounds" ]; then
    echo "run.sh: still failing after $max_rounds builds" >&2
    break
  fi
done
exec "$PYTHON" "$here/report.py" final --crate "$out" --state "$state"

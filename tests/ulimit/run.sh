#!/usr/bin/env bash
# Deep input under an address-space limit (`ulimit -v`): rustc checks a crate whose derived item
# nests 600 parentheses deep, and loancast-expand expands an item 3,000 deep, at each limit. Each
# either succeeds or answers with a clean error: never an abort, never a signal. Last, at a limit
# that leaves no room for a deep stack, loancast-expand must refuse an item 16,000 deep as too
# deep for the stack it has, rather than overflow it. rustc is not run at 400 MB: there it cannot
# load the standard library's metadata, with `derive(Clone)` alike, long before any derive runs,
# and whether it then stops with an error or glibc aborts it is rustc's affair.
#
#   tests/ulimit/run.sh [LOANCAST_EXPAND]    (default build/bin/loancast-expand)
#
# Environment: CARGO (default cargo), ULIMIT_OUT (default target/ulimit, the crate and logs).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
expand=${1:-$root/build/bin/loancast-expand}
CARGO=${CARGO:-cargo}
out=${ULIMIT_OUT:-$root/target/ulimit}
limits="400000 1000000 1500000"  # KiB
rustc_limits="1000000 1500000"

if ! (ulimit -v 1500000) 2>/dev/null; then
  echo "ulimit: this shell cannot set an address-space limit; not checked"
  exit 0
fi
[ -x "$expand" ] || { echo "ulimit: no loancast-expand at $expand" >&2; exit 2; }

nested() { # an item whose array length nests $1 parentheses deep
  python3 -c "import sys; n = int(sys.argv[1]); print(\"struct Deep<'a> { a: &'a [u8; \" + '(' * n + '1' + ')' * n + '] }')" "$1"
}

mkdir -p "$out/crate/src"
cat >"$out/crate/Cargo.toml" <<TOML
[package]
name = "loancast-ulimit"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
loancast = { path = "$root/crates/loancast", features = ["derive"] }

[workspace]
TOML
{ echo "#![allow(unused_parens, dead_code)]"; echo "use loancast::LoanCast;"; echo "#[derive(LoanCast)]"
  nested 600; } >"$out/crate/src/lib.rs"
nested 3000 >"$out/deep.rs"
nested 16000 >"$out/deeper.rs"
rm -f "$out/crate/Cargo.lock"
# Built once without a limit (compiling the core takes more memory than the limits leave).
"$CARGO" check --quiet --manifest-path "$out/crate/Cargo.toml"

# "ok" or "clean error" for a run's status and its log; anything else fails the check.
verdict() {
  local status=$1 log=$2
  if grep -qiE 'signal|ABORT|core dumped|stack overflow' "$log" || [ "$status" -gt 101 ]; then
    echo "FAILED (status $status)"
  elif [ "$status" -eq 0 ]; then
    echo "ok"
  elif grep -q 'error' "$log"; then
    echo "clean error: $(grep -m1 'error' "$log")"
  else
    echo "FAILED (status $status, no error message)"
  fi
}

failed=0
for kb in $limits; do
  case " $rustc_limits " in *" $kb "*)
    touch "$out/crate/src/lib.rs"
    status=0
    (ulimit -v "$kb"; exec "$CARGO" check --quiet --manifest-path "$out/crate/Cargo.toml") \
      >"$out/rustc-$kb.log" 2>&1 || status=$?
    v=$(verdict "$status" "$out/rustc-$kb.log")
    echo "ulimit -v $kb: rustc, 600 deep: $v"
    case "$v" in FAILED*) failed=1; sed -n '1,20p' "$out/rustc-$kb.log" ;; esac
    ;;
  esac

  status=0
  (ulimit -v "$kb"; exec "$expand" "$out/deep.rs") >/dev/null 2>"$out/expand-$kb.log" || status=$?
  v=$(verdict "$status" "$out/expand-$kb.log")
  echo "ulimit -v $kb: loancast-expand, 3000 deep: $v"
  case "$v" in FAILED*) failed=1; sed -n '1,20p' "$out/expand-$kb.log" ;; esac
done

status=0
(ulimit -v 100000; exec "$expand" "$out/deeper.rs") >/dev/null 2>"$out/expand-tight.log" || status=$?
if [ "$status" -eq 1 ] && grep -q '^error: nesting is too deep; the limit is [0-9]* nested groups' "$out/expand-tight.log"; then
  echo "ulimit -v 100000: loancast-expand, 16000 deep: $(head -n1 "$out/expand-tight.log")"
else
  echo "ulimit -v 100000: loancast-expand, 16000 deep: FAILED (status $status)"
  sed -n '1,5p' "$out/expand-tight.log" | cut -c1-200
  failed=1
fi
exit "$failed"

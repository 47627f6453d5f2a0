#!/usr/bin/env bash
# Fuzzes the core for a while: fuzz/run.sh SECONDS [TARGET...] (targets: capi text roundtrip;
# all by default), each target in turn under ASan and UBSan, then replays the regression
# cases. Seeds come from ../shared/corpus and fuzz/regressions; what a run learns is kept in
# build-fuzz/corpus/TARGET. A finding stops the run with the input saved as
# build-fuzz/crash-*; once fixed, copy it into fuzz/regressions/TARGET.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(capi text roundtrip)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
out=build-fuzz
corpus_src=../shared/corpus

# Text seeds: each item of the corpus in a file of its own, and the macro-made snippets.
seeds="$out/seeds/text"
if [ ! -d "$seeds" ] && [ -d "$corpus_src" ]; then
  mkdir -p "$seeds"
  python3 - "$corpus_src" "$seeds" <<'PY'
import pathlib, sys
src, dst = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
n = 0
for f in sorted((src / "items").glob("*.rs")):
    for block in f.read_text(errors="replace").split("// ----"):
        lines = [l for l in block.splitlines() if not l.startswith("// from ")]
        text = "\n".join(lines).strip()
        if text and len(text) < 4000:
            (dst / f"{n}.rs").write_text(text)
            n += 1
for f in sorted((src / "macro_generated").glob("*.rs")):
    (dst / f"m{n}.rs").write_text(f.read_text(errors="replace"))
    n += 1
PY
fi
if [ -z "$(ls "$out/seeds/capi" 2>/dev/null)" ] && [ -d "$seeds" ]; then
  mkdir -p "$out/seeds/capi"
  # awk reads to the end: under pipefail, head would stop the pipe early.
  find "$seeds" -name '*.rs' | sort | awk 'NR <= 3000' | xargs "$out/bin/seed_requests" "$out/seeds/capi"
fi

for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t"
  seed="$out/seeds/text"
  [ "$t" = capi ] && seed="$out/seeds/capi"
  dict=()
  [ "$t" != capi ] && dict=(-dict=fuzz/rust.dict)
  echo "== fuzz_$t for ${seconds}s"
  "$out/bin/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$out/" "${dict[@]}" \
    "$out/corpus/$t" "$seed" "fuzz/regressions/$t" 2>&1 |
    grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==|fault:|SUMMARY)' || true
  test -z "$(ls "$out"/crash-* "$out"/timeout-* "$out"/oom-* 2>/dev/null)" || { echo "fuzz_$t found a fault" >&2; exit 1; }
done

for t in capi text roundtrip; do
  "$out/bin/replay_$t" "fuzz/regressions/$t"
done

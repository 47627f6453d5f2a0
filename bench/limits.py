#!/usr/bin/env python3
"""Where rustc's own limits fall for an item that derives LoanCast, against the same item alone
and with derive(Clone): the figures of the README's limits.

    bench/limits.py [--cargo CARGO] [--work DIR] [STEP ...]

Steps (all by default):

  depth   the deepest nesting `cargo check` takes on rustc's 8 MiB stack, found by bisection,
          for three shapes: nested `Option<..>` around a borrowed field, parentheses in an
          array length, and `else if` links in a block of an array length. The impl writes each
          converted field's type again in its method's body, where rustc checks it otherwise
          than in the item.
  memory  the peak resident memory of `cargo check` (GNU time's maximum, which is rustc's): an
          item with 100,000 `#[doc]` lines, and one of 50 fields `&'a [u8; "<1 MiB>".len()]`.
  params  the time of `cargo check` of a struct of 4,000 type parameters, each a field's type.

Each probe is the one source file of a package under bench/target/limits ($LOANCAST_BENCH_WORK
or --work overrides) that depends on this repository's `loancast`; its dependencies are built
once, before the first probe. A probe that takes longer than --timeout seconds counts as failed
(rustc 1.63 can hang where its stack overflows). With --cargo /usr/bin/cargo it measures
Debian's rustc 1.63 (remove the workspace's Cargo.lock first, as for any 1.63 build).
"""

import argparse
import os
import re
import subprocess
import sys
import time

BENCH = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(BENCH)
DERIVES = [("the item alone", ""), ("derive(Clone)", "#[derive(Clone)]"),
           ("derive(LoanCast)", "#[derive(loancast::LoanCast)]")]


def depth_item(shape, n):
    if shape == "options":
        return "pub struct S<'a> { pub a: %s&'a str%s }" % ("Option<" * n, ">" * n)
    if shape == "parentheses":
        return "pub struct S<'a> { pub a: &'a [u8; %s1%s] }" % ("(" * n, ")" * n)
    return "pub struct S<'a> { pub a: &'a [u8; { if false { 0 }%s else { 1 } }] }" % (
        " else if false { 0 }" * n)


DEPTH_SHAPES = [
    ("nested `Option<..>`", "options", 500, 8000),
    ("parentheses in an array length", "parentheses", 200, 8000),
    ("`else if` links in an array length's block", "else-if", 1000, 60000),
]


class Package:
    def __init__(self, work, cargo, timeout):
        self.dir = work
        self.cargo = cargo
        self.timeout = timeout
        os.makedirs(os.path.join(work, "src"), exist_ok=True)
        loancast = os.path.join(REPO, "crates", "loancast")
        with open(os.path.join(work, "Cargo.toml"), "w") as f:
            f.write('[package]\nname = "loancast-limits"\nversion = "0.0.0"\nedition = "2021"\n'
                    'publish = false\n\n[workspace]\n\n[lib]\npath = "src/lib.rs"\n\n'
                    '[dependencies]\nloancast = { path = %r }\n' % loancast)
        # A lock file of another cargo would stop this one; the package pins nothing.
        try:
            os.remove(os.path.join(work, "Cargo.lock"))
        except FileNotFoundError:
            pass
        self.check("", quiet=False)

    def check(self, source, quiet=True, timed=False):
        """`cargo check` of `source`: (passed, seconds, peak KiB of the largest process)."""
        with open(os.path.join(self.dir, "src", "lib.rs"), "w") as f:
            f.write('#![recursion_limit = "100000"]\n#![allow(dead_code, unused_parens)]\n')
            f.write(source)
        cmd = ["/usr/bin/time", "-f", "%M", self.cargo, "check", "--offline", "--quiet"]
        env = dict(os.environ, CARGO_INCREMENTAL="0")
        env.pop("CARGO_TARGET_DIR", None)
        start = time.monotonic()
        try:
            p = subprocess.run(cmd, cwd=self.dir, env=env, capture_output=True, text=True,
                               timeout=self.timeout)
        except subprocess.TimeoutExpired:
            return False, self.timeout, 0
        seconds = time.monotonic() - start
        if not quiet and p.returncode != 0:
            sys.exit("error: the probe package does not build:\n" + p.stderr)
        peak = re.findall(r"^(\d+)$", p.stderr, re.M)
        return p.returncode == 0, seconds, int(peak[-1]) if peak else 0


def deepest(pkg, derive, shape, lo, hi):
    """The largest n in [lo, hi) that checks, lo assumed to (bisection over a monotone limit)."""
    while hi - lo > 1:
        mid = (lo + hi) // 2
        ok, _, _ = pkg.check(derive + " " + depth_item(shape, mid) + "\n")
        lo, hi = (mid, hi) if ok else (lo, mid)
    return lo


def step_depth(pkg):
    print("deepest nesting `cargo check` takes, by derive:")
    for what, shape, lo, hi in DEPTH_SHAPES:
        figures = [deepest(pkg, d, shape, lo, hi) for _, d in DERIVES]
        print("  %-45s %s" % (what, " / ".join("{:,}".format(n) for n in figures)))
    print("  (%s)" % " / ".join(name for name, _ in DERIVES))


def step_memory(pkg):
    docs = '#[doc = "x"]\n' * 100000
    big = '"' + "x" * (1 << 20) + '"'
    fields = "".join("pub f%d: &'a [u8; %s.len()],\n" % (i, big) for i in range(50))
    items = [
        ("100,000 `#[doc]` lines", lambda d: "%s%s pub struct S<'a> { pub a: &'a str }\n" % (docs, d)),
        ("50 fields `&'a [u8; \"<1 MiB>\".len()]`", lambda d: "%s pub struct S<'a> { %s }\n" % (d, fields)),
    ]
    print("peak resident memory of `cargo check`, MB:")
    for what, item in items:
        figures = []
        for _, d in DERIVES:
            ok, _, kib = pkg.check(item(d))
            figures.append("%d" % (kib * 1024 // 10**6) if ok else "failed")
        print("  %-45s %s" % (what, " / ".join(figures)))
    print("  (%s)" % " / ".join(name for name, _ in DERIVES))


def step_params(pkg, n=4000):
    params = ", ".join("T%d" % i for i in range(n))
    fields = " ".join("pub f%d: T%d," % (i, i) for i in range(n))
    print("`cargo check` of a struct of %s type parameters, s:" % "{:,}".format(n))
    figures = []
    for _, d in DERIVES:
        ok, seconds, _ = pkg.check("%s pub struct S<'a, %s> { pub s: &'a str, %s }\n" % (d, params, fields))
        figures.append("%.1f" % seconds if ok else "failed")
    print("  %s  (%s)" % (" / ".join(figures), " / ".join(name for name, _ in DERIVES)))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("steps", nargs="*", choices=["depth", "memory", "params"], default=[])
    ap.add_argument("--cargo", default=os.environ.get("CARGO", "cargo"))
    ap.add_argument("--work", default=os.environ.get("LOANCAST_BENCH_WORK",
                                                     os.path.join(BENCH, "target", "limits")))
    ap.add_argument("--timeout", type=float, default=300)
    args = ap.parse_args()
    pkg = Package(args.work, args.cargo, args.timeout)
    for step in args.steps or ["depth", "memory", "params"]:
        {"depth": step_depth, "memory": step_memory, "params": step_params}[step](pkg)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Build-time comparison of LoanCast with the syn-based yardstick.

    bench/compare.py [--runs N] [--steps LIST] [--quick] [--n N] [--rev REV] ...

Measures, with A and B alternated run by run so that a drift of the machine's speed hits
both alike:

  clean   clean dev `cargo build -p loancast-derive` vs `cargo build` of synbase-derive,
          each from an empty target dir (all cores)
  clean2  the same pinned to CPUs 0,1 (`taskset -c 0,1`): a 2-core machine
  serde   a small project whose types derive serde's Serialize and Deserialize, built clean
          as it is, with one `#[derive(LoanCast)]` added, and with one `#[derive(SynBase)]`
          added instead: what each derive adds to a project that already builds syn, on 4
          CPUs (`taskset -c 0-3`, `-j4`) and on 2 (`taskset -c 0,1`, `-j2`)
  check   `cargo check` of a stress crate of --n types (default 2,000), derived / hand-written
          impls / no impls, for each derive (dependencies prebuilt, incremental off)
  build   the same with `cargo build`
  incr    a no-change incremental `cargo check` (derived vs hand, for each derive)
  timings one `cargo build --timings` of each derive from clean: where the time goes (a
          single run, an indication, not a figure)
  profile callgrind over the rustc that checks the derived stress crate: the instructions of
          the derive's calls and of their parts, the C++ core, the shim and rustc's side of the
          bridge (valgrind; about 45 s a thousand types; not in the default steps)
  core    cachegrind over one clean `cargo build -j4` of each derive, every process of it
          counted: the whole build's instructions, split into rustc, the linker, the build
          scripts, the C++ compiler (driver, cc1plus, as) and cargo; the C++ compile of the
          core, each unit the build script compiles; and the core compiled as one unit with
          the build script's own flags (valgrind; a single run, since the counts repeat to
          0.1 %; about 7 minutes; not in the default steps)

before them, untimed: `verify` checks that each hand variant is exactly what its derive
writes (both expanded by rustc and compared).

Each run is counted in instructions (`perf stat -e instructions:u`) where perf works, and
timed (wall, user and system seconds of the whole process tree), and its peak memory taken:
the largest resident set of any process in the tree. That is the maxrss of the rusage that
wait4 returns for the command, which Linux takes over the process and all the descendants it
waited for (cargo waits for every rustc, build script and compiler it starts). On a shared
machine the instruction counts are the figures to trust; times are printed with their spread.

The yardstick is ../shared/bench beside the repository ($LOANCAST_YARDSTICK overrides).
Everything is built under bench/target/compare ($LOANCAST_BENCH_WORK or --work overrides),
from a copy of the crates taken at the start, so edits made during a run change nothing.
Crates come from Debian's /usr/share/cargo/registry; the yardstick's crates (librust-syn-dev,
librust-quote-dev, librust-proc-macro2-dev, librust-synstructure-dev), and serde's for the
serde step (librust-serde-dev, librust-serde-derive-dev), are installed with apt-get when
missing, unless --no-install.
"""

import argparse
import datetime
import runpy
import json
import os
import random
import re
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BENCH = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(BENCH)
ALL_STEPS = ["verify", "clean", "clean2", "serde", "check", "build", "incr", "timings", "profile", "core"]
DEFAULT_STEPS = [s for s in ALL_STEPS if s not in ("profile", "core")]
# The serde step's two machines: (key of its figures, CPUs to pin to, cargo's -j).
SERDE_PINS = [("serde4", "0-3", 4), ("serde2", "0,1", 2)]
# The derive's call and its parts in callgrind's inclusive counts: (what, function name as
# callgrind_annotate prints it, up to its argument list).
PROFILE_PARTS = [
    ("the derive's calls, all of it (the shim's `call`)", "loancast_derive::call"),
    ("· the shim reading the input (`Request::stream`)", "loancast_derive::Request::stream"),
    ("· · of which rustc handing over each group's trees",
     "<proc_macro::TokenStream as core::iter::traits::collect::IntoIterator>::into_iter"),
    ("· the C++ core (`loancast_call`)", "loancast_call"),
    ("· · decoding the request", "loancast::wire::decode_request"),
    ("· · the derive (`lc_derive`)", "loancast::derive::lc_derive"),
    ("· · encoding the answer", "loancast::(anonymous namespace)::encode"),
    ("· the shim writing the answer (`decode`)", "loancast_derive::decode"),
    ("· · of which rustc building each group's stream", "<proc_macro::bridge::Methods>::ts_concat_trees"),
]

REGISTRY_PKGS = {
    "syn": "librust-syn-dev",
    "quote": "librust-quote-dev",
    "proc-macro2": "librust-proc-macro2-dev",
    "synstructure": "librust-synstructure-dev",
    "cc": "librust-cc-dev",
}
SERDE_PKGS = {"serde": "librust-serde-dev", "serde_derive": "librust-serde-derive-dev"}
DERIVES = ("lc", "syn")
NAMES = {"lc": "LoanCast", "syn": "syn"}
VARIANTS = ("derive", "hand", "none")
# Above this spread ((max - min) / median) a time is flagged: the machine was busy.
NOISY_TIME = 0.10
NOISY_INSTR = 0.02


def log(msg):
    print(f"[{time.strftime('%H:%M:%S')}] {msg}", flush=True)


def die(msg):
    sys.exit(f"compare: {msg}")


def sh(cmd, **kw):
    r = subprocess.run(cmd, capture_output=True, text=True, **kw)
    if r.returncode != 0:
        die(f"failed: {shlex.join(cmd)}\n{r.stdout[-3000:]}{r.stderr[-3000:]}")
    return r.stdout


# ------------------------------------------------------------------ environment

def setup_env():
    """The toolchain the project's scripts use (rustup's, else the system's), and no
    variable that would send builds elsewhere or through a cache."""
    home_bin = os.path.expanduser("~/.cargo/bin")
    if os.path.isdir(home_bin) and home_bin not in os.environ.get("PATH", "").split(":"):
        os.environ["PATH"] = home_bin + ":" + os.environ.get("PATH", "")
    dropped = []
    for var in ("CARGO_TARGET_DIR", "CARGO_BUILD_TARGET_DIR", "CARGO_INCREMENTAL", "RUSTC_WRAPPER",
                "CARGO_BUILD_RUSTC_WRAPPER", "RUSTC_WORKSPACE_WRAPPER", "CARGO_BUILD_JOBS"):
        if var in os.environ:
            dropped.append(f"{var}={os.environ.pop(var)}")
    return dropped


def ensure_registry(registry, install, pkgs):
    have = set(os.listdir(registry)) if os.path.isdir(registry) else set()
    missing = [pkg for crate, pkg in pkgs.items()
               if not any(re.fullmatch(re.escape(crate) + r"-\d.*", d) for d in have)]
    if not missing:
        return
    cmd = ["apt-get", "install", "-y", "-q", "--no-install-recommends"] + missing
    if not install:
        die(f"{registry} lacks crates the builds need; install them: {shlex.join(cmd)}")
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    log(f"installing {' '.join(missing)}")
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "update", "-q"], env=env, check=False,
                   stdout=subprocess.DEVNULL)
    if subprocess.run(sudo + cmd, env=env).returncode != 0:
        die(f"could not install {' '.join(missing)}")


def registry_config(registry):
    return ('[source.crates-io]\nreplace-with = "debian"\n\n'
            f'[source.debian]\ndirectory = "{registry}"\n\n[net]\noffline = true\n')


def perf_probe(disabled):
    """(perf argv prefix or None, why not)."""
    if disabled:
        return None, "switched off (--no-perf)"
    perf = shutil.which("perf")
    if not perf:
        return None, "no perf on PATH (Debian package linux-perf)"
    with tempfile.NamedTemporaryFile("r", suffix=".perf") as out:
        r = subprocess.run([perf, "stat", "-x,", "-e", "instructions:u", "-o", out.name, "--", "true"],
                           capture_output=True, text=True)
        count = parse_perf(out.name)
    if r.returncode != 0 or count is None:
        try:
            paranoid = open("/proc/sys/kernel/perf_event_paranoid").read().strip()
        except OSError:
            paranoid = "?"
        return None, (f"perf stat cannot count instructions:u here (perf_event_paranoid={paranoid}): "
                      f"{(r.stderr.strip() or 'no count')[-300:]}")
    return [perf, "stat", "-x,", "-e", "instructions:u"], None


def parse_perf(path):
    try:
        text = open(path).read()
    except OSError:
        return None
    for line in text.splitlines():
        parts = line.split(",")
        if len(parts) > 2 and parts[2].startswith("instructions") and parts[0].strip().isdigit():
            return int(parts[0])
    return None


# ------------------------------------------------------------------ sources

def copy_tree(src, dst):
    """Copies a crate without its build output and with writable files (the yardstick is
    read-only, and cargo may want to write its lock file)."""
    for root, dirs, files in os.walk(src):
        dirs[:] = [d for d in dirs if d not in ("target", ".git")]
        out = os.path.join(dst, os.path.relpath(root, src))
        os.makedirs(out, exist_ok=True)
        for f in files:
            shutil.copyfile(os.path.join(root, f), os.path.join(out, f))


def snapshot(args, src):
    """LoanCast's two crates (the work tree, or --rev from git) and the yardstick's two,
    under SRC; SRC/Cargo.toml makes LoanCast's crates a workspace of their own."""
    shutil.rmtree(src, ignore_errors=True)
    os.makedirs(src)
    crates = ["crates/loancast", "crates/loancast-derive"]
    if args.rev == "worktree":
        for c in crates:
            copy_tree(os.path.join(REPO, c), os.path.join(src, os.path.basename(c)))
        head = sh(["git", "-C", REPO, "rev-parse", "--short", "HEAD"]).strip()
        dirty = sh(["git", "-C", REPO, "status", "--porcelain", "--"] + crates).strip()
        source = f"work tree at {head}" + (" with uncommitted changes in the crates" if dirty else "")
    else:
        rev = sh(["git", "-C", REPO, "rev-parse", "--short", args.rev]).strip()
        tmp = os.path.join(src, ".archive")
        os.makedirs(tmp)
        archive = subprocess.run(["git", "-C", REPO, "archive", rev] + crates, capture_output=True)
        if archive.returncode != 0:
            die(f"git archive {rev}: {archive.stderr.decode()[-500:]}")
        subprocess.run(["tar", "-x", "-C", tmp], input=archive.stdout, check=True)
        for c in crates:
            shutil.move(os.path.join(tmp, c), os.path.join(src, os.path.basename(c)))
        shutil.rmtree(tmp)
        last = sh(["git", "-C", REPO, "log", "-1", "--format=%h", rev, "--"] + crates).strip()
        source = f"commit {rev}" + (f" (the crates as of {last})" if last != rev else "")
    for c in ("syn-baseline", "synbase"):
        copy_tree(os.path.join(args.yardstick, c), os.path.join(src, c))
    with open(os.path.join(src, "Cargo.toml"), "w") as fh:
        fh.write('[workspace]\nmembers = ["loancast", "loancast-derive"]\nresolver = "2"\n')
    os.makedirs(os.path.join(src, ".cargo"))
    with open(os.path.join(src, ".cargo", "config.toml"), "w") as fh:
        fh.write(registry_config(args.registry))
    return source


# ------------------------------------------------------------------ stress crates
#
# The yardstick's generator writes the bulk of the types. It has no generic types, so the
# last 6 % of the crate are written here: types with a may-borrow parameter `T` (most with the
# lifetime too), and borrowing types that use them at concrete arguments, in each derive's
# three variants. The hand-written impls follow each derive's expansion; `verify` checks it.

TYPE_HEAD = re.compile(r"^pub (?:struct|enum) (T\d+)(<'a>)?", re.M)


class Gen:
    """One generic or user type: name, lifetime, parameter, and its fields as
    (name or None, type as written, clone-marked)."""

    def __init__(self, name, lifetime, param):
        self.name, self.lifetime, self.param = name, lifetime, param
        self.kind = "struct"
        self.style = "named"
        self.fields = []
        self.variants = []  # (name, style, fields)

    def all_fields(self):
        return self.fields if self.kind == "struct" else [f for v in self.variants for f in v[2]]

    def params(self, lt, t):
        ps = ([lt] if self.lifetime else []) + ([t] if self.param else [])
        return f"<{', '.join(ps)}>" if ps else ""


def plan_generics(base_lib, n_gen, n_user, seed):
    text = open(base_lib).read()
    base = TYPE_HEAD.findall(text)
    base_lt = [name for name, lt in base if lt]
    base_plain = [name for name, lt in base if not lt]
    rng = random.Random(seed * 7919 + 17)
    gens, with_lt, plain = [], [], []

    def nested(ty):
        if ty.lifetime and rng.random() < 0.7:
            t = f"{rng.choice(base_lt)}<'a>"
        else:
            t = rng.choice(base_plain)
        return f"Option<{t}>" if rng.random() < 0.3 else t

    def field_type(ty):
        r = rng.random()
        pool = with_lt if ty.lifetime else plain
        if r < 0.30:
            return "T"
        if r < 0.40:
            return "Option<T>"
        if r < 0.45:
            return "(u16, T)"
        if r < 0.50:
            return "[T; 2]"
        if r < 0.58 and pool:
            other = pool[rng.randrange(max(0, len(pool) - 30), len(pool))]
            return other.name + other.params("'a", "T")
        if r < 0.68:
            return nested(ty)
        if ty.lifetime:
            return rng.choice(["&'a str", "Option<&'a str>", "Cow<'a, str>", "[u8; 4]",
                               "(u16, &'a [u8])", "Option<Cow<'a, [u8]>>", "u32", "u64", "bool"])
        return rng.choice(["u32", "u64", "bool", "[u8; 4]", "Option<u32>", "(u16, u32)"])

    def fields(ty, count):
        out = []
        for _ in range(count):
            if rng.random() < 0.03:
                out.append([None, rng.choice(["String", "Vec<u32>"]), True])
            else:
                out.append([None, field_type(ty), False])
        return out

    def fill(ty, make):
        count = rng.randint(3, 12)
        if rng.random() < 0.6:
            ty.kind, ty.style = "struct", ("named" if rng.random() < 0.85 else "tuple")
            ty.fields = make(ty, count)
            if ty.style == "named":
                for k, f in enumerate(ty.fields):
                    f[0] = f"f{k}"
        else:
            ty.kind = "enum"
            nvar = rng.randint(2, 5)
            cuts = sorted(rng.randint(0, count) for _ in range(nvar - 1))
            for v, size in enumerate(b - a for a, b in zip([0] + cuts, cuts + [count])):
                fl = make(ty, size)
                style = "unit" if size == 0 else ("named" if rng.random() < 0.5 else "tuple")
                if style == "named":
                    for k, f in enumerate(fl):
                        f[0] = f"v{k}"
                ty.variants.append((f"V{v}", style, fl))

    def must_use(ty, needle, fallback):
        """A parameter no field names is an error (E0392): give it a field."""
        fl = ty.all_fields()
        if any(re.search(needle, f[1]) for f in fl if not f[2]):
            return
        spare = [f for f in fl if not f[2] and not re.search(r"\bT\b|'a", f[1])]
        if spare:
            spare[0][1] = fallback
            return
        target = ty.fields if ty.kind == "struct" else next(v[2] for v in ty.variants if v[1] != "unit")
        name = None if not target or target[0][0] is None else f"{target[0][0][0]}{len(target)}"
        target.append([name, fallback, False])

    for i in range(n_gen):
        ty = Gen(f"G{i}", rng.random() < 0.8, True)
        fill(ty, fields)
        if ty.kind == "enum" and all(v[1] == "unit" for v in ty.variants):
            ty.variants[0] = ("V0", "tuple", [])
        must_use(ty, r"\bT\b", "T")
        if ty.lifetime:
            must_use(ty, r"'a", "&'a str")
        gens.append(ty)
        (with_lt if ty.lifetime else plain).append(ty)

    # Borrowing types that use the generic ones at concrete arguments. A may-borrow
    # argument is the same type at another lifetime, so `&'a str` would not do here
    # (LoanCast also converts the source's argument back); Cow, numbers and arrays do.
    args_lt = ["u32", "[u8; 4]", "Cow<'a, str>", "Option<u64>"]

    def user_fields(ty, count):
        out = []
        for _ in range(count):
            r = rng.random()
            if r < 0.4:
                g = rng.choice(gens)
                # a field that names no lifetime is copied by LoanCast, and these are not Copy
                arg = rng.choice(args_lt) if g.lifetime else "Cow<'a, str>"
                t = g.name + g.params("'a", arg)
                out.append([None, f"Option<{t}>" if rng.random() < 0.3 else t, False])
            elif r < 0.55:
                out.append([None, nested(ty), False])
            else:
                out.append([None, rng.choice(["&'a str", "Cow<'a, str>", "u32", "(u16, &'a [u8])",
                                              "Option<&'a str>", "[u8; 4]"]), False])
        return out

    users = []
    for i in range(n_user):
        ty = Gen(f"U{i}", True, False)
        fill(ty, user_fields)
        if ty.kind == "enum" and all(v[1] == "unit" for v in ty.variants):
            ty.variants[0] = ("V0", "tuple", [])
        must_use(ty, r"'a", "&'a str")
        users.append(ty)
    return gens + users


def emit_def(out, ty, derive, helper):
    if derive:
        out.append(f"#[derive({derive})]")
        if ty.param:
            out.append(f"#[{helper}(may_borrow(T))]")

    def flist(fl, indent, vis):
        for name, t, clone in fl:
            attr = f"#[{helper}(clone)] " if (derive and clone) else ""
            out.append(f"{' ' * indent}{attr}{vis}{name + ': ' if name else ''}{t},")

    lt = "'a"
    head = f"pub {ty.kind} {ty.name}{ty.params(lt, 'T')}"
    if ty.kind == "struct" and ty.style == "tuple":
        out.append(head + "(")
        flist(ty.fields, 4, "pub ")
        out.append(");")
    elif ty.kind == "struct":
        out.append(head + " {")
        flist(ty.fields, 4, "pub ")
        out.append("}")
    else:
        out.append(head + " {")
        for vname, style, fl in ty.variants:
            if style == "unit":
                out.append(f"    {vname},")
            else:
                out.append(f"    {vname}" + (" {" if style == "named" else "("))
                flist(fl, 8, "")
                out.append("    }," if style == "named" else "    ),")
        out.append("}")
    out.append("")


def arms(ty, expr):
    lines = []
    cases = [(ty.name, ty.style, ty.fields)] if ty.kind == "struct" else \
        [(f"{ty.name}::{v}", s, fl) for v, s, fl in ty.variants]
    for path, style, fl in cases:
        if style == "unit":
            lines.append(f"            {path} => {{ {path} }}")
            continue
        if style == "named":
            pat = " ".join(f"{f[0]}: ref __binding_{i}," for i, f in enumerate(fl))
            val = " ".join(f"{f[0]}: {expr(f, i)}," for i, f in enumerate(fl))
            lines.append(f"            {path} {{ {pat} }} => {{ {path} {{ {val} }} }}")
        else:
            pat = " ".join(f"ref __binding_{i}," for i in range(len(fl)))
            val = " ".join(f"{expr(f, i)}," for i, f in enumerate(fl))
            lines.append(f"            {path}({pat}) => {{ {path}({val}) }}")
    return lines


def sub_t(t, to):
    return re.sub(r"\bT\b", to, t)


def covariant_generic(t):
    """LoanCast writes a generic type whose type argument borrows (and holds no may-borrow
    parameter) as the result's type on both sides: the source reaches it by covariance.
    Returns T with the lifetimes of such a part already at 'lc."""
    m = re.search(r"\bG\d+<", t)
    if not m:
        return t
    depth, end = 0, m.end() - 1
    for end in range(m.end() - 1, len(t)):
        depth += {"<": 1, ">": -1}.get(t[end], 0)
        if depth == 0:
            break
    part = t[m.start():end + 1]
    args = part[part.index("<") + 1:-1]
    if "'a" in re.sub(r"^'a,\s*", "", args) and not re.search(r"\bT\b", args):
        part = part.replace("'a", "'lc")
    return t[:m.start()] + part + t[end + 1:]


def emit_impl_lc(out, ty):
    """What #[derive(LoanCast)] writes: the result at 'lc from the source at 'lc_inner, the
    parameter's source side TLCParamC; one predicate per field that names the parameter (in
    field order), then the one that converts back."""
    c = "TLCParamC"
    dst = lambda t: t.replace("'a", "'lc")
    src = lambda t: sub_t(covariant_generic(t).replace("'a", "'lc_inner"), c)
    gen_params = (["'lc", "'lc_inner"] + (["T", c] if ty.param else []))
    src_ty = ty.name + (ty.params("'lc_inner", c) if (ty.lifetime or ty.param) else "<>")
    self_ty = ty.name + ty.params("'lc", "T")
    preds = [f"{dst(t)}: loancast::LoanCast<'lc, {src(t)}>,"
             for _, t, clone in ty.all_fields() if not clone and re.search(r"\bT\b", t)]
    if ty.param:
        preds.append(f"{c}: loancast::LoanCast<'lc_inner, T>,")

    def expr(f, i):
        b = f"__binding_{i}"
        if f[2]:
            return f"{b}.clone()"
        if "'a" not in f[1] and not re.search(r"\bT\b", f[1]):
            return f"*{b}"
        return f"<{dst(f[1])} as loancast::LoanCast<'lc, {src(f[1])}>>::loan_cast({b})"

    out.append(f"impl<{', '.join(gen_params)}> loancast::LoanCast<'lc, {src_ty}> for {self_ty}")
    out.append("where " + " ".join(preds) + " {")
    out.append(f"    fn loan_cast(this: &'lc {src_ty}) -> Self {{")
    out.append("        match *this {")
    out += arms(ty, expr)
    out += ["        }", "    }", "}", ""]


def emit_impl_syn(out, ty):
    """What #[derive(SynBase)] writes: the result with 'a as 'lc from the type as written,
    the parameter's source side SynBaseSrcT; a predicate for each field naming it."""
    c = "SynBaseSrcT"
    dst = lambda t: t.replace("'a", "'lc")
    src = lambda t: sub_t(t, c)
    gen_params = ["'lc"] + (["'a"] if ty.lifetime else []) + (["T", c] if ty.param else [])
    src_ty = ty.name + ty.params("'a", c)
    self_ty = ty.name + ty.params("'lc", "T")
    preds = [f"{dst(t)}: ::synbase::SynBase<'lc, {src(t)}>,"
             for _, t, clone in ty.all_fields() if not clone and re.search(r"\bT\b", t)]

    def expr(f, i):
        b = f"__binding_{i}"
        if f[2]:
            return f"::core::clone::Clone::clone({b})"
        return f"<{dst(f[1])} as ::synbase::SynBase<'lc, {src(f[1])}>>::syn_base({b})"

    out.append(f"impl<{', '.join(gen_params)}> ::synbase::SynBase<'lc, {src_ty}> for {self_ty}")
    out.append(("where " + " ".join(preds) + " {") if preds else "{")
    out.append(f"    fn syn_base(this: &'lc {src_ty}) -> Self {{")
    out.append("        match *this {")
    out += arms(ty, expr)
    out += ["        }", "    }", "}", ""]


def gen_crates(args, src, stress):
    """The six stress crates, STRESS/{lc,syn}-{derive,hand,none}; the same types in each."""
    n_extra = round(args.n * 0.06)
    n_gen = max(1, round(n_extra * 0.8)) if args.n >= 20 else 0
    n_user = max(1, n_extra - n_gen) if n_gen else 0
    n_base = args.n - n_gen - n_user
    common = ["--n", str(n_base), "--seed", str(args.seed), "--max-lifetimes", "1", "--copy-plain",
              "--registry-dir", args.registry]
    per = {
        "lc": ["--hand-shape", "loancast", "--runtime-crate", os.path.join(src, "loancast"),
               "--derive-crate", "", "--derive-name", "LoanCast", "--derive-use", "loancast::LoanCast",
               "--trait-path", "loancast::LoanCast", "--method", "loan_cast", "--helper", "loancast"],
        "syn": ["--runtime-crate", os.path.join(src, "synbase"),
                "--derive-crate", os.path.join(src, "syn-baseline")],
    }
    shutil.rmtree(stress, ignore_errors=True)
    crates, extra = {}, None
    for d in DERIVES:
        for v in VARIANTS:
            out = os.path.join(stress, f"{d}-{v}")
            sh([sys.executable, os.path.join(args.yardstick, "gen_stress.py"), "--variant", v,
                "--out", out] + common + per[d])
            lib = os.path.join(out, "src", "lib.rs")
            if extra is None:
                extra = plan_generics(lib, n_gen, n_user, args.seed)
            lines = ["", "// Types with a may-borrow parameter, and types that use them"
                         " (written by bench/compare.py)", ""]
            for ty in extra:
                emit_def(lines, ty, {"lc": "LoanCast", "syn": "SynBase"}[d] if v == "derive" else None,
                         {"lc": "loancast", "syn": "synbase"}[d])
                if v == "hand":
                    (emit_impl_lc if d == "lc" else emit_impl_syn)(lines, ty)
            with open(lib, "a") as fh:
                fh.write("\n".join(lines) + "\n")
            crates[(d, v)] = out
    nfields = sum(len(t.all_fields()) for t in extra or [])
    desc = (f"{args.n} types: {n_base} from the yardstick's gen_stress.py (seed {args.seed}, "
            f"--max-lifetimes 1 --copy-plain), {n_gen} with a may-borrow parameter, {n_user} using "
            f"those at concrete arguments ({nfields} fields in these last)")
    return crates, desc


def verify(args, crates, target, n_types):
    """Each hand variant against its derive's real output: both crates expanded by rustc
    (the yardstick's check_hand_matches.py), after dropping the derive's helper attributes."""
    # Loaded by path, not run as a script: only its expansion function is wanted.
    expanded = runpy.run_path(os.path.join(args.yardstick, "check_hand_matches.py"))["expanded"]
    os.environ["BENCH_TARGETS"] = target
    helper_attr = re.compile(r"#\[(?:loancast|synbase)\(may_borrow\([^)]*\)\)\]")
    verdicts = {}
    for d in DERIVES:
        for v in ("derive", "hand"):
            os.utime(os.path.join(crates[(d, v)], "src", "lib.rs"))  # so that cargo expands anew
        a = helper_attr.sub("", expanded(crates[(d, "derive")]))
        b = helper_attr.sub("", expanded(crates[(d, "hand")]))
        impls = a.count("fnloan_cast(" if d == "lc" else "fnsyn_base(")
        if impls != n_types:
            die(f"{NAMES[d]}: the derived crate's expansion holds {impls} impls, not {n_types}")
        if a == b:
            verdicts[d] = f"hand variant is the derive's expansion ({len(a)} non-blank chars)"
            log(f"  {NAMES[d]}: {verdicts[d]}")
        else:
            i = next((k for k in range(min(len(a), len(b))) if a[k] != b[k]), min(len(a), len(b)))
            die(f"{NAMES[d]}: the hand variant differs from the derive's expansion at char {i}:\n"
                f" derive: ...{a[max(0, i - 200):i + 200]}\n hand:   ...{b[max(0, i - 200):i + 200]}")
    return verdicts


# ------------------------------------------------------------------ the serde project
#
# What a new user tries first: a project that already derives with serde, so syn and its
# kin are built anyway, and one type that gets the borrowing derive. The data model of a small
# service: every type derives serde's pair, and the view of a request borrows from its input.

SERDE_LIB = """//! The data model of a small service (written by bench/compare.py).
#![allow(dead_code)]
use serde::{Deserialize, Serialize};
use std::borrow::Cow;
use std::collections::BTreeMap;
%(use)s
#[derive(Debug, Clone, PartialEq, Serialize, Deserialize)]
pub struct Config {
    pub name: String,
    pub listen: Vec<Endpoint>,
    pub limits: Limits,
    #[serde(default)]
    pub labels: BTreeMap<String, String>,
    pub log: Level,
}

#[derive(Debug, Clone, PartialEq, Serialize, Deserialize)]
pub struct Endpoint {
    pub host: String,
    pub port: u16,
    #[serde(skip_serializing_if = "Option::is_none")]
    pub tls: Option<Tls>,
}

#[derive(Debug, Clone, PartialEq, Serialize, Deserialize)]
pub struct Tls {
    pub cert: String,
    pub key: String,
}

#[derive(Debug, Clone, Copy, PartialEq, Serialize, Deserialize)]
#[serde(rename_all = "snake_case")]
pub struct Limits {
    pub max_body: u64,
    pub timeout_ms: u32,
    pub retries: u8,
}

#[derive(Debug, Clone, Copy, PartialEq, Eq, Serialize, Deserialize)]
#[serde(rename_all = "lowercase")]
pub enum Level {
    Trace,
    Debug,
    Info,
    Warn,
    Error,
}

#[derive(Debug, Clone, PartialEq, Serialize, Deserialize)]
#[serde(tag = "kind")]
pub enum Event {
    Started { at: u64, config: Config },
    Request { id: u64, path: String, level: Level },
    Stopped { at: u64, code: i32 },
}

%(derive)s#[derive(Debug, Clone, PartialEq, Serialize, Deserialize)]
pub struct RequestView<'a> {
    pub id: u64,
    pub method: &'a str,
    #[serde(borrow)]
    pub path: Cow<'a, str>,
    #[serde(borrow)]
    pub user: Option<&'a str>,
    pub body: &'a str,
    pub status: u32,
}

pub fn parse_limits(max_body: u64) -> Limits {
    Limits { max_body, timeout_ms: 30_000, retries: 3 }
}
"""

SERDE_SIDES = {
    # label: (extra dependencies, use line, derive line)
    "serde-base": ([], "", ""),
    "serde-lc": (['loancast = {{ path = "{src}/loancast" }}'], "use loancast::LoanCast;\n",
                 "#[derive(LoanCast)]\n"),
    "serde-syn": (['synbase = {{ path = "{src}/synbase" }}',
                   'synbase-derive = {{ path = "{src}/syn-baseline" }}'],
                  "use synbase_derive::SynBase;\n", "#[derive(SynBase)]\n"),
}


def serde_projects(src):
    """SRC/serde/{serde-base,serde-lc,serde-syn}: the same project, as it is and with each
    derive added; their lock files written, so that every timed build resolves alike."""
    out = {}
    for label, (deps, use, derive) in SERDE_SIDES.items():
        d = os.path.join(src, "serde", label)
        os.makedirs(os.path.join(d, "src"), exist_ok=True)
        with open(os.path.join(d, "Cargo.toml"), "w") as fh:
            fh.write(f'[package]\nname = "{label}"\nversion = "0.0.0"\nedition = "2021"\npublish = false\n\n'
                     '[dependencies]\nserde = { version = "1", features = ["derive"] }\n'
                     + "".join(x.format(src=src) + "\n" for x in deps) + "\n[workspace]\n")
        with open(os.path.join(d, "src", "lib.rs"), "w") as fh:
            fh.write(SERDE_LIB % {"use": use, "derive": derive})
        sh(["cargo", "generate-lockfile", "--offline"], cwd=d)
        out[label] = d
    return out


# ------------------------------------------------------------------ measuring

class Cmd:
    def __init__(self, label, argv, cwd, env=None, before=None, after=None):
        self.label, self.argv, self.cwd = label, argv, cwd
        self.env = env or {}
        self.before, self.after = before, after


class Runner:
    def __init__(self, perf, logdir):
        self.perf, self.logdir = perf, logdir
        self.taskset = shutil.which("taskset")

    def once(self, cmd, pin):
        extra = dict(cmd.env)
        if cmd.before:
            extra.update(cmd.before() or {})
        env = dict(os.environ, **extra)
        argv = list(cmd.argv)
        perf_out = None
        if self.perf:
            fd, perf_out = tempfile.mkstemp(suffix=".perf", dir=self.logdir)
            os.close(fd)
            # perf puts its own folder first on PATH (/usr/bin: Debian's cargo, not rustup's);
            # env gives the command ours back
            argv = self.perf + ["-o", perf_out, "--", "env", "PATH=" + env["PATH"]] + argv
        pre = None
        if pin and self.taskset:
            argv = [self.taskset, "-c", pin] + argv
        elif pin:
            pre = lambda: os.sched_setaffinity(0, {int(c) for c in pin.split(",")})
        logfile = os.path.join(self.logdir, re.sub(r"[^\w.-]", "_", cmd.label) + ".log")
        with open(logfile, "ab") as lf:
            lf.write(f"\n$ {shlex.join(argv)}  (cwd {cmd.cwd})\n".encode())
            lf.flush()
            t0 = time.monotonic()
            p = subprocess.Popen(argv, cwd=cmd.cwd, env=env, stdin=subprocess.DEVNULL, stdout=lf,
                                 stderr=subprocess.STDOUT, preexec_fn=pre)
            _, status, ru = os.wait4(p.pid, 0)
            wall = time.monotonic() - t0
            p.returncode = os.waitstatus_to_exitcode(status)
        res = {"wall": wall, "user": ru.ru_utime, "sys": ru.ru_stime, "cpu": ru.ru_utime + ru.ru_stime,
               "peak_mib": ru.ru_maxrss / 1024.0}
        if perf_out:
            res["instr"] = parse_perf(perf_out)
            os.unlink(perf_out)
        if cmd.after:
            cmd.after()
        if p.returncode != 0:
            tail = open(logfile, errors="replace").read()[-3000:]
            die(f"{cmd.label} exited {p.returncode}; its log ({logfile}) ends:\n{tail}")
        return res

    def paired(self, name, cmds, runs, warmup, pin=None):
        """Runs every command once a round, the order reversed every other round (A B, B A,
        ...), so the figures of a round pair up: ratios are taken round by round."""
        res = {c.label: [] for c in cmds}
        load0 = os.getloadavg()[0]
        t0 = time.monotonic()
        log(f"{name}: {len(cmds)} commands, {warmup} warm-up + {runs} counted rounds"
            + (f", pinned to CPUs {pin}" if pin else ""))
        for r in range(-warmup, runs):
            order = cmds if r % 2 == 0 else cmds[::-1]
            for c in order:
                x = self.once(c, pin)
                if r >= 0:
                    res[c.label].append(x)
            if r >= 0:
                log("  round %d: %s" % (r + 1, "  ".join(
                    f"{c.label} {res[c.label][-1]['wall']:.2f}s" for c in cmds)))
        return {"name": name, "pin": pin, "runs": runs, "warmup": warmup, "results": res,
                "cmds": {c.label: shlex.join(c.argv) for c in cmds},
                "load": [round(load0, 2), round(os.getloadavg()[0], 2)],
                "seconds": round(time.monotonic() - t0, 1)}


# ------------------------------------------------------------------ figures

def mmm(values):
    values = [v for v in values if v is not None]
    if not values:
        return None
    return (min(values), statistics.median(values), max(values))


def spread(t):
    return (t[2] - t[0]) / t[1] if t and t[1] else 0.0


def fmt_num(v, kind):
    if kind == "instr":
        return f"{v / 1e9:.3f}"
    if kind in ("ratio", "s3"):
        return f"{v:.3f}"
    if kind == "mib":
        return f"{v:.0f}"
    return f"{v:.2f}"


def fmt(t, kind):
    if t is None:
        return "-"
    return f"{fmt_num(t[1], kind)} ({fmt_num(t[0], kind)}–{fmt_num(t[2], kind)})"


def per_round(step, a, b, metric, op):
    ra, rb = step["results"][a], step["results"][b]
    out = []
    for x, y in zip(ra, rb):
        if x.get(metric) is None or y.get(metric) is None:
            return None
        out.append(op(x[metric], y[metric]))
    return mmm(out)


def ratio(step, a, b, metric):
    return per_round(step, a, b, metric, lambda x, y: x / y if y else float("nan"))


def diff(step, a, b, metric):
    return per_round(step, a, b, metric, lambda x, y: x - y)


def serde_rounds(step, metric):
    """Each round's (serde only, LoanCast added, syn added) figures."""
    r = step["results"]
    return [(base[metric], lc[metric], syn[metric])
            for base, lc, syn in zip(r["serde-base"], r["serde-lc"], r["serde-syn"])]


def extra_ratio(step, metric):
    """(LoanCast added − serde only) / (syn added − serde only), round by round."""
    out = []
    for base, lc, syn in serde_rounds(step, metric):
        extra = syn - base
        out.append((lc - base) / extra if extra else float("nan"))
    return mmm(out)


def extra_interval(step, metric, resamples=2000, seed=1):
    """A 90 % interval of the medians' ratio of the extras: the rounds drawn again with
    replacement (each round's three builds kept together), the ratio taken for each draw. The
    seed is fixed, so the same rounds always give the same interval."""
    rounds = serde_rounds(step, metric)
    if len(rounds) < 5:
        return None  # a handful of rounds has a handful of distinct draws: no interval
    rng = random.Random(seed)
    ratios = []
    for _ in range(resamples):
        drawn = [rounds[rng.randrange(len(rounds))] for _ in rounds]
        syn = statistics.median(s - b for b, _, s in drawn)
        if syn > 0:
            ratios.append(statistics.median(l - b for b, l, _ in drawn) / syn)
    if len(ratios) < resamples // 2:
        return None
    ratios.sort()
    return ratios[len(ratios) // 20], ratios[len(ratios) - 1 - len(ratios) // 20]


def cost_ratio(step, metric):
    """(LoanCast derived − hand) / (syn derived − hand), round by round."""
    r = step["results"]
    out = []
    for i in range(step["runs"]):
        vals = [r[f"{d}-{v}"][i].get(metric) for d in DERIVES for v in ("derive", "hand")]
        if None in vals:
            return None
        lc, syn = vals[0] - vals[1], vals[2] - vals[3]
        out.append(lc / syn if syn else float("nan"))
    return mmm(out)


def summarize(steps, have_perf):
    lines, noisy = [], []
    metrics = [("instr", "instructions:u, 10⁹"), ("cpu", "CPU s (user+sys)"), ("user", "user s"),
               ("sys", "sys s"), ("wall", "wall s"), ("peak_mib", "peak RSS, MiB")]
    if not have_perf:
        metrics = metrics[1:]
    lines.append("| step | command | " + " | ".join(m[1] for m in metrics) + " |")
    lines.append("|---|---|" + "---|" * len(metrics))
    for step in steps.values():
        for label, res in step["results"].items():
            cells = []
            for m, _ in metrics:
                t = mmm([x.get(m) for x in res])
                lim = NOISY_INSTR if m == "instr" else NOISY_TIME
                mark = ""
                if t and m in ("instr", "cpu", "wall") and spread(t) > lim:
                    mark = " !"
                    noisy.append((step["name"], f"{label} {m} {spread(t) * 100:.0f} %"))
                cells.append(fmt(t, {"instr": "instr", "peak_mib": "mib"}.get(m, "s")) + mark)
            lines.append(f"| {step['name']} | {label} | " + " | ".join(cells) + " |")

    rows = []

    def add(what, t, kind="ratio"):
        if t is not None:
            rows.append((what, fmt(t, kind)))

    pri = "instr" if have_perf else "cpu"
    pri_kind = "instr" if have_perf else "s3"
    pri_name = "instructions, 10⁹" if have_perf else "CPU s"
    for key, title in (("clean", "clean build, all cores"), ("clean2", "clean build, 2 cores")):
        if key in steps:
            s = steps[key]
            add(f"{title}: CPU ratio LoanCast/syn", ratio(s, "lc-clean", "syn-clean", "cpu"))
            add(f"{title}: wall ratio LoanCast/syn", ratio(s, "lc-clean", "syn-clean", "wall"))
            if have_perf:
                add(f"{title}: instructions ratio LoanCast/syn",
                    ratio(s, "lc-clean", "syn-clean", "instr"))
            for d in DERIVES:
                add(f"{title}: peak RSS of any process, {NAMES[d]}, MiB",
                    mmm([x["peak_mib"] for x in s["results"][f"{d}-clean"]]), "mib")
    for key, pin, jobs in SERDE_PINS:
        if key not in steps:
            continue
        s = steps[key]
        title = f"serde project, {jobs} CPUs"
        for metric, what in (("wall", "wall s"), ("cpu", "CPU s (user+sys)")):
            for d in DERIVES:
                add(f"{title}: extra {what} of {NAMES[d]} (added − serde only)",
                    diff(s, f"serde-{d}", "serde-base", metric), "s")
            # A round's ratio is as noisy as the yardstick's small extra: the medians' ratio too
            extras = [diff(s, f"serde-{d}", "serde-base", metric) for d in DERIVES]
            if None not in extras and extras[1][1]:
                rows.append((f"{title}: extra {what}, LoanCast/syn, of the medians",
                             fmt_num(extras[0][1] / extras[1][1], "ratio")))
                # What the rounds allow one to tell: a target inside the interval is neither
                # met nor missed by this run.
                span = extra_interval(s, metric)
                if span:
                    rows.append((f"{title}: extra {what}, LoanCast/syn, of the medians, 90 % "
                                 "interval (the rounds resampled)",
                                 f"{fmt_num(span[0], 'ratio')}–{fmt_num(span[1], 'ratio')}"))
            add(f"{title}: extra {what}, LoanCast/syn, round by round", extra_ratio(s, metric))
        for label in s["results"]:
            add(f"{title}: peak RSS of any process, {label}, MiB",
                mmm([x["peak_mib"] for x in s["results"][label]]), "mib")
    for key in ("check", "build"):
        if key not in steps:
            continue
        s = steps[key]
        for d in DERIVES:
            add(f"cargo {key}: derive cost of {NAMES[d]} (derived − hand), {pri_name}",
                diff(s, f"{d}-derive", f"{d}-hand", pri), pri_kind)
        if have_perf:
            for d in DERIVES:
                add(f"cargo {key}: derive cost of {NAMES[d]} (derived − hand), CPU s",
                    diff(s, f"{d}-derive", f"{d}-hand", "cpu"), "s3")
        add(f"cargo {key}: derive cost LoanCast/syn ({'instructions' if have_perf else 'CPU'})",
            cost_ratio(s, pri))
        for d in DERIVES:
            if have_perf:
                add(f"cargo {key}: {NAMES[d]} derived/hand, instructions",
                    ratio(s, f"{d}-derive", f"{d}-hand", "instr"))
            add(f"cargo {key}: {NAMES[d]} derived/hand, CPU", ratio(s, f"{d}-derive", f"{d}-hand", "cpu"))
            add(f"cargo {key}: {NAMES[d]} derived/hand, wall",
                ratio(s, f"{d}-derive", f"{d}-hand", "wall"))
        for d in DERIVES:
            add(f"cargo {key}: {NAMES[d]} hand/none ({'instructions' if have_perf else 'CPU'}): "
                "the impls' own cost", ratio(s, f"{d}-hand", f"{d}-none", pri))
    if "incr" in steps:
        s = steps["incr"]
        for d in DERIVES:
            if have_perf:
                add(f"no-change incremental check: {NAMES[d]} derived/hand, instructions",
                    ratio(s, f"{d}-derive", f"{d}-hand", "instr"))
            add(f"no-change incremental check: {NAMES[d]} derived/hand, CPU",
                ratio(s, f"{d}-derive", f"{d}-hand", "cpu"))
            add(f"no-change incremental check: {NAMES[d]} derived/hand, wall",
                ratio(s, f"{d}-derive", f"{d}-hand", "wall"))
    out = ["Figures: median (min–max) over the counted runs; ratios and differences are taken "
           "run by run within a round, then summarised.", ""] + lines
    if rows:
        out += ["", "| tracked figure | median (min–max) |", "|---|---|"]
        out += [f"| {w} | {v} |" for w, v in rows]
    return out, noisy


def timings(src, target, logdir):
    """One clean `cargo build --timings` of each derive; the units that took longest."""
    out = []
    for label, cwd, argv in (("LoanCast", src, ["cargo", "build", "-p", "loancast-derive"]),
                             ("syn", os.path.join(src, "syn-baseline"), ["cargo", "build"])):
        tdir = tempfile.mkdtemp(prefix="timings.", dir=target)
        env = dict(os.environ, CARGO_TARGET_DIR=tdir)
        t0 = time.monotonic()
        r = subprocess.run(argv + ["-q", "--timings"], cwd=cwd, env=env, capture_output=True, text=True)
        wall = time.monotonic() - t0
        if r.returncode != 0:
            die(f"{shlex.join(argv)} --timings failed:\n{r.stderr[-2000:]}")
        html = os.path.join(tdir, "cargo-timings", "cargo-timing.html")
        units = []
        m = re.search(r"const UNIT_DATA = (\[.*?\]);\n", open(html).read(), re.S) if os.path.exists(html) else None
        if m:
            for u in json.loads(m.group(1)):
                what = u["name"] + " " + u.get("version", "") + (
                    f" ({u['target'].strip()})" if u.get("target", "").strip() else "")
                units.append((float(u["duration"]), what.strip()))
            shutil.copyfile(html, os.path.join(logdir, f"cargo-timing-{label}.html"))
        shutil.rmtree(tdir, ignore_errors=True)
        units.sort(reverse=True)
        out.append(f"{label}: one clean `{shlex.join(argv)} --timings`, {wall:.1f} s wall; "
                   "longest units (s):")
        out += [f"    {d:7.2f}  {w}" for d, w in units[:6]]
    return out


def profile(crate, target, logdir):
    """Callgrind over the rustc command that `cargo check` runs for `crate`: the derive's parts."""
    if not shutil.which("valgrind") or not shutil.which("callgrind_annotate"):
        die("the profile step needs valgrind (apt-get install valgrind)")
    tdir = os.path.join(target, "profile")
    env = dict(os.environ, CARGO_INCREMENTAL="0", CARGO_TARGET_DIR=tdir)
    lib = os.path.join(crate, "src", "lib.rs")
    # Dependencies first; then the stress crate once more, verbosely, for its rustc command.
    subprocess.run(["cargo", "check", "-q"], cwd=crate, env=env, check=True, capture_output=True)
    os.utime(lib)
    r = subprocess.run(["cargo", "check", "-v"], cwd=crate, env=env, capture_output=True, text=True)
    if r.returncode != 0:
        die(f"cargo check -v failed in {crate}:\n{r.stderr[-2000:]}")
    runs = [m.group(1) for m in re.finditer(r"Running `(.*)`", r.stderr)]
    if not runs:
        die("cargo check -v printed no rustc command")
    argv = shlex.split(runs[-1])
    # The metadata goes to a scratch folder, and rustc speaks plainly.
    out_dir = tempfile.mkdtemp(prefix="profile.", dir=target)
    keep = []
    skip = False
    for a in argv:
        if skip:
            skip = False
            continue
        if a == "--out-dir":
            keep += [a, out_dir]
            skip = True
        elif a.startswith(("--error-format", "--json")):
            continue
        else:
            keep.append(a)
    out = os.path.join(logdir, "callgrind.rustc.out")
    subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + keep, cwd=crate,
                   env=env, check=True, stdin=subprocess.DEVNULL, capture_output=True)
    shutil.rmtree(out_dir, ignore_errors=True)
    text = sh(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out])
    m = re.search(r"([\d,]+) \(100\.0%\)\s+PROGRAM TOTALS", text)
    total = int(m.group(1).replace(",", "")) if m else None
    counts = {}
    for line in text.splitlines():
        # `N (P%)  FILE:FUNCTION [OBJECT]`, FILE `???` or a path without a colon
        m = re.match(r"\s*([\d,]+) \(.*?\)\s+(?:\?\?\?|[^\s:]+\.\w+):(.*)", line)
        if not m:
            continue
        n = int(m.group(1).replace(",", ""))
        name = m.group(2)
        for _, fn in PROFILE_PARTS:
            # The first (largest) line of a function is its whole; recursion adds smaller ones.
            if fn not in counts and (name.startswith(fn + " ") or name.startswith(fn + "(")):
                counts[fn] = n
    whole = counts.get(PROFILE_PARTS[0][1])
    lines = ["Where the derive's instructions go in one `cargo check` of the derived stress crate "
             f"(callgrind, inclusive counts; rustc's whole run {total / 1e9:.3f} × 10⁹; "
             f"{os.path.relpath(out, REPO)}):" if total else "Where the derive's instructions go:",
             "", "| part | instructions, 10⁶ | share of the derive |", "|---|---|---|"]
    for what, fn in PROFILE_PARTS:
        n = counts.get(fn)
        share = f"{100 * n / whole:.1f} %" if n is not None and whole else ""
        lines.append(f"| {what} | {n / 1e6:.1f} | {share} |" if n is not None else f"| {what} | not found | |")
    return lines


# ------------------------------------------------------------------ instructions, every process
#
# This machine's perf counts no instructions, and perf would not say which process did what:
# cachegrind counts each process of a build, with --trace-children, into a file of its own
# (cg.PID), and its log (log.PID) names the parent, so the build's process tree comes back.
# A process that execs another program (rustup's proxies) leaves only the last one's count.

CXX_DRIVERS = re.compile(r"^(?:.*-)?(?:c\+\+|g\+\+|clang\+\+|cc|gcc|clang)(?:-\d+)?$")
CXX_SOURCE = re.compile(r"\.(?:cpp|cc|cxx|c\+\+|C)$")
LINKERS = ("cc", "gcc", "clang", "collect2", "ld", "ld.bfd", "ld.gold", "ld.lld", "lld", "rust-lld", "mold")


def cachegrind(argv, cwd, env, outdir):
    """Runs ARGV under cachegrind with every child traced; returns its processes as
    {pid: {"ppid", "argv", "ir"}}."""
    shutil.rmtree(outdir, ignore_errors=True)
    os.makedirs(outdir)
    vg = ["valgrind", "--tool=cachegrind", "--cache-sim=no", "--trace-children=yes",
          f"--cachegrind-out-file={outdir}/cg.%p", f"--log-file={outdir}/log.%p"]
    r = subprocess.run(vg + argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if r.returncode != 0:
        die(f"{shlex.join(argv)} under cachegrind failed:\n{r.stdout[-2000:]}{r.stderr[-2000:]}")
    procs = {}
    for f in os.listdir(outdir):
        if not f.startswith("cg."):
            continue
        pid = int(f[3:])
        ir = None
        for line in open(os.path.join(outdir, f), errors="replace"):
            if line.startswith("summary:"):
                ir = int(line.split()[1])
        ppid, cmd = None, None
        for line in open(os.path.join(outdir, f"log.{pid}"), errors="replace"):
            m = re.match(r"==\d+== (Command|Parent PID): (.*)", line)
            if m and m.group(1) == "Command":
                cmd = m.group(2)
            elif m:
                ppid = int(m.group(2))
        if ir is None or cmd is None:
            die(f"cachegrind wrote no count or command for process {pid} in {outdir}")
        # valgrind's log writes the command with spaces and quotes escaped by backslashes
        procs[pid] = {"ppid": ppid, "argv": shlex.split(cmd), "ir": ir}
    return procs


def classify(procs):
    """Each process's share of the build: rustc, the linker (run by rustc), build scripts
    and the commands they run, the C++ compiler (a driver given a source with -c, its
    cc1plus and as), and cargo. Also the C++ units: [(source, {driver, cc1plus, as, ...}, pid)]."""
    def exe(p):
        return os.path.basename(procs[p]["argv"][0]) if procs[p]["argv"] else "?"

    def ancestors(p):
        seen = []
        while p in procs and procs[p]["ppid"] in procs and procs[p]["ppid"] not in seen:
            p = procs[p]["ppid"]
            seen.append(p)
        return seen

    def cxx_unit(p):
        a = procs[p]["argv"]
        if not CXX_DRIVERS.match(exe(p)) or "-c" not in a:
            return None
        return next((x for x in reversed(a) if CXX_SOURCE.search(x)), None)

    kinds, units = {}, {}
    for p in procs:
        up = ancestors(p)
        script = next((q for q in [p] + up if exe(q).startswith("build-script-")), None)
        unit = next((q for q in [p] + up if cxx_unit(q)), None)
        if unit is not None:
            kinds[p] = "C++ compiler"
            units.setdefault(unit, {})
            name = exe(p) if p != unit else "driver"
            units[unit][name] = units[unit].get(name, 0) + procs[p]["ir"]
        elif p == script:
            kinds[p] = "build scripts' own run"
        elif script is not None:
            kinds[p] = "commands the build scripts run (probes, ar, rustc -V)"
        elif exe(p) == "rustc":
            kinds[p] = "rustc"
        elif exe(p) in LINKERS and any(exe(q) == "rustc" for q in up):
            kinds[p] = "linker (run by rustc)"
        else:
            kinds[p] = "cargo (and anything else)"
    out = sorted(((cxx_unit(u), parts, u) for u, parts in units.items()), key=lambda x: (x[0], x[2]))
    return kinds, out


def core_step(src, target, logdir):
    """Cachegrind over one clean build of each derive; the core compiled as one unit."""
    if not shutil.which("valgrind"):
        die("the core step needs valgrind (apt-get install valgrind)")
    builds = {}
    for d, cwd, argv in (("lc", src, ["cargo", "build", "-q", "-j4", "-p", "loancast-derive"]),
                         ("syn", os.path.join(src, "syn-baseline"), ["cargo", "build", "-q", "-j4"])):
        tdir = tempfile.mkdtemp(prefix="core.", dir=target)
        env = dict(os.environ, CARGO_TARGET_DIR=tdir)
        log(f"  {NAMES[d]}: `{shlex.join(argv)}` from clean under cachegrind")
        t0 = time.monotonic()
        procs = cachegrind(argv, cwd, env, os.path.join(tdir, "cachegrind"))
        kinds, units = classify(procs)
        builds[d] = {"argv": argv, "procs": procs, "kinds": kinds, "units": units, "tdir": tdir,
                     "seconds": time.monotonic() - t0}
        with open(os.path.join(logdir, f"cachegrind-{d}.tsv"), "w") as fh:
            fh.write("pid\tppid\tinstructions\tpart\tcommand\n")
            for p in sorted(procs):
                fh.write(f"{p}\t{procs[p]['ppid']}\t{procs[p]['ir']}\t{kinds[p]}\t"
                         f"{shlex.join(procs[p]['argv'])[:400]}\n")

    # The core as one unit: what the build script compiles, in one compile with the flags of
    # its first unit. When it compiles one unit that is the unit itself.
    lc = builds["lc"]
    one, one_note = None, ""
    if len(lc["units"]) == 1:
        one = sum(lc["units"][0][1].values())
        one_note = "the build script's own compile"
    elif lc["units"]:
        driver = lc["units"][0][2]
        argv = list(lc["procs"][driver]["argv"])
        sources = [u[0] for u in lc["units"]]
        scratch = tempfile.mkdtemp(prefix="one.", dir=target)
        whole = os.path.join(scratch, "loancast_core_one.cpp")
        with open(whole, "w") as fh:
            fh.write("".join(f"#include {json.dumps(os.path.abspath(os.path.join(src, 'loancast-derive', x)))}\n"
                             for x in sources))
        argv = [whole if a == sources[0] else a for a in argv]
        if "-o" in argv:
            argv[argv.index("-o") + 1] = os.path.join(scratch, "one.o")
        log(f"  the {len(sources)} units as one: {shlex.join(argv)[:200]}")
        procs = cachegrind(argv, os.path.join(src, "loancast-derive"), dict(os.environ),
                           os.path.join(scratch, "cachegrind"))
        one = sum(p["ir"] for p in procs.values())
        one_note = f"the {len(sources)} units included in one file, compiled with the first one's command"
        shutil.rmtree(scratch, ignore_errors=True)
    for b in builds.values():
        shutil.rmtree(b["tdir"], ignore_errors=True)

    g = lambda n: f"{n / 1e9:.3f}"
    parts = ["rustc", "linker (run by rustc)", "C++ compiler", "build scripts' own run",
             "commands the build scripts run (probes, ar, rustc -V)", "cargo (and anything else)"]
    total = {d: sum(p["ir"] for p in b["procs"].values()) for d, b in builds.items()}
    share = {d: {k: sum(p["ir"] for q, p in b["procs"].items() if b["kinds"][q] == k) for k in parts}
             for d, b in builds.items()}
    lines = ["Instructions of one clean build of each derive (cachegrind over every process, "
             f"10⁹; per-process lists in {os.path.relpath(logdir, REPO)}/cachegrind-*.tsv; "
             f"{len(builds['lc']['procs'])} and {len(builds['syn']['procs'])} processes, "
             f"{builds['lc']['seconds']:.0f} and {builds['syn']['seconds']:.0f} s under valgrind):", "",
             f"| part | LoanCast (`{shlex.join(builds['lc']['argv'])}`) | syn (`{shlex.join(builds['syn']['argv'])}`) "
             "| LoanCast/syn |", "|---|---|---|---|"]
    for k in ["whole build"] + parts:
        a, b = (total["lc"], total["syn"]) if k == "whole build" else (share["lc"][k], share["syn"][k])
        lines.append(f"| {k} | {g(a)} | {g(b)} | {a / b:.2f} |" if b else f"| {k} | {g(a)} | {g(b)} | |")
    lines += ["", "The C++ compile of LoanCast's core, unit by unit as the build script compiles it (10⁹):", "",
              "| unit | whole | cc1plus | as | driver | other |", "|---|---|---|---|---|---|"]
    for source, p, _ in lc["units"]:
        other = sum(v for k, v in p.items() if k not in ("cc1plus", "as", "driver"))
        lines.append(f"| {os.path.basename(source)} | {g(sum(p.values()))} | {g(p.get('cc1plus', 0))} | "
                     f"{g(p.get('as', 0))} | {g(p.get('driver', 0))} | {g(other)} |")
    all_units = sum(sum(p.values()) for _, p, _ in lc["units"])
    lines += ["", f"- the core's C++ compile in the clean build, all units: {g(all_units)} × 10⁹ instructions",
              (f"- the core compiled as one unit with cargo's flags: {g(one)} × 10⁹ instructions ({one_note})"
               if one is not None else "- the build compiled no C++ unit")]
    return lines, {"total": total, "parts": share, "units": [[s_, p] for s_, p, _ in lc["units"]],
                   "one_unit": one}


# ------------------------------------------------------------------ main

def crates_of(facts):
    """The revision of LoanCast's crates that a run measured, from its facts; None for a work
    tree with changes, whose crates no revision names."""
    for f in facts:
        m = re.match(r"LoanCast: commit (\w+)(?: \(the crates as of (\w+)\))?$", f)
        if m:
            return m.group(2) or m.group(1)
    return None


def pool(paths):
    """The serde steps of earlier runs (their raw.json) summarised as one: more rounds than one
    run takes, for a ratio whose interval one run leaves too wide. Only runs of the same crates."""
    merged, seen = {}, {}
    for path in paths:
        with open(path) as fh:
            raw = json.load(fh)
        rev = crates_of(raw["facts"])
        if rev is None:
            die(f"{path}: the run measured a work tree with changes; only runs of a revision pool")
        seen[path] = rev
        for key, step in raw["steps"].items():
            if key not in [k for k, _, _ in SERDE_PINS]:
                continue
            into = merged.setdefault(key, {"name": key, "runs": 0, "results": {}})
            into["runs"] += step["runs"]
            for label, res in step["results"].items():
                into["results"].setdefault(label, []).extend(res)
    if len(set(seen.values())) > 1:
        die("runs of different crates: " + ", ".join(f"{p} ({r})" for p, r in seen.items()))
    if not merged:
        die("no serde step in " + ", ".join(paths))
    have_perf = all(x.get("instr") is not None for s in merged.values()
                    for res in s["results"].values() for x in res)
    table, _ = summarize({k: merged[k] for k, _, _ in SERDE_PINS if k in merged}, have_perf)
    runs = f"{len(paths)} run" + ("s" if len(paths) > 1 else "")
    print(f"# serde steps of {runs} of LoanCast's crates at {next(iter(seen.values()))}, pooled\n")
    for key in merged:
        print(f"- {key}: {merged[key]['runs']} rounds")
    print()
    print("\n".join(table))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--runs", type=int, default=None, help="counted rounds per step (default 7; 1 with --quick)")
    ap.add_argument("--warmup", type=int, default=None, help="uncounted rounds first (default 1; 0 with --quick)")
    ap.add_argument("--steps", default=",".join(DEFAULT_STEPS),
                    help=f"comma list out of {','.join(ALL_STEPS)} (default all but profile and core)")
    ap.add_argument("--quick", action="store_true", help="a fast smoke: 100 types, 1 round, no warm-up")
    ap.add_argument("--n", type=int, default=None, help="types in the stress crate (default 2000)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--rev", default="worktree",
                    help="LoanCast's crates from this git revision instead of the work tree")
    ap.add_argument("--yardstick", default=os.environ.get("LOANCAST_YARDSTICK",
                                                           os.path.join(os.path.dirname(REPO), "shared", "bench")))
    ap.add_argument("--work", default=os.environ.get("LOANCAST_BENCH_WORK", os.path.join(BENCH, "target", "compare")))
    ap.add_argument("--registry", default="/usr/share/cargo/registry")
    ap.add_argument("--no-perf", action="store_true", help="time only, count no instructions")
    ap.add_argument("--no-install", action="store_true", help="never run apt-get")
    ap.add_argument("--pool", nargs="+", metavar="RAW", help="measure nothing: the serde steps of "
                    "these runs' raw.json, of the same crates, summarised together")
    args = ap.parse_args()
    if args.pool:
        pool(args.pool)
        return
    args.runs = args.runs if args.runs is not None else (1 if args.quick else 7)
    args.warmup = args.warmup if args.warmup is not None else (0 if args.quick else 1)
    args.n = args.n if args.n is not None else (100 if args.quick else 2000)
    steps = [s for s in args.steps.split(",") if s]
    bad = [s for s in steps if s not in ALL_STEPS]
    if bad:
        die(f"unknown steps {bad}; known: {ALL_STEPS}")
    if args.runs < 1:
        die("--runs must be at least 1")
    args.yardstick = os.path.abspath(args.yardstick)
    for f in ("gen_stress.py", "check_hand_matches.py", "syn-baseline", "synbase"):
        if not os.path.exists(os.path.join(args.yardstick, f)):
            die(f"no {f} in the yardstick {args.yardstick} (set LOANCAST_YARDSTICK or --yardstick)")
    work = os.path.abspath(args.work)
    if os.path.commonpath([work, os.path.join(REPO, "target")]) == os.path.join(REPO, "target"):
        die("--work must not be inside the repository's target/")

    dropped = setup_env()
    ensure_registry(args.registry, not args.no_install,
                    dict(REGISTRY_PKGS, **(SERDE_PKGS if "serde" in steps else {})))
    stamp = datetime.datetime.now(datetime.timezone.utc).strftime("%Y%m%dT%H%M%SZ")
    src, stress, target = (os.path.join(work, d) for d in ("src", "stress", "target"))
    results = os.path.join(work, "results", stamp)
    os.makedirs(results)
    os.makedirs(target, exist_ok=True)
    perf, no_perf = perf_probe(args.no_perf)

    facts = [f"date: {stamp}", f"command: {shlex.join([os.path.relpath(sys.argv[0], REPO)] + sys.argv[1:])}",
             f"machine: {os.cpu_count()} CPUs ({len(os.sched_getaffinity(0))} usable), "
             f"load average {' '.join(f'{x:.2f}' for x in os.getloadavg())} at the start",
             sh(["rustc", "--version"]).strip() + "; " + sh(["cargo", "--version"]).strip(),
             "C++: " + (sh(["c++", "--version"]).splitlines()[0] if shutil.which("c++") else "?"),
             "instructions: " + ("perf stat -e instructions:u (children included)" if perf
                                 else f"unavailable: {no_perf}"),
             f"runs: {args.runs} counted rounds per step after {args.warmup} warm-up"]
    if dropped:
        facts.append("ignored from the environment: " + ", ".join(dropped))
    log(f"copying the crates into {src}")
    facts.append("LoanCast: " + snapshot(args, src))
    facts.append(f"yardstick: {args.yardstick}")
    if not perf:
        log(f"instruction counts are unavailable: {no_perf}; times only")

    runner = Runner(perf, results)
    measured = {}
    timed = [k for s in steps if s not in ("verify", "timings", "profile", "core")
             for k in ([key for key, _, _ in SERDE_PINS] if s == "serde" else [s])]

    def clean_cmd(label, cwd, argv):
        box = {}

        def before():
            box["dir"] = tempfile.mkdtemp(prefix="run.", dir=os.path.join(target, "clean"))
            return {"CARGO_TARGET_DIR": box["dir"]}

        return Cmd(label, argv, cwd, before=before, after=lambda: shutil.rmtree(box["dir"], ignore_errors=True))

    if "clean" in steps or "clean2" in steps:
        os.makedirs(os.path.join(target, "clean"), exist_ok=True)
        pair = [clean_cmd("lc-clean", src, ["cargo", "build", "-q", "-p", "loancast-derive"]),
                clean_cmd("syn-clean", os.path.join(src, "syn-baseline"), ["cargo", "build", "-q"])]
        for step, pin in (("clean", None), ("clean2", "0,1")):
            if step in steps:
                measured[step] = runner.paired(step, pair, args.runs, args.warmup, pin)

    if "serde" in steps:
        os.makedirs(os.path.join(target, "clean"), exist_ok=True)
        log("serde: writing the serde project, as it is and with each derive added")
        projects = serde_projects(src)
        facts.append("serde project: " + ", ".join(
            f"{k} = {os.path.relpath(v, work)}" for k, v in projects.items())
            + f" (serde {', '.join(sorted(d for d in os.listdir(args.registry) if re.match(r'serde(_derive)?-[0-9]', d)))})")
        for key, pin, jobs in SERDE_PINS:
            cmds = [clean_cmd(label, d, ["cargo", "build", "-q", f"-j{jobs}"]) for label, d in projects.items()]
            measured[key] = runner.paired(key, cmds, args.runs, args.warmup, pin)

    verdicts = {}
    profile_lines = []
    if any(s in steps for s in ("verify", "check", "build", "incr", "profile")):
        log(f"writing the stress crates into {stress}")
        crates, desc = gen_crates(args, src, stress)
        facts.append("stress crate: " + desc)
        if "verify" in steps:
            log("verify: each hand variant against its derive's expansion")
            verdicts = verify(args, crates, target, args.n)

        def stress_cmd(d, v, mode, incr=False):
            crate = crates[(d, v)]
            tdir = os.path.join(target, os.path.basename(crate) + ("-incr" if incr else ""))
            lib = os.path.join(crate, "src", "lib.rs")
            # touching the source makes cargo recompile the stress crate alone
            return Cmd(f"{d}-{v}", ["cargo", mode, "-q"], crate,
                       env={"CARGO_INCREMENTAL": "1" if incr else "0", "CARGO_TARGET_DIR": tdir},
                       before=lambda: os.utime(lib))

        for mode in ("check", "build"):
            if mode in steps:
                cmds = [stress_cmd(d, v, mode) for d in DERIVES for v in VARIANTS]
                log(f"{mode}: building dependencies and the crates once")
                for c in cmds:
                    runner.once(c, None)
                measured[mode] = runner.paired(mode, cmds, args.runs, args.warmup)
        if "incr" in steps:
            cmds = [stress_cmd(d, v, "check", incr=True) for d in DERIVES for v in ("derive", "hand")]
            log("incr: the first incremental build of each crate")
            for c in cmds:
                runner.once(c, None)
            measured["incr"] = runner.paired("incr", cmds, args.runs, args.warmup)
        if "profile" in steps:
            log("profile: callgrind over rustc checking the derived stress crate")
            profile_lines = profile(crates[("lc", "derive")], target, results)

    core_lines = []
    if "core" in steps:
        log("core: cachegrind over a clean build of each derive")
        core_lines, measured_core = core_step(src, target, results)
        measured["core"] = measured_core
    timing_lines = []
    if "timings" in steps:
        log("timings: one clean build of each derive with --timings")
        timing_lines = timings(src, target, results)

    table, noisy = summarize({k: measured[k] for k in timed if k in measured}, bool(perf))
    report = ["# LoanCast against the syn-based yardstick: build cost", ""]
    report += [f"- {f}" for f in facts]
    report += [f"- verify, {NAMES[d]}: {v}" for d, v in verdicts.items()]
    for k in timed:
        if k in measured:
            m = measured[k]
            report.append(f"- step {k}: {m['seconds']} s, load average {m['load'][0]} → {m['load'][1]}; "
                          + "; ".join(f"{lbl} = `{c}`" for lbl, c in m["cmds"].items()))
    if any(k in measured for k in timed):
        report += [""] + table
    if noisy:
        report += ["", "High variance (spread (max−min)/median above "
                   f"{NOISY_TIME * 100:.0f} % for times, {NOISY_INSTR * 100:.0f} % for instructions), "
                   "marked ! above: the machine was busy; "
                   + ("the instruction counts are the figures to go by." if perf
                      else "take the times as rough (no instruction counts here)."), ""]
        for name in dict.fromkeys(n for n, _ in noisy):
            report.append(f"- {name}: " + ", ".join(x for n, x in noisy if n == name))
    if not perf:
        report += ["", f"Instruction counts are unavailable: {no_perf}."]
    if timing_lines:
        report += ["", "Where the clean build's time goes (one run each, an indication):", "", "```"]
        report += timing_lines + ["```"]
    if profile_lines:
        report += [""] + profile_lines
    if core_lines:
        report += [""] + core_lines
    text = "\n".join(report) + "\n"
    with open(os.path.join(results, "summary.md"), "w") as fh:
        fh.write(text)
    with open(os.path.join(results, "raw.json"), "w") as fh:
        json.dump({"facts": facts, "steps": measured}, fh, indent=1)
    print()
    print(text)
    log(f"written to {results}/summary.md (raw figures in raw.json, cargo's output in *.log)")


if __name__ == "__main__":
    main()

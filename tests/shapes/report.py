#!/usr/bin/env python3
"""Maps the compiler's errors on the shapes crate to the generated types (for run.sh).

`round` reads one build's `cargo --message-format=json` output and the generator's shapes.json,
gives each error to the type whose block of lines holds it, and adds the failing types to the
state file. Exit status: 0 the build passed, 10 new failing types (their names, with the earlier
ones, are printed comma-separated so the next build can leave them out), 2 errors no type owns.

`final` prints the failing types (name, source, first error), the types left unchecked because
they refer to failing ones, counts of failing types by what the line of the first error holds
(a field kind, a parameter, a where predicate, the derive or the use function) and by the first
error's message, and a one-line summary; exit status 0 when every type compiled, 1 when some
did not, 2 when the build broke where no type owns it.

An error belongs to a type when one of its spans, or a macro call site such a span came
through, lies in the type's block; primary spans are tried first, then the others, then those
of the error's notes. rustc's notes often point into the derived impl (at the field whose
predicate failed) while the primary span is on the use function, so the line shown as the
cause is the first span in the block on a field, parameter or where predicate, if any.
"""

import argparse
import bisect
import json
import os
import re
import sys

GENERIC_LABELS = ("use", "derive", "generics", "variant", "where", None)


class Map:
    def __init__(self, crate):
        with open(os.path.join(crate, "shapes.json")) as f:
            self.sidecar = json.load(f)
        self.file = os.path.normpath(os.path.join(crate, self.sidecar["file"]))
        with open(self.file) as f:
            self.source = f.read().split("\n")
        self.crate = crate
        self.types = self.sidecar["types"]
        self.starts = [t["start"] for t in self.types]

    def owner(self, span):
        path = os.path.normpath(os.path.join(self.crate, span.get("file_name", "")))
        if path != self.file:
            return None
        line = span["line_start"]
        i = bisect.bisect_right(self.starts, line) - 1
        if i >= 0 and self.types[i]["start"] <= line <= self.types[i]["end"]:
            return self.types[i], line
        return None

    def label(self, t, line):
        return t["lines"].get(str(line))

    def text(self, t):
        return [(n, self.source[n - 1]) for n in range(t["start"], t["end"] + 1)]


def spans(message):
    """All spans of a diagnostic: primary ones first, then the rest, then the notes'."""
    own = message.get("spans") or []
    out = [s for s in own if s.get("is_primary")] + [s for s in own if not s.get("is_primary")]
    for child in message.get("children") or []:
        out.extend(spans(child))
    return out


def chain(span):
    """The span and the macro call sites it came through, innermost first."""
    while span:
        yield span
        span = (span.get("expansion") or {}).get("span")


def attribute(m, message):
    hits = []
    for s in spans(message):
        for c in chain(s):
            hit = m.owner(c)
            if hit:
                hits.append(hit)
                break
    if not hits:
        return None
    t, line = hits[0]
    cause = line
    for other, l in hits:
        if other is t and m.label(t, l) not in GENERIC_LABELS:
            cause = l
            break
    return t, line, cause


def load_state(path):
    if os.path.exists(path):
        with open(path) as f:
            return json.load(f)
    return {"failures": {}, "rounds": [], "unowned": [], "stderr": ""}


def save_state(path, state):
    with open(path, "w") as f:
        json.dump(state, f, indent=1)


def cmd_round(args):
    m = Map(args.crate)
    state = load_state(args.state)
    if not state["rounds"]:
        state["total"] = len(m.types)
        state["seed"] = m.sidecar["seed"]
        state["derive"] = m.sidecar["derive"]
    errors = []
    with open(args.messages) as f:
        for raw in f:
            raw = raw.strip()
            if not raw.startswith("{"):
                continue
            obj = json.loads(raw)
            if obj.get("reason") != "compiler-message":
                continue
            msg = obj["message"]
            if not msg.get("level", "").startswith("error"):
                continue
            if not msg.get("spans") and msg["message"].startswith(("aborting due to", "could not compile")):
                continue
            errors.append(msg)

    new = []
    unowned = []
    counts = {}
    for msg in errors:
        hit = attribute(m, msg)
        if hit is None:
            unowned.append(msg.get("rendered") or msg["message"])
            continue
        t, line, cause = hit
        counts[t["name"]] = counts.get(t["name"], 0) + 1
        every = state.setdefault("errors", {}).setdefault(t["name"], [])
        every.append([cause, m.label(t, cause) or "?", msg["message"].split("\n")[0]])
        if t["name"] in state["failures"]:
            continue
        state["failures"][t["name"]] = {
            "index": int(t["name"][1:]),
            "round": args.round,
            "tags": t["tags"],
            "deps": t["deps"],
            "line": line,
            "cause": cause,
            "label": m.label(t, cause) or "?",
            "message": msg["message"],
            "code": (msg.get("code") or {}).get("code"),
            "rendered": msg.get("rendered") or msg["message"],
            "source": m.text(t),
        }
        new.append(t["name"])
    for name, n in counts.items():
        state["failures"][name].setdefault("errors", 0)
        state["failures"][name]["errors"] += n
    with open(args.stderr) as f:
        stderr = f.read()
    state["rounds"].append({"round": args.round, "status": args.status, "errors": len(errors),
                            "new": new, "checked": len(m.types)})
    state["skipped"] = m.sidecar["skipped"]
    state["unowned"] = unowned
    state["stderr"] = stderr if (args.status != 0 and not new) else ""
    save_state(args.state, state)

    if args.status == 0 and not errors:
        return 0
    if new:
        print(",".join(sorted(state["failures"], key=lambda n: int(n[1:]))))
        return 10
    return 2


def first_lines(text, n):
    lines = text.rstrip("\n").split("\n")
    if len(lines) > n:
        lines = lines[:n] + ["... (%d more lines)" % (len(lines) - n)]
    return "\n".join(lines)


def cmd_final(args):
    state = load_state(args.state)
    failures = sorted(state["failures"].values(), key=lambda f: f["index"])
    names = {f["index"]: n for n, f in state["failures"].items()}
    total = state.get("total", 0)
    seed = "seed %s" % state.get("seed")
    if not state.get("derive", True):
        seed += ", without the derive"
    for f in failures:
        name = names[f["index"]]
        print("=== %s fails (%d error%s): %s" % (name, f.get("errors", 1),
                                                 "" if f.get("errors", 1) == 1 else "s",
                                                 ", ".join(f["tags"])))
        failing_deps = [d for d in f["deps"] if d in state["failures"]]
        if failing_deps:
            print("    refers to failing %s" % ", ".join(failing_deps))
        for n, text in f["source"]:
            mark = ">" if n == f["cause"] else " "
            print("%s%5d | %s" % (mark, n, text))
        print("first error (line %d, %s):" % (f["cause"], f["label"]))
        print(first_lines(f["rendered"], 40))
        print()

    skipped = [s for s in state.get("skipped", []) if s["name"] not in state["failures"]]
    if skipped:
        print("not checked, as they refer to failing types:")
        for s in skipped:
            print("    %s (refers to %s)" % (s["name"], ", ".join(s["because"])))
        print()

    if failures:
        by_label = {}
        for f in failures:
            by_label.setdefault(f["label"], []).append(f)
        print("failing types by what the line of their first error holds:")
        for label, fs in sorted(by_label.items(), key=lambda kv: (-len(kv[1]), kv[0])):
            example = fs[0]
            print("  %4d  %-34s e.g. %s: %s" % (len(fs), label, names[example["index"]],
                                                 example["message"].split("\n")[0]))
        print()
        by_message = {}
        for f in failures:
            key = re.sub(r"\bT\d+\b", "T#", f["message"].split("\n")[0])
            by_message.setdefault(key, []).append(names[f["index"]])
        print("failing types by their first error:")
        for key, ns in sorted(by_message.items(), key=lambda kv: (-len(kv[1]), kv[0])):
            print("  %4d  %s  (%s)" % (len(ns), key, ", ".join(ns[:6]) + (", ..." if len(ns) > 6 else "")))
        print()

    if state.get("unowned"):
        print("errors that no generated type owns:")
        for text in state["unowned"][:20]:
            print(first_lines(text, 30))
        print()
    if state.get("stderr"):
        print("cargo's output (its end):")
        print("\n".join(state["stderr"].rstrip("\n").split("\n")[-40:]))
        print()

    rounds = len(state["rounds"])
    if failures:
        ok = total - len(failures) - len(skipped)
        print("shapes: %d types (%s): %d fail, %d not checked, %d compile (%d build%s)"
              % (total, seed, len(failures), len(skipped), ok, rounds,
                 "" if rounds == 1 else "s"))
        return 2 if (state.get("unowned") or state.get("stderr")) else 1
    if state.get("unowned") or state.get("stderr") or not state["rounds"] \
            or state["rounds"][-1]["status"] != 0:
        print("shapes: the build failed, but not in any generated type")
        return 2
    print("shapes: %d types (%s), all compile" % (total, seed))
    return 0


def main():
    ap = argparse.ArgumentParser()
    sub = ap.add_subparsers(dest="cmd", required=True)
    r = sub.add_parser("round")
    r.add_argument("--crate", required=True)
    r.add_argument("--state", required=True)
    r.add_argument("--round", type=int, required=True)
    r.add_argument("--messages", required=True)
    r.add_argument("--stderr", required=True)
    r.add_argument("--status", type=int, required=True)
    f = sub.add_parser("final")
    f.add_argument("--crate", required=True)
    f.add_argument("--state", required=True)
    args = ap.parse_args()
    sys.exit(cmd_round(args) if args.cmd == "round" else cmd_final(args))


if __name__ == "__main__":
    main()

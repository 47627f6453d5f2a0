#!/usr/bin/env python3
"""Writes a crate of random but ordinary Rust types, each with `#[derive(loancast::LoanCast)]`.

Why: every type a user could reasonably write must get a derived impl that compiles, and that
impl must be usable at concrete arguments. Hand-written tests cover the shapes someone thought
of; this covers their combinations: structs with named and tuple fields, enums with unit, tuple
and named variants, a lifetime or none, plain and may-borrow type parameters (marked on the
parameter or in a list on the type, raw identifiers too), bounds inline and in where clauses,
const parameters with and without defaults, and fields of many kinds, including earlier
generated types, `Self` and the type itself.

Each type is followed by `use_NAME`, a function that converts it at concrete arguments: `u32`
or `&'static str` for a plain parameter, `&'y str` into `&'x str` for a may-borrow parameter,
2 for a const parameter. The types are chosen so that they are legal Rust on their own (check
with `--no-derive`, which leaves out the derive, its helper attributes and the use functions,
and instead checks that the types meant to be copied or cloned are, and that the use
functions' argument types are well-formed); so an error in the crate with the derive is the
derive's. The code is Rust 2021 that rustc 1.63 accepts.

Output, in OUT (default target/shapes/ of the repository):
  Cargo.toml   a workspace of its own, depending on crates/loancast by path
  src/lib.rs   the types
  shapes.json  the line-range map: for each type its name, `start` and `end` (1-based, inclusive
               lines of src/lib.rs: its comment, attributes, definition and use function are one
               contiguous block, and the derived impl carries spans from that block), `lines`
               (line number -> what the line holds: "derive", "attr:...", "param:...",
               "where:...", "field:KIND", "use"), its shape `tags` and the earlier types it
               refers to (`deps`). An error on a line of a block belongs to that type.

`--exclude A,B` leaves out those types and every type that refers to one of them, without
changing the others (all types are drawn before any is left out), so a second build can check
the rest after the first one failed: an old rustc stops before checking bodies once any item
signature is wrong.
"""

import argparse
import json
import os
import random
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

PRIMS = ["u8", "u32", "bool", "char"]
DEBUG = "core::fmt::Debug"


class Param:
    def __init__(self, name, kind):
        self.name = name  # as used in fields; declared as r#NAME when raw
        self.kind = kind  # "plain" or "mb" (may borrow)
        self.raw = False
        self.mark = None  # for "mb": "attr" (on the parameter) or "list" (on the type)
        self.list_raw = False  # the list names it r#NAME
        self.bounds = []  # written inline
        self.wheres = []  # written in the where clause
        self.arg = "u32"  # a plain parameter's argument in the use function
        self.other = False  # a foreign helper attribute on the parameter
        self.needs_static = False  # a field holds `&'static NAME`

    def bounded(self):
        return bool(self.bounds or self.wheres)

    def decl(self):
        return ("r#" if self.raw else "") + self.name


class Const:
    def __init__(self):
        self.default = False
        self.omit = False  # the use function leaves the defaulted argument out


class Field:
    def __init__(self, ty, kind, clone=False):
        self.ty = ty
        self.kind = kind
        self.clone = clone


class Type:
    def __init__(self, index):
        self.index = index
        self.name = "T%d" % index
        self.kind = None  # "named", "tuple", "unit", "enum"
        self.has_lt = False
        self.lt_other = False
        self.params = []
        self.const = None
        self.mode = None  # "borrow", "copy" or "clone"
        self.fields = []  # structs: [Field]
        self.variants = []  # enums: [(name, "unit"|"tuple"|"named", [Field])]
        self.deps = set()
        self.tags = []
        self.derive_path = "loancast::LoanCast"
        self.derive_joined = False
        self.list_split = False
        self.other_derive = False
        self.call = "path"
        self.pub_fields = False

    def borrowing(self):
        return self.has_lt or any(p.kind == "mb" for p in self.params)

    def plain(self):
        return [p for p in self.params if p.kind == "plain"]

    def all_fields(self):
        if self.kind == "enum":
            return [f for _, _, fs in self.variants for f in fs]
        return list(self.fields)

    def own_args(self):
        """The type applied to its own parameters, as a field inside it writes it."""
        parts = (["'a"] if self.has_lt else []) + [p.name for p in self.params]
        if self.const:
            parts.append("N")
        return "%s<%s>" % (self.name, ", ".join(parts)) if parts else self.name

    def use_args(self, side):
        """The type at the use function's arguments; side is "src" or "dst"."""
        lt = "'y" if side == "src" else "'x"
        parts = [lt] if self.has_lt else []
        for p in self.params:
            parts.append("&%s str" % lt if p.kind == "mb" else p.arg)
        if self.const and not self.const.omit:
            parts.append("2")
        return "%s<%s>" % (self.name, ", ".join(parts)) if parts else self.name


class Gen:
    def __init__(self, seed, other_available):
        self.rng = random.Random(seed)
        self.other_available = other_available
        self.types = []

    def chance(self, p):
        return self.rng.random() < p

    def pick(self, items, weights=None):
        if weights is None:
            return items[self.rng.randrange(len(items))]
        return self.rng.choices(items, weights=weights)[0]

    # -- types ---------------------------------------------------------------------------

    def make(self, index):
        t = Type(index)
        t.kind = self.pick(["named", "tuple", "enum"], [40, 25, 35])
        t.has_lt = self.chance(0.6)
        nparams = self.pick([0, 1, 2], [30, 40, 30])
        for name in ["T", "U"][:nparams]:
            p = Param(name, "mb" if self.chance(0.45) else "plain")
            if p.kind == "mb":
                p.mark = self.pick(["attr", "list"])
                p.list_raw = self.chance(0.2)
            p.raw = self.chance(0.12)
            if p.kind == "plain" and self.chance(0.3):
                p.arg = "&'static str"
            t.params.append(p)
        if not t.borrowing():
            t.mode = "clone" if self.chance(0.3) else "copy"
        else:
            t.mode = "borrow"
        if self.chance(0.15):
            t.const = Const()
            t.const.default = self.chance(0.4)
            t.const.omit = t.const.default and self.chance(0.5)
        for p in t.params:
            self.bound(t, p)

        if t.kind != "enum" and not t.params and not t.const and t.mode == "copy" and self.chance(0.2):
            t.kind = "unit"
        elif t.kind == "enum":
            for v in range(self.pick([1, 2, 3, 4], [15, 35, 35, 15])):
                shape = self.pick(["unit", "tuple", "named"], [25, 40, 35])
                n = 0 if shape == "unit" else self.pick([1, 2, 3], [45, 35, 20])
                t.variants.append(["V%d" % v, shape, [self.field(t) for _ in range(n)]])
        else:
            n = self.pick([1, 2, 3, 4, 5], [20, 30, 25, 15, 10])
            t.fields = [self.field(t) for _ in range(n)]
        if t.mode == "clone" and not any(f.clone for f in t.all_fields()):
            # Without a field to clone the derive copies, and this type is not Copy.
            f = Field(self.pick(["Vec<String>", "String"]), "clone_field", clone=True)
            if t.kind == "enum":
                t.variants.append(["V%d" % len(t.variants), self.pick(["tuple", "named"]), [f]])
            else:
                t.fields.append(f)
        self.use_everything(t)
        self.finish_static(t)

        t.derive_path = self.pick(["loancast::LoanCast", "LoanCast"])
        t.derive_joined = t.mode != "borrow" and self.chance(0.3)
        t.list_split = self.chance(0.3)
        t.call = self.pick(["path", "short", "qualified"], [50, 25, 25])
        t.pub_fields = self.chance(0.5)
        if t.has_lt or t.params or t.const:
            # Drawn whether or not the foreign derive is there, so the rest stays the same.
            other = self.chance(0.08)
            if other and self.other_available:
                t.other_derive = True
                # Not on a const parameter: rustc 1.63 does not resolve a helper attribute there.
                slots = (["lt"] if t.has_lt else []) + t.params
                slot = self.pick(slots) if slots else None
                if slot == "lt":
                    t.lt_other = True
                elif slot is not None:
                    slot.other = True
                else:
                    t.other_derive = False
        t.tags = self.tags(t)
        return t

    def bound(self, t, p):
        options = [("Clone", 0.15), (DEBUG, 0.15), ("Copy", 0.1)]
        if t.has_lt:
            options.append(("'a", 0.2))
            if p.kind == "plain":
                options.append(("Named<'a>", 0.15))
        for b, chance in options:
            if self.chance(chance):
                in_where = b == "Copy" or self.chance(0.4)
                (p.wheres if in_where else p.bounds).append(b)

    def finish_static(self, t):
        for p in t.params:
            if p.needs_static:
                (p.wheres if self.chance(0.4) else p.bounds).append("'static")
            if any(b == "'static" or b.startswith("Named") for b in p.bounds + p.wheres):
                p.arg = "u32"

    # -- fields --------------------------------------------------------------------------

    def field(self, t):
        """One field for `t`, drawn among the kinds that fit its mode."""
        lt = t.has_lt
        borrow = t.mode == "borrow"
        cloned = t.mode == "clone"
        params = t.params
        plain = t.plain()
        kinds = [("prim", 10), ("static_str", 4), ("phantom_fn", 2), ("fn_ptr", 2)]
        if params:
            kinds += [("bare_param", 6), ("opt_param", 3)]
        if borrow or cloned:
            if params:
                kinds += [("vec_param", 3), ("box_param", 2), ("coll_param", 3)]
            if plain:
                kinds += [("vec_static_param", 3)]
            kinds += [("clone_field", 2)]
        if lt:
            kinds += [
                ("str_ref", 8), ("bytes", 3), ("cow", 4), ("opt_str", 3), ("tuple", 3),
                ("arr_str", 3), ("vec_str", 3), ("dyn_ref", 2), ("dyn_sync_ref", 2),
                ("slice_of_refs", 2), ("ref_opt_ref", 2), ("coll_str", 6),
            ]
            if params:
                kinds += [("phantom_ref", 3)]
            if plain:
                kinds += [("ref_param", 4)]
        if borrow:
            kinds += [("self_opt_box", 2), ("self_vec", 2), ("recursive", 2)]
        if t.const:
            kinds += [("arr_const", 4)]
            if lt:
                kinds += [("arr_const_str", 4)]
        if self.types:
            kinds += [("earlier_val", 5)]
            if borrow or cloned:
                kinds += [("vec_earlier", 3), ("coll_earlier", 2)]
            if lt:
                kinds += [("earlier_ref", 3)]
        if t.mode == "copy":
            # A copied type holds only Copy fields.
            kinds = [k for k in kinds if k[0] in COPY_KINDS]
        while True:
            kind = self.pick([k for k, _ in kinds], [w for _, w in kinds])
            f = self.field_of(t, kind)
            if f is not None:
                return f

    def field_of(self, t, kind):
        pick = self.pick
        if kind == "prim":
            return Field(pick(PRIMS), kind)
        if kind == "static_str":
            return Field("&'static str", kind)
        if kind == "phantom_fn":
            return Field("std::marker::PhantomData<for<'b> fn(&'b str)>", kind)
        if kind == "fn_ptr":
            return Field("for<'b> fn(&'b str) -> &'b str", kind)
        if kind == "bare_param":
            return Field(pick(t.params).name, kind)
        if kind == "opt_param":
            return Field("Option<%s>" % pick(t.params).name, kind)
        if kind == "vec_param":
            return Field("Vec<%s>" % pick(t.params).name, kind)
        if kind == "box_param":
            return Field("Box<%s>" % pick(t.params).name, kind)
        if kind == "coll_param":
            name, ty = pick(PARAM_COLLECTIONS)
            return Field(ty % pick(t.params).name, "%s:%s" % (kind, name))
        if kind == "vec_static_param":
            p = pick(t.plain())
            p.needs_static = True
            return Field("Vec<&'static %s>" % p.name, kind)
        if kind == "clone_field":
            return Field(pick(["Vec<String>", "String"]), kind, clone=True)
        if kind == "str_ref":
            return Field("&'a str", kind)
        if kind == "bytes":
            return Field("&'a [u8]", kind)
        if kind == "cow":
            return Field("std::borrow::Cow<'a, str>", kind)
        if kind == "opt_str":
            return Field("Option<&'a str>", kind)
        if kind == "tuple":
            return Field("(&'a str, u32)", kind)
        if kind == "arr_str":
            return Field("[&'a str; 2]", kind)
        if kind == "vec_str":
            return Field("Vec<&'a str>", kind)
        if kind == "dyn_ref":
            return Field("&'a dyn core::fmt::Debug", kind)
        if kind == "dyn_sync_ref":
            return Field("&'a (dyn core::fmt::Debug + Sync)", kind)
        if kind == "slice_of_refs":
            return Field("&'a [&'a str]", kind)
        if kind == "coll_str":
            name, ty = pick(BORROWING_COLLECTIONS)
            return Field(ty, "%s:%s" % (kind, name))
        if kind == "ref_opt_ref":
            return Field("Option<&'a Option<&'a str>>", kind)
        if kind == "phantom_ref":
            return Field("std::marker::PhantomData<&'a %s>" % pick(t.params).name, kind)
        if kind == "ref_param":
            return Field("&'a %s" % pick(t.plain()).name, kind)
        if kind == "self_opt_box":
            return Field("Option<Box<Self>>", kind)
        if kind == "self_vec":
            return Field("Vec<Self>", kind)
        if kind == "recursive":
            return Field("Vec<%s>" % t.own_args(), kind)
        if kind == "arr_const":
            return Field("[u8; N]", kind)
        if kind == "arr_const_str":
            return Field("[&'a str; N]", kind)
        if kind in ("earlier_val", "vec_earlier", "coll_earlier", "earlier_ref"):
            e, applied = self.earlier(t, kind)
            if e is None:
                return None
            t.deps.add(e.name)
            ty = {"earlier_val": "%s", "vec_earlier": "Vec<%s>", "earlier_ref": "&'a %s"}.get(kind)
            if kind == "coll_earlier":
                # As values and elements only: a derived type has no Ord, Eq or Hash.
                ty = pick(["std::collections::BTreeMap<u32, %s>", "std::collections::VecDeque<%s>",
                           "std::collections::HashMap<u8, %s>", "Box<[%s]>"])
            sub = "borrowing" if e.mode == "borrow" else e.mode
            # A field that names no lifetime and no parameter of a borrowing type is copied out
            # of the source, so one that is not Copy must be marked to be cloned, as a user would.
            names = ["'a"] + [p.name for p in t.params]
            copied = t.mode == "borrow" and not any(
                re.search(r"(?<![\w'])%s(?!\w)" % re.escape(n), applied) for n in names)
            clone = copied and (kind in ("vec_earlier", "coll_earlier") or e.mode != "copy")
            return Field(ty % applied, "%s:%s" % (kind, sub), clone=clone)
        raise AssertionError(kind)

    def earlier(self, t, kind):
        """An earlier type that `t` can hold as `kind`, applied to fitting arguments."""
        for _ in range(6):
            e = self.pick(self.types)
            applied = self.apply(t, e, kind)
            if applied is not None:
                return e, applied
        return None, None

    def apply(self, t, e, kind):
        if t.mode == "copy" and e.mode != "copy":
            return None
        if t.mode == "clone" and e.mode == "borrow":
            return None
        if e.has_lt and not t.has_lt:
            return None
        parts = ["'a"] if e.has_lt else []
        for ep in e.params:
            # Pass our own parameter of the same kind where the earlier type asks nothing of it;
            # otherwise a concrete argument that satisfies any bound it has.
            mine = [p for p in t.params if p.kind == ep.kind]
            if mine and not ep.bounded() and self.chance(0.6):
                parts.append(self.pick(mine).name)
            elif ep.kind == "plain":
                parts.append("u32")
            elif t.has_lt:
                parts.append("&'a str")
            else:
                return None
        if e.const:
            if not (e.const.default and self.chance(0.4)):
                parts.append("N" if t.const and self.chance(0.5) else "2")
        return "%s<%s>" % (e.name, ", ".join(parts)) if parts else e.name

    def use_everything(self, t):
        """Adds fields so the lifetime and every type parameter are used, as rustc requires."""
        def mentions(name):
            pat = re.compile(r"(?<![\w'])%s(?!\w)" % re.escape(name))
            # The type itself as an argument does not count: rustc wants another use.
            return any(pat.search(f.ty) for f in t.all_fields() if f.kind != "recursive")

        missing = []
        for p in t.params:
            if not mentions(p.name):
                if t.has_lt and t.mode == "borrow" and self.chance(0.5):
                    missing.append(Field("std::marker::PhantomData<&'a %s>" % p.name, "phantom_ref"))
                else:
                    missing.append(Field(p.name, "bare_param"))
        if t.has_lt and not mentions("'a"):
            missing.append(Field("&'a str", "str_ref"))
        if t.const and not mentions("N") and self.chance(0.8):
            missing.append(Field("[&'a str; N]" if t.has_lt else "[u8; N]",
                                 "arr_const_str" if t.has_lt else "arr_const"))
        if not missing:
            return
        if t.kind == "enum":
            for f in missing:
                carriers = [v for v in t.variants if v[1] != "unit"]
                if not carriers or self.chance(0.3):
                    t.variants.append(["V%d" % len(t.variants), self.pick(["tuple", "named"]), []])
                    carriers = [t.variants[-1]]
                self.pick(carriers)[2].append(f)
        else:
            t.fields.extend(missing)

    def tags(self, t):
        tags = [t.kind, t.mode]
        if t.has_lt:
            tags.append("lifetime")
        for p in t.params:
            tags.append("param:" + ("plain" if p.kind == "plain" else "may_borrow-" + p.mark))
            if p.raw:
                tags.append("raw-ident")
            if p.list_raw and p.kind == "mb" and p.mark == "list":
                tags.append("raw-ident-in-list")
            for b in p.bounds:
                tags.append("bound:%s" % b)
            for b in p.wheres:
                tags.append("where:%s" % b)
            if p.arg != "u32" and p.kind == "plain":
                tags.append("arg:static-str")
        if t.const:
            tags.append("const" + ("-default" if t.const.default else ""))
            if t.const.omit:
                tags.append("const-default-omitted")
        if t.kind == "enum":
            tags.extend("variant:" + v[1] for v in t.variants)
        tags.extend("field:" + f.kind for f in t.all_fields())
        if t.other_derive:
            tags.append("foreign-attr")
        tags.append("call:" + t.call)
        out = []
        for tag in tags:
            if tag not in out:
                out.append(tag)
        return out

    def run(self, count):
        for i in range(count):
            t = self.make(i)
            self.types.append(t)
        return self.types


# The standard collections, by name: with elements and keys that borrow, and of a type parameter
# (which every use function's arguments can be: `u32` and `&str` are Ord and Hash). Written with
# and without their module path, and a hash map or set with a hasher of its own.
BORROWING_COLLECTIONS = [
    ("HashMap", "std::collections::HashMap<&'a str, std::borrow::Cow<'a, str>>"),
    ("HashMap-hasher", "std::collections::HashMap<u32, &'a str, "
                       "std::hash::BuildHasherDefault<std::collections::hash_map::DefaultHasher>>"),
    ("HashSet", "std::collections::HashSet<&'a str>"),
    ("BTreeMap", "BTreeMap<u32, Option<&'a str>>"),
    ("BTreeSet", "std::collections::BTreeSet<std::borrow::Cow<'a, str>>"),
    ("VecDeque", "VecDeque<(&'a str, u32)>"),
    ("LinkedList", "std::collections::LinkedList<&'a [u8]>"),
    ("BinaryHeap", "std::collections::BinaryHeap<&'a str>"),
    ("BoxedSlice", "Box<[&'a str]>"),
]
PARAM_COLLECTIONS = [
    ("HashMap", "std::collections::HashMap<u32, %s>"),
    ("HashSet", "std::collections::HashSet<%s>"),
    ("BTreeMap", "BTreeMap<%s, u8>"),
    ("BTreeSet", "std::collections::BTreeSet<%s>"),
    ("VecDeque", "VecDeque<%s>"),
    ("LinkedList", "std::collections::LinkedList<%s>"),
    ("BinaryHeap", "std::collections::BinaryHeap<%s>"),
    ("BoxedSlice", "Box<[%s]>"),
]


# Kinds a copied type may hold (all Copy); `earlier_val` is limited to copied types there.
COPY_KINDS = {
    "prim", "static_str", "phantom_fn", "fn_ptr", "bare_param", "opt_param", "arr_const",
    "earlier_val",
}


# -- output ------------------------------------------------------------------------------------

class Emitter:
    def __init__(self):
        self.lines = []
        self.labels = {}

    def add(self, text, label=None):
        self.lines.append(text)
        if label:
            self.labels[len(self.lines)] = label

    def line(self):
        return len(self.lines)


def emit_type(em, t, derive):
    start = em.line() + 1
    em.add("// %s: %s" % (t.name, ", ".join(t.tags)))
    derives = []
    if t.mode == "copy":
        derives = ["Clone", "Copy"]
    elif t.mode == "clone":
        derives = ["Clone"]
    if t.other_derive:
        em.add("#[derive(loancast_other_derive::Other)]", "derive:other")
    if derive and t.derive_joined:
        em.add("#[derive(%s)]" % ", ".join(derives + [t.derive_path]), "derive")
    else:
        if derives:
            em.add("#[derive(%s)]" % ", ".join(derives))
        if derive:
            em.add("#[derive(%s)]" % t.derive_path, "derive")
    listed = [p for p in t.params if p.kind == "mb" and p.mark == "list"]
    if derive and listed:
        names = [("r#" if p.list_raw else "") + p.name for p in listed]
        if t.list_split:
            for n in names:
                em.add("#[loancast(may_borrow(%s))]" % n, "attr:may_borrow-list")
        else:
            em.add("#[loancast(may_borrow(%s))]" % ", ".join(names), "attr:may_borrow-list")

    keyword = "enum" if t.kind == "enum" else "struct"
    generics = []
    if t.has_lt:
        generics.append(("%s'a" % ("#[other] " if t.lt_other else ""),
                         "param:lifetime" + (" foreign-attr" if t.lt_other else "")))
    for p in t.params:
        attrs = ""
        if p.other:
            attrs += "#[other] "
        if derive and p.kind == "mb" and p.mark == "attr":
            attrs += "#[loancast(may_borrow)] "
        text = attrs + p.decl()
        if p.bounds:
            text += ": " + " + ".join(p.bounds)
        label = "param:" + ("plain" if p.kind == "plain" else "may_borrow-" + p.mark)
        if p.bounds:
            label += " bound:" + "+".join(p.bounds)
        if p.raw:
            label += " raw"
        if p.other:
            label += " foreign-attr"
        generics.append((text, label))
    if t.const:
        text = "const N: usize" + (" = 2" if t.const.default else "")
        generics.append((text, "param:const" + ("-default" if t.const.default else "")))
    wheres = []
    for p in t.params:
        for b in p.wheres:
            wheres.append(("%s: %s," % (p.name, b), "where:%s" % b))

    head = "pub %s %s" % (keyword, t.name)
    if generics:
        em.add(head + "<", "generics")
        for text, label in generics:
            em.add("    %s," % text, label)
        head = ">"
    vis = "pub " if t.pub_fields else ""

    def field_lines(fields, indent, named, vis=vis):
        for i, f in enumerate(fields):
            label = "field:" + f.kind
            attr = "#[loancast(clone)] " if (derive and f.clone) else ""
            if named:
                em.add("%s%s%sf%d: %s," % (indent, attr, vis, i, f.ty), label)
            else:
                em.add("%s%s%s%s," % (indent, attr, vis, f.ty), label)

    def where_lines():
        if wheres:
            em.add("where", "where")
            for text, label in wheres:
                em.add("    " + text, label)

    if t.kind == "unit":
        em.add(head + ";")
    elif t.kind == "tuple":
        em.add(head + "(")
        field_lines(t.fields, "    ", False)
        if wheres:
            em.add(")")
            where_lines()
            em.lines[-1] = em.lines[-1][:-1] + ";"  # the last predicate ends the item
        else:
            em.add(");")
    else:
        if wheres:
            em.add(head)
            where_lines()
            em.add("{")
        else:
            em.add(head + " {")
        if t.kind == "named":
            field_lines(t.fields, "    ", True)
        else:
            for name, shape, fields in t.variants:
                if shape == "unit":
                    em.add("    %s," % name, "variant")
                elif shape == "tuple":
                    em.add("    %s(" % name, "variant")
                    field_lines(fields, "        ", False, "")
                    em.add("    ),")
                else:
                    em.add("    %s {" % name, "variant")
                    field_lines(fields, "        ", True, "")
                    em.add("    },")
        em.add("}")

    src, dst = t.use_args("src"), t.use_args("dst")
    if t.mode == "borrow":
        sig = "<'x, 'y: 'x>(s: &'x %s) -> %s" % (src, dst)
    else:
        sig = "<'x>(s: &'x %s) -> %s" % (src, dst)
    if derive:
        if t.call == "path":
            body = "loancast::LoanCast::loan_cast(s)"
        elif t.call == "short":
            body = "LoanCast::loan_cast(s)"
        else:
            # A may-borrow parameter's source argument must convert back from the result's
            # (the bound on the C-side parameter), which holds at one lifetime: the call names
            # the source at the loan's lifetime, which the argument reaches by covariance.
            named = dst if any(p.kind == "mb" for p in t.params) else src
            body = "<%s as loancast::LoanCast<'x, %s>>::loan_cast(s)" % (dst, named)
        em.add("pub fn use_%s%s {" % (t.name, sig), "use")
        em.add("    " + body, "use")
        em.add("}", "use")
    else:
        # The generator's own claims: copied types are Copy, cloned ones Clone, and the
        # arguments the use function would pass fit the parameters' bounds.
        if t.mode == "borrow":
            em.add("pub fn check_%s<'x, 'y: 'x>(s: &'x %s, d: Option<%s>) {}" % (t.name, src, dst), "use")
        else:
            body = "*s" if t.mode == "copy" else "s.clone()"
            em.add("pub fn check_%s%s { %s }" % (t.name, sig, body), "use")
    end = em.line()
    em.add("")
    labels = {str(k): v for k, v in em.labels.items() if start <= k <= end}
    return {"name": t.name, "start": start, "end": end, "tags": t.tags,
            "deps": sorted(t.deps, key=lambda n: int(n[1:])), "lines": labels}


def main(argv=None):
    ap = argparse.ArgumentParser(description="Writes a crate of random types that derive LoanCast.")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=300)
    ap.add_argument("--out", default=os.path.join(ROOT, "target", "shapes"))
    ap.add_argument("--loancast", default=os.path.join(ROOT, "crates", "loancast"),
                    help="the loancast crate to depend on (default: the repository's)")
    ap.add_argument("--no-derive", action="store_true",
                    help="leave out the derive, its attributes and the use functions")
    ap.add_argument("--exclude", default="",
                    help="comma-separated type names to leave out, with the types that refer to them")
    args = ap.parse_args(argv)

    out = os.path.abspath(args.out)
    loancast = os.path.abspath(args.loancast)
    other = os.path.normpath(os.path.join(loancast, "..", "..", "tests", "other-derive"))
    other_available = os.path.isfile(os.path.join(other, "Cargo.toml"))
    if not os.path.isfile(os.path.join(loancast, "Cargo.toml")):
        sys.exit("gen_shapes: no Cargo.toml in %s" % loancast)

    types = Gen(args.seed, other_available).run(args.count)

    excluded = {n for n in args.exclude.split(",") if n}
    skipped = []
    for t in types:  # earlier types come first, so one pass closes over dependencies
        if t.name in excluded:
            continue
        bad = sorted(d for d in t.deps if d in excluded)
        if bad:
            excluded.add(t.name)
            skipped.append({"name": t.name, "because": bad})
    derive = not args.no_derive
    kept = [t for t in types if t.name not in excluded]

    em = Emitter()
    em.add("// Generated by tests/shapes/gen_shapes.py --seed %d --count %d%s; do not edit."
           % (args.seed, args.count, " --no-derive" if args.no_derive else ""))
    em.add("#![allow(dead_code, unused_imports, unused_variables, non_snake_case, clippy::all)]")
    em.add("")
    em.add("use loancast::LoanCast;")
    em.add("use std::collections::{BTreeMap, VecDeque};")
    em.add("")
    em.add("/// A trait that names a lifetime, for bounds that mention the type's own lifetime.")
    em.add("pub trait Named<'n> {}")
    em.add("impl<'n> Named<'n> for u32 {}")
    em.add("impl<'n, 'm> Named<'n> for &'m str {}")
    em.add("")
    entries = [emit_type(em, t, derive) for t in kept]

    os.makedirs(os.path.join(out, "src"), exist_ok=True)

    def dep_path(path):
        # Relative inside the repository, so the crate still builds if the tree moves.
        inside = lambda p: os.path.commonpath([p, ROOT]) == ROOT
        return os.path.relpath(path, out) if inside(out) and inside(path) else path

    uses_other = any(t.other_derive for t in kept)
    toml = [
        "# Generated by tests/shapes/gen_shapes.py; do not edit.",
        "[package]",
        'name = "loancast-shapes"',
        'version = "0.0.0"',
        'edition = "2021"',
        "publish = false",
        "",
        "[lib]",
        'path = "src/lib.rs"',
        "",
        "[dependencies]",
        # Without the derive, nothing needs it built (nor working).
        ('loancast = { path = "%s" }' if derive else
         'loancast = { path = "%s", default-features = false, features = ["std"] }')
        % dep_path(loancast),
    ]
    if uses_other:
        toml.append('loancast-other-derive = { path = "%s" }' % dep_path(other))
    toml += [
        "",
        "[profile.dev]",
        "debug = 0",
        "incremental = false",
        "",
        "# A workspace of its own, so the repository's does not claim it.",
        "[workspace]",
        "",
    ]
    write(os.path.join(out, "Cargo.toml"), "\n".join(toml))
    write(os.path.join(out, "src", "lib.rs"), "\n".join(em.lines) + "\n")
    sidecar = {
        "seed": args.seed,
        "count": args.count,
        "derive": derive,
        "file": "src/lib.rs",
        "types": entries,
        "skipped": skipped,
        "excluded": sorted(n for n in args.exclude.split(",") if n),
    }
    write(os.path.join(out, "shapes.json"), json.dumps(sidecar, indent=1) + "\n")


def write(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, path)


if __name__ == "__main__":
    main()

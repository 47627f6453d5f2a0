/*
 * Reads Rust types from a token cursor into Type nodes and prints such nodes back as tokens.
 * parse_type looks at the next token and hands over to one function per form; those forms reach
 * their nested types through parse_box_type, which calls parse_type again. A false result means
 * failure and is passed straight up. The allow_plus flag travels down these calls and decides
 * whether a `+` after a type may be read as more bounds. TypePrinter is the reverse path: it
 * writes the kept tokens of each form in source order.
 */
#include "loancast/syntax/type.hpp"

#include "loancast/syntax/expr.hpp"
#include "parser.hpp"

namespace loancast::syntax {

Type* box_make(token::Arena& home, Type&& t) { return home.make<Type>(std::move(t)); }
BareFn* box_make(token::Arena& home, BareFn&& f) { return home.make<BareFn>(std::move(f)); }

namespace parse {

namespace {

// Two overlapping pairs, tokens 0-1 and 1-2, make three dots in a row, so a plain `..` does not
// match.
bool peek_dots3(const Parser& p) { return p.peek_punct2('.', '.') && p.peek_punct2('.', '.', 1); }

// After `dyn`: does a bound follow (edition 2018 and later), or is `dyn` a path (2015)?
bool dyn_starts_bounds(const Parser& p) {
    // Offset 1 looks past `dyn`, which is still unread; nothing is consumed here, so the caller
    // can yet take `dyn` as a path.
    if (p.peek_lifetime(1) || p.peek_group(Delimiter::none, 1) || p.peek_group(Delimiter::parenthesis, 1))
        return true;
    if (p.peek_punct('?', 1) || p.peek_punct('~', 1)) return true;
    // `::` is not among the tests, so `dyn::Name` is read as a path whose first segment is `dyn`.
    return p.peek_path_name(1) || p.peek_ident("for", 1) || p.peek_ident("const", 1);
}

// `path + Bound + ...` without `dyn`: the bare trait object of edition 2015.
bool finish_bare_trait_object(Parser& p, TraitBound first, Type& out) {
    // The caller has consumed the first bound already, so it goes into the list before
    // parse_separated carries on from the `+`. `out` is written only once the whole list has
    // parsed.
    TypeTraitObject obj;
    p.in_arena(obj.bounds).items.push_back(TypeParamBound{std::move(first)});
    const bool ok = parse_separated(
        p, obj.bounds, '+', ListEnd::open, [&] { return peek_bound_start(p); },
        [&](TypeParamBound& b) { return parse_bound(p, b); });
    if (!ok) return false;
    out = std::move(obj);
    return true;
}

// The caller passes in any `for<'a>`, since it stands before the qualifiers. These are then taken
// in one fixed order: `unsafe`, `extern`, the ABI string, `fn`.
bool parse_bare_fn(Parser& p, token::Optional<BoundLifetimes> lifetimes, Type& out) {
    BareFn f;
    f.lifetimes = std::move(lifetimes);
    if (p.peek_ident("unsafe")) f.unsafe_kw = ident_of(p.bump());
    if (p.peek_ident("extern")) {
        f.extern_kw = ident_of(p.bump());
        // An ABI is looked for only after `extern`; with `extern fn()` the field stays empty, and
        // printing adds no string.
        if (p.peek_literal()) {
            const TokenTree& l = p.bump();
            f.abi = Literal{l.text, l.span};
        }
    }
    if (!p.parse_keyword("fn", f.fn_kw)) return false;
    const TokenTree* g = p.peek();
    if (!g || !g->is_group(Delimiter::parenthesis)) return p.expected("`(`");
    f.paren = delim_of(*g);
    // `name: T` or `T`, each after its attributes; a `...` ends the list.
    auto input = [&](BareFnArg& a) {
        if (!parse_outer_attrs(p, a.attrs)) return false;
        const TokenTree* t = p.peek();
        // A name needs a single colon after it. In `x: u8` the `x` is a name, while
        // `std::fmt::Error` also starts with an ident and a colon but must be left whole for the
        // type parser.
        if (t && (t->is_ident() || t->is_punct('_')) && p.peek_punct(':', 1) && !p.peek_punct2(':', ':', 1)) {
            // `_` passes as a name when it comes as an ident token, but is refused as punctuation.
            if (t->is_punct('_')) return p.fail(t->span, "expected identifier");
            a.name = ident_of(p.bump());
            a.colon = punct_of(p.bump());
        }
        if (!peek_dots3(p)) return parse_box_type(p, a.ty);
        // `a` is the slot in f.inputs that pop_back drops below, so its attributes, name and colon
        // are moved out first. Nothing may touch `a` after the pop.
        BareVariadic v{std::move(a.attrs), std::move(a.name), a.colon, {}};
        for (Punct& d : v.dots) d = punct_of(p.bump());
        f.variadic = std::move(v);
        f.inputs.items.pop_back();  // the variadic is no argument
        // The comma after `...` has its own field because no list element is left for it to
        // follow.
        if (p.peek_punct(',')) f.variadic_comma = punct_of(p.bump());
        return true;
    };
    // Setting f.variadic turns the predicate false, which ends the list after `...` even if tokens
    // remain in the group.
    const bool ok = p.in_group(*g, [&] {
        return parse_separated(
            p, f.inputs, ',', ListEnd::closed, [&] { return !p.at_end() && !f.variadic; }, input);
    });
    if (!ok) return false;
    if (p.peek_punct2('-', '>')) {
        ReturnType r;
        // The return type is parsed without plus, so in `fn() -> A + B` it is `A` and the `+` is
        // left unread.
        if (!p.parse_rarrow(r.arrow) || !parse_box_type(p, r.ty, false)) return false;
        f.output = std::move(r);
    }
    out = TypeBareFn{Box<BareFn>(p.arena(), std::move(f))};
    return true;
}

// The path is read first and what follows decides the form: `!` makes a macro call, `+` a bare
// trait object, and otherwise it is a plain path. A path with a `<T as Trait>` part can only be
// the last.
bool parse_path_type(Parser& p, Type& out, bool allow_plus) {
    TypePath tp;
    if (!parse_qpath(p, tp.qself, tp.path, PathStyle::type)) return false;
    // `!` directly before `=` is not a macro bang, and neither is one after generic arguments, as
    // in `Foo<T>!`. back() relies on parse_qpath having left at least one segment.
    if (!tp.qself && p.peek_punct_alone('!', '=') &&
        syntax::holds_alternative<Monostate>(tp.path.segments.items.back().arguments)) {
        TypeMacro m;
        m.path = std::move(tp.path);
        m.bang = punct_of(p.bump());
        // The check comes before the bump because the whole delimited tree is taken as one token,
        // delimiters included.
        if (!p.peek_delimited()) return p.expected("`(`, `[` or `{`");
        m.tokens = p.bump();
        out = std::move(m);
        return true;
    }
    if (allow_plus && !tp.qself && p.peek_punct('+')) {
        TraitBound b;
        b.path = std::move(tp.path);
        return finish_bare_trait_object(p, std::move(b), out);
    }
    out = std::move(tp);
    return true;
}

// An invisible group is parsed on its own first, and only then do the tokens behind it show
// whether the type ends there. A `+` after the group is left to the caller.
bool parse_group_type(Parser& p, const TokenTree& g, Type& out) {
    Type inner;
    const bool ok = p.in_group(g, [&] {
        SameLevel level(p);
        return parse_type(p, inner);
    });
    if (!ok) return false;
    TypePath* tp = inner.get<TypePath>();
    const bool angle = p.peek_punct_alone('<', '=');
    if (tp && (p.peek_punct2(':', ':') || angle)) {
        // `$ty::Assoc`, `$ty<T>`: the group's path goes on outside it.
        PathSegment& last = tp->path.segments.items.back();
        if (angle) {
            // A segment holds one argument list at most: with `Vec<u8>` in the group, a following
            // `<T>` is an error. peek() cannot be null here since `<` was just seen.
            if (!syntax::holds_alternative<Monostate>(last.arguments))
                return p.fail(p.peek()->span, "unexpected token");
            // The segment count must be taken before the path grows, as it marks where the group
            // ended. `Vec` in the group followed by `<T>` records 1 and true; `a::b` followed by
            // `::C` records 2 and false.
            p.in_arena(tp->path.groups).push_back(PathGroup{delim_of(g), tp->path.segments.size(), true});
            AngleBracketedArgs a;
            if (!parse_angle_bracketed(p, a, false)) return false;
            last.arguments = std::move(a);
        } else {
            p.in_arena(tp->path.groups).push_back(PathGroup{delim_of(g), tp->path.segments.size(), false});
        }
        // The continuation may add segments and so move them in memory; `last` must not be used
        // from here on.
        if (!parse_path_continuation(p, tp->path, PathStyle::type)) return false;
        out = std::move(inner);
        return true;
    }
    // The group stays a node of its own, so printing restores the invisible delimiters.
    out = TypeGroup{delim_of(g), Box<Type>(p.arena(), std::move(inner))};
    return true;
}

// `[T]` or `[T; n]`.
bool parse_bracket_type(Parser& p, const TokenTree& g, Type& out) {
    return p.in_group(g, [&] {
        Box<Type> elem;
        if (!parse_box_type(p, elem)) return false;
        // The end of the group after the element means a slice; anything else has to be the `;` of
        // an array.
        if (p.at_end()) {
            out = TypeSlice{delim_of(g), std::move(elem)};
            return true;
        }
        TypeArray a;
        a.bracket = delim_of(g);
        a.elem = std::move(elem);
        if (!p.parse_punct(';', a.semi)) return false;
        Expr len;
        if (!parse_expr_in_context(p, len, false)) return false;
        a.len = Box<Expr>(p.arena(), std::move(len));
        out = std::move(a);
        return true;
    });
}

// `()`, `(T)` or a tuple: one element with no comma after it is a parenthesised type.
bool parse_paren_type(Parser& p, const TokenTree& g, Type& out, bool allow_plus) {
    // The contents are read as a tuple in every case, as only the element count and the last comma
    // tell the forms apart.
    TypeTuple tuple;
    tuple.paren = delim_of(g);
    auto elem = [&](Box<Type>& t) { return parse_box_type(p, t); };
    if (!p.in_group(g, [&] { return parse_comma_list(p, tuple.elems, elem); })) return false;
    // `()` has no element, `(T,)` has one with a trailing comma and `(A, B)` has two, so all are
    // tuples; `(T)` goes on below.
    if (tuple.elems.size() != 1 || tuple.elems.trailing()) {
        out = std::move(tuple);
        return true;
    }
    Box<Type>& first = tuple.elems.items.front();
    // `(Trait) + Send`: the parenthesised path was the first bound of a bare trait object.
    if (allow_plus && p.peek_punct('+') && first->get<TypePath>() && !first->get<TypePath>()->qself) {
        TraitBound b;
        b.paren = delim_of(g);
        b.path = std::move(first->get<TypePath>()->path);
        return finish_bare_trait_object(p, std::move(b), out);
    }
    out = TypeParen{delim_of(g), std::move(first)};
    return true;
}

}  // namespace

// `out` is assigned only on success. The node is built in a local and then moved into the parser's
// arena.
bool parse_box_type(Parser& p, Box<Type>& out, bool allow_plus) {
    Type t;
    if (!parse_type(p, t, allow_plus)) return false;
    out = Box<Type>(p.arena(), std::move(t));
    return true;
}

namespace {

// One function per form below: a recursive descent holds only the frames of the forms it goes
// through, not the locals of every form (unoptimised builds give each its own slot).

bool parse_bare_object_with_lifetime(Parser& p, Type& out) {
    // `'a + Trait`: a bare trait object that starts with its lifetime bound (2015).
    return parse_bounds(p, out.emplace<TypeTraitObject>().bounds, true);
}

// One `&` is taken per call, so `&&T` becomes a reference to a reference through the recursion.
bool parse_reference_type(Parser& p, Type& out) {
    TypeReference& r = out.emplace<TypeReference>();
    r.and_token = punct_of(p.bump());
    if (p.peek_lifetime()) {
        Lifetime l;
        if (!p.parse_lifetime(l)) return false;
        r.lifetime = std::move(l);
    }
    if (p.peek_ident("mut")) r.mut_kw = ident_of(p.bump());
    // Without plus, `&dyn A + B` ends after `A`; the `+` is left for whoever asked for the
    // reference.
    return parse_box_type(p, r.elem, false);
}

// The qualifier is mandatory: `*const T` and `*mut T` parse, `*T` is an error.
bool parse_ptr_type(Parser& p, Type& out) {
    TypePtr& ptr = out.emplace<TypePtr>();
    ptr.star = punct_of(p.bump());
    const TokenTree* m = p.peek();
    if (!m || !(m->is_ident("const") || m->is_ident("mut"))) return p.expected("`mut` or `const`");
    ptr.mutability = ident_of(p.bump());
    return parse_box_type(p, ptr.elem, false);
}

bool parse_never_type(Parser& p, Type& out) {
    out = TypeNever{punct_of(p.bump())};
    return true;
}

// `_` can arrive as punctuation or as an ident, so the token is kept as it is and printed back
// unchanged.
bool parse_infer_type(Parser& p, Type& out) {
    out = TypeInfer{p.bump()};
    return true;
}

// `?Sized` and the like, a bare trait object.
bool parse_maybe_object(Parser& p, Type& out, bool allow_plus) {
    return parse_bounds(p, out.emplace<TypeTraitObject>().bounds, allow_plus);
}

// `t` has only been peeked at; the function chosen here consumes it.
bool parse_punct_type(Parser& p, const TokenTree& t, Type& out, bool allow_plus) {
    switch (t.ch) {
        case '&':
            return parse_reference_type(p, out);
        case '*':
            return parse_ptr_type(p, out);
        case '!':
            return parse_never_type(p, out);
        case '_':
            return parse_infer_type(p, out);
        case '<':
            return parse_path_type(p, out, allow_plus);
        case ':':
            // `::std::fmt::Error` starts a path, but a lone `:` starts no type.
            if (p.peek_punct2(':', ':')) return parse_path_type(p, out, allow_plus);
            return p.expected("type");
        case '?':
            return parse_maybe_object(p, out, allow_plus);
        default:
            return p.expected("type");
    }
}

bool parse_group_delimited_type(Parser& p, const TokenTree& t, Type& out, bool allow_plus) {
    switch (t.delimiter) {
        case Delimiter::none:
            return parse_group_type(p, t, out);
        case Delimiter::bracket:
            return parse_bracket_type(p, t, out);
        case Delimiter::parenthesis:
            return parse_paren_type(p, t, out, allow_plus);
        case Delimiter::brace:
            return p.expected("type");
    }
    // Reached only if the delimiter is none of the four values above.
    return p.expected("type");
}

// `for<'a>` may belong to a function pointer or to a trait bound, so the lifetimes are read first
// and moved into whichever follows.
bool parse_for_type(Parser& p, Type& out, bool allow_plus) {
    BoundLifetimes b;
    if (!parse_bound_lifetimes(p, b)) return false;
    if (p.peek_ident("fn") || p.peek_ident("unsafe") || p.peek_ident("extern")) {
        return parse_bare_fn(p, std::move(b), out);
    }
    TraitBound tb;
    tb.lifetimes = std::move(b);
    if (!peek_path_start(p)) return p.expected("trait bound");
    if (!parse_path(p, tb.path, PathStyle::type)) return false;
    // Where no plus is allowed, as after `&`, the object gets exactly this one bound and a
    // following `+` stays unread.
    if (!allow_plus) {
        TypeTraitObject obj;
        p.in_arena(obj.bounds).items.push_back(TypeParamBound{std::move(tb)});
        out = std::move(obj);
        return true;
    }
    return finish_bare_trait_object(p, std::move(tb), out);
}

bool parse_impl_type(Parser& p, Type& out, bool allow_plus) {
    TypeImplTrait& it = out.emplace<TypeImplTrait>();
    it.impl_kw = ident_of(p.bump());
    // At least one bound must follow, so a bare `impl` fails here.
    if (!peek_bound_start(p)) return p.expected("trait bound");
    return parse_bounds(p, it.bounds, allow_plus);
}

// Called only after dyn_starts_bounds has seen a bound ahead, hence no check of its own.
bool parse_dyn_type(Parser& p, Type& out, bool allow_plus) {
    TypeTraitObject& obj = out.emplace<TypeTraitObject>();
    obj.dyn_kw = ident_of(p.bump());
    return parse_bounds(p, obj.bounds, allow_plus);
}

bool parse_ident_type(Parser& p, const token::Text& s, Type& out, bool allow_plus) {
    // Most types are paths, whose names start with none of these keywords' letters.
    if (const char c = s[0]; c == '_' || c == 'f' || c == 'u' || c == 'e' || c == 'i' || c == 'd') {
        // The letter test above guards all these comparisons: a new keyword with another first
        // letter must be added there too, or it will be taken for a path. Raw names keep their
        // `r#` and so never match.
        if (s == "_") return parse_infer_type(p, out);
        if (s == "fn" || s == "unsafe" || s == "extern") return parse_bare_fn(p, token::nullopt, out);
        if (s == "for") return parse_for_type(p, out, allow_plus);
        if (s == "impl") return parse_impl_type(p, out, allow_plus);
        if (s == "dyn" && dyn_starts_bounds(p)) return parse_dyn_type(p, out, allow_plus);
    }
    if (!p.peek_path_name()) return p.expected("type");
    return parse_path_type(p, out, allow_plus);
}

}  // namespace

bool parse_type(Parser& p, Type& out, bool allow_plus) {
    // Nested types all come back through here, so this one guard covers the recursion of every
    // form.
    DepthGuard guard(p);
    if (!guard.ok) return false;
    const TokenTree* t = p.peek();
    if (!t) return p.expected("type");
    // A lifetime begins with a `'` punct, which parse_punct_type would reject, so it has to be
    // caught before the switch.
    if (allow_plus && p.peek_lifetime()) return parse_bare_object_with_lifetime(p, out);
    switch (t->kind) {
        case token::Kind::group:
            return parse_group_delimited_type(p, *t, out, allow_plus);
        case token::Kind::literal:
            return p.expected("type");
        case token::Kind::punct:
            return parse_punct_type(p, *t, out, allow_plus);
        case token::Kind::ident:
            break;
    }
    return parse_ident_type(p, t->text, out, allow_plus);
}

}  // namespace parse

namespace {

// Each overload writes one form. Delimited forms open a group in `out` first and print their
// contents into the inner stream it returns.
struct TypePrinter {
    token::TokenStream& out;

    void operator()(const TypeArray& t) {
        token::TokenStream& inner = append_group(out, t.bracket);
        print_type(*t.elem, inner);
        print_punct(t.semi, inner);
        print_expr(*t.len, inner);
    }
    void operator()(const TypeBareFn& bare) {
        const BareFn& t = *bare.fn;
        if (t.lifetimes) print_bound_lifetimes(*t.lifetimes, out);
        if (t.unsafe_kw) print_ident(*t.unsafe_kw, out);
        if (t.extern_kw) print_ident(*t.extern_kw, out);
        if (t.abi) print_literal(*t.abi, out);
        print_ident(t.fn_kw, out);
        token::TokenStream& inner = append_group(out, t.paren);
        print_punctuated(t.inputs, inner, [](const BareFnArg& a, token::TokenStream& o) {
            print_attributes(a.attrs, o);
            if (a.name) print_ident(*a.name, o);
            if (a.colon) print_punct(*a.colon, o);
            print_type(*a.ty, o);
        });
        // The variadic goes into the same parentheses after the arguments. A comma before `...`
        // belongs to `inputs`, one after it to variadic_comma.
        if (t.variadic) {
            print_attributes(t.variadic->attrs, inner);
            if (t.variadic->name) print_ident(*t.variadic->name, inner);
            if (t.variadic->colon) print_punct(*t.variadic->colon, inner);
            for (const Punct& d : t.variadic->dots) print_punct(d, inner);
            if (t.variadic_comma) print_punct(*t.variadic_comma, inner);
        }
        if (t.output) print_return_type(*t.output, out);
    }
    void operator()(const TypeGroup& t) {
        token::TokenStream& inner = append_group(out, t.group);
        print_type(*t.elem, inner);
    }
    void operator()(const TypeImplTrait& t) {
        print_ident(t.impl_kw, out);
        print_bounds(t.bounds, out);
    }
    void operator()(const TypeInfer& t) { out.push_back(t.underscore); }
    void operator()(const TypeMacro& t) {
        print_path(t.path, out);
        print_punct(t.bang, out);
        // The tree carries its own delimiters, so no group is opened for it.
        out.push_back(t.tokens);
    }
    void operator()(const TypeNever& t) { print_punct(t.bang, out); }
    void operator()(const TypeParen& t) {
        token::TokenStream& inner = append_group(out, t.paren);
        print_type(*t.elem, inner);
    }
    void operator()(const TypePath& t) { print_qpath(t.qself, t.path, out); }
    void operator()(const TypePtr& t) {
        print_punct(t.star, out);
        print_ident(t.mutability, out);
        print_type(*t.elem, out);
    }
    void operator()(const TypeReference& t) {
        print_punct(t.and_token, out);
        if (t.lifetime) print_lifetime(*t.lifetime, out);
        if (t.mut_kw) print_ident(*t.mut_kw, out);
        print_type(*t.elem, out);
    }
    void operator()(const TypeSlice& t) {
        token::TokenStream& inner = append_group(out, t.bracket);
        print_type(*t.elem, inner);
    }
    void operator()(const TypeTraitObject& t) {
        // A bare trait object has no `dyn` token and is printed without one.
        if (t.dyn_kw) print_ident(*t.dyn_kw, out);
        print_bounds(t.bounds, out);
    }
    void operator()(const TypeTuple& t) {
        token::TokenStream& inner = append_group(out, t.paren);
        print_punctuated(t.elems, inner,
                         [](const Box<Type>& e, token::TokenStream& o) { print_type(*e, o); });
    }
    void operator()(const TypeVerbatim& t) { out.insert(out.end(), t.tokens.begin(), t.tokens.end()); }
};

}  // namespace

void print_type(const Type& t, token::TokenStream& out) { syntax::visit(TypePrinter{out}, t.value); }

}  // namespace loancast::syntax

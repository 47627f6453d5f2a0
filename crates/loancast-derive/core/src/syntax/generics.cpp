/*
 * Reads and prints the generic parts of an item: the `<...>` parameter list, trait and lifetime
 * bounds, `for<...>` binders and the where clause. The parse functions take tokens from a shared
 * Parser, fill the caller's node and return false on failure, which callers simply pass up.
 * Parameter kinds and bound kinds are told apart by peeking at the next tokens, so the order of
 * those tests matters. The print functions walk the same nodes and append the stored tokens in
 * source order.
 */
#include "loancast/syntax/generics.hpp"

#include "loancast/syntax/type.hpp"
#include "parser.hpp"

namespace loancast::syntax {

namespace parse {

namespace {

// No closing token ends this list, so the peek_lifetime test decides whether another bound begins.
// In `'a: 'b + 'c, T` the comma is left for the caller.
bool parse_lifetime_bounds(Parser& p, Punctuated<Lifetime>& out) {
    return parse_separated(
        p, out, '+', ListEnd::open, [&] { return p.peek_lifetime(); },
        [&](Lifetime& l) { return p.parse_lifetime(l); });
}

// Attributes are not read here: both callers have put them into the node before the call.
bool parse_lifetime_param(Parser& p, LifetimeParam& out) {
    if (!p.parse_lifetime(out.lifetime)) return false;
    if (p.peek_punct_alone(':', ':')) {
        out.colon = punct_of(p.bump());
        return parse_lifetime_bounds(p, out.bounds);
    }
    return true;
}

// The caller must have seen `const`, because the first token is taken unchecked. For `const N:
// usize = 3` the default `3` ends up in a box in the parser's arena; without `=` both eq and
// default_value stay unset.
bool parse_const_param(Parser& p, ConstParam& out) {
    out.const_kw = ident_of(p.bump());
    if (!p.parse_name(out.ident) || !p.parse_punct(':', out.colon)) return false;
    if (!parse_box_type(p, out.ty, false)) return false;
    if (p.peek_punct('=')) {
        out.eq = punct_of(p.bump());
        Expr e;
        if (!parse_const_arg(p, e)) return false;
        out.default_value = Box<Expr>(p.arena(), std::move(e));
    }
    return true;
}

// Takes at most one modifier form, then an optional `for<...>`, then the path, in that order.
// `~const for<'a> Tr<'a>` gives maybe_const with `~` in modifier_puncts, const_kw set, the binder
// in lifetimes and `Tr<'a>` as the path.
bool parse_trait_bound(Parser& p, TraitBound& out) {
    if (p.peek_punct('?')) {
        out.modifier = TraitBoundModifier::maybe;
        p.in_arena(out.modifier_puncts).push_back(punct_of(p.bump()));
    } else if (p.peek_punct('~') && p.peek_ident("const", 1)) {
        out.modifier = TraitBoundModifier::maybe_const;
        p.in_arena(out.modifier_puncts).push_back(punct_of(p.bump()));
        out.const_kw = ident_of(p.bump());
    } else if (p.peek_ident("const")) {
        out.modifier = TraitBoundModifier::constant;
        out.const_kw = ident_of(p.bump());
    }
    if (p.peek_ident("for")) {
        BoundLifetimes b;
        if (!parse_bound_lifetimes(p, b)) return false;
        out.lifetimes = std::move(b);
    }
    if (!peek_path_start(p)) return p.expected("trait bound");
    return parse_path(p, out.path, PathStyle::type);
}

// Both `use` and the `<` after it have been peeked by parse_bound, so the keyword is taken
// unchecked.
bool parse_precise_capture(Parser& p, PreciseCapture& out) {
    out.use_kw = ident_of(p.bump());
    if (!p.parse_punct('<', out.lt)) return false;
    const bool ok = parse_angle_list(p, out.params, [&](CapturedParam& c) {
        // Lifetimes are tested first; anything else must be an identifier. It is read with
        // parse_ident rather than parse_name because parse_name refuses keywords, and `Self` in
        // `use<'a, Self>` is one.
        if (p.peek_lifetime()) {
            Lifetime l;
            if (!p.parse_lifetime(l)) return false;
            c.value = std::move(l);
        } else {
            Ident i;
            if (!p.parse_ident(i, "lifetime or type parameter")) return false;
            c.value = std::move(i);
        }
        return true;
    });
    return ok && p.parse_punct('>', out.gt);
}

}  // namespace

// Checks for `for` itself, so it can be called without a peek. The angle list stops in front of
// `>`, which is then read here.
bool parse_bound_lifetimes(Parser& p, BoundLifetimes& out) {
    if (!p.parse_keyword("for", out.for_kw) || !p.parse_punct('<', out.lt)) return false;
    const bool ok = parse_angle_list(p, out.lifetimes, [&](LifetimeParam& lp) {
        return parse_outer_attrs(p, lp.attrs) && parse_lifetime_param(p, lp);
    });
    return ok && p.parse_punct('>', out.gt);
}

// Looks at the next tokens only and takes nothing; at the end of input the answer is no. A yes
// commits the caller to parse_bound, which can still fail, for instance on a parenthesised group
// that holds no trait bound.
bool peek_bound_start(const Parser& p) {
    const TokenTree* t = p.peek();
    if (!t) return false;
    if (p.peek_lifetime() || t->is_group(Delimiter::none) || t->is_group(Delimiter::parenthesis)) return true;
    if (t->is_punct('?') || t->is_punct('~') || p.peek_punct2(':', ':')) return true;
    // `for`, `const` and `use` are keywords, which peek_path_name turns down unless they can be
    // path segments, so they are named separately.
    return p.peek_path_name() || t->is_ident("for") || t->is_ident("const") || t->is_ident("use");
}

// The alternative is put into `out` first and filled in place, so after a failure `out` may hold a
// half-read bound and must not be used.
bool parse_bound(Parser& p, TypeParamBound& out) {
    if (p.peek_lifetime()) return p.parse_lifetime(out.value.emplace<Lifetime>());
    const TokenTree* t = p.peek();
    // `use` counts as a capture list only with `<` right after it; otherwise it falls through and
    // is judged as a trait bound.
    if (p.peek_ident("use") && p.peek_punct('<', 1))
        return parse_precise_capture(p, out.value.emplace<PreciseCapture>());
    TraitBound& b = out.value.emplace<TraitBound>();
    // In `(?Sized)` the modifier lies inside the parentheses, so the whole trait bound is read
    // within the group and only the delimiters are kept in b.paren.
    if (t && t->is_group(Delimiter::parenthesis)) {
        b.paren = delim_of(*t);
        return p.in_group(*t, [&] { return parse_trait_bound(p, b); });
    }
    return parse_trait_bound(p, b);
}

// With allow_plus false, finding no bound is still a success and leaves the list empty; a wrong
// token is then reported by whatever the caller reads next. With it true, bounds are read as long
// as peek_bound_start accepts what comes next.
bool parse_bounds(Parser& p, Punctuated<TypeParamBound>& out, bool allow_plus) {
    auto bound = [&](TypeParamBound& b) { return parse_bound(p, b); };
    // Where `+` belongs to the context (`&dyn A + B`), one bound, and the `+` is left alone.
    if (!allow_plus) return !peek_bound_start(p) || bound(p.in_arena(out).items.emplace_back());
    return parse_separated(
        p, out, '+', ListEnd::open, [&] { return peek_bound_start(p); }, bound);
}

// Leading attributes belong to the caller. `T: Clone = u8` sets colon, one bound, eq and
// default_type; each optional part that is absent leaves its fields unset.
bool parse_type_param(Parser& p, TypeParam& out) {
    if (!p.parse_name(out.ident)) return false;
    if (p.peek_punct_alone(':', ':')) {
        out.colon = punct_of(p.bump());
        if (!parse_bounds(p, out.bounds, true)) return false;
    }
    if (p.peek_punct_alone('=', '=')) {
        out.eq = punct_of(p.bump());
        // The default is read into a local box and moved over only on success, so default_type is
        // never left half-read.
        Box<Type> t;
        if (!parse_box_type(p, t)) return false;
        out.default_type = std::move(t);
    }
    return true;
}

// An item without `<` is no error: nothing is taken and `out` stays as it was, with lt and gt
// unset.
bool parse_generics(Parser& p, Generics& out) {
    if (!p.peek_punct('<')) return true;
    out.lt = punct_of(p.bump());
    const bool ok = parse_angle_list(p, out.params, [&](GenericParam& gp) {
        // Attributes come before the token that tells the kind of parameter, so they are read into
        // a local list and moved into whichever node turns out to be right.
        List<Attribute> attrs;
        if (!parse_outer_attrs(p, attrs)) return false;
        if (p.peek_lifetime()) {
            LifetimeParam lp;
            lp.attrs = std::move(attrs);
            if (!parse_lifetime_param(p, lp)) return false;
            gp.value = std::move(lp);
        } else if (p.peek_ident("const")) {
            // `const` is an identifier token too, so this test must come before the plain
            // identifier branch, where parse_type_param would reject it as a keyword.
            ConstParam cp;
            cp.attrs = std::move(attrs);
            if (!parse_const_param(p, cp)) return false;
            gp.value = std::move(cp);
        } else if (p.peek_ident()) {
            TypeParam tp;
            tp.attrs = std::move(attrs);
            if (!parse_type_param(p, tp)) return false;
            gp.value = std::move(tp);
        } else {
            return p.expected("generic parameter");
        }
        return true;
    });
    Punct gt;
    if (!ok || !p.parse_punct('>', gt)) return false;
    out.gt = gt;
    return true;
}

// A leading lifetime makes it a lifetime predicate such as `'a: 'b`. Everything else is a type
// predicate with an optional binder, as in `for<'a> F: Fn(&'a u8)`.
bool parse_where_predicate(Parser& p, WherePredicate& out) {
    if (p.peek_lifetime()) {
        PredicateLifetime pl;
        if (!p.parse_lifetime(pl.lifetime) || !p.parse_punct(':', pl.colon)) return false;
        if (!parse_lifetime_bounds(p, pl.bounds)) return false;
        out.value = std::move(pl);
        return true;
    }
    PredicateType pt;
    if (p.peek_ident("for")) {
        BoundLifetimes b;
        if (!parse_bound_lifetimes(p, b)) return false;
        pt.lifetimes = std::move(b);
    }
    if (!parse_box_type(p, pt.bounded_ty)) return false;
    // A single-character match would accept the first half of `::`, so that pair is ruled out
    // first. Calling expected after parse_punct has failed does no harm, since Parser::fail keeps
    // the earlier error.
    if (p.peek_punct2(':', ':') || !p.parse_punct(':', pt.colon)) return p.expected("`:`");
    if (!parse_bounds(p, pt.bounds, true)) return false;
    out.value = std::move(pt);
    return true;
}

// Succeeds without touching `out` when there is no `where`. parse_struct_body depends on this, as
// it tries at two places and must not lose a clause already found.
bool parse_where_clause(Parser& p, token::Optional<WhereClause>& out) {
    if (!p.peek_ident("where")) return true;
    WhereClause w;
    w.where_kw = ident_of(p.bump());
    // It ends at the item's body: `{`, or the `;` of a unit or tuple struct.
    const bool ok = parse_separated(
        p, w.predicates, ',', ListEnd::open,
        [&] { return !p.at_end() && !p.peek_group(Delimiter::brace) && !p.peek_punct(';'); },
        [&](WherePredicate& wp) { return parse_where_predicate(p, wp); });
    if (!ok) return false;
    out = std::move(w);
    return true;
}

}  // namespace parse

// The colon is printed whenever one was read, even if no bounds follow it.
void print_lifetime_param(const LifetimeParam& p, token::TokenStream& out) {
    print_attributes(p.attrs, out);
    print_lifetime(p.lifetime, out);
    if (p.colon) print_punct(*p.colon, out);
    print_punctuated(p.bounds, out, print_lifetime);
}

void print_bound_lifetimes(const BoundLifetimes& b, token::TokenStream& out) {
    print_ident(b.for_kw, out);
    print_punct(b.lt, out);
    print_punctuated(b.lifetimes, out, print_lifetime_param);
    print_punct(b.gt, out);
}

void print_trait_bound(const TraitBound& b, token::TokenStream& out) {
    token::TokenTree g;
    // A reference to g.children is taken before g is assigned; it stays good because the
    // assignment on the next line fills the same object in place.
    token::TokenStream& dst = b.paren ? g.children : out;
    if (b.paren) g = open_group(*b.paren, out);
    for (const Punct& m : b.modifier_puncts) print_punct(m, dst);
    if (b.const_kw) print_ident(*b.const_kw, dst);
    if (b.lifetimes) print_bound_lifetimes(*b.lifetimes, dst);
    print_path(b.path, dst);
    // The group is moved into `out` last, once its children are complete; tokens written to dst
    // after this would be lost.
    if (b.paren) out.push_back(std::move(g));
}

void print_bound(const TypeParamBound& b, token::TokenStream& out) {
    if (auto* t = syntax::get_if<TraitBound>(&b.value)) {
        print_trait_bound(*t, out);
    } else if (auto* l = syntax::get_if<Lifetime>(&b.value)) {
        print_lifetime(*l, out);
    } else if (auto* c = syntax::get_if<PreciseCapture>(&b.value)) {
        print_ident(c->use_kw, out);
        print_punct(c->lt, out);
        print_punctuated(c->params, out, [](const CapturedParam& cp, token::TokenStream& o) {
            if (auto* l = syntax::get_if<Lifetime>(&cp.value)) {
                print_lifetime(*l, o);
            } else {
                print_ident(syntax::get<Ident>(cp.value), o);
            }
        });
        print_punct(c->gt, out);
    }
}

void print_bounds(const Punctuated<TypeParamBound>& b, token::TokenStream& out) {
    print_punctuated(b, out, print_bound);
}

// Mirrors parse_where_predicate. The value is either a lifetime or a type predicate, so after the
// first test fails the unchecked-looking get below names the one alternative left.
void print_where_predicate(const WherePredicate& p, token::TokenStream& out) {
    if (auto* l = syntax::get_if<PredicateLifetime>(&p.value)) {
        print_lifetime(l->lifetime, out);
        print_punct(l->colon, out);
        print_punctuated(l->bounds, out, print_lifetime);
        return;
    }
    const PredicateType& t = syntax::get<PredicateType>(p.value);
    if (t.lifetimes) print_bound_lifetimes(*t.lifetimes, out);
    print_type(*t.bounded_ty, out);
    print_punct(t.colon, out);
    print_bounds(t.bounds, out);
}

}  // namespace loancast::syntax

/*
 * Parses paths and their generic arguments from token trees, and prints the resulting nodes back
 * as tokens. A path grows from left to right: parse_path or parse_qpath takes the first segments,
 * then parse_path_continuation adds `::` segments and turbofish arguments. Parsing leaves two
 * records in the node that printing depends on: `groups`, which says how many segments each
 * invisible group covers, and the qualified self's `position`, which counts the segments of its
 * trait. print_qpath uses them to put the groups and the closing `>` back between the right
 * tokens.
 */
#include "loancast/syntax/path.hpp"

#include <cstddef>

#include "loancast/syntax/type.hpp"
#include "parser.hpp"

namespace loancast::syntax {

// Non-null for `T`; null for `::T`, `a::T`, `T<u8>` and an empty path. `groups` is not consulted,
// so a single name that came in an invisible group still counts. The pointer refers into this path
// and is good only while that segment stays in place.
const Ident* Path::get_ident() const {
    if (leading_colon || segments.size() != 1) return nullptr;
    const PathSegment& s = segments.items.front();
    if (!syntax::holds_alternative<Monostate>(s.arguments)) return nullptr;
    return &s.ident;
}

bool Path::is_ident(token::Str text) const {
    const Ident* i = get_ident();
    return i && i->text == text;
}

namespace parse {

namespace {

// Recognises const arguments by their first token, seen through invisible groups. A bare name such
// as `N` is not among them, since it could equally be a type: it goes to parse_type and is stored
// as one.
bool peek_generic_const(const Parser& p) {
    const TokenTree* t = look_through(p.peek());
    if (!t) return false;
    return t->is_literal() || t->is_punct('-') || t->is_group(Delimiter::brace) || t->is_ident("true") ||
           t->is_ident("false");
}

bool parse_generic_argument(Parser& p, GenericArgument& out) {
    // Offset 2 is the token after `'` and the name. With a `+` there, as in `'a + Trait`, the
    // lifetime is only the first of several bounds, so the whole argument is left to parse_type.
    if (p.peek_lifetime() && !p.peek_punct('+', 2)) {
        return p.parse_lifetime(out.value.emplace<Lifetime>());
    }
    if (peek_generic_const(p)) {
        Box<Expr>& e = out.value.emplace<Box<Expr>>();
        e = Box<Expr>(p.arena(), Expr());
        return parse_const_arg(p, *e);
    }
    Type ty;
    if (!parse_type(p, ty)) return false;
    // `Item = T`, `N = 3` and `Item: Bound` are read as a type first, then reclassified.
    TypePath* tp = ty.get<TypePath>();
    // Both are read after the type, so the cursor stands on the token that decides the form; `==`
    // and `::` do not count.
    const bool eq = p.peek_punct_alone('=', '=');
    const bool colon = p.peek_punct_alone(':', ':');
    // Only a plain name, with or without `<...>`, can be the left side of a binding. Anything
    // else, such as `a::B = T`, is kept as a type with the `=` unread, and the list around it then
    // fails with "expected `,`".
    if (tp && !tp->qself && (eq || colon) && !tp->path.leading_colon && tp->path.segments.size() == 1 &&
        tp->path.groups.empty() &&
        !syntax::holds_alternative<ParenthesizedArgs>(tp->path.segments.items.front().arguments)) {
        PathSegment& seg = tp->path.segments.items.front();
        token::Optional<AngleBracketedArgs> generics;
        if (auto* a = syntax::get_if<AngleBracketedArgs>(&seg.arguments)) generics = std::move(*a);
        if (eq) {
            Punct eq_token = punct_of(p.bump());
            if (peek_generic_const(p)) {
                AssocConst c{std::move(seg.ident), std::move(generics), eq_token,
                             Box<Expr>(p.arena(), Expr())};
                // Taken before `c` moves into `out`, because the expression is parsed in place
                // afterwards. This relies on the boxed Expr staying where it is when its Box is
                // moved.
                Expr& e = *c.value;
                out.value = std::move(c);
                return parse_const_arg(p, e);
            }
            // Unlike the const form above, the binding is stored only once its type has parsed, so
            // a failure here leaves `out.value` as it was.
            AssocType a{std::move(seg.ident), std::move(generics), eq_token, {}};
            if (!parse_box_type(p, a.ty)) return false;
            out.value = std::move(a);
            return true;
        }
        Constraint c{std::move(seg.ident), std::move(generics), punct_of(p.bump()), {}};
        if (!parse_bounds(p, c.bounds, true)) return false;
        out.value = std::move(c);
        return true;
    }
    out.value = Box<Type>(p.arena(), std::move(ty));
    return true;
}

// The cursor must already be on a parenthesis group: peek() is dereferenced without a test, and
// parse_type_segment_args makes that check.
bool parse_parenthesized(Parser& p, ParenthesizedArgs& out) {
    const TokenTree& g = *p.peek();
    out.paren = delim_of(g);
    auto input = [&](Box<Type>& t) { return parse_box_type(p, t); };
    if (!p.in_group(g, [&] { return parse_comma_list(p, out.inputs, input); })) return false;
    if (p.peek_punct2('-', '>')) {
        ReturnType r;
        // `+` is not allowed in the return type: in `Fn(A) -> B + Send` the type ends at `B`, and
        // `+ Send` is left for the bound list around it.
        if (!p.parse_rarrow(r.arrow) || !parse_box_type(p, r.ty, false)) return false;
        out.output = std::move(r);
    }
    return true;
}

// Arguments written directly after a segment of a type path: `<...>` or `(...) -> R`.
bool parse_type_segment_args(Parser& p, PathArguments& args) {
    const TokenTree* t = p.peek();
    if (!t) return true;
    // `<=` is an operator, not an opening bracket. When neither form of arguments follows, the
    // call still succeeds and leaves `args` untouched.
    if (t->is_punct('<') && !p.peek_punct2('<', '=')) {
        AngleBracketedArgs a;
        if (!parse_angle_bracketed(p, a, false)) return false;
        args = std::move(a);
    } else if (t->is_group(Delimiter::parenthesis)) {
        ParenthesizedArgs a;
        if (!parse_parenthesized(p, a)) return false;
        args = std::move(a);
    }
    return true;
}

bool parse_segment(Parser& p, PathSegment& seg, PathStyle style) {
    const TokenTree* t = p.peek();
    if (!t || !t->is_ident()) return p.expected("identifier");
    seg.ident = ident_of(p.bump());
    // In the other styles a `<` right after the name stays unread, so `a < b` can still be a
    // comparison; an expression's arguments need `::<`, which parse_path_continuation handles.
    if (style == PathStyle::type) return parse_type_segment_args(p, seg.arguments);
    return true;
}

}  // namespace

bool parse_angle_bracketed(Parser& p, AngleBracketedArgs& out, bool turbofish) {
    if (turbofish) {
        Colon2 c;
        if (!p.parse_colon2(c)) return false;
        out.colon2 = c;
    }
    if (!p.parse_punct('<', out.lt)) return false;
    // The list runs until it sees `>`, a test that also lets it go on at the end of the input. So
    // after `Vec<A,` the item callback is called with no token left, and reports the missing `>`
    // instead of trying to parse an argument. `<>` and a trailing comma are accepted.
    const bool ok = parse_angle_list(p, out.args, [&](GenericArgument& a) {
        return p.at_end() ? p.expected("`>`") : parse_generic_argument(p, a);
    });
    return ok && p.parse_punct('>', out.gt);
}

bool peek_path_start(const Parser& p) {
    const TokenTree* t = p.peek();
    if (!t) return false;
    if (t->is_group(Delimiter::none)) return true;
    if (p.peek_punct2(':', ':')) return true;
    return t->is_ident();
}

// `out` must already hold a segment, since a turbofish attaches to the last one. In `a::b::<T>`
// the first round appends `b` and the second gives `b` its arguments, adding no segment.
bool parse_path_continuation(Parser& p, Path& out, PathStyle style) {
    while (p.peek_punct2(':', ':')) {
        const TokenTree* after = p.peek(2);
        if (!after) return p.fail(p.state.end_span, "unexpected end of input, expected identifier");
        if (after->is_punct('<') && style != PathStyle::mod) {
            PathSegment& last = out.segments.items.back();
            // A segment takes arguments once: `Vec<A>::<B>` is an error at the second `<`.
            if (!syntax::holds_alternative<Monostate>(last.arguments)) {
                return p.fail(after->span, "unexpected token");
            }
            AngleBracketedArgs a;
            if (!parse_angle_bracketed(p, a, true)) return false;
            last.arguments = std::move(a);
            continue;
        }
        if (!after->is_ident()) {
            // `::` that does not continue the path (such as a `use` tree) belongs to the caller.
            if (style == PathStyle::mod) break;
            // Steps over the `::` so that the error points at the token after it.
            p.state.pos += 2;
            return p.expected("identifier");
        }
        Colon2 sep;
        p.parse_colon2(sep);
        PathSegment seg;
        if (!parse_segment(p, seg, style)) return false;
        // The separator is stored together with its segment, and only after that segment has
        // parsed, so there is always one separator fewer than segments.
        p.in_arena(out.segments).seps.push_back(sep);
        out.segments.items.push_back(std::move(seg));
    }
    return true;
}

bool parse_path(Parser& p, Path& out, PathStyle style) {
    const TokenTree* t = p.peek();
    if (t && t->is_group(Delimiter::none)) {
        // `$p:path` (or a type path fragment): the whole path came in one group.
        Path inner;
        if (!p.in_group(*t, [&] { return parse_path(p, inner, style); })) return false;
        out = std::move(inner);
        // Records that the group closes after the segments read so far. For `$p::C` with `$p`
        // being `a::B` the count is 2, and `C` is added outside the group. With nested groups the
        // recursion records the inner one first, the order in which print_qpath closes them.
        p.in_arena(out.groups).push_back(PathGroup{delim_of(*t), out.segments.size(), false});
        return parse_path_continuation(p, out, style);
    }
    if (p.peek_punct2(':', ':')) {
        Colon2 c;
        p.parse_colon2(c);
        out.leading_colon = c;
    }
    PathSegment seg;
    if (!parse_segment(p, seg, style)) return false;
    p.in_arena(out.segments).items.push_back(std::move(seg));
    return parse_path_continuation(p, out, style);
}

// `<T as a::B>::C` becomes the single path `a::B::C` with position 2, while `<T>::C` becomes `C`
// with position 0. `path` must come in empty, as the position is its size after the trait is read.
bool parse_qpath(Parser& p, token::Optional<QSelf>& qself, Path& path, PathStyle style) {
    if (!p.peek_punct('<')) return parse_path(p, path, style);
    QSelf q;
    q.lt = punct_of(p.bump());
    if (!parse_box_type(p, q.ty)) return false;
    if (p.peek_ident("as")) {
        q.as_token = ident_of(p.bump());
        // The trait is read in type style whatever the caller's style, because inside the brackets
        // `<` opens generic arguments.
        if (!parse_path(p, path, PathStyle::type)) return false;
        q.position = path.segments.size();
        for (PathGroup& g : path.groups) g.in_qself = true;
    }
    if (!p.parse_punct('>', q.gt)) return false;
    Colon2 sep;
    if (!p.parse_colon2(sep)) return false;
    PathSegment seg;
    if (!parse_segment(p, seg, style)) return false;
    p.in_arena(path.segments);
    // With no trait there is no earlier segment to separate from, so the `::` after `>` is kept as
    // the leading colon.
    if (q.position == 0) {
        path.leading_colon = sep;
    } else {
        path.segments.seps.push_back(sep);
    }
    path.segments.items.push_back(std::move(seg));
    qself = std::move(q);
    return parse_path_continuation(p, path, style);
}

}  // namespace parse

void print_return_type(const ReturnType& r, token::TokenStream& out) {
    print_rarrow(r.arrow, out);
    print_type(*r.ty, out);
}

void print_generic_argument(const GenericArgument& a, token::TokenStream& out) {
    syntax::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, Lifetime>) {
                print_lifetime(v, out);
            } else if constexpr (std::is_same_v<V, Box<Type>>) {
                print_type(*v, out);
            } else if constexpr (std::is_same_v<V, Box<Expr>>) {
                print_expr(*v, out);
            } else {
                // The three remaining alternatives all begin with a name and optional generics;
                // the last branch below is the `Item: Bound` form.
                print_ident(v.ident, out);
                if (v.generics) print_angle_bracketed(*v.generics, out);
                if constexpr (std::is_same_v<V, AssocType>) {
                    print_punct(v.eq, out);
                    print_type(*v.ty, out);
                } else if constexpr (std::is_same_v<V, AssocConst>) {
                    print_punct(v.eq, out);
                    print_expr(*v.value, out);
                } else {
                    print_punct(v.colon, out);
                    print_bounds(v.bounds, out);
                }
            }
        },
        a.value);
}

void print_angle_bracketed(const AngleBracketedArgs& a, token::TokenStream& out) {
    if (a.colon2) print_colon2(*a.colon2, out);
    print_punct(a.lt, out);
    print_punctuated(a.args, out, print_generic_argument);
    print_punct(a.gt, out);
}

void print_path_arguments(const PathArguments& a, token::TokenStream& out) {
    if (auto* ab = syntax::get_if<AngleBracketedArgs>(&a)) {
        print_angle_bracketed(*ab, out);
    } else if (auto* pa = syntax::get_if<ParenthesizedArgs>(&a)) {
        // The inputs go inside the group, but the return type goes to `out`, after it.
        token::TokenStream& inner = append_group(out, pa->paren);
        print_punctuated(pa->inputs, inner,
                         [](const Box<Type>& t, token::TokenStream& o) { print_type(*t, o); });
        if (pa->output) print_return_type(*pa->output, out);
    }
}

void print_qpath(const token::Optional<QSelf>& qself, const Path& p, token::TokenStream& out) {
    token::TokenStream grouped = out.fresh();
    // Without invisible groups the tokens go straight to `out`.
    token::TokenStream& cur = p.groups.empty() ? out : grouped;
    std::size_t next_group = 0;
    std::size_t trait_start = 0;  // where the qualified self's trait begins in `cur`
    // Closes each group that ends after `done` segments by moving the tokens printed so far into
    // it, which leaves one token in their place. For `$p::C` with `$p` being `a::B`, the four
    // tokens `a`, `:`, `:`, `B` become one group, and `::C` follows it. Groups that end at the
    // same segment nest, the earlier one inside. A group of the trait starts at `trait_start`,
    // which keeps `<T as` outside.
    auto wrap = [&](std::size_t done, bool args_printed) {
        while (next_group < p.groups.size() && p.groups[next_group].segments == done &&
               p.groups[next_group].args_outside != args_printed) {
            const auto from = static_cast<std::ptrdiff_t>(p.groups[next_group].in_qself ? trait_start : 0);
            token::TokenTree g = open_group(p.groups[next_group].delim, out);
            g.children.reserve(cur.size() - static_cast<std::size_t>(from));
            for (auto t = cur.begin() + from; t != cur.end(); ++t) g.children.push_back(std::move(*t));
            cur.erase(cur.begin() + from, cur.end());
            cur.push_back(std::move(g));
            ++next_group;
        }
    };
    std::size_t position = qself ? qself->position : 0;
    if (qself) {
        print_punct(qself->lt, cur);
        print_type(*qself->ty, cur);
        if (qself->as_token) print_ident(*qself->as_token, cur);
        trait_start = cur.size();
    }
    // Without a trait, `>` must come before the leading colon, which is then the `::` of `<T>::C`.
    // With one, as in `<T as ::a::B>::C`, the leading colon belongs to the trait and `>` waits
    // until its last segment.
    if (qself && position == 0) print_punct(qself->gt, cur);
    if (p.leading_colon) print_colon2(*p.leading_colon, cur);
    const auto& segs = p.segments;
    for (std::size_t i = 0; i < segs.items.size(); ++i) {
        print_ident(segs.items[i].ident, cur);
        // Called twice for each segment: groups marked `args_outside` close here, between the name
        // and its arguments, and the others close after the arguments.
        wrap(i + 1, false);
        print_path_arguments(segs.items[i].arguments, cur);
        wrap(i + 1, true);
        // After the groups of the trait's segments: `>` closes the qualified self, outside them.
        if (qself && position == i + 1) print_punct(qself->gt, cur);
        if (i < segs.seps.size()) print_colon2(segs.seps[i], cur);
    }
    if (!p.groups.empty()) {
        for (token::TokenTree& t : cur) out.push_back(std::move(t));
    }
}

void print_path(const Path& p, token::TokenStream& out) { print_qpath(token::nullopt, p, out); }

}  // namespace loancast::syntax

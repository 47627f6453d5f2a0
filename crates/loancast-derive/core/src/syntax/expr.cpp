/*
 * Parses Rust expressions only as far as needed to find the types, generic arguments and macro
 * calls inside them, and prints the result back. An expression becomes a flat list of parts in
 * source order: runs of plain tokens are verbatim parts, and casts, turbofishes, macros, paths
 * with arguments and groups holding such things are parts of their own. Precedence thus decides
 * where an operand ends, not the shape of a tree. Control runs from `parse_binary` through
 * `parse_unary` and `parse_postfix` to `parse_primary`, which re-enters for groups.
 * `parse_expr_in_context` falls back to raw tokens for what the grammar does not cover.
 */
#include "loancast/syntax/expr.hpp"

#include "parser.hpp"

namespace loancast::syntax {

Expr* box_make(token::Arena& home, Expr&& e) { return home.make<Expr>(std::move(e)); }

namespace parse {

namespace {

// Rust's binary precedence, loosest first.
enum Prec : int {
    range = 1,
    or_ = 2,
    and_ = 3,
    compare = 4,
    bit_or = 5,
    bit_xor = 6,
    bit_and = 7,
    shift = 8,
    sum = 9,
    product = 10,
    cast = 11
};

struct BinOp {
    int prec = 0;  // 0: no binary operator here
    // A punctuation token is a single character, so `<<` counts 2 and `..=` counts 3.
    std::size_t tokens = 0;
};

// True when punctuation `n` is glued to a following `next`. Token `n` must exist, as it is
// dereferenced; callers pass 0 after testing the current token, or 1 once a joint pair has been
// seen.
bool joint_with(const Parser& p, std::size_t n, char next) { return p.peek_punct2(p.peek(n)->ch, next, n); }

// Only looks; `parse_binary` takes the tokens. The longer forms must be tried first, or `a || b`
// would be read as a `|` followed by a stray `|`.
BinOp peek_binop(const Parser& p) {
    const TokenTree* t = p.peek();
    if (!t) return {};
    if (t->is_ident("as")) return {cast, 1};
    if (!t->is_punct()) return {};
    const char c = t->ch;
    // A compound assignment (`+=`, `<<=`) is no operator of this grammar.
    auto assign_after = [&](std::size_t n) { return joint_with(p, n, '='); };
    switch (c) {
        case '|':
            if (joint_with(p, 0, '|')) return {or_, 2};
            if (assign_after(0)) return {};
            return {bit_or, 1};
        case '&':
            if (joint_with(p, 0, '&')) return {and_, 2};
            if (assign_after(0)) return {};
            return {bit_and, 1};
        case '=':
            if (joint_with(p, 0, '=')) return {compare, 2};
            return {};
        case '!':
            if (joint_with(p, 0, '=')) return {compare, 2};
            return {};
        case '<':
        case '>':
            // `<<` is a shift, `<<=` no operator, `<=` a comparison of two tokens and a lone `<`
            // one of a single token.
            if (joint_with(p, 0, c)) {
                if (assign_after(1)) return {};
                return {shift, 2};
            }
            if (joint_with(p, 0, '=')) return {compare, 2};
            return {compare, 1};
        case '+':
        case '*':
        case '/':
        case '%':
        case '^':
        case '-':
            if (assign_after(0)) return {};
            // `->` starts with a minus but is an arrow, so it ends the expression.
            if (c == '-' && joint_with(p, 0, '>')) return {};
            if (c == '^') return {bit_xor, 1};
            return {c == '+' || c == '-' ? sum : product, 1};
        case '.':
            if (joint_with(p, 0, '.')) {
                if (p.peek_punct2('.', '.', 1)) return {};  // `...`
                if (p.peek_punct2('.', '=', 1)) return {range, 3};
                return {range, 2};
            }
            return {};
        default:
            return {};
    }
}

// Tells whether an operand follows a range operator, since `a..` and `..` are complete without
// one.
bool peek_expr_start(const Parser& p) {
    const TokenTree* t = p.peek();
    if (!t) return false;
    if (t->is_group() || t->is_literal()) return true;
    if (t->is_punct())
        return t->ch == '-' || t->ch == '!' || t->ch == '*' || t->ch == '&' || t->ch == '<' ||
               p.peek_punct2(':', ':');
    return p.peek_path_name() || t->is_ident("true") || t->is_ident("false") || t->is_ident("unsafe") ||
           t->is_ident("const");
}

// The parts of the expression being parsed, in order: next to each other, tokens make one
// verbatim part.
struct Parts {
    List<Expr>& out;
    token::Arena& home;

    // The verbatim part at the end, begun if there is none.
    TokenStream& tokens() {
        // Consecutive tokens share one part. `x as T + 1` becomes three parts: `x`, the cast `as
        // T`, and `+ 1`.
        if (out.empty() || out.back().kind() != ExprKind::Verbatim) out.kept_in(home).emplace_back();
        return out.back().get<ExprVerbatim>()->tokens.kept_in(home);
    }
    void token(const TokenTree& t) { tokens().push_back(t); }
    template <class Node>
    void part(Node&& n) {
        out.kept_in(home).emplace_back(std::forward<Node>(n));
    }
};

bool parse_unary(Parser& p, Parts& out);
bool parse_binary(Parser& p, Parts& out, int min_prec);

bool parse_expr_parts(Parser& p, Parts& out) { return parse_binary(p, out, Prec::range); }

// `e, e, …` to the end of the current group; `first` when an element is already in `out`,
// with no comma after it yet.
bool parse_rest_of_list(Parser& p, Parts& out, bool first) {
    // `element` says that an expression was just read, so that a comma or the end must come next.
    // After a comma the end is accepted too, which allows `(a, b,)`; an empty list passes at once.
    for (bool element = first;;) {
        if (element) {
            if (!p.peek_punct(',')) return p.at_end() || p.expected("`,`");
            out.token(p.bump());
        }
        if (p.at_end()) return true;
        if (!parse_expr_parts(p, out)) return false;
        element = true;
    }
}

// The group `g` as one part, its contents parsed by `body` into parts of their own; or, when
// nothing inside is reached by the traversals, the group token as it is.
template <class Body>
bool parse_group(Parser& p, const TokenTree& g, Parts& out, Body&& body) {
    // `inner` writes straight into `group.parts`, so the contents do not mix with the parts around
    // the group.
    ExprGroup group{delim_of(g), {}};
    Parts inner{group.parts, out.home};
    if (!p.in_group(g, [&] { return body(inner); })) return false;
    // `(a + 1)` yields a single verbatim part, so the original group token is stored whole and
    // joins the run before it: `f(a + 1)` stays one part. `(x as T)` yields two parts and becomes
    // an `ExprGroup`.
    if (group.parts.empty() || (group.parts.size() == 1 && group.parts[0].kind() == ExprKind::Verbatim)) {
        out.token(g);
    } else {
        out.part(std::move(group));
    }
    return true;
}

// `(e, …)`: a tuple, a parenthesised expression or a call's arguments.
bool parse_list(Parser& p, const TokenTree& g, Parts& out) {
    return parse_group(p, g, out, [&](Parts& inner) { return parse_rest_of_list(p, inner, false); });
}

// `[e; n]` or an array.
bool parse_bracket_expr(Parser& p, const TokenTree& g, Parts& out) {
    return parse_group(p, g, out, [&](Parts& inner) {
        if (p.at_end()) return true;
        if (!parse_expr_parts(p, inner)) return false;
        // No semicolon means an array whose first element is already read, hence `true` for the
        // rest of the list.
        if (!p.peek_punct(';')) return parse_rest_of_list(p, inner, true);
        inner.token(p.bump());
        return parse_expr_parts(p, inner);
    });
}

// `x[i]`'s brackets.
bool parse_index(Parser& p, const TokenTree& g, Parts& out) {
    // Exactly one expression, unlike the list of a call or an array.
    return parse_group(p, g, out, [&](Parts& inner) { return parse_expr_parts(p, inner); });
}

// An invisible group (`$e:expr`): the expression inside is at the group's own level.
bool parse_invisible(Parser& p, const TokenTree& g, Parts& out) {
    return parse_group(p, g, out, [&](Parts& inner) {
        SameLevel level(p);
        return parse_expr_parts(p, inner);
    });
}

// A path, or a macro call. A path with no qualified self nor generic arguments holds nothing
// the traversals reach: its tokens are verbatim.
bool parse_path_expr(Parser& p, Parts& out) {
    ExprPath ep;
    if (!parse_qpath(p, ep.qself, ep.path, PathStyle::expr)) return false;
    // The `!` must stand alone and have a delimited group after it, so `a != b` is not taken for a
    // macro call. The macro's arguments are kept as an unparsed group.
    if (!ep.qself && p.peek_punct_alone('!', '=') && p.peek_delimited(1)) {
        ExprMacro m;
        m.path = std::move(ep.path);
        m.bang = punct_of(p.bump());
        m.tokens = p.bump();
        out.part(std::move(m));
        return true;
    }
    // `a::b` goes out as plain tokens, while `Vec::<T>::new` is kept as a path because a segment
    // has arguments.
    bool reached = bool(ep.qself);
    for (const PathSegment& s : ep.path.segments.items) reached |= s.arguments.index() != 0;
    if (reached) {
        out.part(std::move(ep));
        return true;
    }
    print_path(ep.path, out.tokens());
    return true;
}

bool parse_primary(Parser& p, Parts& out) {
    const TokenTree* t = p.peek();
    if (!t) return p.expected("expression");
    if (t->is_literal() || t->is_ident("true") || t->is_ident("false")) {
        out.token(p.bump());
        return true;
    }
    if (t->is_group()) {
        switch (t->delimiter) {
            case Delimiter::none:
                return parse_invisible(p, *t, out);
            case Delimiter::parenthesis:
                return parse_list(p, *t, out);
            case Delimiter::bracket:
                return parse_bracket_expr(p, *t, out);
            case Delimiter::brace:
                // A block is copied whole, without a look at the statements inside.
                out.token(p.bump());
                return true;
        }
    }
    // Tested before paths, and only with a brace group next; the keyword and its block are copied
    // unread.
    if ((t->is_ident("unsafe") || t->is_ident("const")) && p.peek_group(Delimiter::brace, 1)) {
        out.token(p.bump());
        out.token(p.bump());
        return true;
    }
    if (t->is_punct('<') || p.peek_punct2(':', ':') || p.peek_path_name()) return parse_path_expr(p, out);
    return p.expected("expression");
}

// Reads one primary and then the calls, indexings, field accesses and method calls behind it. It
// loops rather than recursing, so `chain` does the counting that keeps long chains within the
// depth limit.
bool parse_postfix(Parser& p, Parts& out) {
    ChainGuard chain(p);
    if (!parse_primary(p, out)) return false;
    for (;;) {
        const TokenTree* t = p.peek();
        if (!t) return true;
        // `..` is excluded, since it starts a range that `parse_binary` handles: in `x..y` the
        // loop ends after `x`.
        const bool links = t->is_group(Delimiter::parenthesis) || t->is_group(Delimiter::bracket) ||
                           (t->is_punct('.') && !p.peek_punct2('.', '.'));
        if (links && !chain.link()) return false;
        if (t->is_group(Delimiter::parenthesis)) {
            if (!chain.operand([&] { return parse_list(p, *t, out); })) return false;
        } else if (t->is_group(Delimiter::bracket)) {
            if (!chain.operand([&] { return parse_index(p, *t, out); })) return false;
        } else if (t->is_punct('.') && !p.peek_punct2('.', '.')) {
            const TokenTree* m = p.peek(1);
            if (m && m->is_literal()) {  // `x.0`
                out.token(p.bump());
                out.token(p.bump());
                continue;
            }
            // The dot is consumed first, so that the error is raised at what follows it.
            if (!m || !m->is_ident()) {
                p.bump();
                return p.expected("identifier");
            }
            out.token(p.bump());
            out.token(p.bump());
            bool call = false;
            // Matches `::<` after a method name, as in `x.collect::<V>()`.
            if (p.peek_punct2(':', ':') && p.peek_punct('<', 2)) {
                ExprTurbofish turbofish;
                if (!chain.operand([&] { return parse_angle_bracketed(p, turbofish.args, true); }))
                    return false;
                out.part(std::move(turbofish));
                // A turbofish must be followed by arguments. Without one, parentheses are optional
                // and `x.len` is a field access.
                call = true;
            }
            if (call || p.peek_group(Delimiter::parenthesis)) {
                const TokenTree* g = p.peek();
                if (!g || !g->is_group(Delimiter::parenthesis)) return p.expected("`(`");
                if (!chain.operand([&] { return parse_list(p, *g, out); })) return false;
            }
        } else {
            return true;
        }
    }
}

// Each prefix operator recurses and takes one level from the depth guard, so a long run of them
// fails instead of exhausting the stack.
bool parse_unary(Parser& p, Parts& out) {
    DepthGuard guard(p);
    if (!guard.ok) return false;
    const TokenTree* t = p.peek();
    if (t && (t->is_punct('-') || t->is_punct('!') || t->is_punct('*'))) {
        out.token(p.bump());
        return parse_unary(p, out);
    }
    // `&&x` needs no case of its own: its two `&` tokens are taken by two successive calls.
    if (t && t->is_punct('&') && !joint_with(p, 0, '=')) {
        out.token(p.bump());
        if (p.peek_ident("mut")) out.token(p.bump());
        return parse_unary(p, out);
    }
    if (t && p.peek_punct2('.', '.') && !p.peek_punct2('.', '.', 1)) {
        out.token(p.bump());
        // The second dot's spacing has to be read before it is consumed; it tells `..=` from `..`
        // with a separate `=`.
        const bool joint = p.peek()->spacing == Spacing::joint;
        out.token(p.bump());
        if (p.peek_punct2('.', '=', 0) || (joint && p.peek_punct('='))) out.token(p.bump());
        if (!peek_expr_start(p)) return true;
        // Starting above range level keeps the operand from taking in another range: `..a + b`
        // reads the sum, but in `..a..b` the operand ends at `a`.
        return parse_binary(p, out, Prec::range + 1);
    }
    return parse_postfix(p, out);
}

// Recursion here is bounded by the number of precedence levels; parse_unary counts nesting,
// and each operator of a chain counts one more level.
bool parse_binary(Parser& p, Parts& out, int min_prec) {
    ChainGuard chain(p);
    if (!parse_unary(p, out)) return false;
    for (;;) {
        // For `a * b + c`, the right side of `*` is read with a minimum of 11; it stops at `+`,
        // whose level is 9, and this loop goes on with the `+`.
        BinOp op = peek_binop(p);
        if (op.prec == 0 || op.prec < min_prec) return true;
        if (!chain.link()) return false;
        // The right side of `as` is a type, not an expression. The loop then continues, so `x as A
        // as B` gives two casts in a row.
        if (op.prec == Prec::cast) {
            ExprCast c;
            c.as_kw = ident_of(p.bump());
            if (!chain.operand([&] { return parse_box_type(p, c.ty, false); })) return false;
            out.part(std::move(c));
            continue;
        }
        for (std::size_t i = 0; i < op.tokens; ++i) out.token(p.bump());
        if (op.prec == Prec::range) {
            // Ranges do not chain.
            return !peek_expr_start(p) || parse_binary(p, out, Prec::range + 1);
        }
        // One level higher makes operators of equal precedence group to the left: in `a - b - c`
        // the inner call takes `b` alone.
        if (!chain.operand([&] { return parse_binary(p, out, op.prec + 1); })) return false;
    }
}

// The parts `parse(parts)` makes, as `out`: one part alone is the expression.
template <class Parse>
bool parse_into(token::Arena& home, Expr& out, Parse&& parse) {
    // `seq` lives inside `out`, so `out` must not be assigned while the parts are being collected.
    ExprSeq& seq = out.emplace<ExprSeq>();
    Parts parts{seq.parts, home};
    if (!parse(parts)) return false;
    if (seq.parts.size() == 1) {
        // The part is moved to a local first, because assigning to `out` destroys the sequence
        // that holds it.
        Expr only = std::move(seq.parts[0]);
        out = std::move(only);
    }
    return true;
}

}  // namespace

bool parse_expr(Parser& p, Expr& out) {
    return parse_into(p.arena(), out, [&](Parts& parts) { return parse_expr_parts(p, parts); });
}

bool parse_box_expr(Parser& p, Box<Expr>& out) {
    Expr e;
    if (!parse_expr(p, e)) return false;
    out = Box<Expr>(p.arena(), std::move(e));
    return true;
}

// Parses a generic argument that is a value. No binary operator is read, so for `N + 1` it stops
// after `N` and leaves the rest to the caller.
bool parse_const_arg(Parser& p, Expr& out) {
    DepthGuard guard(p);
    if (!guard.ok) return false;
    const TokenTree* t = p.peek();
    if (!t) return p.expected("const argument");
    if (t->is_punct('-')) {
        ExprVerbatim& v = out.emplace<ExprVerbatim>();
        v.tokens.kept_in(p.arena()).push_back(p.bump());
        const TokenTree* l = p.peek();
        // A minus is accepted only before a literal: `-1` passes and `-N` is an error.
        if (!l || !l->is_literal()) return p.expected("literal");
        v.tokens.push_back(p.bump());
        return true;
    }
    // `true` and `false` are identifiers as well, so they are picked out before the path case.
    if (t->is_literal() || t->is_ident("true") || t->is_ident("false") || t->is_group())
        return parse_into(p.arena(), out, [&](Parts& parts) { return parse_primary(p, parts); });
    if (t->is_punct('<') || p.peek_punct2(':', ':') || t->is_ident())
        return parse_into(p.arena(), out, [&](Parts& parts) { return parse_path_expr(p, parts); });
    return p.expected("const argument");
}

// Parses an expression that must reach the end of its context: the end of the group, or a comma if
// `stop_at_comma` is set. Commas inside nested groups do not count, since a group is one token
// here.
bool parse_expr_in_context(Parser& p, Expr& out, bool stop_at_comma) {
    const Parser::State start = p.state;
    auto at_context_end = [&] { return p.at_end() || (stop_at_comma && p.peek_punct(',')); };
    // A parse that succeeds but stops early is not enough. `a = b` parses as `a` and halts at the
    // `=`, so all three tokens are kept verbatim.
    if (parse_expr(p, out) && at_context_end()) return true;
    // Too deep an input is reported, not kept as raw tokens.
    if (p.too_deep) return false;
    // Beyond the grammar: keep everything up to the end of the context as it is.
    p.rewind(start);
    ExprVerbatim v;
    v.tokens.kept_in(p.arena());
    while (!at_context_end()) v.tokens.push_back(p.bump());
    // Nothing before the end or the comma means that the expression is missing.
    if (v.tokens.empty()) return p.expected("expression");
    // Replaces whatever the abandoned attempt left in `out`.
    out = std::move(v);
    return true;
}

}  // namespace parse

namespace {

// Writes each kind of part back as tokens. The parts are in source order, so printing them one
// after another restores the expression.
struct ExprPrinter {
    token::TokenStream& out;

    void operator()(const ExprCast& e) {
        print_ident(e.as_kw, out);
        print_type(*e.ty, out);
    }
    void operator()(const ExprGroup& e) {
        // The inner parts go into the new group's own stream, not into `out`.
        token::TokenStream& inner = append_group(out, e.group);
        for (const Expr& part : e.parts) print_expr(part, inner);
    }
    void operator()(const ExprMacro& e) {
        print_path(e.path, out);
        print_punct(e.bang, out);
        out.push_back(e.tokens);
    }
    void operator()(const ExprPath& e) { print_qpath(e.qself, e.path, out); }
    void operator()(const ExprSeq& e) {
        // A sequence adds no tokens of its own around its parts.
        for (const Expr& part : e.parts) print_expr(part, out);
    }
    void operator()(const ExprTurbofish& e) { print_angle_bracketed(e.args, out); }
    void operator()(const ExprVerbatim& e) { out.insert(out.end(), e.tokens.begin(), e.tokens.end()); }
};

}  // namespace

void print_expr(const Expr& e, token::TokenStream& out) { syntax::visit(ExprPrinter{out}, e.value); }

}  // namespace loancast::syntax

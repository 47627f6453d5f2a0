#include "loancast/syntax/expr.hpp"

#include "parser.hpp"

namespace loancast::syntax {

void box_destroy(Expr* e) noexcept { delete e; }
Expr* box_make(Expr&& e) { return new Expr(std::move(e)); }

token::Text ExprBinary::op_text() const {
    token::Text s;
    for (const Punct& p : op) s += p.ch;
    return s;
}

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
    std::size_t tokens = 0;
};

bool joint_with(const Parser& p, std::size_t n, char next) { return p.peek_punct2(p.peek(n)->ch, next, n); }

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

bool parse_unary(Parser& p, Expr& out);
bool parse_binary(Parser& p, Expr& out, int min_prec);

// `e, e, …` to the end of the current group, going on after any elements already in `out`.
bool parse_rest_of_list(Parser& p, Punctuated<Box<Expr>>& out) {
    return parse_comma_list(p, out, [&](Box<Expr>& e) { return parse_box_expr(p, e); });
}

bool parse_list(Parser& p, const TokenTree& g, Punctuated<Box<Expr>>& out) {
    return p.in_group(g, [&] { return parse_rest_of_list(p, out); });
}

// `()`, `(e)` or a tuple: one element with no comma after it is a parenthesised expression.
bool parse_paren_expr(Parser& p, const TokenTree& g, Expr& out) {
    ExprTuple tuple;
    tuple.paren = delim_of(g);
    if (!parse_list(p, g, tuple.elems)) return false;
    if (tuple.elems.size() == 1 && !tuple.elems.trailing()) {
        out = ExprParen{delim_of(g), std::move(tuple.elems.items.front())};
    } else {
        out = std::move(tuple);
    }
    return true;
}

// `[e; n]` or an array: a `;` after the first element makes a repeat.
bool parse_bracket_expr(Parser& p, const TokenTree& g, Expr& out) {
    return p.in_group(g, [&] {
        ExprArray arr;
        arr.bracket = delim_of(g);
        if (!p.at_end()) {
            if (!parse_box_expr(p, arr.elems.items.emplace_back())) return false;
            if (p.peek_punct(';')) {
                ExprRepeat r;
                r.bracket = delim_of(g);
                r.expr = std::move(arr.elems.items.front());
                r.semi = punct_of(p.bump());
                if (!parse_box_expr(p, r.len)) return false;
                out = std::move(r);
                return true;
            }
        }
        if (!parse_rest_of_list(p, arr.elems)) return false;
        out = std::move(arr);
        return true;
    });
}

bool parse_group_expr(Parser& p, const TokenTree& g, Expr& out) {
    Box<Expr> inner;
    const bool ok = p.in_group(g, [&] {
        SameLevel level(p);
        return parse_box_expr(p, inner);
    });
    if (!ok) return false;
    out = ExprGroup{delim_of(g), std::move(inner)};
    return true;
}

bool parse_path_expr(Parser& p, Expr& out) {
    ExprPath ep;
    if (!parse_qpath(p, ep.qself, ep.path, PathStyle::expr)) return false;
    if (!ep.qself && p.peek_punct_alone('!', '=') && p.peek_delimited(1)) {
        ExprMacro m;
        m.path = std::move(ep.path);
        m.bang = punct_of(p.bump());
        m.tokens = p.bump();
        out = std::move(m);
        return true;
    }
    out = std::move(ep);
    return true;
}

bool parse_primary(Parser& p, Expr& out) {
    const TokenTree* t = p.peek();
    if (!t) return p.expected("expression");
    if (t->is_literal() || t->is_ident("true") || t->is_ident("false")) {
        out = ExprLit{p.bump()};
        return true;
    }
    if (t->is_group()) {
        switch (t->delimiter) {
            case Delimiter::none:
                return parse_group_expr(p, *t, out);
            case Delimiter::parenthesis:
                return parse_paren_expr(p, *t, out);
            case Delimiter::bracket:
                return parse_bracket_expr(p, *t, out);
            case Delimiter::brace:
                out = ExprBlock{token::nullopt, p.bump()};
                return true;
        }
    }
    if ((t->is_ident("unsafe") || t->is_ident("const")) && p.peek_group(Delimiter::brace, 1)) {
        Ident kw = ident_of(p.bump());
        out = ExprBlock{std::move(kw), p.bump()};
        return true;
    }
    if (t->is_punct('<') || p.peek_punct2(':', ':') || p.peek_path_name()) return parse_path_expr(p, out);
    return p.expected("expression");
}

bool parse_postfix(Parser& p, Expr& out) {
    ChainGuard chain(p);
    if (!parse_primary(p, out)) return false;
    for (;;) {
        const TokenTree* t = p.peek();
        if (!t) return true;
        const bool links = t->is_group(Delimiter::parenthesis) || t->is_group(Delimiter::bracket) ||
                           (t->is_punct('.') && !p.peek_punct2('.', '.'));
        if (links && !chain.link()) return false;
        if (t->is_group(Delimiter::parenthesis)) {
            Box<Expr> operand(std::move(out));
            ExprCall& c = out.emplace<ExprCall>();
            c.func = std::move(operand);
            c.paren = delim_of(*t);
            if (!chain.operand([&] { return parse_list(p, *t, c.args); })) return false;
        } else if (t->is_group(Delimiter::bracket)) {
            Box<Expr> operand(std::move(out));
            ExprIndex& ix = out.emplace<ExprIndex>();
            ix.expr = std::move(operand);
            ix.bracket = delim_of(*t);
            if (!chain.operand([&] { return p.in_group(*t, [&] { return parse_box_expr(p, ix.index); }); }))
                return false;
        } else if (t->is_punct('.') && !p.peek_punct2('.', '.')) {
            const TokenTree* m = p.peek(1);
            if (m && m->is_literal()) {
                Box<Expr> operand(std::move(out));
                ExprField& f = out.emplace<ExprField>();
                f.base = std::move(operand);
                f.dot = punct_of(p.bump());
                const TokenTree& l = p.bump();
                f.member = Literal{l.text, l.span};
                continue;
            }
            if (!m || !m->is_ident()) {
                p.bump();
                return p.expected("identifier");
            }
            Punct dot = punct_of(p.bump());
            Ident name = ident_of(p.bump());
            token::Optional<AngleBracketedArgs> turbofish;
            if (p.peek_punct2(':', ':') && p.peek_punct('<', 2)) {
                AngleBracketedArgs a;
                if (!chain.operand([&] { return parse_angle_bracketed(p, a, true); })) return false;
                turbofish = std::move(a);
            }
            if (turbofish || p.peek_group(Delimiter::parenthesis)) {
                Box<Expr> operand(std::move(out));
                ExprMethodCall& mc = out.emplace<ExprMethodCall>();
                mc.receiver = std::move(operand);
                mc.dot = dot;
                mc.method = std::move(name);
                mc.turbofish = std::move(turbofish);
                const TokenTree* g = p.peek();
                if (!g || !g->is_group(Delimiter::parenthesis)) return p.expected("`(`");
                mc.paren = delim_of(*g);
                if (!chain.operand([&] { return parse_list(p, *g, mc.args); })) return false;
            } else {
                out = ExprField{Box<Expr>(std::move(out)), dot, std::move(name)};
            }
        } else {
            return true;
        }
    }
}

bool parse_unary(Parser& p, Expr& out) {
    DepthGuard guard(p);
    if (!guard.ok) return false;
    const TokenTree* t = p.peek();
    if (t && (t->is_punct('-') || t->is_punct('!') || t->is_punct('*'))) {
        ExprUnary& u = out.emplace<ExprUnary>();
        u.op = punct_of(p.bump());
        u.expr = Box<Expr>(Expr());
        return parse_unary(p, *u.expr);
    }
    if (t && t->is_punct('&') && !joint_with(p, 0, '=')) {
        ExprReference& r = out.emplace<ExprReference>();
        r.and_token = punct_of(p.bump());
        if (p.peek_ident("mut")) r.mut_kw = ident_of(p.bump());
        r.expr = Box<Expr>(Expr());
        return parse_unary(p, *r.expr);
    }
    if (t && p.peek_punct2('.', '.') && !p.peek_punct2('.', '.', 1)) {
        ExprRange& r = out.emplace<ExprRange>();
        r.limits.push_back(punct_of(p.bump()));
        r.limits.push_back(punct_of(p.bump()));
        if (p.peek_punct2('.', '=', 0) || (r.limits.back().spacing == Spacing::joint && p.peek_punct('='))) {
            r.limits.push_back(punct_of(p.bump()));
        }
        if (!peek_expr_start(p)) return true;
        r.end = Box<Expr>(Expr());
        return parse_binary(p, **r.end, Prec::range + 1);
    }
    return parse_postfix(p, out);
}

// Recursion here is bounded by the number of precedence levels; parse_unary counts nesting,
// and each operator of a chain counts one more level.
bool parse_binary(Parser& p, Expr& out, int min_prec) {
    ChainGuard chain(p);
    if (!parse_unary(p, out)) return false;
    for (;;) {
        BinOp op = peek_binop(p);
        if (op.prec == 0 || op.prec < min_prec) return true;
        if (!chain.link()) return false;
        if (op.prec == Prec::cast) {
            Box<Expr> operand(std::move(out));
            ExprCast& c = out.emplace<ExprCast>();
            c.expr = std::move(operand);
            c.as_kw = ident_of(p.bump());
            if (!chain.operand([&] { return parse_box_type(p, c.ty, false); })) return false;
            continue;
        }
        if (op.prec == Prec::range) {
            Box<Expr> operand(std::move(out));
            ExprRange& r = out.emplace<ExprRange>();
            r.start = std::move(operand);
            for (std::size_t i = 0; i < op.tokens; ++i) r.limits.push_back(punct_of(p.bump()));
            if (peek_expr_start(p)) {
                Expr end;
                if (!parse_binary(p, end, Prec::range + 1)) return false;
                r.end = Box<Expr>(std::move(end));
            }
            return true;  // ranges do not chain
        }
        Box<Expr> operand(std::move(out));
        ExprBinary& b = out.emplace<ExprBinary>();
        b.left = std::move(operand);
        for (std::size_t i = 0; i < op.tokens; ++i) b.op.push_back(punct_of(p.bump()));
        Expr right;
        if (!chain.operand([&] { return parse_binary(p, right, op.prec + 1); })) return false;
        b.right = Box<Expr>(std::move(right));
    }
}

}  // namespace

bool parse_expr(Parser& p, Expr& out) { return parse_binary(p, out, Prec::range); }

bool parse_box_expr(Parser& p, Box<Expr>& out) {
    Expr e;
    if (!parse_expr(p, e)) return false;
    out = Box<Expr>(std::move(e));
    return true;
}

bool parse_const_arg(Parser& p, Expr& out) {
    DepthGuard guard(p);
    if (!guard.ok) return false;
    const TokenTree* t = p.peek();
    if (!t) return p.expected("const argument");
    if (t->is_punct('-')) {
        ExprUnary u;
        u.op = punct_of(p.bump());
        const TokenTree* l = p.peek();
        if (!l || !l->is_literal()) return p.expected("literal");
        u.expr = Box<Expr>(Expr(ExprLit{p.bump()}));
        out = std::move(u);
        return true;
    }
    if (t->is_literal() || t->is_ident("true") || t->is_ident("false") || t->is_group())
        return parse_primary(p, out);
    if (t->is_punct('<') || p.peek_punct2(':', ':') || t->is_ident()) return parse_path_expr(p, out);
    return p.expected("const argument");
}

bool parse_expr_in_context(Parser& p, Expr& out, bool stop_at_comma) {
    const Parser::State start = p.state;
    auto at_context_end = [&] { return p.at_end() || (stop_at_comma && p.peek_punct(',')); };
    if (parse_expr(p, out) && at_context_end()) return true;
    if (p.too_deep) return false;
    // Beyond the grammar: keep everything up to the end of the context as it is.
    p.rewind(start);
    ExprVerbatim v;
    while (!at_context_end()) v.tokens.push_back(p.bump());
    if (v.tokens.empty()) return p.expected("expression");
    out = std::move(v);
    return true;
}

}  // namespace parse

namespace {

struct ExprPrinter {
    token::TokenStream& out;

    void list(const Delim& d, const Punctuated<Box<Expr>>& items) {
        token::TokenStream& inner = append_group(out, d);
        print_punctuated(items, inner, [](const Box<Expr>& e, token::TokenStream& o) { print_expr(*e, o); });
    }
    void operator()(const ExprArray& e) { list(e.bracket, e.elems); }
    void operator()(const ExprBinary& e) {
        print_expr(*e.left, out);
        for (const Punct& p : e.op) print_punct(p, out);
        print_expr(*e.right, out);
    }
    void operator()(const ExprBlock& e) {
        if (e.kw) print_ident(*e.kw, out);
        out.push_back(e.block);
    }
    void operator()(const ExprCall& e) {
        print_expr(*e.func, out);
        list(e.paren, e.args);
    }
    void operator()(const ExprCast& e) {
        print_expr(*e.expr, out);
        print_ident(e.as_kw, out);
        print_type(*e.ty, out);
    }
    void operator()(const ExprField& e) {
        print_expr(*e.base, out);
        print_punct(e.dot, out);
        if (auto* i = syntax::get_if<Ident>(&e.member)) {
            print_ident(*i, out);
        } else {
            print_literal(syntax::get<Literal>(e.member), out);
        }
    }
    void operator()(const ExprGroup& e) {
        token::TokenStream& inner = append_group(out, e.group);
        print_expr(*e.expr, inner);
    }
    void operator()(const ExprIndex& e) {
        print_expr(*e.expr, out);
        token::TokenStream& inner = append_group(out, e.bracket);
        print_expr(*e.index, inner);
    }
    void operator()(const ExprLit& e) { out.push_back(e.token); }
    void operator()(const ExprMacro& e) {
        print_path(e.path, out);
        print_punct(e.bang, out);
        out.push_back(e.tokens);
    }
    void operator()(const ExprMethodCall& e) {
        print_expr(*e.receiver, out);
        print_punct(e.dot, out);
        print_ident(e.method, out);
        if (e.turbofish) print_angle_bracketed(*e.turbofish, out);
        list(e.paren, e.args);
    }
    void operator()(const ExprParen& e) {
        token::TokenStream& inner = append_group(out, e.paren);
        print_expr(*e.expr, inner);
    }
    void operator()(const ExprPath& e) { print_qpath(e.qself, e.path, out); }
    void operator()(const ExprRange& e) {
        if (e.start) print_expr(**e.start, out);
        for (const Punct& p : e.limits) print_punct(p, out);
        if (e.end) print_expr(**e.end, out);
    }
    void operator()(const ExprReference& e) {
        print_punct(e.and_token, out);
        if (e.mut_kw) print_ident(*e.mut_kw, out);
        print_expr(*e.expr, out);
    }
    void operator()(const ExprRepeat& e) {
        token::TokenStream& inner = append_group(out, e.bracket);
        print_expr(*e.expr, inner);
        print_punct(e.semi, inner);
        print_expr(*e.len, inner);
    }
    void operator()(const ExprTuple& e) { list(e.paren, e.elems); }
    void operator()(const ExprUnary& e) {
        print_punct(e.op, out);
        print_expr(*e.expr, out);
    }
    void operator()(const ExprVerbatim& e) { out.insert(out.end(), e.tokens.begin(), e.tokens.end()); }
};

}  // namespace

void print_expr(const Expr& e, token::TokenStream& out) { syntax::visit(ExprPrinter{out}, e.value); }

}  // namespace loancast::syntax

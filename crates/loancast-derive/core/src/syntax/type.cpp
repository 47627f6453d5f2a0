#include "loancast/syntax/type.hpp"

#include "loancast/syntax/expr.hpp"
#include "parser.hpp"

namespace loancast::syntax {

Type* box_clone(const Type& t) { return new Type(t); }
void box_destroy(Type* t) noexcept { delete t; }
Type* box_make(Type&& t) { return new Type(std::move(t)); }

std::string_view type_kind_name(TypeKind k) {
    switch (k) {
#define LOANCAST_TYPE_KIND(Kind, Node) \
    case TypeKind::Kind:               \
        return #Kind;
#include "loancast/syntax/type_kinds.def"
#undef LOANCAST_TYPE_KIND
    }
    return "";
}

namespace parse {

namespace {

bool peek_dots3(const Parser& p) { return p.peek_punct2('.', '.') && p.peek_punct2('.', '.', 1); }

// After `dyn`: does a bound follow (edition 2018 and later), or is `dyn` a path (2015)?
bool dyn_starts_bounds(const Parser& p) {
    const TokenTree* t = p.peek(1);
    if (!t) return false;
    if (p.peek_lifetime(1) || t->is_group(Delimiter::none) || t->is_group(Delimiter::parenthesis))
        return true;
    if (t->is_punct('?') || t->is_punct('~')) return true;
    if (!t->is_ident()) return false;
    return !is_keyword(t->text) || t->is_ident("for") || t->is_ident("Self") || t->is_ident("self") ||
           t->is_ident("super") || t->is_ident("crate") || t->is_ident("const");
}

// `path + Bound + ...` without `dyn`: the bare trait object of edition 2015.
bool finish_bare_trait_object(Parser& p, TraitBound first, Type& out) {
    TypeTraitObject obj;
    obj.bounds.items.push_back(TypeParamBound{std::move(first)});
    while (p.peek() && p.peek()->is_punct('+')) {
        obj.bounds.seps.push_back(punct_of(p.bump()));
        if (!peek_bound_start(p)) break;
        TypeParamBound b;
        if (!parse_bound(p, b)) return false;
        obj.bounds.items.push_back(std::move(b));
    }
    out = std::move(obj);
    return true;
}

bool parse_bare_fn(Parser& p, std::optional<BoundLifetimes> lifetimes, Type& out) {
    TypeBareFn f;
    f.lifetimes = std::move(lifetimes);
    if (p.peek() && p.peek()->is_ident("unsafe")) f.unsafe_kw = ident_of(p.bump());
    if (p.peek() && p.peek()->is_ident("extern")) {
        f.extern_kw = ident_of(p.bump());
        if (p.peek() && p.peek()->is_literal()) {
            const TokenTree& l = p.bump();
            f.abi = Literal{l.text, l.span};
        }
    }
    if (!p.parse_keyword("fn", f.fn_kw)) return false;
    const TokenTree* g = p.peek();
    if (!g || !g->is_group(Delimiter::parenthesis)) return p.expected("`(`");
    f.paren = delim_of(*g);
    Parser::State saved;
    if (!p.enter(*g, saved)) return false;
    while (!p.at_end()) {
        std::vector<Attribute> attrs;
        if (!parse_outer_attrs(p, attrs)) return false;
        std::optional<Ident> name;
        std::optional<Punct> colon;
        const TokenTree* t = p.peek();
        if (t && (t->is_ident() || t->is_punct('_')) && p.peek(1) && p.peek(1)->is_punct(':') &&
            !p.peek_punct2(':', ':', 1)) {
            name = Ident{t->is_ident() ? t->text : std::string("_"), t->span};
            if (t->is_punct('_')) return p.fail(t->span, "expected identifier");
            p.bump();
            colon = punct_of(p.bump());
        }
        if (peek_dots3(p)) {
            BareVariadic v{std::move(attrs), std::move(name), colon, {}};
            for (Punct& d : v.dots) d = punct_of(p.bump());
            f.variadic = std::move(v);
            if (p.peek() && p.peek()->is_punct(',')) f.variadic_comma = punct_of(p.bump());
            break;
        }
        BareFnArg a{std::move(attrs), std::move(name), colon, {}};
        if (!parse_box_type(p, a.ty)) return false;
        f.inputs.items.push_back(std::move(a));
        if (p.at_end()) break;
        Punct comma;
        if (!p.parse_punct(',', comma)) return false;
        f.inputs.seps.push_back(comma);
    }
    if (!p.leave(saved)) return false;
    if (p.peek_punct2('-', '>')) {
        ReturnType r;
        if (!p.parse_rarrow(r.arrow) || !parse_box_type(p, r.ty, false)) return false;
        f.output = std::move(r);
    }
    out = std::move(f);
    return true;
}

bool parse_path_type(Parser& p, Type& out, bool allow_plus) {
    TypePath tp;
    if (!parse_qpath(p, tp.qself, tp.path, PathStyle::type)) return false;
    const TokenTree* t = p.peek();
    if (!tp.qself && t && t->is_punct('!') && !p.peek_punct2('!', '=') &&
        syntax::holds_alternative<Monostate>(tp.path.segments.items.back().arguments)) {
        TypeMacro m;
        m.path = std::move(tp.path);
        m.bang = punct_of(p.bump());
        const TokenTree* g = p.peek();
        if (!g || !g->is_group() || g->delimiter == Delimiter::none) return p.expected("`(`, `[` or `{`");
        m.tokens = p.bump();
        out = std::move(m);
        return true;
    }
    if (allow_plus && !tp.qself && t && t->is_punct('+')) {
        TraitBound b;
        b.path = std::move(tp.path);
        return finish_bare_trait_object(p, std::move(b), out);
    }
    out = std::move(tp);
    return true;
}

bool parse_group_type(Parser& p, const TokenTree& g, Type& out) {
    Parser::State saved;
    if (!p.enter(g, saved)) return false;
    Type inner;
    {
        SameLevel level(p);
        if (!parse_type(p, inner)) return false;
    }
    if (!p.leave(saved)) return false;
    TypePath* tp = inner.get<TypePath>();
    bool angle = p.peek() && p.peek()->is_punct('<') && !p.peek_punct2('<', '=');
    if (tp && (p.peek_punct2(':', ':') || angle)) {
        // `$ty::Assoc`, `$ty<T>`: the group's path goes on outside it.
        PathSegment& last = tp->path.segments.items.back();
        if (angle) {
            if (!syntax::holds_alternative<Monostate>(last.arguments))
                return p.fail(p.peek()->span, "unexpected token");
            tp->path.groups.push_back(PathGroup{delim_of(g), tp->path.segments.size(), true});
            AngleBracketedArgs a;
            if (!parse_angle_bracketed(p, a, false)) return false;
            last.arguments = std::move(a);
        } else {
            tp->path.groups.push_back(PathGroup{delim_of(g), tp->path.segments.size(), false});
        }
        if (!parse_path_continuation(p, tp->path, PathStyle::type)) return false;
        out = std::move(inner);
        return true;
    }
    out = TypeGroup{delim_of(g), Box<Type>(std::move(inner))};
    return true;
}

bool parse_bracket_type(Parser& p, const TokenTree& g, Type& out) {
    Parser::State saved;
    if (!p.enter(g, saved)) return false;
    Box<Type> elem;
    if (!parse_box_type(p, elem)) return false;
    if (p.at_end()) {
        out = TypeSlice{delim_of(g), std::move(elem)};
        return p.leave(saved);
    }
    TypeArray a;
    a.bracket = delim_of(g);
    a.elem = std::move(elem);
    if (!p.parse_punct(';', a.semi)) return false;
    Expr len;
    if (!parse_expr_in_context(p, len, false)) return false;
    a.len = Box<Expr>(std::move(len));
    out = std::move(a);
    return p.leave(saved);
}

bool parse_paren_type(Parser& p, const TokenTree& g, Type& out, bool allow_plus) {
    Parser::State saved;
    if (!p.enter(g, saved)) return false;
    TypeTuple tuple;
    tuple.paren = delim_of(g);
    if (p.at_end()) {
        out = std::move(tuple);
        return p.leave(saved);
    }
    Box<Type> first;
    if (!parse_box_type(p, first)) return false;
    if (p.at_end()) {
        if (!p.leave(saved)) return false;
        // `(Trait) + Send`: the parenthesised path was the first bound of a bare trait object.
        if (allow_plus && p.peek() && p.peek()->is_punct('+') && first->get<TypePath>() &&
            !first->get<TypePath>()->qself) {
            TraitBound b;
            b.paren = delim_of(g);
            b.path = std::move(first->get<TypePath>()->path);
            return finish_bare_trait_object(p, std::move(b), out);
        }
        out = TypeParen{delim_of(g), std::move(first)};
        return true;
    }
    tuple.elems.items.push_back(std::move(first));
    while (!p.at_end()) {
        Punct comma;
        if (!p.parse_punct(',', comma)) return false;
        tuple.elems.seps.push_back(comma);
        if (p.at_end()) break;
        Box<Type> t;
        if (!parse_box_type(p, t)) return false;
        tuple.elems.items.push_back(std::move(t));
    }
    out = std::move(tuple);
    return p.leave(saved);
}

}  // namespace

bool parse_box_type(Parser& p, Box<Type>& out, bool allow_plus) {
    Type t;
    if (!parse_type(p, t, allow_plus)) return false;
    out = Box<Type>(std::move(t));
    return true;
}

namespace {

// One function per form below: a recursive descent holds only the frames of the forms it goes
// through, not the locals of every form (unoptimised builds give each its own slot).

bool parse_bare_object_with_lifetime(Parser& p, Type& out) {
    // `'a + Trait`: a bare trait object that starts with its lifetime bound (2015).
    TypeTraitObject obj;
    if (!parse_bounds(p, obj.bounds, true)) return false;
    out = std::move(obj);
    return true;
}

bool parse_reference_type(Parser& p, Type& out) {
    TypeReference r;
    r.and_token = punct_of(p.bump());
    if (p.peek_lifetime()) {
        Lifetime l;
        if (!p.parse_lifetime(l)) return false;
        r.lifetime = std::move(l);
    }
    if (p.peek() && p.peek()->is_ident("mut")) r.mut_kw = ident_of(p.bump());
    if (!parse_box_type(p, r.elem, false)) return false;
    out = std::move(r);
    return true;
}

bool parse_ptr_type(Parser& p, Type& out) {
    TypePtr ptr;
    ptr.star = punct_of(p.bump());
    const TokenTree* m = p.peek();
    if (!m || !(m->is_ident("const") || m->is_ident("mut"))) return p.expected("`mut` or `const`");
    ptr.mutability = ident_of(p.bump());
    if (!parse_box_type(p, ptr.elem, false)) return false;
    out = std::move(ptr);
    return true;
}

bool parse_never_type(Parser& p, Type& out) {
    out = TypeNever{punct_of(p.bump())};
    return true;
}

bool parse_infer_type(Parser& p, Type& out) {
    out = TypeInfer{p.bump()};
    return true;
}

// `?Sized` and the like, a bare trait object.
bool parse_maybe_object(Parser& p, Type& out, bool allow_plus) {
    TypeTraitObject obj;
    if (!parse_bounds(p, obj.bounds, allow_plus)) return false;
    out = std::move(obj);
    return true;
}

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
    return p.expected("type");
}

bool parse_for_type(Parser& p, Type& out, bool allow_plus) {
    BoundLifetimes b;
    if (!parse_bound_lifetimes(p, b)) return false;
    if (p.peek() &&
        (p.peek()->is_ident("fn") || p.peek()->is_ident("unsafe") || p.peek()->is_ident("extern"))) {
        return parse_bare_fn(p, std::move(b), out);
    }
    TraitBound tb;
    tb.lifetimes = std::move(b);
    if (!peek_path_start(p)) return p.expected("trait bound");
    if (!parse_path(p, tb.path, PathStyle::type)) return false;
    if (!allow_plus) {
        TypeTraitObject obj;
        obj.bounds.items.push_back(TypeParamBound{std::move(tb)});
        out = std::move(obj);
        return true;
    }
    return finish_bare_trait_object(p, std::move(tb), out);
}

bool parse_impl_type(Parser& p, Type& out, bool allow_plus) {
    TypeImplTrait it;
    it.impl_kw = ident_of(p.bump());
    if (!peek_bound_start(p)) return p.expected("trait bound");
    if (!parse_bounds(p, it.bounds, allow_plus)) return false;
    out = std::move(it);
    return true;
}

bool parse_dyn_type(Parser& p, Type& out, bool allow_plus) {
    TypeTraitObject obj;
    obj.dyn_kw = ident_of(p.bump());
    if (!parse_bounds(p, obj.bounds, allow_plus)) return false;
    out = std::move(obj);
    return true;
}

bool parse_ident_type(Parser& p, const std::string& s, Type& out, bool allow_plus) {
    if (s == "_") return parse_infer_type(p, out);
    if (s == "fn" || s == "unsafe" || s == "extern") return parse_bare_fn(p, std::nullopt, out);
    if (s == "for") return parse_for_type(p, out, allow_plus);
    if (s == "impl") return parse_impl_type(p, out, allow_plus);
    if (s == "dyn" && dyn_starts_bounds(p)) return parse_dyn_type(p, out, allow_plus);
    if (is_keyword(s) && s != "Self" && s != "self" && s != "super" && s != "crate")
        return p.expected("type");
    return parse_path_type(p, out, allow_plus);
}

}  // namespace

bool parse_type(Parser& p, Type& out, bool allow_plus) {
    DepthGuard guard(p);
    if (!guard.ok) return false;
    const TokenTree* t = p.peek();
    if (!t) return p.expected("type");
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

struct TypePrinter {
    token::TokenStream& out;

    void operator()(const TypeArray& t) {
        token::TokenTree g = open_group(t.bracket);
        print_type(*t.elem, g.children);
        print_punct(t.semi, g.children);
        print_expr(*t.len, g.children);
        out.push_back(std::move(g));
    }
    void operator()(const TypeBareFn& t) {
        if (t.lifetimes) print_bound_lifetimes(*t.lifetimes, out);
        if (t.unsafe_kw) print_ident(*t.unsafe_kw, out);
        if (t.extern_kw) print_ident(*t.extern_kw, out);
        if (t.abi) print_literal(*t.abi, out);
        print_ident(t.fn_kw, out);
        token::TokenTree g = open_group(t.paren);
        print_punctuated(t.inputs, g.children, [](const BareFnArg& a, token::TokenStream& o) {
            print_attributes(a.attrs, o);
            if (a.name) print_ident(*a.name, o);
            if (a.colon) print_punct(*a.colon, o);
            print_type(*a.ty, o);
        });
        if (t.variadic) {
            print_attributes(t.variadic->attrs, g.children);
            if (t.variadic->name) print_ident(*t.variadic->name, g.children);
            if (t.variadic->colon) print_punct(*t.variadic->colon, g.children);
            for (const Punct& d : t.variadic->dots) print_punct(d, g.children);
            if (t.variadic_comma) print_punct(*t.variadic_comma, g.children);
        }
        out.push_back(std::move(g));
        if (t.output) print_return_type(*t.output, out);
    }
    void operator()(const TypeGroup& t) {
        token::TokenTree g = open_group(t.group);
        print_type(*t.elem, g.children);
        out.push_back(std::move(g));
    }
    void operator()(const TypeImplTrait& t) {
        print_ident(t.impl_kw, out);
        print_bounds(t.bounds, out);
    }
    void operator()(const TypeInfer& t) { out.push_back(t.underscore); }
    void operator()(const TypeMacro& t) {
        print_path(t.path, out);
        print_punct(t.bang, out);
        out.push_back(t.tokens);
    }
    void operator()(const TypeNever& t) { print_punct(t.bang, out); }
    void operator()(const TypeParen& t) {
        token::TokenTree g = open_group(t.paren);
        print_type(*t.elem, g.children);
        out.push_back(std::move(g));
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
        token::TokenTree g = open_group(t.bracket);
        print_type(*t.elem, g.children);
        out.push_back(std::move(g));
    }
    void operator()(const TypeTraitObject& t) {
        if (t.dyn_kw) print_ident(*t.dyn_kw, out);
        print_bounds(t.bounds, out);
    }
    void operator()(const TypeTuple& t) {
        token::TokenTree g = open_group(t.paren);
        print_punctuated(t.elems, g.children,
                         [](const Box<Type>& e, token::TokenStream& o) { print_type(*e, o); });
        out.push_back(std::move(g));
    }
    void operator()(const TypeVerbatim& t) { out.insert(out.end(), t.tokens.begin(), t.tokens.end()); }
};

}  // namespace

void print_type(const Type& t, token::TokenStream& out) { syntax::visit(TypePrinter{out}, t.value); }

}  // namespace loancast::syntax

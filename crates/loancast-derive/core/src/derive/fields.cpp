#include "loancast/derive/fields.hpp"

#include <utility>

#include "loancast/quote/quote.hpp"
#include "loancast/token/text.hpp"
#include "loancast/visitor/visitor.hpp"

namespace loancast::derive {

namespace {

using token::Delimiter;
using token::TokenStream;

// True when `s` starts a trait object or impl Trait (`dyn A + B`, `impl A + B`) with a `+` at
// its own level. `dyn::x` is a path of edition 2015, not a trait object.
bool starts_bounds_with_plus(const TokenStream& s) {
    if (s.empty() || !(s[0].is_ident("dyn") || s[0].is_ident("impl"))) return false;
    if (s.size() > 1 && s[1].is_punct(':')) return false;
    for (const token::TokenTree& t : s) {
        if (t.is_punct('+')) return true;
    }
    return false;
}

// rustc flattens the invisible groups a derive hands back, so `&'lc $t` with `$t` a
// `dyn A + B` would read as `(&'lc dyn A) + B`. Such a group is given parentheses instead,
// which keep its meaning; every other group stays as it came. Nesting is bounded by
// token::max_group_depth.
void parenthesize_grouped_bounds(TokenStream& s) {
    for (token::TokenTree& t : s) {
        if (!t.is_group()) continue;
        parenthesize_grouped_bounds(t.children);
        if (t.delimiter == Delimiter::none && starts_bounds_with_plus(t.children))
            t.delimiter = Delimiter::parenthesis;
    }
}

TokenStream printed(token::Arena& home, const syntax::Type& ty) {
    TokenStream out(home);
    syntax::print_type(ty, out);
    parenthesize_grouped_bounds(out);
    return out;
}

// `O: loancast::LoanCast<'lc, X>`
TokenStream conversion_predicate(token::Arena& home, const TokenStream& produced, const TokenStream& from,
                                 const TokenStream& crate_path) {
    quote::Builder p(home);
    p.tokens(produced)
        .punct(":")
        .tokens(crate_path)
        .code(quote::fixed<"::LoanCast<'lc,">)
        .tokens(from)
        .punct(">");
    return std::move(p).finish();
}

struct Unconvertible {
    const syntax::Type* at = nullptr;
    const char* message = nullptr;
};

// The first part of `t` that the value itself holds and no conversion can make: a `&mut`, or
// a `Box` of a trait object. Only the places that hold data are searched: references,
// tuples, arrays, slices and the type arguments of paths, but not `PhantomData`, which holds
// nothing, nor function pointers, bounds or qualified paths. Recursion follows the nesting of
// types, which the parser bounds.
Unconvertible find_unconvertible(const syntax::Type& t) {
    if (const auto* r = t.get<syntax::TypeReference>()) {
        if (r->mut_kw) return {&t, mut_reference_message.data()};
        return find_unconvertible(*r->elem);
    }
    if (const auto* g = t.get<syntax::TypeGroup>()) return find_unconvertible(*g->elem);
    if (const auto* p = t.get<syntax::TypeParen>()) return find_unconvertible(*p->elem);
    if (const auto* s = t.get<syntax::TypeSlice>()) return find_unconvertible(*s->elem);
    if (const auto* a = t.get<syntax::TypeArray>()) return find_unconvertible(*a->elem);
    if (const auto* tuple = t.get<syntax::TypeTuple>()) {
        for (const syntax::Box<syntax::Type>& e : tuple->elems.items) {
            if (Unconvertible u = find_unconvertible(*e); u.at) return u;
        }
        return {};
    }
    const auto* path = t.get<syntax::TypePath>();
    if (!path || path->qself || last_segment_is(*path, "PhantomData")) return {};
    for (const syntax::PathSegment& seg : path->path.segments.items) {
        const auto* args = syntax::get_if<syntax::AngleBracketedArgs>(&seg.arguments);
        if (!args) continue;
        for (const syntax::GenericArgument& a : args->args.items) {
            const auto* ty = syntax::get_if<syntax::Box<syntax::Type>>(&a.value);
            if (!ty) continue;
            if (&seg == &path->path.segments.items.back() && seg.ident.text == "Box" &&
                without_groups(**ty).kind() == syntax::TypeKind::TraitObject)
                return {&t, boxed_object_message.data()};
            if (Unconvertible u = find_unconvertible(**ty); u.at) return u;
        }
    }
    return {};
}

CompileError error_at(token::Arena& home, const syntax::Type& t, const char* message) {
    TokenStream tokens(home);
    syntax::print_type(t, tokens);
    const token::Span first = token::first_span(tokens).value_or(token::SpanTable::call_site());
    return CompileError::between(home, first, token::last_span(tokens).value_or(first), message);
}

class FieldPredicates {
public:
    FieldPredicates(const Sides& sides, token::List<TokenStream>& out) : sides_(sides), out_(out) {}

    // The predicate of a type that does not name the item: `O: LoanCast<'lc, S or O>`.
    void add(const syntax::Type& t, const visitor::ParamMentions& m) {
        token::Arena& home = sides_.home;
        TokenStream produced = printed(home, replace_lifetime(t, sides_.scope, sides_.produced));
        if (m.mentions_borrow) {
            out_.push_back(conversion_predicate(
                home, produced,
                printed(home, replace_lifetime_and_type(t, sides_.scope, sides_.source, sides_.produced)),
                sides_.crate_path));
        } else {
            out_.push_back(conversion_predicate(home, produced, produced, sides_.crate_path));
        }
    }

    // The predicates of the parts of `t` around the item. The item itself needs none: its
    // conversion is the impl being written, whose own predicates hold in its body.
    void around_item(const syntax::Type& t) {
        const visitor::ParamMentions m = visitor::check_type_for_parameters(t, sides_.scope);
        if (!m.mentions_type_param) return;
        if (!m.mentions_item) return add(t, m);
        if (const auto* p = t.get<syntax::TypePath>(); p && visitor::names_item(*p, sides_.scope)) return;
        Parts parts(*this);
        syntax::places::ConstSlots& slots = parts;
        syntax::visit([&](const auto& node) { syntax::places::children(slots, node); }, t.value);
    }

private:
    // Recursion follows the nesting of types, which the parser bounds.
    struct Parts final : syntax::places::ConstSlots {
        explicit Parts(FieldPredicates& self) : self(self) {}
        bool type(const syntax::Type& t) override {
            self.around_item(t);
            return true;
        }
        bool expr(const syntax::Expr&) override { return true; }
        bool lifetime(const syntax::Lifetime&) override { return true; }
        FieldPredicates& self;
    };

    const Sides& sides_;
    token::List<TokenStream>& out_;
};

}  // namespace

Result<FieldPlan> plan_field(const syntax::Field& field, const Sides& sides,
                             token::List<TokenStream>& predicates) {
    if (has_attr(field.attrs, "clone")) return FieldPlan{FieldPlan::How::clone, {}, {}};
    if (Unconvertible u = find_unconvertible(field.ty); u.at) return error_at(sides.home, *u.at, u.message);

    const visitor::ParamMentions m = visitor::check_type_for_parameters(field.ty, sides.scope);
    if (!m.mentions_type_param && !m.mentions_borrow && !m.mentions_item) return FieldPlan{};

    FieldPlan plan{
        FieldPlan::How::convert, printed(sides.home, replace_lifetime(field.ty, sides.scope, sides.produced)),
        printed(sides.home, replace_lifetime_and_type(field.ty, sides.scope, sides.source, sides.produced))};
    FieldPredicates p(sides, predicates);
    if (m.mentions_item) {
        p.around_item(field.ty);
    } else if (m.mentions_type_param) {
        predicates.push_back(conversion_predicate(
            sides.home, plan.produced, m.mentions_borrow ? plan.source : plan.produced, sides.crate_path));
    }
    return plan;
}

std::size_t field_expression_size(const FieldPlan& plan, std::size_t source_size,
                                  const TokenStream& crate_path) {
    // The fixed tokens of a conversion: `<`, `as`, `::LoanCast<'lc,`, `>>::loan_cast` and the
    // argument's group; of a clone `.clone()`; of a copy at most `*`.
    switch (plan.how) {
        case FieldPlan::How::clone:
            return source_size + 3;
        case FieldPlan::How::copy:
            return source_size + 1;
        case FieldPlan::How::convert:
            return plan.produced.size() + plan.source.size() + crate_path.size() + 15;
    }
    return 0;
}

void write_field_expression(FieldPlan plan, FieldAccess source, const TokenStream& crate_path,
                            quote::Builder& b) {
    switch (plan.how) {
        case FieldPlan::How::clone:
            b.tokens(std::move(source.tokens)).spanned(source.at, [](quote::Builder& at) {
                at.code(quote::fixed<".clone()">);
            });
            break;
        case FieldPlan::How::copy:
            if (source.reference) b.spanned(source.at, [](quote::Builder& at) { at.punct("*"); });
            b.tokens(std::move(source.tokens));
            break;
        case FieldPlan::How::convert:
            b.punct("<")
                .tokens(std::move(plan.produced))
                .ident("as")
                .tokens(crate_path)
                .code(quote::fixed<"::LoanCast<'lc,">);
            b.tokens(std::move(plan.source));
            b.code(quote::fixed<">>::loan_cast">);
            // The argument is the source itself, borrowed if it is not a reference.
            if (!source.reference) {
                TokenStream arg(b.home());
                arg.reserve(source.tokens.size() + 1);
                token::append_punct(arg, '&', token::Spacing::alone, token::SpanTable::call_site());
                for (token::TokenTree& t : source.tokens) arg.push_back(std::move(t));
                source.tokens = std::move(arg);
            }
            b.group_of(token::Delimiter::parenthesis, std::move(source.tokens));
            break;
    }
}

}  // namespace loancast::derive

#include "loancast/derive/write.hpp"

#include <utility>

#include "loancast/derive/fields.hpp"
#include "loancast/quote/quote.hpp"

namespace loancast::derive {

namespace {

using token::TokenStream;

// `Name<'lc, A, B` (or without the lifetime), the closing `>` left to the caller: it is `>>`
// where the type closes the trait's argument list too.
void write_type_open(quote::Builder& b, const syntax::Ident& name, const TypeArgs& args) {
    TokenStream n(b.home());
    syntax::print_ident(name, n);
    b.tokens(std::move(n)).punct("<");
    if (args.lifetime) b.lifetime(*args.lifetime).punct(",");
    b.list(args.args, ",");
}

// The trees of a list of streams with a separator after each.
std::size_t list_size(const token::List<TokenStream>& items) {
    std::size_t n = 0;
    for (const TokenStream& item : items) n += item.size() + 1;
    return n;
}

// Past this many fields a struct reads its fields in place instead of binding them in a match:
// rustc's borrow checker pays for each binding at every point it is live, which grows with the
// square of the field count (5 GB for 20,000 fields, against 0.5 GB read in place).
constexpr std::size_t max_bound_fields = 64;

// How the field `f` of the source is read: in place (`this.x`, at the field's type), or through
// its binding in a match arm. A copy or a clone is located at the field's type, its binding
// included; a conversion is written at the call site, its types keeping the field's spans.
FieldAccess access_of(const structure::BindingInfo& f, const FieldPlan& field, bool in_place,
                      token::SpanTable& spans) {
    if (in_place) {
        const token::Span at = f.at_type(spans);
        return FieldAccess{f.place_in(spans.arena(), "this", at), false, at};
    }
    FieldAccess binding{TokenStream(spans.arena()), true};
    binding.tokens.push_back(structure::binding_ident(spans.arena(), f.position));
    if (field.how != FieldPlan::How::convert) {
        binding.at = f.at_type(spans);
        binding.tokens.front() = structure::located_binding_ident(spans.arena(), f.position, binding.at);
    }
    return binding;
}

// The match on `*this`, one arm a variant binding its fields; or for a large struct, the
// struct built from its fields read in place.
TokenStream fn_body(Plan& plan, token::SpanTable& spans) {
    const structure::Walker& walker = *plan.walker;
    const bool in_place = walker.variants().size() == 1 && !walker.variants().front().prefix() &&
                          walker.variants().front().bindings().size() > max_bound_fields;
    // `this.x` is three trees, a binding one.
    const std::size_t source_size = in_place ? 3 : 1;
    // Each field's plan is written once, so its tokens move into the body.
    auto construct = [&](const structure::VariantInfo& v) {
        token::List<FieldPlan>& fields = plan.fields[static_cast<std::size_t>(&v - walker.variants().data())];
        return v.construct_in_place(
            [&](const structure::BindingInfo& f) {
                return field_expression_size(fields[f.position], source_size, plan.crate_path);
            },
            [&](const structure::BindingInfo& f, quote::Builder& out) {
                FieldPlan& field = fields[f.position];
                write_field_expression(std::move(field), access_of(f, field, in_place, spans),
                                       plan.crate_path, out);
            });
    };
    if (in_place) return construct(walker.variants().front());
    TokenStream arms = walker.match_arms(spans, construct);
    quote::Builder b(spans.arena());
    b.code(quote::fixed<"match *this">).group_of(token::Delimiter::brace, std::move(arms));
    return std::move(b).finish();
}

}  // namespace

TokenStream write_impl(Plan plan, token::SpanTable& spans) {
    const bool borrowing = plan.kind == Plan::Kind::borrowing;
    // Room for the whole impl but its body's group, the predicates most of it: growing by
    // doubling would move every tree again. The fixed trees and the two type openings' names,
    // lifetimes and `<` come to 32 at most.
    quote::Builder b(spans.arena(), token::SpanTable::call_site(),
                     32 + list_size(plan.params) + plan.crate_path.size() + list_size(plan.source.args) +
                         list_size(plan.produced.args) + list_size(plan.predicates));
    if (borrowing) {
        b.code(quote::fixed<"impl<'lc, 'lc_inner,">);
    } else {
        b.code(quote::fixed<"impl<'lc,">);
    }
    b.list(plan.params, ",");
    b.punct(">").tokens(plan.crate_path).code(quote::fixed<"::LoanCast<'lc,">);
    write_type_open(b, plan.name, plan.source);
    b.code(quote::fixed<">> for">);
    write_type_open(b, plan.name, plan.produced);
    b.code(quote::fixed<"> where">);
    if (borrowing) {
        for (TokenStream& p : plan.predicates) b.tokens(std::move(p)).punct(",");
    } else {
        b.list(plan.predicates, ",");
    }
    b.braces([&](quote::Builder& body) {
        if (!borrowing) {
            body.code(quote::fixed<"fn loan_cast(this: &'lc Self) -> Self">);
            // Located at the item's name, which rustc then reports a type that is not `Copy`
            // (or not `Clone`) at; `this` still names the parameter.
            body.braces([&](quote::Builder& expr) {
                expr.spanned(spans.located_at(plan.name.span), [&](quote::Builder& at) {
                    if (plan.clone) {
                        at.code(quote::fixed<"this.clone()">);
                    } else {
                        at.code(quote::fixed<"*this">);
                    }
                });
            });
            return;
        }
        body.code(quote::fixed<"fn loan_cast">);
        body.parens([&](quote::Builder& sig) {
            sig.code(quote::fixed<"this: &'lc">);
            write_type_open(sig, plan.name, plan.source);
            sig.punct(">");
        });
        body.code(quote::fixed<"-> Self">);
        body.group_of(token::Delimiter::brace, fn_body(plan, spans));
    });
    return std::move(b).finish();
}

}  // namespace loancast::derive

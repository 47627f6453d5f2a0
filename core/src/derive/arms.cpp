#include "loancast/derive/arms.hpp"

#include <utility>

#include "loancast/derive/rewrite.hpp"
#include "loancast/quote.hpp"
#include "loancast/visitor.hpp"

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
        if (t.delimiter == Delimiter::none && starts_bounds_with_plus(t.children)) t.delimiter = Delimiter::parenthesis;
    }
}

TokenStream printed_field_type(const syntax::Type& ty) {
    TokenStream out;
    syntax::print_type(ty, out);
    parenthesize_grouped_bounds(out);
    return out;
}

}  // namespace

TokenStream field_expression(const syntax::Field& field, std::size_t position, const MayBorrowTable& table,
                             WherePredicates& predicates) {
    quote::Builder b;
    if (has_attr(field.attrs, "clone")) {
        b.token(structure::binding_ident(position)).code(".clone()");
        return std::move(b).finish();
    }
    const TokenStream out_ty = printed_field_type(replace_lifetime(field.ty, custom_lt("'lc")));
    const TokenStream src_ty = printed_field_type(replace_lifetime_and_type(field.ty, custom_lt("'lc_inner"), table));
    const visitor::ParamMentions mentions = visitor::check_type_for_parameters(field.ty, table);

    if (mentions.mentions_type_param) {
        quote::Builder p;
        p.tokens(out_ty).code(": loancast::LoanCast<'lc,").tokens(mentions.mentions_borrow ? src_ty : out_ty).punct(">");
        predicates.push_back(std::move(p).finish());
    }
    if (!mentions.mentions_type_param && !mentions.mentions_borrow) {
        b.punct("*").token(structure::binding_ident(position));
        return std::move(b).finish();
    }
    b.punct("<").tokens(out_ty).code("as loancast::LoanCast<'lc,").tokens(src_ty).code(">>::loan_cast");
    b.parens([&](quote::Builder& arg) { arg.token(structure::binding_ident(position)); });
    return std::move(b).finish();
}

TokenStream borrowing_match_arms(const structure::Walker& walker, const MayBorrowTable& table,
                                 WherePredicates& predicates, token::SpanTable& spans) {
    return walker.match_arms(spans, [&](const structure::VariantInfo& v) {
        return v.construct_with([&](const structure::BindingInfo& f) {
            return field_expression(*f.field, f.position, table, predicates);
        });
    });
}

}  // namespace loancast::derive

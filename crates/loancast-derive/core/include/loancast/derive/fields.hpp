// Field by field: how each field of the result is made from its binding, the where-predicates
// that conversion needs, and the expression that makes it.
//
//   #[loancast(clone)]                  B.clone()
//   mentions nothing of the item        *B
//   mentions a borrow, a parameter,     <O as loancast::LoanCast<'lc, S>>::loan_cast(B)
//   or the item itself
//
// where O is the field's type in the result and S in the source (rewrite.hpp). A field that
// mentions a type parameter adds `O: loancast::LoanCast<'lc, S>`, or `O: loancast::LoanCast<'lc,
// O>` when it mentions no borrow. A field that names the item itself (`Vec<Self>`) cannot have
// that predicate, which would make the impl require itself: it gets one for each part of its
// type around the item that mentions a parameter (`(Self, U)` gives the one of `U`) instead.
#pragma once

#include <cstddef>

#include "loancast/derive/plan.hpp"
#include "loancast/derive/rewrite.hpp"
#include "loancast/quote/quote.hpp"
#include "loancast/token/text.hpp"

namespace loancast::derive {

// The errors at a field that no conversion can make.
inline constexpr token::Str mut_reference_message =
    "derive(LoanCast) cannot convert a `&mut` reference: a loan of the source is shared, and no "
    "unique reference can be made from it; use a shared reference `&` instead";
inline constexpr token::Str boxed_object_message =
    "derive(LoanCast) cannot convert a boxed trait object: nothing can build a new one from a "
    "borrow of it; mark the field `#[loancast(clone)]` if its type can be cloned, or change its "
    "type (`&'a dyn Trait` converts)";

// Both sides of the implementation, for one call, and the path of the trait's crate
// (`loancast`, or what `#[loancast(crate = "...")]` names); what is written is made in `home`.
struct Sides {
    const Scope& scope;
    const Side& produced;
    const Side& source;
    const token::TokenStream& crate_path;
    token::Arena& home;
};

// How `field` is made, its predicates appended to `predicates` (each without its trailing `,`,
// in the order met, never merged); or a compile error at a part of its type that no
// conversion can make from a shared borrow (`&mut`, a boxed trait object).
Result<FieldPlan> plan_field(const syntax::Field& field, const Sides& sides,
                             token::List<token::TokenStream>& predicates);

// How a field of the source is reached: a binding of a match arm (a reference), or the field
// itself (`this.x`), which a large struct reads in place so that no binding lives across the
// others (rustc's borrow checker pays for every binding at every point it is live).
// A copy's `*` and a clone's `.clone()` carry `at`: the field's type (BindingInfo::at_type)
// where a copy or clone is written, so that rustc reports a field that is not `Copy` or not
// `Clone` there.
struct FieldAccess {
    token::TokenStream tokens;
    bool reference = true;
    token::Span at = token::SpanTable::call_site();
};

// The expression that makes a field of the result from `source`, written at the end of `out`,
// the trait named through `crate_path`. The plan's and the access's tokens move into it.
// `field_expression_size` is how many trees it writes for a source of `source_size` trees.
void write_field_expression(FieldPlan plan, FieldAccess source, const token::TokenStream& crate_path,
                            quote::Builder& out);
std::size_t field_expression_size(const FieldPlan& plan, std::size_t source_size,
                                  const token::TokenStream& crate_path);
// The same as a stream of its own. Inline: the derive writes in place, so only its users compile it.
inline token::TokenStream field_expression(token::Arena& home, FieldPlan plan, FieldAccess source,
                                           const token::TokenStream& crate_path) {
    // A conversion outgrows a builder's first room; growing would move its tokens again.
    quote::Builder b(home, token::SpanTable::call_site(),
                     field_expression_size(plan, source.tokens.size(), crate_path));
    write_field_expression(std::move(plan), std::move(source), crate_path, b);
    return std::move(b).finish();
}

}  // namespace loancast::derive

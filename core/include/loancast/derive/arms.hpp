// The match arms of the borrowing implementation: per variant, the source bound field by field
// by reference, and the same variant rebuilt from one expression per field. Each field is
// cloned, copied or converted through the trait, and may add one where-predicate.
#pragma once

#include <cstddef>
#include <vector>

#include "loancast/derive/attrs.hpp"
#include "loancast/structure/walker.hpp"

namespace loancast::derive {

// Each entry is one predicate's tokens, without its trailing `,`. Entries are appended in the
// order fields are met and never merged: two fields of the same type give two equal entries.
using WherePredicates = std::vector<token::TokenStream>;

// The expression that makes field `position` of the result from its binding, appending at
// most one predicate:
//   #[loancast(clone)]                 B.clone()
//   mentions nothing                   *B
//   mentions a borrow or a parameter   <O as loancast::LoanCast<'lc, S>>::loan_cast(B)
// where O is the declared type with every lifetime `'lc`, S with every lifetime `'lc_inner`
// and every may-borrow parameter replaced by its C-side name. A field that mentions a type
// parameter adds `O: loancast::LoanCast<'lc, S>`, or `O: loancast::LoanCast<'lc, O>` when it
// mentions no borrow.
token::TokenStream field_expression(const syntax::Field& field, std::size_t position, const MayBorrowTable& table,
                                    WherePredicates& predicates);

// Every variant's arm, one after another with no comma between them: the predicates come
// variant by variant, field by field.
token::TokenStream borrowing_match_arms(const structure::Walker& walker, const MayBorrowTable& table,
                                        WherePredicates& predicates, token::SpanTable& spans);

}  // namespace loancast::derive

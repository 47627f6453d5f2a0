// The generator: from a parsed item to the one implementation of `loancast::LoanCast` it gets,
// or to the compile error (or, for a union, the failed derive) that refuses it.
//
// The driver gathers the impl type parameters, their names, the lifetime count, the variant
// walker and the may-borrow table, reports the errors that concern the item as a whole, then
// writes the copy-through implementation itself or hands over to the borrowing one.
#pragma once

#include <cstddef>
#include <vector>

#include "loancast/derive.hpp"
#include "loancast/derive/attrs.hpp"
#include "loancast/structure/walker.hpp"
#include "loancast/syntax/item.hpp"

namespace loancast::derive {

inline constexpr std::string_view multiple_lifetimes_message = "derive(LoanCast) cannot have multiple lifetime parameters";

// What the borrowing implementation is written from. The walker points into the parsed item,
// which outlives the hand-over.
struct Handover {
    syntax::Ident name;                             // the item's name, with its input span
    std::vector<syntax::TypeParam> impl_params;     // the item's type parameters, defaults dropped
    std::vector<syntax::Ident> param_names;         // their names, in the same order
    std::size_t lifetime_count = 0;                 // 0 or 1
    structure::Walker walker;
    MayBorrowTable table;
    bool borrow_present = false;                    // some parameter is a may-borrow one
};

// The whole derive for a parsed item: the implementation's tokens, a compile error's tokens,
// or a panic message for a union.
Output lc_derive_impl(const syntax::ParsedItem& item, token::SpanTable& spans);

// An impl type parameter as the implementations print it: its attributes but the `loancast`
// helper ones, its name, and `:` with the bounds only when there are bounds left.
void print_impl_type_param(const syntax::TypeParam& p, token::TokenStream& out);

}  // namespace loancast::derive

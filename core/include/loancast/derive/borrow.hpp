// The borrowing implementation: `LoanCast<'lc, Item<'lc_inner, ..C-side..>> for Item<'lc, ..>`,
// built by matching on the source value and converting it field by field.
#pragma once

#include "loancast/derive/generate.hpp"

namespace loancast::derive {

token::TokenStream write_borrowing_impl(const Handover& h, token::SpanTable& spans);

}  // namespace loancast::derive

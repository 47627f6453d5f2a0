// The derive's entry as the core sees it: input tokens in, the implementation's tokens out,
// or the reason there is none. The C ABI alone turns that reason into what rustc sees.
#pragma once

#include <cstddef>

#include "loancast/syntax/node.hpp"
#include "loancast/token/error.hpp"
#include "loancast/token/token.hpp"

namespace loancast::derive {

// `#[derive(LoanCast)]` on the item `input`: the implementation's tokens, or the error that
// refuses the item (for a union one that fails the derive as a whole). Derived spans are added
// to `spans`. The call recurses as deep as the item nests, up to `nesting_limit` levels (see
// syntax::max_nesting); past it the error is marked `too_deep`.
Result<token::TokenStream> lc_derive(const token::TokenStream& input, token::SpanTable& spans,
                                     std::size_t nesting_limit = syntax::max_nesting);
// The same, the input's trees freed once the item is parsed: the parsed item holds its own, and
// the implementation can be twice as large again (each field type is written twice).
Result<token::TokenStream> lc_derive(token::TokenStream&& input, token::SpanTable& spans,
                                     std::size_t nesting_limit = syntax::max_nesting);

}  // namespace loancast::derive

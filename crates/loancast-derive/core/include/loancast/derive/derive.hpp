// The derive's entry as the core sees it: input tokens in, the implementation's tokens out,
// or the reason there is none.
#pragma once

#include <optional>
#include <string>

#include "loancast/syntax/node.hpp"
#include "loancast/token/error.hpp"
#include "loancast/token/token.hpp"

namespace loancast::derive {

struct Output {
    token::TokenStream tokens;  // the implementation
    // Set when the input is refused; the host turns it into `compile_error!` invocations.
    std::optional<CompileError> error;
    // Set when the derive fails as a whole; the host reports it as a failed derive (a panic).
    std::optional<std::string> panic;

    // What rustc is handed back when there is no panic: the implementation, or the error's
    // `compile_error!` invocations.
    token::TokenStream to_tokens() const { return error ? error->to_tokens() : tokens; }
};

// `#[derive(LoanCast)]` on the item `input`. Derived spans are added to `spans`. The call
// recurses as deep as the item nests, up to `nesting_limit` levels (see syntax::max_nesting);
// past it the error is marked `too_deep`.
Output lc_derive(const token::TokenStream& input, token::SpanTable& spans,
                 std::size_t nesting_limit = syntax::max_nesting);

}  // namespace loancast::derive

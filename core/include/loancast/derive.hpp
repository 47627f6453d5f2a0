// The derive's entry as the core sees it: input tokens in, output tokens (or a panic) out.
#pragma once

#include <optional>
#include <string>

#include "loancast/token.hpp"

namespace loancast::derive {

struct Output {
    token::TokenStream tokens;
    // Set when the derive fails as a whole; the host reports it as a failed derive (a panic).
    std::optional<std::string> panic;
};

// `#[derive(LoanCast)]` on the item `input`. Derived spans are added to `spans`.
Output lc_derive(const token::TokenStream& input, token::SpanTable& spans);

}  // namespace loancast::derive

// What the C ABI hands back for an error, here alone: the compile errors rustc reports at their
// spans, or the message of a derive that fails as a whole, which the shim panics with. Tools
// and tests that show what rustc is handed use these too.
#pragma once

#include "loancast/token/error.hpp"
#include "loancast/token/optional.hpp"
#include "loancast/token/text.hpp"
#include "loancast/token/token.hpp"

namespace loancast {

// `::core::compile_error!{"text"}` per message, in order: `::`, `core`, `::`, `compile_error`
// and `!` carry the start span, the brace group and the literal the end span.
// Made in `home`.
token::TokenStream compile_error_tokens(token::Arena& home, const CompileError& error);

// The failure message of an error that fails the derive: its messages' texts, one a line.
token::Text failure_message(const CompileError& error);

// What rustc is handed back for a derive's result: tokens (the implementation, or the compile
// errors' invocations), or the failure message of a derive that fails as a whole.
struct Reply {
    token::TokenStream tokens;
    token::Optional<token::Text> failure;
};
Reply reply_of(token::Arena& home, Result<token::TokenStream> derived);

}  // namespace loancast

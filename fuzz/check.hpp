// What every fuzz target asserts of the core's answers. A violation traps, which libFuzzer
// reports as a crash with the input that caused it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "loancast/capi/capi.h"
#include "loancast/token/token.hpp"

namespace loancast::fuzz {

// Stops the run: the input shows a fault.
[[noreturn]] void fault(const char* what);

// Tokens rustc can be handed: identifiers valid (or `$crate` from the input), punctuation a
// Rust `Punct`, every literal the text of exactly one literal token.
void check_tokens(const token::TokenStream& tokens);

// An answer of the C ABI to `request`: a buffer that decodes (groups balanced, every span an
// entry in range, every reference to a literal one of the request's), with a message when it
// is a failure and well-formed tokens otherwise. Frees it.
void check_answer(loancast_buffer answer, const std::uint8_t* request, std::size_t len);

// The derive of `tokens`, lexed into `spans`, through the C ABI, its answer checked.
void check_derive(const token::SpanTable& spans, token::TokenStream tokens);

}  // namespace loancast::fuzz

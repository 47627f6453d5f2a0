// Token helpers the C++ tests and the fuzz targets share; no test framework here.
#pragma once

#include <cstdint>
#include <vector>

#include "loancast/token/token.hpp"

namespace loancast::test {

// Turns every `$( ... )` of `s` into a none-delimited group of the tokens inside.
void make_invisible(token::TokenStream& s);

// The span id of every token in print order, group delimiters included.
std::vector<std::uint32_t> span_ids(const token::TokenStream& s);

// The C ABI's derive request for `tokens`, whose spans are input spans of `spans`.
std::vector<std::uint8_t> derive_request(const token::SpanTable& spans, token::TokenStream tokens);

// Token equality including every span (`token::same_tokens` ignores spans).
bool same_spans(const token::TokenStream& a, const token::TokenStream& b);

}  // namespace loancast::test

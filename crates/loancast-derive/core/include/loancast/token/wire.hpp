// The codec of the wire format documented in capi.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loancast/token/error.hpp"
#include "loancast/token/token.hpp"

namespace loancast::wire {

using Bytes = std::vector<std::uint8_t>;

// The format's version and request kinds (capi.h names them for C, and checks they agree).
inline constexpr std::uint8_t format_version = 2;
inline constexpr std::uint8_t request_derive = 0;
inline constexpr std::uint8_t request_echo = 1;

struct Request {
    std::uint8_t kind = 0;
    token::TokenStream stream;
};

// Decodes a request, with groups nested at most `group_limit` deep. Input span k becomes table
// entry k + 1 (entry 0 is the call site), in order, before any other entry. A malformed buffer
// is an error that fails the derive (its message says what is wrong); groups nested past the
// limit, which rustc accepts, are a compile error (`too_deep`) at the open delimiter of the
// first group past it.
Result<Request> decode_request(const std::uint8_t* data, std::size_t len, token::SpanTable& spans,
                               std::size_t group_limit = token::max_group_depth);

// The shim's side, for tests and tools: spans are written as the host numbers of their table
// entries, which must all be input spans.
Bytes encode_request(const token::SpanTable& spans, const Request& request);

Bytes encode_response(const token::SpanTable& spans, const token::TokenStream& stream);
Bytes encode_failure(std::string_view message);

// A decoded response: tokens, or the message of a failed derive.
struct Response {
    token::TokenStream stream;
    std::optional<std::string> failure;
};

// Decodes a response, its spans rebuilt in `spans` from its entries; a malformed buffer is an
// error as for a request.
Result<Response> decode_response(const std::uint8_t* data, std::size_t len, token::SpanTable& spans);

}  // namespace loancast::wire

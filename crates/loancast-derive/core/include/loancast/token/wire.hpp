// The codec of the wire format documented in capi.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loancast/token/token.hpp"

namespace loancast::wire {

using Bytes = std::vector<std::uint8_t>;

// The format's version and request kinds (capi.h names them for C, and checks they agree).
inline constexpr std::uint8_t format_version = 1;
inline constexpr std::uint8_t request_derive = 0;
inline constexpr std::uint8_t request_echo = 1;

struct Request {
    std::uint8_t kind = 0;
    token::TokenStream stream;
    // Set when groups nest deeper than the decoder's limit: the open delimiter of the first
    // group past it. The stream then stops there, and the answer is a compile error.
    std::optional<token::Span> too_deep;
};

// Decodes a request, with groups nested at most `group_limit` deep. Input span k becomes table
// entry k + 1 (entry 0 is the call site), in order, before any other entry. Returns an error
// text for a malformed buffer, empty on success.
std::string decode_request(const std::uint8_t* data, std::size_t len, token::SpanTable& spans, Request& out,
                           std::size_t group_limit = token::max_group_depth);

// The shim's side, for tests and tools: spans are written as the host numbers of their table
// entries, which must all be input spans.
Bytes encode_request(const token::SpanTable& spans, const Request& request);

Bytes encode_response(const token::SpanTable& spans, const token::TokenStream& stream);
Bytes encode_failure(std::string_view message);

// Decodes a response into `spans` (rebuilt from its entries) and `stream`, or `failure`.
// Returns an error text for a malformed buffer, empty on success.
std::string decode_response(const std::uint8_t* data, std::size_t len, token::SpanTable& spans,
                            token::TokenStream& stream, std::string& failure, bool& failed);

}  // namespace loancast::wire

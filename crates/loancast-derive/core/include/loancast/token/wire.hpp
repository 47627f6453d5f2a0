// The codec of the wire format documented in capi.h.
#pragma once

#include <cstdint>

#include "loancast/token/error.hpp"
#include "loancast/token/optional.hpp"
#include "loancast/token/text.hpp"
#include "loancast/token/token.hpp"

namespace loancast::wire {

using Bytes = token::List<std::uint8_t>;

// The format's version and request kinds (capi.h names them for C, and checks they agree).
inline constexpr std::uint8_t format_version = 3;
inline constexpr std::uint8_t request_derive = 0;
inline constexpr std::uint8_t request_echo = 1;

// A literal of at least this many bytes that an answer gives back as the request had it is
// sent as a reference to the request's literal (capi.h): the shim keeps such literals and hands
// them back, so a long literal that a type's copies repeat crosses the bridge once.
inline constexpr std::size_t shared_literal_bytes = 64;

// One such literal of a request: its host span number and its text, a view into the request.
struct SharedLiteral {
    std::uint32_t host = 0;
    token::Str text;
};
using SharedLiterals = token::List<SharedLiteral>;

struct Request {
    std::uint8_t kind = 0;
    token::TokenStream stream;
    // Its literals of shared_literal_bytes or more, by host number in increasing order (none
    // when a request numbers them otherwise, which no shim does); valid while its bytes are.
    SharedLiterals shared;
};

// Decodes a request, with groups nested at most `group_limit` deep. Input span k becomes table
// entry k + 1 (entry 0 is the call site), in order, before any other entry. A malformed buffer
// is an error that fails the derive (its message says what is wrong); groups nested past the
// limit, which rustc accepts, are a compile error (`too_deep`) at the open delimiter of the
// first group past it.
Result<Request> decode_request(const std::uint8_t* data, std::size_t len, token::SpanTable& spans,
                               std::size_t group_limit = token::max_group_depth);

// The trees of a request's stream, counted without building them: every level of nesting, of
// groups or of syntax, takes at least one tree, so this bounds how deep a call on the request
// recurses. A malformed buffer counts what it holds; decode_request refuses it.
std::size_t request_trees(const std::uint8_t* data, std::size_t len);

// The shim's side, for tests and tools: spans are written as the host numbers of their table
// entries, which must all be input spans.
Bytes encode_request(const token::SpanTable& spans, const Request& request);

// With `shared`, the request's long literals: those given back unchanged at their own span are
// sent as references.
Bytes encode_response(const token::SpanTable& spans, const token::TokenStream& stream,
                      const SharedLiterals* shared = nullptr);
Bytes encode_failure(token::Str message);

// A decoded response: tokens, or the message of a failed derive.
struct Response {
    token::TokenStream stream;
    token::Optional<token::Text> failure;
};

// Decodes a response, its spans rebuilt in `spans` from its entries; a malformed buffer is an
// error as for a request. References to the request's literals are resolved in `shared`, the
// request's (a reference without them is malformed).
Result<Response> decode_response(const std::uint8_t* data, std::size_t len, token::SpanTable& spans,
                                 const SharedLiterals* shared = nullptr);

}  // namespace loancast::wire

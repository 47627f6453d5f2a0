// placeholder until the codec lands
#include "loancast/wire.hpp"
namespace loancast::wire {
std::string decode_request(const std::uint8_t*, std::size_t, token::SpanTable&, Request&) { return "codec missing"; }
Bytes encode_request(const token::SpanTable&, const Request&) { return {}; }
Bytes encode_response(const token::SpanTable&, const token::TokenStream&) { return {}; }
Bytes encode_failure(std::string_view) { return {}; }
// None of the output arguments is written: the stream, string and flag keep the values the caller
// gave them, and the returned text is the whole answer.
std::string decode_response(const std::uint8_t*, std::size_t, token::SpanTable&, token::TokenStream&, std::string&, bool&) { return "codec missing"; }
}  // namespace loancast::wire

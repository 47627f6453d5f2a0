#include "loancast/token/wire.hpp"

#include <utility>

#include "wire_codec.hpp"

namespace loancast::wire {

namespace {

using namespace codec;

// The request's kind, spans and stream, into `out`.
Fault read_request(Reader r, SpanTable& spans, std::size_t group_limit, Request& out) {
    std::uint8_t version = 0;
    std::uint32_t count = 0;
    if (!r.u8(version) || !r.u8(out.kind) || !r.u32(count)) return Fault{"truncated"};
    if (version != format_version) return numbered("unsupported wire version ", version);
    if (out.kind != request_derive && out.kind != request_echo)
        return numbered("unknown request kind ", out.kind);
    // Every input span fills a 4-byte field of the stream; checked so a bad count cannot make
    // the table below grow without bound.
    if (count > r.left() / 4) return numbered("input span count ", count, " exceeds the request");
    const auto first = static_cast<std::uint32_t>(spans.size());
    for (std::uint32_t k = 0; k < count; ++k) spans.input(k);
    out.stream = TokenStream(spans.arena());
    return decode_stream(r, SpanMap{first, count}, Direction::request, Shared{nullptr, 0, &out.shared},
                         out.stream, group_limit);
}

}  // namespace

std::size_t request_trees(const std::uint8_t* data, std::size_t len) {
    constexpr std::size_t header = 6;  // version, kind, input_span_count
    std::size_t trees = 0;
    std::size_t i = header;
    while (i < len) {
        const std::uint8_t tag = data[i++];
        if (tag == tag_end) continue;
        ++trees;
        if (tag == tag_group) {
            i += 13;  // delimiter, span, open, close
        } else if (tag == tag_punct_alone || tag == tag_punct_joint) {
            i += 5;  // span, char
        } else if (len - i >= 8) {
            // An ident or a literal: span, length, bytes.
            const std::uint32_t n = get_u32(data + i + 4);
            i += 8;
            if (len - i < n) break;
            i += n;
        } else {
            break;
        }
    }
    return trees;
}

Result<Request> decode_request(const std::uint8_t* data, std::size_t len, SpanTable& spans,
                               std::size_t group_limit) {
    Request request;
    const Fault f = read_request(Reader(data, len), spans, group_limit, request);
    if (f) return error_of(spans.arena(), f);
    return request;
}

Bytes encode_response(const SpanTable& spans, const TokenStream& stream, const SharedLiterals* shared) {
    // Entries 1 .. inputs, input spans 0 .. inputs - 1 in order (what decode_request makes), go
    // without saying.
    const token::List<SpanEntry>& entries = spans.entries();
    std::uint32_t inputs = 0;
    while (inputs + 1 < entries.size() && entries[inputs + 1].kind == SpanKind::input &&
           entries[inputs + 1].a == inputs)
        ++inputs;
    const std::size_t rest = entries.size() - inputs - 1;
    // Entries take 9 bytes.
    const SharedOut out{shared, inputs};
    Writer w(10 + rest * 9 + stream_bytes(stream, SpanNumbers{}, out));
    w.u8(format_version);
    w.u8(status_tokens);
    w.u32(inputs);
    w.u32(static_cast<std::uint32_t>(rest));
    for (std::size_t i = inputs + 1; i < entries.size(); ++i) {
        w.u8(static_cast<std::uint8_t>(entries[i].kind));
        w.u32(entries[i].a);
        w.u32(entries[i].b);
    }
    encode_stream(w, stream, SpanNumbers{}, out);
    return std::move(w).finish();
}

Bytes encode_failure(token::Str message) {
    Writer w(10 + message.size());
    w.u8(format_version);
    w.u8(status_failure);
    w.string(message);
    return std::move(w).finish();
}

}  // namespace loancast::wire

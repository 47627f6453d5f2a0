// The host's side of the wire, which the tests and tools play: requests out, answers in. The
// shim plays it in the compiler, so the derive's build compiles none of it.
#include "loancast/token/wire.hpp"
#include "wire_codec.hpp"

namespace loancast::wire {

namespace {

using namespace codec;

// The response's tokens or failure message, into `out`.
Fault read_response(Reader r, SpanTable& spans, const SharedLiterals* shared, Response& out) {
    std::uint8_t version = 0, status = 0;
    if (!r.u8(version) || !r.u8(status)) return Fault{"truncated"};
    if (version != format_version) return numbered("unsupported wire version ", version);
    if (status == status_failure) {
        token::Text message;
        if (const char* bad = r.string(message)) return Fault{bad};
        if (r.left() != 0) return Fault{"trailing bytes after the message"};
        out.failure = std::move(message);
        return Fault{};
    }
    if (status != status_tokens) return numbered("unknown status ", status);
    std::uint32_t inputs = 0, count = 0;
    if (!r.u32(inputs) || !r.u32(count)) return Fault{"truncated"};
    // Each entry takes 9 bytes, one for the kind and four for each of two fields, so 20 bytes left
    // allow at most two entries. Checking this before `reserve` keeps a bad count from asking for
    // memory the response could never fill.
    if (count > r.left() / 9) return numbered("entry count ", count, " exceeds the response");
    // Entry inputs + 1 + i becomes table span map[i]; the table may number them differently.
    token::List<Span> map;
    map.reserve(count);
    // Holds a pointer to `map`, so each span pushed below can be looked up by the entries after it
    // and then by the tokens.
    const SpanMap spans_of{0, 0, &map, inputs, &spans};
    for (std::uint32_t i = 0; i < count; ++i) {
        // Summed in 64 bits: with `inputs` at 4294967295 a 32-bit sum would wrap to 0, and the
        // comparisons below would go wrong.
        const std::uint64_t index = std::uint64_t{inputs} + 1 + i;
        std::uint8_t kind = 0;
        std::uint32_t a = 0, b = 0;
        if (!r.u8(kind) || !r.u32(a) || !r.u32(b)) return Fault{"truncated"};
        const bool uses_a = kind != static_cast<std::uint8_t>(SpanKind::call_site);
        const bool uses_b = kind == static_cast<std::uint8_t>(SpanKind::join);
        // A field the kind does not use must be zero: a call site uses neither, a join both, the
        // others only `a`.
        if ((!uses_a && a != 0) || (!uses_b && b != 0)) return numbered("entry ", index, " has stray fields");
        const bool refers = kind == static_cast<std::uint8_t>(SpanKind::join) ||
                            kind == static_cast<std::uint8_t>(SpanKind::located);
        Span first, second;
        // An entry may refer only to lower indices, whose spans exist by now. With `inputs` 2, the
        // first entry has index 3 and may name 0 to 2, the second 0 to 3. For a located entry `b`
        // is already known to be 0.
        if (refers && (a >= index || b >= index || !spans_of.get(a, first) || !spans_of.get(b, second)))
            return numbered("entry ", index, " refers forward");
        Span made;
        switch (kind) {
            case static_cast<std::uint8_t>(SpanKind::call_site):
                made = SpanTable::call_site();
                break;
            case static_cast<std::uint8_t>(SpanKind::input):
                made = spans.input(a);
                break;
            case static_cast<std::uint8_t>(SpanKind::join):
                made = spans.join(first, second);
                break;
            case static_cast<std::uint8_t>(SpanKind::located):
                made = spans.located_at(first);
                break;
            default:
                return numbered("entry ", index, " has unknown kind");
        }
        // One push per entry, whatever its kind, keeps position i in step with index inputs + 1 +
        // i.
        map.push_back(made);
    }
    out.stream = token::TokenStream(spans.arena());
    return decode_stream(r, spans_of, Direction::response, Shared{shared, inputs, nullptr}, out.stream);
}

}  // namespace

Bytes encode_request(const SpanTable& spans, const Request& request) {
    std::uint32_t count = 0;
    for (const SpanEntry& e : spans.entries()) {
        // One past the highest input number in use, not how many are used: numbers 0 and 4 give 5,
        // and a table without inputs gives 0.
        if (e.kind == SpanKind::input && e.a >= count) count = e.a + 1;
    }
    // The 6 is the header written below, two single bytes and a four-byte count.
    Writer w(6 + 16 * request.stream.size());
    w.u8(format_version);
    w.u8(request.kind);
    w.u32(count);
    encode_stream(w, request.stream, SpanNumbers{&spans});
    return std::move(w).finish();
}

Result<Response> decode_response(const std::uint8_t* data, std::size_t len, SpanTable& spans,
                                 const SharedLiterals* shared) {
    Response response;
    const Fault f = read_response(Reader(data, len), spans, shared, response);
    // A response that fails midway is dropped whole, so the caller gets either the error or a
    // complete response.
    if (f) return error_of(spans.arena(), f);
    return response;
}

}  // namespace loancast::wire

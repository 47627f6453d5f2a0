#include "loancast/capi.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "loancast/derive.hpp"
#include "loancast/error.hpp"
#include "loancast/guard.hpp"
#include "loancast/token.hpp"
#include "loancast/wire.hpp"

namespace loancast {
namespace {

using token::Kind;
using token::SpanTable;
using token::TokenStream;

// The echo request: derived spans of both kinds go back, so a test of the whole road sees the
// host rebuild joins and located spans. Depth is bounded by the decoder.
void echo(TokenStream& stream, SpanTable& spans) {
    for (token::TokenTree& t : stream) {
        if (t.kind == Kind::group) {
            echo(t.children, spans);
            if (!t.children.empty()) t.span = spans.join(t.children.front().span, t.children.back().span);
        } else if (t.kind == Kind::literal) {
            t.span = spans.located_at(t.span);
        }
    }
}

wire::Bytes answer(const std::uint8_t* request, std::size_t len) {
    SpanTable spans;
    wire::Request req;
    std::string error = wire::decode_request(request, len, spans, req);
    if (!error.empty())
        return wire::encode_failure("internal error in loancast: malformed request: " + error);
    if (req.too_deep) {
        const CompileError e =
            CompileError::at(*req.too_deep, "nesting is too deep; the limit is 512 nested groups");
        return wire::encode_response(spans, e.to_tokens());
    }
    if (req.kind == LOANCAST_REQUEST_ECHO) {
        echo(req.stream, spans);
        return wire::encode_response(spans, req.stream);
    }
    derive::Output out = derive::lc_derive(req.stream, spans);
    if (out.panic) return wire::encode_failure(*out.panic);
    return wire::encode_response(spans, out.to_tokens());
}

loancast_buffer to_buffer(const wire::Bytes& bytes) {
    auto* data = static_cast<std::uint8_t*>(std::malloc(bytes.size()));
    if (!data) return {nullptr, 0};
    std::memcpy(data, bytes.data(), bytes.size());
    return {data, bytes.size()};
}

// Keeps the failure text valid UTF-8 whatever an exception carried.
std::string ascii_only(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        out += c >= 0x20 && c < 0x7f ? *p : '?';
    }
    return out;
}

loancast_buffer failure(const std::string& message) {
    try {
        return to_buffer(wire::encode_failure(message));
    } catch (...) {
        return {nullptr, 0};
    }
}

}  // namespace
}  // namespace loancast

loancast_buffer loancast::guarded_call(AnswerFn answer, void* context) noexcept {
    try {
        loancast_buffer out = to_buffer(answer(context));
        if (out.data) return out;
    } catch (const std::bad_alloc&) {
    } catch (const std::exception& e) {
        try {
            return failure("internal error in loancast: " + ascii_only(e.what()));
        } catch (...) {
        }
    } catch (...) {
        return failure("internal error in loancast: unknown exception");
    }
    return failure("loancast: out of memory");
}

extern "C" loancast_buffer loancast_call(const uint8_t* request, size_t len) {
    struct Request {
        const uint8_t* data;
        size_t len;
    } r{request, len};
    return loancast::guarded_call(
        [](void* c) {
            auto* req = static_cast<Request*>(c);
            return loancast::answer(req->data, req->len);
        },
        &r);
}

extern "C" void loancast_free(loancast_buffer buffer) { std::free(buffer.data); }

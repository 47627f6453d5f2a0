#include "loancast/capi/capi.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "loancast/capi/answer.hpp"
#include "loancast/capi/guard.hpp"
#include "loancast/capi/stack.hpp"
#include "loancast/derive/derive.hpp"
#include "loancast/token/error.hpp"
#include "loancast/token/token.hpp"
#include "loancast/token/wire.hpp"

static_assert(loancast::wire::format_version == LOANCAST_WIRE_VERSION);
static_assert(loancast::wire::request_derive == LOANCAST_REQUEST_DERIVE);
static_assert(loancast::wire::request_echo == LOANCAST_REQUEST_ECHO);
// The largest reservation holds the deepest input the limits let through.
static_assert(loancast::stack_for(loancast::token::max_group_depth + loancast::syntax::max_nesting) <
              loancast::deep_stack_bytes);

namespace loancast {
namespace {

using token::Delimiter;
using token::Kind;
using token::Spacing;
using token::SpanTable;
using token::TokenStream;
using token::TokenTree;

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

// A call first runs on the caller's stack with the shallow limit for both groups and nesting;
// input nested deeper is done again with the full limits on a thread of its own (stack.hpp),
// or, where no such thread can be made, on the caller's stack with the limits it holds.
struct Call {
    const std::uint8_t* request;
    std::size_t len;
    std::size_t groups = shallow_depth;
    std::size_t nesting = shallow_depth;
    bool too_deep = false;  // the shallow run met deeper nesting
    loancast_buffer out{nullptr, 0};
};

// The bytes of the reply to `result`; an error past a shallow limit has the call done again.
wire::Bytes encode(Call& call, const SpanTable& spans, Result<TokenStream> result) {
    if (!result && result.error().too_deep) call.too_deep = call.nesting == shallow_depth;
    const Reply reply = reply_of(std::move(result));
    return reply.failure ? wire::encode_failure(*reply.failure) : wire::encode_response(spans, reply.tokens);
}

wire::Bytes answer(Call& call) {
    SpanTable spans;
    Result<wire::Request> req = wire::decode_request(call.request, call.len, spans, call.groups);
    if (!req && req.error().fails_derive) {
        // Only a faulty shim sends a malformed buffer.
        return wire::encode_failure(
            concat({"internal error in loancast: malformed request: ", failure_message(req.error())}));
    }
    if (!req) return encode(call, spans, std::move(req.error()));
    if (req->kind == LOANCAST_REQUEST_ECHO) {
        echo(req->stream, spans);
        return wire::encode_response(spans, req->stream);
    }
    return encode(call, spans, derive::lc_derive(req->stream, spans, call.nesting));
}

// The trees of a request's stream, read without building them: every level of nesting, of
// groups or of syntax, takes at least one tree, so this bounds how deep the call recurses. A
// malformed buffer counts what it holds; the decoder refuses it.
std::size_t trees_in(const std::uint8_t* data, std::size_t len) {
    constexpr std::size_t header = 6;  // version, kind, input_span_count
    std::size_t trees = 0;
    std::size_t i = header;
    while (i < len) {
        const std::uint8_t tag = data[i++];
        if (tag == 0xFF) continue;  // END
        ++trees;
        if (tag == 0) {
            i += 13;  // delimiter, span, open, close
        } else if (tag == 2 || tag == 3) {
            i += 5;  // span, char
        } else if (len - i >= 8) {
            // An ident or a literal: span, length, bytes.
            std::uint32_t n = 0;
            for (int b = 3; b >= 0; --b) n = n << 8 | data[i + 4 + static_cast<std::size_t>(b)];
            i += 8;
            if (len - i < n) break;
            i += n;
        } else {
            break;
        }
    }
    return trees;
}

wire::Bytes answer_call(void* call) { return answer(*static_cast<Call*>(call)); }

void answer_deep(void* c) noexcept {
    auto* call = static_cast<Call*>(c);
    call->out = guarded_call(answer_call, call);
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

// A view, so that no allocation happens before the try (a literal from the C entry point).
loancast_buffer failure(std::string_view message) noexcept {
    try {
        return to_buffer(wire::encode_failure(message));
    } catch (...) {
        return {nullptr, 0};
    }
}

}  // namespace

TokenStream compile_error_tokens(const CompileError& error) {
    TokenStream out;
    out.reserve(error.messages.size() * 8);
    for (const Message& m : error.messages) {
        out.push_back(TokenTree::make_punct(':', Spacing::joint, m.start));
        out.push_back(TokenTree::make_punct(':', Spacing::alone, m.start));
        out.push_back(TokenTree::make_ident("core", m.start));
        out.push_back(TokenTree::make_punct(':', Spacing::joint, m.start));
        out.push_back(TokenTree::make_punct(':', Spacing::alone, m.start));
        out.push_back(TokenTree::make_ident("compile_error", m.start));
        out.push_back(TokenTree::make_punct('!', Spacing::alone, m.start));
        TokenStream body;
        body.push_back(TokenTree::make_literal(string_literal(m.text), m.end));
        out.push_back(TokenTree::make_group(Delimiter::brace, std::move(body), m.end));
    }
    return out;
}

Reply reply_of(Result<TokenStream> derived) {
    if (derived) return Reply{std::move(*derived), std::nullopt};
    if (derived.error().fails_derive) return Reply{{}, failure_message(derived.error())};
    return Reply{compile_error_tokens(derived.error()), std::nullopt};
}

std::string failure_message(const CompileError& error) {
    std::string out;
    for (std::size_t i = 0; i < error.messages.size(); ++i) {
        if (i != 0) out += '\n';
        out += error.messages[i].text;
    }
    return out;
}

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
    loancast::Call call{request, len};
    loancast_buffer out = loancast::guarded_call(loancast::answer_call, &call);
    if (!call.too_deep) return out;
    call.groups = loancast::token::max_group_depth;
    call.nesting = loancast::syntax::max_nesting;
    const std::size_t trees = loancast::trees_in(request, len);
    if (!loancast::run_on_own_stack(loancast::stack_for(trees), loancast::answer_deep, &call)) {
        // No thread for it (memory is tight): here, where the stack left may hold it. Where it
        // cannot, groups and syntax share the levels it holds, and deeper input is refused.
        const std::size_t room = loancast::levels_within(loancast::stack_left());
        if (room < trees) {
            const std::size_t levels = room / 2;
            if (levels <= loancast::shallow_depth) return out;
            if (levels < call.groups) call.groups = levels;
            if (levels < call.nesting) call.nesting = levels;
        }
        loancast_free(out);
        return loancast::guarded_call(loancast::answer_call, &call);
    }
    loancast_free(out);
    return call.out;
}

extern "C" void loancast_free(loancast_buffer buffer) { std::free(buffer.data); }

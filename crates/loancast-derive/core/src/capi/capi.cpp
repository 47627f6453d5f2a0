#include "loancast/capi/capi.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "loancast/capi/answer.hpp"
#include "loancast/capi/guard.hpp"
#include "loancast/capi/stack.hpp"
#include "loancast/derive/derive.hpp"
#include "loancast/token/error.hpp"
#include "loancast/token/text.hpp"
#include "loancast/token/token.hpp"
#include "loancast/token/wire.hpp"

static_assert(loancast::wire::format_version == LOANCAST_WIRE_VERSION);
static_assert(loancast::wire::shared_literal_bytes == LOANCAST_SHARED_LITERAL_BYTES);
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
// input nested deeper is done again on a thread of its own (stack.hpp), or, where no such
// thread can be made, on the caller's stack with the limits it holds.
struct Call {
    const std::uint8_t* request;
    std::size_t len;
    std::size_t groups = shallow_depth;
    std::size_t nesting = shallow_depth;
    bool too_deep = false;  // the run met nesting past limits lowered below the full ones
    loancast_buffer out{nullptr, 0};
};

// The bytes of the reply to `result`; an error past a lowered limit has the call done again.
wire::Bytes encode(Call& call, SpanTable& spans, Result<TokenStream> result,
                   const wire::SharedLiterals* shared) {
    if (!result && result.error().too_deep) call.too_deep = call.nesting < syntax::max_nesting;
    const Reply reply = reply_of(spans.arena(), std::move(result));
    return reply.failure ? wire::encode_failure(*reply.failure)
                         : wire::encode_response(spans, reply.tokens, shared);
}

wire::Bytes answer(Call& call) {
    SpanTable spans;
    Result<wire::Request> req = wire::decode_request(call.request, call.len, spans, call.groups);
    if (!req && req.error().fails_derive) {
        // Only a faulty shim sends a malformed buffer.
        return wire::encode_failure(
            concat({"internal error in loancast: malformed request: ", failure_message(req.error())}));
    }
    if (!req) return encode(call, spans, std::move(req.error()), nullptr);
    if (req->kind == LOANCAST_REQUEST_ECHO) {
        echo(req->stream, spans);
        return wire::encode_response(spans, req->stream);
    }
    return encode(call, spans, derive::lc_derive(std::move(req->stream), spans, call.nesting), &req->shared);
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

// The failure for an exception of text `text`, kept valid UTF-8 whatever the exception carried.
token::Text internal_failure(const char* text) {
    token::Text out = "internal error in loancast: ";
    for (const char* p = text; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        out += c >= 0x20 && c < 0x7f ? *p : '?';
    }
    return out;
}

// A view, so that no allocation happens before the try (a literal from the C entry point).
loancast_buffer failure(token::Str message) noexcept {
    try {
        return to_buffer(wire::encode_failure(message));
    } catch (...) {
        return {nullptr, 0};
    }
}

}  // namespace

TokenStream compile_error_tokens(token::Arena& home, const CompileError& error) {
    // `::core::compile_error!`, a token at a time: a name, or punctuation with its spacing.
    struct Piece {
        char ch;
        Spacing spacing;
        const char* name;
    };
    static constexpr Piece path[] = {{':', Spacing::joint, nullptr}, {':', Spacing::alone, nullptr},
                                     {0, Spacing::alone, "core"},    {':', Spacing::joint, nullptr},
                                     {':', Spacing::alone, nullptr}, {0, Spacing::alone, "compile_error"},
                                     {'!', Spacing::alone, nullptr}};
    TokenStream out(home);
    out.reserve(error.messages.size() * 8);
    for (const Message& m : error.messages) {
        for (const Piece& p : path) {
            if (p.name) {
                token::append_ident(out, p.name, m.start);
            } else {
                token::append_punct(out, p.ch, p.spacing, m.start);
            }
        }
        TokenTree& body = token::append_new(out);
        body.kind = Kind::group;
        body.delimiter = Delimiter::brace;
        body.span = body.open = body.close = m.end;
        token::append_literal(body.children, string_literal(m.text), m.end);
    }
    return out;
}

Reply reply_of(token::Arena& home, Result<TokenStream> derived) {
    if (derived) return Reply{std::move(*derived), token::nullopt};
    if (derived.error().fails_derive) return Reply{{}, failure_message(derived.error())};
    return Reply{compile_error_tokens(home, derived.error()), token::nullopt};
}

token::Text failure_message(const CompileError& error) {
    token::Text out;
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
            return failure(internal_failure(e.what()));
        } catch (...) {
        }
    } catch (...) {
        return failure("internal error in loancast: unknown exception");
    }
    return failure("loancast: out of memory");
}

namespace loancast {
namespace {

// The limits for input of `trees` trees on a stack that holds `room` levels: the full ones
// where the input cannot nest deeper, else groups and syntax sharing the room.
void set_limits(Call& call, std::size_t trees, std::size_t room) {
    const std::size_t levels = room < trees ? room / 2 : syntax::max_nesting;
    call.groups = levels < token::max_group_depth ? levels : token::max_group_depth;
    call.nesting = levels < syntax::max_nesting ? levels : syntax::max_nesting;
}

// Deep input is first done on a stack of this size, which input a few hundred levels deep fits;
// only deeper input has the stack its trees need reserved, so that a large item nested a little
// past the shallow limit reserves little. Where no thread can be made, the caller's stack.
loancast_buffer answer_deep_input(Call& call, loancast_buffer shallow) {
    constexpr std::size_t first_stack = std::size_t{8} << 20;
    const std::size_t trees = wire::request_trees(call.request, call.len);
    const std::size_t need = stack_for(trees);
    loancast_buffer best = shallow;
    std::size_t best_nesting = call.nesting;
    // Each stack in turn (0 is the caller's) while the answer is a refusal at limits lowered for
    // the stack before, skipping a stack that holds no more than that one.
    for (const std::size_t stack : {need < first_stack ? need : first_stack, need, std::size_t{0}}) {
        const bool here = stack == 0;
        set_limits(call, trees, levels_within(here ? stack_left() : stack));
        if (call.nesting <= best_nesting) continue;
        call.too_deep = false;
        if (here) {
            call.out = guarded_call(answer_call, &call);
        } else if (!run_on_own_stack(stack, answer_deep, &call)) {
            continue;
        }
        loancast_free(best);
        best = call.out;
        best_nesting = call.nesting;
        if (!call.too_deep) break;
    }
    return best;
}

}  // namespace
}  // namespace loancast

extern "C" loancast_buffer loancast_call(const uint8_t* request, size_t len) {
    loancast::Call call{request, len};
    loancast_buffer out = loancast::guarded_call(loancast::answer_call, &call);
    if (!call.too_deep) return out;
    return loancast::answer_deep_input(call, out);
}

extern "C" void loancast_free(loancast_buffer buffer) { std::free(buffer.data); }

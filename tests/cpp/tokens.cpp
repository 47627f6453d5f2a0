/*
 * Builds token streams for the tests, lists and compares their spans, and takes requests through
 * the C ABI and back. Streams and lists built here draw on one arena per thread. A request is
 * encoded to bytes and sent by `call`, which decodes the answer, or by `call_bytes`, which keeps
 * the raw bytes; on both ways the returned buffer goes back through loancast_free once its
 * contents have been taken.
 */
#include "tokens.hpp"

#include <utility>

namespace loancast::test {

// Each thread gets its own arena, so tests on several threads need no lock; it is destroyed when
// its thread ends.
token::Arena& arena() {
    thread_local token::Arena a;
    return a;
}

token::List<token::TokenStream> streams(std::initializer_list<token::TokenStream> list) {
    token::List<token::TokenStream> out(arena());
    for (const token::TokenStream& s : list) out.push_back(s);
    return out;
}

token::TokenStream stream(std::initializer_list<token::TokenTree> trees) {
    token::TokenStream s(arena());
    s.reserve(trees.size());
    for (const token::TokenTree& t : trees) s.push_back(t);
    return s;
}

// Turns each `$` followed by a parenthesised group into a group without delimiters, at every
// depth: `$(T)::X` becomes an invisible group holding `T`, then `::X`. Any other `$` stays.
void make_invisible(token::TokenStream& s) {
    token::TokenStream out = s.fresh();
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i].is_punct('$') && i + 1 < s.size() && s[i + 1].is_group(token::Delimiter::parenthesis)) {
            s[i + 1].delimiter = token::Delimiter::none;
            // Steps over the `$`, so that s[i] is now the group and the lines below descend into
            // it and keep it.
            ++i;
            // The `$` was the punctuation that made the one before it joint.
            if (!out.empty() && out.back().is_punct()) out.back().spacing = token::Spacing::alone;
        }
        if (s[i].is_group()) make_invisible(s[i].children);
        out.push_back(std::move(s[i]));
    }
    s = std::move(out);
}

namespace {
void collect_span_ids(const token::TokenStream& s, std::vector<std::uint32_t>& out) {
    for (const token::TokenTree& t : s) {
        // A group gives its opening id, then its contents, then its closing id; the span of the
        // group as a whole is left out.
        out.push_back(t.is_group() ? t.open.id : t.span.id);
        if (t.is_group()) {
            collect_span_ids(t.children, out);
            out.push_back(t.close.id);
        }
    }
}
}  // namespace

std::vector<std::uint32_t> span_ids(const token::TokenStream& s) {
    std::vector<std::uint32_t> out;
    collect_span_ids(s, out);
    return out;
}

std::vector<token::Span> all_spans(const token::TokenStream& s) {
    std::vector<token::Span> out;
    for_each_tree(s, [&](const token::TokenTree& t) {
        out.push_back(t.span);
        if (t.is_group()) {
            out.push_back(t.open);
            out.push_back(t.close);
        }
    });
    return out;
}

namespace {

// Frees a stream without recursing as deep as it nests: answers are decoded on small stacks too.
void dispose(token::TokenStream stream) {
    std::vector<token::TokenStream> pending;
    pending.push_back(std::move(stream));
    while (!pending.empty()) {
        token::TokenStream s = std::move(pending.back());
        pending.pop_back();
        for (token::TokenTree& t : s) {
            // Children are moved out before `s` is destroyed at the end of this pass, so each
            // destruction goes one level deep, whatever the nesting.
            if (!t.children.empty()) pending.push_back(std::move(t.children));
        }
    }
}

}  // namespace

Answer decode_answer(loancast_buffer buffer, const std::uint8_t* request, std::size_t len) {
    Answer a;
    if (!buffer.data) {
        a.error = "null buffer";
        return a;
    }
    // The request's long literals, which the answer may give back as references.
    token::SpanTable scratch;
    Result<wire::Request> req =
        request ? wire::decode_request(request, len, scratch) : Result<wire::Request>(wire::Request{});
    // Points into `req`, which must therefore live until the response is decoded; it is null when
    // the request itself does not decode.
    const wire::SharedLiterals* shared = req ? &req->shared : nullptr;
    if (req) dispose(std::move(req->stream));
    Result<wire::Response> r = wire::decode_response(buffer.data, buffer.len, a.spans, shared);
    // Freed before the result is examined, so both outcomes release it.
    loancast_free(buffer);
    if (!r) {
        a.error = r.error().messages.front().text;
        return a;
    }
    // A failure reported inside a well-formed response goes here; `error` is for an answer that
    // could not be decoded.
    a.failed = r->failure.has_value();
    a.failure = r->failure.value_or("");
    a.stream = std::move(r->stream);
    return a;
}

Answer call(const wire::Bytes& request) {
    return decode_answer(loancast_call(request.data(), request.size()), request.data(), request.size());
}

wire::Bytes call_bytes(const wire::Bytes& request) {
    loancast_buffer buf = loancast_call(request.data(), request.size());
    wire::Bytes out(buf.data, buf.data + buf.len);
    loancast_free(buf);
    return out;
}

wire::Bytes derive_request(const token::SpanTable& spans, token::TokenStream tokens) {
    wire::Request req;
    req.kind = LOANCAST_REQUEST_DERIVE;
    req.stream = std::move(tokens);
    return wire::encode_request(spans, req);
}

// Only span ids are compared, not the tokens, so callers pair this with token::same_tokens.
bool same_spans(const token::TokenStream& a, const token::TokenStream& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].span.id != b[i].span.id) return false;
        if (a[i].is_group()) {
            if (a[i].open.id != b[i].open.id || a[i].close.id != b[i].close.id) return false;
            if (!same_spans(a[i].children, b[i].children)) return false;
        }
    }
    return true;
}

}  // namespace loancast::test

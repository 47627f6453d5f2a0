// Token helpers and calls of the C ABI that the C++ tests and the fuzz targets share; no test
// framework here.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "loancast/capi/capi.h"
#include "loancast/token/token.hpp"
#include "loancast/token/wire.hpp"

namespace loancast::test {

// Turns every `$( ... )` of `s` into a none-delimited group of the tokens inside.
void make_invisible(token::TokenStream& s);

// Calls `f(tree)` for every token tree of `s`, a group before its children.
template <class F>
void for_each_tree(const token::TokenStream& s, F&& f) {
    for (const token::TokenTree& t : s) {
        f(t);
        if (t.is_group()) for_each_tree(t.children, f);
    }
}

// Memory for the trees and names a test makes outside any call (make_ident and the like): an
// arena a thread, kept for the whole run.
token::Arena& arena();
// A stream of `trees` in that arena, and an empty one to fill.
token::TokenStream stream(std::initializer_list<token::TokenTree> trees = {});
// A list of such streams, in that arena too.
token::List<token::TokenStream> streams(std::initializer_list<token::TokenStream> list);

// The span id of every token in print order, group delimiters included.
std::vector<std::uint32_t> span_ids(const token::TokenStream& s);

// Every span of every tree, a tree before its children: a group's own span, then its open and
// close spans.
std::vector<token::Span> all_spans(const token::TokenStream& s);

// The C ABI's derive request for `tokens`, whose spans are input spans of `spans`.
wire::Bytes derive_request(const token::SpanTable& spans, token::TokenStream tokens);

// One answer of the C ABI, decoded.
struct Answer {
    std::string error;  // why the answer does not decode; empty when it does
    bool failed = false;
    std::string failure;  // when failed: the message of the failed derive
    token::SpanTable spans;
    token::TokenStream stream;  // otherwise: the tokens, with their spans in `spans`
};
// Decodes `buffer` (a null one is an error) and frees it; `request`, when given, holds the
// literals the answer may refer to.
Answer decode_answer(loancast_buffer buffer, const std::uint8_t* request = nullptr, std::size_t len = 0);
// The C ABI's answer to `request`, decoded.
Answer call(const wire::Bytes& request);
// The bytes of the C ABI's answer to `request`, as it gave them (none for a null buffer).
wire::Bytes call_bytes(const wire::Bytes& request);

// Token equality including every span (`token::same_tokens` ignores spans).
bool same_spans(const token::TokenStream& a, const token::TokenStream& b);

}  // namespace loancast::test

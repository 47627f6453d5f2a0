/*
 * Checks the core's answers for the fuzz targets and stops the process at the first violation. A
 * derive is encoded as a request, sent through the C ABI and its answer decoded, after which the
 * tokens are checked recursively.
 */
#include "check.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "../tests/cpp/tokens.hpp"
#include "loancast/token/scan.hpp"

namespace loancast::fuzz {

void fault(const char* what) {
    std::fprintf(stderr, "fault: %s\n", what);
    __builtin_trap();
}

void check_tokens(const token::TokenStream& tokens) {
    for (const token::TokenTree& t : tokens) {
        switch (t.kind) {
            case token::Kind::group:
                check_tokens(t.children);
                break;
            case token::Kind::ident:
                // `$crate` is let through by name because it does not have to pass as a valid
                // identifier.
                if (!token::is_valid_ident(t.text) && t.text != "$crate") fault("an invalid identifier");
                break;
            case token::Kind::punct:
                if (!token::is_punct_char(t.ch)) fault("an invalid punctuation character");
                break;
            case token::Kind::literal:
                if (!lexer::is_one_literal(t.text)) fault("a literal is not the text of one literal token");
                break;
        }
    }
}

void check_answer(loancast_buffer answer, const std::uint8_t* request, std::size_t len) {
    if (!answer.data) fault("no answer buffer");
    const test::Answer a = test::decode_answer(answer, request, len);
    if (!a.error.empty()) fault("the answer does not decode");
    if (a.failed) {
        // Refusing the input is an acceptable answer as long as it says why; there are then no
        // tokens to check.
        if (a.failure.empty()) fault("a failure without a message");
        return;
    }
    check_tokens(a.stream);
}

void check_derive(const token::SpanTable& spans, token::TokenStream tokens) {
    // Kept in a local because the request is read again after the call, when its answer is
    // decoded.
    const wire::Bytes bytes = test::derive_request(spans, std::move(tokens));
    check_answer(loancast_call(bytes.data(), bytes.size()), bytes.data(), bytes.size());
}

}  // namespace loancast::fuzz

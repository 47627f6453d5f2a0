#include "check.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "loancast/token/lexer.hpp"
#include "loancast/token/wire.hpp"

namespace loancast::fuzz {

void fault(const char* what) {
    std::fprintf(stderr, "fault: %s\n", what);
    __builtin_trap();
}

namespace {

void check_literal(const std::string& text) {
    token::SpanTable spans;
    lexer::SourceMap map;
    const lexer::LexResult r = lexer::lex(text, spans, map);
    if (r.error) fault("a literal does not lex");
    // A negative number is one literal to proc_macro.
    const bool negative = r.tokens.size() == 2 && r.tokens[0].is_punct('-') && r.tokens[1].is_literal();
    if (!(r.tokens.size() == 1 && r.tokens[0].is_literal()) && !negative) fault("a literal is not one token");
}

}  // namespace

void check_tokens(const token::TokenStream& tokens) {
    for (const token::TokenTree& t : tokens) {
        switch (t.kind) {
            case token::Kind::group:
                check_tokens(t.children);
                break;
            case token::Kind::ident:
                if (!token::is_valid_ident(t.text) && t.text != "$crate") fault("an invalid identifier");
                break;
            case token::Kind::punct:
                if (!token::is_punct_char(t.ch)) fault("an invalid punctuation character");
                break;
            case token::Kind::literal:
                check_literal(t.text);
                break;
        }
    }
}

void check_answer(loancast_buffer answer) {
    if (!answer.data) fault("no answer buffer");
    token::SpanTable spans;
    token::TokenStream tokens;
    std::string failure;
    bool failed = false;
    const std::string error = wire::decode_response(answer.data, answer.len, spans, tokens, failure, failed);
    loancast_free(answer);
    if (!error.empty()) fault("the answer does not decode");
    if (failed) {
        if (failure.empty()) fault("a failure without a message");
        return;
    }
    check_tokens(tokens);
}

loancast_buffer call(const token::SpanTable& spans, token::TokenStream tokens, std::uint8_t kind) {
    wire::Request req;
    req.kind = kind;
    req.stream = std::move(tokens);
    const wire::Bytes bytes = wire::encode_request(spans, req);
    return loancast_call(bytes.data(), bytes.size());
}

}  // namespace loancast::fuzz

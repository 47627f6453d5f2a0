// The builder's members that take text to lex or quote, which the tests use; the derive's own
// texts are lexed when the core is compiled (quote::fixed).
#include "loancast/token/text.hpp"

#include <utility>

#include "loancast/quote/quote.hpp"
#include "loancast/token/check.hpp"
#include "loancast/token/error.hpp"
#include "loancast/token/lexer.hpp"

namespace loancast::quote {

using token::Kind;
using token::Spacing;
using token::Span;
using token::TokenStream;
using token::TokenTree;

namespace {

// Gives every token of `stream` the span `span` and re-glues its punctuation. Nesting is bounded
// by the lexer's group depth limit.
void rewrite(TokenStream& stream, Span span) {
    token::Text run;  // reused for every run of this stream
    std::size_t i = 0;
    while (i < stream.size()) {
        TokenTree& t = stream[i];
        t.span = span;
        if (t.kind == Kind::group) {
            t.open = t.close = span;
            rewrite(t.children, span);
        }
        if (t.kind != Kind::punct) {
            ++i;
            continue;
        }
        // The run the lexer saw as touching: each character joint to the next punct.
        std::size_t end = i + 1;
        while (stream[end - 1].spacing == Spacing::joint && end < stream.size() &&
               stream[end].kind == Kind::punct) {
            ++end;
        }
        run.clear();
        for (std::size_t k = i; k < end; ++k) run += stream[k].ch;
        detail::glue(run, [&](std::size_t k, bool joint) {
            stream[i + k].spacing = joint ? Spacing::joint : Spacing::alone;
            stream[i + k].span = span;
        });
        i = end;
    }
}

}  // namespace

// A text the lexer rejects is a fault in the caller's fixed code: an internal error.
Builder& Builder::code(token::Str text) {
    token::SpanTable spans;
    lexer::SourceMap map;
    Result<TokenStream> r = lexer::lex(text, spans, map);
    LOANCAST_CHECK(r.ok(), "quote::Builder::code: text is not a valid token stream");
    rewrite(*r, span_);
    // Copied, since the trees are in the table's arena, which goes on return.
    lexer::append_copies(out_, *r);
    return *this;
}

Builder& Builder::literal(token::Str source_text) {
    token::append_literal(out_, source_text, span_);
    return *this;
}

Builder& Builder::string_literal(token::Str value) {
    token::append_literal(out_, ::loancast::string_literal(value), span_);
    return *this;
}

}  // namespace loancast::quote

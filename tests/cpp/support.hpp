// What the C++ tests share: Rust text lexed into one call's span table, with `$( ... )`
// standing for an invisible group around the tokens inside, as macro_rules! hands a `$t:ty`,
// `$e:expr` or `$l:lifetime` fragment to a derive.
#pragma once

#include <string>
#include <string_view>

#include "loancast/derive/attrs.hpp"
#include "loancast/lexer.hpp"
#include "loancast/syntax/item.hpp"
#include "loancast/token.hpp"

namespace loancast::test {

// Turns every `$( ... )` of `s` into a none-delimited group of the tokens inside.
void make_invisible(token::TokenStream& s);

// The state of one derive call as far as text goes: spans, and the positions behind them.
struct Source {
    token::SpanTable spans;
    lexer::SourceMap map;

    // Lexes `text` (failing the test on a lex error) and applies make_invisible.
    token::TokenStream lex(std::string_view text);
    // Parses `text` as a type, failing the test when it does not parse.
    syntax::Type type(std::string_view text);
    // The canonical print of `text`'s tokens.
    std::string canon(std::string_view text);
};

// One text lexed on its own.
struct Lexed : Source {
    token::TokenStream tokens;
};
Lexed lex(std::string_view text);

// An item's type parameters as the rewriting and the detection see them: T may borrow (its
// C-side name is TLCParamC), U does not.
struct ParamsFixture : Source {
    derive::MayBorrowTable table;
    token::Span t_param_span;  // the span of `T`, which TLCParamC carries

    ParamsFixture();
};

}  // namespace loancast::test

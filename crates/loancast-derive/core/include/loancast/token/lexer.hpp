// Rust source text to token trees, as rustc would hand them to a procedural macro.
//
// Every span is an input span whose host number indexes `SourceMap::positions`, so a span can be
// turned back into a file position (see `resolve`). Comments are skipped; doc comments become
// `#[doc = "..."]` / `#![doc = "..."]` with the comment's span on every token.
#pragma once

#include <cstdint>

#include "loancast/token/error.hpp"
#include "loancast/token/optional.hpp"
#include "loancast/token/text.hpp"
#include "loancast/token/token.hpp"

namespace loancast::lexer {

// A byte range of the source with the 1-based line and column (in characters) of its start.
struct SourcePos {
    std::uint32_t lo = 0;
    std::uint32_t hi = 0;
    std::uint32_t line = 1;
    std::uint32_t col = 1;
};

// The positions behind the input spans of one text (host number k is positions[k]).
struct SourceMap {
    token::List<SourcePos> positions;
};

// Lexes `text`, recording each token's position in `map` and its span in `spans`. A text that is
// no valid token stream gives an error at an input span whose position (`resolve`) is the
// offending part of the text, as rustc would point at it. Groups nest at most `group_limit` deep.
Result<token::TokenStream> lex(token::Str text, token::SpanTable& spans, SourceMap& map,
                               std::size_t group_limit = token::max_group_depth);

// The trees are in the arena of the table they were lexed in. Where they must outlive it:
// copies of `from`'s trees appended to `out`, groups and all, made where `out` keeps its trees.
void append_copies(token::TokenStream& out, const token::TokenStream& from);

// The source range a span stands for: an input span is its position, a join covers both (text
// spans always join), a located span is where it is located. The call site has none.
token::Optional<SourcePos> resolve(const token::SpanTable& spans, const SourceMap& map, token::Span span);

}  // namespace loancast::lexer

// What the C++ tests share: Rust text lexed into one call's span table, with `$( ... )`
// standing for an invisible group around the tokens inside, as macro_rules! hands a `$t:ty`,
// `$e:expr` or `$l:lifetime` fragment to a derive.
#pragma once

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loancast/derive/fields.hpp"
#include "loancast/syntax/item.hpp"
#include "loancast/token/lexer.hpp"
#include "loancast/token/token.hpp"
#include "tokens.hpp"

namespace loancast::test {

// The message of the internal error `f()` ends in (a failed consistency check), or nothing
// when it returns.
template <class F>
std::optional<std::string> internal_error_of(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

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

// The item `Name<'a, T, U>` as the rewriting and the detection see it: T may borrow (its
// C-side name is TLCParamC), U does not; `Self` is `Name<'lc, T, U>` on the produced side and
// `Name<'lc_inner, TLCParamC, U>` on the source side.
struct ParamsFixture : Source {
    derive::MayBorrowTable table;
    token::Span t_param_span;  // the span of `T`, which TLCParamC carries
    derive::Scope scope{table, "Name", "a"};
    derive::Side produced;
    derive::Side source;

    ParamsFixture();
    token::TokenStream crate_path = lex("loancast");
    derive::Sides sides() const { return {scope, produced, source, crate_path}; }
};

// The corpus of real type definitions beside the project (../shared/corpus/items).
std::filesystem::path corpus_dir();
// Its item files in order, or nothing when the folder is absent (a user's clone).
std::optional<std::vector<std::filesystem::path>> corpus_files();
// Under CI=true a missing corpus is a failure, elsewhere a skip.
bool corpus_required();

// One definition of a corpus file: the files separate them by `// ----` lines.
struct CorpusBlock {
    std::string where;  // "file.rs:N", N counting blocks from 1
    std::string text;
};
std::vector<CorpusBlock> corpus_blocks(const std::filesystem::path& file);

}  // namespace loancast::test

// In a test body: `files` becomes the corpus' files, or the test fails or skips without them.
#define LOANCAST_CORPUS_FILES(files)                                              \
    const auto files##_found = ::loancast::test::corpus_files();                  \
    if (!files##_found) {                                                         \
        if (::loancast::test::corpus_required())                                  \
            FAIL() << "corpus missing: " << ::loancast::test::corpus_dir();       \
        GTEST_SKIP() << "corpus not found at " << ::loancast::test::corpus_dir(); \
    }                                                                             \
    const std::vector<std::filesystem::path>& files = *files##_found

// What the C++ tests share: Rust text lexed, parsed and derived in one call's span table, with
// `$( ... )` standing for an invisible group around the tokens inside, as macro_rules! hands a
// `$t:ty`, `$e:expr` or `$l:lifetime` fragment to a derive; spans read back as the source they
// cover; the corpus; loancast-expand run as a user runs it. Token helpers and calls of the C ABI
// are in tokens.hpp, which the fuzz targets share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loancast/derive/fields.hpp"
#include "loancast/syntax/item.hpp"
#include "loancast/token/error.hpp"
#include "loancast/token/lexer.hpp"
#include "loancast/token/token.hpp"
#include "loancast/token/wire.hpp"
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

// A text of its own in a call's span table, so that spans read back as the source they cover.
struct Text : Source {
    std::string text;

    // The source `s` covers (a join from its first span to its last), or "<no position>" for
    // the call site and spans of no text.
    std::string source_of(token::Span s) const;
};

// Where an error points: its first message, and the line and column of its start (0 and 0
// where the start has no position, as the call site).
struct Failure {
    std::string message;
    std::uint32_t line = 0;
    std::uint32_t col = 0;
};
Failure failure_of(const Source& source, const CompileError& error);

// `text` through the lexer as it is: no expectation, no invisible groups.
struct LexRun : Text {
    Result<token::TokenStream> result = token::TokenStream{};
};
LexRun run_lexer(std::string_view text);

// One text lexed on its own (failing the test on a lex error), with make_invisible applied.
struct Lexed : Text {
    token::TokenStream tokens;
};
Lexed lex(std::string_view text);
// `s` written `n` times over: deep nesting and long chains.
std::string repeat(std::string_view s, std::size_t n);

// The canonical print of `text`'s tokens, lexed as by lex: expectations written as ordinary Rust.
std::string canon(std::string_view text);

// One item's text lexed, with make_invisible applied, and parsed with `nesting_limit`; no
// expectation.
struct ParsedText : Text {
    token::TokenStream tokens;
    bool lexed = false;                                // false: `item` holds the lex error
    Result<syntax::ParsedItem> item = CompileError{};  // or the parse error
};
ParsedText parse_text(std::string_view text, std::size_t nesting_limit = syntax::max_nesting);
// As parse_text, failing the test (with the error) when the text does not lex or parse.
ParsedText parsed(std::string_view text);

// What rustc is handed back for a derive's result, as the C ABI makes it (reply_of): the
// implementation or the compile errors' `compile_error!` invocations, or, for a derive that
// fails as a whole, the failure message the shim panics with.
struct Outcome {
    token::TokenStream tokens;
    bool failed = false;
    std::string failure;
};
Outcome outcome_of(token::Arena& home, Result<token::TokenStream> derived);

// The derive on one item's text, lexed as by lex.
struct Expansion : Text, Outcome {};
Expansion expand(std::string_view text);

// The C ABI's derive request for `text`, lexed as by lex.
wire::Bytes derive_request(std::string_view text);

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
    derive::Sides sides() const { return {scope, produced, source, crate_path, spans.arena()}; }
};

// loancast-expand as a user runs it: `env` before the command (as in `PATH=/x`), the shell
// words `args` after it.
struct CliRun {
    int status = -1;  // the exit status; -1 when it did not exit
    std::string out;  // stdout, with stderr interleaved when merged
    std::string err;  // stderr, when not merged
};
CliRun run_expander(const std::string& args, const std::string& env = "", bool merged = false);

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

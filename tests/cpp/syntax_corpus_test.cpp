// Every item of the corpus of real type definitions parses, and prints back to exactly its
// tokens, spans included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "loancast/syntax/item.hpp"
#include "loancast/token/lexer.hpp"
#include "support.hpp"

namespace loancast::syntax {
namespace {

namespace fs = std::filesystem;

using test::same_spans;

TEST(SyntaxCorpus, EveryItemRoundTrips) {
    LOANCAST_CORPUS_FILES(files);
    ASSERT_FALSE(files.empty());
    std::size_t items = 0;
    std::vector<std::string> failures;
    for (const fs::path& f : files) {
        for (const test::CorpusBlock& b : test::corpus_blocks(f)) {
            ++items;
            token::SpanTable spans;
            lexer::SourceMap map;
            lexer::LexResult lexed = lexer::lex(b.text, spans, map);
            if (lexed.error) {
                failures.push_back(b.where + ": lex error: " + lexed.error->message);
                continue;
            }
            Result<ParsedItem> parsed = parse_item(lexed.tokens, spans);
            if (!parsed) {
                const Message& m = parsed.error().messages.front();
                auto pos = lexer::resolve(spans, map, m.start);
                std::string at = pos ? std::to_string(pos->line) + ":" + std::to_string(pos->col) : "?";
                failures.push_back(b.where + ": " + at + ": " + m.text);
                continue;
            }
            token::TokenStream printed;
            print_item(*parsed, printed);
            if (!token::same_tokens(printed, lexed.tokens)) {
                failures.push_back(b.where + ": printed tokens differ: " + token::print(printed));
            } else if (!same_spans(printed, lexed.tokens)) {
                failures.push_back(b.where + ": printed spans differ");
            }
        }
    }
    std::ostringstream report;
    for (std::size_t i = 0; i < failures.size() && i < 50; ++i) report << failures[i] << '\n';
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << items << " items failed:\n" << report.str();
}

}  // namespace
}  // namespace loancast::syntax

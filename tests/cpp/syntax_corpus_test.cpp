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

// Failures are collected as text and reported by one assertion at the end, so a bad item does not
// hide those after it.
TEST(SyntaxCorpus, EveryItemRoundTrips) {
    LOANCAST_CORPUS_FILES(files);
    // With no files the loops below would check nothing and the test would pass.
    ASSERT_FALSE(files.empty());
    std::size_t items = 0;
    std::vector<std::string> failures;
    for (const fs::path& f : files) {
        for (const test::CorpusBlock& b : test::corpus_blocks(f)) {
            ++items;
            const test::ParsedText p = test::parse_text(b.text);
            if (!p.item) {
                // This `f` hides the loop's path; a line of 0 means the failure has no position,
                // which prints as `?`.
                const test::Failure f = test::failure_of(p, p.item.error());
                const std::string at = f.line ? std::to_string(f.line) + ":" + std::to_string(f.col) : "?";
                failures.push_back(b.where + ": " + (p.lexed ? "" : "lex error: ") + at + ": " + f.message);
                continue;
            }
            token::TokenStream printed = test::stream();
            print_item(*p.item, printed);
            // Spans are compared only once the tokens agree, so an item adds at most one failure.
            if (!token::same_tokens(printed, p.tokens)) {
                failures.push_back(b.where + ": printed tokens differ: " + token::print(printed));
            } else if (!same_spans(printed, p.tokens)) {
                failures.push_back(b.where + ": printed spans differ");
            }
        }
    }
    std::ostringstream report;
    // The listing stops at 50 entries, while the count in the message covers all of them.
    for (std::size_t i = 0; i < failures.size() && i < 50; ++i) report << failures[i] << '\n';
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << items << " items failed:\n" << report.str();
}

}  // namespace
}  // namespace loancast::syntax

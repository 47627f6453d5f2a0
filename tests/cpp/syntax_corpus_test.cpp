// Every item of the corpus of real type definitions parses, and prints back to exactly its
// tokens, spans included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "loancast/lexer.hpp"
#include "loancast/syntax/item.hpp"

namespace loancast::syntax {
namespace {

namespace fs = std::filesystem;

// Token equality including every span (`same_tokens` ignores spans).
bool same_spans(const token::TokenStream& a, const token::TokenStream& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].span.id != b[i].span.id) return false;
        if (a[i].is_group()) {
            if (a[i].open.id != b[i].open.id || a[i].close.id != b[i].close.id) return false;
            if (!same_spans(a[i].children, b[i].children)) return false;
        }
    }
    return true;
}

struct Block {
    std::string where;
    std::string text;
};

std::vector<Block> split_blocks(const fs::path& file) {
    std::ifstream in(file);
    std::vector<Block> blocks;
    std::string line, text;
    int block = 1;
    auto flush = [&] {
        if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
            blocks.push_back({file.filename().string() + ":" + std::to_string(block), text});
        }
        text.clear();
        ++block;
    };
    while (std::getline(in, line)) {
        if (line.rfind("// ----", 0) == 0) {
            flush();
        } else {
            text += line;
            text += '\n';
        }
    }
    flush();
    return blocks;
}

TEST(SyntaxCorpus, EveryItemRoundTrips) {
    const fs::path dir = fs::path(LOANCAST_SOURCE_DIR) / ".." / "shared" / "corpus" / "items";
    if (!fs::is_directory(dir)) {
        const char* ci = std::getenv("CI");
        if (ci && std::string(ci) == "true") FAIL() << "corpus folder missing: " << dir;
        GTEST_SKIP() << "corpus folder missing: " << dir;
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() == ".rs") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    std::size_t items = 0;
    std::vector<std::string> failures;
    for (const fs::path& f : files) {
        for (const Block& b : split_blocks(f)) {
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

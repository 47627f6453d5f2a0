// Golden expansions: every tests/golden/*.rs holds cases, each an item and the derive's exact
// output in canonical form. `LOANCAST_BLESS=1` rewrites the expected outputs instead of
// comparing them; review the rewrite in the diff.
//
// A case is
//   // === NAME
//   <item, any number of lines>
//   // --- expected
//   <output: the canonical tokens, or `panic: MESSAGE` for a failed derive>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "loancast/derive/derive.hpp"
#include "loancast/token/lexer.hpp"
#include "loancast/token/token.hpp"

namespace loancast {
namespace {

namespace fs = std::filesystem;

struct Case {
    std::string name;
    std::string input;
    std::string expected;
};

constexpr const char* case_mark = "// === ";
constexpr const char* expected_mark = "// --- expected";

std::vector<Case> read_cases(const std::string& text) {
    std::vector<Case> cases;
    std::istringstream in(text);
    std::string line;
    std::string* target = nullptr;
    while (std::getline(in, line)) {
        if (line.rfind(case_mark, 0) == 0) {
            cases.push_back({line.substr(std::string(case_mark).size()), {}, {}});
            target = &cases.back().input;
        } else if (line == expected_mark && !cases.empty()) {
            target = &cases.back().expected;
        } else if (target) {
            *target += line;
            *target += '\n';
        }
    }
    for (Case& c : cases) {
        while (!c.expected.empty() && c.expected.back() == '\n') c.expected.pop_back();
    }
    return cases;
}

std::string write_cases(const std::vector<Case>& cases) {
    std::string out;
    for (const Case& c : cases) {
        out += case_mark + c.name + '\n' + c.input + expected_mark + '\n' + c.expected + '\n';
    }
    return out;
}

std::string expand(const std::string& input) {
    token::SpanTable spans;
    lexer::SourceMap map;
    lexer::LexResult lexed = lexer::lex(input, spans, map);
    if (lexed.error) return "lex error: " + lexed.error->message;
    derive::Output out = derive::lc_derive(lexed.tokens, spans);
    if (out.panic) return "panic: " + *out.panic;
    return token::print(out.to_tokens());
}

TEST(Golden, Expansions) {
    const fs::path dir = fs::path(LOANCAST_SOURCE_DIR) / "tests" / "golden";
    const char* bless_env = std::getenv("LOANCAST_BLESS");
    const bool bless = bless_env && std::string(bless_env) == "1";
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() == ".rs") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no golden files in " << dir;

    for (const fs::path& file : files) {
        std::ifstream f(file, std::ios::binary);
        std::stringstream text;
        text << f.rdbuf();
        std::vector<Case> cases = read_cases(text.str());
        EXPECT_FALSE(cases.empty()) << file << " holds no case";
        for (Case& c : cases) {
            std::string actual = expand(c.input);
            if (bless) {
                c.expected = actual;
            } else {
                EXPECT_EQ(actual, c.expected) << file.filename().string() << ": " << c.name;
            }
        }
        if (bless) std::ofstream(file, std::ios::binary) << write_cases(cases);
    }
}

}  // namespace
}  // namespace loancast

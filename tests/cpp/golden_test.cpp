// Golden expansions: every tests/golden/*.rs holds cases, each an item and the derive's exact
// output in canonical form. `LOANCAST_BLESS=1` rewrites the expected outputs instead of
// comparing them; review the rewrite in the diff.
//
// A case is
//   // === NAME
//   <item, any number of lines; `$( ... )` stands for an invisible group, as macro_rules! makes>
//   // --- expected
//   <output: the canonical tokens, or `panic: MESSAGE` for a failed derive>
//
// The canonical tokens are laid out over lines so that a diff reads per field: a line ends
// after each `,` outside angle brackets and not directly in square brackets, and before `where`, the next
// line indented by the braces it stands in. Joined again with single spaces, the lines are the canonical
// print.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "loancast/token/token.hpp"
#include "support.hpp"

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

// The canonical print (token::print), with some of its spaces made line breaks (see above).
class Layout {
public:
    std::string print(const token::TokenStream& s) {
        stream(s);
        return std::move(out_);
    }

private:
    void separate() {
        if (!need_space_) return;
        if (break_next_) {
            out_ += '\n';
            out_.append(4 * braces_, ' ');
        } else {
            out_ += ' ';
        }
    }
    void stream(const token::TokenStream& s) {
        for (const token::TokenTree& t : s) {
            if (t.is_group(token::Delimiter::none)) {
                stream(t.children);
                continue;
            }
            if (t.is_ident("where") && braces_ == 0) break_next_ = true;
            separate();
            break_next_ = false;
            switch (t.kind) {
                case token::Kind::ident:
                case token::Kind::literal:
                    out_ += t.text;
                    need_space_ = true;
                    break;
                case token::Kind::punct:
                    // `->` and `=>` close no angle bracket.
                    if (t.ch == '<') ++angles_;
                    if (t.ch == '>' && angles_ > 0 && !after_joint_arrow_start_) --angles_;
                    out_ += t.ch;
                    need_space_ = t.spacing == token::Spacing::alone;
                    after_joint_arrow_start_ = (t.ch == '-' || t.ch == '=') && !need_space_;
                    break_next_ = t.ch == ',' && angles_ == 0 && breakable_;
                    break;
                case token::Kind::group: {
                    const char* delims = t.delimiter == token::Delimiter::parenthesis ? "()"
                                         : t.delimiter == token::Delimiter::brace     ? "{}"
                                                                                      : "[]";
                    out_ += delims[0];
                    const bool brace = t.delimiter == token::Delimiter::brace;
                    const std::size_t angles = angles_;
                    const bool breakable = breakable_;
                    breakable_ = t.delimiter != token::Delimiter::bracket;
                    braces_ += brace;
                    need_space_ = false;
                    stream(t.children);
                    braces_ -= brace;
                    angles_ = angles;
                    breakable_ = breakable;
                    out_ += delims[1];
                    need_space_ = true;
                    break_next_ = false;
                    break;
                }
            }
            if (t.kind != token::Kind::punct) after_joint_arrow_start_ = false;
        }
    }

    std::string out_;
    bool need_space_ = false;
    bool break_next_ = false;
    bool after_joint_arrow_start_ = false;
    bool breakable_ = true;  // not directly in brackets
    std::size_t angles_ = 0;
    std::size_t braces_ = 0;
};

std::string expand(const std::string& input) {
    const test::Expansion e = test::expand(input);
    if (e.failed) return "panic: " + e.failure;
    return Layout().print(e.tokens);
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

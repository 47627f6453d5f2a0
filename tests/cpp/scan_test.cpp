#include "loancast/token/scan.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "loancast/token/lexer.hpp"
#include "loancast/token/token.hpp"
#include "tokens.hpp"

namespace loancast::lexer {
namespace {

using token::Kind;
using token::Spacing;
using token::TokenStream;
using token::TokenTree;

token::Str str(std::string_view s) { return token::Str(s.data(), s.size()); }

// A few thousand texts of up to `max_len` characters drawn from `alphabet`, the same every run.
template <class F>
void for_random_texts(std::string_view alphabet, std::size_t max_len, F&& check) {
    std::mt19937 rng(20270103);
    for (int n = 0; n < 60000; ++n) {
        std::string t;
        const std::size_t len = 1 + rng() % max_len;
        for (std::size_t k = 0; k < len; ++k) {
            // `é` as one character, so that texts stay UTF-8.
            const char c = alphabet[rng() % alphabet.size()];
            t += c == 'E' ? std::string("\xC3\xA9") : std::string(1, c);
        }
        check(t);
    }
}

// The trees are in `spans`' arena: the table must outlive them.
Result<TokenStream> lexed(token::SpanTable& spans, const std::string& t) {
    SourceMap map;
    return lex(str(t), spans, map);
}

TEST(IsOneLiteral, TheWholeTextOfOneLiteral) {
    const char* yes[] = {"1",         "1u8",        "0x1f",        "1.5e3",       "1.",     "-1",
                         "-1.5",      "-0x1f",      "-1i64",       "'a'",         "'\\n'",  "b'x'",
                         "\"s\"",     "\"a\\\"b\"", "b\"s\"",      "c\"s\"",      "r\"x\"", "r#\"x\"#",
                         "br#\"x\"#", "cr\"x\"",    "\"s\"suffix", "'\\u{1F600}'"};
    for (const char* t : yes) EXPECT_TRUE(is_one_literal(t)) << t;
    // Nothing around it, nothing but a number after `-`, one token, a valid one.
    const char* no[] = {"",       " 1",   "1 ",     "1 /* c */", "1// c",       "#!x\n1", "- 1",     "--1",
                        "-",      "-'a'", "-\"s\"", "-true",     "true",        "a",      "'a",      "1 2",
                        "\"open", "1.0e", "\"s\"_", "'ab'",      "b'\xC3\xA9'", "0b2",    "\"\\q\"", "r#x"};
    for (const char* t : no) EXPECT_FALSE(is_one_literal(t)) << t;
}

// The literal scanner is the lexer's own: a text is one literal exactly when the lexer makes it
// one literal token (or `-` and a number) that covers all of it.
TEST(IsOneLiteral, AgreesWithTheLexer) {
    for_random_texts("'\"\\-._#rbcxu{}019ea /*nE", 7, [](const std::string& t) {
        token::SpanTable spans;
        const Result<TokenStream> r = lexed(spans, t);
        bool want = false;
        if (r && r->size() == 1 && (*r)[0].is_literal()) want = (*r)[0].text == str(t);
        if (r && r->size() == 2 && (*r)[0].is_punct('-') && (*r)[1].is_literal()) {
            const token::Str lit = (*r)[1].text;
            want = lit.size() + 1 == t.size() && lit == str(t).substr(1) && lit[0] >= '0' && lit[0] <= '9';
        }
        ASSERT_EQ(is_one_literal(str(t)), want) << t;
    });
}

// A module path, the lexer's tokens for it, each `::` written as one.
bool lexer_path(const std::string& t, TokenStream& out) {
    token::SpanTable spans;
    Result<TokenStream> r = lexed(spans, t);
    // The lexer skips a byte order mark and a shebang line; a path has neither.
    if (!r || t.rfind("#!", 0) == 0) return false;
    const TokenStream& s = *r;
    std::size_t i = 0;
    auto colons = [&] {
        return i + 1 < s.size() && s[i].is_punct(':') && s[i].spacing == Spacing::joint &&
               s[i + 1].is_punct(':');
    };
    if (colons()) i += 2;
    for (;;) {
        if (i >= s.size() || !s[i].is_ident()) return false;
        ++i;
        if (i == s.size()) break;
        if (!colons()) return false;
        i += 2;
    }
    out.clear();
    append_copies(out, s);  // the trees outlive the table
    return true;
}

TEST(PathTokens, AgreesWithTheLexer) {
    int paths = 0;
    for_random_texts("ab_r#: :/*\n!E1", 9, [&](const std::string& t) {
        TokenStream want(test::arena());  // outlives the table it is lexed in
        const bool is_path = lexer_path(t, want);
        TokenStream got = test::stream();
        const token::Span at{7};
        ASSERT_EQ(path_tokens(str(t), at, got), is_path) << t;
        if (!is_path) return;
        ++paths;
        ASSERT_EQ(got.size(), want.size()) << t;
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].kind, want[k].kind) << t;
            EXPECT_EQ(got[k].text, want[k].text) << t;
            if (got[k].kind == Kind::punct) {
                EXPECT_EQ(got[k].ch, want[k].ch) << t;
                EXPECT_EQ(got[k].spacing, want[k].spacing) << t;
            }
            EXPECT_EQ(got[k].span.id, at.id) << t;
        }
    });
    // Enough of the texts are paths for the comparison to mean something.
    EXPECT_GT(paths, 1000);
}

TEST(PathTokens, SeparateColonsAreNoPath) {
    TokenStream out = test::stream();
    EXPECT_TRUE(path_tokens(str("a :: /* x */ b // c"), token::Span{1}, out));
    for (const char* t : {"a: :b", ": :a", "a:/**/:b",
                          "\xEF\xBB\xBF"
                          "a",
                          "a /// doc", "a /* open"}) {
        TokenStream none = test::stream();
        EXPECT_FALSE(path_tokens(str(t), token::Span{1}, none)) << t;
    }
}

}  // namespace
}  // namespace loancast::lexer

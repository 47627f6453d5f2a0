// Malformed derive inputs give rustc-like messages at the right place, and input nested
// deeper than the parser's bound is refused with a message instead of exhausting the stack.
#include <gtest/gtest.h>

#include <string>

#include "loancast/syntax/item.hpp"
#include "support.hpp"

namespace loancast::syntax {
namespace {

// The item's error: the parse error at its position, "lex error: ..." at none for text that does
// not lex, "too deep: ..." past the nesting limit, or "parsed".
test::Failure item_failure(const std::string& text, std::size_t limit = max_nesting) {
    const test::ParsedText p = test::parse_text(text, limit);
    if (p.item) return {"parsed"};
    if (!p.lexed) return {"lex error: " + test::failure_of(p, p.item.error()).message};
    if (p.item.error().too_deep) return {"too deep: " + p.item.error().messages.front().text};
    return test::failure_of(p, p.item.error());
}

TEST(SyntaxErrors, MessagesAndPositions) {
    struct Case {
        const char* text;
        const char* message;
        std::uint32_t line, col;
    };
    const Case cases[] = {
        {"", "unexpected end of input, expected one of: `struct`, `enum`, `union`", 0, 0},
        {"fn f() {}", "expected one of: `struct`, `enum`, `union`", 1, 1},
        {"pub trait T {}", "expected one of: `struct`, `enum`, `union`", 1, 5},
        {"struct", "unexpected end of input, expected identifier", 1, 1},
        {"struct 1 {}", "expected identifier", 1, 8},
        {"struct struct {}", "expected identifier, found keyword `struct`", 1, 8},
        {"struct S { a: u8 b: u8 }", "expected `,`", 1, 18},
        {"struct S {\n    a: \n}", "unexpected end of input, expected type", 3, 1},
        {"struct S { a u8 }", "expected `:`", 1, 14},
        {"struct S;;", "unexpected token", 1, 10},
        {"struct S { a: u8 } x", "unexpected token", 1, 20},
        {"struct S { a: Vec<u8 }", "unexpected end of input, expected `,`", 1, 22},
        {"struct S { a: &'a }", "unexpected end of input, expected type", 1, 19},
        {"struct S { a: *u8 }", "expected `mut` or `const`", 1, 16},
        {"struct S { a: [u8; ] }", "unexpected end of input, expected expression", 1, 20},
        {"struct S { a: impl }", "unexpected end of input, expected trait bound", 1, 20},
        {"struct S { a: (u8 u8) }", "expected `,`", 1, 19},
        {"struct S(u8)", "unexpected end of input, expected `;`", 1, 12},
        {"struct S = 1;", "expected one of: `where`, `{`, `(`, `;`", 1, 10},
        {"struct S<T> where T { }", "expected `:`", 1, 21},
        {"struct S<1>;", "expected generic parameter", 1, 10},
        {"enum E { A = }", "unexpected end of input, expected expression", 1, 14},
        {"enum E { A B }", "expected `,`", 1, 12},
        {"enum E;", "expected `{`", 1, 7},
        {"union U(u8);", "expected `{`", 1, 8},
        {"#a struct S;", "expected `[`", 1, 2},
        {"#[a b c(] struct S;", "lex error", 0, 0},
    };
    for (const Case& c : cases) {
        test::Failure f = item_failure(c.text);
        EXPECT_NE(f.message.find(c.message), std::string::npos) << c.text << "\n  got: " << f.message;
        EXPECT_EQ(f.line, c.line) << c.text;
        EXPECT_EQ(f.col, c.col) << c.text;
    }
}

using test::repeat;

// Each type and expression counts one level, a group none of its own (macro-made invisible
// groups included), and each link of a chain one level above the deepest part before it.
TEST(SyntaxErrors, NestingLimit) {
    const std::size_t limit = 64;
    struct Case {
        std::string text;
        bool too_deep;
    };
    const Case cases[] = {
        {"struct S(" + repeat("Vec<", 63) + "u8" + repeat(">", 63) + ");", false},
        {"struct S(" + repeat("Vec<", 64) + "u8" + repeat(">", 64) + ");", true},
        {"struct S(" + repeat("&", 70) + "u8);", true},
        {"struct S(" + repeat("(", 63) + "u8" + repeat(",)", 63) + ");", false},
        {"struct S(" + repeat("(", 70) + "u8" + repeat(")", 70) + ");", true},
        {"struct S([u8; " + repeat("-", 70) + "1]);", true},
        {"struct S([u8; " + repeat("(", 60) + "1" + repeat(")", 60) + "]);", false},
        {"struct S([u8; " + repeat("(", 70) + "1" + repeat(")", 70) + "]);", true},
        {"struct S([u8; V" + repeat(".a", 60) + "]);", false},
        {"struct S([u8; V" + repeat(".a", 70) + "]);", true},
        {"struct S([u8; (V" + repeat(".a", 40) + ")" + repeat(".a", 40) + "]);", true},
        // A link's operand counts from the chain's start: one level a link, as `.a` counts.
        {"struct S([u8; V" + repeat(".a", 62) + "]);", false},
        {"struct S([u8; V" + repeat(".a", 63) + "]);", true},
        {"struct S([u8; 1" + repeat(" + 1", 62) + "]);", false},
        {"struct S([u8; 1" + repeat(" + 1", 63) + "]);", true},
        {"struct S([u8; V" + repeat("[0]", 62) + "]);", false},
        {"struct S([u8; V" + repeat("[0]", 63) + "]);", true},
        {"struct S([u8; 1" + repeat(" as usize", 62) + "]);", false},
        {"struct S([u8; 1" + repeat(" as usize", 63) + "]);", true},
        {"struct S([u8; f" + repeat("(1)", 62) + "]);", false},
        {"struct S([u8; f" + repeat("(1)", 63) + "]);", true},
        {"struct S([u8; V" + repeat(".f(1)", 62) + "]);", false},
        {"struct S([u8; V" + repeat(".f(1)", 63) + "]);", true},
        // An operand deeper than the chain before it: the links after it stand above it.
        {"struct S([u8; 1 + " + repeat("(", 30) + "1" + repeat(")", 30) + repeat(" + 1", 30) + "]);", false},
        {"struct S([u8; 1 + " + repeat("(", 30) + "1" + repeat(")", 30) + repeat(" + 1", 33) + "]);", true},
        {"enum E { A = " + repeat("[", 70) + "1" + repeat("]", 70) + " }", true},
        {"struct S(" + repeat("Vec<$(", 63) + "u8" + repeat(")>", 63) + ");", false},
        // Block contents are kept verbatim, not parsed: their depth is the tokens' business.
        {"struct S([u8; {" + repeat("(", 100) + "1" + repeat(")", 100) + "}]);", false},
    };
    for (const Case& c : cases) {
        test::Failure f = item_failure(c.text, limit);
        if (c.too_deep) {
            EXPECT_EQ(f.message, "too deep: nesting is too deep; the limit is 64 levels")
                << c.text.substr(0, 40);
        } else {
            EXPECT_EQ(f.message, "parsed") << c.text.substr(0, 40);
        }
    }
}

}  // namespace
}  // namespace loancast::syntax

/*
 * Runs short source texts through run_lexer and checks what comes back: the tokens, their
 * canonical print, the source text and position behind a span, and the message and place of an
 * error. A span is only a handle, so the position checks resolve it against the span table and
 * source map of the run that made it, and mixing two runs would give meaningless places. Most
 * checks are tables of input and expected output walked by one loop. The tests at the end leave
 * the lexer aside: they build spans by hand for resolve, and call is_valid_ident and decimal
 * directly.
 */
#include "loancast/token/lexer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "loancast/token/error.hpp"
#include "loancast/token/token.hpp"
#include "support.hpp"

namespace loancast::lexer {
namespace {

using token::Delimiter;
using token::Kind;
using token::Spacing;
using token::Span;
using token::SpanTable;
using token::TokenStream;
using token::TokenTree;

using test::LexRun;
using test::run_lexer;

// The message of a run that failed.
std::string message_of(const LexRun& l) {
    // A run that succeeded gives an empty string, so this can be streamed into an assertion
    // without first asking which state the run is in. error() is read just on the failed branch.
    return l.result ? "" : test::failure_of(l, l.result.error()).message;
}

// The canonical print of `text`, or the error message prefixed with "error: ".
std::string printed(std::string_view text) {
    // Both outcomes come back as one string. A table that expects tokens therefore shows the
    // lexer's own message in the mismatch when a text does not lex at all.
    LexRun l = run_lexer(text);
    if (!l.result) return "error: " + message_of(l);
    return token::print(*l.result);
}

// A literal keeps its source spelling: escapes are not decoded, underscores and suffixes stay
// where they are, and a line break inside quotes is part of the text.
TEST(Lexer, LiteralsAreOneTokenWithTheirExactText) {
    // Many of these have an end that is easy to misjudge. In 0xE5 the E is a hex digit and starts
    // no exponent, and in 0xffi64 the digits stop at the i of the suffix. The string opened by r##
    // runs on past the quote that has a single # after it, because closing takes two. In the raw
    // byte string that holds one backslash, the backslash does not escape the quote behind it, so
    // that quote closes the literal.
    const char* cases[] = {
        "0",
        "123",
        "1_000",
        "0x1F",
        "0o17",
        "0b1010_1010",
        "1u8",
        "0xffi64",
        "0xE5",
        "1usize",
        "1.0",
        "1.",
        "1e10",
        "1E+3",
        "2.5E-3f32",
        "1f64",
        "1e5_f64",
        "1_.5_",
        "0.0e-0",
        "'a'",
        "'\\n'",
        "'\\u{1F600}'",
        "'\\''",
        "'\"'",
        "'é'",
        "'/'",
        "'\\\\'",
        "'\\x7f'",
        "b'a'",
        "b'\\x7f'",
        "b'\\''",
        "b'\\xff'",
        "\"\"",
        "\"abc\"",
        "\"a\\\"b\\\\\"",
        "\"two\nlines\"",
        "\"cont \\\n    inued\"",
        "\"\\u{10FFFF}\\t\\0\"",
        "b\"bytes\\x80\\n\"",
        "c\"cstr\\u{1F600}\\xff\"",
        "r\"raw\\n\"",
        "r\"\"",
        "r#\"a \"quoted\" b\"#",
        "r##\"x\"#y\"##",
        "br#\"x\"#",
        "br\"\\\"",
        "cr\"c\"",
        "cr#\"c\"#",
        "\"x\"suffix",
        "'a'ch",
        "b\"b\"_x",
        "r\"r\"s",
        "1.0_f32",
        "\"é\"",
    };
    for (const char* text : cases) {
        LexRun l = run_lexer(text);
        ASSERT_TRUE(l.result) << text << ": " << message_of(l);
        // The size is asserted before index 0 is read, and on a mismatch the print shows where the
        // text was split.
        ASSERT_EQ(l.result->size(), 1u) << text << " -> " << token::print(*l.result);
        EXPECT_EQ((*l.result)[0].kind, Kind::literal) << text;
        EXPECT_EQ((*l.result)[0].text, text);
    }
}

// The expected column relies on the rules of the canonical print: tokens are parted by one space,
// except after a joint punct and along the inside of delimiters. Characters printed together, as
// in +=, are thus a check that the first one is joint.
TEST(Lexer, TokenSequences) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        // where a number stops
        {"1.foo", "1 . foo"},
        {"1..2", "1 .. 2"},
        {"1._x", "1 . _x"},
        {"1.e3", "1 . e3"},
        {"x.0.1", "x . 0.1"},
        {"1.0.1", "1.0 . 1"},
        {"0..=9", "0 ..= 9"},
        // identifiers
        {"r#fn r#match r#r", "r#fn r#match r#r"},
        {"_ _a a_1", "_ _a a_1"},
        {"über ñ 日本 x\u0301", "über ñ 日本 x\u0301"},
        {"r b c br cr", "r b c br cr"},
        // lifetimes and chars
        {"'a 'static '_ 'r#a 'über", "'a 'static '_ 'r#a 'über"},
        {"&'a str", "& 'a str"},
        {"'a' 'a", "'a' 'a"},
        {"<'a,'b>", "< 'a , 'b >"},
        {"'a: loop", "'a : loop"},
        {"'_'", "'_'"},
        // spacing
        {"a::b->c", "a :: b -> c"},
        {"a+=/**/=", "a += ="},
        {"x+//c\n+", "x + +"},
        {"x+/*c*/+", "x + +"},
        {"a/=b", "a /= b"},
        {"$x #[a] ?;", "$ x # [a] ?;"},
        {"..=", "..="},
        {"-'a'", "- 'a'"},
        {"!(x)", "! (x)"},
        {"~@%^|", "~@%^|"},
        // skipped text
        {"a /* x /* y */ z */ b", "a b"},
        {"a//comment\nb", "a b"},
        {"////not doc\n/***not doc*/ /**/ /***/ x", "x"},
        {"a\u2028b\u0085c\u200Ed\t\x0B\x0C\re", "a b c d e"},
        {"\xEF\xBB\xBF#!/usr/bin/env run\nfn", "fn"},
        {"#!/bin/x\r\nfn", "fn"},
        {"#![allow(x)]", "#! [allow (x)]"},
        {"#! // c\n /* c */ [x]", "#! [x]"},
        {"\xEF\xBB\xBF#![x]", "#! [x]"},
        {"x #!/y", "x #!/ y"},
        {"", ""},
        // groups
        {"f(a, [b]{c}) {}", "f (a , [b] {c}) {}"},
    };
    for (const Case& c : cases) EXPECT_EQ(printed(c.text), c.expected) << c.text;
}

// A doc comment turns into # and a bracket group, with ! between them for the inner forms. Its
// body becomes a string literal and is escaped for that: both kinds of quote, backslashes, tabs
// and line breaks.
TEST(Lexer, DocCommentsBecomeDocAttributes) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The blank after the marker is kept, so the text of the first case starts with a space, and a
    // bare /// still gives an attribute, with an empty text. CRLF counts as one line break: it
    // ends a line comment without leaving the CR in the text, and inside a block comment it
    // becomes a single \n.
    const Case cases[] = {
        {"/// Hello \"x\"", "# [doc = \" Hello \\\"x\\\"\"]"},
        {"/// back\\slash\nfn", "# [doc = \" back\\\\slash\"] fn"},
        {"/// it's", "# [doc = \" it\\'s\"]"},
        {"///x\r\ny", "# [doc = \"x\"] y"},
        {"///", "# [doc = \"\"]"},
        {"//! inner", "# ! [doc = \" inner\"]"},
        {"/** block */", "# [doc = \" block \"]"},
        {"/*! in */", "# ! [doc = \" in \"]"},
        {"/**\r\n * a\r\n */", "# [doc = \"\\n * a\\n \"]"},
        {"/** a /* nested */ b */", "# [doc = \" a /* nested */ b \"]"},
        {"/*!*/", "# ! [doc = \"\"]"},
        {"///\ttab", "# [doc = \"\\ttab\"]"},
        {"x;/// d\n", "x ; # [doc = \" d\"]"},
    };
    for (const Case& c : cases) EXPECT_EQ(printed(c.text), c.expected) << c.text;

    // Every token of the attribute carries the comment's span.
    const std::string text = "a\n  /// d\n";
    LexRun l = run_lexer(text);
    ASSERT_TRUE(l.result);
    // The three are a, the # and the bracket group made from the comment.
    ASSERT_EQ(l.result->size(), 3u);
    const TokenTree& hash = (*l.result)[1];
    const TokenTree& group = (*l.result)[2];
    // These tokens are not spelled out in the source, so each of them has to point at the whole
    // comment. The delimiters have spans of their own and are checked along with the group and its
    // children.
    std::vector<Span> all = {hash.span, group.span, group.open, group.close};
    for (const TokenTree& t : group.children) all.push_back(t.span);
    for (Span s : all) {
        token::Optional<SourcePos> p = resolve(l.spans, l.map, s);
        ASSERT_TRUE(p);
        // The covered text stops before the line break, and the column is 3 because two blanks
        // lead the line.
        EXPECT_EQ(l.source_of(s), "/// d");
        EXPECT_EQ(p->line, 2u);
        EXPECT_EQ(p->col, 3u);
    }
}

// Every leaf token, and the delimiters of every group, cover their own text.
void expect_spans_cover_text(const LexRun& l, const TokenStream& stream) {
    // A stream cannot be checked by itself, since turning a span back into text takes the run it
    // came from. That is why l is handed down unchanged through the recursion.
    const auto covered = [&](Span s) { return l.source_of(s); };
    for (const TokenTree& t : stream) {
        switch (t.kind) {
            case Kind::ident:
            case Kind::literal:
                EXPECT_EQ(covered(t.span), t.text);
                break;
            case Kind::punct:
                // A punct is one character with a span of its own, so :: is checked as two tokens
                // that cover one colon each.
                EXPECT_EQ(covered(t.span), std::string(1, t.ch));
                break;
            case Kind::group: {
                const std::string whole = covered(t.span);
                // A delimiter that is neither parenthesis nor brace is taken for a bracket here.
                const char* d = t.delimiter == Delimiter::parenthesis ? "()"
                                : t.delimiter == Delimiter::brace     ? "{}"
                                                                      : "[]";
                // With a single character, front and back would be the same one and the checks
                // below could not tell the two delimiters apart. A failure leaves only this call,
                // and the caller goes on with its next token.
                ASSERT_GE(whole.size(), 2u);
                EXPECT_EQ(whole.front(), d[0]);
                EXPECT_EQ(whole.back(), d[1]);
                EXPECT_EQ(covered(t.open), std::string(1, d[0]));
                EXPECT_EQ(covered(t.close), std::string(1, d[1]));
                expect_spans_cover_text(l, t.children);
                break;
            }
        }
    }
}

TEST(Lexer, SpansCoverTheirSource) {
    // Multi-byte characters, a raw string, a comment, lifetimes and raw names stand between plain
    // tokens here, so an offset that drifts at one of them makes the tokens after it cover the
    // wrong text.
    const std::string text =
        "fn f<'a>(x: &'a [u8; 3]) -> r#type {\n"
        "    let s = r#\"ü\"# ; /* c */ x[0] as u32 + 0x1F_u32 + 'é' as u32 ;\n"
        "    { ( [ ] ) } 1.5e3 b\"x\" 'r#b :: <>\n"
        "}\n";
    LexRun l = run_lexer(text);
    ASSERT_TRUE(l.result) << message_of(l);
    expect_spans_cover_text(l, *l.result);
}

TEST(Lexer, PositionsCountLinesAndCharacters) {
    // Offsets by hand: a is byte 0, é takes bytes 4 and 5, b is 7, the tab is 9 and the literal
    // starts at 10. It is 5 bytes long, as ü takes two, and so ends at 15. On the third line the
    // tab is one column, which puts the literal at column 2 and the quote of the lifetime at
    // column 7.
    const std::string text = "a\n  é b\n\t\"ü\"c 'x\n(\n)";
    LexRun l = run_lexer(text);
    ASSERT_TRUE(l.result);
    const TokenStream& t = *l.result;
    // A lifetime counts as two tokens, its quote and its name, and the parentheses as one group.
    ASSERT_EQ(t.size(), 7u);
    struct Expect {
        Span span;
        // lo and hi are byte offsets from the start of the text, with hi one past the end. Lines
        // and columns count from 1, and columns count characters where offsets count bytes.
        std::uint32_t lo, hi, line, col;
    };
    const Expect cases[] = {
        {t[0].span, 0, 1, 1, 1},    // a
        {t[1].span, 4, 6, 2, 3},    // é: two bytes, one column
        {t[2].span, 7, 8, 2, 5},    // b
        {t[3].span, 10, 15, 3, 2},  // "ü"c after a tab
        {t[4].span, 16, 17, 3, 7},  // ' of 'x
        {t[5].span, 17, 18, 3, 8},  // x
        {t[6].span, 19, 22, 4, 1},  // the group spans both lines
        {t[6].open, 19, 20, 4, 1}, {t[6].close, 21, 22, 5, 1},
    };
    for (const Expect& e : cases) {
        token::Optional<SourcePos> p = resolve(l.spans, l.map, e.span);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->lo, e.lo) << e.lo;
        EXPECT_EQ(p->hi, e.hi) << e.lo;
        EXPECT_EQ(p->line, e.line) << e.lo;
        EXPECT_EQ(p->col, e.col) << e.lo;
    }

    // A byte order mark is not a column.
    LexRun bom = run_lexer("\xEF\xBB\xBFx");
    // The mark is part of the byte offsets all the same: x starts at offset 3 but in column 1.
    ASSERT_TRUE(bom.result);
    ASSERT_EQ(bom.result->size(), 1u);
    token::Optional<SourcePos> p = resolve(bom.spans, bom.map, (*bom.result)[0].span);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->lo, 3u);
    EXPECT_EQ(p->col, 1u);
}

TEST(Lexer, SpacingAndLifetimeShape) {
    // Joint spacing is about the punct that follows, with the lifetime quote as a special case.
    // The & is alone although the quote touches it, the quote is joint with the name a, and of the
    // two colons the first is joint and the last alone.
    LexRun l = run_lexer("&'a ::");
    ASSERT_TRUE(l.result);
    const TokenStream& t = *l.result;
    ASSERT_EQ(t.size(), 5u);
    EXPECT_TRUE(t[0].is_punct('&'));
    EXPECT_EQ(t[0].spacing, Spacing::alone);
    EXPECT_TRUE(t[1].is_punct('\''));
    EXPECT_EQ(t[1].spacing, Spacing::joint);
    EXPECT_TRUE(t[2].is_ident("a"));
    EXPECT_EQ(t[3].spacing, Spacing::joint);
    EXPECT_EQ(t[4].spacing, Spacing::alone);
}

// Each case pins the place as well as the message, because the place follows the kind of error. An
// unterminated literal or comment is reported where it opens, even when the text runs out much
// later, and a bad escape at its backslash.
TEST(Lexer, Errors) {
    struct Case {
        std::string text;
        const char* message;
        std::uint32_t line, col;
    };
    // Columns count characters here too: the euro sign after é is in column 2 though it starts at
    // byte 2, counted from 0. In an unclosed pair the innermost opener is named, so {( on the
    // second line gives column 4, not 3. The last case opens one group more than the limit allows
    // and is reported at exactly that opener.
    const Case cases[] = {
        {"a /* x", "unterminated block comment", 1, 3},
        {"a /* /* */", "unterminated block comment", 1, 3},
        {"/** x", "unterminated block doc-comment", 1, 1},
        {"x = \"abc", "unterminated double quote string", 1, 5},
        {"\"abc\\\"", "unterminated double quote string", 1, 1},
        {"b\"abc", "unterminated double quote byte string", 1, 1},
        {"c\"x", "unterminated C string", 1, 1},
        {"\n r#\"abc\"", "unterminated raw string", 2, 2},
        {"r##\"abc\"#", "unterminated raw string", 1, 1},
        {"r#1", "only `#` is allowed in raw string delimitation: 1", 1, 3},
        {"'\\n", "unterminated character literal", 1, 1},
        {"' \n", "unterminated character literal", 1, 1},
        {"b'a", "unterminated byte constant", 1, 1},
        {"a \\ b", "unknown start of token: \\", 1, 3},
        {"é€", "unknown start of token: \\u{20ac}", 1, 2},
        {"a\xC2\xA0", "unknown start of token: \\u{a0}", 1, 2},
        {"f(a))", "unexpected closing delimiter: `)`", 1, 5},
        {"}", "unexpected closing delimiter: `}`", 1, 1},
        {"{(]", "mismatched closing delimiter: `]`", 1, 3},
        {"x\n  {(", "unclosed delimiter", 2, 4},
        {"'\\q'", "unknown character escape: `q`", 1, 2},
        {"b\"\\q\"", "unknown byte escape: `q`", 1, 3},
        {"\"\\x80\"", "out of range hex escape", 1, 2},
        {"'\\x7'", "numeric character escape is too short", 1, 2},
        {"'\\xg0'", "invalid character in numeric character escape: `g`", 1, 2},
        {"'\\u{D800}'", "invalid unicode character escape", 1, 2},
        {"'\\u{110000}'", "invalid unicode character escape", 1, 2},
        {"'\\u{1234567}'", "overlong unicode escape", 1, 2},
        {"\"\\u{12\"", "unterminated unicode escape", 1, 2},
        {"\"\\u{}\"", "empty unicode escape", 1, 2},
        {"\"\\u41\"", "incorrect unicode escape sequence", 1, 2},
        {"\"\\u{_1}\"", "invalid start of unicode escape", 1, 2},
        {"\"\\u{4g}\"", "invalid character in unicode escape: `g`", 1, 2},
        {"b'\\u{41}'", "unicode escape in byte string", 1, 3},
        {"b'é'", "non-ASCII character in byte literal", 1, 3},
        {"b\"é\"", "non-ASCII character in byte string literal", 1, 3},
        {"br\"é\"", "non-ASCII character in raw byte string literal", 1, 4},
        {"c\"a\\0\"", "null characters in C string literals are not supported", 1, 4},
        {"c\"\\x00\"", "null characters in C string literals are not supported", 1, 3},
        {"''", "empty character literal", 1, 2},
        {"'ab'", "character literal may only contain one codepoint", 1, 2},
        {"'r#a'", "character literal may only contain one codepoint", 1, 2},
        {"'\t'", "character constant must be escaped: `\\t`", 1, 2},
        {"'''", "character constant must be escaped: `'`", 1, 2},
        {"'1a", "lifetimes cannot start with a number", 1, 1},
        {"'a#", "prefix `'a` is unknown", 1, 1},
        {"r#self", "`self` cannot be a raw identifier", 1, 1},
        {"r#_", "`_` cannot be a raw identifier", 1, 1},
        {"'r#crate", "`crate` cannot be a raw lifetime", 1, 1},
        {"foo\"x\"", "prefix `foo` is unknown", 1, 1},
        {"x k#y", "prefix `k` is unknown", 1, 3},
        {"c'x'", "prefix `c` is unknown", 1, 1},
        {"0x", "no valid digits found for number", 1, 1},
        {"0b_u8", "no valid digits found for number", 1, 1},
        {"1e", "expected at least one digit in exponent", 1, 1},
        {"1.5e+f32", "expected at least one digit in exponent", 1, 1},
        {"0b102", "invalid digit for a base 2 literal", 1, 5},
        {"0o78", "invalid digit for a base 8 literal", 1, 4},
        {"0x1.5", "hexadecimal float literal is not supported", 1, 1},
        {"0b1e3", "binary float literal is not supported", 1, 1},
        {"\"x\"_", "underscore literal suffix is not allowed", 1, 4},
        {"\"a\rb\"", "bare CR not allowed in string", 1, 3},
        {"r\"a\rb\"", "bare CR not allowed in raw string", 1, 4},
        {"/// a\rb", "bare CR not allowed in doc-comment", 1, 6},
        {"/** a\rb */", "bare CR not allowed in block doc-comment", 1, 6},
        {"a\xff", "stream did not contain valid UTF-8", 1, 2},
        {"\xED\xA0\x80", "stream did not contain valid UTF-8", 1, 1},
        {"\xC0\x80", "stream did not contain valid UTF-8", 1, 1},
        {std::string(token::max_group_depth + 1, '('), "nesting is too deep; the limit is 16384", 1,
         token::max_group_depth + 1},
    };
    for (const Case& c : cases) {
        LexRun l = run_lexer(c.text);
        // The streamed part is evaluated just when the assertion fails, which is when the run has
        // succeeded and there is a result to print.
        ASSERT_FALSE(l.result) << c.text << " -> " << token::print(*l.result);
        const test::Failure f = test::failure_of(l, l.result.error());
        // The table may hold only part of a message, as the search accepts more words around it.
        // Line and column have to match exactly.
        EXPECT_NE(f.message.find(c.message), std::string::npos) << c.text << ": " << f.message;
        EXPECT_EQ(f.line, c.line) << c.text;
        EXPECT_EQ(f.col, c.col) << c.text;
        // One message, at an input span of its own.
        EXPECT_EQ(l.result.error().messages.size(), 1u) << c.text;
        // An input span stands for a place in the text itself, not for one derived from other
        // spans, such as a join.
        EXPECT_EQ(l.spans.entry(l.result.error().messages.front().start).kind, token::SpanKind::input)
            << c.text;
    }
}

// This is the accepting side of the limit: exactly max_group_depth groups lex, while the last case
// of the error table shows that one more does not.
TEST(Lexer, NestingUpToTheLimit) {
    const std::size_t depth = token::max_group_depth;
    const std::string text = std::string(depth, '[') + "x" + std::string(depth, ']');
    LexRun l = run_lexer(text);
    ASSERT_TRUE(l.result) << message_of(l);
    const TokenTree* t = &l.result->at(0);
    // The pointer starts at the outermost group, which is level one, so depth - 1 steps reach the
    // innermost, the one that holds x. Walking down by pointer needs neither recursion nor copies
    // of the subtrees.
    for (std::size_t i = 1; i < depth; ++i) {
        ASSERT_EQ(t->children.size(), 1u);
        t = &t->children[0];
    }
    ASSERT_EQ(t->children.size(), 1u);
    EXPECT_TRUE(t->children[0].is_ident("x"));
}

TEST(Resolve, JoinsLocatedAndCallSite) {
    SpanTable spans;
    SourceMap map;
    // Each entry is lo, hi, line and col, and input(i) refers to the entry at index i. No text is
    // lexed here.
    map.positions = {{4, 6, 2, 3}, {10, 15, 3, 1}};
    const Span a = spans.input(0);
    const Span b = spans.input(1);
    const Span j = spans.join(a, b);
    // Wrapping the join this way must not change the bytes it resolves to, which the checks on q
    // confirm.
    const Span l = spans.located_at(j);

    // A join takes its start, line and column from the first span and its end from the second: 4,
    // 2 and 3 come from a, and 15 from b.
    token::Optional<SourcePos> p = resolve(spans, map, j);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->lo, 4u);
    EXPECT_EQ(p->hi, 15u);
    EXPECT_EQ(p->line, 2u);
    EXPECT_EQ(p->col, 3u);

    token::Optional<SourcePos> q = resolve(spans, map, l);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->lo, 4u);
    EXPECT_EQ(q->hi, 15u);

    EXPECT_EQ(resolve(spans, map, b)->lo, 10u);
    // Three ways to have no position, and each gives an empty optional: the call site, a handle
    // the table never gave out, and an input span whose index lies past the two entries of the
    // map.
    EXPECT_FALSE(resolve(spans, map, SpanTable::call_site()));
    EXPECT_FALSE(resolve(spans, map, Span{999}));
    const Span stale = spans.input(7);  // no such position
    EXPECT_FALSE(resolve(spans, map, stale));

    // Long chains of joins resolve without deep recursion.
    Span chain = a;
    // Each round wraps the chain so far in two more spans. It always stays the left side of the
    // join, so the start is still that of a, 4, whichever span comes last.
    for (int i = 0; i < 200000; ++i) chain = spans.join(spans.located_at(chain), i % 2 ? a : b);
    token::Optional<SourcePos> c = resolve(spans, map, chain);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->lo, 4u);
}

TEST(Ident, Validity) {
    struct Case {
        const char* text;
        bool valid;
    };
    // The first character has stricter rules than the rest: a combining accent or an Arabic digit
    // is fine after a letter but cannot start a name. Plain Self passes here while r#Self does
    // not, since a few words may not be written raw, and the r# prefix may appear only once.
    const Case cases[] = {
        {"a", true},        {"_", true},       {"_a", true},       {"a1", true},       {"über", true},
        {"日本", true},     {"a\u0301", true}, {"a\u0663", true},  {"r#a", true},      {"r#fn", true},
        {"r#r", true},      {"Self", true},    {"", false},        {"1a", false},      {"\u0301a", false},
        {"\u0663", false},  {"a-b", false},    {"a b", false},     {"r#", false},      {"r#_", false},
        {"r#crate", false}, {"r#self", false}, {"r#super", false}, {"r#Self", false},  {"r#r#a", false},
        {"\xff", false},    {"a\xC3", false},  {"'a", false},      {"a\u20AC", false}, {"\u2028", false},
    };
    for (const Case& c : cases) EXPECT_EQ(token::is_valid_ident(c.text), c.valid) << c.text;
}

TEST(Decimal, Digits) {
    struct Case {
        std::uint64_t n;
        const char* text;
    };
    // The edges are zero, which still needs one digit, the step from one digit to two, and the
    // largest 64-bit value with its 20 digits.
    const Case cases[] = {
        {0, "0"},
        {9, "9"},
        {10, "10"},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
    };
    for (const Case& c : cases) EXPECT_EQ(token::decimal(c.n), c.text) << c.text;
    // size_t is a type of its own on some platforms, so its largest value is compared with what
    // the standard library prints.
    const std::size_t max = std::numeric_limits<std::size_t>::max();
    EXPECT_EQ(token::decimal(max), std::to_string(max));
}

}  // namespace
}  // namespace loancast::lexer

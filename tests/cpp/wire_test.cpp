#include "loancast/token/wire.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tokens.hpp"

namespace loancast::wire {
namespace {

using token::Delimiter;
using token::Spacing;
using token::Span;
using token::SpanKind;
using token::SpanTable;
using token::TokenStream;
using token::TokenTree;

// What a span stands for, spelled out, so spans from two tables can be compared.
std::string describe(const SpanTable& t, Span s) {
    const token::SpanEntry& e = t.entry(s);
    switch (e.kind) {
        case SpanKind::call_site:
            return "call_site";
        case SpanKind::input:
            return "input(" + std::to_string(e.a) + ")";
        case SpanKind::join:
            return "join(" + describe(t, Span{e.a}) + "," + describe(t, Span{e.b}) + ")";
        case SpanKind::located:
            return "located(" + describe(t, Span{e.a}) + ")";
    }
    return "?";
}

// Every span of `s` (test::all_spans), described.
std::vector<std::string> describe_all(const SpanTable& t, const TokenStream& s) {
    std::vector<std::string> out;
    for (Span span : test::all_spans(s)) out.push_back(describe(t, span));
    return out;
}

// Builds streams whose every span is a fresh input span, as the shim numbers them.
struct Inputs {
    SpanTable table;
    std::uint32_t next = 0;
    Span fresh() { return table.input(next++); }
    TokenTree id(const char* t) { return TokenTree::make_ident(test::arena(), t, fresh()); }
    TokenTree lit(const char* t) { return TokenTree::make_literal(test::arena(), t, fresh()); }
    TokenTree p(char c, Spacing s = Spacing::alone) { return TokenTree::make_punct(c, s, fresh()); }
    TokenTree g(Delimiter d, std::initializer_list<TokenTree> c) {
        TokenTree t = TokenTree::make_group(d, test::stream(c), fresh());
        t.open = fresh();
        t.close = fresh();
        return t;
    }
};

// A string literal of `n` x's. Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict)
// on a literal + std::string&&.
std::string quoted(std::size_t n) {
    std::string out(1, '"');
    out.append(n, 'x');
    out += '"';
    return out;
}

TEST(Wire, RequestRoundTrip) {
    using Make = TokenStream (*)(Inputs&);
    const Make cases[] = {
        [](Inputs&) { return test::stream({}); },
        [](Inputs& in) {
            return test::stream({in.id("a"), in.id("r#match"), in.id("héllo")});
        },
        [](Inputs& in) {
            return test::stream(
                {in.p(':', Spacing::joint), in.p(':'), in.p('\''), in.p('$', Spacing::joint), in.p('#')});
        },
        [](Inputs& in) {
            return test::stream(
                {in.lit("\"a\\n\\\"b\""), in.lit("r#\"x\"#"), in.lit("b'a'"), in.lit("1u8"), in.lit("'é'")});
        },
        [](Inputs& in) {
            return test::stream({in.g(Delimiter::parenthesis, {}), in.g(Delimiter::brace, {in.id("x")}),
                                 in.g(Delimiter::bracket,
                                      {in.g(Delimiter::none, {in.lit("2"), in.g(Delimiter::brace, {})})})});
        },
    };
    for (std::uint8_t kind : {0, 1}) {
        for (Make make : cases) {
            Inputs in;
            const TokenStream stream = make(in);
            Bytes bytes = encode_request(in.table, Request{kind, stream, {}});
            SpanTable table;
            Result<Request> decoded = decode_request(bytes.data(), bytes.size(), table);
            ASSERT_TRUE(decoded) << token::print(stream) << ": " << decoded.error().messages.front().text;
            const Request& got = *decoded;
            EXPECT_EQ(got.kind, kind);
            EXPECT_TRUE(token::same_tokens(got.stream, stream)) << token::print(got.stream);
            EXPECT_EQ(describe_all(table, got.stream), describe_all(in.table, stream));
            // Host number k is entry k + 1, ahead of any other entry.
            ASSERT_EQ(table.size(), in.next + 1);
            for (std::uint32_t k = 0; k < in.next; ++k)
                EXPECT_EQ(describe(table, Span{k + 1}), "input(" + std::to_string(k) + ")");
        }
    }
}

TEST(Wire, ResponseRoundTrip) {
    // The first entries are input spans 0 and 1, as a request leaves them: they go unwritten.
    SpanTable t;
    const Span i0 = t.input(0), i1 = t.input(1);
    const Span a = t.input(4), b = t.input(9), j = t.join(a, b), l = t.located_at(j),
               c = SpanTable::call_site(), k = t.join(i1, i0);
    TokenTree group = TokenTree::make_group(Delimiter::brace,
                                            test::stream({TokenTree::make_literal(test::arena(), "\"s\"", l),
                                                          TokenTree::make_ident(test::arena(), "r#type", c)}),
                                            j);
    group.open = a;
    group.close = b;
    const TokenStream cases[] = {
        test::stream(),
        test::stream({TokenTree::make_ident(test::arena(), "x", a),
                      TokenTree::make_punct('-', Spacing::joint, b),
                      TokenTree::make_punct('>', Spacing::alone, c)}),
        test::stream({group, TokenTree::make_group(
                                 Delimiter::none,
                                 test::stream({TokenTree::make_literal(test::arena(), "1.5f64", l)}), c)}),
        test::stream(
            {TokenTree::make_ident(test::arena(), "a", i1), TokenTree::make_punct('#', Spacing::alone, i0),
             TokenTree::make_group(Delimiter::parenthesis,
                                   test::stream({TokenTree::make_ident(test::arena(), "b", k)}), c)}),
    };
    for (const TokenStream& stream : cases) {
        Bytes bytes = encode_response(t, stream);
        SpanTable got_spans;
        got_spans.input(77);  // a table that already holds entries gets the response's appended
        Result<Response> decoded = decode_response(bytes.data(), bytes.size(), got_spans);
        ASSERT_TRUE(decoded) << decoded.error().messages.front().text;
        EXPECT_FALSE(decoded->failure);
        const TokenStream& got = decoded->stream;
        EXPECT_TRUE(token::same_tokens(got, stream)) << token::print(got);
        EXPECT_EQ(describe_all(got_spans, got), describe_all(t, stream));
        // Written into a buffer of its own size, never grown: growing copies an answer of
        // long literals while the old buffer is held too.
        EXPECT_EQ(bytes.capacity(), bytes.size());
    }
    // A literal far longer than the room a tree's guess would give.
    const std::string long_text = quoted(100000);
    const TokenStream long_literal = test::stream(
        {TokenTree::make_group(Delimiter::bracket,
                               test::stream({TokenTree::make_literal(test::arena(), long_text, a)}), c),
         TokenTree::make_literal(test::arena(), long_text, c)});
    const Bytes bytes = encode_response(t, long_literal);
    EXPECT_EQ(bytes.capacity(), bytes.size());
    SpanTable got_spans;
    Result<Response> decoded = decode_response(bytes.data(), bytes.size(), got_spans);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(token::same_tokens(decoded->stream, long_literal));
}

// A long literal of the request given back as it came, at its own span, is a reference to the
// request's: its text does not cross again. Any other literal is written out.
TEST(Wire, LongLiteralsGivenBackAreReferences) {
    const std::string long_text = quoted(200);
    SpanTable host;
    const TokenStream sent = test::stream({TokenTree::make_literal(test::arena(), long_text, host.input(0)),
                                           TokenTree::make_literal(test::arena(), "\"short\"", host.input(1)),
                                           TokenTree::make_literal(test::arena(), long_text, host.input(2))});
    const Bytes request = encode_request(host, Request{request_derive, sent, {}});
    SpanTable spans;
    Result<Request> req = decode_request(request.data(), request.size(), spans);
    ASSERT_TRUE(req);
    ASSERT_EQ(req->shared.size(), 2u);  // not the short one
    const TokenStream& in = req->stream;
    const TokenStream answer = test::stream({
        in[0],
        TokenTree::make_group(Delimiter::parenthesis, test::stream({in[0], in[1]}), SpanTable::call_site()),
        TokenTree::make_literal(test::arena(), long_text, SpanTable::call_site()),
        TokenTree::make_literal(test::arena(), "\"" + std::string(100, 'y') + "\"", in[2].span),
    });
    const Bytes plain = encode_response(spans, answer);
    const Bytes shared = encode_response(spans, answer, &req->shared);
    // Two references of 5 bytes, each instead of the tag, span, length and text.
    EXPECT_EQ(plain.size() - shared.size(), 2 * (long_text.size() + 4));
    EXPECT_EQ(shared.capacity(), shared.size());
    SpanTable got_spans;
    Result<Response> got = decode_response(shared.data(), shared.size(), got_spans, &req->shared);
    ASSERT_TRUE(got) << got.error().messages.front().text;
    EXPECT_TRUE(token::same_tokens(got->stream, answer)) << token::print(got->stream);
    EXPECT_EQ(describe_all(got_spans, got->stream), describe_all(spans, answer));
    // Without the request's literals a reference cannot be read.
    SpanTable alone;
    Result<Response> unresolved = decode_response(shared.data(), shared.size(), alone);
    ASSERT_FALSE(unresolved);
    EXPECT_NE(unresolved.error().messages.front().text.find("a reference to literal 1"), std::string::npos);
}

TEST(Wire, FailureRoundTrip) {
    for (const char* message : {"", "derive failed: `é` is \"odd\"\n"}) {
        Bytes bytes = encode_failure(message);
        SpanTable spans;
        Result<Response> decoded = decode_response(bytes.data(), bytes.size(), spans);
        ASSERT_TRUE(decoded) << decoded.error().messages.front().text;
        ASSERT_TRUE(decoded->failure);
        EXPECT_EQ(*decoded->failure, message);
        EXPECT_TRUE(decoded->stream.empty());
    }
}

// The text of a malformed buffer's error, which fails the derive and has no place in the code.
std::string malformed_text(const CompileError& e) {
    EXPECT_TRUE(e.fails_derive);
    EXPECT_FALSE(e.too_deep);
    if (e.messages.size() != 1) return concat({"<", std::to_string(e.messages.size()), " messages>"});
    EXPECT_EQ(e.messages.front().start.id, SpanTable::call_site().id);
    return e.messages.front().text;
}

// Raw wire bytes for the malformed cases.
struct B {
    Bytes b;
    B& u8(std::uint8_t v) {
        b.push_back(v);
        return *this;
    }
    B& u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    B& str(std::string_view s) {
        u32(static_cast<std::uint32_t>(s.size()));
        for (char c : s) b.push_back(static_cast<std::uint8_t>(c));
        return *this;
    }
    B& times(int n, std::initializer_list<std::uint8_t> bytes) {
        for (int i = 0; i < n; ++i) b.insert(b.end(), bytes.begin(), bytes.end());
        return *this;
    }
};

B request(std::uint32_t count) { return B{}.u8(format_version).u8(0).u32(count); }

// `depth` nested parenthesis groups, all spans 0.
B nested(int depth) {
    B r = request(1);
    r.times(depth, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    r.times(depth + 1, {0xFF});
    return r;
}

TEST(Wire, MalformedRequestsAreRejected) {
    struct Case {
        B bytes;
        const char* error;  // a part of the expected error text
    };
    const Case cases[] = {
        {B{}, "truncated"},
        {request(0), "truncated"},
        {B{}.u8(1).u8(0).u32(0).u8(0xFF), "version"},
        {B{}.u8(format_version).u8(2).u32(0).u8(0xFF), "request kind"},
        {request(0).u8(5).u8(0xFF), "token tag"},
        // Only an answer leaves out call-site spans.
        {request(0).u8(0x81).str("x").u8(0xFF), "token tag"},
        {request(1).u8(1).u32(1).str("x").u8(0xFF), "span 1 out of range"},
        {request(0).u8(2).u32(0).u8('+').u8(0xFF), "span 0 out of range"},
        {request(1000).u8(1).u32(0).str("x").u8(0xFF), "span count"},
        {request(3).u8(0).u8(4).u32(0).u32(1).u32(2).u8(0xFF).u8(0xFF), "delimiter"},
        {request(3).u8(0).u8(0).u32(0).u32(1).u32(2).u8(0xFF), "truncated"},
        {request(1).u8(3).u32(0).u8('a').u8(0xFF), "punctuation"},
        {request(1).u8(2).u32(0).u8('(').u8(0xFF), "punctuation"},
        {request(1).u8(1).u32(0).str("\xC0\x80").u8(0xFF), "UTF-8"},
        {request(1).u8(4).u32(0).str("\"\xED\xA0\x80\"").u8(0xFF), "UTF-8"},
        {request(1).u8(1).u32(0).u32(9).u8('x').u8(0xFF), "past the end"},
        {request(1).u8(1).u32(0).str("").u8(0xFF), "empty identifier"},
        {request(1).u8(4).u32(0).str("").u8(0xFF), "empty literal"},
        {request(1).u8(1).u32(0).str("a|b").u8(0xFF), "invalid identifier"},
        {request(1).u8(1).u32(0).str("$x").u8(0xFF), "invalid identifier"},
        {request(1).u8(4).u32(0).str("1 2").u8(0xFF), "invalid literal"},
        {request(1).u8(4).u32(0).str("\"open").u8(0xFF), "invalid literal"},
        {request(1).u8(4).u32(0).str(" 1").u8(0xFF), "invalid literal"},
        {request(1).u8(4).u32(0).str("-\"s\"").u8(0xFF), "invalid literal"},
        {request(0).u8(0xFF).u8(0xFF), "trailing"},
    };
    for (const Case& c : cases) {
        SpanTable spans;
        Result<Request> out = decode_request(c.bytes.b.data(), c.bytes.b.size(), spans);
        ASSERT_FALSE(out) << c.error;
        const std::string error = malformed_text(out.error());
        EXPECT_NE(error.find(c.error), std::string::npos)
            << "want '" << c.error << "', got '" << error << "'";
    }
    // A negative number is one literal, as a proc-macro `Literal` can hold it.
    SpanTable negative_spans;
    B negative = request(1).u8(4).u32(0).str("-1").u8(0xFF);
    EXPECT_TRUE(decode_request(negative.b.data(), negative.b.size(), negative_spans));
    SpanTable spans;
    B deepest = nested(static_cast<int>(token::max_group_depth));
    Result<Request> out = decode_request(deepest.b.data(), deepest.b.size(), spans);
    EXPECT_TRUE(out) << out.error().messages.front().text;
    // One group more is input rustc accepts: not malformed, but a compile error at the open
    // delimiter of the group past the bound.
    SpanTable spans2;
    B past = nested(static_cast<int>(token::max_group_depth) + 1);
    Result<Request> deeper = decode_request(past.b.data(), past.b.size(), spans2);
    ASSERT_FALSE(deeper);
    EXPECT_TRUE(deeper.error().too_deep);
    EXPECT_FALSE(deeper.error().fails_derive);
    ASSERT_EQ(deeper.error().messages.size(), 1u);
    EXPECT_EQ(deeper.error().messages.front().text, "nesting is too deep; the limit is 16384 nested groups");
    EXPECT_EQ(deeper.error().messages.front().start.id, Span{1}.id);  // the one input span, all spans 0
    // A lower limit is named as such.
    SpanTable spans3;
    Result<Request> shallow = decode_request(deepest.b.data(), deepest.b.size(), spans3, 24);
    ASSERT_FALSE(shallow);
    EXPECT_EQ(shallow.error().messages.front().text, "nesting is too deep; the limit is 24 nested groups");
}

TEST(Wire, MalformedResponsesAreRejected) {
    // Entry 0 is the call site, 1 .. inputs input spans, and `count` entries follow.
    auto tokens = [](std::uint32_t count, std::uint32_t inputs = 0) {
        return B{}.u8(format_version).u8(0).u32(inputs).u32(count);
    };
    struct Case {
        B bytes;
        const char* error;
    };
    const Case cases[] = {
        {B{}.u8(format_version), "truncated"},
        {B{}.u8(0).u8(0).u32(0).u8(0xFF), "version"},
        {B{}.u8(format_version).u8(2), "status"},
        {B{}.u8(format_version).u8(1).u32(5).u8('x'), "past the end"},
        {tokens(1).u8(0).u32(0).u32(0).u8(1).u32(2).str("x").u8(0xFF), "span 2 out of range"},
        {tokens(0, 3).u8(1).u32(4).str("x").u8(0xFF), "span 4 out of range"},
        {tokens(1).u8(2).u32(0).u32(1).u8(0xFF), "refers forward"},
        {tokens(1, 2).u8(3).u32(3).u32(0).u8(0xFF), "refers forward"},
        {tokens(1).u8(1).u32(3).u32(5).u8(0xFF), "stray"},
        {tokens(1).u8(4).u32(0).u32(0).u8(0xFF), "unknown kind"},
        {tokens(50).u8(0).u32(0).u32(0).u8(0xFF), "entry count"},
        {tokens(0).u8(0xFF).u8(0), "trailing"},
        // A reference to a literal of a request the decoder does not have.
        {tokens(0, 1).u8(5).u32(1).u8(0xFF), "a reference to literal 1"},
        {tokens(0).u8(5 | 0x80).u8(0xFF), "a reference to literal 0"},
    };
    for (const Case& c : cases) {
        SpanTable spans;
        Result<Response> out = decode_response(c.bytes.b.data(), c.bytes.b.size(), spans);
        ASSERT_FALSE(out) << c.error;
        const std::string error = malformed_text(out.error());
        EXPECT_NE(error.find(c.error), std::string::npos)
            << "want '" << c.error << "', got '" << error << "'";
    }
}

}  // namespace
}  // namespace loancast::wire

// Detection on field types, with a may-borrow parameter T and a plain parameter U: does the
// type name a type parameter, and does it mention a borrow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loancast/lexer.hpp"
#include "loancast/syntax/item.hpp"
#include "loancast/visitor.hpp"

namespace loancast::visitor {
namespace {

using token::TokenStream;

// `$( ... )` stands for an invisible group around the tokens inside (a `$t:ty` fragment).
void make_invisible(TokenStream& s) {
    for (token::TokenTree& t : s) {
        if (t.is_group()) make_invisible(t.children);
    }
    TokenStream out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i].is_punct('$') && i + 1 < s.size() && s[i + 1].is_group(token::Delimiter::parenthesis)) {
            s[i + 1].delimiter = token::Delimiter::none;
            continue;
        }
        out.push_back(std::move(s[i]));
    }
    s = std::move(out);
}

struct Fixture {
    token::SpanTable spans;
    lexer::SourceMap map;
    derive::MayBorrowTable table;

    Fixture() {
        std::vector<syntax::TypeParam> params;
        for (const char* text : {"T", "U"}) {
            Result<syntax::TypeParam> p = syntax::parse_type_param(lex(text), spans);
            EXPECT_TRUE(p.ok()) << text;
            params.push_back(std::move(*p));
        }
        table = derive::build_may_borrow_table(params, derive::MayBorrowSet{"T"});
    }
    TokenStream lex(const std::string& text) {
        lexer::LexResult r = lexer::lex(text, spans, map);
        EXPECT_FALSE(r.error) << text;
        make_invisible(r.tokens);
        return std::move(r.tokens);
    }
    syntax::Type type(const std::string& text) {
        Result<syntax::Type> t = syntax::parse_type(lex(text), spans);
        EXPECT_TRUE(t.ok()) << text;
        return t.ok() ? std::move(*t) : syntax::Type{};
    }
};

struct Case {
    const char* text;
    bool mentions_type_param;
    bool mentions_borrow;
};

const Case cases[] = {
    {"u32", false, false},
    {"[bool; 4]", false, false},
    {"String", false, false},
    {"&'static str", false, false},
    {"&'a str", false, true},
    {"Option<&'_ str>", false, true},
    {"U", true, false},
    {"Vec<U>", true, false},
    {"&'static U", true, false},
    {"&'a U", true, true},
    {"T", true, true},
    {"Vec<T>", true, true},
    {"Box<[T]>", true, true},
    {"T::Out", false, false},
    {"U::Out", false, false},
    {"<U as Trait>::Out", true, false},
    {"<T as Trait>::Out", true, true},
    {"my_macro!(T)", false, false},
    {"for<'b> fn(&'b str)", false, true},
    {"fn(&str)", false, false},
    {"dyn Trait<U> + 'static", true, false},
    // Not the one identifier of a type path: a leading `::`, arguments, a const parameter's
    // name in an expression, identifiers of a capture list.
    {"::T", false, false},
    {"U<u8>", false, false},
    {"U<T>", true, true},
    {"[u8; N]", false, false},
    {"impl Sized + use<T>", false, false},
    {"impl Sized + use<'a, U>", false, true},
    // Lifetimes wherever they stand, and both flags from different places of one type.
    {"dyn Trait + 'a", false, true},
    {"for<'b> fn(U) -> &'static U", true, true},
    {"(U, &'a str)", true, true},
    {"[u8; size_of::<T>()]", true, true},
    {"$(U)", true, false},
    {"Vec<$(&'a u8)>", false, true},
};

TEST(Visitor, Table) {
    for (const Case& c : cases) {
        Fixture f;
        const syntax::Type ty = f.type(c.text);
        const ParamMentions first = check_type_for_parameters(ty, f.table);
        EXPECT_EQ(first.mentions_type_param, c.mentions_type_param) << c.text;
        EXPECT_EQ(first.mentions_borrow, c.mentions_borrow) << c.text;
        // No state survives a call.
        const ParamMentions again = check_type_for_parameters(ty, f.table);
        EXPECT_EQ(again.mentions_type_param, first.mentions_type_param) << c.text;
        EXPECT_EQ(again.mentions_borrow, first.mentions_borrow) << c.text;
    }
}

}  // namespace
}  // namespace loancast::visitor

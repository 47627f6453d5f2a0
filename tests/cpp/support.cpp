#include "support.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace loancast::test {

void make_invisible(token::TokenStream& s) {
    token::TokenStream out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i].is_punct('$') && i + 1 < s.size() && s[i + 1].is_group(token::Delimiter::parenthesis)) {
            s[i + 1].delimiter = token::Delimiter::none;
            ++i;
        }
        if (s[i].is_group()) make_invisible(s[i].children);
        out.push_back(std::move(s[i]));
    }
    s = std::move(out);
}

token::TokenStream Source::lex(std::string_view text) {
    lexer::LexResult r = lexer::lex(text, spans, map);
    EXPECT_FALSE(r.error) << text << ": " << (r.error ? r.error->message : "");
    make_invisible(r.tokens);
    return std::move(r.tokens);
}

syntax::Type Source::type(std::string_view text) {
    Result<syntax::Type> t = syntax::parse_type(lex(text), spans);
    EXPECT_TRUE(t.ok()) << text;
    return t.ok() ? std::move(*t) : syntax::Type{};
}

std::string Source::canon(std::string_view text) { return token::print(lex(text)); }

Lexed lex(std::string_view text) {
    Lexed l;
    l.tokens = l.Source::lex(text);
    return l;
}

ParamsFixture::ParamsFixture() {
    std::vector<syntax::TypeParam> params;
    for (const char* text : {"T", "U"}) {
        Result<syntax::TypeParam> p = syntax::parse_type_param(lex(text), spans);
        EXPECT_TRUE(p.ok()) << text;
        params.push_back(std::move(*p));
    }
    t_param_span = params[0].ident.span;
    table = derive::build_may_borrow_table(params, derive::MayBorrowSet{"T"});
}

}  // namespace loancast::test

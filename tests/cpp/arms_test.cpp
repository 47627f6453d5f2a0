// Field conversion in the borrowing implementation, with T a may-borrow parameter and U a plain
// one: the expression and the predicate each field type gives, and what becomes of the
// invisible groups macro_rules! puts around `$t:ty`, `$e:expr` and `$l:lifetime` fragments.
#include <gtest/gtest.h>

#include "support.hpp"

#include <string>

#include "loancast/derive/arms.hpp"

namespace loancast::derive {
namespace {

using token::Delimiter;
using token::TokenStream;

bool has_group(const TokenStream& s, Delimiter d) {
    for (const token::TokenTree& t : s) {
        if (t.is_group(d) || (t.is_group() && has_group(t.children, d))) return true;
    }
    return false;
}

// Token texts alone: punctuation spacing differs between built and lexed tokens.
std::string bare(std::string printed) {
    std::erase(printed, ' ');
    return printed;
}

struct Case {
    const char* declared;
    const char* predicate;   // "" when none is appended
    const char* expression;  // for field 0
    bool keeps_invisible;    // an invisible group is still in the expression
};

const Case cases[] = {
    {"u32", "", "*__binding_0", false},
    {"&'static str", "", "*__binding_0", false},
    {"$(u32)", "", "*__binding_0", false},
    {"&'a str", "", "<&'lc str as loancast::LoanCast<'lc, &'lc_inner str>>::loan_cast(__binding_0)", false},
    {"U", "U: loancast::LoanCast<'lc, U>", "<U as loancast::LoanCast<'lc, U>>::loan_cast(__binding_0)", false},
    {"T", "T: loancast::LoanCast<'lc, TLCParamC>", "<T as loancast::LoanCast<'lc, TLCParamC>>::loan_cast(__binding_0)",
     false},
    {"U::Item", "", "*__binding_0", false},
    // The fourth row: only 'static, with a parameter; the predicate names O twice.
    {"Vec<&'static U>", "Vec<&'lc U>: loancast::LoanCast<'lc, Vec<&'lc U>>",
     "<Vec<&'lc U> as loancast::LoanCast<'lc, Vec<&'lc_inner U>>>::loan_cast(__binding_0)", false},
    // Fragments: a `$t:ty` stays grouped, a `$l:lifetime` is replaced whole, a `$e:expr`
    // length stays grouped.
    {"&'a $(Vec<T>)", "&'lc Vec<T>: loancast::LoanCast<'lc, &'lc_inner Vec<TLCParamC>>",
     "<&'lc Vec<T> as loancast::LoanCast<'lc, &'lc_inner Vec<TLCParamC>>>::loan_cast(__binding_0)", true},
    {"&$('a) str", "", "<&'lc str as loancast::LoanCast<'lc, &'lc_inner str>>::loan_cast(__binding_0)", false},
    {"[&'a str; $(1 + 2)]", "", "<[&'lc str; 1 + 2] as loancast::LoanCast<'lc, [&'lc_inner str; 1 + 2]>>::loan_cast(__binding_0)",
     true},
    // A trait object with several bounds keeps its meaning behind `&` once rustc flattens the
    // group: it gets parentheses (the innermost group of nested ones). With one bound it needs
    // none.
    {"&'a $(dyn Display + Sync)", "",
     "<&'lc (dyn Display + Sync) as loancast::LoanCast<'lc, &'lc_inner (dyn Display + Sync)>>::loan_cast(__binding_0)",
     false},
    {"&'a $(dyn Display + 'a)", "",
     "<&'lc (dyn Display + 'lc) as loancast::LoanCast<'lc, &'lc_inner (dyn Display + 'lc_inner)>>::loan_cast(__binding_0)",
     false},
    {"&'a $($(dyn Fn(T) + Send))", "&'lc (dyn Fn(T) + Send): loancast::LoanCast<'lc, &'lc_inner (dyn Fn(TLCParamC) + Send)>",
     "<&'lc (dyn Fn(T) + Send) as loancast::LoanCast<'lc, &'lc_inner (dyn Fn(TLCParamC) + Send)>>::loan_cast(__binding_0)",
     true},
    {"&'a $(dyn Display)", "",
     "<&'lc dyn Display as loancast::LoanCast<'lc, &'lc_inner dyn Display>>::loan_cast(__binding_0)", true},
};

TEST(FieldExpression, Table) {
    for (const Case& c : cases) {
        test::ParamsFixture fx;
        syntax::Field field;
        field.ty = fx.type(c.declared);
        const syntax::Type before = field.ty;
        WherePredicates predicates;
        const TokenStream expr = field_expression(field, 0, fx.table, predicates);

        EXPECT_EQ(bare(token::print(expr)), bare(fx.canon(c.expression))) << c.declared;
        EXPECT_EQ(has_group(expr, Delimiter::none), c.keeps_invisible) << c.declared;
        if (*c.predicate) {
            ASSERT_EQ(predicates.size(), 1u) << c.declared;
            EXPECT_EQ(bare(token::print(predicates[0])), bare(fx.canon(c.predicate))) << c.declared;
        } else {
            EXPECT_TRUE(predicates.empty()) << c.declared;
        }
        // The declared type is read, never changed.
        TokenStream a, b;
        syntax::print_type(before, a);
        syntax::print_type(field.ty, b);
        EXPECT_TRUE(token::same_tokens(a, b)) << c.declared;
    }
}

// Predicates are appended after what the list holds, one per field that needs one.
TEST(FieldExpression, AppendsAfterExisting) {
    test::ParamsFixture fx;
    WherePredicates predicates(1);
    syntax::Field field;
    field.ty = fx.type("U");
    field_expression(field, 3, fx.table, predicates);
    const TokenStream expr = field_expression(field, 4, fx.table, predicates);
    ASSERT_EQ(predicates.size(), 3u);
    EXPECT_TRUE(predicates[0].empty());
    EXPECT_TRUE(token::same_tokens(predicates[1], predicates[2]));
    EXPECT_EQ(bare(token::print(expr)), bare(fx.canon("<U as loancast::LoanCast<'lc, U>>::loan_cast(__binding_4)")));
}

}  // namespace
}  // namespace loancast::derive

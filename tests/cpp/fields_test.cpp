// Field conversion in the borrowing implementation of `Name<'a, T, U>`, with T a may-borrow
// parameter and U a plain one: the expression and the predicates each field type gives, the
// fields no conversion can make, and what becomes of the invisible groups macro_rules! puts
// around `$t:ty`, `$e:expr` and `$l:lifetime` fragments.
#include "loancast/derive/fields.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "loancast/token/lexer.hpp"
#include "support.hpp"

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
    const char* predicate;   // "" when none is appended; predicates joined by " | "
    const char* expression;  // for field 0
    bool keeps_invisible;    // an invisible group is still in the expression
};

const Case cases[] = {
    {"u32", "", "*__binding_0", false},
    {"&'static str", "", "*__binding_0", false},
    {"$(u32)", "", "*__binding_0", false},
    {"&'a str", "", "<&'lc str as loancast::LoanCast<'lc, &'lc_inner str>>::loan_cast(__binding_0)", false},
    {"U", "U: loancast::LoanCast<'lc, U>", "<U as loancast::LoanCast<'lc, U>>::loan_cast(__binding_0)",
     false},
    {"T", "T: loancast::LoanCast<'lc, TLCParamC>",
     "<T as loancast::LoanCast<'lc, TLCParamC>>::loan_cast(__binding_0)", false},
    {"U::Item", "", "*__binding_0", false},
    // `'static` stays as written on both sides, so the predicate and the expression agree.
    {"Vec<&'static U>", "Vec<&'static U>: loancast::LoanCast<'lc, Vec<&'static U>>",
     "<Vec<&'static U> as loancast::LoanCast<'lc, Vec<&'static U>>>::loan_cast(__binding_0)", false},
    // A binder's lifetime is no borrow: a function pointer is copied.
    {"for<'b> fn(&'b str) -> &'b str", "", "*__binding_0", false},
    // A reference whose referent borrows is reborrowed.
    {"&'a [&'a str]", "",
     "<&'lc [&'lc str] as loancast::LoanCast<'lc, &'lc [&'lc str]>>::loan_cast(__binding_0)", false},
    {"&'a dyn Debug", "",
     "<&'lc dyn Debug as loancast::LoanCast<'lc, &'lc dyn Debug>>::loan_cast(__binding_0)", false},
    {"&'a dyn Tr<U>", "&'lc dyn Tr<U>: loancast::LoanCast<'lc, &'lc dyn Tr<U>>",
     "<&'lc dyn Tr<U> as loancast::LoanCast<'lc, &'lc dyn Tr<U>>>::loan_cast(__binding_0)", false},
    // The item itself gets no predicate; the parts around it that mention a parameter do.
    {"Option<Box<Self>>", "",
     "<Option<Box<Name<'lc, T, U>>> as loancast::LoanCast<'lc, Option<Box<Name<'lc_inner, TLCParamC, "
     "U>>>>>::loan_cast(__binding_0)",
     false},
    {"Vec<(Name<'a, T, U>, Vec<U>, &'a str)>", "Vec<U>: loancast::LoanCast<'lc, Vec<U>>",
     "<Vec<(Name<'lc, T, U>, Vec<U>, &'lc str)> as loancast::LoanCast<'lc, Vec<(Name<'lc_inner, TLCParamC, "
     "U>, Vec<U>, &'lc_inner str)>>>::loan_cast(__binding_0)",
     false},
    {"(Self, T, Option<U>)",
     "T: loancast::LoanCast<'lc, TLCParamC> | Option<U>: loancast::LoanCast<'lc, Option<U>>",
     "<(Name<'lc, T, U>, T, Option<U>) as loancast::LoanCast<'lc, (Name<'lc_inner, TLCParamC, U>, TLCParamC, "
     "Option<U>)>>::loan_cast(__binding_0)",
     false},
    // Fragments: a `$t:ty` stays grouped, a `$l:lifetime` is replaced whole, a `$e:expr`
    // length stays grouped.
    {"&'a $(Vec<T>)", "&'lc Vec<T>: loancast::LoanCast<'lc, &'lc_inner Vec<TLCParamC>>",
     "<&'lc Vec<T> as loancast::LoanCast<'lc, &'lc_inner Vec<TLCParamC>>>::loan_cast(__binding_0)", true},
    {"&$('a) str", "", "<&'lc str as loancast::LoanCast<'lc, &'lc_inner str>>::loan_cast(__binding_0)",
     false},
    {"[&'a str; $(1 + 2)]", "",
     "<[&'lc str; 1 + 2] as loancast::LoanCast<'lc, [&'lc_inner str; 1 + 2]>>::loan_cast(__binding_0)", true},
    // A trait object with several bounds keeps its meaning behind `&` once rustc flattens the
    // group: it gets parentheses (the innermost group of nested ones). With one bound it needs
    // none.
    {"&'a $(dyn Display + Sync)", "",
     "<&'lc (dyn Display + Sync) as loancast::LoanCast<'lc, &'lc (dyn Display + "
     "Sync)>>::loan_cast(__binding_0)",
     false},
    {"&'a $(dyn Display + 'a)", "",
     "<&'lc (dyn Display + 'lc) as loancast::LoanCast<'lc, &'lc (dyn Display + "
     "'lc)>>::loan_cast(__binding_0)",
     false},
    {"&'a $($(dyn Fn(T) + Send))",
     "&'lc (dyn Fn(T) + Send): loancast::LoanCast<'lc, &'lc_inner (dyn Fn(TLCParamC) + Send)>",
     "<&'lc (dyn Fn(T) + Send) as loancast::LoanCast<'lc, &'lc_inner (dyn Fn(TLCParamC) + "
     "Send)>>::loan_cast(__binding_0)",
     true},
    {"&'a $(dyn Display)", "",
     "<&'lc dyn Display as loancast::LoanCast<'lc, &'lc dyn Display>>::loan_cast(__binding_0)", true},
};

FieldAccess binding(std::size_t position) {
    return {test::stream({structure::binding_ident(test::arena(), position)}), true};
}

TEST(FieldExpression, Table) {
    for (const Case& c : cases) {
        test::ParamsFixture fx;
        syntax::Field field;
        field.ty = fx.type(c.declared);
        const syntax::Type before = field.ty;
        token::List<TokenStream> predicates(test::arena());
        Result<FieldPlan> plan = plan_field(field, fx.sides(), predicates);
        ASSERT_TRUE(plan.ok()) << c.declared;
        const TokenStream expr = field_expression(fx.spans.arena(), *plan, binding(0), fx.crate_path);

        EXPECT_EQ(bare(token::print(expr)), bare(fx.canon(c.expression))) << c.declared;
        EXPECT_EQ(has_group(expr, Delimiter::none), c.keeps_invisible) << c.declared;
        std::vector<std::string> got;
        for (const TokenStream& p : predicates) got.push_back(bare(token::print(p)));
        std::vector<std::string> expected;
        for (std::string_view rest = c.predicate; !rest.empty();) {
            const std::size_t bar = rest.find(" | ");
            expected.push_back(bare(fx.canon(rest.substr(0, bar))));
            rest = bar == std::string_view::npos ? "" : rest.substr(bar + 3);
        }
        EXPECT_EQ(got, expected) << c.declared;
        // The declared type is read, never changed.
        TokenStream a = test::stream(), b = test::stream();
        syntax::print_type(before, a);
        syntax::print_type(field.ty, b);
        EXPECT_TRUE(token::same_tokens(a, b)) << c.declared;
    }
}

// A field read in place (a struct's `this.x`) is copied as the place, cloned by method, and
// lent by reference.
TEST(FieldExpression, ReadInPlace) {
    struct InPlace {
        FieldPlan::How how;
        const char* expression;
    };
    const InPlace cases[] = {
        {FieldPlan::How::copy, "this.x"},
        {FieldPlan::How::clone, "this.x.clone()"},
        {FieldPlan::How::convert,
         "<&'lc str as loancast::LoanCast<'lc, &'lc_inner str>>::loan_cast(&this.x)"},
    };
    for (const InPlace& c : cases) {
        test::ParamsFixture fx;
        FieldPlan plan{c.how, fx.lex("&'lc str"), fx.lex("&'lc_inner str")};
        const FieldAccess place{fx.lex("this.x"), false};
        EXPECT_EQ(bare(token::print(field_expression(fx.spans.arena(), plan, place, fx.crate_path))),
                  bare(fx.canon(c.expression)));
    }
}

// Predicates are appended after what the list holds, one per field that needs one.
TEST(FieldExpression, AppendsAfterExisting) {
    test::ParamsFixture fx;
    token::List<TokenStream> predicates = test::streams({test::stream()});
    syntax::Field field;
    field.ty = fx.type("U");
    ASSERT_TRUE(plan_field(field, fx.sides(), predicates).ok());
    Result<FieldPlan> plan = plan_field(field, fx.sides(), predicates);
    ASSERT_TRUE(plan.ok());
    ASSERT_EQ(predicates.size(), 3u);
    EXPECT_TRUE(predicates[0].empty());
    EXPECT_TRUE(token::same_tokens(predicates[1], predicates[2]));
    EXPECT_EQ(bare(token::print(field_expression(fx.spans.arena(), *plan, binding(4), fx.crate_path))),
              bare(fx.canon("<U as loancast::LoanCast<'lc, U>>::loan_cast(__binding_4)")));
}

// A field no conversion can make is refused at the part of its type that cannot be made,
// unless nothing of it is held (PhantomData) or it is cloned.
TEST(FieldExpression, Unconvertible) {
    struct Bad {
        const char* declared;
        const char* at;  // the tokens the error spans
        const char* says;
    };
    const Bad bad[] = {
        {"&'a mut T", "&'a mut T", "`&mut`"},
        {"Option<&'a mut str>", "&'a mut str", "`&mut`"},
        {"(u8, [&'static mut u8; 2])", "&'static mut u8", "`&mut`"},
        {"Box<dyn Debug + 'a>", "Box<dyn Debug + 'a>", "boxed trait object"},
        {"Vec<Box<$(dyn Debug)>>", "Box<$(dyn Debug)>", "boxed trait object"},
    };
    for (const Bad& c : bad) {
        test::ParamsFixture fx;
        syntax::Field field;
        field.ty = fx.type(c.declared);
        token::List<TokenStream> predicates(test::arena());
        Result<FieldPlan> plan = plan_field(field, fx.sides(), predicates);
        ASSERT_FALSE(plan.ok()) << c.declared;
        const Message& m = plan.error().messages.at(0);
        EXPECT_NE(m.text.find(c.says), std::string::npos) << c.declared << ": " << m.text;
        const token::Optional<lexer::SourcePos> range =
            lexer::resolve(fx.spans, fx.map, fx.spans.join(m.start, m.end));
        ASSERT_TRUE(range) << c.declared;
        const std::size_t lo = std::string_view(c.declared).find(c.at);
        EXPECT_EQ(range->lo, lo) << c.declared;
        EXPECT_EQ(range->hi, lo + std::string_view(c.at).size()) << c.declared;
    }
    for (const char* fine : {"PhantomData<&'a mut T>", "fn(&mut u8)", "&'a dyn FnMut(&mut u8)", "Box<u8>"}) {
        test::ParamsFixture fx;
        syntax::Field field;
        field.ty = fx.type(fine);
        token::List<TokenStream> predicates(test::arena());
        EXPECT_TRUE(plan_field(field, fx.sides(), predicates).ok()) << fine;
    }
}

}  // namespace
}  // namespace loancast::derive

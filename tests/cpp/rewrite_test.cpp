// The two field-type rewritings of an item `Name<'a, T, U>`: its lifetime to 'lc
// (replace_lifetime), and to 'lc_inner with the may-borrow parameter T replaced by TLCParamC
// while the plain parameter U stays (replace_lifetime_and_type); their spans; and the input
// left as it was.
#include "loancast/derive/rewrite.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loancast/syntax/item.hpp"
#include "loancast/token/lexer.hpp"
#include "support.hpp"

namespace loancast::derive {
namespace {

using token::TokenStream;
using token::TokenTree;

TokenStream tokens_of(const syntax::Type& t) {
    TokenStream out = test::stream();
    syntax::print_type(t, out);
    return out;
}

std::string printed(const syntax::Type& t) { return token::print(tokens_of(t)); }

std::vector<std::uint32_t> spans_of(const syntax::Type& t) { return test::span_ids(tokens_of(t)); }

struct Case {
    const char* text;
    const char* outer;  // replace_lifetime with 'lc; nullptr: unchanged
    const char* inner;  // replace_lifetime_and_type with 'lc_inner; nullptr: unchanged
};

const Case cases[] = {
    // Nothing to replace.
    {"u32", nullptr, nullptr},
    {"[bool; 4]", nullptr, nullptr},
    {"fn(&str)", nullptr, nullptr},
    {"!", nullptr, nullptr},
    {"_", nullptr, nullptr},
    {"U", nullptr, nullptr},
    {"Vec<U>", nullptr, nullptr},
    // Only the item's lifetime: `'static`, `'_` and binder lifetimes are the same on both sides.
    {"&'static str", nullptr, nullptr},
    {"Option<&'_ str>", nullptr, nullptr},
    {"&'a mut Vec<&'b str>", "&'lc mut Vec<&'b str>", "&'lc_inner mut Vec<&'b str>"},
    {"for<'b> fn(&'b X)", nullptr, nullptr},
    {"for<'b: 'a> fn(&'b T) -> &'a U", "for<'b: 'lc> fn(&'b T) -> &'lc U",
     "for<'b: 'lc_inner> fn(&'b TLCParamC) -> &'lc_inner U"},
    {"dyn Trait + 'static", nullptr, nullptr},
    {"dyn Trait + 'a", "dyn Trait + 'lc", "dyn Trait + 'lc_inner"},
    // A reference whose referent borrows is reborrowed: the source writes the produced type.
    {"&'a [&'a str]", "&'lc [&'lc str]", "&'lc [&'lc str]"},
    {"Option<&'a Option<&'a str>>", "Option<&'lc Option<&'lc str>>", "Option<&'lc Option<&'lc str>>"},
    {"&'a dyn Trait", "&'lc dyn Trait", "&'lc dyn Trait"},
    {"&'a (dyn A + B)", "&'lc (dyn A + B)", "&'lc (dyn A + B)"},
    {"&'a Box<dyn Trait>", "&'lc Box<dyn Trait>", "&'lc_inner Box<dyn Trait>"},
    {"(&'a Inner<'a>, &'a str)", "(&'lc Inner<'lc>, &'lc str)", "(&'lc Inner<'lc>, &'lc_inner str)"},
    // So is a path with a type argument that borrows, but the containers converted element by
    // element.
    {"Inner<'a, &'a str, u8>", "Inner<'lc, &'lc str, u8>", "Inner<'lc, &'lc str, u8>"},
    {"Inner<'a, u8>", "Inner<'lc, u8>", "Inner<'lc_inner, u8>"},
    {"Rc<dyn Tr + 'a>", "Rc<dyn Tr + 'lc>", "Rc<dyn Tr + 'lc>"},
    {"Vec<Option<&'a str>>", "Vec<Option<&'lc str>>", "Vec<Option<&'lc_inner str>>"},
    {"Inner<'a, T>", "Inner<'lc, T>", "Inner<'lc_inner, TLCParamC>"},
    // Not when the referent holds a may-borrow parameter, nor inside PhantomData.
    {"&'a Inner<'a, T>", "&'lc Inner<'lc, T>", "&'lc_inner Inner<'lc_inner, TLCParamC>"},
    {"PhantomData<&'a Cell<&'a str>>", "PhantomData<&'lc Cell<&'lc str>>",
     "PhantomData<&'lc_inner Cell<&'lc_inner str>>"},
    // `Self` is the item at the side's lifetime and arguments.
    {"Option<Box<Self>>", "Option<Box<Name<'lc, T, U> >>", "Option<Box<Name<'lc_inner, TLCParamC, U> >>"},
    {"Vec<Name<'a, T, U>>", "Vec<Name<'lc, T, U>>", "Vec<Name<'lc_inner, TLCParamC, U>>"},
    // The may-borrow parameter as a type of its own, wherever it stands.
    {"T", nullptr, "TLCParamC"},
    {"Vec<T>", nullptr, "Vec<TLCParamC>"},
    {"Option<&'a T>", "Option<&'lc T>", "Option<&'lc_inner TLCParamC>"},
    {"Cow<'a, [T]>", "Cow<'lc, [T]>", "Cow<'lc_inner, [TLCParamC]>"},
    {"(T, *const T, (T), &'a U,)", "(T, *const T, (T), &'lc U,)",
     "(TLCParamC, *const TLCParamC, (TLCParamC), &'lc_inner U,)"},
    {"[T; N]", nullptr, "[TLCParamC; N]"},
    {"[u8; size_of::<&'a T>()]", "[u8; size_of::<&'lc T>()]", "[u8; size_of::<&'lc_inner TLCParamC>()]"},
    {"dyn Trait<T> + 'a", "dyn Trait<T> + 'lc", "dyn Trait<TLCParamC> + 'lc_inner"},
    {"Box<dyn for<'b> Fn(&'b T) -> T + Send>", nullptr,
     "Box<dyn for<'b> Fn(&'b TLCParamC) -> TLCParamC + Send>"},
    {"impl Iterator<Item = &'a T> + use<'a, T>", "impl Iterator<Item = &'lc T> + use<'lc, T>",
     "impl Iterator<Item = &'lc_inner TLCParamC> + use<'lc_inner, T>"},
    {"Foo<Item<'a> = T, Other: Bound<T>, N = 3>", "Foo<Item<'lc> = T, Other: Bound<T>, N = 3>",
     "Foo<Item<'lc_inner> = TLCParamC, Other: Bound<TLCParamC>, N = 3>"},
    // Paths in which T is not a type of its own keep it; qualified selves are types.
    {"T::Out", nullptr, nullptr},
    {"::T", nullptr, nullptr},
    {"T<T>", nullptr, "T<TLCParamC>"},
    {"<T as Trait<'a>>::Out", "<T as Trait<'lc>>::Out", "<TLCParamC as Trait<'lc_inner>>::Out"},
    {"<T as Trait>::Out", nullptr, "<TLCParamC as Trait>::Out"},
    {"<T>::Out", nullptr, "<TLCParamC>::Out"},
    // Macro tokens are never looked into.
    {"my_macro!(&'a T)", nullptr, nullptr},
    {"[u8; m!(T)]", nullptr, nullptr},
    // Invisible groups: the contents are rewritten.
    {"$(T)", nullptr, "$(TLCParamC)"},
    {"Vec<$(&'a T)>", "Vec<$(&'lc T)>", "Vec<$(&'lc_inner TLCParamC)>"},
    {"$(T)::Out", nullptr, nullptr},
    {"& $('a) T", "&'lc T", "&'lc_inner TLCParamC"},
    {"r#T", nullptr, "TLCParamC"},
};

TEST(Rewrite, Table) {
    for (const Case& c : cases) {
        test::ParamsFixture f;
        const syntax::Type ty = f.type(c.text);
        const std::string before = printed(ty);
        const std::vector<std::uint32_t> before_spans = spans_of(ty);

        EXPECT_EQ(printed(replace_lifetime(ty, f.scope, f.produced)), f.canon(c.outer ? c.outer : c.text))
            << c.text;
        EXPECT_EQ(printed(replace_lifetime_and_type(ty, f.scope, f.source, f.produced)),
                  f.canon(c.inner ? c.inner : c.text))
            << c.text;

        EXPECT_EQ(printed(ty), before) << c.text << ": the input changed";
        EXPECT_EQ(spans_of(ty), before_spans) << c.text << ": the input's spans changed";
    }
}

// Where the canonical text cannot tell: the invisible groups that stay, and those that go.
TEST(Rewrite, InvisibleGroups) {
    test::ParamsFixture f;
    // A type in a group stays in its group, rewritten.
    TokenStream t = tokens_of(replace_lifetime_and_type(f.type("$(T)"), f.scope, f.source, f.produced));
    ASSERT_EQ(t.size(), 1u);
    ASSERT_TRUE(t[0].is_group(token::Delimiter::none));
    EXPECT_EQ(token::print(t[0].children), "TLCParamC");

    // So does a path that came whole in a group (`$p:path`), held by the path itself.
    Result<syntax::TypePath> path = syntax::parse_type_path(f.lex("$(T)"), f.spans);
    ASSERT_TRUE(path.ok());
    ASSERT_EQ(path->path.groups.size(), 1u);
    TokenStream p =
        tokens_of(replace_lifetime_and_type(syntax::Type(std::move(*path)), f.scope, f.source, f.produced));
    ASSERT_EQ(p.size(), 1u);
    ASSERT_TRUE(p[0].is_group(token::Delimiter::none));
    EXPECT_EQ(token::print(p[0].children), "TLCParamC");

    // A lifetime in a group is replaced as a whole: the replacement is a plain lifetime.
    TokenStream l = tokens_of(replace_lifetime(f.type("& $('a) u8"), f.scope, f.produced));
    ASSERT_EQ(l.size(), 4u);
    EXPECT_FALSE(l[1].is_group());
    EXPECT_EQ(token::print(l), "& 'lc u8");
}

TEST(Rewrite, Spans) {
    test::ParamsFixture f;
    const syntax::Type ty = f.type("Vec<(&'a T, U)>");
    const std::vector<std::uint32_t> in = spans_of(ty);
    const std::uint32_t call_site = token::SpanTable::call_site().id;
    // Tokens: Vec < ( & ' a T , U ) >, the paren group's delimiters counted at 2 and 9.
    ASSERT_EQ(in.size(), 11u);

    const std::vector<std::uint32_t> outer = spans_of(replace_lifetime(ty, f.scope, f.produced));
    const std::vector<std::uint32_t> inner =
        spans_of(replace_lifetime_and_type(ty, f.scope, f.source, f.produced));
    ASSERT_EQ(outer.size(), in.size());
    ASSERT_EQ(inner.size(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (i == 4 || i == 5) {  // the lifetime's apostrophe and name
            EXPECT_NE(in[i], call_site) << i;
            EXPECT_EQ(outer[i], call_site) << i;
            EXPECT_EQ(inner[i], call_site) << i;
        } else if (i == 6) {  // T: kept by the one, the C-side name's span in the other
            EXPECT_EQ(outer[i], in[i]);
            EXPECT_EQ(inner[i], f.t_param_span.id);
            EXPECT_NE(inner[i], in[i]);
        } else {
            EXPECT_EQ(outer[i], in[i]) << i;
            EXPECT_EQ(inner[i], in[i]) << i;
        }
    }
}

TEST(Rewrite, CustomLifetime) {
    for (const char* text : {"'lc", "'lc_inner"}) {
        syntax::Lifetime l = custom_lt(test::arena(), text);
        EXPECT_EQ(l.text(), text);
        EXPECT_EQ(l.apostrophe.span.id, token::SpanTable::call_site().id);
        EXPECT_EQ(l.ident.span.id, token::SpanTable::call_site().id);
        EXPECT_EQ(l.apostrophe.spacing, token::Spacing::joint);
        EXPECT_FALSE(l.group);
    }
    // A malformed text is the caller's fault: an internal error in every build.
    for (const char* bad : {"lc", "'", "'1x", "'a b"}) {
        const std::optional<std::string> error =
            test::internal_error_of([&] { static_cast<void>(custom_lt(test::arena(), bad)); });
        ASSERT_TRUE(error) << bad;
        EXPECT_NE(error->find("custom_lt"), std::string::npos) << *error;
    }
}

}  // namespace
}  // namespace loancast::derive

// The helper attribute: the marker test, the type-level may-borrow lists with the malformed-list
// span, and the may-borrow table with its C-side names and `?Sized` removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loancast/derive/attrs.hpp"
#include "loancast/derive/plan.hpp"
#include "loancast/syntax/item.hpp"
#include "support.hpp"

namespace loancast::derive {
namespace {

// A marker is an attribute whose delimited argument is exactly one identifier equal to the word.
// The delimiter kind and the attribute's own name play no part, so `#[other(clone)]` counts, and
// one match among several attributes is enough.
TEST(HasAttr, WhichFormsAreTheMarker) {
    struct Case {
        const char* attrs;  // on the one field of `struct S { ATTRS x: u8 }`
        const char* word;
        bool expected;
    };
    // The false rows each break one part of the rule: a trailing comma or a call's parentheses add
    // a second token, `r#clone` is not taken as `clone`, `= clone` has no delimiters, and the
    // keyword `self` does not match even when it is the word asked for.
    const Case cases[] = {
        {"#[loancast(clone)]", "clone", true},
        {"#[loancast[clone]]", "clone", true},
        {"#[loancast{clone}]", "clone", true},
        {"#[other(clone)]", "clone", true},
        {"#[doc = \"x\"] #[serde(rename)] #[loancast(clone)]", "clone", true},
        {"#[loancast(clone)]", "may_borrow", false},
        {"#[loancast(clone,)]", "clone", false},
        {"#[loancast(clone, x)]", "clone", false},
        {"#[loancast(r#clone)]", "clone", false},
        {"#[loancast(clone())]", "clone", false},
        {"#[clone]", "clone", false},
        {"#[loancast = clone]", "clone", false},
        {"#[loancast(self)]", "self", false},
        {"", "clone", false},
    };
    for (const Case& c : cases) {
        test::ParsedText in = test::parsed(std::string("struct S { ") + c.attrs + " x: u8 }");
        ASSERT_TRUE(in.item);
        const auto& data = syntax::get<syntax::DataStruct>(in.item->data);
        EXPECT_EQ(has_attr(data.fields.fields.items.front().attrs, c.word), c.expected) << c.attrs;
    }
}

// Names from all lists are merged into one set, so a repeated name counts once. As with the
// marker, the attribute may have another name, as `#[x(may_borrow{U})]` shows. The list has to be
// the attribute's whole argument: in `may_borrow(T), clone` even the well-formed list is ignored.
TEST(GetMayBorrowAttr, ListsAddUpAndOddFormsAreSkipped) {
    struct Case {
        const char* attrs;  // on `struct S`
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"#[loancast(may_borrow(T))] #[loancast(may_borrow(U))]", {"T", "U"}},
        {"#[loancast(may_borrow(A, B, A))]", {"A", "B"}},
        {"#[loancast(may_borrow(T,))]", {"T"}},
        {"#[loancast(may_borrow())]", {}},
        {"#[loancast(may_borrow[T])] #[x(may_borrow{U})]", {"T", "U"}},
        // Names as rustc compares them: `r#type` is `type`.
        {"#[loancast(may_borrow(r#type, Z))]", {"Z", "type"}},
        {"#[loancast(may_borrow)]", {}},
        {"#[loancast(may_borrow = T)]", {}},
        {"#[loancast(may_borrow(T), clone)]", {}},
        {"#[loancast(::may_borrow(T))] #[loancast(a::may_borrow(T))] #[loancast(other(T))]", {}},
        {"#[may_borrow] #[doc = \"may_borrow(T)\"]", {}},
    };
    for (const Case& c : cases) {
        test::ParsedText in = test::parsed(std::string(c.attrs) + " struct S;");
        ASSERT_TRUE(in.item);
        Result<MayBorrowSet> r = get_may_borrow_attr(in.item->attrs, in.spans);
        // A skipped form is a success with an empty set, not an error; errors are kept for an
        // actual may_borrow list whose contents are malformed.
        ASSERT_TRUE(r) << c.attrs;
        std::vector<std::string> got(r->begin(), r->end());
        // The set's own order is not relied on, so the expected names have to be written in byte
        // order, where capitals come first: `Z` before `type`.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.names) << c.attrs;
    }
}

// What makes a list malformed is a missing or doubled comma, a comma with no name before it, or an
// entry that is not a plain name, such as a lifetime, a path, a number or `Self`. The last row has
// two bad lists after a good one, and only the first bad one is reported.
TEST(GetMayBorrowAttr, MalformedListIsReportedOverTheWholeAttribute) {
    struct Case {
        const char* attrs;
        const char* reported;  // the attribute the span covers
    };
    const Case cases[] = {
        {"#[loancast(may_borrow(T U))]", "#[loancast(may_borrow(T U))]"},
        {"#[loancast(may_borrow(T,,))]", "#[loancast(may_borrow(T,,))]"},
        {"#[loancast(may_borrow(,))]", "#[loancast(may_borrow(,))]"},
        {"#[loancast(may_borrow('a))]", "#[loancast(may_borrow('a))]"},
        {"#[loancast(may_borrow(Self))]", "#[loancast(may_borrow(Self))]"},
        {"#[loancast(may_borrow(1))]", "#[loancast(may_borrow(1))]"},
        {"#[loancast(may_borrow(T))]\n#[other(may_borrow[x::T])]\n#[loancast(may_borrow(T U))]",
         "#[other(may_borrow[x::T])]"},
    };
    for (const Case& c : cases) {
        test::ParsedText in = test::parsed(std::string(c.attrs) + " struct S<T>(T);");
        ASSERT_TRUE(in.item);
        Result<MayBorrowSet> r = get_may_borrow_attr(in.item->attrs, in.spans);
        ASSERT_FALSE(r) << c.attrs;
        ASSERT_EQ(r.error().messages.size(), 1u) << c.attrs;
        const Message& m = r.error().messages.front();
        EXPECT_EQ(m.text, malformed_may_borrow_message) << c.attrs;
        // Start and end are the same span, which covers the attribute from `#` to `]` by itself.
        EXPECT_EQ(m.start.id, m.end.id) << c.attrs;
        // This stays an ordinary compile error; the flag is not set as it would be for a failed
        // derive.
        EXPECT_FALSE(r.error().fails_derive) << c.attrs;
        const token::SpanEntry& e = in.spans.entry(m.start);
        // A join, so a host that cannot join falls back to the `#`.
        ASSERT_EQ(e.kind, token::SpanKind::join) << c.attrs;
        EXPECT_EQ(in.source_of(token::Span{e.a}), "#") << c.attrs;
        EXPECT_EQ(in.source_of(m.start), c.reported) << c.attrs;
    }
}

// Here the attribute's name does matter, unlike for the marker: the crate string under `serde` is
// ignored although it is no path. With several well-formed crate attributes the last one wins, and
// one with no value or with further arguments is skipped.
TEST(GetCrateAttr, PathsAreReadAtTheStringsSpan) {
    struct Case {
        const char* attrs;  // on `struct S`
        const char* path;   // nullptr: no crate attribute
        const char* from;   // the string the path was read from
    };
    const Case cases[] = {
        {"#[loancast(crate = \"lc\")]", "lc", "\"lc\""},
        {"#[loancast(crate = \"::reexport::lc\")]", ":: reexport :: lc", "\"::reexport::lc\""},
        {"#[loancast(crate = r#\"a::b\"#)]", "a :: b", "r#\"a::b\"#"},
        {"#[loancast(crate = \"a\")] #[loancast(clone)] #[loancast(crate = \"b\")]", "b", "\"b\""},
        // From macro_rules!: a `$l:literal` fragment, or the whole argument as a `$m:meta` one.
        {"#[loancast(crate = $(\"lc\"))]", "lc", "\"lc\""},
        {"#[loancast($(crate = $(\"a::b\")))]", "a :: b", "\"a::b\""},
        {"#[serde(crate = \"not a path!\")] #[loancast(crate)] #[loancast(crate = \"x\", clone)]", nullptr,
         nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        test::ParsedText in = test::parsed(std::string(c.attrs) + " struct S;");
        ASSERT_TRUE(in.item);
        Result<token::Optional<token::TokenStream>> r = get_crate_attr(in.spans.arena(), in.item->attrs);
        ASSERT_TRUE(r) << c.attrs;
        // The result has three states: an error, a success without a path when no crate attribute
        // applies, and a success with the path's tokens.
        ASSERT_EQ(r->has_value(), c.path != nullptr) << c.attrs;
        // Rows without a path have null for both strings, so they must stop before the comparisons
        // below.
        if (!c.path) continue;
        EXPECT_EQ(token::print(**r), c.path) << c.attrs;
        // All tokens read out of the string carry the span of the whole literal, so even the `::`
        // in `a::b` points at `"a::b"`.
        for (const token::TokenTree& t : **r) EXPECT_EQ(in.source_of(t.span), c.from) << c.attrs;
    }
}

// The string must hold a complete path, with no spaces between names, no trailing `::`, no escape
// that adds a newline, no parentheses and no lifetime. A number in place of the string gets the
// same error.
TEST(GetCrateAttr, AStringWithNoPathIsAnErrorAtTheString) {
    const char* strings[] = {"\"not a path!\"", "\"\"",    "\"a::\"", "\"a::b::\"", "\"a\\nb\"", "1",
                             "\"a b\"",         "\"(a)\"", "\"'a\"",  "$(\"a b\")", "$(1)"};
    for (const char* written : strings) {
        // A fragment's group is not part of the literal, nor of where the error points.
        const std::string_view w = written;
        // Cuts off `$(` in front and `)` at the end, three characters in all: `$("a b")` has
        // eight, and the five from index 2 on are `"a b"`.
        const std::string lit(w.substr(0, 2) == "$(" ? w.substr(2, w.size() - 3) : w);
        // The first malformed one counts, whatever follows.
        const std::string attrs =
            std::string("#[loancast(crate = ") + written + ")] #[loancast(crate = \"ok\")]";
        test::ParsedText in = test::parsed(attrs + " struct S;");
        ASSERT_TRUE(in.item);
        Result<token::Optional<token::TokenStream>> r = get_crate_attr(in.spans.arena(), in.item->attrs);
        ASSERT_FALSE(r) << attrs;
        ASSERT_EQ(r.error().messages.size(), 1u) << attrs;
        const Message& m = r.error().messages.front();
        EXPECT_EQ(m.text, malformed_crate_message) << attrs;
        EXPECT_EQ(in.source_of(m.start), lit) << attrs;
        EXPECT_EQ(m.end.id, m.start.id) << attrs;
        EXPECT_FALSE(r.error().fails_derive) << attrs;
    }
}

// A parameter becomes may-borrow either by its name in the type-level set or by a
// `#[loancast(may_borrow)]` of its own; both together do no harm. Its C-side name is the
// parameter's name without any `r#`, followed by `LCParamC`.
TEST(MayBorrowTable, EntriesCSideNamesAndBounds) {
    struct Case {
        const char* item;
        std::vector<std::string> listed;
        const char* param;    // the parameter looked at
        const char* c_side;   // nullptr: not a may-borrow parameter
        const char* printed;  // the impl type parameter afterwards
    };
    // `?Sized` is removed from may-borrow parameters only, also when written in parentheses or
    // with a `for<'a>`. It goes by the bare name: a path such as `?core::marker::Sized`, or
    // `?Sized<X>` with arguments, stays, as does a plain `Sized`. When no bound is left, the
    // parameter prints without a colon.
    const Case cases[] = {
        {"struct S<T: ?Sized>(Box<T>);", {"T"}, "T", "TLCParamC", "T"},
        {"struct S<T: ?Sized>(Box<T>);", {}, "T", nullptr, "T : ? Sized"},
        {"struct S<T: Sized>(T);", {"T"}, "T", "TLCParamC", "T : Sized"},
        {"struct S<'a, T: 'a + ?Sized + Clone>(&'a T);", {"T"}, "T", "TLCParamC", "T : 'a + Clone"},
        {"struct S<T: Debug + ?Sized + Display>(T);", {"T"}, "T", "TLCParamC", "T : Debug + Display"},
        {"struct S<T: ?core::marker::Sized + ? ::Sized>(T);",
         {"T"},
         "T",
         "TLCParamC",
         "T : ? core :: marker :: Sized + ? :: Sized"},
        {"struct S<T: (?Sized) + ?for<'a> Sized + ?Sized<X>>(T);",
         {"T"},
         "T",
         "TLCParamC",
         "T : ? Sized < X >"},
        // Helper attributes, ours and other derives', stay behind in the impl; `cfg` and lint
        // attributes are printed.
        {"struct S<#[loancast(may_borrow)] T: ?Sized>(T);", {}, "T", "TLCParamC", "T"},
        {"struct S<#[loancast(may_borrow)] T>(T);", {"T"}, "T", "TLCParamC", "T"},
        {"struct S<#[loancast(clone)] T>(T);", {}, "T", nullptr, "T"},
        {"struct S<#[other] #[loancast(may_borrow)] T>(T);", {}, "T", "TLCParamC", "T"},
        {"struct S<#[cfg(all())] #[allow(unused)] #[serde(x)] T>(T);",
         {},
         "T",
         nullptr,
         "# [cfg (all ())] # [allow (unused)] T"},
        {"struct S<A, B: Copy>(A, B);", {"A", "Z"}, "B", nullptr, "B : Copy"},
        {"struct S<r#type>(r#type);", {"type"}, "r#type", "typeLCParamC", "r#type"},
    };
    for (const Case& c : cases) {
        test::ParsedText in = test::parsed(c.item);
        ASSERT_TRUE(in.item);
        token::List<syntax::TypeParam> params(in.spans.arena());
        for (const syntax::GenericParam& g : in.item->generics.params.items) {
            // Lifetime parameters, such as `'a` in one of the rows, are left out because the table
            // deals with type parameters only.
            if (const auto* t = syntax::get_if<syntax::TypeParam>(&g.value)) params.push_back(*t);
        }
        MayBorrowTable table =
            build_may_borrow_table(test::arena(), params, MayBorrowSet(c.listed.begin(), c.listed.end()));
        // Searched after the table is built, because building it edits the bounds inside `params`;
        // the print at the end has to show the edited parameter.
        auto p = std::find_if(params.begin(), params.end(),
                              [&](const auto& t) { return t.ident.text == c.param; });
        ASSERT_NE(p, params.end()) << c.item;

        MayBorrowTable::Lookup l = table.lookup(c.param);
        if (c.c_side) {
            // The kind is asserted before c_side is dereferenced, since a parameter that is not
            // may-borrow has no C-side name to read.
            ASSERT_EQ(l.kind, ParamKind::may_borrow) << c.item;
            EXPECT_EQ(l.c_side->text, c.c_side) << c.item;
            // The made-up name keeps the span of the parameter it stands for, so messages about it
            // lead to the user's own code.
            EXPECT_EQ(l.c_side->span.id, p->ident.span.id) << c.item;
            EXPECT_TRUE(token::is_valid_ident(l.c_side->text)) << c.item;
        } else {
            EXPECT_EQ(l.kind, ParamKind::plain) << c.item;
        }
        // Only the case with two parameters has a may-borrow one besides the one looked at.
        const bool other_may_borrow = c.listed == std::vector<std::string>{"A", "Z"};
        // In the row with `A` and `B`, `B` is plain, but `A` is listed, so the table as a whole
        // still has a C-side name.
        EXPECT_EQ(table.any_c_side(), c.c_side != nullptr || other_may_borrow) << c.item;
        // One row lists `Z` without declaring it; a listed name that matches no parameter is
        // ignored rather than added to the table.
        EXPECT_EQ(table.lookup("Z").kind, ParamKind::not_a_param) << c.item;

        EXPECT_EQ(token::print(impl_type_param(in.spans.arena(), *p)), c.printed) << c.item;
    }
}

// Taking the middle bound out of `Debug + ?Sized + Display` leaves two bounds, which need one `+`
// between them. That sign is a new token and reuses the span of neither `+` in the source, while
// the colon, which was not touched, keeps its own.
TEST(MayBorrowTable, NewPlusSignsAreWrittenAtTheCallSite) {
    test::ParsedText in = test::parsed("struct S<T: Debug + ?Sized + Display>(T);");
    ASSERT_TRUE(in.item);
    token::List<syntax::TypeParam> params(in.spans.arena());
    params.push_back(syntax::get<syntax::TypeParam>(in.item->generics.params.items[0].value));
    (void)build_may_borrow_table(test::arena(), params, {"T"});
    ASSERT_EQ(params[0].bounds.seps.size(), 1u);
    EXPECT_EQ(params[0].bounds.seps[0].span.id, token::SpanTable::call_site().id);
    EXPECT_EQ(in.source_of(params[0].colon->span), ":");
}

}  // namespace
}  // namespace loancast::derive

// The helper attribute: the marker test, the type-level may-borrow lists with the malformed-list
// span, and the may-borrow table with its C-side names and `?Sized` removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "loancast/derive/attrs.hpp"
#include "loancast/derive/plan.hpp"
#include "loancast/syntax/item.hpp"
#include "loancast/token/lexer.hpp"

namespace loancast::derive {
namespace {

struct Input {
    std::string text;
    token::SpanTable spans;
    lexer::SourceMap map;
    std::optional<syntax::ParsedItem> item;

    explicit Input(std::string t) : text(std::move(t)) {
        lexer::LexResult r = lexer::lex(text, spans, map);
        EXPECT_FALSE(r.error) << text;
        Result<syntax::ParsedItem> parsed = syntax::parse_item(r.tokens, spans);
        EXPECT_TRUE(parsed.ok()) << text;
        if (parsed) item = std::move(*parsed);
    }

    // The source text a span covers.
    std::string source_of(token::Span s) const {
        std::optional<lexer::SourcePos> pos = lexer::resolve(spans, map, s);
        if (!pos) return "<no position>";
        return text.substr(pos->lo, pos->hi - pos->lo);
    }
};

TEST(HasAttr, WhichFormsAreTheMarker) {
    struct Case {
        const char* attrs;  // on the one field of `struct S { ATTRS x: u8 }`
        const char* word;
        bool expected;
    };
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
        Input in(std::string("struct S { ") + c.attrs + " x: u8 }");
        const auto& data = syntax::get<syntax::DataStruct>(in.item->data);
        EXPECT_EQ(has_attr(data.fields.fields.items.front().attrs, c.word), c.expected) << c.attrs;
    }
}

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
        Input in(std::string(c.attrs) + " struct S;");
        MayBorrowResult r = get_may_borrow_attr(in.item->attrs, in.spans);
        EXPECT_FALSE(r.malformed) << c.attrs;
        std::vector<std::string> got(r.names.begin(), r.names.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.names) << c.attrs;
    }
}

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
        Input in(std::string(c.attrs) + " struct S<T>(T);");
        MayBorrowResult r = get_may_borrow_attr(in.item->attrs, in.spans);
        ASSERT_TRUE(r.malformed) << c.attrs;
        const token::SpanEntry& e = in.spans.entry(*r.malformed);
        // A join, so a host that cannot join falls back to the `#`.
        ASSERT_EQ(e.kind, token::SpanKind::join) << c.attrs;
        EXPECT_EQ(in.source_of(token::Span{e.a}), "#") << c.attrs;
        EXPECT_EQ(in.source_of(*r.malformed), c.reported) << c.attrs;
    }
}

TEST(MayBorrowTable, EntriesCSideNamesAndBounds) {
    struct Case {
        const char* item;
        std::vector<std::string> listed;
        const char* param;    // the parameter looked at
        const char* c_side;   // nullptr: not a may-borrow parameter
        const char* printed;  // the impl type parameter afterwards
    };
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
        Input in(c.item);
        std::vector<syntax::TypeParam> params;
        for (const syntax::GenericParam& g : in.item->generics.params.items) {
            if (const auto* t = syntax::get_if<syntax::TypeParam>(&g.value)) params.push_back(*t);
        }
        MayBorrowTable table = build_may_borrow_table(params, MayBorrowSet(c.listed.begin(), c.listed.end()));
        auto p = std::find_if(params.begin(), params.end(),
                              [&](const auto& t) { return t.ident.text == c.param; });
        ASSERT_NE(p, params.end()) << c.item;

        MayBorrowTable::Lookup l = table.lookup(c.param);
        if (c.c_side) {
            ASSERT_EQ(l.kind, ParamKind::may_borrow) << c.item;
            EXPECT_EQ(l.c_side->text, c.c_side) << c.item;
            EXPECT_EQ(l.c_side->span.id, p->ident.span.id) << c.item;
            EXPECT_TRUE(token::is_valid_ident(l.c_side->text)) << c.item;
        } else {
            EXPECT_EQ(l.kind, ParamKind::plain) << c.item;
        }
        // Only the case with two parameters has a may-borrow one besides the one looked at.
        const bool other_may_borrow = c.listed == std::vector<std::string>{"A", "Z"};
        EXPECT_EQ(table.any_c_side(), c.c_side != nullptr || other_may_borrow) << c.item;
        EXPECT_EQ(table.lookup("Z").kind, ParamKind::not_a_param) << c.item;

        EXPECT_EQ(token::print(impl_type_param(*p)), c.printed) << c.item;
    }
}

TEST(MayBorrowTable, NewPlusSignsAreWrittenAtTheCallSite) {
    Input in("struct S<T: Debug + ?Sized + Display>(T);");
    std::vector<syntax::TypeParam> params{
        syntax::get<syntax::TypeParam>(in.item->generics.params.items[0].value)};
    (void)build_may_borrow_table(params, {"T"});
    ASSERT_EQ(params[0].bounds.seps.size(), 1u);
    EXPECT_EQ(params[0].bounds.seps[0].span.id, token::SpanTable::call_site().id);
    EXPECT_EQ(in.source_of(params[0].colon->span), ":");
}

}  // namespace
}  // namespace loancast::derive

// The variant walker: patterns, constructions and match arms for each shape of item, the
// union refusal, and where the tokens it writes point.
#include "loancast/structure/walker.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.hpp"

namespace loancast::structure {
namespace {

using token::Span;
using token::SpanKind;
using token::TokenStream;
using token::TokenTree;

using test::canon;
using test::parsed;

// `*__binding_N` for every field.
TokenStream deref_binding(const BindingInfo& b) {
    // The identifier is made from the field's position, which is also how the pattern names it, so
    // `*__binding_1` refers to what `ref __binding_1` bound.
    return test::stream({TokenTree::make_punct('*', token::Spacing::alone, token::SpanTable::call_site()),
                         binding_ident(test::arena(), b.position)});
}

TEST(Walker, PatternsConstructionsAndArms) {
    struct Case {
        const char* item;
        std::vector<std::string> patterns;  // one per variant
        const char* arms;
    };
    // The expected text holds the rules of the output: a comma follows each field, attributes,
    // visibility and the discriminant `= 3` are dropped, and enum variants are prefixed with the
    // enum's name while structs are not. Numbering starts again at 0 in each variant, as in Pair
    // and Label. An enum without variants gives no patterns and no arms.
    const Case cases[] = {
        {"struct Unit;", {"Unit"}, "Unit => { Unit }"},
        {"struct N { x: u32, pub s: String }",
         {"N { x: ref __binding_0, s: ref __binding_1, }"},
         "N { x: ref __binding_0, s: ref __binding_1, } => { N { x: *__binding_0, s: *__binding_1, } }"},
        {"struct P<'a>(u32, #[loancast(clone)] &'a str);",
         {"P(ref __binding_0, ref __binding_1,)"},
         "P(ref __binding_0, ref __binding_1,) => { P(*__binding_0, *__binding_1,) }"},
        {"struct E {}", {"E {}"}, "E {} => { E {} }"},
        {"struct E2();", {"E2()"}, "E2() => { E2() }"},
        {"enum Shape<'a> { Blank, Pair(u32, &'a str), Label { text: Cow<'a, str> } }",
         {"Shape::Blank", "Shape::Pair(ref __binding_0, ref __binding_1,)",
          "Shape::Label { text: ref __binding_0, }"},
         "Shape::Blank => { Shape::Blank }"
         "Shape::Pair(ref __binding_0, ref __binding_1,) => { Shape::Pair(*__binding_0, *__binding_1,) }"
         "Shape::Label { text: ref __binding_0, } => { Shape::Label { text: *__binding_0, } }"},
        {"enum Empty { A {}, B(), C = 3 }",
         {"Empty::A {}", "Empty::B()", "Empty::C"},
         "Empty::A {} => { Empty::A {} } Empty::B() => { Empty::B() } Empty::C => { Empty::C }"},
        {"enum Never {}", {}, ""},
    };
    for (const Case& c : cases) {
        test::ParsedText in = parsed(c.item);
        ASSERT_TRUE(in.item);
        // The walker's variants point into the parsed item, so `in` has to outlive `w`.
        Result<Walker> w = Walker::create(*in.item, in.spans.arena());
        ASSERT_TRUE(w) << c.item;
        std::vector<std::string> patterns;
        // Building a pattern needs the span table, because the binding identifiers get new located
        // entries in it (see the Spans test).
        for (const VariantInfo& v : w->variants()) patterns.push_back(token::print(v.pattern(in.spans)));
        std::vector<std::string> want;
        for (const std::string& p : c.patterns) want.push_back(canon(p));
        EXPECT_EQ(patterns, want) << c.item;
        // The callback supplies just the body of an arm; match_arms adds the variant's pattern,
        // the arrow and the braces around the body.
        TokenStream arms =
            w->match_arms(in.spans, [](const VariantInfo& v) { return v.construct_with(deref_binding); });
        EXPECT_EQ(token::print(arms), canon(c.arms)) << c.item;
        // Written in place, the same: the size is only room, so too small a one changes nothing.
        TokenStream in_place = w->match_arms(in.spans, [](const VariantInfo& v) {
            // The first callback gives the room to set aside for a field's expression, the second
            // writes that expression straight into the builder.
            return v.construct_in_place(
                [](const BindingInfo&) { return std::size_t{0}; },
                [](const BindingInfo& b, quote::Builder& out) { out.tokens(deref_binding(b)); });
        });
        EXPECT_EQ(token::print(in_place), canon(c.arms)) << c.item;
    }
}

// Checks what a variant and its bindings expose for later code: the kind of fields, names,
// attributes, the field's own identifier and the prefix.
TEST(Walker, VariantsAndFields) {
    test::ParsedText in =
        parsed("enum Shape<'a> { Blank, Pair(u32, #[x] &'a str), Label { text: Cow<'a, str> } }");
    ASSERT_TRUE(in.item);
    Result<Walker> w = Walker::create(*in.item, in.spans.arena());
    ASSERT_TRUE(w);
    const auto& vs = w->variants();
    ASSERT_EQ(vs.size(), 3u);
    EXPECT_EQ(vs[0].kind(), syntax::FieldsKind::unit);
    EXPECT_EQ(vs[1].kind(), syntax::FieldsKind::unnamed);
    EXPECT_EQ(vs[2].kind(), syntax::FieldsKind::named);
    ASSERT_EQ(vs[1].bindings().size(), 2u);
    EXPECT_EQ(vs[1].bindings()[1].name(), "__binding_1");
    EXPECT_EQ(vs[1].bindings()[1].attrs().size(), 1u);
    // A tuple field has no identifier, so callers must check for null before they read the text,
    // as is possible for the named field below.
    EXPECT_EQ(vs[1].bindings()[1].ident(), nullptr);
    ASSERT_EQ(vs[2].bindings().size(), 1u);
    EXPECT_EQ(vs[2].bindings()[0].name(), "__binding_0");
    EXPECT_EQ(vs[2].bindings()[0].ident()->text, "text");
    // Compares addresses: the prefix is the item's own identifier, not a copy, and lives no longer
    // than the item.
    EXPECT_EQ(vs[2].prefix(), &in.item->ident);

    // Expressions given by position; a struct has no prefix.
    test::ParsedText s = parsed("struct S { a: u8, b: u8 }");
    ASSERT_TRUE(s.item);
    Result<Walker> ws = Walker::create(*s.item, s.spans.arena());
    ASSERT_TRUE(ws);
    EXPECT_EQ(ws->variants()[0].prefix(), nullptr);
    // The expressions are swapped on purpose: field a gets `__binding_1` and b gets `__binding_0`.
    // With them in order, a construct that ignored the list and used its own bindings would pass
    // too.
    token::List<TokenStream> exprs = test::streams(
        {test::stream({binding_ident(test::arena(), 1)}), test::stream({binding_ident(test::arena(), 0)})});
    EXPECT_EQ(token::print(ws->variants()[0].construct(exprs)),
              canon("S { a: __binding_1, b: __binding_0, }"));
}

TEST(Walker, UnionRefused) {
    test::ParsedText in = parsed("#[loancast(may_borrow(T U))] union U<'a, 'b> { a: u32, b: &'a u8 }");
    ASSERT_TRUE(in.item);
    Result<Walker> w = Walker::create(*in.item, in.spans.arena());
    ASSERT_FALSE(w);
    // One message in all: the attribute on the union adds none of its own.
    ASSERT_EQ(w.error().messages.size(), 1u);
    const Message& m = w.error().messages.front();
    EXPECT_NE(m.text.find("unexpected unsupported untagged union"), std::string::npos);
    // The error starts and ends at the `union` keyword, so it points at that word and not at the
    // whole item.
    EXPECT_EQ(m.start.id, in.item->keyword.span.id);
    EXPECT_EQ(m.end.id, in.item->keyword.span.id);
    // The walker only refuses; failing the derive as a whole is the derive's decision.
    EXPECT_FALSE(w.error().fails_derive);
}

TEST(Walker, Spans) {
    test::ParsedText in =
        parsed("enum Shape<'a> { Label { #[doc = \"d\"] pub text: Cow<'a, str>, n: [u8; 4] } }");
    ASSERT_TRUE(in.item);
    Result<Walker> w = Walker::create(*in.item, in.spans.arena());
    ASSERT_TRUE(w);
    const VariantInfo& v = w->variants()[0];
    // Reads the fields from the parsed item rather than from the walker, so the expected spans do
    // not depend on the code under test.
    const auto& fields = syntax::get<syntax::DataEnum>(in.item->data).variants.items[0].fields.fields.items;
    TokenStream pattern = v.pattern(in.spans);
    // Every token's span (groups: open, then children, then close), in print order.
    const std::vector<std::uint32_t> got = test::span_ids(pattern);
    // Shape :: Label { text : ref __binding_0 , n : ref __binding_1 , }
    ASSERT_EQ(got.size(), 16u) << token::print(pattern);
    const std::uint32_t call_site = token::SpanTable::call_site().id;
    // Names taken from the input keep their input spans. The indexes count `::` as two tokens and
    // each brace as one: Shape 0, `::` 1 and 2, Label 3, `{` 4, text 5.
    EXPECT_EQ(got[0], in.item->ident.span.id);
    EXPECT_EQ(got[3], v.name().span.id);
    EXPECT_EQ(got[5], fields[0].ident->span.id);
    EXPECT_EQ(got[10], fields[1].ident->span.id);
    // The punctuation, `ref` and the braces are written by the walker and get the call-site span.
    // Indexes 8 and 13 are left out because they are the bindings, checked below.
    for (std::size_t i : {1u, 2u, 4u, 6u, 7u, 9u, 11u, 12u, 14u, 15u}) EXPECT_EQ(got[i], call_site) << i;

    // A binding is located at its field, from after the attributes (`pub`, `n`) to the type's
    // last token (the `>` of Cow<'a, str>, the close of [u8; 4]).
    TokenStream ty0 = test::stream(), ty1 = test::stream();
    syntax::print_type(fields[0].ty, ty0);
    syntax::print_type(fields[1].ty, ty1);
    struct Located {
        std::size_t at;
        Span first;
        Span last;
    };
    // The last token of `Cow<'a, str>` is the punct `>`, with one span, but `[u8; 4]` is a single
    // group tree, so its end is the span of the closing bracket.
    const Located bindings[] = {
        {8, fields[0].vis.pub_kw->span, ty0.back().span},
        {13, fields[1].ident->span, ty1.back().close},
    };
    for (const Located& b : bindings) {
        // The location is found in two steps: the binding's entry is a located one whose `a` names
        // a join entry, and that join holds the first and last span of the field.
        const token::SpanEntry& loc = in.spans.entry(Span{got[b.at]});
        ASSERT_EQ(loc.kind, SpanKind::located) << b.at;
        const token::SpanEntry& join = in.spans.entry(Span{loc.a});
        ASSERT_EQ(join.kind, SpanKind::join) << b.at;
        EXPECT_EQ(join.a, b.first.id) << b.at;
        EXPECT_EQ(join.b, b.last.id) << b.at;
        // Both fields have more than one token, so equal ends would mean that the join had
        // collapsed to a single token.
        EXPECT_NE(join.a, join.b) << b.at;
    }

    // The binding of an expression is a plain call-site identifier.
    EXPECT_EQ(binding_ident(test::arena(), 3).span.id, call_site);
    EXPECT_EQ(binding_ident(test::arena(), 3).text, "__binding_3");
}

// A binding spans its field's tokens after the attributes, whatever invisible groups a macro
// wrapped them in: the first and last of what the field prints, attributes left out; its type
// from the first token the type prints to the same last.
TEST(Walker, BindingsSpanTheFieldAfterItsAttributes) {
    // The inputs put invisible groups around the visibility, the type, part of a type, one inside
    // another, and an empty one ahead of a type. They cover tuple and named fields as well as an
    // enum variant.
    for (const char* text : {
             "struct S<'a>($(pub) $(&'a str), #[a] Option<$(u8)>, $($(u8)));",
             "struct S { #[a] $(pub(crate)) x: $([u8; 4]), y: $(Vec<$(T)>) }",
             "enum E { V($() u8, $(pub) (u8, $(u16))) }",
         }) {
        test::ParsedText in = parsed(text);
        ASSERT_TRUE(in.item) << text;
        Result<Walker> w = Walker::create(*in.item, in.spans.arena());
        ASSERT_TRUE(w) << text;
        for (const VariantInfo& v : w->variants()) {
            for (const BindingInfo& b : v.bindings()) {
                const syntax::Field& f = *b.field;
                TokenStream printed = test::stream();
                // Prints the parts in source order and leaves the attributes out, so the first
                // token printed is where the binding should start. A tuple field has neither name
                // nor colon, hence the two checks.
                syntax::print_visibility(f.vis, printed);
                if (f.ident) syntax::print_ident(*f.ident, printed);
                if (f.colon) syntax::print_punct(*f.colon, printed);
                syntax::print_type(f.ty, printed);
                // Stops the test if nothing was printed, as the lines below dereference the
                // optional spans.
                ASSERT_TRUE(token::first_span(printed)) << text;
                EXPECT_EQ(b.first_span.id, token::first_span(printed)->id) << text << " " << b.position;
                EXPECT_EQ(b.last_span.id, token::last_span(printed)->id) << text << " " << b.position;
                TokenStream ty = test::stream();
                // The type is printed again on its own to find its first token, which differs from
                // the field's when a visibility or a name stands ahead. The last token is the same
                // in both, since the type ends the field.
                syntax::print_type(f.ty, ty);
                ASSERT_TRUE(token::first_span(ty)) << text;
                EXPECT_EQ(b.type_first_span.id, token::first_span(ty)->id) << text << " " << b.position;
                EXPECT_EQ(b.last_span.id, token::last_span(ty)->id) << text << " " << b.position;
            }
        }
    }
}

}  // namespace
}  // namespace loancast::structure

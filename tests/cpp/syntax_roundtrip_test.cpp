// Parsing then printing gives back exactly the input tokens (spans included), and the parsed
// structure is the one a reader expects for the cases that are easy to get wrong.
#include <gtest/gtest.h>

#include <string>

#include "loancast/syntax/item.hpp"
#include "loancast/token/lexer.hpp"
#include "support.hpp"

namespace loancast::syntax {
namespace {

using test::lex;
using test::Lexed;
using test::same_spans;

using token::TokenStream;
using token::TokenTree;

// Compares what `print` writes for a parsed value with the tokens it was parsed from. A failed
// ASSERT returns from this helper alone, so the loops that call it go on to their next text.
template <class T, class P>
void expect_round_trip(const Lexed& l, const Result<T>& parsed, P print, const std::string& text) {
    // The streamed message is evaluated only when the assertion fails, so error() is asked of a
    // failed parse only.
    ASSERT_TRUE(parsed.ok()) << text << ": " << parsed.error().messages.front().text;
    TokenStream printed = test::stream();
    print(*parsed, printed);
    // Tokens and spans are two separate checks: a printer that writes the right tokens but makes
    // up a span passes the first and fails the second.
    EXPECT_TRUE(token::same_tokens(printed, l.tokens)) << text << "\nprinted: " << token::print(printed);
    EXPECT_TRUE(same_spans(printed, l.tokens)) << text;
}

// The same Lexed is the parser's input and, afterwards, the reference the printed tokens are
// compared with, so l.tokens must still hold the whole input once the parse is done.
Result<ParsedItem> item_of(Lexed& l) { return parse_item(l.tokens, l.spans); }
Result<Type> type_of(Lexed& l) { return parse_type(l.tokens, l.spans); }

// A text here proves only that nothing is lost or reordered between parsing and printing. Which
// node a piece of syntax became is checked by the tests further down, so a new form that is easy
// to misread needs a case there as well.
TEST(SyntaxRoundTrip, Items) {
    const char* cases[] = {
        "struct S;",
        "pub struct S { a: u8, pub b: u16, }",
        "pub(crate) struct S(pub(self) u8, pub(super) u16);",
        "pub(in crate::a) struct S(pub (u8, u16));",
        "struct S<T>(T) where T: X;",
        "struct S<T> where T: X { t: T }",
        "struct S<T> where T: X;",
        "struct S<'a, 'b: 'a + 'static, #[a] T: ?Sized + Clone + 'a = u8, const N: usize = 3, const M: i8 = "
        "-1, const K: u8 = { 1 + 2 }>(&'a T, &'b [T; N]);",
        "struct S<T> where for<'a> &'a T: Trait<'a>, 'b: 'c, T: Iterator<Item = u8>, { x: T }",
        "#[derive(Clone)] #[doc = \"x\"] #[cfg_attr(a, b)] #[a::b] #[c[d]] #[e{f}] #![inner] "
        "#[unsafe(no_mangle)] struct S;",
        "/// doc\nstruct S { /// field\n a: u8 }",
        "enum E {}",
        "enum E<T> where T: Copy { A, B(T, u8), C { x: T }, D = 1, E = 1 << 3, F = -2, G = X as isize + 1, }",
        "enum E { #[a] A = if c { 1 } else { 2 }, B = { 3 }, C = m!(x), D = size_of::<u8>() }",
        "union U<T: Copy> { a: T, b: ManuallyDrop<u32> }",
        "struct S { r#type: u8, gen: u8 }",
        "struct S<T: for<'a> Fn(&'a u8) -> &'a u8 + ~const Drop + (Clone)>(T);",
        // Invisible groups, as from macro_rules! fragments.
        "struct S { a: $(Vec<u8>), b: $(T)::Assoc, c: $(Vec)<u8>, d: $($(a)::b)::c }",
        "struct S<'a> { a: &$('a) u8, b: [u8; $(N + 1)], c: Vec<$(u8)>, d: Foo<$(3)> }",
        "struct S { $(pub) a: u8, $() b: u8, $(pub(crate)) c: u8 }",
        "#[$(derive(Debug))] struct S<T: $(Clone) + $(a::b)::C>($(T));",
        "enum E { A = $(1), B = $(1) + 1 }",
        "$(pub) struct S;",
        // An empty attribute: the cursor of an empty group is peeked past its end.
        "#[] struct S;",
        "#[a()] #[b[]] struct S { #[] x: u8 }",
    };
    for (const char* text : cases) {
        Lexed l = lex(text);
        expect_round_trip(l, item_of(l), print_item, text);
    }
}

// Types are parsed on their own through parse_type, without an item around them. The array lengths
// among the texts bring in the expression parser, and the groups written with `$` bring in
// fragments a macro has passed on.
TEST(SyntaxRoundTrip, Types) {
    const char* cases[] = {
        "&'a mut T",
        "&&T",
        "*const T",
        "*mut *const T",
        "[T]",
        "[T; 4]",
        "[u8; N * 2 + (M << 1)]",
        "()",
        "(T,)",
        "(A, B)",
        "(T)",
        "!",
        "_",
        "::std::vec::Vec<u8>",
        "<T as Trait>::X",
        "<T>::X",
        "<T as a::Trait<U>>::X::Y",
        "Vec<Vec<u8>>",
        "Vec<<T as Tr>::X>",
        "HashMap<K, V, S = RandomState>",
        "Foo<'a, T, 3, -1, { N + 1 }, true>",
        "Foo<Item<'a> = &'a T, Bar: Clone + 'a, N = 3>",
        "Vec::<u8>",
        "Fn(A, B) -> C",
        "FnMut()",
        "for<'a> fn(&'a u8) -> &'a u8",
        "unsafe extern \"C\" fn(a: u8, _: u8, ...)",
        "extern fn(x: *const u8, args: ...)",
        "fn() -> !",
        "dyn A + B + 'a",
        "dyn for<'a> Fn(&'a u8) + Send",
        "Box<Trait + Send>",
        "&(Trait + 'a)",
        "Box<(Trait) + Send>",
        "Box<'a + Trait>",
        "dyn::Foo",
        "Vec<dyn>",
        "impl Trait + use<'a, T>",
        "impl ?Sized + Clone",
        "m!(&'a T)",
        "a::m![x]",
        "[u8; size_of::<T>()]",
        "[u8; mem::size_of::<T>() / 2]",
        "[u8; x.0 + y.f + z.len()]",
        "[u8; [0; 4].len()]",
        "[u8; (1, 2).0]",
        "[u8; &x as *const _ as usize]",
        "[u8; !0 >> 1]",
        "[u8; a && b || c]",
        "[u8; 1..2]",
        "[u8; a[0] + T::<u8>::N + <T>::M]",
        "[u8; |x| x]",
        "[u8; unsafe { f() }]",
        "[u8; x.0.1]",
        "Option<fn(&str) -> Result<(), ()>>",
        "<Vec<T> as IntoIterator>::IntoIter",
        // The trait of a qualified self in a group (`$tr:path`), and a whole qualified path in one.
        "<T as $(Tr)>::X",
        "<T as $(a::Tr<u8>)>::X::Y",
        "<$(T) as $(Tr)>::X",
        "$(<T as Tr>::X)::Y",
    };
    for (const char* text : cases) {
        Lexed l = lex(text);
        expect_round_trip(l, type_of(l), print_type, text);
    }
}

TEST(SyntaxRoundTrip, TypeKinds) {
    struct Case {
        const char* text;
        TypeKind kind;
    };
    // Several rows differ by one token. `(T)` is Paren but `(T,)` is Tuple; `dyn A` is a trait
    // object, while `dyn` alone or before `::` is an ordinary path; `A + Send` is a trait object
    // without any `dyn`. An invisible group is a Group by itself, but `$(T)::X` is a Path because
    // the group is only its first segment.
    const Case cases[] = {
        {"[T; 2]", TypeKind::Array},      {"fn()", TypeKind::BareFn},
        {"$(u8)", TypeKind::Group},       {"$(T)::X", TypeKind::Path},
        {"impl A", TypeKind::ImplTrait},  {"_", TypeKind::Infer},
        {"m!()", TypeKind::Macro},        {"!", TypeKind::Never},
        {"(T)", TypeKind::Paren},         {"(T,)", TypeKind::Tuple},
        {"()", TypeKind::Tuple},          {"*const T", TypeKind::Ptr},
        {"&T", TypeKind::Reference},      {"[T]", TypeKind::Slice},
        {"dyn A", TypeKind::TraitObject}, {"A + Send", TypeKind::TraitObject},
        {"dyn::A", TypeKind::Path},       {"dyn", TypeKind::Path},
        {"Fn(A) -> B", TypeKind::Path},   {"'a + A", TypeKind::TraitObject},
    };
    for (const Case& c : cases) {
        Lexed l = lex(c.text);
        Result<Type> t = type_of(l);
        ASSERT_TRUE(t.ok()) << c.text;
        // The kinds are compared by name so that a mismatch is reported in words.
        EXPECT_EQ(type_kind_name(t->kind()), type_kind_name(c.kind)) << c.text;
    }
}

TEST(SyntaxRoundTrip, QualifiedSelfAndSegments) {
    struct Case {
        const char* text;
        bool qself;
        // How many of the leading segments belong to the trait named after `as`. It is checked
        // only for rows that have a qualified self.
        std::size_t position;
        std::size_t segments;
        bool leading_colon;
    };
    // In `<T as a::Trait>::X::Y` the trait's segments and the rest share one path: a, Trait, X, Y
    // make 4 segments, and position 2 marks where the trait ends. `<T>::X` names no trait, so its
    // position is 0, its one segment is X, and the `::` after `>` is kept as the path's leading
    // colon.
    const Case cases[] = {
        {"a::b::C", false, 0, 3, false},        {"::a::B", false, 0, 2, true},
        {"<T as Trait>::X", true, 1, 2, false}, {"<T as a::Trait>::X::Y", true, 2, 4, false},
        {"<T>::X", true, 0, 1, true},
    };
    for (const Case& c : cases) {
        Lexed l = lex(c.text);
        Result<Type> t = type_of(l);
        ASSERT_TRUE(t.ok()) << c.text;
        const TypePath* p = t->get<TypePath>();
        // get gives a null pointer when the type is of another kind, so this must stop the test
        // before p is used.
        ASSERT_NE(p, nullptr) << c.text;
        EXPECT_EQ(p->qself.has_value(), c.qself) << c.text;
        // The EXPECT above does not stop the test, so the optional is tested again before it is
        // read.
        if (p->qself) {
            EXPECT_EQ(p->qself->position, c.position) << c.text;
        }
        EXPECT_EQ(p->path.segments.size(), c.segments) << c.text;
        EXPECT_EQ(p->path.leading_colon.has_value(), c.leading_colon) << c.text;
    }
}

// An argument's kind often shows only after its first tokens: `Item = u8` and `N = 4` both begin
// with a name and `=`, yet one is an associated type and the other an associated constant, and
// `Bar: Clone` is a constraint.
TEST(SyntaxRoundTrip, GenericArgumentsAreReclassified) {
    Lexed l = lex("Foo<'a, T, 3, { N }, Item = u8, Item<'b> = &'b u8, N = 4, Bar: Clone, Vec<u8>>");
    Result<Type> t = type_of(l);
    ASSERT_TRUE(t.ok());
    // The reference points into `t`, at the arguments of the path's only segment, `Foo`.
    const auto& args =
        syntax::get<AngleBracketedArgs>(t->get<TypePath>()->path.segments.items[0].arguments).args;
    using K = GenericArgumentKind;
    // One kind for each argument of the text, in the order written; both `3` and `{ N }` are
    // constants.
    const K expected[] = {K::lifetime,   K::type,        K::constant,   K::constant, K::assoc_type,
                          K::assoc_type, K::assoc_const, K::constraint, K::type};
    // The sizes must match before the loop, which indexes both sequences with the same i.
    ASSERT_EQ(args.size(), std::size(expected));
    for (std::size_t i = 0; i < args.size(); ++i) EXPECT_EQ(args.items[i].kind(), expected[i]) << i;
    // Argument 5 is `Item<'b> = &'b u8`; its own `<'b>` has to survive the change of kind.
    EXPECT_TRUE(syntax::get<AssocType>(args.items[5].value).generics.has_value());
}

// The parts of an expression, spelled: `v` verbatim tokens, `p` a path, `c` a cast's type, `t`
// a turbofish, `m` a macro call, `g(...)` a group's parts, several parts one after another.
std::string parts_of(const Expr& e) {
    switch (e.kind()) {
        case ExprKind::Cast:
            return "c";
        case ExprKind::Group:
        case ExprKind::Seq: {
            // Group and Seq share this walk, but only Group writes `g(` and `)`. A Seq adds no
            // mark of its own, so its parts read as if they stood directly in whatever encloses
            // it.
            const List<Expr>& parts =
                e.kind() == ExprKind::Group ? e.get<ExprGroup>()->parts : e.get<ExprSeq>()->parts;
            // Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on `"g(" + out`.
            std::string out = e.kind() == ExprKind::Group ? "g(" : "";
            for (const Expr& part : parts) {
                // A space goes between parts only, not at the start and not after an opening
                // parenthesis: a group of two parts gives `g(v c)`.
                if (!out.empty() && out.back() != '(') out += ' ';
                out += parts_of(part);
            }
            if (e.kind() == ExprKind::Group) out += ')';
            return out;
        }
        case ExprKind::Macro:
            return "m";
        case ExprKind::Path:
            return "p";
        case ExprKind::Turbofish:
            return "t";
        case ExprKind::Verbatim:
            return "v";
    }
    // Reached only for a kind that no case above names.
    return "?";
}

// The grammar decides what parses; the model keeps, in order, the parts the traversals reach.
TEST(SyntaxRoundTrip, ExpressionParts) {
    struct Case {
        const char* len;
        const char* parts;
    };
    // A run of tokens with nothing to reach collapses into one `v`, and brackets become a `g` only
    // when something inside them is reachable: `[0; N]` is `v`, `[0; size_of::<T>()]` is `g(v p
    // v)`. In `size_of::<T>() + f(g::<U>(), 2)` the first path is `p`, the tokens `() + f` are
    // `v`, and the argument list is a group holding the path `g::<U>` and the tokens `(), 2`.
    const Case cases[] = {
        {"1 + 2 * 3", "v"},
        {"N + 1", "v"},  // a path with nothing inside to reach is tokens
        {"a as usize + 1", "v c v"},
        {"x as usize", "v c"},
        {"-x", "v"},
        {"size_of::<T>()", "p v"},
        {"size_of::<T>() + f(g::<U>(), 2)", "p v g(p v)"},
        {"<T as Tr>::N * 2", "p v"},
        {"x.len()", "v"},
        {"x.f::<T>(a)", "v t v"},
        {"x.0", "v"},
        {"[0; N]", "v"},
        {"[0; size_of::<T>()]", "g(v p v)"},
        {"(1, x as u8)", "g(v c)"},
        {"a[i as usize]", "v g(v c)"},
        {"{ size_of::<T>() }", "v"},  // a block's statements are tokens
        {"m!(x)", "m"},
        {"if a { 1 } else { 2 }", "v"},
        {"Foo { a: 1 }.a", "v"},
        {"0..4", "v"},
    };
    for (const Case& c : cases) {
        // The expression is wrapped as an array length so that the type parser reaches it; `x.0`
        // is parsed as `[u8; x.0]`.
        std::string text = "[u8; ";
        text.append(c.len).append("]");
        Lexed l = lex(text);
        Result<Type> t = type_of(l);
        ASSERT_TRUE(t.ok()) << text;
        EXPECT_EQ(parts_of(*t->get<TypeArray>()->len), c.parts) << text;
        TokenStream printed = test::stream();
        print_type(*t, printed);
        // However the expression was split into parts, printing them in order must give every
        // token back.
        EXPECT_TRUE(token::same_tokens(printed, l.tokens)) << text;
    }
}

// One enum with an attribute, a visibility, all three sorts of generic parameter, a where clause
// and all three sorts of fields, so that each part can be checked in its own place in the model.
TEST(SyntaxRoundTrip, ItemShape) {
    Lexed l =
        lex("#[a] pub enum E<'a, T: 'a, const N: usize> where T: Copy { A, B(&'a T), C { x: [T; N] } = 3 }");
    Result<ParsedItem> item = item_of(l);
    ASSERT_TRUE(item.ok());
    EXPECT_EQ(item->kind(), DataKind::enum_);
    EXPECT_EQ(item->ident.text, "E");
    EXPECT_EQ(item->vis.kind, VisibilityKind::pub);
    // The sizes here and for the variants are asserted, not expected, because the lines after them
    // index into the lists.
    ASSERT_EQ(item->generics.params.size(), 3u);
    EXPECT_EQ(item->generics.params.items[2].kind(), GenericParamKind::constant);
    ASSERT_TRUE(item->generics.where_clause);
    const auto& variants = syntax::get<DataEnum>(item->data).variants;
    ASSERT_EQ(variants.size(), 3u);
    EXPECT_EQ(variants.items[0].fields.kind, FieldsKind::unit);
    EXPECT_EQ(variants.items[1].fields.kind, FieldsKind::unnamed);
    EXPECT_EQ(variants.items[2].fields.kind, FieldsKind::named);
    // The discriminant follows the braces of `C`, so the parser must look for `= 3` after named
    // fields too.
    EXPECT_TRUE(variants.items[2].discriminant.has_value());
    EXPECT_EQ(item->attrs[0].meta.kind, MetaKind::path);
}

TEST(SyntaxRoundTrip, AttributeMeta) {
    struct Case {
        const char* text;
        MetaKind kind;
        const char* path;
    };
    // The delimiter makes no difference to a list: `a(b)`, `a[b]` and `a{b}` have the same kind.
    // `unsafe(...)` is looked through, so the meta is the path `no_mangle` inside it, and so is an
    // invisible group around the whole meta. Tokens left over after a list, as in `a(b) c`, make
    // the meta verbatim.
    const Case cases[] = {
        {"#[a] struct S;", MetaKind::path, "a"},
        {"#[a(b)] struct S;", MetaKind::list, "a"},
        {"#[a[b]] struct S;", MetaKind::list, "a"},
        {"#[a{b}] struct S;", MetaKind::list, "a"},
        {"#[a = 1] struct S;", MetaKind::name_value, "a"},
        {"#[unsafe(no_mangle)] struct S;", MetaKind::path, "no_mangle"},
        {"#[$(a(b))] struct S;", MetaKind::list, "a"},
        {"#[a(b) c] struct S;", MetaKind::verbatim, ""},
    };
    for (const Case& c : cases) {
        Lexed l = lex(c.text);
        Result<ParsedItem> item = item_of(l);
        ASSERT_TRUE(item.ok()) << c.text;
        const Meta& m = item->attrs.at(0).meta;
        EXPECT_EQ(m.kind, c.kind) << c.text;
        // Verbatim content has no path to compare.
        if (c.kind != MetaKind::verbatim) {
            EXPECT_TRUE(m.path.is_ident(c.path)) << c.text;
        }
    }
}

// Changing a lifetime two levels down in a copy must leave the original alone; a copy that shared
// its boxed nodes would print `'b` in both.
TEST(SyntaxRoundTrip, CopiesAreDeep) {
    Lexed l = lex("Vec<&'a [u8; N]>");
    Result<Type> t = type_of(l);
    ASSERT_TRUE(t.ok());
    Type copy = *t;
    auto& arg =
        syntax::get<AngleBracketedArgs>(copy.get<TypePath>()->path.segments.items[0].arguments).args.items[0];
    // Walks from `Vec` through its first argument to the boxed reference type; `lt` refers into
    // `copy`, so assigning to it edits the copy in place.
    token::Optional<Lifetime>& lt = syntax::get<Box<Type>>(arg.value)->get<TypeReference>()->lifetime;
    // The new lifetime takes over the old one's span, so only its text differs.
    lt = Lifetime::make(test::arena(), "'b", lt->ident.span);
    TokenStream a = test::stream(), b = test::stream();
    print_type(*t, a);
    print_type(copy, b);
    EXPECT_EQ(token::print(a), "Vec <& 'a [u8 ; N] >");
    EXPECT_EQ(token::print(b), "Vec <& 'b [u8 ; N] >");
    // A lifetime made by hand, with a default span, prints as its whole name, apostrophe included.
    EXPECT_EQ(token::print([&] {
                  TokenStream o = test::stream();
                  print_lifetime(Lifetime::make(test::arena(), "'lc", token::Span{}), o);
                  return o;
              }()),
              "'lc");
}

// The parsers for single parts of an item go through the same round trip check, with their own
// printers.
TEST(SyntaxRoundTrip, OtherEntryPoints) {
    {
        Lexed l = lex("for<'a> T: Trait<'a> + 'a");
        Result<WherePredicate> w = parse_where_predicate(l.tokens, l.spans);
        expect_round_trip(l, w, print_where_predicate, "predicate");
        // The leading `for<'a>` does not change the kind: what is bounded is the type `T`.
        EXPECT_EQ(w->kind(), WherePredicateKind::type);
    }
    {
        Lexed l = lex("#[loancast(may_borrow)] T: ?Sized + Clone = u8");
        Result<TypeParam> p = parse_type_param(l.tokens, l.spans);
        expect_round_trip(l, p, print_type_param, "type param");
        // `?Sized` and `Clone` are the two bounds; the default `= u8` is not one of them.
        EXPECT_EQ(p->bounds.size(), 2u);
    }
    {
        Lexed l = lex("loancast::LoanCast<'lc, T>");
        Result<TypePath> p = parse_type_path(l.tokens, l.spans);
        // print_type takes a Type, so the lambda wraps the bare TypePath in one first.
        expect_round_trip(
            l, p, [](const TypePath& tp, TokenStream& o) { print_type(Type(tp), o); }, "type path");
    }
}

}  // namespace
}  // namespace loancast::syntax

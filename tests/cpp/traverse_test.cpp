// The read-only and the rewriting traversals reach the same places: one table of types, each
// with the lifetimes and type paths a recording visitor meets, in order, and the text a
// rewriter gives (every lifetime to 'X, the bare type path T to Z).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loancast/syntax/fold.hpp"
#include "loancast/syntax/item.hpp"
#include "loancast/syntax/visit.hpp"
#include "loancast/token/lexer.hpp"
#include "support.hpp"

namespace loancast::syntax {
namespace {

using test::lex;
using test::Lexed;

using token::TokenStream;
using token::TokenTree;

using test::canon;

// The visit hooks return true so the walk goes on. A path is recorded before the walk enters its
// arguments, so for `&'a mut Vec<&'b str>` the list reads 'a, the whole `Vec<&'b str>`, 'b, str.
struct Recorder : Visit {
    std::vector<std::string> seen;
    bool visit_lifetime(const Lifetime& l) override {
        seen.push_back(l.text());
        return true;
    }
    // Prints the qualified self type and the path together, so `<T as Trait<'a>>::Out` is one
    // entry; its inner T and 'a follow as entries of their own when the walk descends.
    bool visit_type_path(const TypePath& p) override {
        TokenStream out = test::stream();
        print_qpath(p.qself, p.path, out);
        seen.push_back(token::print(out));
        return true;
    }
};

// Both replacements carry the call-site span, which FoldKeepsSpansOfWhatItLeaves relies on to tell
// a replaced token from one left alone.
struct Rewriter : Fold {
    Lifetime fold_lifetime(Lifetime) override {
        return Lifetime::make(test::arena(), "'X", token::SpanTable::call_site());
    }
    Type fold_type_path(TypePath p) override {
        // Both tests are needed: a path with a qualified self type is never replaced whole, and
        // `T::Out` or `::T` must not pass for the bare name T.
        if (!p.qself && p.path.is_ident("T")) {
            Path z;
            z.segments.items.kept_in(test::arena())
                .push_back(PathSegment{Ident{"Z", token::SpanTable::call_site()}, {}});
            return TypePath{token::nullopt, std::move(z)};
        }
        // The base fold goes on into the path's arguments. Without this call `Vec<&'b str>` would
        // come back as it was, instead of as `Vec<&'X str>`.
        return Fold::fold_type_path(std::move(p));
    }
};

// The rewriting traversal's view of the same places: what it meets, in the order it meets it.
struct FoldRecorder : Fold {
    std::vector<std::string> seen;
    Lifetime fold_lifetime(Lifetime l) override {
        seen.push_back(l.text());
        return l;
    }
    // The path is printed before it is moved into the base fold, which leaves `p` unspecified.
    // Recording first also puts an outer path ahead of its arguments, the order Recorder gives.
    Type fold_type_path(TypePath p) override {
        TokenStream out = test::stream();
        print_qpath(p.qself, p.path, out);
        seen.push_back(token::print(out));
        return Fold::fold_type_path(std::move(p));
    }
};

// Takes the printer as a function pointer, so the same helper serves types and where predicates; N
// must be the same in the node and in the printer.
template <class N>
std::string printed(const N& n, void (*print)(const N&, TokenStream&)) {
    TokenStream out = test::stream();
    print(n, out);
    return token::print(out);
}

struct Case {
    const char* text;
    std::vector<std::string> seen;  // lifetimes and type paths, in the order met
    const char* folded;             // nullptr: unchanged
};

// A binder counts as a lifetime met: `for<'b> fn(&'b T)` gives 'b twice. Macro arguments are not
// entered, the T of `use<'a, T>` and the length `N` are not type paths, and an associated name
// such as `Item` is not recorded, though its type is. An invisible group around a whole type is
// gone from the folded text, but one around a type argument stays: `Vec<$(T)>` becomes
// `Vec<$(Z)>`.
const Case type_cases[] = {
    {"&'a mut Vec<&'b str>", {"'a", "Vec<&'b str>", "'b", "str"}, "&'X mut Vec<&'X str>"},
    {"&T", {"T"}, "&Z"},
    {"*const T", {"T"}, "*const Z"},
    {"[T]", {"T"}, "[Z]"},
    {"(T)", {"T"}, "(Z)"},
    {"[T; N]", {"T"}, "[Z; N]"},
    {"[u8; size_of::<&'a T>()]", {"u8", "'a", "T"}, "[u8; size_of::<&'X Z>()]"},
    {"[u8; <T as Tr>::N as usize]", {"u8", "T", "usize"}, "[u8; <Z as Tr>::N as usize]"},
    {"[u8; x.len::<&'a T>() + -(1)]", {"u8", "'a", "T"}, "[u8; x.len::<&'X Z>() + -(1)]"},
    {"[u8; m!(T)]", {"u8"}, nullptr},
    {"(T, &'a U,)", {"T", "'a", "U"}, "(Z, &'X U,)"},
    {"fn(&'a T) -> T", {"'a", "T", "T"}, "fn(&'X Z) -> Z"},
    {"for<'b> fn(&'b T)", {"'b", "'b", "T"}, "for<'X> fn(&'X Z)"},
    {"for<'b: 'a> unsafe extern \"C\" fn(x: &'b T, ...)",
     {"'b", "'a", "'b", "T"},
     "for<'X: 'X> unsafe extern \"C\" fn(x: &'X Z, ...)"},
    {"dyn Trait<T> + 'a", {"T", "'a"}, "dyn Trait<Z> + 'X"},
    {"impl Iterator<Item = &'a T> + use<'a, T>",
     {"'a", "T", "'a"},
     "impl Iterator<Item = &'X Z> + use<'X, T>"},
    {"Box<dyn for<'b> Fn(&'b T) -> &'b T + Send>",
     {"Box<dyn for<'b> Fn(&'b T) -> &'b T + Send>", "'b", "'b", "T", "'b", "T"},
     "Box<dyn for<'X> Fn(&'X Z) -> &'X Z + Send>"},
    {"<T as Trait<'a>>::Out", {"<T as Trait<'a>>::Out", "T", "'a"}, "<Z as Trait<'X>>::Out"},
    {"<T>::Out", {"<T>::Out", "T"}, "<Z>::Out"},
    {"T::Out", {"T::Out"}, nullptr},
    {"::T", {"::T"}, nullptr},
    {"my_macro!(&'a T)", {}, nullptr},
    {"Foo<{ N + 1 }>", {"Foo<{ N + 1 }>"}, nullptr},
    {"Foo<'a, T, Item = T, Item2: Bound<'a>>",
     {"Foo<'a, T, Item = T, Item2: Bound<'a>>", "'a", "T", "T", "'a"},
     "Foo<'X, Z, Item = Z, Item2: Bound<'X>>"},
    {"Foo<Item<'a> = T, N = 3>", {"Foo<Item<'a> = T, N = 3>", "'a", "T"}, "Foo<Item<'X> = Z, N = 3>"},
    {"Box<dyn Fn(&'a T) -> U>", {"Box<dyn Fn(&'a T) -> U>", "'a", "T", "U"}, "Box<dyn Fn(&'X Z) -> U>"},
    {"$(&'a T)", {"'a", "T"}, "&'X Z"},
    {"Vec<$(T)>", {"Vec<$(T)>", "T"}, "Vec<$(Z)>"},
    {"!", {}, nullptr},
    {"_", {}, nullptr},
};

// Runs three traversals over one parsed type: the recorder, a fold that changes nothing, and the
// rewriter. The two recorders share one expected list, so a place that just one of them reaches
// fails the test.
TEST(Traverse, TypesVisitedAndFolded) {
    for (const Case& c : type_cases) {
        Lexed l = lex(c.text);
        Result<Type> ty = parse_type(l.tokens, l.spans);
        ASSERT_TRUE(ty.ok()) << c.text << ": " << ty.error().messages.front().text;
        // Taken before any traversal, as the reference both for the unchanged fold's result and
        // for the check that rewriting left the parsed type alone.
        const std::string before = printed(*ty, print_type);

        Recorder r;
        EXPECT_TRUE(r.traverse_type(*ty));
        std::vector<std::string> want;
        // The table is written as Rust source and the recorders print tokens, so the expected
        // entries go through canon to compare in one spelling.
        for (const std::string& s : c.seen) want.push_back(canon(s));
        EXPECT_EQ(r.seen, want) << c.text;
        FoldRecorder fr;
        // FoldRecorder hands back what it gets, so this fold must rebuild a type that prints
        // exactly as before.
        Type same = fr.fold_type(*ty);
        EXPECT_EQ(fr.seen, want) << c.text << ": the rewriting traversal reached other places";
        EXPECT_EQ(printed(same, print_type), before) << c.text;

        Type folded = Rewriter{}.fold_type(*ty);
        EXPECT_EQ(printed(folded, print_type), canon(c.folded ? c.folded : c.text)) << c.text;
        EXPECT_EQ(printed(*ty, print_type), before) << c.text << ": the original changed";
    }
}

// Predicates enter through walk and fold instead of the type functions. Trait names in bounds are
// not type paths: `Vec<T>: ?Sized + (Tr)` records `Vec<T>` and T, but neither Sized nor Tr.
TEST(Traverse, WherePredicatesVisitedAndFolded) {
    const Case cases[] = {
        {"for<'b> T: Tr<'b, U> + 'a", {"'b", "T", "'b", "U", "'a"}, "for<'X> Z: Tr<'X, U> + 'X"},
        {"'a: 'b + 'c", {"'a", "'b", "'c"}, "'X: 'X + 'X"},
        {"Vec<T>: ?Sized + (Tr)", {"Vec<T>", "T"}, "Vec<Z>: ?Sized + (Tr)"},
    };
    for (const Case& c : cases) {
        Lexed l = lex(c.text);
        Result<WherePredicate> p = parse_where_predicate(l.tokens, l.spans);
        ASSERT_TRUE(p.ok()) << c.text;
        Recorder r;
        EXPECT_TRUE(r.walk(*p));
        std::vector<std::string> want;
        for (const std::string& s : c.seen) want.push_back(canon(s));
        EXPECT_EQ(r.seen, want) << c.text;
        // The folded text is passed on without a null check, so each case here has to spell it
        // out, even if it were unchanged.
        EXPECT_EQ(printed(Rewriter{}.fold(*p), print_where_predicate), canon(c.folded)) << c.text;
    }
}

TEST(Traverse, FoldKeepsSpansOfWhatItLeaves) {
    Lexed l = lex("Vec<(&'a u8, [T; 2])>");
    Result<Type> ty = parse_type(l.tokens, l.spans);
    ASSERT_TRUE(ty.ok());
    TokenStream in = test::stream(), out = test::stream();
    print_type(*ty, in);
    print_type(Rewriter{}.fold_type(*ty), out);
    const std::vector<std::uint32_t> a = test::span_ids(in), b = test::span_ids(out);
    // Must stop the test on a mismatch, since the loop below indexes both lists with one counter.
    ASSERT_EQ(a.size(), b.size());
    // Tokens: Vec < ( & ' a u8 , [ T ; 2 ] ) >; the lifetime (4, 5) and T (9) were replaced.
    for (std::size_t i = 0; i < a.size(); ++i) {
        // A lifetime prints as two tokens, the quote and the name, hence two indexes for 'a.
        // Counting starts at Vec = 0, and a group's open and close delimiters take an index each.
        if (i == 4 || i == 5 || i == 9) {
            EXPECT_EQ(b[i], 0u) << i;
            // The original id must not be 0, the call-site id; otherwise the zero in the folded
            // stream would not prove a replacement.
            EXPECT_NE(a[i], 0u) << i;
        } else {
            EXPECT_EQ(a[i], b[i]) << i;
        }
    }
}

// A false return stops the whole walk; overriding traverse_type_path decides about descending.
struct FirstLifetime : Visit {
    std::vector<std::string> seen;
    // Records before it returns false, so the lifetime that stops the walk is still in the list.
    bool visit_lifetime(const Lifetime& l) override {
        seen.push_back(l.text());
        return false;
    }
};

struct OuterPathsOnly : Visit {
    int paths = 0;
    int lifetimes = 0;
    bool visit_lifetime(const Lifetime&) override {
        ++lifetimes;
        return true;
    }
    // Replaces the traversal step itself, not the visit hook. As the base version is not called,
    // the path's arguments are never reached, while true lets the walk go on to the next sibling.
    bool traverse_type_path(const TypePath&) override {
        ++paths;
        return true;  // not descending
    }
};

TEST(Traverse, StoppingAndNotDescending) {
    Lexed l = lex("(&'a Vec<&'b T>, &'c U)");
    Result<Type> ty = parse_type(l.tokens, l.spans);
    ASSERT_TRUE(ty.ok());

    FirstLifetime f;
    // The hook's false comes back out of the outermost call, so a caller can tell a stopped walk
    // from a finished one; 'b and 'c are never met.
    EXPECT_FALSE(f.traverse_type(*ty));
    EXPECT_EQ(f.seen, std::vector<std::string>{"'a"});

    OuterPathsOnly o;
    EXPECT_TRUE(o.traverse_type(*ty));
    EXPECT_EQ(o.paths, 2);      // Vec<&'b T> and U, nothing inside Vec
    EXPECT_EQ(o.lifetimes, 2);  // 'a and 'c
}

}  // namespace
}  // namespace loancast::syntax

// Detection on field types of an item `Name<'a, T, U>`, with a may-borrow parameter T and a
// plain parameter U: does the type name a type parameter, does it mention a borrow (the item's
// lifetime or T), and does it name the item itself.
#include "loancast/visitor/visitor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loancast/syntax/item.hpp"
#include "loancast/token/lexer.hpp"
#include "support.hpp"

namespace loancast::visitor {
namespace {

using token::TokenStream;

struct Case {
    const char* text;
    bool mentions_type_param;
    bool mentions_borrow;
    bool mentions_item = false;
};

const Case cases[] = {
    {"u32", false, false},
    {"[bool; 4]", false, false},
    {"String", false, false},
    {"&'static str", false, false},
    {"&'a str", false, true},
    {"Option<&'_ str>", false, false},
    {"&'b str", false, false},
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
    {"for<'b> fn(&'b str)", false, false},
    {"for<'b> fn(&'b str) -> &'a str", false, true},
    // The item itself: `Self` mentions all its parameters, its name only what its arguments do.
    {"Option<Box<Self>>", true, true, true},
    {"Vec<Name<'a, U>>", true, true, true},
    {"Vec<Name<U>>", true, false, true},
    {"other::Name", false, false, false},
    // Names compare as rustc compares them.
    {"r#U", true, false},
    {"Vec<r#T>", true, true},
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
    {"for<'b> fn(U) -> &'static U", true, false},
    {"(U, &'a str)", true, true},
    {"[u8; size_of::<T>()]", true, true},
    {"$(U)", true, false},
    {"Vec<$(&'a u8)>", false, true},
};

TEST(Visitor, Table) {
    for (const Case& c : cases) {
        test::ParamsFixture f;
        const syntax::Type ty = f.type(c.text);
        const ParamMentions first = check_type_for_parameters(ty, f.scope);
        EXPECT_EQ(first.mentions_type_param, c.mentions_type_param) << c.text;
        EXPECT_EQ(first.mentions_borrow, c.mentions_borrow) << c.text;
        EXPECT_EQ(first.mentions_item, c.mentions_item) << c.text;
    }
}

}  // namespace
}  // namespace loancast::visitor

// Attribute-argument readers: one identifier, one nested list, a name and a value, an identifier
// list; keywords.
#include "loancast/syntax/meta.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loancast/syntax/item.hpp"
#include "loancast/token/lexer.hpp"
#include "support.hpp"

namespace loancast::syntax {
namespace {

using token::TokenStream;
using token::TokenTree;

// The attribute written in `text` on a unit struct, held with the parse it is part of: its
// tokens are in the parse's arena.
struct Parsed {
    // Owns the parsed item and the storage its tokens live in. attr() returns a reference into it,
    // so a Parsed has to be kept in a named local for as long as the attribute, or anything that
    // refers to its tokens, is used.
    test::ParsedText text;
    // front() needs a list that is not empty, so the text given to attribute() must hold an
    // attribute.
    const Attribute& attr() const { return text.item->attrs.front(); }
};
// The attribute is parsed on a real item: `#[loancast(clone)]` becomes `#[loancast(clone)] struct
// S;`. The count is checked with EXPECT because the ASSERT macros return without a value and
// cannot stand in a function that returns one.
Parsed attribute(const std::string& text) {
    Parsed p{test::parsed(text + " struct S;")};
    EXPECT_EQ(p.text.item->attrs.size(), 1u) << text;
    return p;
}

// The second list holds near misses. `static_` and `selfish` extend a keyword, `Se` is the start
// of one, and `r#type` is a keyword made an ordinary name by its raw prefix, so the whole text
// must match. Words that are special only in some places, such as `union` and `safe`, do not
// count.
TEST(Meta, Keywords) {
    for (const char* k : {"as", "Self", "self", "crate", "dyn", "async", "await", "try", "yield", "typeof",
                          "_", "continue", "override", "abstract", "unsized"})
        EXPECT_TRUE(is_keyword(k)) << k;
    for (const char* k : {"union", "macro_rules", "raw", "safe", "gen", "static_", "r#type", "clone",
                          "'static", "", "selfish", "Se", "é", "asynchronously_long"})
        EXPECT_FALSE(is_keyword(k)) << k;
}

TEST(Meta, SingleIdent) {
    struct Case {
        const char* attr;
        const char* ident;  // nullptr: not one identifier
    };
    // Neither the attribute's own path nor the kind of delimiter matters, and `$(clone)`, an
    // invisible group, is looked through. One trailing comma is already too much here, unlike in
    // an identifier list. Keywords and `_` are refused, and a raw name keeps its `r#`.
    const Case cases[] = {
        {"#[loancast(clone)]", "clone"},
        {"#[loancast[clone]]", "clone"},
        {"#[loancast{clone}]", "clone"},
        {"#[other(r#clone)]", "r#clone"},
        {"#[loancast($(clone))]", "clone"},
        {"#[loancast(clone,)]", nullptr},
        {"#[loancast(clone, x)]", nullptr},
        {"#[loancast(clone x)]", nullptr},
        {"#[loancast()]", nullptr},
        {"#[loancast(self)]", nullptr},
        {"#[loancast(_)]", nullptr},
        {"#[loancast('a)]", nullptr},
        {"#[loancast(\"clone\")]", nullptr},
        {"#[loancast(may_borrow(T))]", nullptr},
        {"#[loancast]", nullptr},
        {"#[loancast = clone]", nullptr},
    };
    for (const Case& c : cases) {
        const Parsed p = attribute(c.attr);
        token::Optional<Ident> i = read_single_ident(p.attr());
        // Presence is compared first and ends the test on a mismatch, so the text comparison below
        // is reached with a non-null `ident` whenever a value was read.
        ASSERT_EQ(i.has_value(), c.ident != nullptr) << c.attr;
        if (i) {
            EXPECT_EQ(i->text, c.ident) << c.attr;
        }
    }
}

TEST(Meta, NestedList) {
    struct Case {
        const char* attr;
        const char* path;   // nullptr: not a nested list
        const char* group;  // the group as printed (canonical token text)
    };
    // The path may have several segments and a leading `::`, and the group may have any visible
    // delimiter, even with nothing inside. The group must come last: `, clone`, a second group, or
    // `<X>` between path and group makes the argument something else.
    const Case cases[] = {
        {"#[loancast(may_borrow(A, B))]", "may_borrow", "(A , B)"},
        {"#[loancast(may_borrow[])]", "may_borrow", "[]"},
        {"#[loancast(may_borrow{T})]", "may_borrow", "{T}"},
        {"#[loancast(::a::may_borrow(T))]", ":: a :: may_borrow", "(T)"},
        {"#[loancast($(may_borrow(T)))]", "may_borrow", "(T)"},
        {"#[loancast(may_borrow)]", nullptr, nullptr},
        {"#[loancast(may_borrow = T)]", nullptr, nullptr},
        {"#[loancast(may_borrow(T), clone)]", nullptr, nullptr},
        {"#[loancast(may_borrow(T)(U))]", nullptr, nullptr},
        {"#[loancast(may_borrow<X>(T))]", nullptr, nullptr},
        {"#[loancast(a: b(T))]", nullptr, nullptr},
        {"#[loancast((T))]", nullptr, nullptr},
        {"#[loancast]", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const Parsed in = attribute(c.attr);
        token::Optional<NestedList> n = read_nested_list(in.attr());
        ASSERT_EQ(n.has_value(), c.path != nullptr) << c.attr;
        if (!n) continue;
        // The path is printed into an empty stream so that it can be compared as canonical text:
        // `::a::may_borrow` comes back as `:: a :: may_borrow`.
        TokenStream p = test::stream();
        print_path(n->path, p);
        EXPECT_EQ(token::print(p), c.path) << c.attr;
        // The group is printed as a stream of one tree, so its delimiters are part of the
        // comparison and `[]` differs from `()`.
        EXPECT_EQ(token::print(test::stream({n->group})), c.group) << c.attr;
    }
    const Parsed in = attribute("#[loancast(may_borrow(T))]");
    token::Optional<NestedList> bare = read_nested_list(in.attr());
    ASSERT_TRUE(bare);
    // Checks that a path of one segment can also be asked for by name, without printing it.
    EXPECT_TRUE(bare->path.is_ident("may_borrow"));
}

TEST(Meta, NameValue) {
    struct Case {
        const char* attr;
        const char* name;   // nullptr: not a name and a value
        const char* value;  // the value as printed
    };
    // The value is exactly one token tree, so `(b, c)` passes while `==` and a further `, clone`
    // do not. Names may be keywords, as `crate` is, which the single-identifier reader would
    // refuse. `#[loancast = "a"]` fails because its value stands outside a delimited list.
    const Case cases[] = {
        {"#[loancast(crate = \"lc\")]", "crate", "\"lc\""},
        {"#[loancast[key = 1]]", "key", "1"},
        {"#[loancast(r#type = x)]", "r#type", "x"},
        {"#[loancast(a = (b, c))]", "a", "(b , c)"},
        // A `$l:literal` fragment, and a `$m:meta` one: the literal without its group.
        {"#[loancast(crate = $(\"lc\"))]", "crate", "\"lc\""},
        {"#[loancast($(crate = $(\"lc\")))]", "crate", "\"lc\""},
        {"#[loancast(crate = $(a::b))]", nullptr, nullptr},
        {"#[loancast(crate = \"a\", clone)]", nullptr, nullptr},
        {"#[loancast(crate = )]", nullptr, nullptr},
        {"#[loancast(crate == \"a\")]", nullptr, nullptr},
        {"#[loancast(crate)]", nullptr, nullptr},
        {"#[loancast(\"a\" = \"b\")]", nullptr, nullptr},
        {"#[loancast]", nullptr, nullptr},
        {"#[loancast = \"a\"]", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const Parsed in = attribute(c.attr);
        const Attribute& a = in.attr();
        token::Optional<NameValue> nv = read_name_value(a);
        ASSERT_EQ(nv.has_value(), c.name != nullptr) << c.attr;
        if (!nv) continue;
        EXPECT_EQ(nv->name.text, c.name) << c.attr;
        EXPECT_EQ(token::print(test::stream({*nv->value})), c.value) << c.attr;
    }
}

TEST(Meta, IdentList) {
    struct Case {
        const char* group;
        std::vector<std::string> idents;
        // Kept apart from `idents` because an empty list is a good result: `()` and `(T U)` both
        // have no names here, but just the first one is read.
        bool ok;
    };
    // One comma may follow the last name, but a comma needs a name before it, so `(,)` and `(T,,)`
    // fail. A name that came in an invisible group counts as a plain one.
    const Case cases[] = {
        {"()", {}, true},
        {"(T)", {"T"}, true},
        {"(T,)", {"T"}, true},
        {"(A, B, r#C)", {"A", "B", "r#C"}, true},
        {"($(A), B)", {"A", "B"}, true},
        {"(T U)", {}, false},
        {"(T,,)", {}, false},
        {"(,)", {}, false},
        {"(, T)", {}, false},
        {"('a)", {}, false},
        {"(Self)", {}, false},
        {"(T: Clone)", {}, false},
        {"(1)", {}, false},
    };
    for (const Case& c : cases) {
        // `(T,)` becomes `#[x(may_borrow(T,))]`. The group reaches the list reader through
        // read_nested_list, which must accept even the bad contents, as the ASSERT below shows:
        // the two readers split the work, and the names are judged by the second.
        const Parsed in = attribute(std::string("#[x(may_borrow") + c.group + ")]");
        const Attribute& a = in.attr();
        token::Optional<NestedList> n = read_nested_list(a);
        ASSERT_TRUE(n) << c.group;
        token::Optional<List<Ident>> list = read_ident_list(n->group);
        ASSERT_EQ(list.has_value(), c.ok) << c.group;
        if (!list) continue;
        std::vector<std::string> texts;
        for (const Ident& i : *list) texts.push_back(i.text);
        EXPECT_EQ(texts, c.idents) << c.group;
    }
}

}  // namespace
}  // namespace loancast::syntax

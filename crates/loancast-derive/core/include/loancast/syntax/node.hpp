// Building blocks shared by every syntax node: the owning pointer that makes recursive nodes
// deep-copyable values, the leaf tokens a node keeps (with their spans), and punctuated lists.
//
// Nodes keep every token they were parsed from, so printing a node gives back exactly those
// tokens: kinds, texts, characters, spacing, delimiters and spans.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "loancast/syntax/variant.hpp"
#include "loancast/token/list.hpp"
#include "loancast/token/optional.hpp"
#include "loancast/token/text.hpp"
#include "loancast/token/token.hpp"

namespace loancast::syntax {

// Every list a node holds. Nodes are kept in the call's arena: a list of nodes grows only in an
// arena, so no list, node or box needs a destructor.
using token::List;
template <class T>
requires std::is_class_v<T>
void kept_in_arena(T*);

// Deepest syntax nesting the parser accepts: types in types and expressions in expressions
// count one level each, and each link of a left-deep chain one level above the deepest part
// of the chain before it. Deeper input is refused with a compile error, so every recursive walk
// over nodes (copy, destruction, printing, traversals) is bounded by it, together with
// token::max_group_depth. Above what rustc itself parses on its 8 MiB stack (about 1,200
// nested parentheses, 5,300 terms of a sum, 10,500 nested tuple types).
inline constexpr std::size_t max_nesting = 16384;

// Recursive nodes, declared here so that Box can hold them before they are complete.
struct Type;
struct Expr;

// Out-of-line making and copying of the recursive nodes in an arena: Box<T> needs T complete
// only in the sources that define these (copy.cpp the copies), so headers stay light and cycles
// between nodes are fine.
Type* box_clone(token::Arena& home, const Type& t);
Type* box_make(token::Arena& home, Type&& t);
Expr* box_clone(token::Arena& home, const Expr& e);
Expr* box_make(token::Arena& home, Expr&& e);

// A pointer with value semantics to a node in an arena: copying a Box copies the node it holds,
// into the same arena. Only a default-constructed or moved-from Box is empty.
template <class T>
class Box {
public:
    Box() = default;
    Box(token::Arena& home, T&& value) : p_(box_make(home, std::move(value))), home_(&home) {}
    Box(token::Arena& home, const T& value) : p_(box_clone(home, value)), home_(&home) {}
    Box(const Box& o) : p_(o.p_ ? box_clone(*o.home_, *o.p_) : nullptr), home_(o.home_) {}
    Box(Box&& o) noexcept : p_(std::exchange(o.p_, nullptr)), home_(o.home_) {}
    Box& operator=(const Box& o) {
        if (this != &o) {
            Box tmp(o);
            std::swap(p_, tmp.p_);
            std::swap(home_, tmp.home_);
        }
        return *this;
    }
    Box& operator=(Box&& o) noexcept {
        std::swap(p_, o.p_);
        std::swap(home_, o.home_);
        return *this;
    }

    explicit operator bool() const { return p_ != nullptr; }
    T& operator*() { return *p_; }
    const T& operator*() const { return *p_; }
    T* operator->() { return p_; }
    const T* operator->() const { return p_; }
    T* get() { return p_; }
    const T* get() const { return p_; }

private:
    T* p_ = nullptr;
    token::Arena* home_ = nullptr;
};

// An identifier token as written (a raw identifier keeps its `r#`).
struct Ident {
    token::Str text;
    token::Span span;

    bool operator==(token::Str t) const { return text == t; }
};

// One punctuation character; multi-character operators are several Puncts, the first ones joint.
struct Punct {
    char ch = 0;
    token::Spacing spacing = token::Spacing::alone;
    token::Span span;
};

// A literal token, text exactly as in the source.
struct Literal {
    token::Str text;
    token::Span span;
};

// The delimiters of a group token without its contents; the contents are the node inside.
struct Delim {
    token::Delimiter delimiter = token::Delimiter::parenthesis;
    token::Span span;
    token::Span open;
    token::Span close;
};

// `::`, two joint colons.
struct Colon2 {
    Punct first;
    Punct second;
};

// `->`
struct RArrow {
    Punct dash;
    Punct gt;
};

// A lifetime: the apostrophe (a joint punct) and the name. `group` is set when the lifetime
// came inside an invisible group (a `$l:lifetime` fragment); printing restores that group.
struct Lifetime {
    Punct apostrophe;
    Ident ident;
    token::Optional<Delim> group;

    // `text` is the whole lifetime, apostrophe included (`'lc`); both tokens get `span`, and
    // the name is copied into `home`.
    static Lifetime make(token::Arena& home, token::Str text, token::Span span);
    // The name with its apostrophe.
    token::Text text() const { return "'" + ident.text; }
};

// Items separated by punctuation, as written: `seps.size()` is `items.size() - 1`, or
// `items.size()` when the list ends with a trailing separator.
template <class T, class P = Punct>
struct Punctuated {
    List<T> items;
    List<P> seps;

    bool empty() const { return items.empty(); }
    std::size_t size() const { return items.size(); }
    bool trailing() const { return !items.empty() && seps.size() == items.size(); }
};

// Leaf printing: each pushes the exact token back.
void print_ident(const Ident& i, token::TokenStream& out);
void print_punct(const Punct& p, token::TokenStream& out);
void print_literal(const Literal& l, token::TokenStream& out);
void print_colon2(const Colon2& c, token::TokenStream& out);
void print_rarrow(const RArrow& r, token::TokenStream& out);
void print_lifetime(const Lifetime& l, token::TokenStream& out);
// An empty group token with the delimiters of `d`, to be filled with the contents, which are
// kept where `beside`'s trees are.
token::TokenTree open_group(const Delim& d, const token::TokenStream& beside);
// The same group appended to `out`, filled in place through the contents list it gives back
// (valid until `out` grows again): no group is built aside and moved in.
token::TokenStream& append_group(token::TokenStream& out, const Delim& d);

template <class T, class P, class F, class G>
void print_punctuated(const Punctuated<T, P>& list, token::TokenStream& out, F&& print_item, G&& print_sep) {
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        print_item(list.items[i], out);
        if (i < list.seps.size()) print_sep(list.seps[i], out);
    }
}

template <class T, class F>
void print_punctuated(const Punctuated<T, Punct>& list, token::TokenStream& out, F&& print_item) {
    print_punctuated(list, out, print_item, [](const Punct& p, token::TokenStream& o) { print_punct(p, o); });
}

}  // namespace loancast::syntax

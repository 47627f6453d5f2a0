// Expressions as they stand in types, array lengths, const arguments and discriminants.
//
// The grammar covers literals, paths (with qualified self and turbofish), unary and binary
// operators with Rust's precedence (casts, comparisons, shifts, `&&`, `||`, ranges), calls,
// method calls, field access, indexing, parentheses, tuples, arrays, repeats, references,
// blocks and macro calls. A block's contents are statements and are kept verbatim, as are the
// tokens of a macro call.
//
// Anything beyond that grammar (closures, `if`, `match`, struct literals, ...) becomes one
// verbatim node, by this rule: where an expression ends at a known place (the rest of an array
// type's brackets after `;`, or a discriminant up to the next `,` of the enum's body at the
// same token level) and the grammar cannot parse it to exactly that place, all of its tokens
// up to that place become one verbatim node. Const arguments and const parameter defaults are
// what the language allows there: a literal, `-` literal, a block or a path.
//
// The grammar decides what is an expression; the model keeps only what the traversals reach
// inside one, in source order: its paths with a qualified self or generic arguments, the types
// of its casts, the turbofish of its method calls, its macro calls' paths, and the groups they
// stand in. Everything else (operators, literals, plain paths, names of fields and methods,
// blocks, groups with nothing of that inside) is verbatim tokens between them. The derive never
// looks at how operators bind, so the model holds no operator tree: `N + size_of::<T>() * 2` is
// the tokens `N +`, the path `size_of::<T>`, the tokens `() * 2`.
#pragma once

#include <cstdint>

#include "loancast/syntax/type.hpp"

namespace loancast::syntax {

// Two parts or more, in source order.
struct ExprSeq {
    List<Expr> parts;
};

// `as T`
struct ExprCast {
    Ident as_kw;
    Box<Type> ty;
};

// The contents of a parenthesised, bracketed or invisible group (`$e:expr`), as parts.
struct ExprGroup {
    Delim group;
    List<Expr> parts;
};

struct ExprMacro {
    Path path;
    Punct bang;
    token::TokenTree tokens;
};

struct ExprPath {
    token::Optional<QSelf> qself;
    Path path;
};

// The `::<...>` of a method call.
struct ExprTurbofish {
    AngleBracketedArgs args;
};

// Tokens the traversals never enter.
struct ExprVerbatim {
    token::TokenStream tokens;
};

enum class ExprKind : std::uint8_t {
#define LOANCAST_EXPR_KIND(Kind, Node) Kind,
#include "loancast/syntax/expr_kinds.def"
#undef LOANCAST_EXPR_KIND
};

using ExprVariant = detail::NodeList<>
#define LOANCAST_EXPR_KIND(Kind, Node) ::push<Node>
#include "loancast/syntax/expr_kinds.def"
#undef LOANCAST_EXPR_KIND
    ::variant;

struct Expr {
    ExprVariant value;

    Expr() : value(ExprVerbatim{}) {}
    // A node is taken by reference and moved or copied straight into place: a by-value node
    // would be one more move, and one more destructor at every caller.
    template <class Node>
    requires(!std::is_same_v<std::decay_t<Node>, Expr>) Expr(Node&& n) : value(std::forward<Node>(n)) {}
    template <class Node>
    requires(!std::is_same_v<std::decay_t<Node>, Expr>) Expr& operator=(Node&& n) {
        value = std::forward<Node>(n);
        return *this;
    }

    // The node replaced by an empty one of kind Node, to be filled in place.
    template <class Node>
    Node& emplace() noexcept {
        return value.template emplace<Node>();
    }

    ExprKind kind() const { return static_cast<ExprKind>(value.index()); }
    template <class Node>
    const Node* get() const {
        return syntax::get_if<Node>(&value);
    }
    template <class Node>
    Node* get() {
        return syntax::get_if<Node>(&value);
    }
};

token::Str expr_kind_name(ExprKind k);

void print_expr(const Expr& e, token::TokenStream& out);

}  // namespace loancast::syntax

// Expressions as they stand in types, array lengths, const arguments and discriminants.
//
// The grammar covers literals, paths (with qualified self and turbofish), unary and binary
// operators with Rust's precedence (casts, comparisons, shifts, `&&`, `||`, ranges), calls,
// method calls, field access, indexing, parentheses, tuples, arrays, repeats, references,
// blocks and macro calls. A block's contents are statements and are kept verbatim, as are the
// tokens of a macro call.
//
// Anything beyond that grammar (closures, `if`, `match`, struct literals, ...) becomes
// ExprVerbatim, by this rule: where an expression ends at a known place (the rest of an array
// type's brackets after `;`, or a discriminant up to the next `,` of the enum's body at the
// same token level) and the grammar cannot parse it to exactly that place, all of its tokens
// up to that place become one verbatim node. Const arguments and const parameter defaults are
// what the language allows there: a literal, `-` literal, a block or a path.
#pragma once

#include <cstdint>

#include "loancast/syntax/type.hpp"

namespace loancast::syntax {

struct ExprArray {
    Delim bracket;
    Punctuated<Box<Expr>> elems;
};

// The operator is one to three punct tokens (`+`, `<<`, `..=`) or `as` is ExprCast.
struct ExprBinary {
    Box<Expr> left;
    List<Punct> op;
    Box<Expr> right;

    token::Text op_text() const;
};

struct ExprBlock {
    token::Optional<Ident> kw;  // `unsafe` or `const`
    token::TokenTree block;     // the brace group, verbatim
};

struct ExprCall {
    Box<Expr> func;
    Delim paren;
    Punctuated<Box<Expr>> args;
};

struct ExprCast {
    Box<Expr> expr;
    Ident as_kw;
    Box<Type> ty;
};

// `x.f`, or `x.0` where the member is a literal (also `x.0.1`, lexed as one float literal).
struct ExprField {
    Box<Expr> base;
    Punct dot;
    OneOf<Ident, Literal> member;
};

struct ExprGroup {
    Delim group;
    Box<Expr> expr;
};

struct ExprIndex {
    Box<Expr> expr;
    Delim bracket;
    Box<Expr> index;
};

// A literal token, or `true`/`false` (identifiers).
struct ExprLit {
    token::TokenTree token;
};

struct ExprMacro {
    Path path;
    Punct bang;
    token::TokenTree tokens;
};

struct ExprMethodCall {
    Box<Expr> receiver;
    Punct dot;
    Ident method;
    token::Optional<AngleBracketedArgs> turbofish;
    Delim paren;
    Punctuated<Box<Expr>> args;
};

struct ExprParen {
    Delim paren;
    Box<Expr> expr;
};

struct ExprPath {
    token::Optional<QSelf> qself;
    Path path;
};

struct ExprRange {
    token::Optional<Box<Expr>> start;
    List<Punct> limits;  // `..` or `..=`
    token::Optional<Box<Expr>> end;
};

struct ExprReference {
    Punct and_token;
    token::Optional<Ident> mut_kw;
    Box<Expr> expr;
};

struct ExprRepeat {
    Delim bracket;
    Box<Expr> expr;
    Punct semi;
    Box<Expr> len;
};

struct ExprTuple {
    Delim paren;
    Punctuated<Box<Expr>> elems;
};

struct ExprUnary {
    Punct op;  // `-`, `!` or `*`
    Box<Expr> expr;
};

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

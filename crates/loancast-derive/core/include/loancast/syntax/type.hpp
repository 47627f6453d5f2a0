// Types. The kinds are listed once in type_kinds.def; Type holds exactly one of them.
#pragma once

#include <cstdint>
#include <type_traits>

#include "loancast/syntax/generics.hpp"

namespace loancast::syntax {

struct TypeArray {
    Delim bracket;
    Box<Type> elem;
    Punct semi;
    Box<Expr> len;
};

// `a: u8` or `_: u8` in a bare fn, or just `u8`.
struct BareFnArg {
    List<Attribute> attrs;
    token::Optional<Ident> name;
    token::Optional<Punct> colon;
    Box<Type> ty;
};

// `...` with its optional name (`args: ...`).
struct BareVariadic {
    List<Attribute> attrs;
    token::Optional<Ident> name;
    token::Optional<Punct> colon;
    Punct dots[3];
};

// The parts of a bare function type. TypeBareFn keeps them behind a pointer: the rarest kind is
// the largest, and held in place it would set the size of every Type.
struct BareFn {
    token::Optional<BoundLifetimes> lifetimes;
    token::Optional<Ident> unsafe_kw;
    token::Optional<Ident> extern_kw;
    token::Optional<Literal> abi;
    Ident fn_kw;
    Delim paren;
    Punctuated<BareFnArg> inputs;
    token::Optional<BareVariadic> variadic;  // comes after `inputs` (and its trailing comma)
    token::Optional<Punct> variadic_comma;   // a comma after the variadic
    token::Optional<ReturnType> output;
};

BareFn* box_clone(token::Arena& home, const BareFn& f);
BareFn* box_make(token::Arena& home, BareFn&& f);

struct TypeBareFn {
    Box<BareFn> fn;  // never empty in a parsed type
};

struct TypeGroup {
    Delim group;
    Box<Type> elem;
};

struct TypeImplTrait {
    Ident impl_kw;
    Punctuated<TypeParamBound> bounds;
};

struct TypeInfer {
    token::TokenTree underscore;  // an identifier or a punct, as the tokens have it
};

// `path ! (tokens)`; the tokens are kept verbatim.
struct TypeMacro {
    Path path;
    Punct bang;
    token::TokenTree tokens;
};

struct TypeNever {
    Punct bang;
};

struct TypeParen {
    Delim paren;
    Box<Type> elem;
};

struct TypePath {
    token::Optional<QSelf> qself;
    Path path;
};

struct TypePtr {
    Punct star;
    Ident mutability;  // `const` or `mut`
    Box<Type> elem;
};

struct TypeReference {
    Punct and_token;
    token::Optional<Lifetime> lifetime;
    token::Optional<Ident> mut_kw;
    Box<Type> elem;
};

struct TypeSlice {
    Delim bracket;
    Box<Type> elem;
};

struct TypeTraitObject {
    token::Optional<Ident> dyn_kw;  // absent in the bare form of edition 2015
    Punctuated<TypeParamBound> bounds;
};

struct TypeTuple {
    Delim paren;
    Punctuated<Box<Type>> elems;  // `(T,)` keeps its trailing comma
};

struct TypeVerbatim {
    token::TokenStream tokens;
};

enum class TypeKind : std::uint8_t {
#define LOANCAST_TYPE_KIND(Kind, Node) Kind,
#include "loancast/syntax/type_kinds.def"
#undef LOANCAST_TYPE_KIND
};

namespace detail {
template <class... Nodes>
struct NodeList {
    template <class Node>
    using push = NodeList<Nodes..., Node>;
    using variant = OneOf<Nodes...>;
};
}  // namespace detail

using TypeVariant = detail::NodeList<>
#define LOANCAST_TYPE_KIND(Kind, Node) ::push<Node>
#include "loancast/syntax/type_kinds.def"
#undef LOANCAST_TYPE_KIND
    ::variant;

struct Type {
    TypeVariant value;

    Type() : value(TypeVerbatim{}) {}
    // A node is taken by reference and moved or copied straight into place: a by-value node
    // would be one more move, and one more destructor at every caller.
    template <class Node>
    requires(!std::is_same_v<std::decay_t<Node>, Type>) Type(Node&& n) : value(std::forward<Node>(n)) {}
    template <class Node>
    requires(!std::is_same_v<std::decay_t<Node>, Type>) Type& operator=(Node&& n) {
        value = std::forward<Node>(n);
        return *this;
    }

    // The node replaced by an empty one of kind Node, to be filled in place.
    template <class Node>
    Node& emplace() noexcept {
        return value.template emplace<Node>();
    }

    TypeKind kind() const { return static_cast<TypeKind>(value.index()); }
    template <class Node>
    const Node* get() const {
        return syntax::get_if<Node>(&value);
    }
    template <class Node>
    Node* get() {
        return syntax::get_if<Node>(&value);
    }
};

// The name of a kind as written in type_kinds.def ("Reference", ...).
token::Str type_kind_name(TypeKind k);

void print_type(const Type& t, token::TokenStream& out);

}  // namespace loancast::syntax

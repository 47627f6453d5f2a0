// Attributes: `#[path]`, `#[path(...)]` (any delimiter), `#[path = value]`, `#![...]`, and the
// `unsafe(...)` wrapper of `#[unsafe(no_mangle)]`.
#pragma once

#include <cstdint>

#include "loancast/syntax/path.hpp"

namespace loancast::syntax {

enum class MetaKind : std::uint8_t {
    path,        // `#[name]`
    list,        // `#[name(...)]`, `#[name[...]]`, `#[name{...}]`
    name_value,  // `#[name = value]`
    verbatim,    // anything else: the bracket contents are kept as they are
};

// What stands between the brackets. The list's group and the value are token trees kept
// verbatim: their meaning belongs to whoever reads the attribute.
struct Meta {
    MetaKind kind = MetaKind::verbatim;
    // Set when the contents came in an invisible group (`#[$m]` with `$m:meta`).
    token::Optional<Delim> group;
    token::Optional<Ident> unsafe_kw;
    token::Optional<Delim> unsafe_paren;
    Path path;
    token::TokenTree list;        // list: the delimited group
    token::Optional<Punct> eq;    // name_value: `=`
    token::TokenStream value;     // name_value: the tokens after `=`
    token::TokenStream verbatim;  // verbatim: the whole contents
};

struct Attribute {
    Punct pound;
    token::Optional<Punct> bang;  // inner attribute `#![...]`
    Delim bracket;
    Meta meta;

    bool is_inner() const { return bang.has_value(); }
};

void print_meta(const Meta& m, token::TokenStream& out);
void print_attribute(const Attribute& a, token::TokenStream& out);
void print_attributes(const List<Attribute>& attrs, token::TokenStream& out);

}  // namespace loancast::syntax

// The derive input: a struct, enum or union definition, and the entry points of the parser.
#pragma once

#include <cstdint>

#include "loancast/syntax/expr.hpp"
#include "loancast/token/error.hpp"

namespace loancast::syntax {

enum class VisibilityKind : std::uint8_t {
    inherited,   // nothing written
    pub,         // `pub`
    restricted,  // `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`
};

struct Visibility {
    VisibilityKind kind = VisibilityKind::inherited;
    token::Optional<Ident> pub_kw;
    token::Optional<Delim> paren;
    token::Optional<Ident> in_kw;
    Path path;                     // restricted: `crate`, `self`, `super` or the path after `in`
    token::Optional<Delim> group;  // came in an invisible group ($v:vis), possibly empty
};

struct Field {
    List<Attribute> attrs;
    Visibility vis;
    token::Optional<Ident> ident;  // named fields only
    token::Optional<Punct> colon;
    Type ty;
    // Where the field's tokens after its attributes begin and end (token::first_span and
    // last_span of them), as the parser met them; the call site in a field made otherwise.
    // Its type runs from type_first_span to last_span.
    token::Span first_span, last_span, type_first_span;
};

enum class FieldsKind : std::uint8_t { named, unnamed, unit };

struct Fields {
    FieldsKind kind = FieldsKind::unit;
    Delim delim;  // braces or parentheses; unused for unit
    Punctuated<Field> fields;
};

struct Variant {
    List<Attribute> attrs;
    Visibility vis;  // accepted by the grammar, refused later by the compiler
    Ident ident;
    Fields fields;
    token::Optional<Punct> eq;
    token::Optional<Expr> discriminant;
};

struct DataStruct {
    Fields fields;
    token::Optional<Punct> semi;  // unit and tuple structs
};

struct DataEnum {
    Delim brace;
    Punctuated<Variant> variants;
};

struct DataUnion {
    Fields fields;  // always named
};

enum class DataKind : std::uint8_t { struct_, enum_, union_ };

struct ParsedItem {
    List<Attribute> attrs;
    Visibility vis;
    Ident keyword;  // `struct`, `enum` or `union`
    Ident ident;
    Generics generics;  // where clause included
    OneOf<DataStruct, DataEnum, DataUnion> data;

    DataKind kind() const { return static_cast<DataKind>(data.index()); }
};
static_assert(alternatives_are<decltype(ParsedItem::data), DataStruct, DataEnum, DataUnion>(
    DataKind::struct_, DataKind::enum_, DataKind::union_));

// Parse a whole token stream; tokens left over are an error at the first of them. Nesting
// deeper than `limit` is refused with "nesting is too deep; the limit is N levels", an error
// marked `too_deep`.
Result<ParsedItem> parse_item(const token::TokenStream& tokens, token::SpanTable& spans,
                              std::size_t limit = max_nesting);
Result<Type> parse_type(const token::TokenStream& tokens, token::SpanTable& spans);
Result<WherePredicate> parse_where_predicate(const token::TokenStream& tokens, token::SpanTable& spans);
Result<TypeParam> parse_type_param(const token::TokenStream& tokens, token::SpanTable& spans);
// A path type without qualified self (`a::B<C>`); `<T>::X` is refused.
Result<TypePath> parse_type_path(const token::TokenStream& tokens, token::SpanTable& spans);
Result<Expr> parse_expr(const token::TokenStream& tokens, token::SpanTable& spans);

void print_visibility(const Visibility& v, token::TokenStream& out);
void print_field(const Field& f, token::TokenStream& out);
void print_fields(const Fields& f, token::TokenStream& out);
void print_variant(const Variant& v, token::TokenStream& out);
void print_item(const ParsedItem& item, token::TokenStream& out);

}  // namespace loancast::syntax

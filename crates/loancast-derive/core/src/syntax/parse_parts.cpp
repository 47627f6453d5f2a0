// Parsing a type, a path, a parameter, a predicate or an expression on its own, as the tests
// and tools do; the derive parses whole items only.
#include "loancast/syntax/item.hpp"
#include "parser.hpp"

namespace loancast::syntax {

// The lambda only picks the grammar rule; parse_whole provides the parser and the node to fill.
Result<Type> parse_type(const token::TokenStream& tokens, token::SpanTable& spans) {
    return parse::parse_whole<Type>(tokens, spans,
                                    [](parse::Parser& p, Type& v) { return parse::parse_type(p, v); });
}

// Takes one predicate such as `T: Clone`, without the word `where`.
Result<WherePredicate> parse_where_predicate(const token::TokenStream& tokens, token::SpanTable& spans) {
    return parse::parse_whole<WherePredicate>(tokens, spans, [](parse::Parser& p, WherePredicate& v) {
        return parse::parse_where_predicate(p, v);
    });
}

// parse_type_param leaves attributes to its caller, so they are read here first, as parse_generics
// does for a parameter in a list.
Result<TypeParam> parse_type_param(const token::TokenStream& tokens, token::SpanTable& spans) {
    return parse::parse_whole<TypeParam>(tokens, spans, [](parse::Parser& p, TypeParam& v) {
        return parse::parse_outer_attrs(p, v.attrs) && parse::parse_type_param(p, v);
    });
}

Result<TypePath> parse_type_path(const token::TokenStream& tokens, token::SpanTable& spans) {
    return parse::parse_whole<TypePath>(tokens, spans, [](parse::Parser& p, TypePath& v) {
        // A qualified path such as `<T as Trait>::Item` is refused up front, with the same message
        // as input that starts no path at all.
        if (p.peek_punct('<')) return p.expected("type path");
        if (!parse::peek_path_start(p)) return p.expected("type path");
        return parse::parse_path(p, v.path, parse::PathStyle::type);
    });
}

// Only this entry point reads a bare expression; inside an item, a variant's discriminant goes
// through parse_expr_in_context instead.
Result<Expr> parse_expr(const token::TokenStream& tokens, token::SpanTable& spans) {
    return parse::parse_whole<Expr>(tokens, spans,
                                    [](parse::Parser& p, Expr& v) { return parse::parse_expr(p, v); });
}

}  // namespace loancast::syntax

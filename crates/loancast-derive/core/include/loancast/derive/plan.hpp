// The derive in two steps. `analyze` reads the parsed item into a Plan, everything the
// implementation is made of, or stops at the first error; `write_impl` (write.hpp) turns a
// plan into tokens. Nothing is decided while writing.
//
//   impl<'lc, 'lc_inner, P..> loancast::LoanCast<'lc, Name<'lc_inner, S..>> for Name<'lc, A..>
//   where W.. { fn loan_cast(this: &'lc Name<'lc_inner, S..>) -> Self { match *this { .. } } }
//
// (the copy-through implementation has neither `'lc_inner` nor a lifetime argument, and copies
// or clones `*this` whole).
#pragma once

#include <type_traits>

#include "loancast/structure/walker.hpp"
#include "loancast/syntax/item.hpp"
#include "loancast/token/error.hpp"
#include "loancast/token/optional.hpp"
#include "loancast/token/text.hpp"

namespace loancast::derive {

inline constexpr token::Str multiple_lifetimes_message =
    "derive(LoanCast) cannot have multiple lifetime parameters";

// How one field of the result is made from its binding B.
struct FieldPlan {
    // B is the field's binding in a match arm; a struct reads the field in place (this.x) and
    // writes this.x for *B and &this.x for B.
    enum class How : std::uint8_t {
        clone,    // B.clone()
        copy,     // *B
        convert,  // <produced as loancast::LoanCast<'lc, source>>::loan_cast(B)
    };
    How how = How::copy;
    token::TokenStream produced;  // convert: the field's type in the result
    token::TokenStream source;    // convert: the field's type in the source
};

// One side's arguments of the item type: `'lc, T, N` / `'lc_inner, TLCParamC, N`.
struct TypeArgs {
    token::Optional<token::Str> lifetime;  // written first and always followed by `,`
    token::List<token::TokenStream> args;  // type and const arguments, in declaration order
};

// A plan's lists are kept in the call's arena, as its tokens are: a plan needs no destructor.
template <class T>
requires std::is_class_v<T>
void kept_in_arena(T*);

struct Plan {
    enum class Kind : std::uint8_t { copy_through, borrowing };
    Kind kind = Kind::copy_through;
    bool clone = false;  // copy-through: some field is cloned, so the whole value is

    syntax::Ident name;
    token::TokenStream crate_path;               // `loancast`, or the path `crate = "..."` names
    token::List<token::TokenStream> params;      // after `'lc,` (and `'lc_inner,`)
    TypeArgs produced;                           // the implementing type's arguments
    TypeArgs source;                             // the source type's arguments
    token::List<token::TokenStream> predicates;  // in order, duplicates kept

    // Borrowing: the variants (pointing into the parsed item) and each one's fields.
    token::Optional<structure::Walker> walker;
    token::List<token::List<FieldPlan>> fields;
};

// The plan, or why there is none: a compile error for rustc to report at its spans, or, for a
// union, an error that fails the derive as a whole (`fails_derive`).
Result<Plan> analyze(const syntax::ParsedItem& item, token::SpanTable& spans);

// A type parameter as the impl declares it: the attributes that can stand there (`cfg` and lint
// attributes; helper attributes of derives cannot), its name, and `:` with its bounds only
// when there are bounds.
token::TokenStream impl_type_param(token::Arena& home, const syntax::TypeParam& p);

}  // namespace loancast::derive

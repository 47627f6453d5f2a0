#include "loancast/derive/generate.hpp"

#include <string>
#include <utility>

#include "loancast/derive/borrow.hpp"
#include "loancast/error.hpp"
#include "loancast/quote.hpp"

namespace loancast::derive {

namespace {

using token::TokenStream;

// Each type parameter without its `= Default`: an impl cannot declare defaults.
std::vector<syntax::TypeParam> impl_type_params(const syntax::Generics& g) {
    std::vector<syntax::TypeParam> out;
    for (const syntax::GenericParam& p : g.params.items) {
        const auto* t = syntax::get_if<syntax::TypeParam>(&p.value);
        if (!t) continue;
        out.push_back(*t);
        out.back().eq.reset();
        out.back().default_type.reset();
    }
    return out;
}

std::size_t count_lifetimes(const syntax::Generics& g) {
    std::size_t n = 0;
    for (const syntax::GenericParam& p : g.params.items) n += p.kind() == syntax::GenericParamKind::lifetime;
    return n;
}

TokenStream ident_tokens(const syntax::Ident& i) {
    TokenStream out;
    syntax::print_ident(i, out);
    return out;
}

// `Name<A, B>`, the closing `>` left to the caller: it is `>>` in the trait's argument list.
void write_type_open(quote::Builder& b, const syntax::Ident& name, const std::vector<syntax::Ident>& params) {
    b.tokens(ident_tokens(name)).punct("<");
    b.list(params, ",", [](quote::Builder& out, const syntax::Ident& p) { out.tokens(ident_tokens(p)); });
}

// `impl<'lc, P..> loancast::LoanCast<'lc, Name<N..>> for Name<N..> where N: Copy + 'static, ..
// { fn loan_cast(this: &'lc Self) -> Self { *this } }`, or with `Clone` and `this.clone()` when
// any field is marked to be cloned: one cloned field makes the whole value a clone.
TokenStream write_copy_through(const syntax::Ident& name, const std::vector<syntax::TypeParam>& params,
                               const std::vector<syntax::Ident>& names, const structure::Walker& walker) {
    bool clone = false;
    for (const structure::VariantInfo& v : walker.variants()) {
        for (const structure::BindingInfo& f : v.bindings()) {
            if (has_attr(f.attrs(), "clone")) {
                clone = true;
                break;
            }
        }
        if (clone) break;
    }
    const std::string_view bound = clone ? ": Clone + 'static" : ": Copy + 'static";

    quote::Builder b;
    b.code("impl<'lc,");
    b.list(params, ",", [](quote::Builder& out, const syntax::TypeParam& p) {
        TokenStream printed;
        print_impl_type_param(p, printed);
        out.tokens(std::move(printed));
    });
    b.code("> loancast::LoanCast<'lc,");
    write_type_open(b, name, names);
    b.code(">> for");
    write_type_open(b, name, names);
    b.code("> where");
    b.list(names, ",", [&](quote::Builder& out, const syntax::Ident& n) { out.tokens(ident_tokens(n)).code(bound); });
    b.braces([&](quote::Builder& body) {
        body.code("fn loan_cast(this: &'lc Self) -> Self");
        body.braces([&](quote::Builder& expr) { expr.code(clone ? "this.clone()" : "*this"); });
    });
    return std::move(b).finish();
}

}  // namespace

void print_impl_type_param(const syntax::TypeParam& p, TokenStream& out) {
    // Our own helper attributes stay behind: outside the derived item `loancast` is no
    // attribute rustc knows, so a kept `#[loancast(may_borrow)]` would fail the impl.
    for (const syntax::Attribute& a : p.attrs) {
        if (!a.meta.path.is_ident("loancast")) syntax::print_attribute(a, out);
    }
    syntax::print_ident(p.ident, out);
    if (p.bounds.empty()) return;
    if (p.colon) {
        syntax::print_punct(*p.colon, out);
    } else {
        out.push_back(token::TokenTree::make_punct(':', token::Spacing::alone, token::SpanTable::call_site()));
    }
    syntax::print_bounds(p.bounds, out);
}

Output lc_derive_impl(const syntax::ParsedItem& item, token::SpanTable& spans) {
    std::vector<syntax::TypeParam> params = impl_type_params(item.generics);
    std::vector<syntax::Ident> names;
    names.reserve(params.size());
    for (const syntax::TypeParam& p : params) names.push_back(p.ident);
    const std::size_t lifetimes = count_lifetimes(item.generics);

    // A union is refused before any helper attribute is read.
    structure::WalkerResult walker = structure::Walker::create(item);
    if (!walker) {
        return Output{{}, "derive(LoanCast) failed to create the variant walker: Error(" +
                              string_literal(walker.error().message) + ")"};
    }

    MayBorrowResult listed = get_may_borrow_attr(item.attrs, spans);
    if (listed.malformed) {
        return Output{CompileError::at(*listed.malformed, std::string(malformed_may_borrow_message)).to_tokens(),
                      std::nullopt};
    }
    MayBorrowTable table = build_may_borrow_table(params, listed.names);
    const bool borrow_present = table.any_c_side();

    if (lifetimes == 0 && !borrow_present) {
        return Output{write_copy_through(item.ident, params, names, walker.value()), std::nullopt};
    }
    if (lifetimes > 1) {
        // More than one lifetime means generics, so both `<` and `>` are there.
        const token::Span at = spans.join(item.generics.lt->span, item.generics.gt->span);
        return Output{CompileError::at(at, std::string(multiple_lifetimes_message)).to_tokens(), std::nullopt};
    }
    Handover h{item.ident,          std::move(params), std::move(names), lifetimes,
               std::move(walker.value()), std::move(table),  borrow_present};
    return Output{write_borrowing_impl(h, spans), std::nullopt};
}

}  // namespace loancast::derive

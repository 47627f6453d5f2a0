#include "loancast/derive/borrow.hpp"

#include <utility>

#include "loancast/derive/arms.hpp"
#include "loancast/quote.hpp"

namespace loancast::derive {

namespace {

using token::TokenStream;

void write_ident(quote::Builder& b, const syntax::Ident& i) {
    TokenStream t;
    syntax::print_ident(i, t);
    b.tokens(std::move(t));
}

// `Name<'lc, A, B` (or without the lifetime), the closing `>` left to the caller: it is `>>`
// where the type closes the trait's argument list too.
void write_borrow_type_open(quote::Builder& b, const syntax::Ident& name, const char* lifetime,
                            const std::vector<const syntax::Ident*>& args) {
    write_ident(b, name);
    b.punct("<");
    if (lifetime) b.lifetime(lifetime).punct(",");
    b.list(args, ",", [](quote::Builder& out, const syntax::Ident* a) { write_ident(out, *a); });
}

}  // namespace

TokenStream write_borrowing_impl(const Handover& h, token::SpanTable& spans) {
    WherePredicates predicates;
    // Every per-field predicate comes before the C-side parameters' ones.
    TokenStream arms = borrowing_match_arms(h.walker, h.table, predicates, spans);

    const bool has_lifetime = h.lifetime_count == 1;
    std::vector<const syntax::Ident*> own;
    std::vector<const syntax::Ident*> source;  // the may-borrow parameters replaced by C-side names
    std::vector<const syntax::Ident*> c_side;  // the impl's extra bare parameters
    own.reserve(h.param_names.size());
    source.reserve(h.param_names.size());
    for (const syntax::Ident& n : h.param_names) {
        own.push_back(&n);
        const MayBorrowTable::Lookup found = h.borrow_present ? h.table.lookup(n.text) : MayBorrowTable::Lookup{};
        if (found.kind != ParamKind::may_borrow) {
            source.push_back(&n);
            continue;
        }
        source.push_back(found.c_side);
        c_side.push_back(found.c_side);
        // The source's own parameter is made from the produced one's, for as long as `'lc_inner`.
        quote::Builder p;
        write_ident(p, *found.c_side);
        p.code(": loancast::LoanCast<'lc_inner,");
        write_ident(p, n);
        p.punct(">");
        predicates.push_back(std::move(p).finish());
    }

    quote::Builder b;
    b.code("impl<'lc, 'lc_inner,");
    b.list(h.impl_params, ",", [](quote::Builder& out, const syntax::TypeParam& p) {
        TokenStream printed;
        print_impl_type_param(p, printed);
        out.tokens(std::move(printed));
    });
    bool first = h.impl_params.empty();
    for (const syntax::Ident* c : c_side) {
        if (!first) b.punct(",");
        first = false;
        write_ident(b, *c);
    }
    b.code("> loancast::LoanCast<'lc,");
    write_borrow_type_open(b, h.name, has_lifetime ? "'lc_inner" : nullptr, source);
    b.code(">> for");
    write_borrow_type_open(b, h.name, has_lifetime ? "'lc" : nullptr, own);
    b.code("> where");
    for (TokenStream& p : predicates) b.tokens(std::move(p)).punct(",");
    b.braces([&](quote::Builder& body) {
        body.code("fn loan_cast");
        body.parens([&](quote::Builder& sig) {
            sig.code("this: &'lc");
            write_borrow_type_open(sig, h.name, has_lifetime ? "'lc_inner" : nullptr, source);
            sig.punct(">");
        });
        body.code("-> Self");
        body.braces([&](quote::Builder& fn) {
            fn.code("match *this").group_of(token::Delimiter::brace, std::move(arms));
        });
    });
    return std::move(b).finish();
}

}  // namespace loancast::derive

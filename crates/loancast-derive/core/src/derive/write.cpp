#include "loancast/derive/write.hpp"

#include <utility>

#include "loancast/derive/fields.hpp"
#include "loancast/quote.hpp"

namespace loancast::derive {

namespace {

using token::TokenStream;

// `Name<'lc, A, B` (or without the lifetime), the closing `>` left to the caller: it is `>>`
// where the type closes the trait's argument list too.
void write_type_open(quote::Builder& b, const syntax::Ident& name, const TypeArgs& args) {
    TokenStream n;
    syntax::print_ident(name, n);
    b.tokens(std::move(n)).punct("<");
    if (args.lifetime) b.lifetime(*args.lifetime).punct(",");
    b.list(args.args, ",");
}

TokenStream match_arms(const Plan& plan, token::SpanTable& spans) {
    const structure::Walker& walker = *plan.walker;
    return walker.match_arms(spans, [&](const structure::VariantInfo& v) {
        const std::vector<FieldPlan>& fields =
            plan.fields[static_cast<std::size_t>(&v - walker.variants().data())];
        return v.construct_with([&](const structure::BindingInfo& f) {
            return field_expression(fields[f.position], f.position, plan.crate_path);
        });
    });
}

}  // namespace

TokenStream write_impl(const Plan& plan, token::SpanTable& spans) {
    const bool borrowing = plan.kind == Plan::Kind::borrowing;
    quote::Builder b;
    b.code(borrowing ? "impl<'lc, 'lc_inner," : "impl<'lc,").list(plan.params, ",");
    b.punct(">").tokens(plan.crate_path).code("::LoanCast<'lc,");
    write_type_open(b, plan.name, plan.source);
    b.code(">> for");
    write_type_open(b, plan.name, plan.produced);
    b.code("> where");
    if (borrowing) {
        for (const TokenStream& p : plan.predicates) b.tokens(p).punct(",");
    } else {
        b.list(plan.predicates, ",");
    }
    b.braces([&](quote::Builder& body) {
        if (!borrowing) {
            body.code("fn loan_cast(this: &'lc Self) -> Self");
            body.braces([&](quote::Builder& expr) { expr.code(plan.clone ? "this.clone()" : "*this"); });
            return;
        }
        body.code("fn loan_cast");
        body.parens([&](quote::Builder& sig) {
            sig.code("this: &'lc");
            write_type_open(sig, plan.name, plan.source);
            sig.punct(">");
        });
        body.code("-> Self");
        body.braces([&](quote::Builder& fn) {
            fn.code("match *this").group_of(token::Delimiter::brace, match_arms(plan, spans));
        });
    });
    return std::move(b).finish();
}

}  // namespace loancast::derive

#include "loancast/derive/plan.hpp"

#include <utility>

#include "loancast/derive/attrs.hpp"
#include "loancast/derive/fields.hpp"
#include "loancast/derive/rewrite.hpp"
#include "loancast/quote/quote.hpp"
#include "loancast/visitor/visitor.hpp"

namespace loancast::derive {

namespace {

using token::TokenStream;

TokenStream ident_tokens(token::Arena& home, const syntax::Ident& i) {
    TokenStream out(home);
    syntax::print_ident(i, out);
    return out;
}

// The identifier as a new element of `out`: made in place, with no stream to move and drop.
void push_ident(token::Arena& home, token::List<TokenStream>& out, const syntax::Ident& i) {
    syntax::print_ident(i, out.emplace_back(home));
}

syntax::Punct call_site_punct(char c) {
    return syntax::Punct{c, token::Spacing::alone, token::SpanTable::call_site()};
}

// What may stand on a parameter of the impl: `cfg` and lint attributes. Helper attributes,
// ours and other derives', are unknown to rustc outside the item they were written on.
bool kept_on_impl_param(const syntax::Attribute& a) {
    const syntax::Ident* id = a.meta.path.get_ident();
    if (!id) return false;
    for (token::Str name : {"cfg", "allow", "warn", "deny", "forbid", "expect"}) {
        if (id->text == name) return true;
    }
    return false;
}

void print_kept_attrs(const syntax::List<syntax::Attribute>& attrs, TokenStream& out) {
    for (const syntax::Attribute& a : attrs) {
        if (kept_on_impl_param(a)) syntax::print_attribute(a, out);
    }
}

// `const N: usize`, without its default: an impl cannot declare one.
void write_const_param(const syntax::ConstParam& c, TokenStream& out) {
    print_kept_attrs(c.attrs, out);
    syntax::print_ident(c.const_kw, out);
    syntax::print_ident(c.ident, out);
    syntax::print_punct(c.colon, out);
    syntax::print_type(*c.ty, out);
}

void write_type_param(const syntax::TypeParam& p, TokenStream& out) {
    print_kept_attrs(p.attrs, out);
    syntax::print_ident(p.ident, out);
    if (p.bounds.empty()) return;
    syntax::print_punct(p.colon ? *p.colon : call_site_punct(':'), out);
    syntax::print_bounds(p.bounds, out);
}

// The error of a plan that cannot be made, handed to the caller.
bool fail(CompileError& out, CompileError&& error) {
    out = std::move(error);
    return false;
}

// `Name<'lc, A, B>`, as `Self` stands in a field type.
TokenStream item_type(token::Arena& home, const syntax::Ident& name, const TypeArgs& args) {
    quote::Builder b(home);
    b.tokens(ident_tokens(home, name)).punct("<");
    if (args.lifetime) b.lifetime(*args.lifetime).punct(",");
    b.list(args.args, ",").punct(">");
    return std::move(b).finish();
}

template <class N>
visitor::ParamMentions mentions(const N& node, const Scope& scope) {
    visitor::TypeVisitor v(scope);
    v.walk(node);
    return v.found;
}

TokenStream printed(token::Arena& home, const syntax::WherePredicate& p) {
    TokenStream out(home);
    syntax::print_where_predicate(p, out);
    return out;
}

// The item's own bounds and where clause, carried so that both the implementing type and the
// source type are well formed: each predicate as the produced side writes it and, where the
// source side writes it otherwise, as that side writes it too.
//
// A trait predicate whose two sides differ only in the item's lifetime (`U: Named<'a>` with U
// the same type on both sides) cannot be written twice: rustc finds two where-clauses for one
// obligation and gives up ("type annotations needed"). It is written once for every lifetime
// instead, `for<'lc_any> U: Named<'lc_any>`, which holds both.
class Carried {
public:
    Carried(const Scope& scope, const Side& produced, const Side& source, const Side& any,
            token::List<TokenStream>& out, token::Arena& home)
        : scope_(scope), produced_(produced), source_(source), any_(any), out_(out), home_(home) {}

    void add(const syntax::WherePredicate& q) {
        TokenStream p = on_side(q, false);
        TokenStream s = on_side(q, true);
        if (token::same_tokens(p, s)) {
            out_.push_back(std::move(p));
            return;
        }
        const auto* typed = syntax::get_if<syntax::PredicateType>(&q.value);
        if (!typed) {
            out_.push_back(std::move(p));
            out_.push_back(std::move(s));
            return;
        }
        // One bound at a time: only some of them may need the binder.
        for (const syntax::TypeParamBound& b : typed->bounds.items) {
            syntax::PredicateType one{typed->lifetimes, typed->bounded_ty, typed->colon, {}};
            one.bounds.items.kept_in(home_).push_back(b);
            add_single(syntax::WherePredicate{std::move(one)});
        }
    }

private:
    // `q` as the source side writes it, or as the produced side does.
    TokenStream on_side(const syntax::WherePredicate& q, bool source) const {
        ReplaceLifetime on_produced(scope_, produced_);
        ReplaceLifetimeAndTy on_source(scope_, source_);
        syntax::Fold& r = source ? static_cast<syntax::Fold&>(on_source) : on_produced;
        return printed(home_, r.fold(q));
    }

    void add_single(const syntax::WherePredicate& q) {
        TokenStream p = on_side(q, false);
        TokenStream s = on_side(q, true);
        const auto& typed = syntax::get<syntax::PredicateType>(q.value);
        const bool outlives = typed.bounds.items[0].kind() == syntax::TypeParamBoundKind::lifetime;
        if (token::same_tokens(p, s) || outlives || mentions(q, scope_).mentions_may_borrow) {
            out_.push_back(std::move(p));
            if (!token::same_tokens(out_.back(), s)) out_.push_back(std::move(s));
            return;
        }
        out_.push_back(printed(home_, for_every_lifetime(q)));
    }

    // `for<'lc_any, ..> P: B` with the item's lifetime `'lc_any`; the binder goes on the bound
    // when the bound has one already, since rustc refuses two nested binders.
    syntax::WherePredicate for_every_lifetime(const syntax::WherePredicate& q) {
        ReplaceLifetime on_any(scope_, any_);
        syntax::WherePredicate out = on_any.fold(q);
        auto& typed = syntax::get<syntax::PredicateType>(out.value);
        auto* trait = syntax::get_if<syntax::TraitBound>(&typed.bounds.items[0].value);
        token::Optional<syntax::BoundLifetimes>& binder =
            trait && trait->lifetimes ? trait->lifetimes : typed.lifetimes;
        if (!binder) {
            binder = syntax::BoundLifetimes{syntax::Ident{"for", token::SpanTable::call_site()},
                                            call_site_punct('<'),
                                            {},
                                            call_site_punct('>')};
        }
        auto& declared = binder->lifetimes;
        declared.items.kept_in(home_);
        declared.seps.kept_in(home_);
        if (!declared.empty()) declared.seps.insert(declared.seps.begin(), call_site_punct(','));
        declared.items.insert(declared.items.begin(),
                              syntax::LifetimeParam{{}, any_.lifetime, token::nullopt, {}});
        return out;
    }

    const Scope& scope_;
    const Side& produced_;
    const Side& source_;
    const Side& any_;
    token::List<TokenStream>& out_;
    token::Arena& home_;
};

syntax::WherePredicate bound_predicate(token::Arena& home, const syntax::TypeParam& p,
                                       const syntax::TypeParamBound& b) {
    syntax::Path path;
    path.segments.items.kept_in(home).push_back(syntax::PathSegment{p.ident, {}});
    syntax::PredicateType q{
        token::nullopt,
        syntax::Box<syntax::Type>(home, syntax::Type(syntax::TypePath{token::nullopt, std::move(path)})),
        p.colon ? *p.colon : call_site_punct(':'),
        {}};
    q.bounds.items.kept_in(home).push_back(b);
    return syntax::WherePredicate{std::move(q)};
}

// `bounds` with every bound rewritten by `r`, the separators as they were.
syntax::Punctuated<syntax::TypeParamBound> rewritten_bounds(
    token::Arena& home, const syntax::Punctuated<syntax::TypeParamBound>& bounds, syntax::Fold& r) {
    syntax::Punctuated<syntax::TypeParamBound> out;
    out.items.kept_in(home);
    out.seps = bounds.seps;
    for (const syntax::TypeParamBound& b : bounds.items) out.items.push_back(r.fold(b));
    return out;
}

// The parameters of the item but its lifetimes, in declaration order, defaults dropped.
struct Generic {
    const syntax::ConstParam* constant = nullptr;  // or the type parameter at `type_index`
    std::size_t type_index = 0;
};

struct Params {
    token::List<syntax::TypeParam> types;
    token::List<Generic> order;
};

Params impl_params(token::Arena& home, const syntax::Generics& g) {
    Params out;
    out.types.kept_in(home);
    out.order.kept_in(home);
    for (const syntax::GenericParam& p : g.params.items) {
        if (const auto* t = syntax::get_if<syntax::TypeParam>(&p.value)) {
            out.order.push_back(Generic{nullptr, out.types.size()});
            out.types.push_back(*t);
            out.types.back().eq.reset();
            out.types.back().default_type.reset();
        } else if (const auto* c = syntax::get_if<syntax::ConstParam>(&p.value)) {
            out.order.push_back(Generic{c, 0});
        }
    }
    return out;
}

const syntax::LifetimeParam* lifetime_param(const syntax::Generics& g, std::size_t& count) {
    const syntax::LifetimeParam* first = nullptr;
    count = 0;
    for (const syntax::GenericParam& p : g.params.items) {
        if (const auto* l = syntax::get_if<syntax::LifetimeParam>(&p.value)) {
            if (!first) first = l;
            ++count;
        }
    }
    return first;
}

bool any_field_cloned(const structure::Walker& walker) {
    for (const structure::VariantInfo& v : walker.variants()) {
        for (const structure::BindingInfo& f : v.bindings()) {
            if (has_attr(f.attrs(), "clone")) return true;
        }
    }
    return false;
}

const syntax::Ident& param_name(const Params& params, const Generic& g) {
    return g.constant ? g.constant->ident : params.types[g.type_index].ident;
}

// `impl<'lc, P..> loancast::LoanCast<'lc, Name<N..>> for Name<N..> where W.., N: Copy + 'static`,
// or `Clone` when any field is marked to be cloned: one cloned field makes the whole value a clone.
void copy_through(token::Arena& home, const syntax::ParsedItem& item, const Params& params,
                  const structure::Walker& walker, Plan& plan) {
    plan.clone = any_field_cloned(walker);
    for (const Generic& g : params.order) {
        if (g.constant) {
            write_const_param(*g.constant, plan.params.emplace_back(home));
        } else {
            write_type_param(params.types[g.type_index], plan.params.emplace_back(home));
        }
        push_ident(home, plan.produced.args, param_name(params, g));
        push_ident(home, plan.source.args, param_name(params, g));
    }
    if (item.generics.where_clause) {
        for (const syntax::WherePredicate& q : item.generics.where_clause->predicates.items)
            syntax::print_where_predicate(q, plan.predicates.emplace_back(home));
    }
    for (const syntax::TypeParam& p : params.types) {
        quote::Builder b(home);
        b.tokens(ident_tokens(home, p.ident));
        if (plan.clone) {
            b.code(quote::fixed<": Clone + 'static">);
        } else {
            b.code(quote::fixed<": Copy + 'static">);
        }
        plan.predicates.push_back(std::move(b).finish());
    }
}

// `loancast`, the relative path the impl names the trait by; or `::loancast` when a type
// parameter of that name would take the path's first segment for itself (the parameter is in
// scope in the whole impl, and hygiene cannot hide it: type names resolve at the call site).
TokenStream default_crate_path(token::Arena& home, const token::List<syntax::TypeParam>& types) {
    for (const syntax::TypeParam& p : types) {
        if (name_key(p.ident.text) == "loancast") {
            quote::Builder b(home);
            b.code(quote::fixed<"::loancast">);
            return std::move(b).finish();
        }
    }
    TokenStream out(home);
    token::append_ident(out, "loancast", token::SpanTable::call_site());
    return out;
}

}  // namespace

TokenStream impl_type_param(token::Arena& home, const syntax::TypeParam& p) {
    TokenStream out(home);
    write_type_param(p, out);
    return out;
}

namespace {

// The plan of `item` made in `plan`; or false, why there is none in `error`.
bool make_plan(const syntax::ParsedItem& item, token::SpanTable& spans, Plan& plan, CompileError& error) {
    token::Arena& home = spans.arena();
    Params params = impl_params(home, item.generics);
    std::size_t lifetimes = 0;
    const syntax::LifetimeParam* lifetime = lifetime_param(item.generics, lifetimes);

    // A union is refused before any helper attribute is read.
    Result<structure::Walker> walker = structure::Walker::create(item, home);
    if (!walker) {
        const Message& why = walker.error().messages.front();
        return fail(error, CompileError::failure(
                               home, why.start,
                               concat({"derive(LoanCast) failed to create the variant walker: Error(",
                                       string_literal(why.text), ")"})));
    }
    {
        Result<token::Optional<TokenStream>> crate_path = get_crate_attr(home, item.attrs);
        if (!crate_path) return fail(error, std::move(crate_path.error()));
        plan.crate_path = *crate_path ? std::move(**crate_path) : default_crate_path(home, params.types);
    }

    Result<MayBorrowSet> listed = get_may_borrow_attr(item.attrs, spans);
    if (!listed) return fail(error, std::move(listed.error()));
    const MayBorrowTable table = build_may_borrow_table(home, params.types, *listed);
    plan.name = item.ident;
    if (lifetimes == 0 && !table.any_c_side()) {
        copy_through(home, item, params, *walker, plan);
        return true;
    }
    if (lifetimes > 1) {
        // More than one lifetime means generics, so both `<` and `>` are there.
        const token::Span at = spans.join(item.generics.lt->span, item.generics.gt->span);
        return fail(error, CompileError::at(home, at, multiple_lifetimes_message));
    }

    plan.kind = Plan::Kind::borrowing;
    TypeArgs any_args;
    any_args.args.kept_in(home);
    if (lifetime) {
        plan.produced.lifetime = "'lc";
        plan.source.lifetime = "'lc_inner";
        any_args.lifetime = "'lc_any";
    }
    token::List<syntax::TypeParam> c_side(home);  // the source's own parameters, after the item's
    for (const Generic& g : params.order) {
        const syntax::Ident& name = param_name(params, g);
        push_ident(home, plan.produced.args, name);
        push_ident(home, any_args.args, name);
        const MayBorrowTable::Lookup found = g.constant ? MayBorrowTable::Lookup{} : table.lookup(name.text);
        push_ident(home, plan.source.args, found.c_side ? *found.c_side : name);
    }
    const Scope scope{table, name_key(item.ident.text),
                      lifetime ? name_key(lifetime->lifetime.ident.text) : ""};
    const Side produced{custom_lt(home, "'lc"), item_type(home, item.ident, plan.produced)};
    const Side source{custom_lt(home, "'lc_inner"), item_type(home, item.ident, plan.source)};
    const Side any{custom_lt(home, "'lc_any"), item_type(home, item.ident, any_args)};
    Carried carried(scope, produced, source, any, plan.predicates, home);

    if (lifetime && !lifetime->bounds.empty()) {
        carried.add(syntax::WherePredicate{syntax::PredicateLifetime{
            lifetime->lifetime, lifetime->colon.value_or(call_site_punct(':')), lifetime->bounds}});
    }
    for (const Generic& g : params.order) {
        if (g.constant) {
            write_const_param(*g.constant, plan.params.emplace_back(home));
            continue;
        }
        // Only its name is read past this point.
        syntax::TypeParam& p = params.types[g.type_index];
        const MayBorrowTable::Lookup found = table.lookup(p.ident.text);
        if (found.c_side) {
            // Each side's parameter carries the bounds as that side writes them.
            ReplaceLifetimeAndTy on_source(scope, source);
            ReplaceLifetime on_produced(scope, produced);
            syntax::TypeParam& source_param = c_side.emplace_back();
            source_param.ident = *found.c_side;
            source_param.bounds = rewritten_bounds(home, p.bounds, on_source);
            p.bounds = rewritten_bounds(home, p.bounds, on_produced);
        } else {
            // A plain parameter stands on both sides: a bound that either side writes otherwise
            // becomes predicates; the others stay where they were written.
            syntax::Punctuated<syntax::TypeParamBound> kept;
            kept.items.kept_in(home);
            kept.seps.kept_in(home);
            for (const syntax::TypeParamBound& b : p.bounds.items) {
                const visitor::ParamMentions m = mentions(b, scope);
                if (m.mentions_lifetime || m.mentions_may_borrow || m.mentions_item) {
                    carried.add(bound_predicate(home, p, b));
                    continue;
                }
                if (!kept.empty()) kept.seps.push_back(call_site_punct('+'));
                kept.items.push_back(b);
            }
            if (kept.size() != p.bounds.size()) p.bounds = std::move(kept);
        }
        write_type_param(p, plan.params.emplace_back(home));
    }
    if (item.generics.where_clause) {
        for (const syntax::WherePredicate& q : item.generics.where_clause->predicates.items) carried.add(q);
    }

    // Field by field; every field's predicates come before the C-side parameters' ones.
    const Sides sides{scope, produced, source, plan.crate_path, home};
    for (const structure::VariantInfo& v : walker->variants()) {
        token::List<FieldPlan>& fields = plan.fields.emplace_back(home);
        for (const structure::BindingInfo& f : v.bindings()) {
            Result<FieldPlan> field = plan_field(*f.field, sides, plan.predicates);
            if (!field) return fail(error, std::move(field.error()));
            fields.push_back(std::move(*field));
        }
    }
    for (const Generic& g : params.order) {
        if (g.constant) continue;
        const syntax::Ident& own = params.types[g.type_index].ident;
        const MayBorrowTable::Lookup found = table.lookup(own.text);
        if (!found.c_side) continue;
        // The source's own parameter is made from the produced one's, for as long as `'lc_inner`.
        quote::Builder p(home);
        p.tokens(ident_tokens(home, *found.c_side))
            .punct(":")
            .tokens(plan.crate_path)
            .code(quote::fixed<"::LoanCast<'lc_inner,">);
        p.tokens(ident_tokens(home, own)).punct(">");
        plan.predicates.push_back(std::move(p).finish());
    }
    for (const syntax::TypeParam& p : c_side) write_type_param(p, plan.params.emplace_back(home));
    plan.walker = std::move(*walker);
    return true;
}

}  // namespace

Result<Plan> analyze(const syntax::ParsedItem& item, token::SpanTable& spans) {
    token::Arena& home = spans.arena();
    Plan plan;
    for (token::List<TokenStream>* l :
         {&plan.params, &plan.produced.args, &plan.source.args, &plan.predicates})
        l->kept_in(home);
    plan.fields.kept_in(home);
    CompileError error;
    if (!make_plan(item, spans, plan, error)) return error;
    return plan;
}

}  // namespace loancast::derive

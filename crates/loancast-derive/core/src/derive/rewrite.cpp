#include "loancast/derive/rewrite.hpp"

#include "loancast/token/check.hpp"
#include "loancast/visitor/visitor.hpp"

namespace loancast::derive {

namespace {

bool is_self(const syntax::TypePath& p) {
    const syntax::Ident* ident = p.qself ? nullptr : p.path.get_ident();
    return ident && ident->text == "Self";
}

// `Self` as the side writes the item, the name located where `Self` was written.
syntax::Type self_type_at(const syntax::TypePath& self, const Side& side) {
    token::TokenStream tokens = side.self_type;
    if (!tokens.empty()) tokens.front().span = self.path.get_ident()->span;
    return syntax::TypeVerbatim{std::move(tokens)};
}

bool is_phantom_data(const syntax::TypePath& p) { return last_segment_is(p, "PhantomData"); }

// The standard containers that the trait converts element by element, from a container of
// other elements: their type arguments may differ between the two sides. Known by the last
// segment, as a user writes them: `HashMap` and `std::collections::HashMap` are one.
bool converts_element_wise(const syntax::TypePath& p) {
    for (token::Str name : {"Option", "Result", "Vec", "Box", "VecDeque", "LinkedList", "HashMap", "HashSet",
                            "BTreeMap", "BTreeSet", "BinaryHeap"}) {
        if (last_segment_is(p, name)) return true;
    }
    return false;
}

}  // namespace

syntax::Lifetime custom_lt(token::Arena& home, token::Str text) {
    const bool well_formed = text.size() > 1 && text.front() == '\'' && token::is_valid_ident(text.substr(1));
    LOANCAST_CHECK(well_formed, "custom_lt takes an apostrophe followed by an identifier");
    return syntax::Lifetime::make(home, text, token::SpanTable::call_site());
}

bool last_segment_is(const syntax::TypePath& p, token::Str name) {
    return !p.path.segments.empty() && p.path.segments.items.back().ident.text == name;
}

const syntax::Type& without_groups(const syntax::Type& t) {
    const syntax::Type* at = &t;
    for (;;) {
        if (const auto* g = at->get<syntax::TypeGroup>()) {
            at = g->elem.get();
        } else if (const auto* p = at->get<syntax::TypeParen>()) {
            at = p->elem.get();
        } else {
            return *at;
        }
    }
}

bool takes_object_lifetime(const syntax::Type& referent) {
    const auto* object = without_groups(referent).get<syntax::TypeTraitObject>();
    if (!object) return false;
    for (const syntax::TypeParamBound& b : object->bounds.items) {
        if (b.kind() == syntax::TypeParamBoundKind::lifetime) return false;
    }
    return true;
}

// The lifetime met is dropped whole, with any invisible group it came in: the replacement is
// a lifetime of our own, written at the call site.
syntax::Lifetime ReplaceLifetime::fold_lifetime(syntax::Lifetime met) {
    return scope.is_item_lifetime(met) ? side.lifetime : met;
}

syntax::Type ReplaceLifetime::fold_type_path(syntax::TypePath path) {
    if (is_self(path)) return self_type_at(path, side);
    return Fold::fold_type_path(std::move(path));
}

syntax::Lifetime ReplaceLifetimeAndTy::fold_lifetime(syntax::Lifetime met) {
    return scope.is_item_lifetime(met) ? side.lifetime : met;
}

syntax::Type ReplaceLifetimeAndTy::fold_type_path(syntax::TypePath path) {
    if (is_self(path)) return self_type_at(path, side);
    const syntax::Ident* ident = path.qself ? nullptr : path.path.get_ident();
    if (ident) {
        MayBorrowTable::Lookup found = scope.table.lookup(ident->text);
        if (found.kind == ParamKind::may_borrow) {
            // Kept where the path it replaces is: a one-segment path has its list in the arena.
            syntax::Path replaced;
            replaced.segments.items.kept_in(*path.path.segments.items.arena());
            replaced.segments.items.push_back(syntax::PathSegment{*found.c_side, {}});
            // A path that came whole in an invisible group (`$p:path`) keeps the group, as an
            // invisible group around a type does: only its contents are rewritten.
            replaced.groups = std::move(path.path.groups);
            return syntax::TypePath{token::nullopt, std::move(replaced)};
        }
    }
    const bool phantom = is_phantom_data(path);
    if (reborrow_ && phantom_depth_ == 0 && !phantom && !path.qself && !converts_element_wise(path) &&
        has_borrowing_type_argument(path)) {
        syntax::Type whole(std::move(path));
        if (borrows_alone(whole)) return reborrow_->fold_type(std::move(whole));
        path = std::move(*whole.get<syntax::TypePath>());
    }
    phantom_depth_ += phantom;
    syntax::Type out = Fold::fold_type_path(std::move(path));
    phantom_depth_ -= phantom;
    return out;
}

bool ReplaceLifetimeAndTy::has_borrowing_type_argument(const syntax::TypePath& p) const {
    for (const syntax::PathSegment& seg : p.path.segments.items) {
        const auto* args = syntax::get_if<syntax::AngleBracketedArgs>(&seg.arguments);
        if (!args) continue;
        for (const syntax::GenericArgument& a : args->args.items) {
            const auto* ty = syntax::get_if<syntax::Box<syntax::Type>>(&a.value);
            if (ty && borrows_alone(**ty)) return true;
        }
    }
    return false;
}

bool ReplaceLifetimeAndTy::borrows_alone(const syntax::Type& t) const {
    const visitor::ParamMentions m = visitor::check_type_for_parameters(t, scope);
    return (m.mentions_lifetime || (scope.has_lifetime() && takes_object_lifetime(t))) &&
           !m.mentions_may_borrow;
}

syntax::Type ReplaceLifetimeAndTy::fold_Reference(syntax::TypeReference&& ref) {
    if (reborrow_ && phantom_depth_ == 0 && borrows_alone(*ref.elem)) {
        return reborrow_->fold_type(syntax::Type(std::move(ref)));
    }
    return Fold::fold_Reference(std::move(ref));
}

syntax::Type replace_lifetime(const syntax::Type& ty, const Scope& scope, const Side& produced) {
    ReplaceLifetime rewriter(scope, produced);
    return rewriter.fold_type(ty);
}

syntax::Type replace_lifetime_and_type(const syntax::Type& ty, const Scope& scope, const Side& source,
                                       const Side& produced) {
    ReplaceLifetime reborrow(scope, produced);
    ReplaceLifetimeAndTy rewriter(scope, source, &reborrow);
    return rewriter.fold_type(ty);
}

}  // namespace loancast::derive

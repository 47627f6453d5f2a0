#include "loancast/derive/rewrite.hpp"

#include <cassert>

namespace loancast::derive {

syntax::Lifetime custom_lt(std::string_view text) {
    [[maybe_unused]] const bool well_formed = text.size() > 1 && text.front() == '\'' &&
                                              token::is_valid_ident(text.substr(1));
    assert(well_formed && "custom_lt takes an apostrophe followed by an identifier");
    return syntax::Lifetime::make(text, token::SpanTable::call_site());
}

// The lifetime met is dropped whole, with any invisible group it came in: the replacement is
// a lifetime of our own, written at the call site.
syntax::Lifetime ReplaceLifetime::fold_lifetime(syntax::Lifetime) { return replacement_lifetime; }

syntax::Lifetime ReplaceLifetimeAndTy::fold_lifetime(syntax::Lifetime) { return replacement_lifetime; }

syntax::Type ReplaceLifetimeAndTy::fold_type_path(syntax::TypePath path) {
    const syntax::Ident* ident = path.qself ? nullptr : path.path.get_ident();
    if (ident) {
        MayBorrowTable::Lookup found = may_borrow_table.lookup(ident->text);
        if (found.kind == ParamKind::may_borrow) {
            syntax::Path replaced;
            replaced.segments.items.push_back(syntax::PathSegment{*found.c_side, {}});
            // A path that came whole in an invisible group (`$p:path`) keeps the group, as an
            // invisible group around a type does: only its contents are rewritten.
            replaced.groups = std::move(path.path.groups);
            return syntax::TypePath{std::nullopt, std::move(replaced)};
        }
    }
    return Fold::fold_type_path(std::move(path));
}

syntax::Type replace_lifetime(const syntax::Type& ty, syntax::Lifetime lifetime) {
    ReplaceLifetime rewriter(std::move(lifetime));
    return rewriter.fold_type(ty);
}

syntax::Type replace_lifetime_and_type(const syntax::Type& ty, syntax::Lifetime lifetime,
                                       const MayBorrowTable& table) {
    ReplaceLifetimeAndTy rewriter(std::move(lifetime), table);
    return rewriter.fold_type(ty);
}

}  // namespace loancast::derive

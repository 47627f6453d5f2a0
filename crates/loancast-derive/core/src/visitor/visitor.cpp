/*
 * Finds out which of an item's own generics a type mentions, and whether it mentions the item
 * itself. One walk over the type gathers the answer in `found`, whose flags are only ever set, so
 * the order of mentions does not matter. Whatever sets the lifetime or may-borrow flag sets the
 * borrow flag too.
 */
#include "loancast/visitor/visitor.hpp"

namespace loancast::visitor {

// Only a bare one-segment path counts. The item's name may carry arguments, while `Self` must also
// pass `get_ident`.
bool names_item(const syntax::TypePath& p, const scope::Scope& scope) {
    if (p.qself || p.path.leading_colon || p.path.segments.size() != 1) return false;
    const token::Str name = scope::name_key(p.path.segments.items[0].ident.text);
    if (name == "Self") return p.path.get_ident() != nullptr;
    return name == scope.item;
}

bool TypeVisitor::visit_lifetime(const syntax::Lifetime& l) {
    if (scope.is_item_lifetime(l)) found.mentions_borrow = found.mentions_lifetime = true;
    return true;
}

bool TypeVisitor::visit_type_path(const syntax::TypePath& p) {
    if (names_item(p, scope)) {
        found.mentions_item = true;
        if (p.path.get_ident() && p.path.get_ident()->text == "Self") {
            // `Self` carries the item's arguments, which are not written here.
            found.mentions_type_param |= !scope.table.empty();
            found.mentions_may_borrow |= scope.table.any_c_side();
            found.mentions_lifetime |= scope.has_lifetime();
            found.mentions_borrow |= found.mentions_may_borrow || found.mentions_lifetime;
        }
        return true;
    }
    // A path with a qualified self or several segments, such as `U::Item`, is not itself a
    // parameter and sets nothing here.
    const syntax::Ident* ident = p.qself ? nullptr : p.path.get_ident();
    if (!ident) return true;
    switch (scope.table.lookup(ident->text).kind) {
        case scope::ParamKind::not_a_param:
            break;
        case scope::ParamKind::plain:
            found.mentions_type_param = true;
            break;
        case scope::ParamKind::may_borrow:
            found.mentions_type_param = found.mentions_borrow = found.mentions_may_borrow = true;
            break;
    }
    return true;
}

ParamMentions check_type_for_parameters(const syntax::Type& ty, const scope::Scope& scope) {
    TypeVisitor v(scope);
    v.traverse_type(ty);
    return v.found;
}

}  // namespace loancast::visitor

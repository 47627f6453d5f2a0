/*
 * Walks a type and records whether it mentions a type parameter or a borrow. The visit hooks only
 * ever raise the two flags, and a fresh visitor per call keeps one type's findings out of the
 * next.
 */
#include "loancast/visitor.hpp"

namespace loancast::visitor {

bool TypeVisitor::visit_lifetime(const syntax::Lifetime& l) {
    // The name is compared without its apostrophe: `'a` counts as a borrow, `'static` does not.
    if (l.ident.text != "static") mentions_borrow = true;
    return keep_going();
}

bool TypeVisitor::visit_type_path(const syntax::TypePath& p) {
    // A qualified path such as `<T as Tr>::Out` is never looked up as a parameter itself.
    const syntax::Ident* ident = p.qself ? nullptr : p.path.get_ident();
    if (ident) {
        switch (may_borrow_table.lookup(ident->text).kind) {
            case derive::ParamKind::not_a_param:
                break;
            case derive::ParamKind::plain:
                mentions_type_param = true;
                break;
            case derive::ParamKind::may_borrow:
                mentions_type_param = true;
                mentions_borrow = true;
                break;
        }
    }
    return keep_going();
}

ParamMentions check_type_for_parameters(const syntax::Type& ty, const derive::MayBorrowTable& table) {
    TypeVisitor v(table);
    v.traverse_type(ty);
    return {v.mentions_type_param, v.mentions_borrow};
}

}  // namespace loancast::visitor

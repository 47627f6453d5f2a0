/*
 * Turns the derive's helper attributes into data the planning step can use. One path collects the
 * names in `may_borrow(..)` lists into a set, then merges that set with marks on the parameters
 * themselves into a table from parameter to C-side name. Building the table also edits the
 * parameters' bounds in place, so bounds must be read after it, not before. The crate path is read
 * independently of this, from a string literal.
 */
#include "loancast/derive/attrs.hpp"

#include <utility>

#include "loancast/syntax/meta.hpp"
#include "loancast/token/scan.hpp"

namespace loancast::derive {

// `T` becomes `TLCParamC` at the span of `T`. The text is copied into the arena because the local
// string ends with this call.
syntax::Ident c_side_name(token::Arena& home, const syntax::Ident& param) {
    token::Text text(name_key(param.text));
    text += "LCParamC";
    return syntax::Ident{home.copy(text), param.span};
}

bool has_attr(const syntax::List<syntax::Attribute>& attrs, token::Str word) {
    for (const syntax::Attribute& a : attrs) {
        token::Optional<syntax::Ident> only = syntax::read_single_ident(a);
        if (only && only->text == word) return true;
    }
    return false;
}

Result<MayBorrowSet> get_may_borrow_attr(const syntax::List<syntax::Attribute>& attrs,
                                         token::SpanTable& spans) {
    // Several lists add up and a repeated name counts once; the first malformed list ends the
    // search with an error.
    MayBorrowSet out;
    for (const syntax::Attribute& a : attrs) {
        token::Optional<syntax::NestedList> nested = syntax::read_nested_list(a);
        if (!nested || !nested->path.is_ident("may_borrow")) continue;
        token::Optional<syntax::List<syntax::Ident>> names = syntax::read_ident_list(nested->group);
        if (!names) {
            return CompileError::at(spans.arena(), spans.join(a.pound.span, a.bracket.span),
                                    malformed_may_borrow_message);
        }
        for (const syntax::Ident& n : *names) out.emplace(name_key(n.text));
    }
    return out;
}

namespace {

// The contents of a plain or raw string literal without escapes, which a path never needs.
token::Optional<token::Str> string_contents(token::Str lit) {
    if (lit.substr(0, 1) == "r") {
        lit.remove_prefix(1);
        std::size_t hashes = 0;
        while (hashes < lit.size() && lit[hashes] == '#') ++hashes;
        // Keeps the subtraction below from wrapping and leaves room for both quotes. For
        // `r#"a::b"#`, 8 characters remain after the `r`; with one hash, 6 are kept: `"a::b"`.
        if (lit.size() < 2 * hashes + 2) return token::nullopt;
        lit = lit.substr(hashes, lit.size() - 2 * hashes);
    } else if (lit.find('\\') != token::Str::npos) {
        return token::nullopt;
    }
    // Also turns away literals that are not plain strings, such as `b"x"` or `1`.
    if (lit.size() < 2 || lit.front() != '"' || lit.back() != '"') return token::nullopt;
    return lit.substr(1, lit.size() - 2);
}

}  // namespace

// Empty when no attribute names a crate, which lets the caller choose its default path.
Result<token::Optional<token::TokenStream>> get_crate_attr(token::Arena& home,
                                                           const syntax::List<syntax::Attribute>& attrs) {
    token::Optional<token::TokenStream> out;
    for (const syntax::Attribute& a : attrs) {
        if (!a.meta.path.is_ident("loancast")) continue;
        token::Optional<syntax::NameValue> nv = syntax::read_name_value(a);
        if (!nv || nv->name.text != "crate") continue;
        const token::TokenTree& lit = *nv->value;
        token::Optional<token::Str> text = lit.is_literal() ? string_contents(lit.text) : token::nullopt;
        token::TokenStream path(home);
        if (!text || !lexer::path_tokens(*text, lit.span, path)) {
            return CompileError::at(home, lit.span, malformed_crate_message);
        }
        // With several such attributes the last one wins, though a malformed one anywhere is an
        // error.
        out = std::move(path);
    }
    return out;
}

namespace {
// `?Sized` exactly: a maybe-bound whose path is the one identifier `Sized`.
bool is_maybe_sized(const syntax::TypeParamBound& b) {
    const auto* t = syntax::get_if<syntax::TraitBound>(&b.value);
    return t && t->modifier == syntax::TraitBoundModifier::maybe && t->path.is_ident("Sized");
}
}  // namespace

MayBorrowTable build_may_borrow_table(token::Arena& home, token::List<syntax::TypeParam>& params,
                                      const MayBorrowSet& listed) {
    MayBorrowTable table;
    for (syntax::TypeParam& p : params) {
        const bool may_borrow = has_attr(p.attrs, "may_borrow") || listed.count(name_key(p.ident.text)) != 0;
        if (!may_borrow) {
            table.insert(p.ident.text, token::nullopt);
            continue;
        }
        // A may-borrow parameter is made by value through the trait, so it cannot stay `?Sized`.
        syntax::Punctuated<syntax::TypeParamBound> kept;
        kept.items.kept_in(home);
        kept.seps.kept_in(home);
        // The exchange empties the parameter's bounds, and the loop keeps the old list alive while
        // its elements are moved out.
        for (syntax::TypeParamBound& b : std::exchange(p.bounds, {}).items) {
            if (is_maybe_sized(b)) continue;
            // Separators are rebuilt between kept bounds: `?Sized + Clone + Send` leaves `Clone +
            // Send` with one `+`.
            if (!kept.empty())
                kept.seps.push_back(syntax::Punct{'+', token::Spacing::alone, token::SpanTable::call_site()});
            kept.items.push_back(std::move(b));
        }
        // May be empty, as for `T: ?Sized`; the parameter is then printed without its colon.
        p.bounds = std::move(kept);
        table.insert(p.ident.text, c_side_name(home, p.ident));
    }
    return table;
}

}  // namespace loancast::derive

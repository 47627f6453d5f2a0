//! `#[derive(Other)]` writes nothing. It exists for its helper attribute `#[other]`: rustc
//! passes such attributes on generic parameters through to every derive of the item, so the
//! end-to-end tests use it to put a foreign attribute where `LoanCast` must step over it.

extern crate proc_macro;

use proc_macro::TokenStream;

#[proc_macro_derive(Other, attributes(other))]
pub fn other_derive(_input: TokenStream) -> TokenStream {
    TokenStream::new()
}

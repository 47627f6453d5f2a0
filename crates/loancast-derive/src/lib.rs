//! Provides the derive for the `LoanCast` trait of the `loancast` library.
extern crate proc_macro;
use proc_macro::TokenStream;

#[proc_macro_derive(LoanCast, attributes(loancast))]
pub fn lc_derive(_input: TokenStream) -> TokenStream {
    TokenStream::new()
}

#![no_std]
pub trait LoanCast<'lc, C: ?Sized>: 'lc {
    fn loan_cast(this: &'lc C) -> Self;
}
#[cfg(feature = "derive")]
pub use loancast_derive::LoanCast;

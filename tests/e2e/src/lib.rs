//! Types that derive `LoanCast`, compiled by rustc through the whole road.
//!
//! Every form of the derive's helper attribute appears here, so a change in what rustc hands the
//! derive, or in what the derive accepts, breaks this crate's build.

use loancast::LoanCast;

/// Copied or cloned as a whole: implements neither `Copy` nor `LoanCast`.
#[derive(Clone, Debug, PartialEq)]
pub struct Settings {
    pub level: u8,
}

#[derive(Clone, Debug, PartialEq, LoanCast)]
pub struct Plain {
    pub id: u32,
    #[loancast(clone)]
    pub settings: Settings,
}

#[derive(LoanCast)]
pub struct View<'a> {
    pub name: &'a str,
    pub rank: u8,
}

#[derive(LoanCast)]
#[loancast(may_borrow(T))]
pub struct Pair<'a, T, U> {
    pub first: T,
    pub second: &'a U,
}

// The marker on the parameter itself, the other way of naming a may-borrow parameter.
#[derive(LoanCast)]
pub struct Holder<'a, #[loancast(may_borrow)] T> {
    pub inner: T,
    pub name: &'a str,
}

#[derive(LoanCast)]
pub enum Shape<'a> {
    Empty,
    Named(&'a str),
    Labelled {
        x: i32,
        #[loancast(clone)]
        settings: Settings,
    },
}

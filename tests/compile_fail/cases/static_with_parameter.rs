// A field that writes `'static` next to a type parameter: its predicate names the produced
// type on both sides (`Vec<&'lc U>`), while the expression converts from `Vec<&'lc_inner U>`;
// rustc then holds to the predicate and asks `'lc` to outlive `'lc_inner`.
use loancast::LoanCast;

#[derive(LoanCast)]
pub struct Refs<'a, U: 'static> {
    refs: Vec<&'static U>,
    s: &'a str,
}

fn main() {}

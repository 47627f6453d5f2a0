// The marker on a type parameter is kept in the implementation's parameter list, where
// `loancast` is no attribute rustc knows; the list on the type is the form that compiles.
use loancast::LoanCast;

#[derive(LoanCast)]
pub struct Marked<'a, #[loancast(may_borrow)] T> {
    t: T,
    s: &'a str,
}

fn main() {}

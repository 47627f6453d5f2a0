// More than one lifetime parameter is reported at the generics.
use loancast::LoanCast;

#[derive(LoanCast)]
#[loancast(may_borrow(T))]
pub struct Two  <'a, 'b, T> {
    a: &'a T,
    b: &'b str,
}

fn main() {}

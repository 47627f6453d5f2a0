// A malformed may-borrow list is reported at the attribute.
use loancast::LoanCast;

#[derive(LoanCast)]
    #[loancast(may_borrow(T U))]
struct Pair<T, U> {
    t: T,
    u: U,
}

fn main() {}

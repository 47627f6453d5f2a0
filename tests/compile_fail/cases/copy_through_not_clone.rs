// A type without a lifetime with a field marked `clone` is cloned whole: rustc reports one that
// is not `Clone` at its name.
use loancast::LoanCast;

#[derive(LoanCast)]
pub enum Marked {
    A(#[loancast(clone)] String),
}

fn main() {}

// A type without a lifetime is copied whole: rustc reports one that is not `Copy` at its name.
use loancast::LoanCast;

#[derive(LoanCast)]
struct Owned {
    name: String,
}

fn main() {}

// Input the derive cannot parse is reported where the parser stopped.
use loancast::LoanCast;

#[derive(LoanCast)]
struct Broken<T> {
    x: T,
    y: [u8; 2] z,
}

fn main() {}

// A unique reference cannot be lent out of a shared one: the field is refused at its type.
use loancast::LoanCast;

#[derive(LoanCast)]
struct Mut<'a> {
    m: &'a mut String,
}

fn main() {}

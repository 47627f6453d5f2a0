// A boxed trait object can be neither borrowed from nor rebuilt as another box: the field is
// refused at its type.
use loancast::LoanCast;

#[derive(LoanCast)]
struct Obj<'a> {
    o: Box<dyn std::fmt::Debug + 'a>,
}

fn main() {}

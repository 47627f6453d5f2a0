// A field marked `clone` is cloned out of the source, so its type must be `Clone`: rustc
// reports one that is not at its type.
use loancast::LoanCast;

struct Handle(u32);

#[derive(LoanCast)]
struct Rec<'a> {
    name: &'a str,
    #[loancast(clone)]
    handle: Handle,
}

fn main() {}

// A union is refused by a failed derive, even when its attributes are malformed too.
use loancast::LoanCast;

#[derive(Clone, Copy, LoanCast)]
#[loancast(may_borrow(,))]
union Bits {
    word: u32,
    bytes: [u8; 4],
}

fn main() {}

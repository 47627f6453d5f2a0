// A field type is written again in the impl, twice for a converted field (the result's type
// and the source's), so an item defined in a block of an array length is defined three times.
// A documented limit; the way out is a constant outside the type, as `Fine` does.
use loancast::LoanCast;

pub struct Z;
pub trait Tr {}

#[derive(LoanCast)]
pub struct InBlock<'a> {
    a: &'a [u8; {
        impl Tr for Z {}
        1
    }],
}

#[derive(LoanCast)]
pub struct Exported<'a> {
    b: &'a [u8; {
        #[macro_export]
        macro_rules! one {
            () => {};
        }
        1
    }],
}

pub struct Y;
const LEN: usize = {
    impl Tr for Y {}
    1
};

#[derive(LoanCast)]
pub struct Fine<'a> {
    c: &'a [u8; LEN],
}

fn main() {}

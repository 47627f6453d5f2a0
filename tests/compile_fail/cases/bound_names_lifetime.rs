// A parameter bounded by a trait that names the item's lifetime must meet the bound at every
// lifetime, which its default `&'data [u8]` does not: rustc reports it where the impl is used.
use loancast::LoanCast;

pub trait ReadRef<'a>: Copy {
    fn bytes(self) -> &'a [u8];
}

impl<'a> ReadRef<'a> for &'a [u8] {
    fn bytes(self) -> &'a [u8] {
        self
    }
}

#[derive(LoanCast)]
pub struct File<'data, R: ReadRef<'data> = &'data [u8]> {
    data: R,
    name: &'data str,
}

static BYTES: [u8; 2] = [1, 2];

fn main() {
    let file: File = File { data: &BYTES[..], name: "f" };
    let view: File = LoanCast::loan_cast(&file);
    assert_eq!(view.data.bytes(), file.data.bytes());
}

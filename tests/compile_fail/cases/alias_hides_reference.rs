// A type alias that hides a reference: the derive sees `Callback<'a>`, a path it converts as a
// whole, and no impl converts it at another lifetime.
use loancast::LoanCast;

type Callback<'a> = Option<&'a dyn Fn(u8)>;

#[derive(LoanCast)]
struct Hooks<'a> {
    name: &'a str,
    on_byte: Callback<'a>,
}

fn main() {}

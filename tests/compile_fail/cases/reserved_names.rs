// The impl's own names, `this` and `__binding_N`, meet a constant of the same name in scope:
// the parameter and the bindings read as patterns naming the constant. A documented limit; the
// way out is another name for the constant, or the type in a module that does not see it.
#![allow(non_upper_case_globals)]
use loancast::LoanCast;

const this: u8 = 0;

#[derive(LoanCast)]
pub struct Param<'a> {
    a: &'a str,
}

mod bindings {
    const __binding_0: u8 = 0;

    #[derive(loancast::LoanCast)]
    pub struct Binding<'a> {
        b: &'a str,
    }
}

mod elsewhere {
    // Where neither constant is seen, the same type derives.
    #[derive(loancast::LoanCast)]
    pub struct Fine<'a> {
        c: &'a str,
    }
}

fn main() {}

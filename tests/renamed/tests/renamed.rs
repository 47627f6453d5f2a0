//! The trait's crate is `lc` here, and `loancast` is a module of ours that has no `LoanCast`:
//! an impl naming `loancast::LoanCast` would not compile.

use std::borrow::Cow;

use lc::LoanCast;

#[allow(dead_code)]
mod loancast {}

mod reexport {
    pub use lc as inner;
}

#[derive(LoanCast)]
#[loancast(crate = "lc")]
struct Msg<'a, #[loancast(may_borrow)] T> {
    text: Cow<'a, str>,
    t: T,
}

#[derive(Clone, Copy, Debug, PartialEq, LoanCast)]
#[loancast(crate = "crate::reexport::inner")]
struct Point {
    x: u8,
}

#[test]
fn the_trait_is_named_through_the_crate_path() {
    let src = Msg {
        text: Cow::Owned(String::from("owned")),
        t: "t",
    };
    let view: Msg<'_, &str> = LoanCast::loan_cast(&src);
    assert!(matches!(&view.text, Cow::Borrowed(s) if std::ptr::eq(s.as_ptr(), src.text.as_ptr())));
    assert!(std::ptr::eq(view.t, src.t));
    assert_eq!(
        <Point as LoanCast<'_, Point>>::loan_cast(&Point { x: 3 }),
        Point { x: 3 }
    );
}

//! `loancast` under another name, and a local module that takes its name: the derive must name
//! the trait through `#[loancast(crate = "...")]`.

// A field that mentions no lifetime is copied out of the source, so it must be `Copy`: rustc
// reports each one that is not at its type.
use loancast::LoanCast;
use std::collections::HashMap;

type ExportNamePointerTable = Vec<u32>;

#[derive(LoanCast)]
struct Rec<'a> {
    name: &'a str,
    pub owned: String,
    list: Vec<u32>,
    /// The alias is reported as what it stands for.
    table: ExportNamePointerTable,
    map: HashMap<u32, u32>,
}

#[derive(LoanCast)]
enum Either<'a> {
    Borrowed(&'a str),
    Owned(String),
}

fn main() {}

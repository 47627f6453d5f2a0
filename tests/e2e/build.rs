//! Writes `deep.rs`: items nested about as deep as rustc itself parses each form, too large to
//! keep as source. `tests/deep.rs` includes it.

use std::env;
use std::fs;
use std::path::PathBuf;

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    let rep = |s: &str, n: usize| s.repeat(n);
    let items = [
        // Terms of a sum: each link counts one level above the deepest part before it.
        format!("pub struct Sum<'a> {{ pub a: &'a [u8; 1{}] }}", rep(" + 1", 3000)),
        format!(
            "pub struct Parens<'a> {{ pub a: &'a [u8; {}1{}] }}",
            rep("(", 1000),
            rep(")", 1000)
        ),
        format!(
            "#[repr(u8)] pub enum Disc<'a> {{ A(&'a str) = {}1{} }}",
            rep("(", 1000),
            rep(")", 1000)
        ),
        format!(
            "pub struct Tuple<'a> {{ pub a: &'a {}u8{} }}",
            rep("(", 3000),
            rep(",)", 3000)
        ),
        format!("pub struct Refs<'a> {{ pub a: {}str }}", rep("&'a ", 1000)),
    ];
    let mut text = String::new();
    for item in &items {
        text += "#[derive(LoanCast)]\n";
        text += item;
        text += "\n";
    }
    // Nested types made by `macro_rules!`, each level inside an invisible group.
    text += &format!("with_type!(Options, nest!(Option; &'a str; {}));\n", rep("x ", 400));
    let out = PathBuf::from(env::var_os("OUT_DIR").unwrap()).join("deep.rs");
    fs::write(&out, text).unwrap();
}

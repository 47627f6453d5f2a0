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
        format!(
            "pub struct Sum<'a> {{ pub a: &'a [u8; 1{}] }}",
            rep(" + 1", 3000)
        ),
        format!(
            "pub struct Parens<'a> {{ pub a: &'a [u8; {}1{}] }}",
            rep("(", 1000),
            rep(")", 1000)
        ),
        format!(
            "#[derive(Clone, Copy, Debug, PartialEq)] pub enum Disc {{ A = {}1{}, B }}",
            rep("(", 1000),
            rep(")", 1000)
        ),
        format!(
            "pub struct Tuple<'a> {{ pub a: &'a {}u8{} }}",
            rep("(", 1000),
            rep(",)", 1000)
        ),
        format!("pub struct Refs<'a> {{ pub a: {}str }}", rep("&'a ", 1000)),
    ];
    // Wide structs, whose fields are read in place rather than bound in a match.
    let mut wide = String::from("pub struct Wide<'a> {");
    for i in 0..100 {
        wide += &match i % 4 {
            0 => format!(" pub s{}: &'a str,", i),
            1 => format!(" pub n{}: u8,", i),
            2 => format!(" pub o{}: Option<&'a str>,", i),
            _ => format!(" #[loancast(clone)] pub c{}: String,", i),
        };
    }
    wide += " }";
    let wide_tuple = format!(
        "pub struct WideTuple<'a>({}&'a str, #[loancast(clone)] String);",
        rep("u16, ", 70)
    );
    let items: Vec<String> = items.iter().cloned().chain([wide, wide_tuple]).collect();
    let mut text = String::new();
    for item in &items {
        text += "#[derive(LoanCast)]\n";
        text += item;
        text += "\n";
    }
    // Nested types made by `macro_rules!`, each level inside an invisible group.
    text += &format!(
        "with_type!(Options, nest!(Option; &'a str; {}));\n",
        rep("x ", 400)
    );
    text += &format!(
        "with_type!(Parenthesized, parenthesized!(&'a str; {}));\n",
        rep("x ", 300)
    );
    let dir = PathBuf::from(env::var_os("OUT_DIR").unwrap());
    fs::write(dir.join("deep.rs"), text).unwrap();
    // Values of the wide structs, borrowing from a `text` in scope.
    let mut value = String::from("Wide {");
    for i in 0..100 {
        value += &match i % 4 {
            0 => format!(" s{}: &text,", i),
            1 => format!(" n{}: {},", i, i),
            2 => format!(" o{}: Some(&text),", i),
            _ => format!(" c{}: String::from(\"c{}\"),", i, i),
        };
    }
    value += " }";
    fs::write(dir.join("wide_value.rs"), value).unwrap();
    let fields: Vec<String> = (0..70).map(|i| i.to_string()).collect();
    let tuple = format!(
        "WideTuple({}, &text, String::from(\"cloned\"))",
        fields.join(", ")
    );
    fs::write(dir.join("wide_tuple_value.rs"), tuple).unwrap();
}

//! Compiles every `cases/NAME.rs` as a binary that depends on `loancast` and compares rustc's
//! errors, one `LINE:COL: error: MESSAGE` line each (`error[CODE]` for an error with a code),
//! with `cases/NAME.stderr`. An error with a code is compared by its code and position only:
//! rustc words those differently from one version to another (1.63 names the derive's
//! bindings in E0507), while the position is what the derive decides. Every other line, the
//! derive's own messages among them, is compared whole. `LOANCAST_BLESS=1` rewrites the
//! expected files instead; review them in the diff. The expected positions hold on stable,
//! nightly and Debian's rustc 1.63 alike.

use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;

fn root() -> PathBuf {
    Path::new(env!("CARGO_MANIFEST_DIR")).to_path_buf()
}

/// A throw-away package beside the workspace's target dir, one `[[bin]]` per case, so that the
/// cases are compiled exactly as a user's crate would be.
fn write_package(dir: &Path, cases: &[PathBuf]) {
    let loancast = root().join("../../crates/loancast").canonicalize().unwrap();
    let derive = root()
        .join("../../crates/loancast-derive")
        .canonicalize()
        .unwrap();
    let mut manifest = format!(
        "[package]\nname = \"loancast-cases\"\nversion = \"0.0.0\"\nedition = \"2021\"\npublish = false\n\n\
         [workspace]\n\n[dependencies]\nloancast = {{ path = {:?} }}\nloancast-derive = {{ path = {:?} }}\n",
        loancast.display().to_string(),
        derive.display().to_string()
    );
    for case in cases {
        manifest += &format!(
            "\n[[bin]]\nname = {:?}\npath = {:?}\n",
            stem(case),
            case.canonicalize().unwrap().display().to_string()
        );
    }
    fs::create_dir_all(dir).unwrap();
    fs::write(dir.join("Cargo.toml"), manifest).unwrap();
    // A lock file left by a newer cargo would stop an older one; this package pins nothing.
    let _ = fs::remove_file(dir.join("Cargo.lock"));
}

fn stem(path: &Path) -> String {
    path.file_stem().unwrap().to_string_lossy().into_owned()
}

/// The errors rustc reports for one case, as `LINE:COL: error: MESSAGE` lines, each followed by
/// its `LINE:COL: help: TEXT` lines: the message of a derive that panicked is such a help.
fn errors_of(dir: &Path, case: &Path) -> String {
    let cargo = std::env::var("CARGO").unwrap_or_else(|_| "cargo".to_string());
    let out = Command::new(cargo)
        .current_dir(dir)
        .args(["check", "--offline", "--quiet", "--color=never", "--bin"])
        .arg(stem(case))
        .arg("--target-dir")
        .arg(dir.join("target"))
        .env_remove("CARGO_TARGET_DIR")
        .output()
        .expect("cargo runs");
    let text = String::from_utf8_lossy(&out.stderr);
    let file = case.file_name().unwrap().to_string_lossy().into_owned();
    let lines = parse_diagnostics(&text, &file);
    assert!(
        !out.status.success() || lines.is_empty(),
        "{} compiled although errors were reported",
        file
    );
    assert!(!out.status.success(), "{} compiled, but it must fail", file);
    let mut s = lines.join("\n");
    s.push('\n');
    s
}

/// Reads rustc's human-readable report:
///
/// ```text
/// error: MESSAGE
///  --> /abs/path/cases/NAME.rs:3:5
///   |
///   = help: TEXT
/// ```
///
/// keeping the errors located in `file`, with their `= help:` lines.
fn parse_diagnostics(text: &str, file: &str) -> Vec<String> {
    let mut lines = Vec::new();
    // The message of an error whose location has not been read yet.
    let mut pending: Option<String> = None;
    // Where the error being read is, when it is in `file`.
    let mut at: Option<String> = None;
    for line in text.lines() {
        if line.starts_with("error") || line.starts_with("warning") {
            at = None;
            pending = None;
            if line.starts_with("error") {
                if let Some(colon) = line.find(": ") {
                    // `error: MESSAGE` or `error[E0507]: MESSAGE`, kept as `error[E0507]`.
                    pending = Some(format!("{}: {}", &line[..colon], &line[colon + 2..]));
                }
            }
            continue;
        }
        let trimmed = line.trim_start();
        if let Some(location) = trimmed.strip_prefix("--> ") {
            if let Some(message) = pending.take() {
                let needle = format!("{}:", file);
                if let Some(pos) = location.find(&needle) {
                    let here = location[pos + needle.len()..].to_string();
                    lines.push(format!("{}: {}", here, message));
                    at = Some(here);
                }
            }
            continue;
        }
        if let (Some(here), Some(help)) = (&at, trimmed.strip_prefix("= help: ")) {
            lines.push(format!("{}: help: {}", here, help));
        }
    }
    lines
}

/// What of a report is compared: `LINE:COL: error[CODE]` of an error with a code, every other
/// line whole.
fn compared(report: &str) -> Vec<&str> {
    report
        .lines()
        .map(|line| match (line.find(": error["), line.find("]: ")) {
            (Some(_), Some(end)) => &line[..end + 1],
            _ => line,
        })
        .collect()
}

#[test]
fn coded_errors_are_compared_by_code_and_position() {
    let expected = "11:16: error[E0507]: cannot move out of a shared reference\n7:10: error: lifetime may not live long enough\n";
    assert_eq!(
        compared(expected),
        compared("11:16: error[E0507]: cannot move out of `*__binding_1` which is behind a shared reference\n7:10: error: lifetime may not live long enough\n")
    );
    assert_ne!(
        compared(expected),
        compared("11:15: error[E0507]: cannot move out of a shared reference\n7:10: error: lifetime may not live long enough\n")
    );
    assert_ne!(
        compared(expected),
        compared("11:16: error[E0382]: cannot move out of a shared reference\n7:10: error: lifetime may not live long enough\n")
    );
    assert_ne!(
        compared(expected),
        compared("11:16: error[E0507]: cannot move out of a shared reference\n7:10: error: lifetime may not live\n")
    );
    assert_ne!(
        compared(expected),
        compared("11:16: error[E0507]: cannot move out of a shared reference\n")
    );
}

#[test]
fn cases_fail_with_the_expected_errors() {
    let mut cases: Vec<PathBuf> = fs::read_dir(root().join("cases"))
        .unwrap()
        .map(|e| e.unwrap().path())
        .filter(|p| p.extension().map_or(false, |x| x == "rs"))
        .collect();
    cases.sort();
    assert!(!cases.is_empty(), "no compile-fail cases found");

    let dir = root().join("../../target/compile-fail");
    write_package(&dir, &cases);
    let bless = std::env::var("LOANCAST_BLESS").map_or(false, |v| v == "1");
    let mut failures = Vec::new();
    for case in &cases {
        let actual = errors_of(&dir, case);
        let expected_path = case.with_extension("stderr");
        if bless {
            fs::write(&expected_path, &actual).unwrap();
            continue;
        }
        let expected = fs::read_to_string(&expected_path).unwrap_or_default();
        if compared(&expected) != compared(&actual) {
            failures.push(format!(
                "{}:\n--- expected\n{}--- actual\n{}",
                case.display(),
                expected,
                actual
            ));
        }
    }
    assert!(failures.is_empty(), "\n{}", failures.join("\n"));
}

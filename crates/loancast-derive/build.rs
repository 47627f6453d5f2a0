// Compiles the C++ core into a static library linked into the proc macro, together with a
// static copy of the C++ runtime, so the macro loads into rustc with no extra shared library.
//
// The proc macro runs on the host, so everything here uses the host's tools and flags.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;

fn main() {
    let manifest = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").unwrap());
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").unwrap());
    // A packaged crate carries the core in its own directory; the repository has it two up.
    let core = if manifest.join("core/sources.txt").exists() {
        manifest.join("core")
    } else {
        manifest.join("../../core")
    };
    let core = fs::canonicalize(&core).unwrap_or(core);

    for var in [
        "CXX",
        "HOST_CXX",
        "CXXFLAGS",
        "HOST_CXXFLAGS",
        "AR",
        "HOST_AR",
    ] {
        println!("cargo:rerun-if-env-changed={}", var);
    }
    let cxx = host_tool("CXX", "c++");
    let ar = host_tool("AR", "ar");
    let cxxflags: Vec<String> = host_var("CXXFLAGS")
        .map(|f| f.split_whitespace().map(String::from).collect())
        .unwrap_or_default();

    let list = core.join("sources.txt");
    println!("cargo:rerun-if-changed={}", list.display());
    let text = fs::read_to_string(&list)
        .unwrap_or_else(|e| fail(&format!("cannot read {}: {}", list.display(), e)));
    let sources: Vec<String> = text
        .lines()
        .map(str::trim)
        .filter(|l| !l.is_empty() && !l.starts_with('#'))
        .map(String::from)
        .collect();
    for dir in ["include", "src"] {
        watch_headers(&core.join(dir));
    }

    let include = core.join("include");
    let jobs: Vec<(PathBuf, PathBuf)> = sources
        .iter()
        .map(|s| {
            let src = core.join(s);
            println!("cargo:rerun-if-changed={}", src.display());
            (src, out_dir.join(s.replace(&['/', '\\'][..], "_") + ".o"))
        })
        .collect();

    let mut flags: Vec<String> = [
        "-std=c++20",
        "-O2",
        "-fPIC",
        "-fvisibility=hidden",
        "-ffunction-sections",
        "-fdata-sections",
        "-pipe",
    ]
    .iter()
    .map(|f| f.to_string())
    .collect();
    flags.push(format!("-I{}", include.display()));
    flags.extend(cxxflags.iter().cloned());

    // One compiler process per source, as many at once as the machine runs threads.
    let next = AtomicUsize::new(0);
    let results: Mutex<Vec<Option<Output>>> = Mutex::new(vec![None; jobs.len()]);
    let workers = thread::available_parallelism()
        .map(|n| n.get())
        .unwrap_or(1)
        .min(jobs.len())
        .max(1);
    thread::scope(|scope| {
        for _ in 0..workers {
            scope.spawn(|| loop {
                let i = next.fetch_add(1, Ordering::Relaxed);
                let (src, obj) = match jobs.get(i) {
                    Some(job) => job,
                    None => break,
                };
                let out = Command::new(&cxx)
                    .args(&flags)
                    .arg("-c")
                    .arg(src)
                    .arg("-o")
                    .arg(obj)
                    .output()
                    .unwrap_or_else(|e| {
                        fail(&format!("cannot run the C++ compiler `{}`: {}", cxx, e))
                    });
                results.lock().unwrap()[i] = Some(out);
            });
        }
    });
    let mut failed = false;
    for ((src, _), out) in jobs.iter().zip(results.into_inner().unwrap()) {
        let out = out.unwrap();
        if !out.status.success() {
            eprintln!("{}", String::from_utf8_lossy(&out.stderr));
            eprintln!("error: `{}` failed to compile {}", cxx, src.display());
            failed = true;
        }
    }
    if failed {
        fail("the C++ core of loancast-derive did not compile (compiler output above)");
    }

    let lib = out_dir.join("libloancast_core.a");
    let _ = fs::remove_file(&lib); // `ar` would keep members of sources no longer listed
    run(
        Command::new(&ar)
            .arg("crs")
            .arg(&lib)
            .args(jobs.iter().map(|(_, o)| o)),
        "archive the core",
    );
    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=loancast_core");
    link_cxx_runtime(&cxx, &cxxflags, &out_dir);

    let rustc = env::var("RUSTC").unwrap_or_else(|_| "rustc".into());
    let version = Command::new(rustc)
        .arg("--version")
        .output()
        .map(|o| o.stdout)
        .unwrap_or_default();
    let version = String::from_utf8_lossy(&version);
    // Cargo before 1.80 warns about the check-cfg line instead of ignoring it.
    let minor = version
        .split('.')
        .nth(1)
        .and_then(|m| m.parse::<u32>().ok())
        .unwrap_or(0);
    if minor >= 80 {
        println!("cargo:rustc-check-cfg=cfg(loancast_nightly)");
    }
    if version.contains("nightly") || version.contains("-dev") {
        println!("cargo:rustc-cfg=loancast_nightly");
    }
}

// The runtime under a name of our own, so the linker cannot pick the shared libstdc++ instead.
fn link_cxx_runtime(cxx: &str, cxxflags: &[String], out_dir: &Path) {
    let uses_libcxx = cxxflags.iter().any(|f| f == "-stdlib=libc++");
    let name = if uses_libcxx {
        "libc++.a"
    } else {
        "libstdc++.a"
    };
    let found = Command::new(cxx)
        .args(cxxflags)
        .arg(format!("-print-file-name={}", name))
        .output()
        .ok()
        .map(|o| PathBuf::from(String::from_utf8_lossy(&o.stdout).trim()))
        .filter(|p| p.is_absolute() && p.is_file());
    match found {
        Some(path) if fs::copy(&path, out_dir.join("libloancast_stdcxx.a")).is_ok() => {
            println!("cargo:rustc-link-lib=static=loancast_stdcxx");
        }
        _ => {
            let dynamic = if uses_libcxx { "c++" } else { "stdc++" };
            println!(
                "cargo:warning=no static {} found; linking the C++ runtime dynamically",
                name
            );
            println!("cargo:rustc-link-lib=dylib={}", dynamic);
        }
    }
}

fn watch_headers(dir: &Path) {
    let entries = match fs::read_dir(dir) {
        Ok(entries) => entries,
        Err(_) => return,
    };
    for entry in entries.flatten() {
        let path = entry.path();
        if path.is_dir() {
            watch_headers(&path);
        } else if matches!(
            path.extension().and_then(|e| e.to_str()),
            Some("h" | "hpp" | "inc")
        ) {
            println!("cargo:rerun-if-changed={}", path.display());
        }
    }
}

// `HOST_<name>` wins over `<name>`: when cross-compiling, the plain one may be the target's.
fn host_var(name: &str) -> Option<String> {
    env::var(format!("HOST_{}", name))
        .or_else(|_| env::var(name))
        .ok()
        .filter(|v| !v.trim().is_empty())
}

fn host_tool(name: &str, default: &str) -> String {
    host_var(name)
        .map(|v| v.trim().to_string())
        .unwrap_or_else(|| default.to_string())
}

fn run(cmd: &mut Command, what: &str) {
    match cmd.output() {
        Ok(out) if out.status.success() => {}
        Ok(out) => {
            eprintln!("{}", String::from_utf8_lossy(&out.stderr));
            fail(&format!("could not {}: {:?} failed", what, cmd));
        }
        Err(e) => fail(&format!("could not {}: cannot run {:?}: {}", what, cmd, e)),
    }
}

fn fail(message: &str) -> ! {
    eprintln!("error: {}", message);
    std::process::exit(1);
}

// Compiles the C++ core into a static library linked into the proc macro, together with a
// static copy of the C++ runtime where the platform has one, so the macro loads into rustc with
// no extra shared library.
//
// `cc` finds the host's C++ compiler (MSVC included) and honours `CXX`, `CXX_<target>`,
// `HOST_CXX`, `CXXFLAGS` and the like. A proc macro runs on the host, and cargo gives its build
// script TARGET = HOST, so the compiler and flags are the host's even when cross-compiling.
//
// Matches rather than closures throughout: each closure passed to a generic adapter is code of
// its own to compile, and this script is compiled in every clean build.

use std::env;
use std::ffi::OsString;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;

#[path = "build/jobs.rs"]
mod jobs;

fn main() {
    let manifest = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").unwrap());
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").unwrap());
    let core = manifest.join("core");

    // Cargo looks at every file under a directory it is told to watch.
    println!("cargo:rerun-if-changed={}", core.display());
    let mut build = cc::Build::new();
    build
        .cpp(true)
        .include(core.join("include"))
        // The core runs inside rustc: a failed check must become a failed derive, never an
        // abort, so no assert is compiled in.
        .define("NDEBUG", None)
        // The derive's work per call is tiny; a quick compile matters more than faster code.
        // cc's own level follows the profile (0 in dev builds), which compiles slower here.
        .opt_level_str("g")
        .debug(false)
        // The runtime is linked below, statically where the platform allows.
        .cpp_link_stdlib(None)
        .warnings(false);
    let compiler = build.get_compiler();
    let msvc = compiler.is_like_msvc();
    if msvc {
        // MSVC: C++20, standard exception handling, no optimisation level it does not know.
        build
            .opt_level(1)
            .flag("/std:c++20")
            .flag("/EHsc")
            .flag("/permissive-");
    } else {
        // cc adds -fPIC, -ffunction-sections and -fdata-sections itself.
        build
            .flag("-std=c++20")
            .flag("-fvisibility=hidden")
            .flag("-pipe");
        // g++ starts collecting its garbage at an eighth of the RAM (4 to 128 MB, less under a
        // memory limit) while the core needs some 200 MB: collecting from 256 MB on saves up to
        // 5 % of the compile (3 % against a 32 MB start) for at most a quarter more memory.
        // `-Og` leaves even a function called once out of line: inlining it saves emitting it,
        // so the compile takes 5 % less and the core runs 7 % faster.
        if is_gcc(&compiler) {
            build
                .flag("--param=ggc-min-heapsize=262144")
                .flag("-finline-functions-called-once");
            for flag in GCC_PASSES_OFF {
                build.flag(flag);
            }
        }
    }
    // cc knows the compiler and its flags, but compiles a library's objects one after another
    // (unless its `parallel` feature is on). So the core's units are compiled here, side by side,
    // the first on the build script's own job and each other one on a job taken from cargo's
    // jobserver (build/jobs.rs), and cc archives them into one library, so that the linker finds
    // the units' references to one another in one archive, whatever their order. Without a job
    // for every unit (under `-j1`, or while the crates compiled beside them take every job) cc
    // compiles whole.cpp, all of them as one unit, which costs a fifth less in all, since each
    // unit compiles the shared headers and templates again.
    let units_dir = core.join("units");
    let jobs = jobs::Jobserver::from_makeflags(&env::var("CARGO_MAKEFLAGS").unwrap_or_default());
    let tokens = if job_limit() >= UNITS.len() {
        jobs::take(jobs.as_ref(), UNITS.len() - 1)
    } else {
        None
    };
    if tokens.is_some() {
        compile_units(&build.get_compiler(), &units_dir, &out_dir, &mut build);
    } else {
        build.file(units_dir.join("whole.cpp"));
    }
    drop(tokens);
    build.compile("loancast_core");
    if !msvc {
        link_cxx_runtime(&compiler, &out_dir);
    }
    // MSVC links its C++ runtime with the C runtime that rustc already chooses.

    let version = rustc_version();
    // Cargo before 1.80 warns about the check-cfg line instead of ignoring it.
    let minor = match version.split('.').nth(1) {
        Some(minor) => minor.parse::<u32>().unwrap_or(0),
        None => 0,
    };
    if minor >= 80 {
        println!("cargo:rustc-check-cfg=cfg(loancast_nightly)");
    }
    if version.contains("nightly") || version.contains("-dev") {
        println!("cargo:rustc-cfg=loancast_nightly");
    }
}

// What `rustc --version` says, or nothing.
fn rustc_version() -> String {
    let rustc = match env::var_os("RUSTC") {
        Some(rustc) => rustc,
        None => "rustc".into(),
    };
    match stdout_of(Command::new(rustc).arg("--version")) {
        Some(text) => text,
        None => String::new(),
    }
}

// Passes of g++'s `-Og` that cost the core's compile more than they give the derive's run: off,
// the compile takes 6 % fewer instructions, and the derive runs the same (0.1 % more
// instructions on the type definitions of 151 crates). Each was measured on its own; the ones
// whose saving came with a slower derive (`-fno-guess-branch-probability`, `-fno-tree-dce`,
// `-fno-tree-fre`, `-fno-tree-ccp`, `-fno-compare-elim`, a lower `early-inlining-insns`) stay.
const GCC_PASSES_OFF: &[&str] = &[
    "-fno-forward-propagate",
    "-fno-cprop-registers",
    "-fno-lifetime-dse",
    "-fno-allocation-dce",
    "-fno-combine-stack-adjustments",
    "-fno-tree-copy-prop",
    "-fno-ipa-pure-const",
    "-fno-ipa-reference",
    "-fno-ipa-reference-addressable",
    "-fno-ipa-profile",
];

// Cargo's `-j`: at most that many compiles at once, so under `-j1` the core is one unit.
fn job_limit() -> usize {
    match env::var("NUM_JOBS") {
        // As u32, whose parse the script compiles anyway.
        Ok(n) => n.parse::<u32>().unwrap_or(1).max(1) as usize,
        Err(_) => 1,
    }
}

// The core's translation units (core/units), the costliest first; whole.cpp includes them all,
// in order.
const UNITS: &[&str] = &["unit1.cpp", "unit2.cpp"];

// Compiles every unit at once with `compiler`, and gives `build` the objects to archive. As with
// cc, the compilers write on the script's stdout, and what they say on stderr is passed on as
// cargo warnings: it goes into a file beside each object, so that a compiler that says a lot
// never waits for a reader.
fn compile_units(compiler: &cc::Tool, units_dir: &Path, out_dir: &Path, build: &mut cc::Build) {
    let mut running = Vec::new();
    let mut failed = false;
    for unit in UNITS {
        let src = units_dir.join(unit);
        let obj = out_dir.join(unit).with_extension("o");
        let err = obj.with_extension("err");
        build.object(&obj);
        let mut command = compile_command(compiler, &src, &obj);
        println!("running: {:?}", command);
        match fs::File::create(&err) {
            Ok(file) => match command.stderr(file).spawn() {
                Ok(child) => running.push((child, src, err)),
                Err(e) => {
                    eprintln!("error: cannot run {}: {}", compiler.path().display(), e);
                    failed = true;
                }
            },
            Err(e) => {
                eprintln!("error: cannot write {}: {}", err.display(), e);
                failed = true;
            }
        }
    }
    for (mut child, src, err) in running {
        let status = child.wait();
        if let Ok(bytes) = fs::read(&err) {
            for line in String::from_utf8_lossy(&bytes).lines() {
                println!("cargo:warning={}", line);
            }
        }
        match status {
            Ok(status) if status.success() => {}
            Ok(status) => {
                eprintln!("error: compiling {} failed ({})", src.display(), status);
                failed = true;
            }
            Err(e) => {
                eprintln!("error: compiling {} failed: {}", src.display(), e);
                failed = true;
            }
        }
    }
    if failed {
        std::process::exit(1);
    }
}

fn compile_command(compiler: &cc::Tool, src: &Path, obj: &Path) -> Command {
    let mut cmd = compiler.to_command();
    // The output option as cc writes it: cl and clang-cl take `-Fo`.
    if compiler.is_like_msvc() {
        let mut out = OsString::from("-Fo");
        out.push(obj);
        cmd.arg(out);
    } else {
        cmd.arg("-o").arg(obj);
    }
    cmd.arg("-c").arg(src);
    fix_env_for_apple(&mut cmd);
    cmd
}

// As cc does: a build run from Xcode for another Apple platform may leave that platform's SDK in
// SDKROOT, but the macro is compiled for the macOS host. The script runs on the host, so its own
// target says whether the host is Apple's, and elsewhere none of this is compiled.
#[cfg(target_vendor = "apple")]
fn fix_env_for_apple(cmd: &mut Command) {
    if let Ok(sdk) = env::var("SDKROOT") {
        if !sdk.contains("MacOSX") {
            let mut xcrun = Command::new("xcrun");
            xcrun.args(["--show-sdk-path", "--sdk", "macosx"]);
            if let Some(path) = stdout_of(&mut xcrun) {
                cmd.env("SDKROOT", path.trim());
            }
        }
    }
    cmd.env_remove("IPHONEOS_DEPLOYMENT_TARGET");
}

#[cfg(not(target_vendor = "apple"))]
fn fix_env_for_apple(_: &mut Command) {}

// g++ itself, asked rather than told by the name: `c++` or `CXX` may be clang.
fn is_gcc(compiler: &cc::Tool) -> bool {
    match stdout_of(compiler.to_command().arg("--version")) {
        Some(text) => text.contains("Free Software Foundation") && !text.contains("clang"),
        None => false,
    }
}

// What `cmd` prints, if it runs and succeeds.
fn stdout_of(cmd: &mut Command) -> Option<String> {
    match cmd.output() {
        Ok(out) if out.status.success() => Some(String::from_utf8_lossy(&out.stdout).into_owned()),
        _ => None,
    }
}

// The runtime that the compiler links by default (libc++ under `-stdlib=libc++` and on Apple
// platforms, else libstdc++), statically and under a name of our own, so the linker cannot pick
// the shared library instead. Apple ships no static libc++: it is linked dynamically there.
fn link_cxx_runtime(compiler: &cc::Tool, out_dir: &Path) {
    let apple = env::var("CARGO_CFG_TARGET_VENDOR").unwrap_or_default() == "apple";
    let mut uses_libcxx = apple;
    for arg in compiler.args() {
        uses_libcxx |= arg.to_str() == Some("-stdlib=libc++");
    }
    let (name, dynamic) = if uses_libcxx {
        ("libc++.a", "c++")
    } else {
        ("libstdc++.a", "stdc++")
    };
    let mut found = None;
    if !apple {
        let mut ask = compiler.to_command();
        ask.arg(format!("-print-file-name={}", name));
        if let Some(text) = stdout_of(&mut ask) {
            let path = PathBuf::from(text.trim());
            if path.is_absolute() && path.is_file() {
                found = Some(path);
            }
        }
    }
    match found {
        Some(path) if fs::copy(&path, out_dir.join("libloancast_stdcxx.a")).is_ok() => {
            println!("cargo:rustc-link-lib=static=loancast_stdcxx");
            // A static libc++ needs its ABI library beside it.
            if uses_libcxx {
                println!("cargo:rustc-link-lib=dylib=c++abi");
            }
        }
        _ => {
            if !apple {
                println!(
                    "cargo:warning=no static {} found; linking the C++ runtime dynamically",
                    name
                );
            }
            println!("cargo:rustc-link-lib=dylib={}", dynamic);
        }
    }
}

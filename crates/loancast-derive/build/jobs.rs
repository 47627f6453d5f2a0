// The build script's share of cargo's job limit.
//
// Cargo's `-j` is one budget for the whole build. Cargo hands each build script one job and
// keeps the others in its jobserver, a pipe holding one byte (a token) per free job, which the
// rustc processes compiling meanwhile draw on too, for their code generation threads. The core's
// first unit runs on the build script's own job, and each further unit on a token taken from the
// jobserver, held until the units are compiled. So the build script never runs more compilers
// than cargo has free jobs: on a small machine, where compiling the units side by side would
// slow the crates being compiled beside them, the core is compiled as one unit instead.
//
// Tokens are only ever taken when free, never waited for: a process that blocks on the jobserver
// gets a token that frees up first, so the crates a build waits on come before the units. Where
// the jobserver cannot be read that way (it is Linux's /proc that lets us), cargo's `-j`
// (NUM_JOBS) alone is the limit.

use std::fs::File;
use std::io::{Read, Write};

pub struct Jobserver {
    read: File,
    write: File,
}

// A job taken from the jobserver, given back when dropped.
pub struct Token<'a> {
    server: &'a Jobserver,
    byte: u8,
}

impl Drop for Token<'_> {
    fn drop(&mut self) {
        // The byte taken is the byte given back: make and cargo may tell their tokens apart.
        let _ = (&self.server.write).write_all(&[self.byte]);
    }
}

impl Jobserver {
    // The jobserver that `makeflags` (cargo's CARGO_MAKEFLAGS) names, if there is one and it
    // can be read without waiting.
    pub fn from_makeflags(makeflags: &str) -> Option<Jobserver> {
        sys::open(auth(makeflags)?)
    }

    // A token, if one is free now.
    pub fn try_acquire(&self) -> Option<Token<'_>> {
        let mut byte = [0u8];
        match (&self.read).read(&mut byte) {
            Ok(1) => Some(Token {
                server: self,
                byte: byte[0],
            }),
            _ => None,
        }
    }
}

// Where the jobserver is, as make writes it in MAKEFLAGS: `--jobserver-auth=R,W` (two inherited
// file descriptors) or `--jobserver-auth=fifo:PATH` (make 4.4); make before 4.2 and cargo also
// write `--jobserver-fds=R,W`. The last `--jobserver-auth` wins, as in make.
pub fn auth(makeflags: &str) -> Option<&str> {
    let mut found = None;
    let mut fds = None;
    for word in makeflags.split_whitespace() {
        if let Some(v) = word.strip_prefix("--jobserver-auth=") {
            found = Some(v);
        } else if let Some(v) = word.strip_prefix("--jobserver-fds=") {
            fds = Some(v);
        }
    }
    found.or(fds)
}

// `n` tokens, each a job for one more of the core's units, or none when not all `n` are free now
// (those taken are given back). Without a jobserver there is nothing to take: cargo's `-j`
// (NUM_JOBS) alone is the limit.
pub fn take(jobs: Option<&Jobserver>, n: usize) -> Option<Vec<Token<'_>>> {
    let mut tokens = Vec::new();
    if let Some(jobs) = jobs {
        while tokens.len() < n {
            tokens.push(jobs.try_acquire()?);
        }
    }
    Some(tokens)
}

#[cfg(target_os = "linux")]
mod sys {
    use super::Jobserver;
    use std::fs::{File, OpenOptions};
    use std::os::unix::fs::{FileTypeExt, MetadataExt, OpenOptionsExt};

    // Linux's O_NONBLOCK, which std does not name.
    const O_NONBLOCK: i32 = if cfg!(any(
        target_arch = "mips",
        target_arch = "mips64",
        target_arch = "mips32r6",
        target_arch = "mips64r6"
    )) {
        0o200
    } else if cfg!(any(target_arch = "sparc", target_arch = "sparc64")) {
        0x4000
    } else {
        0o4000
    };

    pub fn open(auth: &str) -> Option<Jobserver> {
        if let Some(path) = auth.strip_prefix("fifo:") {
            let read = OpenOptions::new()
                .read(true)
                .write(true)
                .custom_flags(O_NONBLOCK)
                .open(path)
                .ok()?;
            let write = read.try_clone().ok()?;
            if !is_pipe(&read) {
                return None;
            }
            return Some(Jobserver { read, write });
        }
        // Inherited descriptors. Opening them again through /proc gives a reading end of our
        // own, which can be made non-blocking without changing the one cargo and rustc share;
        // a descriptor that is closed, or is not the pipe, is refused.
        let (r, w) = auth.split_once(',')?;
        let (r, w) = (r.parse::<u32>().ok()?, w.parse::<u32>().ok()?);
        let read = OpenOptions::new()
            .read(true)
            .custom_flags(O_NONBLOCK)
            .open(format!("/proc/self/fd/{}", r))
            .ok()?;
        let write = OpenOptions::new()
            .write(true)
            .open(format!("/proc/self/fd/{}", w))
            .ok()?;
        let same = match (read.metadata(), write.metadata()) {
            (Ok(a), Ok(b)) => a.dev() == b.dev() && a.ino() == b.ino(),
            _ => false,
        };
        if !same || !is_pipe(&read) {
            return None;
        }
        Some(Jobserver { read, write })
    }

    fn is_pipe(f: &File) -> bool {
        match f.metadata() {
            Ok(m) => m.file_type().is_fifo(),
            Err(_) => false,
        }
    }
}

#[cfg(not(target_os = "linux"))]
mod sys {
    use super::Jobserver;

    pub fn open(_auth: &str) -> Option<Jobserver> {
        None
    }
}

// The build script's share of cargo's job limit.
//
// Cargo's `-j` is one budget for the whole build. Cargo hands each build script one job and
// keeps the others in its jobserver, a pipe holding one byte (a token) per free job, which the
// rustc processes compiling meanwhile draw on too, for their code generation threads. The core's
// first unit runs on the build script's own job; each further unit runs only on a token taken
// from the jobserver, and gives it back when done. So the build script never runs more compilers
// than cargo has free jobs: on a small machine, where compiling the units side by side would slow
// the crates being compiled beside them, they take turns instead.
//
// Tokens are only ever taken when free, never waited for: a process that blocks on the jobserver
// gets a token that frees up first, so the crates a build waits on come before the units. Where
// the jobserver cannot be read that way (it is Linux's /proc that lets us), cargo's `-j`
// (NUM_JOBS) alone is the limit.

use std::fs::File;
use std::io::{self, Read, Write};
use std::process::{Child, ExitStatus};
use std::thread;
use std::time::{Duration, Instant};

// How often the running units are looked at, and a free token looked for.
const POLL: Duration = Duration::from_millis(10);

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

    // Whether a token is free now (it is given back at once).
    pub fn has_free(&self) -> bool {
        self.try_acquire().is_some()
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

// A unit's process, the job it runs on, and when it started.
struct Running<'a> {
    n: usize,
    child: Child,
    own: bool,
    token: Option<Token<'a>>,
    started: Instant,
}

// Starts units 0, 1, ... `count - 1`, in that order, each as the process `start(n)`, at most
// `limit` at once: the first on the build script's own job, each further one on a token of
// `jobs` while it has one free, or, without `jobs`, at once up to `limit`. When a unit's process
// ends, its job is given back and `finish(n, status, time)` says how it went. No unit starts
// after one has failed. Returns the failures.
//
// The processes are watched from this thread, with no thread of their own: a build script
// compiled in a build's critical path costs less without the thread and channel machinery.
pub fn run_units<S, F>(
    count: usize,
    limit: usize,
    jobs: Option<&Jobserver>,
    mut start: S,
    mut finish: F,
) -> Vec<String>
where
    S: FnMut(usize) -> Result<Child, String>,
    F: FnMut(usize, io::Result<ExitStatus>, Duration) -> Result<(), String>,
{
    let limit = limit.max(1);
    let mut running: Vec<Running> = Vec::new();
    let mut errors = Vec::new();
    let mut next = 0;
    loop {
        while next < count && running.len() < limit && errors.is_empty() {
            let mut own = true;
            for r in &running {
                own &= !r.own;
            }
            let token = match jobs {
                Some(jobs) if !own => match jobs.try_acquire() {
                    Some(token) => Some(token),
                    None => break,
                },
                _ => None,
            };
            match start(next) {
                Ok(child) => running.push(Running {
                    n: next,
                    child,
                    own,
                    token,
                    started: Instant::now(),
                }),
                Err(e) => errors.push(e),
            }
            next += 1;
        }
        if running.is_empty() {
            break;
        }
        let mut ended = false;
        let mut i = 0;
        while i < running.len() {
            let status = match running[i].child.try_wait() {
                Ok(None) => {
                    i += 1;
                    continue;
                }
                Ok(Some(status)) => Ok(status),
                Err(e) => running[i].child.wait().map_err(|_| e),
            };
            let unit = running.swap_remove(i);
            drop(unit.token);
            if let Err(e) = finish(unit.n, status, unit.started.elapsed()) {
                errors.push(e);
            }
            ended = true;
        }
        if !ended {
            thread::sleep(POLL);
        }
    }
    errors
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

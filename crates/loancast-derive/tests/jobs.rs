// The build script's scheduling of the core's units within cargo's job limit.

#[path = "../build/jobs.rs"]
#[allow(dead_code)]
mod jobs;

use std::cell::{Cell, RefCell};
use std::process::{Child, Command};
use std::time::Duration;

#[test]
fn finds_the_jobserver_in_makeflags() {
    let cases = [
        ("-j --jobserver-fds=6,7 --jobserver-auth=6,7", Some("6,7")),
        ("-j4 --jobserver-auth=fifo:/tmp/js", Some("fifo:/tmp/js")),
        ("--jobserver-fds=3,4", Some("3,4")),
        (
            "--jobserver-auth=3,4 -j2 --jobserver-auth=fifo:/x",
            Some("fifo:/x"),
        ),
        ("-j1", None),
        ("", None),
    ];
    for (flags, want) in cases {
        assert_eq!(jobs::auth(flags), want, "{:?}", flags);
    }
}

// A unit that takes a while, or one that fails.
fn unit(ok: bool) -> Result<Child, String> {
    let mut cmd = if ok {
        let mut c = Command::new("sleep");
        c.arg("0.15");
        c
    } else {
        Command::new("false")
    };
    cmd.spawn().map_err(|e| e.to_string())
}

// Runs `count` units, and returns the most that ran at once and the order they started in.
fn peak(count: usize, limit: usize, jobs: Option<&jobs::Jobserver>) -> (usize, Vec<usize>) {
    let (now, most, started) = (Cell::new(0), Cell::new(0), RefCell::new(Vec::new()));
    let errors = jobs::run_units(
        count,
        limit,
        jobs,
        |n| {
            started.borrow_mut().push(n);
            now.set(now.get() + 1);
            most.set(most.get().max(now.get()));
            unit(true)
        },
        |_, status, time| {
            now.set(now.get() - 1);
            assert!(status.unwrap().success());
            assert!(time >= Duration::from_millis(150));
            Ok(())
        },
    );
    assert!(errors.is_empty());
    (most.get(), started.into_inner())
}

#[test]
fn without_a_jobserver_the_limit_alone_counts() {
    assert_eq!(peak(3, 1, None), (1, vec![0, 1, 2]));
    assert_eq!(peak(3, 2, None).0, 2);
    assert_eq!(peak(2, 8, None).0, 2);
    // Nothing to run, and a limit of none, still finish.
    assert_eq!(peak(0, 2, None).0, 0);
    assert_eq!(peak(2, 0, None).0, 1);
}

#[test]
fn a_failed_unit_stops_the_later_ones() {
    for (limit, failing_start) in [(1, false), (1, true), (2, false)] {
        let started = RefCell::new(Vec::new());
        let errors = jobs::run_units(
            3,
            limit,
            None,
            |n| {
                started.borrow_mut().push(n);
                if n == 0 && failing_start {
                    Err("cannot run unit 0".to_string())
                } else {
                    unit(n != 0)
                }
            },
            |n, status, _| match status {
                Ok(s) if s.success() => Ok(()),
                _ => Err(format!("unit {} failed", n)),
            },
        );
        let first = if failing_start {
            "cannot run unit 0"
        } else {
            "unit 0 failed"
        };
        assert_eq!(errors, vec![first.to_string()], "limit {}", limit);
        // With two at once the second had started; it runs to its end, the third never starts.
        let want: Vec<usize> = (0..limit).collect();
        assert_eq!(started.into_inner(), want, "limit {}", limit);
    }
}

#[cfg(target_os = "linux")]
mod linux {
    use super::*;
    use std::fs::{File, OpenOptions};
    use std::io::Write;
    use std::os::unix::io::AsRawFd;
    use std::path::PathBuf;

    // A jobserver as make 4.4 makes one: a named pipe holding `tokens` tokens. The file kept
    // open holds the pipe's contents while the test runs.
    struct Fifo {
        path: PathBuf,
        file: File,
    }

    fn fifo(name: &str, tokens: usize) -> Fifo {
        let path =
            std::env::temp_dir().join(format!("loancast-jobs-{}-{}", name, std::process::id()));
        let _ = std::fs::remove_file(&path);
        let made = Command::new("mkfifo").arg(&path).status().unwrap();
        assert!(made.success());
        let mut file = OpenOptions::new()
            .read(true)
            .write(true)
            .open(&path)
            .unwrap();
        file.write_all(&b"+".repeat(tokens)).unwrap();
        Fifo { path, file }
    }

    impl Drop for Fifo {
        fn drop(&mut self) {
            let _ = std::fs::remove_file(&self.path);
        }
    }

    // The tokens in the jobserver now: each taken, then all given back.
    fn free_tokens(jobs: &jobs::Jobserver) -> usize {
        let mut held = Vec::new();
        while let Some(t) = jobs.try_acquire() {
            held.push(t);
        }
        held.len()
    }

    #[test]
    fn runs_one_unit_more_than_the_free_tokens_and_gives_them_back() {
        for tokens in [0, 1, 3] {
            let f = fifo(&format!("fifo{}", tokens), tokens);
            let auth = format!("-j --jobserver-auth=fifo:{}", f.path.display());
            let js = jobs::Jobserver::from_makeflags(&auth).expect("a fifo jobserver");
            let (most, order) = peak(3, 8, Some(&js));
            assert_eq!(most, (tokens + 1).min(3), "{} tokens", tokens);
            assert_eq!(order, vec![0, 1, 2]);
            assert_eq!(free_tokens(&js), tokens);
            assert_eq!(free_tokens(&js), tokens, "counting gives the tokens back");
        }
    }

    #[test]
    fn the_job_limit_holds_with_tokens_to_spare() {
        let f = fifo("limit", 4);
        let js =
            jobs::Jobserver::from_makeflags(&format!("--jobserver-auth=fifo:{}", f.path.display()))
                .unwrap();
        assert_eq!(peak(3, 1, Some(&js)).0, 1);
        assert_eq!(peak(3, 2, Some(&js)).0, 2);
        assert_eq!(free_tokens(&js), 4);
    }

    #[test]
    fn inherited_descriptors_are_taken_only_when_they_are_the_pipe() {
        let f = fifo("fds", 1);
        let fd = f.file.as_raw_fd();
        let js = jobs::Jobserver::from_makeflags(&format!(
            "-j --jobserver-fds={0},{0} --jobserver-auth={0},{0}",
            fd
        ))
        .expect("the pipe's descriptors");
        assert_eq!(peak(2, 8, Some(&js)).0, 2);
        assert_eq!(free_tokens(&js), 1);

        // A descriptor of an ordinary file, one that is closed, and two different pipes.
        let plain = File::open("Cargo.toml").unwrap();
        let other = fifo("other", 0);
        let refused = [
            format!("--jobserver-auth={0},{0}", plain.as_raw_fd()),
            "--jobserver-auth=100000,100000".to_string(),
            format!("--jobserver-auth={},{}", fd, other.file.as_raw_fd()),
            "--jobserver-auth=x,y".to_string(),
            "--jobserver-auth=fifo:/nonexistent/loancast".to_string(),
        ];
        for flags in &refused {
            assert!(
                jobs::Jobserver::from_makeflags(flags).is_none(),
                "{}",
                flags
            );
        }
    }
}

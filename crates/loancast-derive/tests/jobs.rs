// The build script's share of cargo's job limit: the jobserver it reads, and the jobs it takes.

#[path = "../build/jobs.rs"]
#[allow(dead_code)]
mod jobs;

use std::process::Command;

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

#[test]
fn without_a_jobserver_there_is_nothing_to_take() {
    for n in [0, 1, 3] {
        assert_eq!(
            jobs::take(None, n).map(|t| t.len()),
            Some(0),
            "{} tokens",
            n
        );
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
    fn takes_all_the_tokens_asked_for_or_none_and_gives_them_back() {
        for tokens in [0, 1, 3] {
            let f = fifo(&format!("fifo{}", tokens), tokens);
            let auth = format!("-j --jobserver-auth=fifo:{}", f.path.display());
            let js = jobs::Jobserver::from_makeflags(&auth).expect("a fifo jobserver");
            for n in 0..5 {
                let taken = jobs::take(Some(&js), n);
                assert_eq!(taken.as_ref().map(|t| t.len()), (n <= tokens).then(|| n));
                // While held, the tokens are not free; the ones taken for nothing are back.
                let held = taken.as_ref().map_or(0, |t| t.len());
                assert_eq!(
                    free_tokens(&js),
                    tokens - held,
                    "{} of {} tokens",
                    n,
                    tokens
                );
                drop(taken);
            }
            assert_eq!(free_tokens(&js), tokens, "every token given back");
        }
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
        assert_eq!(jobs::take(Some(&js), 1).map(|t| t.len()), Some(1));
        assert!(jobs::take(Some(&js), 2).is_none());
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

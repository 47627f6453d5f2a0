//! Holds no code: the cases live in `cases/`, the driver in `tests/compile_fail.rs`.

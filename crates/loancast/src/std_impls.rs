//! Impls for types only in `std`.

use std::ffi::{CStr, CString, OsStr, OsString};
use std::path::{Path, PathBuf};

use crate::alloc_impls::owned_deref_impls;
use crate::core_impls::copy_impls;

owned_deref_impls!(PathBuf => Path);
owned_deref_impls!(OsString => OsStr);
// `CStr` and `CString` are in `core`/`alloc` only from Rust 1.64 on.
owned_deref_impls!(CString => CStr);

copy_impls! {
    std::time::Instant,
    std::time::SystemTime,
    std::net::IpAddr,
    std::net::Ipv4Addr,
    std::net::Ipv6Addr,
    std::net::SocketAddr,
    std::net::SocketAddrV4,
    std::net::SocketAddrV6,
}

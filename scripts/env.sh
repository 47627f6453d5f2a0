# Sourced by the scripts: installs what is missing, then puts the Rust toolchain on PATH
# (rustup's in $HOME/.cargo/bin, else the system's).
"$(dirname "${BASH_SOURCE[0]}")/setup"
if [ -d "$HOME/.cargo/bin" ]; then
  case ":$PATH:" in *":$HOME/.cargo/bin:"*) ;; *) PATH="$HOME/.cargo/bin:$PATH" ;; esac
  export PATH
fi

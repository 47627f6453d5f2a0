// Tokens that make the round trip through the core keep their positions: rustc reports the
// echoed errors where they were written.
loancast_derive::__loancast_echo! {
    const ONE: u32 = 1;
      ::core::compile_error!{"echoed at line 5"}
}

loancast_derive::__loancast_echo! { ::core::compile_error! { "echoed at line 8" } }

fn main() {}

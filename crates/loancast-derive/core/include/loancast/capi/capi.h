/* The C ABI between the proc-macro shim and the C++ core.
 *
 * One call in, one buffer out. Nothing is thrown across this boundary: every failure inside the
 * core, out-of-memory included, comes back as a failure message. The core keeps no state between
 * calls, so calls may come from any thread. A call uses at most 192 KiB of the caller's stack
 * in an optimised build of the core (512 KiB unoptimised); input nested deeper than a few dozen
 * levels is derived on a thread the call makes, with a stack sized to the input
 * (loancast/capi/stack.hpp), or where no thread can be made, on the caller's stack within the
 * depth what is left of it holds.
 *
 * Wire format, version 3. All integers are unsigned little-endian; u32 is 4 bytes.
 *
 *   request  := u8 version(=3) u8 request_kind u32 input_span_count stream
 *   stream   := tree* u8 END(=0xFF)
 *   tree     := u8 GROUP(=0) u8 delimiter spans3 stream
 *             | u8 IDENT(=1) span string              (raw identifiers keep their "r#")
 *             | u8 PUNCT(=2 alone, =3 joint) span u8 char
 *             | u8 LITERAL(=4) span string            (the literal's source text)
 *             | u8 SHARED(=5) span                    (responses only: see below)
 *   spans3   := u32 span u32 open u32 close
 *   span     := u32
 *   string   := u32 byte_length bytes (UTF-8; never empty for an IDENT or a LITERAL)
 *   delimiter: 0 parenthesis, 1 brace, 2 bracket, 3 none.
 *   char: one of  = < > ! ~ + - * / % ^ & | @ . , ; : # $ ? '  (what a Rust Punct can hold).
 *   In a response, a tag with the bit 0x80 set marks a tree whose span (a group's span, open
 *   and close) is the call site: its span fields are left out. A request has no such tree.
 *   The buffer ends with the outermost stream's END. Groups nested deeper than 16384
 *   (loancast::token::max_group_depth) are answered with a compile error.
 *
 *   request_kind 0 (derive): the derive; the stream is the annotated item.
 *   request_kind 1 (echo), a testing aid for the whole road: the answer is the input stream
 *     with every non-empty group's span replaced by the join of its first and last child's
 *     (final) spans, and every literal's span by a span located at the literal's own span.
 *     Everything else, open and close spans included, comes back as it went in.
 *
 *   In a request a span is the shim's own number for an input span, 0 .. input_span_count-1,
 *   numbered as the shim meets them, so input_span_count is at most the number of span fields
 *   in the stream; a larger count is rejected (it would let a bad buffer allocate freely).
 *
 *   response := u8 version(=3) u8 status
 *     status 0 (tokens):  u32 inputs u32 entry_count entry* stream
 *     status 1 (failure): string message     (the shim panics with it: a failed derive)
 *   entry    := u8 kind u32 a u32 b
 *     kind 0 call site; 1 input span number a; 2 join of entries a and b;
 *     3 resolves at the call site, located at entry a.
 *   In a response, a span is an entry index. Entry 0 is the call site and entries 1 .. inputs
 *   are input spans 0 .. inputs-1, unwritten; the entry_count entries written are entries
 *   inputs+1 onwards. Entries refer only to earlier entries, and fields a kind does not use
 *   are 0. A group's span is the one the host gives the whole group (rustc cannot set open
 *   and close separately). Where the host cannot join spans, a join takes entry a.
 *   SHARED is a literal of the request of 64 bytes or more, given back as it came: its span is
 *   the entry of that literal's own input span, and the shim answers with the literal it sent.
 */
#ifndef LOANCAST_CAPI_H
#define LOANCAST_CAPI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LOANCAST_WIRE_VERSION 3
#define LOANCAST_SHARED_LITERAL_BYTES 64
#define LOANCAST_REQUEST_DERIVE 0
#define LOANCAST_REQUEST_ECHO 1

typedef struct loancast_buffer {
    uint8_t* data;
    size_t len;
} loancast_buffer;

/* Runs one request. The result is owned by the caller and released with loancast_free.
 * A result with data == NULL means the core could not even allocate its answer. */
loancast_buffer loancast_call(const uint8_t* request, size_t len);

void loancast_free(loancast_buffer buffer);

#ifdef __cplusplus
}
#endif

#endif

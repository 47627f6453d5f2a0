// Failures as values: a compile error (messages with start and end spans) and the small result
// type every fallible step of the core returns instead of throwing: the lexer, the wire decoder,
// the parser, the walker, the attribute readers and the derive. Only the C ABI turns an error
// into what the host sees (capi/answer.hpp).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "loancast/token/optional.hpp"
#include "loancast/token/text.hpp"
#include "loancast/token/token.hpp"

namespace loancast {

// A message's text is in the call's arena, as the list of an error's messages is: an error, and
// a result that holds one, need no destructor.
struct Message {
    token::Str text;
    token::Span start;
    token::Span end;
};
void kept_in_arena(Message*);

struct CompileError {
    token::List<Message> messages;
    // Refused only for nesting deeper than the limit it was parsed with.
    bool too_deep = false;
    // The derive fails as a whole (a union, a malformed request): the host reports the messages
    // as a failed derive, a panic, instead of compile errors at their spans.
    bool fails_derive = false;

    // The text is copied into `home`.
    static CompileError at(token::Arena& home, token::Span span, token::Str text) {
        return between(home, span, span, text);
    }
    static CompileError between(token::Arena& home, token::Span start, token::Span end, token::Str text) {
        CompileError e;
        e.messages = token::List<Message>(home);
        e.messages.push_back(Message{home.copy(text), start, end});
        return e;
    }
    // An error that fails the derive as a whole; `span` is where it arose, for tools to show.
    static CompileError failure(token::Arena& home, token::Span span, token::Str text) {
        CompileError e = at(home, span, text);
        e.fails_derive = true;
        return e;
    }
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(CompileError error) : error_(std::move(error)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    CompileError& error() { return error_; }
    const CompileError& error() const { return error_; }

private:
    token::Optional<T> value_;
    CompileError error_;
};

// The pieces joined, by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on chains of
// operator+ that start with a literal, and the release build treats warnings as errors.
token::Text concat(std::initializer_list<token::Str> parts);

namespace token {

// `n` in decimal, for messages: one formatter for every count and limit, where std::to_string
// would compile an overload set of its own into each unit. Sizes and wire numbers fit.
token::Text decimal(std::uint64_t n);

}  // namespace token

// Escapes `text` as the contents of a Rust string literal (quotes, backslashes, control and
// non-printing characters) and wraps it in double quotes.
token::Text string_literal(token::Str text);

}  // namespace loancast

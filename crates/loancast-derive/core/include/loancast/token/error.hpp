// Failures as values: a compile error (messages with start and end spans) and the small result
// type the core returns everywhere instead of throwing.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "loancast/token/token.hpp"

namespace loancast {

struct Message {
    std::string text;
    token::Span start;
    token::Span end;
};

struct CompileError {
    std::vector<Message> messages;
    // Refused only for nesting deeper than the limit it was parsed with.
    bool too_deep = false;

    static CompileError at(token::Span span, std::string text) {
        return CompileError{{Message{std::move(text), span, span}}};
    }
    static CompileError between(token::Span start, token::Span end, std::string text) {
        return CompileError{{Message{std::move(text), start, end}}};
    }

    // `::core::compile_error!{"text"}` per message, in order: `::`, `core`, `::`,
    // `compile_error` and `!` carry the start span, the brace group and the literal the end span.
    token::TokenStream to_tokens() const;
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
    std::optional<T> value_;
    CompileError error_;
};

// The pieces joined, by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on chains of
// operator+ that start with a literal, and the release build treats warnings as errors.
std::string concat(std::initializer_list<std::string_view> parts);

// Escapes `text` as the contents of a Rust string literal (quotes, backslashes, control and
// non-printing characters) and wraps it in double quotes.
std::string string_literal(std::string_view text);

}  // namespace loancast

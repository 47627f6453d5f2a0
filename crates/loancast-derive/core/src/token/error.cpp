/*
 * Holds the exception for broken internal assumptions and the text helpers that build string
 * literals, joined messages and decimal numbers.
 */
#include "loancast/token/error.hpp"

#include <exception>

#include "loancast/token/check.hpp"

namespace loancast {

namespace {
class InternalError : public std::exception {
public:
    // Only the pointer is kept, so the text must outlive the exception, as a string literal does.
    explicit InternalError(const char* what) : what_(what) {}
    const char* what() const noexcept override { return what_; }

private:
    const char* what_;
};
}  // namespace

void internal_error(const char* what) { throw InternalError(what); }

token::Text string_literal(token::Str text) {
    token::Text out;
    // Two extra bytes for the quotes; escapes can still make the text grow beyond this.
    out.reserve(text.size() + 2);
    out += '"';
    // Unsigned, so that bytes from 0x80 up do not turn negative and fall under the `< 0x20` test.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\'':
                out += "\\'";
                break;  // as rustc escapes doc comments and messages
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    // `\u{1b}`: lowercase hex, no leading zeros, as rustc writes it.
                    const char* hex = "0123456789abcdef";
                    out += "\\u{";
                    if (c >= 0x10) out += hex[c >> 4];
                    out += hex[c & 0xf];
                    out += '}';
                } else {
                    out += static_cast<char>(c);  // UTF-8 passes through unchanged
                }
        }
    }
    out += '"';
    return out;
}

token::Text concat(std::initializer_list<token::Str> parts) {
    token::Text out;
    for (token::Str p : parts) out.append(p.data(), p.size());
    return out;
}

token::Text token::decimal(std::uint64_t n) {
    char digits[20];  // 2^64 - 1 has twenty
    char* first = digits + sizeof digits;
    // Digits are filled in from the right, lowest first. The test comes last so that 0 still
    // yields one digit.
    do {
        *--first = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    return token::Text(first, digits + sizeof digits);
}

}  // namespace loancast

/*
 * Turns a byte range of the source into a report: its start is widened to the enclosing line, then
 * padding and carets are measured in code points, not bytes, so multi-byte text stays aligned.
 */
#include "diagnostic.hpp"

#include <algorithm>

namespace loancast::expand {

namespace {
// UTF-8 continuation bytes look like 10xxxxxx, so counting the other bytes counts characters: `é`
// (C3 A9) gives 1.
bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Characters (code points) in a byte range, which is how rustc counts columns.
std::size_t chars_in(std::string_view s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return !is_continuation(c); }));
}
}  // namespace

std::string format_error(std::string_view message, std::string_view file_name, std::string_view source,
                         const token::Optional<lexer::SourcePos>& pos) {
    std::string out = "error: ";
    out += message;
    out += '\n';
    if (!pos) return out;

    const std::string line_no = std::to_string(pos->line);
    const std::string gutter(line_no.size(), ' ');
    out += gutter + "--> " + std::string(file_name) + ':' + line_no + ':' + std::to_string(pos->col) + '\n';

    std::size_t lo = std::min<std::size_t>(pos->lo, source.size());
    std::size_t line_start = 0;
    // Searching back from lo - 1 keeps a position on a newline with the line it ends; at 0 the
    // subtraction would wrap.
    if (lo > 0) {
        std::size_t nl = source.rfind('\n', lo - 1);
        if (nl != std::string_view::npos) line_start = nl + 1;
    }
    std::size_t line_end = source.find('\n', lo);
    if (line_end == std::string_view::npos) line_end = source.size();
    std::string_view line = source.substr(line_start, line_end - line_start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::string prefix;  // keeps tabs so the carets line up under them
    for (char c : source.substr(line_start, lo - line_start)) {
        if (!is_continuation(static_cast<unsigned char>(c))) prefix += c == '\t' ? '\t' : ' ';
    }
    std::size_t hi = std::clamp<std::size_t>(pos->hi, lo, line_start + line.size());
    // An empty span still gets one caret.
    std::size_t carets = std::max<std::size_t>(1, chars_in(source.substr(lo, hi - lo)));

    out += gutter + " |\n";
    out += line_no + " | " + std::string(line) + '\n';
    out += gutter + " | " + prefix + std::string(carets, '^') + '\n';
    return out;
}

}  // namespace loancast::expand

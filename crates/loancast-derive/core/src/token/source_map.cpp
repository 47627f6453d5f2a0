// Source positions of spans: where the expander and the tests report a lexed span. The derive
// reports spans through the host, so this is compiled for the tools alone.
#include "loancast/token/lexer.hpp"

namespace loancast::lexer {

using token::Span;
using token::SpanKind;
using token::SpanTable;

namespace {

// Walks the first (or last) span of nested joins and located spans down to an input span.
// Entries only refer to earlier ones, so each step strictly lowers the id and the walk ends.
token::Optional<SourcePos> edge(const SpanTable& spans, const SourceMap& map, Span s, bool last) {
    while (s.id < spans.size()) {
        const token::SpanEntry& e = spans.entry(s);
        switch (e.kind) {
            case SpanKind::call_site:
                return token::nullopt;
            case SpanKind::input:
                if (e.a < map.positions.size()) return map.positions[e.a];
                return token::nullopt;
            case SpanKind::join:
            case SpanKind::located: {
                const std::uint32_t target = e.kind == SpanKind::join && last ? e.b : e.a;
                if (target >= s.id) return token::nullopt;
                s = Span{target};
                break;
            }
        }
    }
    return token::nullopt;
}

}  // namespace

token::Optional<SourcePos> resolve(const SpanTable& spans, const SourceMap& map, Span span) {
    // A located span stands where its target does, joins included.
    while (span.id < spans.size() && spans.entry(span).kind == SpanKind::located) {
        const std::uint32_t target = spans.entry(span).a;
        if (target >= span.id) return token::nullopt;
        span = Span{target};
    }
    if (span.id >= spans.size() || spans.entry(span).kind != SpanKind::join)
        return edge(spans, map, span, false);
    const token::Optional<SourcePos> first = edge(spans, map, span, false);
    const token::Optional<SourcePos> last = edge(spans, map, span, true);
    if (!first || !last) return first ? first : last;
    SourcePos out = *first;
    if (last->hi > out.hi) out.hi = last->hi;
    return out;
}

}  // namespace loancast::lexer

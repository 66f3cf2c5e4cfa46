/*
 * Finds where CSV and TSV records end by looking for line ends outside quotes. The first line end
 * or quote is searched for sixteen bytes at a time where SSE2 is available, and one byte at a time
 * otherwise.
 */
#include "record_scan.hpp"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sources {

const char* find_line_end_or_quote(const char* at, const char* end) {
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i quote = _mm_set1_epi8('"');
  while (end - at >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const int found = _mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, newline), _mm_cmpeq_epi8(bytes, quote)));
    // Each set bit marks a byte that is a line end or a quote. The lowest set bit is the first one
    // in the file's order.
    if (found != 0) return at + __builtin_ctz(static_cast<unsigned>(found));
    at += 16;
  }
#endif
  while (at < end && *at != '\n' && *at != '"') ++at;
  return at;
}

const char* record_end(const char* start, const char* end, bool comment) {
  const char* at = start;
  bool in_quotes = false;
  for (;;) {
    // Comment lines ignore quotes and end at their first line end.
    at = comment
             ? static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))
             : find_line_end_or_quote(at, end);
    if (at == nullptr || at == end) {
      at = end;
      break;
    }
    // Each quote flips the state, so a doubled quote inside a quoted field leaves it unchanged.
    if (*at == '"') {
      in_quotes = !in_quotes;
    } else if (!in_quotes) {
      break;
    }
    ++at;
  }
  // A trailing '\r' is trimmed even when the record runs to the end of the buffer.
  if (at > start && at[-1] == '\r') --at;
  return at;
}

}  // namespace sources

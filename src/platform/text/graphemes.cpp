#include "platform/text/graphemes.h"

#include <memory>
#include <unicode/ubrk.h>

#include "platform/text/icu_support.h"

namespace text {
namespace {

struct BreakCloser {
    void operator()(UBreakIterator* b) const { ubrk_close(b); }
};

// Opening a break iterator loads rules; keep one per thread and only swap its text.
UBreakIterator* characterBreaks(QStringView s) {
    thread_local std::unique_ptr<UBreakIterator, BreakCloser> iterator;
    UErrorCode status = U_ZERO_ERROR;
    if (!iterator) {
        iterator.reset(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
        if (U_FAILURE(status)) return nullptr;
    }
    ubrk_setText(iterator.get(), icu::chars(s), icu::length(s), &status);
    return U_SUCCESS(status) ? iterator.get() : nullptr;
}

// Below U+0300 there are no extending, prepended or spacing marks, so every code unit is its own
// cluster except CR LF. Most names and notes take this path.
bool isSimple(QStringView s) {
    for (QChar c : s)
        if (c.unicode() >= 0x300) return false;
    return true;
}

// Index just after the n-th cluster in a simple text (or its size).
qsizetype simpleAdvance(QStringView s, qsizetype n) {
    qsizetype i = 0;
    for (; i < s.size() && n > 0; ++i, --n)
        if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
    return i;
}

}  // namespace

qsizetype graphemeCount(QStringView s) {
    if (isSimple(s)) {
        qsizetype count = s.size();
        for (qsizetype i = 0; i + 1 < s.size(); ++i)
            if (s[i] == u'\r' && s[i + 1] == u'\n') --count;
        return count;
    }
    UBreakIterator* it = characterBreaks(s);
    if (!it) return s.size();
    qsizetype count = 0;
    ubrk_first(it);
    while (ubrk_next(it) != UBRK_DONE) ++count;
    return count;
}

QString graphemePrefix(QStringView s, qsizetype n) {
    if (n <= 0) return {};
    if (isSimple(s)) return s.first(simpleAdvance(s, n)).toString();
    UBreakIterator* it = characterBreaks(s);
    if (!it) return s.first(std::min(n, s.size())).toString();
    int32_t end = ubrk_first(it);
    for (; n > 0; --n) {
        const int32_t next = ubrk_next(it);
        if (next == UBRK_DONE) break;
        end = next;
    }
    return s.first(end).toString();
}

}  // namespace text

// Nearest known name to a misspelled one, for "did you mean" hints. Header-only and free of the
// library's records, so the library's messages and the tool's usage errors share one measure.
#ifndef VORN_NEAREST_H
#define VORN_NEAREST_H

#include <stddef.h>
#include <string.h>

// Optimal-string-alignment distance (insertions, deletions, substitutions and transpositions of
// adjacent characters, each 1), ASCII case ignored. Names longer than 63 bytes compare as far.
inline size_t vorn_edit_distance(const char *a, const char *b) {
    enum { MAXLEN = 63 };
    const size_t la = strlen(a), lb = strlen(b);
    if (la > MAXLEN || lb > MAXLEN) return (size_t)-1;
    auto low = [](char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; };
    size_t d[MAXLEN + 1][MAXLEN + 1];
    for (size_t i = 0; i <= la; ++i) d[i][0] = i;
    for (size_t j = 0; j <= lb; ++j) d[0][j] = j;
    for (size_t i = 1; i <= la; ++i) {
        for (size_t j = 1; j <= lb; ++j) {
            const bool same = low(a[i - 1]) == low(b[j - 1]);
            size_t best = d[i - 1][j - 1] + (same ? 0 : 1);
            if (d[i - 1][j] + 1 < best) best = d[i - 1][j] + 1;
            if (d[i][j - 1] + 1 < best) best = d[i][j - 1] + 1;
            if (i > 1 && j > 1 && low(a[i - 1]) == low(b[j - 2]) && low(a[i - 2]) == low(b[j - 1]) &&
                d[i - 2][j - 2] + 1 < best)
                best = d[i - 2][j - 2] + 1;
            d[i][j] = best;
        }
    }
    return d[la][lb];
}

// The largest distance still worth suggesting for a word of this length: one edit for short
// words, up to three for long ones, so "zon" finds "zone" but "x" does not find "k".
inline size_t vorn_suggest_limit(const char *word) {
    const size_t n = strlen(word);
    if (n <= 1) return 0;
    if (n <= 5) return 1;
    if (n <= 9) return 2;
    return 3;
}

// Running choice of the nearest candidate: feed every candidate name to offer(), then best()
// gives the closest within the word's limit (the first of equals), or null when none is close.
struct vorn_nearest {
    const char *word;
    const char *found = nullptr;
    size_t distance = (size_t)-1;
    explicit vorn_nearest(const char *w) : word(w) {}
    void offer(const char *candidate) {
        if (!candidate || !*candidate) return;
        const size_t d = vorn_edit_distance(word, candidate);
        if (d < distance || (d == distance && found && strcmp(found, word) == 0)) {
            distance = d;
            found = candidate;
        }
    }
    // A name equal to the word is no suggestion; one differing only in case is.
    const char *best() const {
        return (found && distance <= vorn_suggest_limit(word) && strcmp(found, word) != 0) ? found : nullptr;
    }
};

#endif

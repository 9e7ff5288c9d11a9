/*
 * Finds known names that resemble a mistyped one and words them as a hint. ClosestNames scores
 * each candidate with Distance, drops those over a limit that grows with the length of the typed
 * name, and sorts the rest; DidYouMean turns that list into a phrase.
 */
#include "engine/core/suggest.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

namespace ck {
namespace {

// The cast is needed because std::tolower is undefined for negative values other than EOF, which a
// plain char can hold.
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Optimal string alignment distance in tenths: a case-only difference costs 1, any other
// edit (insert, delete, substitute, swap neighbours) 10.
int Distance(std::string_view a, std::string_view b) {
    // Three rows are enough: a swap of neighbours looks back two rows, the other edits one.
    const std::size_t n = a.size(), m = b.size();
    std::vector<int> prev2(m + 1), prev(m + 1), cur(m + 1);
    for (std::size_t j = 0; j <= m; ++j)
        prev[j] = static_cast<int>(j) * 10;
    for (std::size_t i = 1; i <= n; ++i) {
        cur[0] = static_cast<int>(i) * 10;
        for (std::size_t j = 1; j <= m; ++j) {
            int sub = a[i - 1] == b[j - 1] ? 0 : (Lower(a[i - 1]) == Lower(b[j - 1]) ? 1 : 10);
            cur[j] = std::min({prev[j] + 10, cur[j - 1] + 10, prev[j - 1] + sub});
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
                Lower(a[i - 2]) == Lower(b[j - 1]))
                cur[j] = std::min(cur[j], prev2[j - 2] + 10);
        }
        // Rotates the rows: the finished row becomes prev, and the oldest becomes cur to be
        // overwritten. The answer is therefore in prev, also when a is empty.
        std::swap(prev2, prev);
        std::swap(prev, cur);
    }
    return prev[m];
}

}  // namespace

std::vector<std::string> ClosestNames(std::string_view wanted,
                                      const std::vector<std::string>& known, std::size_t max) {
    // A third of the name may be wrong (at least one edit, at most four).
    const int limit = static_cast<int>(std::clamp<std::size_t>(wanted.size() / 3, 1, 4)) * 10 + 9;
    std::vector<std::pair<int, const std::string*>> scored;
    for (const std::string& name : known) {
        if (name == wanted || name.empty())
            continue;
        const int d = Distance(wanted, name);
        if (d <= limit)
            scored.emplace_back(d, &name);
    }
    // Stable, so equally close names keep their order in known.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> out;
    for (const auto& [d, name] : scored) {
        if (out.size() == max)
            break;
        // Duplicates in known are skipped here, so they do not use up places in max.
        if (std::find(out.begin(), out.end(), *name) == out.end())
            out.push_back(*name);
    }
    return out;
}

std::string DidYouMean(std::string_view wanted, const std::vector<std::string>& known) {
    const std::vector<std::string> close = ClosestNames(wanted, known);
    if (close.empty())
        return {};
    std::string out = "; did you mean ";
    for (std::size_t i = 0; i < close.size(); ++i) {
        // Three names read as "a", "b" or "c".
        if (i > 0)
            out += i + 1 == close.size() ? " or " : ", ";
        out += "\"" + close[i] + "\"";
    }
    return out + "?";
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace ck

#include "engine/assets/problem.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>

namespace ck {

std::string Problem::ToString() const {
    if (line > 0)
        return fmt::format("{}:{}: {}", file, line, message);
    return fmt::format("{}: {}", file, message);
}

void SortProblems(Problems& problems) {
    // Files keep the order in which they were first reported.
    std::unordered_map<std::string, std::size_t> fileOrder;
    for (const Problem& p : problems)
        fileOrder.emplace(p.file, fileOrder.size());
    std::stable_sort(problems.begin(), problems.end(), [&](const Problem& a, const Problem& b) {
        std::size_t fa = fileOrder[a.file];
        std::size_t fb = fileOrder[b.file];
        return fa != fb ? fa < fb : a.line < b.line;
    });
}

}  // namespace ck

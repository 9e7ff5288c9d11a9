/*
 * Formats, sorts and caps lists of problems; the cap acts while problems are added, the sort on a
 * list already filled.
 */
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

void ProblemLimit::Add(Problems& problems, Problem problem) {
    ++count_;
    // With a limit of 100, calls 1 to 99 store the problem, call 100 stores the notice and later
    // calls only count.
    if (count_ < kMaxProblemsPerFile) {
        problems.push_back(std::move(problem));
    } else if (count_ == kMaxProblemsPerFile) {
        problems.push_back(Problem{std::move(problem.file), 0,
                                   "too many problems; the rest of this file is not reported"});
    }
}

}  // namespace ck

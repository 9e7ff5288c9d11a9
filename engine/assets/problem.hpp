#pragma once
// A problem found in an asset file, reported as "file:line: message".
#include <string>
#include <vector>

namespace ck {

struct Problem {
    std::string file;
    int line = 0;  // 1-based; 0 when the problem is about the file as a whole
    std::string message;

    // "file:line: message", or "file: message" without a line.
    std::string ToString() const;
};

using Problems = std::vector<Problem>;

// Orders problems by file, then line, keeping the order of discovery within a line.
void SortProblems(Problems& problems);

// A file reports at most this many problems, the last of them saying so: a huge broken
// file stays readable, and lines are looked up only for what is reported.
constexpr int kMaxProblemsPerFile = 100;

class ProblemLimit {
  public:
    // Whether the next problem is reported in full (worth looking up its line for).
    bool Reports() const { return count_ + 1 < kMaxProblemsPerFile; }
    // Adds the problem, the notice that the rest are left out, or nothing.
    void Add(Problems& problems, Problem problem);

  private:
    int count_ = 0;
};

}  // namespace ck

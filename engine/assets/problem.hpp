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

}  // namespace ck

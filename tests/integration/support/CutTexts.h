// The texts the client logged as cut by their boxes ("UI text 0x… cut: …, at X,Y: …"), read
// from a log's offset on: the lines whose box starts inside a place on the screen.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> CutTextsInside(const std::string& log, std::size_t from, int left, int top, int width,
                                               int height)
{
    const std::string mark = "UI text 0x", cut = " cut: ", at = ", at ";
    std::vector<std::string> found;
    for (std::size_t start = log.find(mark, std::min(from, log.size())); start != std::string::npos;
         start = log.find(mark, start + 1)) {
        const std::size_t end = log.find('\n', start);
        const std::string line = log.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::size_t place = line.find(at);
        int x = 0, y = 0;
        if (line.find(cut) == std::string::npos || place == std::string::npos ||
            std::sscanf(line.c_str() + place + at.size(), "%d,%d", &x, &y) != 2)
            continue;
        if (x >= left && x < left + width && y >= top && y < top + height) found.push_back(line);
    }
    return found;
}

} // namespace testsupport

// README.md and the guides in docs/ link to each other and to pictures and examples of the tree:
// every relative link must name a file that is there, so a guide moved or renamed without its
// links fails here rather than in a reader's browser.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<std::filesystem::path> DocumentsToCheck()
{
    const std::filesystem::path root(QORIN_DOCS_SOURCE_DIR);
    std::vector<std::filesystem::path> out = {root / "README.md", root / "DEVELOPERS.md"};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "docs"))
        if (entry.path().extension() == ".md") out.push_back(entry.path());
    return out;
}

} // namespace

TEST(DocsLinks, everyRelativeLinkOfTheGuidesShouldNameAFileOfTheTree)
{
    const std::regex link(R"re(\]\(([^)#\s]+)(#[^)]*)?\))re");
    int links = 0;
    for (const std::filesystem::path& document : DocumentsToCheck()) {
        std::ifstream in(document);
        ASSERT_TRUE(in) << document;
        std::ostringstream text;
        text << in.rdbuf();
        const std::string body = text.str();
        for (auto it = std::sregex_iterator(body.begin(), body.end(), link); it != std::sregex_iterator(); ++it) {
            const std::string target = (*it)[1];
            if (target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0) continue;
            ++links;
            EXPECT_TRUE(std::filesystem::exists(document.parent_path() / target))
                << document.filename().string() << " links to " << target << ", which is not in the tree";
        }
    }
    EXPECT_GT(links, 0) << "no relative links found: the pattern no longer matches the guides";
}

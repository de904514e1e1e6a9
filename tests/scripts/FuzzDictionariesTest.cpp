// tools/FuzzDictionaries.py: the plug-in targets' dictionaries in fuzz/ hold what the binding
// tables register, so a binding added later reaches the fuzzer's vocabulary too.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FuzzDictionaries, theDictionariesInTheTreeShouldMatchTheBindingTables)
{
    const std::string command = "python3 '" + std::string(QORIN_FUZZ_DICTIONARIES_SCRIPT) + "' --check";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "Write them again with tools/FuzzDictionaries.py.";

    // The glue target's dictionary names the bindings, the chunk target's only the language.
    const std::string glue = ReadText(std::string(QORIN_DOCS_SOURCE_DIR) + "/fuzz/luaglue/luaglue.dict");
    const std::string chunk = ReadText(std::string(QORIN_DOCS_SOURCE_DIR) + "/fuzz/luachunk/luachunk.dict");
    for (const char* word : {"\"SetParent\"", "\"Control\"", "\"MouseEnter\"", "\"function\""})
        EXPECT_NE(glue.find(word), std::string::npos) << word;
    EXPECT_NE(chunk.find("\"coroutine.wrap\""), std::string::npos);
    EXPECT_EQ(chunk.find("\"SetParent\""), std::string::npos);
}

} // namespace

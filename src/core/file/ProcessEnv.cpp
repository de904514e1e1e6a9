#include "core/file/ProcessEnv.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

namespace processenv_detail {

struct EnvTable {
    std::mutex mutex;
    std::map<std::string, std::int32_t> values;
    bool haveArguments = false;
    std::vector<std::string> arguments;
};

EnvTable& Table()
{
    static EnvTable table;
    return table;
}

std::string ProcessName(const char* name)
{
    return std::string(name) + "_" + std::to_string(getpid());
}

void AppendQuoted(std::string& line, const std::string& argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        line += argument;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"')
            line.append(backslashes * 2 + 1, '\\');
        else
            line.append(backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}

} // namespace processenv_detail

using namespace processenv_detail;

std::int32_t GetProcessEnvInt(const char* name)
{
    if (name == nullptr) return 0;
    EnvTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto it = table.values.find(ProcessName(name));
    return it == table.values.end() ? 0 : it->second;
}

bool SetProcessEnvInt(const char* name, std::int32_t value)
{
    if (name == nullptr) return false;
    EnvTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.values[ProcessName(name)] = value;
    return true;
}

void ResetProcessEnvInts()
{
    EnvTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.values.clear();
}

void SetCommandLineArguments(int argc, const char* const* argv)
{
    EnvTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.arguments.clear();
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i)
        table.arguments.emplace_back(argv[i]);
    table.haveArguments = true;
}

RefString JoinCommandLine(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
        if (i > 0) line += ' ';
        AppendQuoted(line, argv[i]);
    }
    return RefString::FromChars(line.data(), static_cast<std::uint32_t>(line.size()));
}

RefString GetCommandLineText()
{
    std::vector<std::string> arguments;
    {
        EnvTable& table = Table();
        std::lock_guard<std::mutex> lock(table.mutex);
        if (table.haveArguments) arguments = table.arguments;
    }
    if (arguments.empty()) {
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t start = 0;
        while (start < all.size()) {
            std::size_t end = all.find('\0', start);
            if (end == std::string::npos) end = all.size();
            arguments.emplace_back(all, start, end - start);
            start = end + 1;
        }
    }
    std::vector<const char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(a.c_str());
    return JoinCommandLine(static_cast<int>(argv.size()), argv.data());
}

// An extra resource set loaded beside the open default set: the data-file cache opens the
// set's archives by the set's name, lists their files for the server, takes the server's
// answer (accepted: the archives join the open ones) and unloads the set again.
//
// The default set and a set "beta" are built once per process in a scratch folder. Input: a
// byte whose bit 0 says the set's name comes next as a framed part (else "beta") and whose
// next bits pick which of beta's archives the rest of the input replaces (an empty rest keeps
// the built file), then the server's answer flag byte, then the archive's bytes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/client/datfile/CLCacheMessages.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/datfile/ArchiveBuilder.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/resourceset/ResourceSetFolder.h"

namespace {

// Makes the file at path hold bytes, writing only the blocks that differ: the cache rewrites
// a few header blocks of every archive it opens, and writing the folder's archives whole (a
// megabyte each) for every input was most of the target's time.
void RestoreFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || static_cast<std::size_t>(info.st_size) != bytes.size())
        fuzzsupport::Check(::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0);
    constexpr std::size_t kBlock = 65536;
    static std::vector<std::uint8_t> block(kBlock);
    for (std::size_t at = 0; at < bytes.size(); at += kBlock) {
        const std::size_t length = std::min(kBlock, bytes.size() - at);
        const ssize_t got = ::pread(fd, block.data(), length, static_cast<off_t>(at));
        if (got == static_cast<ssize_t>(length) && std::memcmp(block.data(), bytes.data() + at, length) == 0) continue;
        fuzzsupport::Check(::pwrite(fd, bytes.data() + at, length, static_cast<off_t>(at)) == static_cast<ssize_t>(length));
    }
    ::close(fd);
}

struct ResourceSetFolder {
    struct File {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };

    ResourceSetFolder()
    {
        fuzzsupport::BuildResourceSets(scratch.Path());
        // The first open of both sets adds the compound archives' extent files; they are part of
        // the folder every input starts from, so that no input pays for making them again.
        dbtest::EnsureEngineRegistry();
        clcachetest::RecordingServices services;
        auto* cache = new CLCache(&services);
        if (cache->Init(clcachetest::ParamsFor(scratch.Path()))) cache->LoadResourceSet("beta");
        cache->Release();
        for (const auto& entry : std::filesystem::directory_iterator(scratch.Path()))
            files.push_back({entry.path().filename().string(), fuzzsupport::ReadWholeFile(entry.path())});
        std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.name < b.name; });
        for (std::size_t i = 0; i < files.size(); ++i)
            if (files[i].name.rfind("client_beta_", 0) == 0) betaFiles.push_back(i);
    }
    // Every input starts from the files as built: what an earlier open wrote (journals, flags,
    // an earlier input's archive) goes.
    void Restore(std::size_t replaced, std::span<const std::uint8_t> archive)
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.Path())) {
            const std::string name = entry.path().filename().string();
            if (std::none_of(files.begin(), files.end(), [&name](const File& f) { return f.name == name; }))
                std::filesystem::remove_all(entry.path(), ignored);
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            const File& file = files[i];
            const bool fromInput = i == replaced && !archive.empty();
            RestoreFile(scratch.File(file.name), fromInput ? archive : std::span<const std::uint8_t>(file.bytes));
        }
    }
    fuzzsupport::ScratchFolder scratch;
    datfiletest::Deterministic deterministic;
    std::vector<File> files;
    std::vector<std::size_t> betaFiles;
};

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(resourceset)(const uint8_t* data, size_t size)
{
    // Destroyed at exit, which removes the folder.
    static ResourceSetFolder built;
    ResourceSetFolder* folder = &built;
    dbtest::EnsureEngineRegistry();
    if (folder->betaFiles.empty()) return 0;
    fuzzsupport::FuzzInput input(data, size);
    const std::uint8_t mode = input.Byte();
    const std::string name = (mode & 1) != 0 ? input.PartString() : std::string("beta");
    const std::size_t replaced = folder->betaFiles[(mode >> 1) % folder->betaFiles.size()];
    const std::uint8_t answer = input.Byte();
    folder->Restore(replaced, input.Rest());

    clcachetest::RecordingServices services;
    auto* cache = new CLCache(&services);
    if (cache->Init(clcachetest::ParamsFor(folder->scratch.Path()))) {
        if (cache->LoadResourceSet(name) == 0 && !cache->GetExtraSetName().empty()) {
            auto* reply = new CLExtraSetStateMessage();
            reply->flag = answer;
            cache->HandleMessage(reply);
            reply->Release();
        }
        cache->UnloadResourceSet(name);
        clcachetest::DrainCache(*cache, 50);
    }
    cache->Release();
    return 0;
}

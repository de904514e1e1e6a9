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
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/client/datfile/CLCacheMessages.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/datfile/ArchiveBuilder.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/resourceset/ResourceSetFolder.h"

namespace {

struct ResourceSetFolder {
    ResourceSetFolder()
    {
        fuzzsupport::BuildResourceSets(scratch.Path());
        for (const auto& entry : std::filesystem::directory_iterator(scratch.Path()))
            files.push_back({entry.path().filename().string(), fuzzsupport::ReadWholeFile(entry.path())});
        std::sort(files.begin(), files.end());
        for (std::size_t i = 0; i < files.size(); ++i)
            if (files[i].first.rfind("client_beta_", 0) == 0) betaFiles.push_back(i);
    }
    // Every input starts from the files as built: what an earlier open wrote (journals, flags)
    // goes.
    void Restore(std::size_t replaced, std::span<const std::uint8_t> archive) const
    {
        std::filesystem::remove_all(scratch.Path());
        std::filesystem::create_directories(scratch.Path());
        for (std::size_t i = 0; i < files.size(); ++i)
            fuzzsupport::WriteWholeFile(scratch.File(files[i].first),
                                        i == replaced && !archive.empty() ? archive : std::span<const std::uint8_t>(files[i].second));
    }
    fuzzsupport::ScratchFolder scratch;
    datfiletest::Deterministic deterministic;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    std::vector<std::size_t> betaFiles;
};

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(resourceset)(const uint8_t* data, size_t size)
{
    // Destroyed at exit, which removes the folder.
    static ResourceSetFolder built;
    const ResourceSetFolder* folder = &built;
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

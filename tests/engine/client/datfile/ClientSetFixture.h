// A directory of client_*.dat sets for the data-file cache's tests: every non-optional kind
// of a resource set (six global kinds, three region kinds per region, one language file per
// language), with the general file holding the master DID map, the selector-7 map with the
// enumerations 74 (languages) and 140 (resource sets), the region list (key 76) and the
// substitution table, plus whatever objects a test adds.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/client/datfile/CLCache.h"
#include "engine/shared/datfile/ArchiveBuilder.h"
#include "net/message/DictionaryCompressor.h"

namespace clcachetest {

inline constexpr DID kMasterMap = 0x28000000;
inline constexpr DID kEnumSelectorMap = 0x28000007;
inline constexpr DID kRegionMap = 0x28000076;
// The mapped-object map (master selector 15) a layout's object map entries are written into.
inline constexpr std::uint32_t kObjectMapSelector = 15;
inline constexpr DID kObjectMap = 0x2800000F;
inline constexpr DID kLanguageEnum = 0x23000001;
inline constexpr DID kResourceSetEnum = 0x23000002;
// The day length of the start-up set's game clock, in seconds.
inline constexpr float kClientDayLength = 240.0f;
inline constexpr DID kSubstitutionTable = 0x0E100009;
inline constexpr std::uint32_t kEnglish = 1;
inline constexpr std::uint32_t kFrench = 2;
inline constexpr std::uint32_t kGerman = 4;

struct ClientSetLayout {
    std::string name;         // "" or "default" for the default set
    std::uint32_t index = 0;  // the resource-set index its files carry
    std::vector<std::uint32_t> regions = {1};
    std::vector<std::uint32_t> languages = {kEnglish};
    bool withEnumerations = true; // the general file carries the maps and enumerations
    bool highres = false;
    std::vector<datfiletest::BuildFile> generalFiles; // extra files of the general kind
    std::vector<datfiletest::BuildFile> gameLogicFiles; // extra files of client_gamelogic
    std::vector<datfiletest::BuildFile> cellFiles;    // extra files of client_cell_1
    std::vector<datfiletest::BuildFile> mapFiles;     // extra files of client_map_1 (block attribute tables)
    std::vector<datfiletest::BuildFile> meshFiles;    // extra files of client_mesh
    std::vector<datfiletest::BuildFile> animFiles;    // extra files of client_anim
    std::vector<datfiletest::BuildFile> surfaceFiles; // extra files of client_surface
    std::vector<datfiletest::BuildFile> soundFiles;   // extra files of client_sound
    std::vector<datfiletest::BuildFile> localFiles;   // extra files of every language file
    // Loose files beside the archives, by their path below the set's directory ("/" separated).
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> looseFiles;
    // The names of enumeration 74 (language value -> name); a language file is named after
    // its language's entry.
    std::vector<std::pair<std::uint32_t, std::string>> languageNames = {
        {kEnglish, "English"}, {kFrench, "French"}, {3, "Bad/Name"}, {kGerman, "German"}};
    // Extra entries of the master DID map (map selector -> DID of its map).
    std::vector<std::pair<std::uint32_t, DID>> masterEntries;
    // Extra entries of the enumeration map (selector 7): an enumeration's key and its object.
    std::vector<std::pair<std::uint32_t, DID>> enumEntries;
    // Entries of the mapped-object map (master selector 15), which several users share: written
    // once, so no user's entries hide another's.
    std::vector<std::pair<std::uint32_t, DID>> objectMapEntries;
    // The data-pack game versions the files are stamped with (global and region files,
    // language files), and whether the general file names the master map in its header.
    std::int32_t gameVersion = 7;
    std::int32_t languageGameVersion = 7;
    bool masterInHeader = false;
};

// The file name of a kind row for a set ("client_" + set + "_" + kind + suffix).
std::string FileName(const ClientSetLayout& set, const char* kind, const std::string& suffix);
// Builds every file of the set in directory; false (with a gtest failure) when one fails.
bool BuildClientSet(const std::string& directory, const ClientSetLayout& set);
// A stored DID map of the given content (type 73) as a build file.
datfiletest::BuildFile DIDMapFile(DID did, const std::vector<std::pair<std::uint32_t, DID>>& dids,
                                  const std::vector<std::pair<std::uint32_t, std::string>>& texts = {});

// A stored data-type-1 object holding a compression dictionary (the link DID names the one to
// use instead), as a build file of the general kind.
datfiletest::BuildFile DictionaryFile(DID did, const DictionaryData& data, DID link);

// The layout the client itself opens at start-up: the set "default" with region 1 and the
// client's default language (2, "English"), stamped with the versions the client supports,
// the master map named in the general file's header, and the text-data root (key 11 of map
// 18, a language grammar record) in the language file, and the game clock's calendar (key
// 150 of the mapped-object map, a day of dayLength seconds).
ClientSetLayout ClientStartupLayout(float dayLength = kClientDayLength);

// Parameters for the cache over the directory (versions not compared: the builder stamps its
// own game version).
CLCacheInitParams ParamsFor(const std::string& directory, std::uint32_t language = kEnglish);

// Services that record instead of acting.
class RecordingServices : public CLCacheServices {
public:
    void ReportClientError(std::uint32_t code, const std::u16string& name) override
    {
        errors.push_back(code);
        errorNames.push_back(name);
    }
    void ImmediateExit(int code) override { exitCodes.push_back(code); }
    HRESULT Send(NetMessage* message, const MessageSendOptions& options) override;
    bool IsLanguageListed(std::uint32_t key, std::uint32_t language) override
    {
        return key == listKey && (language == kEnglish || language == kFrench);
    }
    void PublishResourceSetProperties(const BitSet& wanted, const BitSet& loaded) override
    {
        ++publishCount;
        lastWanted = wanted;
        lastLoaded = loaded;
    }

    // The packed bytes of every message sent, with its type id.
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> sent;
    std::vector<std::uint32_t> errors;
    std::vector<std::u16string> errorNames;
    std::vector<int> exitCodes;
    std::uint32_t listKey = 0x77;
    std::uint32_t publishCount = 0;
    BitSet lastWanted;
    BitSet lastLoaded;
};

// Collects log lines of the cache while alive.
class CacheLogCapture {
public:
    CacheLogCapture();
    ~CacheLogCapture();
    bool Has(const std::string& text) const { return lines.find(text) != std::string::npos; }
    std::string lines;
};

// Runs the cache's per-frame completion until nothing is in flight (bounded).
bool DrainCache(ThreadedDBCache& cache, int maxFrames = 2000);

} // namespace clcachetest

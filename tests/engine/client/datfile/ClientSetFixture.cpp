/*
 * Turns a ClientSetLayout into archives on disk and supplies the helpers that tests use around
 * them. BuildClientSet copies the layout's general files, adds the maps and enumerations that link
 * them, then writes the general, global, region, loose and language files in that order, stopping
 * at the first failure. ClientStartupLayout just fills in a layout, so its result still has to go
 * through BuildClientSet before a cache can open it. The remaining helpers record sent messages
 * and log text, or pump a cache until its work is done.
 */
#include "ClientSetFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "core/serialize/SharedBuffer.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "net/message/NetMessage.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/gametime/GameTime.h"
#include "engine/shared/script/run/DBScriptChannels.h"
#include "engine/shared/stringtable/db/StringTableDatabase.h"

namespace clcachetest {

namespace {

bool IsDefault(const std::string& name) { return name.empty() || name == "default"; }

// Gives the file version 38, whereas DictionaryFile leaves the version at BuildFile's default.
datfiletest::BuildFile FileOf(DID did, std::vector<std::uint8_t> bytes)
{
    datfiletest::BuildFile file;
    file.id = did;
    file.bytes = std::move(bytes);
    file.version = 38;
    return file;
}

// Scope is 1 for general and global files, 2 for region files and 3 for language files. The low
// number is 0 for scope 1 and otherwise the region or language, so files of the same kind get
// different ids.
bool Build(const std::string& directory, const std::string& name, std::uint32_t scope, std::uint32_t setNumber,
           std::uint32_t index, std::uint32_t low, std::vector<datfiletest::BuildFile> files,
           std::int32_t gameVersion = 7, std::uint32_t headerUserWord = 0)
{
    datfiletest::BuildOptions options;
    options.dataFileId = DataFileId::Make(scope, setNumber, index, low);
    options.gameVersion = gameVersion;
    options.headerUserWord = headerUserWord;
    // Two fixtures that pick one id would leave the archive holding only one of them, and the
    // other's element silently built from the wrong file.
    std::set<std::uint32_t> ids;
    // A repeated id makes insert report false, which fails the test but does not stop the build or
    // change the returned value.
    for (const datfiletest::BuildFile& file : files)
        EXPECT_TRUE(ids.insert(file.id).second) << name << " holds two files of id 0x" << std::hex << file.id;
    PDISKERR code = 0;
    const bool ok = datfiletest::BuildArchive(directory, name, files, options, &code);
    EXPECT_TRUE(ok) << name << " code " << code;
    return ok;
}

// The first screen's layout: a panel holding a text, a button and one registered game class (a
// query panel of class 0x10000027), a text entry dialog beside it and a survey window below.
std::vector<std::uint8_t> FirstScreenLayout(DID did)
{
    auto* layout = static_cast<LayoutDesc*>(LayoutDesc::Create());
    layout->SetDID(did);
    // A child's position fits its parent when counted from the parent's corner: the dialog starts
    // at y 70 and is 70 high, and its button at y 45 with height 20 ends at 65.
    auto element = [](UIElementID id, std::uint32_t type, std::int32_t x, std::int32_t y, std::int32_t w,
                      std::int32_t h) {
        ElementDesc desc;
        desc.elementId = id;
        desc.type = type;
        desc.x = x;
        desc.y = y;
        desc.width = w;
        desc.height = h;
        return desc;
    };
    ElementDesc panel = element(0x10000001, 14, 0, 0, 200, 60);
    panel.AddChild(element(0x10000002, 16, 10, 10, 120, 20));
    panel.AddChild(element(0x10000003, 9, 10, 35, 80, 20));
    panel.AddChild(element(0x10000004, 0x10000027, 150, 10, 20, 20));
    // The children are added first, so the layout receives a complete element even if AddElement
    // takes a copy.
    layout->AddElement(panel);
    // A text entry dialog (class 0x1000008F) with its input box, cost label and submit button.
    ElementDesc dialog = element(0x10000010, 0x1000008F, 0, 70, 200, 70);
    dialog.AddChild(element(0x100001FE, 16, 10, 5, 120, 20));
    dialog.AddChild(element(0x10000200, 16, 10, 25, 120, 20));
    dialog.AddChild(element(0x10000202, 9, 10, 45, 80, 20));
    layout->AddElement(dialog);
    // A survey window (class 0x10000077) around its web view (class 12) and close button.
    ElementDesc survey = element(0x10000020, 0x10000077, 0, 150, 200, 100);
    survey.AddChild(element(0x10000208, 12, 5, 5, 190, 70));
    survey.AddChild(element(0x10000209, 9, 5, 78, 60, 20));
    layout->AddElement(survey);
    // The bytes have to be written before Release, which gives up this function's reference to the
    // layout.
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*layout);
    layout->Release();
    return bytes;
}

} // namespace

std::string FileName(const ClientSetLayout& set, const char* kind, const std::string& suffix)
{
    // The default set has no name part: kind "general" gives "client_general.dat", while a set
    // named "beta" gives "client_beta_general.dat". The suffix carries the region or language
    // along with the extension.
    return std::string("client_") + (IsDefault(set.name) ? std::string() : set.name + "_") + kind + suffix;
}

datfiletest::BuildFile DIDMapFile(DID did, const std::vector<std::pair<std::uint32_t, DID>>& dids,
                                  const std::vector<std::pair<std::uint32_t, std::string>>& texts)
{
    dbtest::DIDMapContent content;
    content.dids1 = dids;
    content.texts1 = texts;
    return FileOf(did, dbtest::WriteDIDMap(did, content));
}

bool BuildClientSet(const std::string& directory, const ClientSetLayout& set)
{
    // A copy, because the layout is const and the generated maps are appended to the caller's
    // files. Those files must not use the ids of the generated ones, or Build reports a duplicate.
    std::vector<datfiletest::BuildFile> general = set.generalFiles;
    if (set.withEnumerations) {
        std::vector<std::pair<std::uint32_t, DID>> master = {{7, kEnumSelectorMap}};
        master.insert(master.end(), set.masterEntries.begin(), set.masterEntries.end());
        // The selector and the map file are added together, so the master map never points at an
        // object map that was not written. This must come before the master map is serialized
        // below.
        if (!set.objectMapEntries.empty()) {
            master.push_back({kObjectMapSelector, kObjectMap});
            general.push_back(DIDMapFile(kObjectMap, set.objectMapEntries));
        }
        general.push_back(DIDMapFile(kMasterMap, master));
        // The caller's enumerations follow these three fixed keys in the same map, so enumEntries
        // should use other keys.
        std::vector<std::pair<std::uint32_t, DID>> enumerations = {
            {74, kLanguageEnum}, {140, kResourceSetEnum}, {76, kRegionMap}};
        enumerations.insert(enumerations.end(), set.enumEntries.begin(), set.enumEntries.end());
        general.push_back(DIDMapFile(kEnumSelectorMap, enumerations));
        std::vector<std::pair<std::uint32_t, DID>> regionEntries;
        // Region 1 is listed as 0x28100001. Nothing is written here under that id; a test that
        // needs the object supplies it in generalFiles.
        for (std::uint32_t region : set.regions) regionEntries.push_back({region, 0x28100000u + region});
        general.push_back(DIDMapFile(kRegionMap, regionEntries));
        dbtest::EnumMapperContent languages;
        languages.names = set.languageNames;
        general.push_back(FileOf(kLanguageEnum, dbtest::WriteEnumMapper(kLanguageEnum, languages)));
        dbtest::EnumMapperContent sets;
        sets.names = {{1, "default"}, {2, "beta"}, {3, "gamma"}};
        general.push_back(FileOf(kResourceSetEnum, dbtest::WriteEnumMapper(kResourceSetEnum, sets)));
        general.push_back(FileOf(kSubstitutionTable, dbtest::WriteSubstitutionTable(kSubstitutionTable, {})));
    }
    // With masterInHeader set, the header names kMasterMap, so withEnumerations must be on or the
    // layout's own files must include that map.
    if (!Build(directory, FileName(set, "general", ".dat"), 1, 3, set.index, 0, general, set.gameVersion,
               set.masterInHeader ? kMasterMap : 0))
        return false;
    // The number goes into the archive's data file id and also selects the extra files below, so a
    // new row needs a matching case there.
    const struct {
        const char* kind;
        std::uint32_t number;
    } globals[] = {{"gamelogic", 1}, {"anim", 4}, {"mesh", 2}, {"sound", 7}, {"surface", 9}};
    // The deduced return type is a plain vector, so each call returns a copy and the layout's
    // lists stay intact. A number without a case gives an empty archive.
    const auto extraFiles = [&](std::uint32_t number) {
        switch (number) {
        case 1: return set.gameLogicFiles;
        case 2: return set.meshFiles;
        case 4: return set.animFiles;
        case 7: return set.soundFiles;
        case 9: return set.surfaceFiles;
        default: return std::vector<datfiletest::BuildFile>();
        }
    };
    for (const auto& row : globals)
        if (!Build(directory, FileName(set, row.kind, ".dat"), 1, row.number, set.index, 0, extraFiles(row.number),
                   set.gameVersion))
            return false;
    if (set.highres && !Build(directory, FileName(set, "highres", ".dat"), 1, 8, set.index, 0, {}, set.gameVersion))
        return false;
    // The extra cell and map files go into region 1 only; other regions get empty archives. For
    // region 2 the names end in "_2.dat" and the low id number is 2.
    for (std::uint32_t region : set.regions) {
        const std::string suffix = "_" + std::to_string(region) + ".dat";
        if (!Build(directory, FileName(set, "cell", suffix), 2, 3, set.index, region,
                   region == 1 ? set.cellFiles : std::vector<datfiletest::BuildFile>(), set.gameVersion))
            return false;
        if (!Build(directory, FileName(set, "map", suffix), 2, 10, set.index, region,
                   region == 1 ? set.mapFiles : std::vector<datfiletest::BuildFile>(), set.gameVersion))
            return false;
        if (!Build(directory, FileName(set, "kynpath", suffix), 2, 13, set.index, region, {}, set.gameVersion))
            return false;
    }
    for (const auto& [name, bytes] : set.looseFiles) {
        const std::filesystem::path path = std::filesystem::path(directory) / name;
        std::error_code error;
        // A directory that already exists is not an error here, so several loose files can share a
        // folder.
        std::filesystem::create_directories(path.parent_path(), error);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing before the check flushes the stream, so a write that fails late still shows up
        // in its state.
        out.close();
        EXPECT_TRUE(!error && out) << path;
        if (error || !out) return false;
    }
    // The name is looked up by value, and the last matching entry wins. With the default names,
    // language 2 gives "client_local_French.dat"; a language without an entry leaves the name part
    // empty. Each language file receives the same localFiles.
    for (std::uint32_t language : set.languages) {
        std::string name;
        for (const auto& [value, text] : set.languageNames)
            if (value == language) name = text;
        if (!Build(directory, FileName(set, "local", "_" + name + ".dat"), 3, 3, set.index, language, set.localFiles,
                   set.languageGameVersion))
            return false;
    }
    return true;
}

ClientSetLayout ClientStartupLayout(float dayLength)
{
    constexpr std::uint32_t kClientDefaultLanguage = 2;
    constexpr DID kTextDataMap = 0x28000018;
    constexpr DID kGrammar = 0x58000000;
    ClientSetLayout set;
    set.languages = {kClientDefaultLanguage};
    // Replaces the whole default list, in which value 2 is "French". The start-up language file is
    // therefore "client_local_English.dat".
    set.languageNames = {{kClientDefaultLanguage, "English"}};
    constexpr DID kLayoutMap = 0x28000019;
    constexpr DID kFirstScreenLayout = 0x22000001;
    constexpr DID kDefaultChannels = 0x43001001;
    // Each object is reached in steps: selector 18 leads to the text-data map, whose key 11 gives
    // the grammar; selector 4 leads to the layout map, whose key 1 gives the first screen. The
    // maps go into the general file, while both targets go into the language file.
    set.masterEntries = {{18, kTextDataMap}, {4, kLayoutMap}};
    set.generalFiles.push_back(DIDMapFile(kTextDataMap, {{11, kGrammar}}));
    set.generalFiles.push_back(DIDMapFile(kLayoutMap, {{1, kFirstScreenLayout}}));
    // Layouts are kept in the language file.
    set.localFiles.push_back(FileOf(kFirstScreenLayout, FirstScreenLayout(kFirstScreenLayout)));
    // The default script channel set: one exclusive channel for the start-up script (key 5).
    set.objectMapEntries.push_back({kDefaultScriptChannelsKey, kDefaultChannels});
    // Lives on the stack, so it has no Release, unlike the calendar and the grammar, which are
    // created on the heap.
    DBScriptChannels channels(kDefaultChannels);
    channels.AddChannel(1).scripts.Insert(5u, DBScriptChannels::ScriptInfo{10, false});
    set.gameLogicFiles.push_back(FileOf(kDefaultChannels, dbtest::WriteObject(channels)));
    // The game clock's calendar (key 150): by default a four-minute day, so a run sees the light
    // move.
    constexpr DID kGameTimeDesc = 0x35000001;
    set.objectMapEntries.push_back({GameTime::kDescKey, kGameTimeDesc});
    auto* calendar = new GameTimeDesc(kGameTimeDesc);
    calendar->dayLength = dayLength;
    calendar->daysPerYear = 360;
    set.generalFiles.push_back(FileOf(kGameTimeDesc, dbtest::WriteObject(*calendar)));
    calendar->Release();
    auto* grammar = static_cast<LanguageGrammarObject*>(LanguageGrammarObject::Create());
    grammar->SetDID(kGrammar);
    grammar->defaultRadix = 10;
    grammar->digits = u"0123456789";
    set.localFiles.push_back(FileOf(kGrammar, dbtest::WriteObject(*grammar)));
    grammar->Release();
    // Read from the cache code at run time, so the set follows the client's versions instead of
    // the layout's default of 7.
    set.gameVersion = CLCache::Versions().gameGlobal;
    set.languageGameVersion = CLCache::Versions().gameLanguage;
    set.masterInHeader = true;
    return set;
}

// The region is fixed at 1, so the set must contain region 1 unless the test changes the returned
// parameters.
CLCacheInitParams ParamsFor(const std::string& directory, std::uint32_t language)
{
    CLCacheInitParams params;
    params.searchPath = directory;
    params.language = language;
    params.region = 1;
    params.ignoreGameVersion = true;
    return params;
}

// Copies the packed bytes into its own vector before giving up the message, so the record outlives
// it. Callers hand over their reference and must not use the message afterwards.
HRESULT RecordingServices::Send(NetMessage* message, const MessageSendOptions&)
{
    BufferSlice packed;
    message->GetPackedData(packed, false);
    sent.push_back({message->GetTypeId(), std::vector<std::uint8_t>(packed.GetData(), packed.GetData() + packed.GetLength())});
    message->Release();
    return S_OK;
}

CacheLogCapture::CacheLogCapture()
{
    // The hook holds a pointer to this object, so the capture must stay where it is until its
    // destructor clears the hook.
    SetCLCacheLogHook([this](int, const std::string& text) { lines += text; });
}

CacheLogCapture::~CacheLogCapture() { SetCLCacheLogHook(nullptr); }

// Sleeps 1 ms after each frame that still has work in flight, so the default limit waits at least
// about two seconds before giving up with false. A limit of 0 returns false without touching the
// cache.
bool DrainCache(ThreadedDBCache& cache, int maxFrames)
{
    for (int frame = 0; frame < maxFrames; ++frame) {
        cache.Update(nullptr, 0);
        if (cache.InFlight() == 0) {
            // One more pass lets the cache handle anything that completed after the previous
            // Update and before the count was read.
            cache.Update(nullptr, 0);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The two header records, the link DID, the format value and the length-prefixed node data.
datfiletest::BuildFile DictionaryFile(DID did, const DictionaryData& data, DID link)
{
    // 44 bytes hold two 16-byte stamps and three 4-byte words; the node data is appended after
    // them.
    std::vector<std::uint8_t> bytes(44);
    DatStamp::FromGuid(data.formatId).Store(bytes.data());
    DatStamp::FromGuid(data.dictionaryId).Store(bytes.data() + 16);
    const std::uint32_t words[3] = {link, data.version, data.nodeData.GetLength()};
    // Writes each word low byte first, whatever the host's byte order: link 0x0E010020 becomes 20
    // 00 01 0e at offsets 32 to 35. The length lands at offset 40 and must equal the number of
    // bytes appended below.
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 4; ++b) bytes[32 + i * 4 + b] = static_cast<std::uint8_t>(words[i] >> (8 * b));
    bytes.insert(bytes.end(), data.nodeData.GetData(), data.nodeData.GetData() + data.nodeData.GetLength());
    datfiletest::BuildFile file;
    file.id = did;
    file.bytes = std::move(bytes);
    return file;
}

} // namespace clcachetest

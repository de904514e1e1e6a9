/*
 * Builds the game's application object on top of the engine's Client: the constructor settles the
 * neighbours and the preferences path, the options fill fields, and logon and keymap code reads
 * those later. The neighbours also supply the logon codecs, each a counted wrapper that lets the
 * logon record carry a dictionary compressor. Most overrides lean on Client at a chosen moment:
 * ApplyOption and PrepareLogonParameters go on only when the base call succeeded, while
 * ValidateOptions checks its own fields first. The preferences path also decides where the default
 * keymap is read and written, and SaveKeymap does nothing until InitKeymap has run.
 */
#include "game/client/app/gmClient.h"

#include "core/ports/PortOverrides.h"
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <typeinfo>
#include <vector>

#include "core/file/FileSystem.h"
#include "core/file/PathText.h"
#include "core/log/LogSystem.h"
#include "engine/client/cinputmap/ImeComposition.h"
#include "engine/client/datfile/DataFileDictionarySource.h"
#include "core/version/CompatibilityVersion.h"
#include "game/client/notice/GameServerEventRegistration.h"
#include "platform/fs/KnownFolders.h"
#include "shell/prefs/UserDataFolder.h"

namespace {

// A connection codec as the logon record carries it: its identifier is the dictionary id, and
// it answers for the compressor itself, which the network layer's record takes.
class LogonCodecObject final : public IGameDataObject {
public:
    // Takes the caller's reference to the compressor.
    explicit LogonCodecObject(DictionaryCompressor* compressor) : m_compressor(compressor) {}

    // A request for the compressor is answered by the compressor itself, so the pointer handed out
    // is counted there and not on this wrapper. Only IID_Base returns the wrapper and raises its
    // own count.
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_DictionaryCompressor) return m_compressor->QueryInterface(iid, out);
        if (iid == IID_Base) {
            AddRef();
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override
    {
        // The count is kept in a local because the member is gone after the delete. The atomic
        // decrement lets just one caller see zero.
        const std::uint32_t left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    std::array<std::uint8_t, 16> GetIdentifier() override { return m_compressor->GetDictionaryId()->ToBytes(); }

private:
    // Private, so that Release is the way to destroy the object. It gives back the compressor
    // reference that the constructor took over.
    ~LogonCodecObject() override { m_compressor->Release(); }

    DictionaryCompressor* m_compressor;
    // Starts at one: the creator owns the first reference without calling AddRef and has to
    // Release it.
    std::atomic<std::uint32_t> m_references{1};
};

// The neighbours the game's client has of its own: the input method's option, the
// compatibility version the logon names and the connection codecs of the data files.
class GameClientNeighbours final : public ClientNeighbours {
public:
    void RegisterInputMethodFlag() override { RegisterImeOption(); }
    RefString GetNetworkCompatibilityVersion() override { return GetCompatibilityVersion(nullptr); }
    IGameDataObject* FindMappedObject(std::uint32_t id) override { return CreateLogonCodec(id); }
    INetworkObject* GetNetworkObject() override
    {
        Client* client = Client::Get();
        // Without an application object there are no services to ask, so callers must be ready for
        // null.
        return client != nullptr ? client->Services().GetNetworkObject() : nullptr;
    }
};

GameClientNeighbours& GameNeighbours()
{
    // Built on the first call and kept until the program ends, so the plain pointer that gmClient
    // passes to SetNeighbours needs no owner.
    static GameClientNeighbours neighbours;
    return neighbours;
}

} // namespace

// The caller receives the wrapper's single reference and must Release it, as
// PrepareLogonParameters does.
IGameDataObject* CreateLogonCodec(std::uint32_t key)
{
    DataFileDictionarySource dictionaries;
    DictionaryCompressor* compressor = nullptr;
    // The pointer is tested as well as the result, because the wrapper uses its compressor without
    // a null test.
    if (!CreateMappedDictionaryCompressor(dictionaries, key, &compressor) || compressor == nullptr) return nullptr;
    return new LogonCodecObject(compressor);
}

bool IsGameClientNeighbours(const ClientNeighbours& neighbours)
{
    // Compares the dynamic class, not the instance. The class is local to this source, so other
    // code has to ask through this function.
    return typeid(neighbours) == typeid(GameClientNeighbours);
}

PortMethods GameClientNeighboursMethods(const ClientNeighbours& installed)
{
    using Owner = GameClientNeighbours;
    using Port = ClientNeighbours;
    // The rows cover inherited and overridden methods alike: of these nine, GameClientNeighbours
    // overrides four. A new method of the interface needs its own row to be reported.
    return MethodsByInstalled(WhichIsInstalled<Owner>(installed),
                              {
                                  QORIN_PORT_METHOD(Owner, Port, SetDisplaySafeSettings),
                                  QORIN_PORT_METHOD(Owner, Port, SetRenderSafeSettings),
                                  QORIN_PORT_METHOD(Owner, Port, GetNetworkCompatibilityVersion),
                                  QORIN_PORT_METHOD(Owner, Port, GetCacheVersionStamp),
                                  QORIN_PORT_METHOD(Owner, Port, FindMappedObject),
                                  QORIN_PORT_METHOD(Owner, Port, GetNetworkObject),
                                  QORIN_PORT_METHOD(Owner, Port, SetAccountTicketProperty),
                                  QORIN_PORT_METHOD(Owner, Port, FireTicketChanged),
                                  QORIN_PORT_METHOD(Owner, Port, RegisterInputMethodFlag),
                              });
}

gmClient::gmClient() : m_replayBuffer(std::make_unique<MessageReplayBuffer>())
{
    ClientNeighbours* programNeighbours = Services().GetClientNeighbours();
    // Neighbours supplied by the program win over the game's own. One of the two must be set here,
    // since PrepareLogonParameters uses m_neighbours without a null test.
    SetNeighbours(programNeighbours != nullptr ? programNeighbours : &GameNeighbours());
    ChoosePreferencesPath();
    // The server notice decoders and the event messages the server sends are known from
    // here on.
    RegisterGameServerEventHandlers();
}

gmClient::~gmClient()
{
    // This comes before the reset because the replay buffer has to exist to unsubscribe itself.
    UnsubscribeGameListeners();
    m_replayBuffer.reset();
}

void gmClient::ChoosePreferencesPath()
{
    RefString directory;
    if (GetCurrentDirectoryPath(directory, true)) {
        RefString inWorkingDirectory = directory;
        PathAppend(inWorkingDirectory, kPreferencesFileName);
        // Only a file that already exists is taken from the working directory; otherwise the
        // search moves on to the user's folder.
        if (CheckFileAccess(inWorkingDirectory, 0)) {
            m_preferencesPath = inWorkingDirectory;
            return;
        }
    }
    RefString path;
    const std::string userData = GetUserDataFolder();
    // Without a user data folder the path stays empty, so the file name alone becomes the
    // preferences path and GetDefaultKeymapPath finds no directory in it.
    if (!userData.empty()) {
        path = RefString(userData.c_str());
        MakeDirectories(path);
    }
    PathAppend(path, kPreferencesFileName);
    SetPathSeparators(path, false);
    m_preferencesPath = path;
}

void gmClient::MoveLogToUserFolder()
{
    if (LogSystem::Get() == nullptr)
        return;
    LogSink* sink = LogGetFileSink();
    if (sink == nullptr)
        return;
    // Dropping the channel and adding back one sink leaves the file as its only output. The
    // reference held in sink, released at the end, keeps it usable in between.
    LogRemoveChannel(kLogChannelDefault);
    LogAddSink(kLogChannelDefault, sink);
    const std::string state = platform::GetLocalAppDataFolder();
    // With no such folder the channel is still narrowed to the file, which then keeps its present
    // name.
    if (!state.empty()) {
        RefString folder(state.c_str());
        PathAppend(folder, "Qorin");
        MakeDirectories(folder);
        // Only the file-name part: with debug bit 0x800 the sink's name is a full path.
        RefString path = folder;
        PathAppend(path, GetPathFileName(sink->GetFileName()));
        sink->SetFileName(path.CStr());
    }
    sink->Release();
}

void gmClient::RegisterOptions(OptionRegistry& r)
{
    r.AddOption({50, 'u', "user", "<name> : Character Name you would like to play", &m_characterToPlay});
    r.AddOption({50, 'r', "create", "<name> : Character Name you would like to create/play", &m_characterToCreate});
    r.AddOption({50, 0, "keymap",
                 "<file> : Base file for the keymap.  Will also look for <filename>c.extension and "
                 "<filename>s.extension for meta keys",
                 &m_keymapFile});
    // This entry and "loadfile" pass no member to fill: ApplyOption recognises them by name, since
    // their values need splitting or checking first.
    r.AddOption({2, 's', "specify", "<race>,<class> : Race Class pair for a character you would like to create"});
    r.AddOption({2, 0, "loadfile", "<file> : Specify a loadfile for an autogen'd character to run on startup"});
    r.AddOption({50, 'm', "mps", "<monster play session>.wc : Monster Play Session to start with", &m_monsterPlaySession});
    r.AddOption({50, 0, "surveyurl", "<url> : URL to use for quest surveys", &m_surveyUrl});
    r.AddOption({113, 0, "useexiturl", "launch a browser using an exit url", &m_useExitUrl, 1});
    Client::RegisterOptions(r);
}

bool gmClient::ApplyOption(const OptionRecord& record, const RefWString& value)
{
    if (!Client::ApplyOption(record, value))
        return false;
    const RefString text = RefString::FromWideAnsi(value.CStr());
    if (std::strcmp(record.name.CStr(), "specify") == 0) {
        std::vector<RefString> pieces;
        const char* p = text.CStr();
        // Splits at commas and drops empty pieces: "elf,mage" and "elf,,mage" both give two, while
        // "elf," gives one and is refused below.
        while (*p != 0) {
            const char* comma = std::strchr(p, ',');
            const std::size_t length = comma ? static_cast<std::size_t>(comma - p) : std::strlen(p);
            if (length > 0)
                pieces.push_back(RefString::FromChars(p, static_cast<std::uint32_t>(length)));
            if (comma == nullptr)
                break;
            p = comma + 1;
        }
        // Both fields are set only after this test, so a refused value leaves the earlier pair
        // untouched.
        if (pieces.size() != 2)
            return false;
        m_raceName = pieces[0];
        m_className = pieces[1];
    } else if (std::strcmp(record.name.CStr(), "loadfile") == 0) {
        if (!CheckFileAccess(text, 0))
            return false;
        m_loadFile = text;
    }
    return true;
}

RefString gmClient::TakeStartupCharacterName()
{
    // The name has to be picked before the fields are emptied. Race and class are cleared too, so
    // a caller that needs them must read them before this call; a second call returns an empty
    // name.
    RefString name = m_characterToPlay.IsEmpty() ? m_characterToCreate : m_characterToPlay;
    m_characterToPlay = RefString();
    m_characterToCreate = RefString();
    m_raceName = RefString();
    m_className = RefString();
    return name;
}

bool gmClient::ValidateOptions()
{
    // The first missing value decides the message: with neither account nor host, only the account
    // is reported.
    if (m_accountName.IsEmpty()) {
        SetError("You must specify an account name");
        return false;
    }
    if (m_host.IsEmpty()) {
        SetError("You must specify a host name");
        return false;
    }
    return Client::ValidateOptions();
}

bool gmClient::PrepareLogonParameters(shell::LogonParameters& parameters)
{
    if (!Client::PrepareLogonParameters(parameters))
        return false;
    // Only this codec also sets the record's identifier. Either codec may be missing, and the
    // logon still goes ahead without it.
    if (IGameDataObject* object = m_neighbours->FindMappedObject(0x10000002)) {
        parameters.identifier = object->GetIdentifier();
        // Must come before Release, which gives up the one reference this method owns.
        parameters.AddInterface(object);
        object->Release();
    }
    if (IGameDataObject* object = m_neighbours->FindMappedObject(0x10000001)) {
        parameters.AddInterface(object);
        object->Release();
    }
    return true;
}

RefString gmClient::GetDefaultKeymapPath() const
{
    const char* path = m_preferencesPath.CStr();
    std::uint32_t directoryLength = 0;
    // Remembers the length up to and including the last separator: "/home/a/UserPreferences.ini"
    // gives 8, hence "/home/a/". A colon counts too, so "C:prefs.ini" gives "C:".
    for (std::uint32_t i = 0; path[i] != 0; ++i)
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':')
            directoryLength = i + 1;
    RefString result = RefString::FromChars(path, directoryLength);
    if (result.IsEmpty())
        return RefString(kKeymapFileName);
    PathAppend(result, kKeymapFileName);
    return result;
}

bool gmClient::InitKeymap()
{
    if (m_keyMapInput == nullptr) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "gmClient::InitKeymap InitKeymap called but there is no InputManager!");
        return false;
    }
    // Set before any loading, so a keymap that fails to load still leaves SaveKeymap enabled.
    m_keymapInitialized = true;
    m_keyMapInput->ClearKeyMap();
    if (!m_keymapFile.IsEmpty()) {
        // A failure here is only logged. The unreadable mark is left alone, because it concerns
        // the default file that SaveKeymap replaces.
        if (!m_keyMapInput->LoadKeyMap(m_keymapFile))
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmClient::InitKeymap Unable to load key map %s\n",
                             m_keymapFile.CStr());
    } else {
        const RefString path = GetDefaultKeymapPath();
        // A missing default file is normal on a first run and passes silently; only one that
        // exists and fails to load is marked.
        if (CheckFileAccess(path, 0) && !m_keyMapInput->LoadKeyMap(path)) {
            // The player's own file: say so, and keep it from being replaced unseen.
            m_defaultKeymapUnreadable = true;
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmClient::InitKeymap Unable to load key map %s\n",
                             path.CStr());
        }
    }
    // Runs after a failed load as well, so the built-in sets are added whichever way the loading
    // went.
    m_keyMapInput->RebuildActiveBindings();
    for (std::uint32_t id : kBuiltInBindingSets)
        m_keyMapInput->AddBuiltInBindings(id);
    return true;
}

void gmClient::SaveKeymap()
{
    // Without this test, a shutdown before InitKeymap would write a map that was never loaded over
    // the player's file.
    if (m_keyMapInput == nullptr || !m_keymapInitialized)
        return;
    const RefString path = GetDefaultKeymapPath();
    if (m_defaultKeymapUnreadable) {
        RefString kept = path;
        kept.Append(".bad");
        // The rename has to precede SaveKeyMap, which writes to the same path.
        if (std::rename(path.CStr(), kept.CStr()) == 0)
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "gmClient::SaveKeymap The unreadable key map was kept as %s\n", kept.CStr());
        // Cleared so that a later save does not move the newly written map over the kept copy.
        m_defaultKeymapUnreadable = false;
    }
    m_keyMapInput->SaveKeyMap(path);
}

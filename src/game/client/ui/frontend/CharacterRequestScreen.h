// The character request screen (0x10000012): gets a character from the server without the
// character screens and enters the world with it. With a pending entry in the character list it
// finishes that entry at once (back to character selection when it cannot); otherwise it sends
// the request record of the front-end data (property 0x100005F7) as one request message (0xDC)
// and waits for the server's answer (session notice 8). The record is used once: it is removed
// when the screen goes, whatever the outcome.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/blocks/services/FrontEndData.h"
#include "game/client/ui/frontend/FrontEndScreen.h"

class ClientRequestMessage;
class PropertyCollection;

// The network and the game scripts as the screen reaches them.
class CharacterRequestPorts {
public:
    virtual ~CharacterRequestPorts() = default;
    // Sends the message with the standard delivery options; the call takes the reference.
    virtual bool SendRequest(ClientRequestMessage* message);
    // Script 0x07860013: fills `out` for a pending entry's source character and data.
    virtual bool CompleteEntry(InstanceID source, std::uint32_t data, PropertyCollection& out);
};

class CharacterRequestScreen final : public FrontEndScreen, public ECM_Session {
public:
    static constexpr std::uint32_t kScreen = 0x10000012, kLayoutKey = 0x10000080;
    static constexpr UIElementID kRoot = 0x100010FD, kMessageText = 0x100011F9;
    static constexpr PropertyID kRequestProperty = 0x100005F7, kSourceProperty = 0x100005F6,
                                kStoredValueProperty = 0x10001803, kFrontEndValueProperty = 0x10001808,
                                kNameProperty = 0x1000173F, kMessageProperty = 0x10001965,
                                kDescriptionProperty = 0x100012BE, kOptionProperty = 0x100012BD,
                                kAlternateProperty = 0x1000490D, kAlternateValueProperty = 0x10004DCC;
    static constexpr std::uint32_t kNameToken = 0x0C92EDF5, kNameTable = 0x10000065, kNameVariable = 0x0DA47675;
    static constexpr std::uint32_t kGameScreen = 0x1000000D, kAlternateScreen = 0x10000017,
                                   kCharacterScreen = 0x10000005;

    explicit CharacterRequestScreen(CharacterRequestPorts& ports);
    ~CharacterRequestScreen() override;

    static UIMainFramework* Create();
    // The ports the program's screens use (null: the default, the network and the scripts).
    static void SetProgramPorts(CharacterRequestPorts* ports);
    // Whether the built-in ports (the network and the game scripts) answer.
    static bool HasBuiltInPorts();

    void RecvNotice_00000008(std::uint32_t flag, CharacterDesc* entry, std::uint32_t) override;
    void EnterWithEntry(InstanceID entry);
    bool SendCharacterRequest();
    bool CompletePendingEntry(const FrontEndCharacter& entry);

    // The name the request sends: the rendered text with every "+" removed.
    static RefWString StripNameMarks(const RefWString& name);

private:
    const PropertyCollection* Request() const;

    CharacterRequestPorts& m_ports;
    UIElement* m_root = nullptr;
    bool m_listening = false;
};

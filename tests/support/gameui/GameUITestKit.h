// The game-UI part of the test kit: an element world that knows the game UI's properties and
// element classes, an entity world whose entities keep real property stores, a listener host
// that counts the entity listeners the shared registries hold, a client of the entity notice
// fan-out that records what it hears, and a plain-run filter that marks what it was given.
// Units that build game UI classes on the shared helpers test with these.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"
#include "game/client/ui/blocks/services/entity/ExaminationValueSource.h"
#include "game/client/ui/blocks/services/entity/KnownNameSources.h"
#include "game/client/ui/blocks/services/entity/LocalPlayerFacts.h"
#include "game/client/ui/blocks/services/entity/PanelAvailability.h"
#include "game/client/ui/blocks/services/entity/StatCategorySource.h"
#include "game/client/ui/blocks/services/UISounds.h"
#include "support/script/ScriptStubProbe.h"

class UIElement_Text;

namespace gameuitest {

// Adds the game UI's property definitions to the installed master table.
void AddGameUIProperties();

// The element manager with the basic, text and control classes and the game UI's properties.
class GameUIElementWorld {
public:
    GameUIElementWorld();
    ~GameUIElementWorld();
    GameUIElementWorld(const GameUIElementWorld&) = delete;
    GameUIElementWorld& operator=(const GameUIElementWorld&) = delete;

    // A plain element (class 14), a text element (16) and a menu (4) under parent (the root).
    UIElement* Plain(UIElementID id, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                     UIElement* parent = nullptr);
    UIElement_Text* Text(UIElementID id, const char16_t* text, UIElement* parent = nullptr);
    UIElement* Menu(UIElementID id, UIElement* parent = nullptr);
    uitest::UIWorld& World() { return m_world; }

private:
    uitest::UIWorld m_world;
};

// Entities with an entity property store (component 24), made by a fake factory that is the
// registered entity service; the local player can be set. Game property ids used by the shared
// helpers are defined in the master table with the entity source.
class GameUIEntityWorld {
public:
    GameUIEntityWorld();
    ~GameUIEntityWorld();
    GameUIEntityWorld(const GameUIEntityWorld&) = delete;
    GameUIEntityWorld& operator=(const GameUIEntityWorld&) = delete;

    WorldEntity* Make(InstanceID id, std::int32_t creationType = 3);
    void SetLocalPlayer(WorldEntity* entity);
    void Destroy(WorldEntity* entity);
    entitytest::FakeFactory& Factory() { return *m_factory; }
    // A data object (type 50) the database serves.
    void PutDataObject(DID did, const PropertyCollection& values) { m_world.PutProperties(did, values); }
    // Any object, in its stored form.
    void PutObject(DID did, DBObject& object);
    // Stored bytes as they are (a DID map written by the database writers, say).
    void PutStored(DID did, const std::vector<std::uint8_t>& bytes);

    // Maps layout keys (selector 4) to layout DIDs: the master map loaded at start-up is rewritten
    // with the layout map and dropped from the cache, so the element manager's mapped-layout
    // look-ups find these layouts.
    void MapLayoutKeys(std::initializer_list<std::pair<std::uint32_t, DID>> keys);

    // Typed setters on an entity's own store.
    static bool SetEnum(WorldEntity* entity, PropertyID id, std::uint32_t value);
    static bool SetBool(WorldEntity* entity, PropertyID id, bool value);
    static bool SetInt(WorldEntity* entity, PropertyID id, std::int32_t value);
    static bool SetInstance(WorldEntity* entity, PropertyID id, std::uint64_t value);
    static bool SetBits(WorldEntity* entity, PropertyID id, std::uint32_t value);

private:
    entitytest::EntityTestWorld m_world;
    entitytest::FakeFactory* m_factory = nullptr;
};

// Stands in for the entity service behind the shared registries: counts the listeners held per
// id and globally, and enumerates the entities a test gives it. Installs itself while it lives.
class CountingListenerHost final : public EntityListenerHost {
public:
    CountingListenerHost() { SetEntityListenerHost(this); }
    ~CountingListenerHost() override { SetEntityListenerHost(nullptr); }

    void AddEntityListener(EntityLifecycleObserver*, InstanceID id) override { ++perId[id]; }
    void RemoveEntityListener(EntityLifecycleObserver*, InstanceID id) override
    {
        if (--perId[id] <= 0) perId.erase(id);
    }
    void AddGlobalListener(EntityLifecycleObserver*) override { ++global; }
    void RemoveGlobalListener(EntityLifecycleObserver*) override { --global; }
    void EnumerateEntities(void (*visit)(WorldEntity*, void*), void* context) override
    {
        ++enumerations;
        for (WorldEntity* entity : entities) visit(entity, context);
    }
    bool IsAvailable() const override { return available; }

    std::map<InstanceID, int> perId;
    int global = 0;
    int enumerations = 0;
    bool available = true;
    std::vector<WorldEntity*> entities;
};

// Records the fan-out's notices as lines ("gone 0x…", "arrived 0x…"); onNotice runs after each.
class RecordingNoticeClient final : public EntityNoticeClient {
public:
    explicit RecordingNoticeClient(std::string name, std::vector<std::string>* log = nullptr)
        : m_name(std::move(name)), m_log(log != nullptr ? log : &own)
    {
    }
    void OnEntityNotice(WorldEntity* entity, std::uint32_t word) override;
    void OnEntityIdNotice(InstanceID id) override;
    std::vector<std::string> own;
    std::function<void()> onNotice;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

// A standalone entity (no factory) with the given id and creation type.
std::unique_ptr<WorldEntity> LooseEntity(InstanceID id, std::int32_t creationType);

// A plain-run filter for the markup-aware taboo filter: each run comes back in parentheses,
// with the runs it saw recorded; installs itself while it lives.
class BracketingRunFilter {
public:
    BracketingRunFilter();
    ~BracketingRunFilter();
    static std::vector<std::u16string> runs;
    static std::uint32_t lastContext;
};

// Records the UI sounds asked for, answering handles 100, 101, ...; installs itself while it
// lives. available false stands for "no sound manager".
class RecordingSoundSink final : public UISoundSink {
public:
    RecordingSoundSink() { SetUISoundSink(this); }
    ~RecordingSoundSink() override { SetUISoundSink(nullptr); }
    bool IsAvailable() const override { return available; }
    std::uint32_t Play(const UISoundRequest& request) override
    {
        requests.push_back(request);
        return refuse ? 0 : nextHandle++;
    }
    bool available = true;
    bool refuse = false;
    std::uint32_t nextHandle = 100;
    std::vector<UISoundRequest> requests;
};

// A restricted-panel list of given panels (id, marked open); installs itself while it lives.
class FakeRestrictedPanels final : public RestrictedPanelList {
public:
    FakeRestrictedPanels() { SetRestrictedPanelList(this); }
    ~FakeRestrictedPanels() override { SetRestrictedPanelList(nullptr); }
    bool RestrictsAll() const override { return all; }
    bool Holds(std::uint32_t panelId, bool& markedOpen) const override
    {
        const auto it = panels.find(panelId);
        if (it == panels.end()) return false;
        markedOpen = it->second;
        return true;
    }
    bool all = false;
    std::map<std::uint32_t, bool> panels;
};

// The client state's facts a test sets; installs itself while it lives.
class FakeLocalPlayerFacts final : public LocalPlayerFacts {
public:
    FakeLocalPlayerFacts() { SetLocalPlayerFacts(this); }
    ~FakeLocalPlayerFacts() override { SetLocalPlayerFacts(nullptr); }
    bool HasClientState() const override { return clientState; }
    bool IsClientStateActive() const override { return active; }
    std::uint32_t GetAccountFlags469() const override { return accountFlags; }
    PropertyCollection* GetClientStateProperties() const override { return clientState ? &properties : nullptr; }
    bool clientState = true;
    bool active = true;
    std::uint32_t accountFlags = 0;
    mutable PropertyCollection properties;
};

// Examination values by entity id, the entities asked for recorded; installs itself while it
// lives.
class FakeExaminationValues final : public ExaminationValueSource {
public:
    FakeExaminationValues() { SetExaminationValueSource(this); }
    ~FakeExaminationValues() override { SetExaminationValueSource(nullptr); }
    bool GetExaminationValue(WorldEntity* entity, PropertyValue& out) override
    {
        asked.push_back(entity->instanceID);
        const auto it = values.find(entity->instanceID);
        if (it == values.end()) return false;
        out = it->second;
        return true;
    }
    std::map<InstanceID, PropertyValue> values;
    std::vector<InstanceID> asked;
};

// A social window's known players (id, literal name) and channel members; installs itself
// while it lives. socialWindow false stands for "no social window".
class FakeKnownNames final : public KnownNameSources {
public:
    FakeKnownNames() { SetKnownNameSources(this); }
    ~FakeKnownNames() override { SetKnownNameSources(nullptr); }
    bool HasSocialWindow() const override { return socialWindow; }
    void VisitKnownPlayers(const std::function<void(InstanceID, const StringInfo&)>& visit) const override
    {
        for (const auto& [id, name] : knownPlayers) {
            StringInfo text;
            text.SetLiteral(RefWString(name.c_str()), false);
            visit(id, text);
        }
    }
    bool LookupChannelMemberName(InstanceID id, RefWString& out) const override
    {
        const auto it = channelMembers.find(id);
        if (it == channelMembers.end()) return false;
        out = RefWString(it->second.c_str());
        return true;
    }
    bool socialWindow = true;
    std::vector<std::pair<InstanceID, std::u16string>> knownPlayers;
    std::map<InstanceID, std::u16string> channelMembers;
};

// A stat-category table of given lists; installs itself while it lives.
class FakeStatCategories final : public StatCategorySource {
public:
    FakeStatCategories() { SetStatCategorySource(this); }
    ~FakeStatCategories() override { SetStatCategorySource(nullptr); }
    bool GetProperties(std::uint32_t category, std::vector<PropertyID>& out) const override
    {
        const auto it = lists.find(category);
        if (it == lists.end() || it->second.empty()) return false;
        out = it->second;
        return true;
    }
    std::map<std::uint32_t, std::vector<PropertyID>> lists;
};

// A script runtime for the game script stubs that answers by call id: each id given an answer
// returns it as a bool (or word); any other id answers false. The ids called are recorded.
// Installs itself (through the stub recorder) while it lives; entity-bound stubs still need the
// entity's own script host.
class ScriptAnswersById {
public:
    ScriptAnswersById();
    void Answer(std::uint32_t callId, std::uint32_t word) { answers[callId] = word; }
    // The runtime an entity's script host answers with, so its entity-bound calls are heard too.
    InterpRuntime* Runtime() const { return m_recorder.Runtime(); }
    std::map<std::uint32_t, std::uint32_t> answers;
    std::vector<std::uint32_t> called;

private:
    ScriptCallRecorder m_recorder;
};

// A root's framework that knows one mapped layout: asked for its key and element, it builds the
// description `describe` gives at that moment (properties defined by then take their values) in
// the world, then lets `built` adjust the element; anything else it does not know. Elements go
// with the world, so destroying one only forgets it.
class OneLayoutHost final : public UIMainFramework {
public:
    OneLayoutHost(uitest::UIWorld& world, std::uint32_t layoutKey, UIElementID id, std::function<ElementDesc()> describe,
                  std::function<void(UIElement&)> built = {})
        : m_world(world), m_layoutKey(layoutKey), m_id(id), m_describe(std::move(describe)), m_built(std::move(built))
    {
    }
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != m_layoutKey || id != m_id) return nullptr;
        UIElement* element = m_world.Build(m_describe());
        if (element != nullptr && m_built) m_built(*element);
        return element;
    }
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
    std::uint32_t m_layoutKey;
    UIElementID m_id;
    std::function<ElementDesc()> m_describe;
    std::function<void(UIElement&)> m_built;
};

} // namespace gameuitest

// The overhead display handler's neighbours for tests: entities the test describes, the local
// player's options, a host that serves the plate layout's elements (and counts what comes back),
// and a fixture that makes the handler over them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "FakeOverheadScene.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/overhead/OverheadDisplayHandler.h"
#include "game/client/ui/overhead/OverheadDisplayServices.h"
#include "game/client/ui/overhead/OverheadPlacement.h"
#include "support/gameui/GameUITestKit.h"

namespace overheadtest {

// The player ids here begin with 0x02 and the object ids with 0x03. In an ordered map the player
// therefore comes before the rock, and the rock before the tree.
constexpr InstanceID kOverheadPlayer = 0x0200000000000001;
constexpr InstanceID kOverheadRock = 0x0300000000000010, kOverheadTree = 0x0300000000000011, kOverheadOther = 0x0200000000000002;
// The default options: plates switched on, and of the kinds only items. The rock and the tree get
// plates, the player does not.
constexpr std::uint32_t kOverheadPlatesAndItems = OverheadDisplayHandler::kNameplatesOn | OverheadDisplayHandler::kItemPlates;

// What the fake knows of one entity. A property missing from bools falls back to the caller's
// default, which differs from an explicit false.
struct OverheadFakeEntity {
    std::u16string name;
    std::u16string title;
    std::uint32_t typeFlags = 0;
    std::map<PropertyID, bool> bools;
};

// Answers the handler's questions from public fields and records what the handler does in watched,
// calls and toggleNotices. Tests change a field and then call the handler; the fake itself never
// notifies it.
class OverheadFakeServices : public OverheadDisplayServices {
public:
    InstanceID LocalPlayer() override { return player; }
    // An entity is live exactly while it is in the map, so erasing it makes it vanish without any
    // notice.
    bool IsLive(InstanceID id) override { return entities.count(id) != 0; }
    void ListEntities(std::vector<InstanceID>& out) override
    {
        // Appends in ascending id order without clearing out first.
        for (const auto& [id, entity] : entities) out.push_back(id);
    }
    bool IsUsable(InstanceID id) override { return IsLive(id); }
    bool IsOwnRoot(InstanceID id) override { return IsLive(id); }
    bool HasVisual(InstanceID) override { return true; }
    bool PhysicsFlag(InstanceID) override { return true; }
    bool Bool(InstanceID id, PropertyID property, bool fallback) override
    {
        // Looks up with find, not with operator[], so that asking about an unknown entity does not
        // create it and thereby make it live.
        const auto it = entities.find(id);
        if (it == entities.end()) return fallback;
        const auto value = it->second.bools.find(property);
        return value != it->second.bools.end() ? value->second : fallback;
    }
    std::uint32_t Enum(InstanceID id, PropertyID property, std::uint32_t fallback) override
    {
        const auto value = enums.find({id, property});
        return value != enums.end() ? value->second : fallback;
    }
    // The liveness check comes first because operator[] would add a missing id to the map.
    std::uint32_t TypeFlags(InstanceID id) override { return IsLive(id) ? entities[id].typeFlags : 0; }
    InstanceID TargetOf(InstanceID) override { return target; }
    bool ShowsOverheadByType(InstanceID) override { return showsByType; }
    bool OverheadsOnTop() override { return onTop; }
    bool PlayerOptions(std::uint32_t& out) override
    {
        // The flags are written even when hasOptions is false; the return value tells whether they
        // count.
        out = options;
        return hasOptions;
    }
    // A refusal leaves options untouched. An accepted change is stored at once, but the handler
    // hears of it through the return value alone.
    bool RequestPlayerOptions(std::uint32_t flags) override
    {
        if (!acceptChange) return false;
        options = flags;
        return true;
    }
    void SendOptionsToggled() override { ++toggleNotices; }
    bool ScriptShowsOverhead(InstanceID id) override { return IsLive(id); }
    bool ScriptNameAndTitle(InstanceID id, std::u16string& name, std::u16string& title, bool&) override
    {
        if (!IsLive(id)) return false;
        name = entities[id].name;
        title = entities[id].title;
        return true;
    }
    bool ScriptViewerRanges(float& indoor, float& outdoor) override
    {
        // Both ranges are 60, against the scene's default camera distance of 4.
        indoor = outdoor = 60.0f;
        return true;
    }
    // Frame time and game time share one clock, so setting now moves both together.
    double FrameTime() override { return now; }
    double GameTime() override { return now; }
    void SetBool(InstanceID id, PropertyID property, bool value) override
    {
        if (IsLive(id)) entities[id].bools[property] = value;
    }
    bool Integer(InstanceID id, PropertyID property, std::int64_t& out) override
    {
        const auto it = integers.find({id, property});
        if (it == integers.end()) return false;
        out = it->second;
        return true;
    }
    void ScriptGainProperties(std::vector<PropertyID>& out) override { out = gainProperties; }
    // "<token>:<amount>", so a test sees which text was asked for.
    bool GainText(std::uint32_t token, std::int64_t amount, std::u16string& out) override
    {
        // Token 7 with amount 120 gives "7:120". Copying char by char into UTF-16 is enough, as
        // the text holds just ASCII digits, a colon and perhaps a minus sign.
        const std::string text = std::to_string(token) + ":" + std::to_string(amount);
        out.assign(text.begin(), text.end());
        return true;
    }
    // Tests hand texts over as std::u16string.
    bool NoticeText(const void* text, std::u16string& out) override
    {
        if (text == nullptr) return false;
        out = *static_cast<const std::u16string*>(text);
        return true;
    }
    bool ChatFilterOn() override { return filterOn; }
    std::u16string FilterChat(const std::u16string&) override { return u"***"; }
    OverheadScene& Scene() override { return scene; }
    void WatchProperties(OverheadPropertySink*, InstanceID id, const std::vector<PropertyID>& properties) override
    {
        // Replaces the earlier list for this entity instead of adding to it, so a handler that
        // watches twice must pass the full set the second time.
        watched[id] = properties;
    }
    void StopWatching(OverheadPropertySink*, InstanceID id) override { watched.erase(id); }
    void StopWatchingAll(OverheadPropertySink*) override { watched.clear(); }
    void StopWatchingProperties(OverheadPropertySink*, InstanceID id, const std::vector<PropertyID>& properties) override
    {
        // operator[] makes an empty entry for an entity that was not watched; the check at the end
        // removes it again. A count of 0 in watched thus means that nothing is heard for that
        // entity.
        auto& heard = watched[id];
        for (PropertyID property : properties) heard.erase(std::remove(heard.begin(), heard.end(), property), heard.end());
        if (heard.empty()) watched.erase(id);
    }
    void EntityClick(InstanceID id, std::uintptr_t action) override { calls.push_back({"click", id, action}); }
    float HoverRange() override { return range; }
    float DistanceToPlayer(InstanceID) override { return distance; }
    void ScriptHoverBegin(InstanceID id, bool far) override { calls.push_back({"begin", id, far ? 1u : 0u}); }
    // This call names no entity, so 1 is put in the id field as a filler, and expectations must
    // use the same number.
    void ScriptHoverRange(bool far) override { calls.push_back({"range", 1, far ? 1u : 0u}); }
    void ScriptHoverEnd(InstanceID id) override { calls.push_back({"end", id, 0}); }
    UIElement* HoveredElement() override { return hovered; }
    bool ScriptDisplayName(InstanceID, std::u16string& name) override
    {
        name = u"Shown";
        return true;
    }

    InstanceID player = kOverheadPlayer;
    InstanceID target = kInvalidEntityInstanceID;
    std::map<InstanceID, OverheadFakeEntity> entities;
    std::uint32_t options = kOverheadPlatesAndItems;
    bool hasOptions = true;
    bool acceptChange = true;
    int toggleNotices = 0;
    std::map<InstanceID, std::vector<PropertyID>> watched;
    // One recorded call. The defaulted comparison lets a test compare the entire sequence, order
    // included, with a literal vector.
    struct Call {
        std::string what;
        InstanceID id;
        std::uintptr_t value;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    float range = 0.0f;
    float distance = 5.0f;
    UIElement* hovered = nullptr;
    bool showsByType = true;
    std::map<std::pair<InstanceID, PropertyID>, std::uint32_t> enums;
    bool onTop = false;
    double now = 1.0;
    overheadtest::FakeOverheadScene scene;
    std::map<std::pair<InstanceID, PropertyID>, std::int64_t> integers;
    std::vector<PropertyID> gainProperties;
    bool filterOn = false;
};

// Serves plates of layout 0x10000043 built in the element world and counts what comes back.
class OverheadFakeHost final : public UIMessageHandlerBase {
public:
    // Keeps a reference, so the world has to outlive the host.
    explicit OverheadFakeHost(gameuitest::GameUIElementWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layout, UIElementID id) override
    {
        // With serving off, or for another layout, the handler gets null and must manage without
        // the element.
        if (layout != OverheadDisplayHandler::kPlateLayout || !serving) return nullptr;
        // A chat bubble and a floating text are one text element each.
        if (id == OverheadDisplayHandler::kChatBubbleId || id == FloatingTextStack::kTextId) {
            UIElement_Text* text = m_world.Text(id, u"");
            text->SetSize(60, 14);
            live.insert(text);
            ++made;
            return text;
        }
        // The root holds a name of 80 by 12 and a title of 60 by 10. The size tests derive the
        // collapsed plate's dimensions from these numbers.
        UIElement* root = m_world.Plain(id, 0, 0, 100, 30);
        UIElement_Text* name = m_world.Text(NameplateLabel::kNameId, u"", root);
        UIElement_Text* title = m_world.Text(NameplateLabel::kTitleId, u"", root);
        name->SetSize(80, 12);
        title->SetSize(60, 10);
        live.insert(root);
        ++made;
        return root;
    }
    UIElement* CreateElementFromLayout(DID, UIElementID) override { return nullptr; }
    // Erases the element from live before clearing the slot, since slot is a reference to the
    // caller's pointer and would be null afterwards. The element is hidden, not deleted here. The
    // slot must not be null on entry.
    int DestroyElement(UIElement*& slot) override
    {
        live.erase(slot);
        slot->SetVisible(false);
        slot = nullptr;
        return 1;
    }

    bool serving = true;
    // Counts creations and never goes down, whereas live holds the elements not yet given back.
    int made = 0;
    std::set<UIElement*> live;

private:
    gameuitest::GameUIElementWorld& m_world;
};

// Member order matters: world is built before host, which refers to it, and handler is declared
// last, so the things it uses outlive it.
class OverheadDisplayHandlerTest : public ::testing::Test {
protected:
    OverheadDisplayHandlerTest() : host(world)
    {
        // ViewerFade is one shared instance. It is reset before and after each test so that no
        // fade state carries over.
        ViewerFade::Instance().Reset();
        // The plate's texts carry their entity's id for clicks.
        if (MasterProperty* table = MasterProperty::Get())
            table->AddDefinition(proptest::MakeDefinition(OverheadDisplayHandler::kNameInstanceProperty,
                                                          PropertyType::InstanceID));
        // Type flags 0x1F make this entity count as a player; the rock and the tree have 0 and
        // count as items. The rock has a title and the tree has none, to cover both plate shapes.
        services.entities[kOverheadPlayer] = OverheadFakeEntity{u"Tester", u"", 0x1F, {}};
        services.entities[kOverheadRock] = OverheadFakeEntity{u"Rock", u"Grey", 0, {}};
        services.entities[kOverheadTree] = OverheadFakeEntity{u"Fir", u"", 0, {}};
        SetOverheadDisplayServices(&services);
    }
    ~OverheadDisplayHandlerTest() override
    {
        // The handler goes first, because its destructor still gives up its watches through the
        // services, which the next line takes away.
        handler.reset();
        SetOverheadDisplayServices(nullptr);
        ViewerFade::Instance().Reset();
    }
    // Called by the test, not by the constructor, so that options and entities can be set before
    // the handler reads them. The new handler is built before the assignment destroys an older
    // one; loops therefore reset handler at the end of each pass.
    OverheadDisplayHandler& Make()
    {
        handler = std::make_unique<OverheadDisplayHandler>(&host);
        return *handler;
    }
    static std::u16string TextOf(UIElement* element)
    {
        // Needs an element that answers to the text class: IsA's result is used without a null
        // check.
        auto* text = static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber));
        const RefWString shown = text->GetText();
        return std::u16string(shown.CStr(), shown.Length());
    }

    gameuitest::GameUIElementWorld world;
    OverheadFakeServices services;
    OverheadFakeHost host;
    std::unique_ptr<OverheadDisplayHandler> handler;
};


} // namespace overheadtest

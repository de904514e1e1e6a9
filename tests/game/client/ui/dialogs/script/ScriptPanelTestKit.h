// The script-driven panels' test set-up: a host whose mapped layouts are the members' windows
// (a root with the listed children), a trigger scheduler for the range watches, a local player,
// and scripts that answer from fields and record what they were told.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/dialogs/script/ScriptPanelScripts.h"
#include "shell/client/TriggerScheduler.h"

namespace scriptpanel_test {

// Describes one element under a window's root. Properties and inner children default to empty, so
// most layouts can write just an id and a type.
struct Child {
    UIElementID id;
    std::uint32_t type;
    std::vector<PropertyValue> properties = {};
    // Children of this child (an element that holds its own list, say).
    std::vector<Child> inner = {};
};
struct Window {
    UIElementID root;
    std::vector<Child> children;
};

// Replaces the main framework for the handlers and builds their windows in the test UI world from
// the public windows map, which the tests may edit.
class PanelHost : public UIMainFramework {
public:
    // Only a reference is kept, so the world must outlive the host; the fixture declares it first.
    explicit PanelHost(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        const auto found = windows.find(layoutKey);
        // An unknown key and a root id that does not match both give null, the same result as a
        // layout that cannot be found.
        if (found == windows.end() || found->second.root != id) return nullptr;
        ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 300, 200);
        for (const Child& child : found->second.children) root.AddChild(Describe(child));
        // Every call builds a new tree from the map's present contents. Later edits to the map do
        // not reach a tree already built.
        return m_world.Build(root);
    }
    static ElementDesc Describe(const Child& child)
    {
        ElementDesc desc = uitest::MakeDesc(child.id, child.type, 0, 0, 20, 20);
        // Every child gets the same state ids, inner ones too, because the recursion below comes
        // back through here. The root is described separately and gets none from this call.
        uitest::AddStates(desc, {6, 7, 9, 11, 18});
        for (const PropertyValue& property : child.properties)
            desc.properties.Set(property);
        for (const Child& inner : child.inner) desc.AddChild(Describe(inner));
        return desc;
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Only the caller's pointer is cleared. The element itself is not freed here.
        slot = nullptr;
        return 0;
    }
    std::map<std::uint32_t, Window> windows;

private:
    uitest::UIWorld& m_world;
};

// Installs itself as the one global set of scripts and removes itself at the end, so one instance
// at a time can answer. Answers come from the public fields, which a test sets before sending a
// notice, and calls are recorded in the vectors for checking afterwards.
class RecordingScripts : public ScriptPanelScripts {
public:
    RecordingScripts() { ScriptPanelScripts::Set(this); }
    ~RecordingScripts() override { ScriptPanelScripts::Set(nullptr); }
    bool FirstChoiceAvailable(std::uint32_t) override { return first; }
    bool OffersTwoChoices(std::uint32_t) override { return two; }
    bool SecondChoiceAvailable(std::uint32_t) override { return second; }
    // The true result says that the flags were answered, even when both are false.
    bool TabFlags(InstanceID, bool& a, bool& b) override
    {
        a = tabA;
        b = tabB;
        return true;
    }
    void EntityViewClosed(InstanceID object) override { closedViews.push_back(object); }
    void ConfirmOffer(std::uint32_t object, InstanceID id) override { confirmed.emplace_back(object, id); }
    std::uint32_t PreferredChoice(const std::vector<std::uint32_t>& choices) override
    {
        // The offered choices are recorded on each call, whatever the fixed answer is; without a
        // setting that answer is 0.
        preferredAsked.push_back(choices);
        return preferred;
    }
    void ChoiceConfirmed(const PropertyCollection& choice) override
    {
        // Starting from 0 means each confirmation adds an entry, even when the collection does not
        // hold the property.
        std::uint32_t chosen = 0;
        choice.GetUInt(0x10003C9E, chosen);
        choicesConfirmed.push_back(chosen);
    }
    void EntityPanelClosed(InstanceID entity) override { panelsClosed.push_back(entity); }
    bool EntityOptions(std::int32_t, InstanceID, StringInfo&, std::vector<InstanceID>& out) override
    {
        // The options are handed out before the result is decided, so with optionsAnswer false the
        // caller still receives a filled list and must go by the result.
        out = options;
        return optionsAnswer;
    }
    bool ChooseOption(std::int32_t, InstanceID, InstanceID option, bool& close) override
    {
        chosenOptions.push_back(option);
        // Whether the window closes is told through the reference, apart from the result, which is
        // true for every option.
        close = closeOnChoice;
        return true;
    }
    void OutsideChoice(InstanceID option, const PropertyCollection&) override { outsideChoices.push_back(option); }
    void NothingToOffer(std::uint32_t message) override { nothingMessages.push_back(message); }
    bool Candidates(std::vector<InstanceID>& out) override
    {
        out = candidates;
        return true;
    }
    bool CandidateDetails(InstanceID, PropertyValue&) override { return false; }
    bool ActOnTarget(InstanceID candidate, InstanceID target) override
    {
        // The attempt is recorded before the answer, so a refused action is listed too.
        acted.emplace_back(candidate, target);
        return actAnswer;
    }

    bool DeferRefresh(std::uint32_t) override { return defer; }
    float RefreshThreshold() override { return threshold; }
    bool ItemExtra(InstanceID, std::uint32_t item, PropertyValue& out) override
    {
        const auto found = extras.find(item);
        // An item without an entry returns false and leaves out untouched.
        if (found == extras.end()) return false;
        out = found->second;
        return true;
    }

    bool first = false, two = false, second = false, tabA = false, tabB = false, defer = false;
    float threshold = 10.0f;
    std::vector<InstanceID> closedViews;
    std::vector<std::pair<std::uint32_t, InstanceID>> confirmed;
    std::uint32_t preferred = 0;
    std::vector<std::vector<std::uint32_t>> preferredAsked;
    std::vector<std::uint32_t> choicesConfirmed;
    std::vector<InstanceID> panelsClosed;
    std::vector<InstanceID> options;
    bool optionsAnswer = true, closeOnChoice = true;
    std::vector<InstanceID> chosenOptions, outsideChoices;
    std::vector<std::uint32_t> nothingMessages;
    std::vector<InstanceID> candidates;
    bool actAnswer = true;
    std::vector<std::pair<InstanceID, InstanceID>> acted;
    // The scripts' answer about an item an entity offers, by the item's DataID.
    std::map<std::uint32_t, PropertyValue> extras;
};

// The base set-up for the panel tests. Its constructor runs before that of a derived fixture and
// before the test body, so the classes, properties and scheduler are ready when a handler builds
// its window.
class ScriptPanels : public ::testing::Test {
protected:
    // The three ids share the high half 0x03000000 and differ only in the low half, 1, 2 and 3.
    static constexpr InstanceID kPlayer = 0x0300000000000001ull, kObject = 0x0300000000000002ull,
                                kOther = 0x0300000000000003ull;

    ScriptPanels()
    {
        TriggerScheduler::Create();
        // The element classes are registered with the manager before a window is built, so that
        // layouts can name their types.
        RegisterTextElementClasses(world.Manager());
        RegisterControlElementClasses(world.Manager());
        RegisterGameUIFactories(&world.Manager());
        gameuitest::AddGameUIProperties();
        root.SetState(true);
    }
    // Handlers are locals of the test bodies and are gone by now, so the scheduler outlives the
    // watches they may still have to cancel.
    ~ScriptPanels() override { TriggerScheduler::Destroy(); }

    static void Define(std::initializer_list<std::pair<PropertyID, PropertyType>> ids)
    {
        MasterProperty* table = MasterProperty::Get();
        // An id that already has a definition is skipped and keeps its existing type, so tests can
        // repeat the same list.
        for (auto [id, type] : ids)
            if (table != nullptr && table->FindDefinition(id) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(id, type));
    }
    WorldEntity* MakePlayer()
    {
        WorldEntity* player = entities.Make(kPlayer);
        entities.SetLocalPlayer(player);
        return player;
    }
    // Sends the message straight to the handler and returns its raw result. It does not look for
    // the element, so a test can click an id that is hidden or not in the layout.
    static int Click(UIMessageHandler& handler, UIElementID target)
    {
        UIMessage click;
        click.type = 53;
        click.targetId = target;
        return handler.HandleMessage(click);
    }
    static bool Visible(UIElement* root, UIElementID id)
    {
        UIElement* found = root != nullptr ? root->FindDescendant(id) : nullptr;
        // A missing root or element counts as not visible.
        return found != nullptr && found->IsVisible();
    }

    // The order matters: root takes a reference to world and so must come after it. Members are
    // destroyed in reverse, which removes the scripts first and the notice sources last.
    NoticeTestSources sources;
    uitest::UIWorld world;
    gameuitest::GameUIEntityWorld entities;
    PanelHost root{world};
    RecordingScripts scripts;
};

} // namespace scriptpanel_test

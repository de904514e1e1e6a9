// What the dialog tests share: a host that builds each dialog's window from descriptions made in
// code, and scripts that record every call.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "game/client/records/encounter/PrivateEncounterRecords.h"
#include "game/client/ui/dialogs/objects/ObjectDialogScripts.h"
#include "support/gameui/GameUITestKit.h"

namespace objectdialogs_test {

// Takes the place of the framework when a dialog asks for its window. Tests register a maker per
// pair of layout key and element id, and adding the same pair again replaces the earlier maker.
// The world is held by reference and must outlive the host.
class DialogHost final : public UIMainFramework {
public:
    using Maker = std::function<ElementDesc()>;
    explicit DialogHost(uitest::UIWorld& world) : m_world(world) {}
    void Add(std::uint32_t layoutKey, UIElementID id, Maker maker) { m_makers[{layoutKey, id}] = std::move(maker); }
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override;
    // Only the caller's pointer is cleared; the element itself is not destroyed here.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }
    std::vector<std::pair<std::uint32_t, UIElementID>> asked;

private:
    uitest::UIWorld& m_world;
    std::map<std::pair<std::uint32_t, UIElementID>, Maker> m_makers;
};

// Installs itself as the current scripts on construction and removes itself on destruction, so a
// fixture must hold it for as long as its dialog may call a script. Calls are kept in order, and a
// test compares the whole vector to catch extra calls.
struct RecordingScripts final : ObjectDialogScripts {
    RecordingScripts() { ObjectDialogScripts::Set(this); }
    ~RecordingScripts() override { ObjectDialogScripts::Set(nullptr); }
    StringInfo RequestText(std::uint32_t value) override;
    void AnswerRequest(InstanceID requester, std::uint32_t value) override { answered.emplace_back(requester, value); }
    void AcceptRecordOffer(InstanceID object, const PrivateEncounterInfo& record) override
    {
        accepted.emplace_back(object, record.GetEncounter());
    }
    bool RecordOfferText(WorldEntity*, std::uint32_t, StringInfo&) override { return false; }
    void AnswerListOffer(InstanceID offer, bool yes) override { listAnswers.emplace_back(offer, yes); }
    void AnswerSingleOffer(InstanceID offer, bool yes) override { singleAnswers.emplace_back(offer, yes); }
    StringInfo EntryText(std::uint32_t) override { return {}; }
    void DeclineChoice() override { ++declined; }
    void Choose(InstanceID character) override { chosen.push_back(character); }
    // Every value falls into category 1, so these tests do not depend on how values are divided.
    bool ValueCategory(float, std::int32_t& category) override
    {
        category = 1;
        return true;
    }
    // The state 11 is one that the choice rows declare on their name child. It is written even
    // when levelStates is false, so the return value alone tells whether a state exists.
    bool LevelState(std::int32_t, std::int32_t& state) override
    {
        state = 11;
        return levelStates;
    }
    void ClosedByPlayer(WorldEntity*, InstanceID object) override { closed.push_back(object); }
    void TakeAll(InstanceID object) override { tookAll.push_back(object); }

    // For accepted, the second number is the encounter read from the record, not the whole record.
    std::vector<std::pair<InstanceID, std::uint32_t>> answered, accepted;
    std::vector<std::pair<InstanceID, bool>> listAnswers, singleAnswers;
    std::vector<InstanceID> chosen, closed, tookAll;
    int declined = 0;
    bool levelStates = true;
};

// The fixtures declare it as their first member, so it exists before the handlers and outlasts
// them.
class NoticeSource final : public GlobalNoticeSource {};

// A window of id with buttons and text children (class 9 and 16), and a list box when asked.
ElementDesc WindowDesc(UIElementID id, std::initializer_list<UIElementID> buttons,
                       std::initializer_list<UIElementID> texts);

// Sets only the type and target id; the target pointer keeps its default, so a handler must
// recognise the button by its id.
UIMessage Activation(UIElementID id);

} // namespace objectdialogs_test

/*
 * Reads an element's notice subscriptions into a plain report, and takes that report at three
 * points while two instances of one class are made. The local player is cleared before the first
 * instance and set before the second. The first is then destroyed and the second read again, so a
 * test can compare its two reports and see whether they changed.
 */
#include "support/gameui/GameUIClassProbe.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/notice/NoticeRegistry.h"
#include "support/gameui/GameUITestKit.h"

namespace gameuitest {

GameUISubscriptions SubscriptionsOf(UIElement* element)
{
    GameUISubscriptions out;
    if (element == nullptr) return out;
    out.built = true;
    out.classNumber = element->GetClassNumber();
    auto* listener = dynamic_cast<Listener*>(element);
    // An element without a Listener part still reports that it was built and its class number,
    // with no sources.
    if (listener == nullptr) return out;
    out.sources = listener->SourceCount();
    GlobalNoticeSource* global = GetGlobalNoticeSource();
    const Listener::IdSet* ids = global != nullptr ? listener->FindSubscriptions(&global->GetNoticeSource()) : nullptr;
    if (ids != nullptr)
        for (const auto& node : *ids) out.global.insert(node.key);
    return out;
}

GameUICreateTwiceReport CreateRegisteredClassTwice(uitest::UIWorld& world, GameUIEntityWorld& entities,
                                                   WorldEntity* player, std::uint32_t classId)
{
    GameUICreateTwiceReport report;
    entities.SetLocalPlayer(nullptr);
    UIElement* first = world.Build(uitest::MakeDesc(0x7F01, classId, 0, 0, 10, 10));
    report.beforeLogin = SubscriptionsOf(first);
    entities.SetLocalPlayer(player);
    UIElement* second = world.Build(uitest::MakeDesc(0x7F02, classId, 0, 0, 10, 10));
    report.inWorld = SubscriptionsOf(second);
    if (first != nullptr) {
        // Detached before the delete, so that the parent is not left holding a pointer to a
        // destroyed child.
        first->SetParent(nullptr);
        delete first;
    }
    report.inWorldAfterFirstDestroyed = SubscriptionsOf(second);
    return report;
}

} // namespace gameuitest

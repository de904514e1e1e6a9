/*
 * Translates the five link and pointer notices between the types they travel in and the plain
 * integers listeners work with. The Fire functions cast or wrap values and send them, and the
 * RecvNotice overrides unwrap them and call the On handlers. Subscriptions are made through
 * AddListener and end in RemoveListener, which the listener's destructor also runs.
 */
#include "game/client/ui/blocks/base/UILinkNoticeFamily.h"

#include "engine/shared/notice/NoticeFamily.h"
#include "game/client/scriptnatives/NoticeNatives.h"

namespace {

// RemoveListener walks exactly these ids, so an id passed to the list overload of AddListener is
// unsubscribed again only if it stands here.
constexpr std::uint32_t kHandled[] = {ECM_Game100::kId_1000046F, ECM_Game100::kId_10000195, ECM_Game100::kId_100003B8,
                                      ECM_Game100::kId_100000D1, ECM_Game100::kId_1000007F};

// The family's senders hand a number object or nothing where a number travels as an object.
std::int32_t NumberOf(NoticeObject* object)
{
    // The cast is unchecked, so a sender must pass no other object type; null reads as 0, the same
    // as a number object holding 0.
    return object != nullptr ? static_cast<NoticeNumberObject*>(object)->GetValue() : 0;
}

} // namespace

UILinkNoticeListener::~UILinkNoticeListener()
{
    uilinknotice::RemoveListener(this);
}

void UILinkNoticeListener::RecvNotice_100003B8(std::uint32_t side, NoticeObject* x, std::uint32_t y, std::uint32_t target)
{
    OnAnchorPlaced(side, NumberOf(x), static_cast<std::int32_t>(y), target);
}

void UILinkNoticeListener::RecvNotice_1000007F(NoticeObject* value)
{
    OnCloseOthers(static_cast<std::uint32_t>(NumberOf(value)));
}

namespace uilinknotice {

void AddListener(UILinkNoticeListener* listener)
{
    if (listener == nullptr) return;
    for (std::uint32_t id : kHandled) ECM_Game100::Subscribe(id, listener);
}

void AddListener(UILinkNoticeListener* listener, std::initializer_list<std::uint32_t> notices)
{
    if (listener == nullptr) return;
    for (std::uint32_t id : notices) ECM_Game100::Subscribe(id, listener);
}

void RemoveListener(UILinkNoticeListener* listener)
{
    if (listener == nullptr) return;
    for (std::uint32_t id : kHandled) NoticeUnsubscribe(ECM_Game100::kTable, id, listener);
}

bool FireAnchorWithdrawn(std::uint32_t target)
{
    return ECM_Game100::SendNotice_1000046F(target);
}

bool FireLinkActivated(std::uint32_t value)
{
    return ECM_Game100::SendNotice_10000195(static_cast<std::int32_t>(value));
}

bool FireAnchorPlaced(std::uint32_t side, std::int32_t x, std::int32_t y, std::uint32_t target)
{
    // The reference from new is held until the send returns, so the object stays alive while
    // handlers read it.
    auto* number = new NoticeNumberObject(x);
    const bool heard = ECM_Game100::SendNotice_100003B8(side, number, static_cast<std::uint32_t>(y), target);
    number->Release();
    return heard;
}

bool FireCloseRequest(std::uint32_t value)
{
    return ECM_Game100::SendNotice_100000D1(value);
}

bool FireCloseOthers(std::uint32_t value)
{
    // The value travels signed and is cast back on receipt: 0xFFFFFFFF goes out as -1 and reaches
    // OnCloseOthers as 0xFFFFFFFF.
    auto* number = new NoticeNumberObject(static_cast<std::int32_t>(value));
    const bool heard = ECM_Game100::SendNotice_1000007F(number);
    number->Release();
    return heard;
}

} // namespace uilinknotice

/*
 * Turns each connection report into a state, a text and one sample of two rates. OnStatistics runs
 * the whole path: StateFor picks the state, the text is filled, and AddSample stores the rates in
 * a ring and calls Redraw, which paints the ring into a pixel buffer. Visibility is separate and
 * follows the local player's option.
 */
#include "game/client/ui/hud/NetworkStatusGraph.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "core/math/Color.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/eventmsg/ClientNetService.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"

namespace {

const char* StateName(StateID state)
{
    switch (state) {
    case NetworkStatusGraph::kGood: return "good";
    case NetworkStatusGraph::kWarning: return "warning";
    case NetworkStatusGraph::kBad: return "bad";
    default: return "none";
    }
}

// Weight 1 gives the series colour, 0 the background; alpha is mixed as well.
Color Blend(const Color& series, const Color& background, float t)
{
    return Color{t * series.r + (1.0f - t) * background.r, t * series.g + (1.0f - t) * background.g,
                 t * series.b + (1.0f - t) * background.b, t * series.a + (1.0f - t) * background.a};
}

} // namespace

NetworkStatusGraph::NetworkStatusGraph(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc)
{
    // Without a connection object the element never hears a report.
    if (ClientNetService* connection = ClientNetService::GetCurrent()) {
        connection->AddStatusListener(this);
        m_connection = connection;
    }
    // Stays before BindWatcher, so that a player attached during binding would not have the option
    // just applied overwritten.
    SetVisible(false);
    BindWatcher();
}

NetworkStatusGraph::~NetworkStatusGraph()
{
    // The connection object may have gone first; only the one still current holds our entry.
    if (m_connection != nullptr && m_connection == ClientNetService::GetCurrent())
        m_connection->RemoveStatusListener(this);
    m_connection = nullptr;
    DetachAll();
    UnbindWatcher();
}

StateID NetworkStatusGraph::StateFor(float latency, float quality) const
{
    // The limits are exclusive: a latency of 600 or a quality of 10 is still good. Latency alone
    // never gives bad; 700 with quality 5 warns, while quality 31 is bad at any latency.
    StateID state = (latency > kLatencyWarning || quality > m_warnThreshold) ? kWarning : kGood;
    if (quality > m_badThreshold) state = kBad;
    return state;
}

void NetworkStatusGraph::OnStatistics(const ConnectionStats& report)
{
    // A report without round trips counts as latency 0, which avoids a division by zero and leaves
    // the state to the quality value.
    const float latency =
        report.latencyCount > 0 ? static_cast<float>(report.latencySum / report.latencyCount) : 0.0f;
    const StateID state = StateFor(latency, report.quality);
    // Must be compared before SetState, or the difference would be gone. Redraw reads the flag
    // later, through AddSample.
    m_stateChanged = state != GetState();
    if (m_stateChanged) {
        SetState(state);
        ++m_stateChanges;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "NetworkStatusGraph: %s\n", StateName(state));
    }
    const double percentage = report.Ratio() * 100.0;
    double firstRate = 0.0, secondRate = 0.0;
    if (report.duration > 0.0f) {
        firstRate = static_cast<double>(report.firstCounter) / report.duration;
        secondRate = static_cast<double>(report.secondCounter) / report.duration;
    }
    StringInfo text;
    text.SetTokenAndTable(kTextToken, kTextTable);
    text.SetFloatVariable(kLatencyVariable, latency, 1);
    text.SetFloatVariable(kLossVariable, percentage, 1);
    text.SetFloatVariable(kFirstRateVariable, firstRate, 1);
    text.SetFloatVariable(kSecondRateVariable, secondRate, 1);
    SetText(text);
    // Clamps before the cast, since converting a double outside the target's range is undefined. A
    // rate of 1234.9 becomes 1234.
    const auto truncated = [](double rate) {
        return rate <= 0.0 ? 0u : rate >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(rate);
    };
    AddSample(truncated(firstRate), truncated(secondRate));
    Invalidate();
}

void NetworkStatusGraph::OnEntityAttached(WorldEntity* player)
{
    ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_100000B8, this);
    // The option as the player left it: waiting for the next options notice would keep the graph
    // of a player who switched it on hidden until the option is changed again.
    ApplyShownOption();
}

void NetworkStatusGraph::ApplyShownOption()
{
    // Stays false when there is no local player, which hides the element.
    bool shown = false;
    if (WorldEntity* player = GetLocalPlayerEntity())
        EntityProperties::InqBoolWithClassFallback(player, kShownProperty, shown);
    SetVisible(shown);
}

void NetworkStatusGraph::RecvNotice_100000B8(Entity*)
{
    LogNoticeHeard("NetworkStatusGraph", *this, "the queue's head leaves");
    ApplyShownOption();
}

int NetworkStatusGraph::HandleMessage(UIMessage& message)
{
    if (message.type == 59 && message.target == this) Redraw();
    return UIElement::HandleMessage(message);
}

// The length is the whole base-2 logarithm of value / 8, and the weight is how far that quotient
// has got towards the next power of two. Value 100 on a surface 20 high: c is 12, halved twice to
// 3, so n is 3; m is 8 and the weight (12 - 8) / 8 = 0.5. Values below 8 give no bar.
NetworkStatusGraph::Bar NetworkStatusGraph::BarFor(std::uint32_t value, std::int32_t surfaceHeight)
{
    Bar bar;
    if (value < 8) return bar;
    const std::uint32_t c = value / 8;
    std::int32_t n = 0;
    if (value >= 16) {
        std::uint32_t halved = c;
        while (halved > 3) {
            halved /= 2;
            ++n;
        }
        ++n;
    }
    const std::int32_t cap = std::max(surfaceHeight / 2 - 1, 0);
    bar.length = std::min(n, cap);
    // Only below the cap does length still equal the logarithm, which keeps the weight from 0 up
    // to, but not including, 1. A capped bar gets no blended pixel.
    if (bar.length < cap) {
        const float m = static_cast<float>(1u << std::min(bar.length, 31));
        bar.blended = true;
        bar.weight = (static_cast<float>(c) - m) / m;
    }
    return bar;
}

void NetworkStatusGraph::AddSample(std::uint32_t first, std::uint32_t second)
{
    std::int32_t margin = 0;
    GetIntProperty(kMarginProperty, margin);
    // Computed in 64 bits so that doubling a large margin cannot overflow. If the margins use up
    // the width, the sample is dropped.
    const std::int64_t width = std::int64_t{GetWidth()} - 2 * std::int64_t{margin};
    if (width < 1) return;
    if (m_ring.size() != static_cast<std::size_t>(width)) {
        m_ring.resize(static_cast<std::size_t>(width));
        // Shrinking the ring can leave the head past its end, and the write below would then be
        // out of bounds.
        if (m_head >= m_ring.size()) m_head = 0;
    }
    // Sample declares second before first, hence the swapped order. After the step, the head marks
    // the next slot to overwrite, the oldest one once the ring is full.
    m_ring[m_head] = Sample{second, first};
    m_head = static_cast<std::uint32_t>((m_head + 1) % m_ring.size());
    Redraw();
}

void NetworkStatusGraph::EnableGraphForTest(std::int32_t width, std::int32_t height)
{
    m_graphEnabled = true;
    // Negative sizes become 0, which Redraw refuses to paint.
    m_surfaceWidth = std::max(width, 0);
    m_surfaceHeight = std::max(height, 0);
    m_surface.assign(static_cast<std::size_t>(m_surfaceWidth) * static_cast<std::size_t>(m_surfaceHeight), 0);
    Redraw();
}

void NetworkStatusGraph::Redraw()
{
    if (!m_graphEnabled || !IsVisibleOnScreen() || m_surfaceWidth <= 0 || m_surfaceHeight <= 0) return;
    Color background{0.0f, 0.0f, 0.0f, 0.4f}, second{0.6f, 0.85f, 0.6f, 0.5f}, first{0.6f, 0.6f, 0.85f, 0.5f};
    GetVector4Property(kBackgroundColour, background);
    GetVector4Property(kSecondColour, second);
    GetVector4Property(kFirstColour, first);
    // Changes the local background before the clear and the blends, so blended pixels fade towards
    // zero alpha too.
    if (m_stateChanged || GetState() == kBad) background.a = 0.0f;
    const std::uint32_t clear = background.ToPacked();
    std::fill(m_surface.begin(), m_surface.end(), clear);
    const auto put = [this](std::int32_t x, std::int32_t y, std::uint32_t colour) {
        // Drops pixels off the surface; at height 1, for instance, the lower bar would start at
        // row -1.
        if (x >= 0 && y >= 0 && x < m_surfaceWidth && y < m_surfaceHeight)
            m_surface[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_surfaceWidth) + static_cast<std::size_t>(x)] =
                colour;
    };
    const auto drawBar = [&](std::int32_t x, std::uint32_t value, const Color& colour, std::int32_t edge,
                             std::int32_t step) {
        const Bar bar = BarFor(value, m_surfaceHeight);
        if (bar.length < 0) return;
        for (std::int32_t i = 0; i <= bar.length; ++i) put(x, edge + step * i, colour.ToPacked());
        if (bar.blended) put(x, edge + step * (bar.length + 1), Blend(colour, background, bar.weight).ToPacked());
    };
    // Guards the modulo below against a zero size; the surface has already been cleared by now.
    if (m_ring.empty()) return;
    // Starts at the head, so a full ring runs from its oldest sample onwards. The last column
    // keeps the background.
    for (std::int32_t x = 0; x + 1 < m_surfaceWidth; ++x) {
        const Sample& sample = m_ring[(m_head + static_cast<std::size_t>(x)) % m_ring.size()];
        // The two series grow towards each other: second from row 0 upwards in index, first from
        // the last row but one back.
        drawBar(x, sample.second, second, 0, 1);
        drawBar(x, sample.first, first, m_surfaceHeight - 2, -1);
    }
}

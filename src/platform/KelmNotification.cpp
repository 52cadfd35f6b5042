/*
 * Schedules and cancels notifications through the engine's service, translating the caller's ids
 * into the service's ids. SendNotification fills idMap and CancelNotification reads it. Init
 * registers the channel that each send names, so it belongs before the first send. The map has no
 * lock, so calls must not overlap on different threads.
 */
#include "platform/KelmNotification.h"

#include "engine/core/Component.h"
#include "engine/device/Application.h"
#include "engine/device/LocalTime.h"
#include "engine/device/NotificationService.h"

namespace kelm::platform {

using engine::NotificationService;

std::map<int32_t, int32_t> KelmNotification::idMap;

KelmNotification::Action::Action(std::string identifier, const engine::Component* handler)
    : Identifier(std::move(identifier)) {
    // A null handler leaves both optional fields empty.
    if (handler) {
        TargetObjectName = handler->name();
        HandlerMethod = "NotificationOnAction";
    }
}

void KelmNotification::Init() { CreateChannel(); }

void KelmNotification::CreateChannel() {
    engine::NotificationChannel channel;
    channel.id = kChannelId;
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.importance = 3;
    channel.lockScreenVisibility = 0;
    NotificationService::RegisterChannel(channel);
}

int32_t KelmNotification::SendNotification(int32_t id, int32_t delay, const std::string& title,
                                           const std::string& message, const std::string&, const std::string&,
                                           const Action&) {
    engine::Notification n;
    n.title = title;
    n.text = message;
    n.smallIcon = "notify_icon_small";
    n.largeIcon = "notify_icon_big";
    n.fireTime = engine::LocalTime::Now() + delay;
    const int serviceId = NotificationService::SendNotification(n, kChannelId);
    // A reused id would otherwise leave the earlier notification beyond reach of Cancel. It
    // goes once the new one is scheduled, so a failed send loses nothing.
    if (auto it = idMap.find(id); it != idMap.end() && it->second != serviceId)
        NotificationService::CancelNotification(it->second);
    // If id 7 first got service id 41 and now gets 42, then 41 has been cancelled and 7 maps to
    // 42. Had the service returned 41 again, cancelling it would have removed the new
    // notification.
    idMap[id] = serviceId;
    return id;
}

void KelmNotification::CancelNotification(int32_t id) {
    if (auto it = idMap.find(id); it != idMap.end()) NotificationService::CancelNotification(it->second);
}

void KelmNotification::ClearNotifications() {}

// Red 255, green 128 and blue 0 give 0xFF8000, which is 16744448. The top byte stays zero, so the
// result is never negative.
int32_t KelmNotification::ColorToInt(const engine::Color32& color) {
    return (int32_t(color.r) << 16) | (int32_t(color.g) << 8) | int32_t(color.b);
}

const std::string& KelmNotification::bundleIdentifier() { return engine::Application::identifier(); }

}  // namespace kelm::platform

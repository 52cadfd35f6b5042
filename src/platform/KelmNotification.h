#pragma once
// Local notifications on one channel, scheduled a number of seconds from now and cancelled
// by the caller's own id.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/math/Math.h"

namespace kelm::engine {
class Component;
}

namespace kelm::platform {

class KelmNotification {
public:
    static constexpr const char* kChannelId = "channel_id";

    // The tap action of a notification.
    struct Action {
        // With a handler: its scene object's name and the handler "NotificationOnAction".
        Action(std::string identifier, const engine::Component* handler);
        std::string Identifier;
        std::optional<std::string> TargetObjectName;
        std::optional<std::string> HandlerMethod;
    };

    // The caller's id -> the service's id, for the process.
    static std::map<int32_t, int32_t> idMap;

    static void Init();
    static void CreateChannel();
    // Schedules title and message delay seconds from now and returns id. An earlier
    // notification under the same id is cancelled, so an id names one notification.
    // subMsg, soundName and action are not attached. Errors of the service reach the caller.
    static int32_t SendNotification(int32_t id, int32_t delay, const std::string& title, const std::string& message,
                                    const std::string& subMsg, const std::string& soundName, const Action& action);
    // Cancels the notification sent under id, scheduled or shown; the map entry stays. An id
    // never sent is ignored.
    static void CancelNotification(int32_t id);
    // Clears nothing: scheduled notifications stay until each is cancelled by its id.
    static void ClearNotifications();
    // 0xRRGGBB; alpha is dropped.
    static int32_t ColorToInt(const engine::Color32& color);
    static const std::string& bundleIdentifier();
};

}  // namespace kelm::platform

#pragma once
// The platform's local-notification service. Headless: channels and notifications are
// kept to be read; nothing is ever shown, and a notification stays listed until cancelled.
#include <cstdint>
#include <string>
#include <vector>

namespace kelm::engine {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  // the platform's default importance
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    std::vector<int64_t> vibrationPattern;
    std::string group;
    int lockScreenVisibility = 0;  // 0 private, 1 public, -1 secret
};

struct Notification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    int64_t fireTime = 0;  // LocalTime seconds
    int64_t repeatInterval = 0;
    int style = 0;
    bool hasColor = false;
    int number = 0;  // badge number
    bool shouldAutoCancel = false;
    bool usesStopwatch = false;
    std::string group;
    bool groupSummary = false;
    std::string sortKey;
    std::string intentData;
    bool showTimestamp = false;
    bool showInForeground = true;
};

struct ScheduledNotification {
    int id = 0;
    std::string channel;
    Notification notification;
};

class NotificationService {
public:
    // Registers the channel, replacing one of the same id.
    static void RegisterChannel(const NotificationChannel& channel);
    // Schedules the notification on a registered channel and returns the service's id for
    // it; throws std::invalid_argument for a channel never registered.
    static int SendNotification(const Notification& notification, const std::string& channel);
    // Cancels the notification, scheduled or shown; an unknown id is ignored. Every request
    // is counted.
    static void CancelNotification(int id);

    static const NotificationChannel* FindChannel(const std::string& id);
    static size_t ChannelRegistrations();
    static const std::vector<ScheduledNotification>& Scheduled();
    static const std::vector<int>& CancelRequests();
    static void Reset();
};

}  // namespace kelm::engine

/*
 * Keeps channels, scheduled notifications and cancel requests in one State shared by the whole
 * process. A channel has to be registered before anything is sent on it, and the id a send returns
 * is what a later cancel uses to find the entry.
 */
#include "engine/device/NotificationService.h"

#include <algorithm>
#include <stdexcept>

namespace kelm::engine {

namespace {

struct State {
    std::vector<NotificationChannel> channels;
    size_t registrations = 0;
    std::vector<ScheduledNotification> scheduled;
    std::vector<int> cancelRequests;
    int nextId = 0;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

void NotificationService::RegisterChannel(const NotificationChannel& channel) {
    State& s = S();
    // Counts calls, not channels: registering one id twice adds two here but leaves one channel.
    ++s.registrations;
    auto it = std::find_if(s.channels.begin(), s.channels.end(),
                           [&](const NotificationChannel& c) { return c.id == channel.id; });
    if (it != s.channels.end())
        *it = channel;
    else
        s.channels.push_back(channel);
}

int NotificationService::SendNotification(const Notification& notification, const std::string& channel) {
    // Checked before the id is taken, so a refused send uses up no number.
    if (!FindChannel(channel)) throw std::invalid_argument("no notification channel \"" + channel + "\"");
    State& s = S();
    const int id = ++s.nextId;
    s.scheduled.push_back({id, channel, notification});
    return id;
}

void NotificationService::CancelNotification(int id) {
    State& s = S();
    s.cancelRequests.push_back(id);
    std::erase_if(s.scheduled, [id](const ScheduledNotification& n) { return n.id == id; });
}

// The pointer leads into the channel vector, so registering a new channel or calling Reset can
// leave it dangling.
const NotificationChannel* NotificationService::FindChannel(const std::string& id) {
    for (const NotificationChannel& c : S().channels)
        if (c.id == id) return &c;
    return nullptr;
}

size_t NotificationService::ChannelRegistrations() { return S().registrations; }
const std::vector<ScheduledNotification>& NotificationService::Scheduled() { return S().scheduled; }
const std::vector<int>& NotificationService::CancelRequests() { return S().cancelRequests; }
// The id counter restarts too, so the next send returns 1 again.
void NotificationService::Reset() { S() = State(); }

}  // namespace kelm::engine

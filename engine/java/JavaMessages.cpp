/*
 * Hands messages from any thread to scene objects through one locked queue. Post appends under the
 * mutex; Deliver, which the first use of the queue registers as a World service poll, takes the
 * whole batch and offers each message to the components of the object it names.
 */
#include "engine/java/JavaMessages.h"

#include <deque>
#include <mutex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

namespace {

struct Message {
    std::string objectName;
    std::string method;
    std::string argument;
};

struct Queue {
    std::mutex mutex;
    std::deque<Message> messages;
};

// Never destroyed: a Java thread may still post while the process exits.
Queue& TheQueue() {
    static Queue* queue = [] {
        World::AddServicePoll(&JavaMessages::Deliver);
        return new Queue();
    }();
    return *queue;
}

void DeliverOne(const Message& m) {
    GameObject* go = GameObject::Find(m.objectName);
    if (!go) {
        Log::WarningF("Java message {0} to {1} dropped: no such object", m.method, m.objectName);
        return;
    }
    // Refs are collected first and read again before each call, so a component that is gone by
    // then is skipped.
    std::vector<Ref<Component>> components;
    for (Component* c : go->GetComponents<Component>()) components.emplace_back(c);
    bool taken = false;
    for (const Ref<Component>& ref : components) {
        Component* c = ref.Get();
        if (!c) continue;
        try {
            // ReceiveMessage stands left of || so that the remaining components are still asked
            // after one has taken the message.
            taken = c->ReceiveMessage(m.method, m.argument) || taken;
        } catch (const std::exception& e) {
            // A handler that throws counts as taken, which avoids a second, misleading warning
            // below.
            taken = true;
            Log::ErrorF("Java message {0} to {1} failed: {2}", m.method, m.objectName, e.what());
        }
    }
    if (!taken) Log::WarningF("Java message {0} to {1} dropped: no component takes it", m.method, m.objectName);
}

}  // namespace

void JavaMessages::Post(std::string objectName, std::string method, std::string argument) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.messages.push_back({std::move(objectName), std::move(method), std::move(argument)});
}

void JavaMessages::Deliver() {
    Queue& q = TheQueue();
    std::deque<Message> batch;
    {
        std::lock_guard lock(q.mutex);
        // The swap keeps the lock short: handlers run without it, so they can call Post without
        // deadlock.
        batch.swap(q.messages);
    }
    for (const Message& m : batch) DeliverOne(m);
}

size_t JavaMessages::Pending() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.messages.size();
}

void JavaMessages::Clear() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.messages.clear();
}

}  // namespace kelm::engine

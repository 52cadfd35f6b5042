#pragma once
// A test component a scene may carry: when it starts it runs two sleeping jobs and a
// waiting job on the shared thread pool, and it carries a small typed event bus. The
// jobs share the wait events with the component, so either may go first.
#include <array>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ManualResetEvent.h"

namespace kelm::core {

class ThreadTest : public engine::Behaviour {
    KELM_COMPONENT(ThreadTest, engine::Behaviour)

public:
    using EventPtr = std::shared_ptr<engine::ManualResetEvent>;

    struct ThreadParam {
        int id = 0;
        int time = 0;  // milliseconds
    };

    struct BaseEvent {
        virtual ~BaseEvent() = default;
    };
    struct TimeEvent : BaseEvent {
        int id = 0;
        int num = 0;
    };

    class EventHandlerBase {
    public:
        virtual ~EventHandlerBase() = default;
    };

    template <typename T>
    class EventHandler : public EventHandlerBase {
    public:
        using Callback = std::function<void(T&)>;

        std::vector<Callback> cbs;

        void Add(Callback cb) { cbs.push_back(std::move(cb)); }
        // Walks a copy, so a callback may add callbacks; those run from the next broadcast.
        void Broadcast(T& param) {
            const std::vector<Callback> snapshot = cbs;
            for (const Callback& cb : snapshot)
                if (cb) cb(param);
        }
    };

    // The bus belongs to the main thread; it has no lock.
    template <typename T>
    void AddEvent(typename EventHandler<T>::Callback cb) {
        auto& slot = eventHandlers[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<EventHandler<T>>();
        static_cast<EventHandler<T>&>(*slot).Add(std::move(cb));
    }

    template <typename T>
    requires std::is_base_of_v<BaseEvent, T> && std::is_default_constructible_v<T>
    void Broadcast(const std::function<void(T&)>& onInit = {}) {
        T event{};
        if (onInit) onInit(event);
        auto it = eventHandlers.find(std::type_index(typeid(T)));
        if (it != eventHandlers.end()) static_cast<EventHandler<T>&>(*it->second).Broadcast(event);
    }

    void TestAction(int a, int b) {}

    // The work items. Each holds its own reference to the events it touches.
    static void ThreadFunc(ThreadParam param, EventPtr done);
    static void ThreadFunc2(std::array<EventPtr, 2> events);

protected:
    void Start() override;
    void Update() override {}

private:
    std::unordered_map<std::type_index, std::unique_ptr<EventHandlerBase>> eventHandlers;
    std::array<EventPtr, 2> _doEvents;
};

}  // namespace kelm::core

/*
 * Reads method-name handlers from content and later sends them as messages to their target
 * objects. Read keeps just the entries that have both a target and a method, and Send looks each
 * target up again, as it may have been destroyed since.
 */
#include "engine/ui/UiHandler.h"

#include "engine/log/Log.h"

namespace kelm::engine::ui {

std::optional<std::vector<UiHandler>> UiHandler::Read(const SerializedValue& value) {
    auto items = value.AsArray();
    if (!items) return std::nullopt;
    std::vector<UiHandler> out;
    for (const auto& item : *items) {
        auto target = item.Member("target");
        auto method = item.Member("method");
        auto object = target ? target->AsObject() : std::nullopt;
        auto name = method ? method->AsString() : std::nullopt;
        // An entry can hold a target that reads correctly but refers to no object, hence the
        // second test on the pointer.
        if (!object || !*object || !name || name->empty()) {
            item.Warn("a handler needs a target object and a method name; skipped");
            continue;
        }
        out.push_back({Ref<GameObject>(*object), *name});
    }
    return out;
}

void UiHandler::Send(std::vector<UiHandler> handlers, const std::string& argument, const std::string& control) {
    for (const auto& h : handlers) {
        // Looked up inside the loop, since an earlier handler's message may destroy a later
        // target.
        GameObject* target = h.target.Get();
        if (!target) {
            Log::WarningF("{0}: the target of {1} is gone", control, h.method);
            continue;
        }
        target->SendMessage(h.method, argument);
    }
}

}  // namespace kelm::engine::ui

#include "engine/java/JavaBridge.h"

#include <memory>

#include "engine/java/folder/FolderAssetHelper.h"

namespace kelm::engine {

namespace {

std::shared_ptr<JavaBridge>& CurrentBridge() {
    static std::shared_ptr<JavaBridge> bridge;
    return bridge;
}

JavaBridge& DefaultBridge() {
    static FolderAssetHelper helper;
    return helper;
}

}  // namespace

JavaBridge& JavaBridge::Current() {
    auto& bridge = CurrentBridge();
    return bridge ? *bridge : DefaultBridge();
}

void JavaBridge::SetCurrent(std::shared_ptr<JavaBridge> bridge) { CurrentBridge() = std::move(bridge); }

}  // namespace kelm::engine

/*
 * Maps class names to factories and builds features through them. A kind must be registered before
 * CreateKind is asked for it.
 */
#include "engine/render/ScriptableRendererFeature.h"

#include <map>

namespace kelm::engine {

namespace {

// Created on first call, so kinds can register from static initialisers whatever order the files
// are initialised in.
std::map<std::string, ScriptableRendererFeature::Factory>& Kinds() {
    static std::map<std::string, ScriptableRendererFeature::Factory> kinds;
    return kinds;
}

}  // namespace

void ScriptableRendererFeature::RegisterKind(const std::string& className, Factory factory) {
    Kinds()[className] = std::move(factory);
}

bool ScriptableRendererFeature::IsKindRegistered(const std::string& className) { return Kinds().contains(className); }

std::unique_ptr<ScriptableRendererFeature> ScriptableRendererFeature::CreateKind(const std::string& className,
                                                                                 const nlohmann::json& fields,
                                                                                 std::string* error) {
    // Uses find because operator[] would add an empty factory for an unknown name, and
    // IsKindRegistered would then report it as registered.
    auto it = Kinds().find(className);
    if (it == Kinds().end()) {
        *error = "unknown renderer feature \"" + className + "\"";
        return nullptr;
    }
    return it->second(fields, error);
}

}  // namespace kelm::engine

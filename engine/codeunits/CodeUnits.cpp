#include "engine/codeunits/CodeUnits.h"

#include <cstring>
#include <set>

#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

struct State {
    std::map<std::string, std::unique_ptr<CodeUnit>> units;
    std::map<std::string, CodeUnits::Registration> builtins;
    std::set<std::string> metadata;
};

State& St() {
    static State s;
    return s;
}

bool ValidName(const std::string& name) { return !name.empty() && name.find('\0') == std::string::npos; }

}  // namespace

std::recursive_mutex& CodeUnits::Mutex() {
    static std::recursive_mutex m;
    return m;
}

bool Type::HasMethod(const std::string& method) const {
    std::lock_guard<std::recursive_mutex> lock(CodeUnits::Mutex());
    return methods_.count(method) != 0;
}

std::optional<StaticMethod> Type::FindMethod(const std::string& method) const {
    std::lock_guard<std::recursive_mutex> lock(CodeUnits::Mutex());
    auto it = methods_.find(method);
    if (it == methods_.end()) return std::nullopt;
    return it->second;
}

Type& CodeUnit::TypeFor(const std::string& type) {
    auto& slot = types_[type];
    if (!slot) slot = std::make_unique<Type>(type);
    return *slot;
}

void CodeUnit::AddStatic(const std::string& type, const std::string& method, std::function<void()> fn) {
    std::lock_guard<std::recursive_mutex> lock(CodeUnits::Mutex());
    if (!ValidName(type) || !ValidName(method) || !fn) {
        Log::ErrorF("code unit {0}: rejected static method '{1}.{2}' (bad name or empty function)", name_, type,
                    method);
        return;
    }
    TypeFor(type).methods_[method] = StaticMethod{std::move(fn), {}};
}

void CodeUnit::AddStatic(const std::string& type, const std::string& method,
                         std::function<void(const std::string&)> fn) {
    std::lock_guard<std::recursive_mutex> lock(CodeUnits::Mutex());
    if (!ValidName(type) || !ValidName(method) || !fn) {
        Log::ErrorF("code unit {0}: rejected static method '{1}.{2}' (bad name or empty function)", name_, type,
                    method);
        return;
    }
    TypeFor(type).methods_[method] = StaticMethod{{}, std::move(fn)};
}

Type* CodeUnit::FindType(const std::string& type) {
    std::lock_guard<std::recursive_mutex> lock(CodeUnits::Mutex());
    auto it = types_.find(type);
    return it == types_.end() ? nullptr : it->second.get();
}

size_t CodeUnit::TypeCount() const {
    std::lock_guard<std::recursive_mutex> lock(CodeUnits::Mutex());
    return types_.size();
}

CodeUnit& CodeUnits::UnitForLocked(const std::string& unitName) {
    auto& slot = St().units[unitName];
    if (!slot) slot = std::make_unique<CodeUnit>(unitName);
    return *slot;
}

bool CodeUnits::RegisterBuiltin(const std::string& unitName, Registration registration) {
    if (!ValidName(unitName) || !registration) {
        Log::ErrorF("code units: cannot register built-in '{0}' (bad name or empty registration)", unitName);
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    St().builtins[unitName] = std::move(registration);
    return true;
}

CodeUnit* CodeUnits::LoadBuiltin(const std::string& unitName) {
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto it = St().builtins.find(unitName);
    if (it == St().builtins.end()) {
        Log::ErrorF("code units: no built-in unit '{0}'", unitName);
        return nullptr;
    }
    Registration registration = it->second;  // copy: the registration may register built-ins itself
    CodeUnit& unit = UnitForLocked(unitName);
    registration(unit);
    return &unit;
}

CodeUnit* CodeUnits::FindUnit(const std::string& unitName) {
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto it = St().units.find(unitName);
    return it == St().units.end() ? nullptr : it->second.get();
}

Type* CodeUnits::FindType(CodeUnit* unit, const std::string& typeName) {
    return unit ? unit->FindType(typeName) : nullptr;
}

Type* CodeUnits::FindType(const std::string& unitName, const std::string& typeName) {
    return FindType(FindUnit(unitName), typeName);
}

namespace {

std::optional<StaticMethod> Lookup(const std::string& unitName, const std::string& typeName,
                                   const std::string& methodName) {
    CodeUnit* unit = CodeUnits::FindUnit(unitName);
    if (!unit) {
        Log::ErrorF("code units: invoke {0}.{1}.{2}: unit not loaded", unitName, typeName, methodName);
        return std::nullopt;
    }
    Type* type = unit->FindType(typeName);
    if (!type) {
        Log::ErrorF("code units: invoke {0}.{1}.{2}: no such type", unitName, typeName, methodName);
        return std::nullopt;
    }
    auto method = type->FindMethod(methodName);
    if (!method) Log::ErrorF("code units: invoke {0}.{1}.{2}: no such static method", unitName, typeName, methodName);
    return method;
}

}  // namespace

bool CodeUnits::Invoke(const std::string& unitName, const std::string& typeName, const std::string& methodName) {
    auto method = Lookup(unitName, typeName, methodName);
    if (!method) return false;
    if (!method->plain) {
        Log::ErrorF("code units: invoke {0}.{1}.{2}: method takes a string argument", unitName, typeName, methodName);
        return false;
    }
    method->plain();
    return true;
}

bool CodeUnits::Invoke(const std::string& unitName, const std::string& typeName, const std::string& methodName,
                       const std::string& arg) {
    auto method = Lookup(unitName, typeName, methodName);
    if (!method) return false;
    if (!method->withString) {
        Log::ErrorF("code units: invoke {0}.{1}.{2}: method takes no argument", unitName, typeName, methodName);
        return false;
    }
    method->withString(arg);
    return true;
}

const char* ToString(MetadataResult result) {
    switch (result) {
        case MetadataResult::Ok:
            return "Ok";
        case MetadataResult::NoData:
            return "NoData";
        case MetadataResult::BadFormat:
            return "BadFormat";
    }
    return "Unknown";
}

MetadataResult CodeUnits::RegisterMetadata(const std::optional<Bytes>& bytes, MetadataMode mode) {
    if (mode != MetadataMode::SuperSet) {
        Log::Error("code units: metadata: unsupported mode");
        return MetadataResult::BadFormat;
    }
    if (!bytes || bytes->empty()) {
        Log::Error("code units: metadata: no data");
        return MetadataResult::NoData;
    }
    const Bytes& b = *bytes;
    const size_t magicLen = sizeof kMetadataMagic - 1;
    if (b.size() < magicLen + 2 || std::memcmp(b.data(), kMetadataMagic, magicLen) != 0) {
        Log::ErrorF("code units: metadata: bad header ({0} bytes)", b.size());
        return MetadataResult::BadFormat;
    }
    const size_t nameLen = static_cast<size_t>(b[magicLen]) | (static_cast<size_t>(b[magicLen + 1]) << 8);
    if (nameLen == 0 || b.size() - (magicLen + 2) < nameLen) {
        Log::ErrorF("code units: metadata: bad unit name length {0} in {1} bytes", nameLen, b.size());
        return MetadataResult::BadFormat;
    }
    std::string name(reinterpret_cast<const char*>(b.data() + magicLen + 2), nameLen);
    if (!ValidName(name)) {
        Log::Error("code units: metadata: unit name holds a null byte");
        return MetadataResult::BadFormat;
    }
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    St().metadata.insert(name);
    return MetadataResult::Ok;
}

bool CodeUnits::HasMetadata(const std::string& unitName) {
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    return St().metadata.count(unitName) != 0;
}

void CodeUnits::Clear() {
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    St().units.clear();
    St().builtins.clear();
    St().metadata.clear();
}

}  // namespace kelm::engine

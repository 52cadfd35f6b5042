#pragma once
// Registry of code units: named units holding named types with named static methods.
// Built-in units register through a function; others are shared libraries loaded from bytes.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/codeunits/HotUnitLoader.h"
#include "engine/io/ByteStream.h"

namespace kelm::engine {

// A static method: parameterless, or taking one string. Exactly one form is set.
struct StaticMethod {
    std::function<void()> plain;
    std::function<void(const std::string&)> withString;
};

class Type {
public:
    explicit Type(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    bool HasMethod(const std::string& method) const;
    // Copy of the method, so callers run it without holding the registry lock.
    std::optional<StaticMethod> FindMethod(const std::string& method) const;

private:
    friend class CodeUnit;
    std::string name_;
    std::map<std::string, StaticMethod> methods_;
};

class CodeUnit {
public:
    explicit CodeUnit(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    // Adding a method already present replaces it, so registering twice is harmless.
    void AddStatic(const std::string& type, const std::string& method, std::function<void()> fn);
    void AddStatic(const std::string& type, const std::string& method, std::function<void(const std::string&)> fn);
    Type* FindType(const std::string& type);
    size_t TypeCount() const;

private:
    Type& TypeFor(const std::string& type);
    std::string name_;
    std::map<std::string, std::unique_ptr<Type>> types_;
};

enum class MetadataMode { SuperSet };
enum class MetadataResult { Ok, NoData, BadFormat };
const char* ToString(MetadataResult result);

// Supplementary metadata: "KLMMETA1", a little-endian u16 name length, then the unit name.
inline constexpr char kMetadataMagic[] = "KLMMETA1";

class CodeUnits {
public:
    using Registration = std::function<void(CodeUnit&)>;

    // Remembers how to build a unit; nothing runs until LoadBuiltin. Returns false on a bad name or empty fn.
    static bool RegisterBuiltin(const std::string& unitName, Registration registration);
    // Runs the unit's registration each time (not cached); null + error when unknown.
    static CodeUnit* LoadBuiltin(const std::string& unitName);
    // Loads a shared library from bytes and runs its kelm_register_unit; null + error on any failure,
    // in which case nothing is registered. The library stays loaded for the process's life.
    static CodeUnit* LoadFromBytes(const std::string& unitName, const std::optional<Bytes>& bytes);

    static CodeUnit* FindUnit(const std::string& unitName);
    static Type* FindType(CodeUnit* unit, const std::string& typeName);
    static Type* FindType(const std::string& unitName, const std::string& typeName);
    // False + error log when the unit, type or method is missing or the form does not match.
    // An exception from the method propagates.
    static bool Invoke(const std::string& unitName, const std::string& typeName, const std::string& methodName);
    static bool Invoke(const std::string& unitName, const std::string& typeName, const std::string& methodName,
                       const std::string& arg);

    static MetadataResult RegisterMetadata(const std::optional<Bytes>& bytes, MetadataMode mode);
    static bool HasMetadata(const std::string& unitName);

    // The table handed to loaded units; valid for the process's life.
    static const KelmHostApi* HostApi();
    // Tests only: skip memfd and use the private temp file path.
    static void SetForceFileFallback(bool force);
    // Tests only: forgets units, built-in registrations and metadata (loaded libraries stay mapped).
    static void Clear();

private:
    friend class Type;
    friend class CodeUnit;
    // Recursive: a registration may add methods or look up types while its load holds the lock.
    static std::recursive_mutex& Mutex();
    // The unit for a name, created when absent; caller holds Mutex().
    static CodeUnit& UnitForLocked(const std::string& unitName);
};

}  // namespace kelm::engine

#pragma once
// The "pb" module's schemas and state: the descriptor pool of one lua_State, the
// codec's resolved view of each message type, the options, and pushing values in
// the forms the options ask for. Private to the module (LuaPb.cpp and pb/).
#include <google/protobuf/descriptor.h>
#include <lua.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelm::engine::lua::pb {

namespace gp = google::protobuf;
using FD = gp::FieldDescriptor;

// Levels of nesting below the top message, the limit libprotobuf parses to.
constexpr int kMaxDepth = 100;

// A Lua error to raise once the body has unwound.
struct PbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Damaged wire data: decode answers nil, message instead of raising.
struct WireError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum Wire : uint32_t { kVarint = 0, kFixed64 = 1, kLen = 2, kStartGroup = 3, kEndGroup = 4, kFixed32 = 5 };

inline Wire NaturalWire(FD::Type t) {
    switch (t) {
        case FD::TYPE_DOUBLE:
        case FD::TYPE_FIXED64:
        case FD::TYPE_SFIXED64:
            return kFixed64;
        case FD::TYPE_FLOAT:
        case FD::TYPE_FIXED32:
        case FD::TYPE_SFIXED32:
            return kFixed32;
        case FD::TYPE_STRING:
        case FD::TYPE_BYTES:
        case FD::TYPE_MESSAGE:
            return kLen;
        case FD::TYPE_GROUP:
            return kStartGroup;
        default:
            return kVarint;
    }
}

inline bool IsMessage(FD::Type t) { return t == FD::TYPE_MESSAGE || t == FD::TYPE_GROUP; }

struct TypeInfo;

// What the codec needs of one field, resolved once per type.
struct FieldInfo {
    const FD* fd = nullptr;
    FD::Type type = FD::TYPE_INT32;
    uint32_t number = 0;
    int nameId = 0;  // index of the field name in the names table
    Wire wire = kVarint;
    bool repeated = false;
    bool packed = false;
    bool isMap = false;
    bool skipZero = false;    // no presence (proto3 singular scalar): zero is not written
    int oneof = -1;           // index into TypeInfo::oneofs
    TypeInfo* sub = nullptr;  // message, group or map entry type; resolved on first use
};

struct TypeInfo {
    const gp::Descriptor* desc = nullptr;
    std::vector<FieldInfo> fields;  // sorted by number, the order libprotobuf writes
    std::vector<int> dense;         // number -> index + 1, when numbers are small
    bool useDense = false;
    std::vector<std::vector<int>> oneofs;  // field indices of each real oneof
    std::vector<int> defaulted;            // fields that use_default_values fills in

    FieldInfo* Find(uint32_t number) {
        if (useDense) return number < dense.size() && dense[number] ? &fields[dense[number] - 1] : nullptr;
        auto it = std::lower_bound(fields.begin(), fields.end(), number,
                                   [](const FieldInfo& f, uint32_t n) { return f.number < n; });
        return it != fields.end() && it->number == number ? &*it : nullptr;
    }
};

enum class Int64Mode { Number, String, Hex };

struct PbState {
    std::unique_ptr<gp::DescriptorPool> pool = std::make_unique<gp::DescriptorPool>();
    std::vector<const gp::FileDescriptor*> files;         // load order, for pb.types()
    std::unordered_map<std::string, std::string> loaded;  // file name -> content, to tell a reload from a conflict
    std::unordered_map<const gp::Descriptor*, std::unique_ptr<TypeInfo>> types;
    int names = 0;  // ids handed out in the names table
    bool enumAsName = true;
    Int64Mode int64 = Int64Mode::Number;
    bool useDefaults = false;
    std::string buffer;  // encode output, reused between calls

    void Clear() {
        types.clear();
        files.clear();
        loaded.clear();
        pool = std::make_unique<gp::DescriptorPool>();
        names = 0;
    }
};

inline std::string TypeName(lua_State* L, int idx) { return lua_typename(L, lua_type(L, idx)); }

inline std::string_view ToView(lua_State* L, int idx) {
    size_t n = 0;
    const char* s = lua_tolstring(L, idx, &n);
    return {s, n};
}

inline std::string_view StripDot(std::string_view name) {
    if (!name.empty() && name.front() == '.') name.remove_prefix(1);
    return name;
}

// `fn`'s argument `arg` as a string; anything else throws PbError.
std::string_view ArgString(lua_State* L, int arg, const char* fn, const char* what);
const gp::Descriptor* FindMessage(PbState& S, std::string_view name);
const gp::EnumDescriptor* FindEnum(PbState& S, std::string_view name);

// Pushes a 64-bit integer in the form the int64 option asks for.
inline void PushInt64(lua_State* L, const PbState& S, uint64_t bits, bool isUnsigned) {
    if (S.int64 == Int64Mode::Number) {
        lua_pushinteger(L, static_cast<lua_Integer>(bits));
        return;
    }
    const bool neg = !isUnsigned && static_cast<int64_t>(bits) < 0;
    const uint64_t mag = neg ? 0 - bits : bits;
    char buf[32];
    char* p = buf;
    if (neg) *p++ = '-';
    int base = 10;
    if (S.int64 == Int64Mode::Hex) {
        *p++ = '0';
        *p++ = 'x';
        base = 16;
    }
    char* end = std::to_chars(p, buf + sizeof buf, mag, base).ptr;
    if (base == 16)
        for (char* c = p; c != end; ++c) *c = static_cast<char>(*c >= 'a' ? *c - 'a' + 'A' : *c);
    lua_pushlstring(L, buf, static_cast<size_t>(end - buf));
}

inline void PushEnum(lua_State* L, const PbState& S, const gp::EnumDescriptor* e, int32_t v) {
    if (S.enumAsName) {
        if (const gp::EnumValueDescriptor* ev = e->FindValueByNumber(v)) {
            lua_pushlstring(L, ev->name().data(), ev->name().size());
            return;
        }
    }
    lua_pushinteger(L, v);
}

inline void PushDefault(lua_State* L, const PbState& S, const FD* fd) {
    switch (fd->cpp_type()) {
        case FD::CPPTYPE_INT32:
            lua_pushinteger(L, fd->default_value_int32());
            break;
        case FD::CPPTYPE_UINT32:
            lua_pushinteger(L, fd->default_value_uint32());
            break;
        case FD::CPPTYPE_INT64:
            PushInt64(L, S, static_cast<uint64_t>(fd->default_value_int64()), false);
            break;
        case FD::CPPTYPE_UINT64:
            PushInt64(L, S, fd->default_value_uint64(), true);
            break;
        case FD::CPPTYPE_FLOAT:
            lua_pushnumber(L, static_cast<lua_Number>(fd->default_value_float()));
            break;
        case FD::CPPTYPE_DOUBLE:
            lua_pushnumber(L, fd->default_value_double());
            break;
        case FD::CPPTYPE_BOOL:
            lua_pushboolean(L, fd->default_value_bool());
            break;
        case FD::CPPTYPE_ENUM: {
            const gp::EnumValueDescriptor* ev = fd->default_value_enum();
            if (S.enumAsName)
                lua_pushlstring(L, ev->name().data(), ev->name().size());
            else
                lua_pushinteger(L, ev->number());
            break;
        }
        case FD::CPPTYPE_STRING:
            lua_pushlstring(L, fd->default_value_string().data(), fd->default_value_string().size());
            break;
        case FD::CPPTYPE_MESSAGE:
            lua_pushnil(L);
            break;
    }
}

// One call's view of the state: the names table sits at stack index `names`.
struct Ctx {
    lua_State* L;
    PbState& S;
    int names;
    const char* fn;

    // The codec's view of a message type, made on first use.
    TypeInfo& Info(const gp::Descriptor* d);

    TypeInfo& Sub(FieldInfo& f) {
        if (!f.sub) f.sub = &Info(f.fd->message_type());
        return *f.sub;
    }

    // The message type named by argument `arg`, cached in the names table.
    TypeInfo& MessageArg(int arg);
};

// Loads a serialized FileDescriptorSet into the pool; pushes true and its size, or
// false and what went wrong ("<fn>: ..."). Returns 2.
int PushLoadResult(lua_State* L, PbState& S, std::string_view bytes, const char* fn);
// Pushes false and the message, in a protected step: the message may be the caller's local.
// Returns 2.
int PushFailure(lua_State* L, const std::string& message);
// Pushes "." and a descriptor's full name, with no C++ string made for it.
inline void PushFullName(lua_State* L, const std::string& fullName) { lua_pushfstring(L, ".%s", fullName.c_str()); }

}  // namespace kelm::engine::lua::pb

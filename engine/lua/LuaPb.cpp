// Lua module "pb": protobuf messages as plain Lua tables.
//
// Schemas come from serialized FileDescriptorSets, linked and checked by a
// libprotobuf DescriptorPool (one per lua_State). Encoding walks the Lua table
// by the descriptors and writes the wire format straight into a buffer;
// decoding reads the wire format straight into tables. Going through a
// DynamicMessage would add a reflection pass on each side for nothing.
//
// Every exported function is a trampoline (Entry<>, the binding's exception
// barrier): lua_error is only called after every C++ object of the body is gone.
// Bodies use raw table access only, so no metamethod can raise mid-body.
#include "engine/lua/LuaModules.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/lua/LuaBarrier.h"

namespace kelm::engine {
namespace {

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

Wire NaturalWire(FD::Type t) {
    switch (t) {
        case FD::TYPE_DOUBLE:
        case FD::TYPE_FIXED64:
        case FD::TYPE_SFIXED64: return kFixed64;
        case FD::TYPE_FLOAT:
        case FD::TYPE_FIXED32:
        case FD::TYPE_SFIXED32: return kFixed32;
        case FD::TYPE_STRING:
        case FD::TYPE_BYTES:
        case FD::TYPE_MESSAGE: return kLen;
        case FD::TYPE_GROUP: return kStartGroup;
        default: return kVarint;
    }
}

bool IsMessage(FD::Type t) { return t == FD::TYPE_MESSAGE || t == FD::TYPE_GROUP; }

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
    bool skipZero = false;  // no presence (proto3 singular scalar): zero is not written
    int oneof = -1;         // index into TypeInfo::oneofs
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
    std::vector<const gp::FileDescriptor*> files;           // load order, for pb.types()
    std::unordered_map<std::string, std::string> loaded;    // file name -> content, to tell a reload from a conflict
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

// The userdata behind every module function (upvalue 1). Its user value is the
// names table: field names as interned Lua strings (integer keys) and type
// name -> TypeInfo* light userdata (string keys). pb.clear() replaces it.
struct Holder {
    PbState* state;
};

const char kStateKey = 0;
const char* const kHolderMeta = "kelm.pb.state";

std::string TypeName(lua_State* L, int idx) { return lua_typename(L, lua_type(L, idx)); }

std::string_view ToView(lua_State* L, int idx) {
    size_t n = 0;
    const char* s = lua_tolstring(L, idx, &n);
    return {s, n};
}

std::string_view StripDot(std::string_view name) {
    if (!name.empty() && name.front() == '.') name.remove_prefix(1);
    return name;
}

PbState& State(lua_State* L) {
    auto* h = static_cast<Holder*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (!h || !h->state) throw PbError("pb: module state is gone");
    return *h->state;
}

std::string_view ArgString(lua_State* L, int arg, const char* fn, const char* what) {
    if (lua_type(L, arg) != LUA_TSTRING)
        throw PbError(std::string(fn) + ": bad argument #" + std::to_string(arg) + " (" + what + " expected, got " +
                      TypeName(L, arg) + ")");
    return ToView(L, arg);
}

const gp::Descriptor* FindMessage(PbState& S, std::string_view name) {
    return S.pool->FindMessageTypeByName(std::string(StripDot(name)));
}

const gp::EnumDescriptor* FindEnum(PbState& S, std::string_view name) {
    return S.pool->FindEnumTypeByName(std::string(StripDot(name)));
}

// Pushes a 64-bit integer in the form the int64 option asks for.
void PushInt64(lua_State* L, const PbState& S, uint64_t bits, bool isUnsigned) {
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

void PushEnum(lua_State* L, const PbState& S, const gp::EnumDescriptor* e, int32_t v) {
    if (S.enumAsName) {
        if (const gp::EnumValueDescriptor* ev = e->FindValueByNumber(v)) {
            lua_pushlstring(L, ev->name().data(), ev->name().size());
            return;
        }
    }
    lua_pushinteger(L, v);
}

void PushDefault(lua_State* L, const PbState& S, const FD* fd) {
    switch (fd->cpp_type()) {
        case FD::CPPTYPE_INT32: lua_pushinteger(L, fd->default_value_int32()); break;
        case FD::CPPTYPE_UINT32: lua_pushinteger(L, fd->default_value_uint32()); break;
        case FD::CPPTYPE_INT64: PushInt64(L, S, static_cast<uint64_t>(fd->default_value_int64()), false); break;
        case FD::CPPTYPE_UINT64: PushInt64(L, S, fd->default_value_uint64(), true); break;
        case FD::CPPTYPE_FLOAT: lua_pushnumber(L, static_cast<lua_Number>(fd->default_value_float())); break;
        case FD::CPPTYPE_DOUBLE: lua_pushnumber(L, fd->default_value_double()); break;
        case FD::CPPTYPE_BOOL: lua_pushboolean(L, fd->default_value_bool()); break;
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
        case FD::CPPTYPE_MESSAGE: lua_pushnil(L); break;
    }
}

// One call's view of the state: the names table sits at stack index `names`.
struct Ctx {
    lua_State* L;
    PbState& S;
    int names;
    const char* fn;

    TypeInfo& Info(const gp::Descriptor* d) {
        std::unique_ptr<TypeInfo>& slot = S.types[d];
        if (slot) return *slot;
        auto ti = std::make_unique<TypeInfo>();
        ti->desc = d;
        ti->fields.reserve(static_cast<size_t>(d->field_count()));
        for (int i = 0; i < d->field_count(); ++i) {
            const FD* fd = d->field(i);
            FieldInfo f;
            f.fd = fd;
            f.type = fd->type();
            f.number = static_cast<uint32_t>(fd->number());
            f.wire = NaturalWire(f.type);
            f.repeated = fd->is_repeated();
            f.packed = fd->is_packed();
            f.isMap = fd->is_map();
            f.skipZero = !f.repeated && !fd->has_presence();
            f.nameId = ++S.names;
            lua_pushlstring(L, fd->name().data(), fd->name().size());
            lua_rawseti(L, names, f.nameId);
            ti->fields.push_back(f);
        }
        std::sort(ti->fields.begin(), ti->fields.end(),
                  [](const FieldInfo& a, const FieldInfo& b) { return a.number < b.number; });
        const uint32_t maxNumber = ti->fields.empty() ? 0 : ti->fields.back().number;
        if (maxNumber <= 1024 || maxNumber <= 8 * ti->fields.size()) {
            ti->useDense = true;
            ti->dense.assign(maxNumber + 1, 0);
            for (size_t i = 0; i < ti->fields.size(); ++i) ti->dense[ti->fields[i].number] = static_cast<int>(i + 1);
        }
        ti->oneofs.resize(static_cast<size_t>(d->real_oneof_decl_count()));
        for (size_t i = 0; i < ti->fields.size(); ++i) {
            FieldInfo& f = ti->fields[i];
            if (const gp::OneofDescriptor* o = f.fd->real_containing_oneof()) {
                f.oneof = o->index();
                ti->oneofs[static_cast<size_t>(f.oneof)].push_back(static_cast<int>(i));
            } else if (!f.repeated && !IsMessage(f.type)) {
                ti->defaulted.push_back(static_cast<int>(i));
            }
        }
        slot = std::move(ti);
        return *slot;
    }

    TypeInfo& Sub(FieldInfo& f) {
        if (!f.sub) f.sub = &Info(f.fd->message_type());
        return *f.sub;
    }

    // The message type named by argument `arg`, cached in the names table.
    TypeInfo& MessageArg(int arg) {
        std::string_view name = ArgString(L, arg, fn, "message type name");
        lua_pushvalue(L, arg);
        if (lua_rawget(L, names) == LUA_TLIGHTUSERDATA) {
            auto* ti = static_cast<TypeInfo*>(lua_touserdata(L, -1));
            lua_pop(L, 1);
            return *ti;
        }
        lua_pop(L, 1);
        const gp::Descriptor* d = FindMessage(S, name);
        if (!d) throw PbError(std::string(fn) + ": unknown message type '" + std::string(name) + "'");
        TypeInfo& ti = Info(d);
        lua_pushvalue(L, arg);
        lua_pushlightuserdata(L, &ti);
        lua_rawset(L, names);
        return ti;
    }
};

int PushNames(lua_State* L) {
    lua_getuservalue(L, lua_upvalueindex(1));
    return lua_gettop(L);
}

// ---------------------------------------------------------------------------
// Encoding: Lua table -> wire bytes.

struct Scalar {
    uint64_t bits = 0;  // varint or fixed payload
    const char* str = nullptr;
    size_t len = 0;
};

// Accepts "123", "-5", "0x1F" and the "#"-prefixed forms.
bool ParseInteger(std::string_view s, bool isUnsigned, uint64_t& out) {
    size_t i = 0;
    if (i < s.size() && s[i] == '#') ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    int base = 10;
    if (s.size() - i > 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == s.size()) return false;
    uint64_t mag = 0;
    auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + s.size(), mag, base);
    if (ec != std::errc() || ptr != s.data() + s.size()) return false;
    if (neg) {
        if (mag > (uint64_t{1} << 63)) return false;
        out = 0 - mag;
    } else {
        if (!isUnsigned && mag > static_cast<uint64_t>(INT64_MAX)) return false;
        out = mag;
    }
    return true;
}

class Encoder {
public:
    Encoder(Ctx& c, std::string& out) : c_(c), L(c.L), out_(out) {}

    void Message(TypeInfo& ti, int idx, int depth) {
        if (depth > kMaxDepth)
            throw PbError(std::string(c_.fn) + ": '" + ti.desc->full_name() +
                          "' is nested deeper than 100 messages (cyclic table?)");
        if (!lua_checkstack(L, 8)) throw PbError(std::string(c_.fn) + ": Lua stack overflow");
        const int top = lua_gettop(L);
        for (FieldInfo& f : ti.fields) {
            lua_rawgeti(L, c_.names, f.nameId);
            if (lua_rawget(L, idx) == LUA_TNIL) {
                lua_settop(L, top);
                continue;
            }
            const int v = top + 1;
            if (f.oneof >= 0) CheckOneof(ti, f, idx);
            if (f.isMap)
                Map(f, v, depth);
            else if (f.repeated)
                List(f, v, depth);
            else if (IsMessage(f.type))
                Nested(f, v, depth);
            else {
                Scalar s = ToScalar(f, v);
                if (!(f.skipZero && s.bits == 0 && s.len == 0)) {
                    Tag(f.number, f.wire);
                    Put(f.wire, s);
                }
            }
            lua_settop(L, top);
        }
    }

private:
    [[noreturn]] void Fail(const FieldInfo& f, const std::string& what) {
        throw PbError(std::string(c_.fn) + ": field '" + f.fd->full_name() + "': " + what);
    }

    void CheckOneof(TypeInfo& ti, const FieldInfo& f, int idx) {
        // Fields run in number order, so only the members before f can be set already.
        for (int j : ti.oneofs[static_cast<size_t>(f.oneof)]) {
            const FieldInfo& other = ti.fields[static_cast<size_t>(j)];
            if (other.number >= f.number) break;
            lua_rawgeti(L, c_.names, other.nameId);
            const bool set = lua_rawget(L, idx) != LUA_TNIL;
            lua_pop(L, 1);
            if (set)
                Fail(f, "oneof '" + f.fd->real_containing_oneof()->name() + "' already has '" + other.fd->name() +
                            "' set");
        }
    }

    void Nested(FieldInfo& f, int v, int depth) {
        if (lua_type(L, v) != LUA_TTABLE) Fail(f, "table expected, got " + TypeName(L, v));
        TypeInfo& sub = c_.Sub(f);
        if (f.type == FD::TYPE_GROUP) {
            Tag(f.number, kStartGroup);
            Message(sub, v, depth + 1);
            Tag(f.number, kEndGroup);
            return;
        }
        Tag(f.number, kLen);
        const size_t mark = Open();
        Message(sub, v, depth + 1);
        Close(mark);
    }

    void List(FieldInfo& f, int v, int depth) {
        if (lua_type(L, v) != LUA_TTABLE) Fail(f, "table expected for a repeated field, got " + TypeName(L, v));
        if (f.packed) {
            const bool empty = lua_rawgeti(L, v, 1) == LUA_TNIL;
            lua_settop(L, v);
            if (empty) return;
            Tag(f.number, kLen);
            const size_t mark = Open();
            for (lua_Integer i = 1; lua_rawgeti(L, v, i) != LUA_TNIL; ++i) {
                Put(f.wire, ToScalar(f, v + 1));
                lua_settop(L, v);
            }
            lua_settop(L, v);
            Close(mark);
            return;
        }
        for (lua_Integer i = 1; lua_rawgeti(L, v, i) != LUA_TNIL; ++i) {
            if (IsMessage(f.type)) {
                Nested(f, v + 1, depth);
            } else {
                Tag(f.number, f.wire);
                Put(f.wire, ToScalar(f, v + 1));
            }
            lua_settop(L, v);
        }
        lua_settop(L, v);
    }

    void Map(FieldInfo& f, int v, int depth) {
        if (lua_type(L, v) != LUA_TTABLE) Fail(f, "table expected for a map field, got " + TypeName(L, v));
        TypeInfo& entry = c_.Sub(f);
        FieldInfo& kf = entry.fields[0];
        FieldInfo& vf = entry.fields[1];
        lua_pushnil(L);
        while (lua_next(L, v) != 0) {
            const int kv = lua_gettop(L);  // key at kv - 1, value at kv
            Tag(f.number, kLen);
            const size_t mark = Open();
            // Convert a copy: turning the key itself into a string would derail lua_next.
            lua_pushvalue(L, kv - 1);
            Tag(1, kf.wire);
            Put(kf.wire, ToScalar(kf, kv + 1));
            if (IsMessage(vf.type)) {
                Nested(vf, kv, depth);
            } else {
                Tag(2, vf.wire);
                Put(vf.wire, ToScalar(vf, kv));
            }
            Close(mark);
            lua_settop(L, kv - 1);
        }
    }

    uint64_t Integer(const FieldInfo& f, int v, bool isUnsigned) {
        const int t = lua_type(L, v);
        if (t == LUA_TNUMBER) {
            if (lua_isinteger(L, v)) return static_cast<uint64_t>(lua_tointeger(L, v));
            const double d = lua_tonumber(L, v);
            if (d == std::floor(d)) {
                if (d >= -9223372036854775808.0 && d < 9223372036854775808.0)
                    return static_cast<uint64_t>(static_cast<int64_t>(d));
                if (isUnsigned && d >= 0 && d < 18446744073709551616.0) return static_cast<uint64_t>(d);
            }
            Fail(f, "integer expected, got number " + std::to_string(d));
        }
        if (t == LUA_TSTRING) {
            uint64_t out = 0;
            std::string_view s = ToView(L, v);
            if (ParseInteger(s, isUnsigned, out)) return out;
            Fail(f, "integer expected, got string '" + std::string(s.substr(0, 40)) + "'");
        }
        Fail(f, "integer expected, got " + TypeName(L, v));
    }

    // 32-bit fields take anything that fits 32 bits signed or unsigned, and wrap.
    uint32_t Integer32(const FieldInfo& f, int v) {
        const auto x = static_cast<int64_t>(Integer(f, v, false));
        if (x < INT32_MIN || x > static_cast<int64_t>(UINT32_MAX))
            Fail(f, "value " + std::to_string(x) + " does not fit 32 bits");
        return static_cast<uint32_t>(x);
    }

    double Number(const FieldInfo& f, int v) {
        const int t = lua_type(L, v);
        if (t == LUA_TNUMBER || t == LUA_TSTRING) {
            int ok = 0;
            const double d = lua_tonumberx(L, v, &ok);
            if (ok) return d;
        }
        Fail(f, "number expected, got " + TypeName(L, v));
    }

    Scalar ToScalar(const FieldInfo& f, int v) {
        Scalar s;
        switch (f.type) {
            case FD::TYPE_INT32: s.bits = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(Integer32(f, v)))); break;
            case FD::TYPE_UINT32:
            case FD::TYPE_FIXED32:
            case FD::TYPE_SFIXED32: s.bits = Integer32(f, v); break;
            case FD::TYPE_SINT32: {
                const uint32_t x = Integer32(f, v);
                s.bits = (x << 1) ^ (0u - (x >> 31));
                break;
            }
            case FD::TYPE_INT64:
            case FD::TYPE_SFIXED64: s.bits = Integer(f, v, false); break;
            case FD::TYPE_UINT64:
            case FD::TYPE_FIXED64: s.bits = Integer(f, v, true); break;
            case FD::TYPE_SINT64: {
                const uint64_t x = Integer(f, v, false);
                s.bits = (x << 1) ^ (0 - (x >> 63));
                break;
            }
            case FD::TYPE_BOOL:
                if (lua_type(L, v) == LUA_TBOOLEAN)
                    s.bits = lua_toboolean(L, v) ? 1 : 0;
                else if (lua_type(L, v) == LUA_TNUMBER)
                    s.bits = lua_tonumber(L, v) != 0 ? 1 : 0;
                else
                    Fail(f, "boolean expected, got " + TypeName(L, v));
                break;
            case FD::TYPE_FLOAT: {
                const auto x = static_cast<float>(Number(f, v));
                uint32_t b;
                std::memcpy(&b, &x, sizeof b);
                s.bits = b;
                break;
            }
            case FD::TYPE_DOUBLE: {
                const double x = Number(f, v);
                std::memcpy(&s.bits, &x, sizeof x);
                break;
            }
            case FD::TYPE_ENUM:
                if (lua_type(L, v) == LUA_TSTRING) {
                    std::string_view name = ToView(L, v);
                    const gp::EnumValueDescriptor* ev = f.fd->enum_type()->FindValueByName(std::string(name));
                    if (!ev)
                        Fail(f, "'" + std::string(name.substr(0, 40)) + "' is not a value of enum '" +
                                    f.fd->enum_type()->full_name() + "'");
                    s.bits = static_cast<uint64_t>(static_cast<int64_t>(ev->number()));
                } else if (lua_type(L, v) == LUA_TNUMBER) {
                    s.bits = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(Integer32(f, v))));
                } else {
                    Fail(f, "enum name or number expected, got " + TypeName(L, v));
                }
                break;
            case FD::TYPE_STRING:
            case FD::TYPE_BYTES:
                if (lua_type(L, v) == LUA_TSTRING) {
                    s.str = lua_tolstring(L, v, &s.len);
                } else if (lua_type(L, v) == LUA_TNUMBER) {
                    // Stays on the stack until the caller resets it.
                    lua_pushvalue(L, v);
                    s.str = lua_tolstring(L, -1, &s.len);
                } else {
                    Fail(f, "string expected, got " + TypeName(L, v));
                }
                break;
            case FD::TYPE_MESSAGE:
            case FD::TYPE_GROUP: Fail(f, "table expected");
        }
        return s;
    }

    void Varint(uint64_t v) {
        char buf[10];
        size_t n = 0;
        while (v >= 0x80) {
            buf[n++] = static_cast<char>(v | 0x80);
            v >>= 7;
        }
        buf[n++] = static_cast<char>(v);
        out_.append(buf, n);
    }

    void Tag(uint32_t number, Wire wire) { Varint((uint64_t{number} << 3) | wire); }

    void Put(Wire wire, const Scalar& s) {
        switch (wire) {
            case kVarint: Varint(s.bits); break;
            case kFixed32: {
                char b[4];
                for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(s.bits >> (8 * i));
                out_.append(b, 4);
                break;
            }
            case kFixed64: {
                char b[8];
                for (int i = 0; i < 8; ++i) b[i] = static_cast<char>(s.bits >> (8 * i));
                out_.append(b, 8);
                break;
            }
            default:
                Varint(s.len);
                out_.append(s.str, s.len);
                break;
        }
    }

    // A length prefix whose value is known only after the body is written:
    // one byte is reserved, longer lengths shift the body.
    size_t Open() {
        out_.push_back('\0');
        return out_.size();
    }

    void Close(size_t mark) {
        uint64_t len = out_.size() - mark;
        if (len < 0x80) {
            out_[mark - 1] = static_cast<char>(len);
            return;
        }
        char buf[10];
        size_t n = 0;
        while (len >= 0x80) {
            buf[n++] = static_cast<char>(len | 0x80);
            len >>= 7;
        }
        buf[n++] = static_cast<char>(len);
        out_[mark - 1] = buf[0];
        out_.insert(mark, buf + 1, n - 1);
    }

    Ctx& c_;
    lua_State* L;
    std::string& out_;
};

// ---------------------------------------------------------------------------
// Decoding: wire bytes -> Lua table.

class Decoder {
public:
    Decoder(Ctx& c, const char* data, size_t n)
        : c_(c), L(c.L), begin_(reinterpret_cast<const uint8_t*>(data)), p_(begin_), end_(begin_ + n) {}

    const uint8_t* End() const { return end_; }

    // Reads fields into the table at `t` until `limit`, or until the end-group
    // tag of `group` when that is not 0.
    void Message(TypeInfo& ti, int t, const uint8_t* limit, int depth, uint32_t group) {
        if (depth > kMaxDepth) Fail("messages nested deeper than 100 levels");
        if (!lua_checkstack(L, 8)) throw PbError(std::string(c_.fn) + ": Lua stack overflow");
        const int top = lua_gettop(L);
        while (p_ < limit) {
            uint32_t number = 0;
            const Wire wire = ReadTag(limit, number);
            if (wire == kEndGroup) {
                if (number != group) Fail("unexpected end-group tag");
                FillDefaults(ti, t);
                return;
            }
            FieldInfo* f = ti.Find(number);
            if (!f) {
                Skip(wire, number, limit, depth);
                continue;
            }
            if (f->isMap) {
                if (wire != kLen) {
                    Skip(wire, number, limit, depth);
                    continue;
                }
                MapEntry(*f, t, limit, depth);
            } else if (f->repeated) {
                const bool packed = wire == kLen && f->wire != kLen;
                if (wire != f->wire && !packed) {
                    Skip(wire, number, limit, depth);
                    continue;
                }
                const int list = ChildTable(t, f->nameId);
                auto n = static_cast<lua_Integer>(lua_rawlen(L, list));
                if (packed) {
                    const uint8_t* sub = LengthEnd(limit);
                    while (p_ < sub) {
                        PushScalar(*f, sub);
                        lua_rawseti(L, list, ++n);
                    }
                } else if (IsMessage(f->type)) {
                    lua_createtable(L, 0, 0);
                    Embedded(*f, lua_gettop(L), limit, depth);
                    lua_rawseti(L, list, ++n);
                } else {
                    PushScalar(*f, limit);
                    lua_rawseti(L, list, ++n);
                }
            } else {
                if (wire != f->wire) {
                    Skip(wire, number, limit, depth);
                    continue;
                }
                if (f->oneof >= 0) ClearOneof(ti, *f, t);
                if (IsMessage(f->type)) {
                    // A message seen twice merges, as protobuf does.
                    Embedded(*f, ChildTable(t, f->nameId), limit, depth);
                } else {
                    lua_rawgeti(L, c_.names, f->nameId);
                    PushScalar(*f, limit);
                    lua_rawset(L, t);
                }
            }
            lua_settop(L, top);
        }
        if (group) Fail("missing end-group tag");
        FillDefaults(ti, t);
    }

    void FillDefaults(TypeInfo& ti, int t) {
        if (!c_.S.useDefaults) return;
        for (int i : ti.defaulted) {
            const FieldInfo& f = ti.fields[static_cast<size_t>(i)];
            lua_rawgeti(L, c_.names, f.nameId);
            const bool absent = lua_rawget(L, t) == LUA_TNIL;
            lua_pop(L, 1);
            if (absent) {
                lua_rawgeti(L, c_.names, f.nameId);
                PushDefault(L, c_.S, f.fd);
                lua_rawset(L, t);
            }
        }
    }

    static int TableSize(const TypeInfo& ti) { return static_cast<int>(std::min<size_t>(ti.fields.size(), 64)); }

private:
    [[noreturn]] void Fail(const char* what) {
        throw WireError(std::string(c_.fn) + ": " + what + " at byte " + std::to_string(p_ - begin_));
    }

    uint64_t Varint(const uint8_t* limit) {
        if (p_ < limit && *p_ < 0x80) return *p_++;
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (p_ >= limit) Fail("truncated varint");
            const uint8_t b = *p_++;
            v |= uint64_t{b & 0x7Fu} << shift;
            if (b < 0x80) return v;
        }
        Fail("varint longer than 10 bytes");
    }

    Wire ReadTag(const uint8_t* limit, uint32_t& number) {
        const uint64_t key = Varint(limit);
        const uint64_t n = key >> 3;
        if (n == 0 || n > 536870911) Fail("invalid field number");
        number = static_cast<uint32_t>(n);
        const auto wire = static_cast<uint32_t>(key & 7);
        if (wire > kFixed32) Fail("invalid wire type");
        return static_cast<Wire>(wire);
    }

    void Need(uint64_t n, const uint8_t* limit) {
        if (n > static_cast<uint64_t>(limit - p_)) Fail("truncated data");
    }

    uint64_t Fixed(int bytes, const uint8_t* limit) {
        Need(static_cast<uint64_t>(bytes), limit);
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= uint64_t{p_[i]} << (8 * i);
        p_ += bytes;
        return v;
    }

    const uint8_t* LengthEnd(const uint8_t* limit) {
        const uint64_t n = Varint(limit);
        Need(n, limit);
        return p_ + n;
    }

    void Skip(Wire wire, uint32_t number, const uint8_t* limit, int depth) {
        switch (wire) {
            case kVarint: Varint(limit); return;
            case kFixed64: Fixed(8, limit); return;
            case kFixed32: Fixed(4, limit); return;
            case kLen: p_ = LengthEnd(limit); return;
            case kStartGroup:
                if (depth + 1 > kMaxDepth) Fail("groups nested deeper than 100 levels");
                for (;;) {
                    if (p_ >= limit) Fail("missing end-group tag");
                    uint32_t n = 0;
                    const Wire w = ReadTag(limit, n);
                    if (w == kEndGroup) {
                        if (n != number) Fail("mismatched end-group tag");
                        return;
                    }
                    Skip(w, n, limit, depth + 1);
                }
            case kEndGroup: Fail("unexpected end-group tag");
        }
    }

    // The table under field `nameId` of table `t`, created when absent; left on the stack.
    int ChildTable(int t, int nameId) {
        lua_rawgeti(L, c_.names, nameId);
        if (lua_rawget(L, t) == LUA_TTABLE) return lua_gettop(L);
        lua_pop(L, 1);
        lua_createtable(L, 0, 0);
        lua_rawgeti(L, c_.names, nameId);
        lua_pushvalue(L, -2);
        lua_rawset(L, t);
        return lua_gettop(L);
    }

    void ClearOneof(TypeInfo& ti, const FieldInfo& f, int t) {
        for (int j : ti.oneofs[static_cast<size_t>(f.oneof)]) {
            const FieldInfo& other = ti.fields[static_cast<size_t>(j)];
            if (&other == &f) continue;
            lua_rawgeti(L, c_.names, other.nameId);
            lua_pushnil(L);
            lua_rawset(L, t);
        }
    }

    // A message or group body into the table at `table`.
    void Embedded(FieldInfo& f, int table, const uint8_t* limit, int depth) {
        TypeInfo& sub = c_.Sub(f);
        if (f.type == FD::TYPE_GROUP) {
            Message(sub, table, limit, depth + 1, f.number);
            return;
        }
        const uint8_t* end = LengthEnd(limit);
        Message(sub, table, end, depth + 1, 0);
    }

    void MapEntry(FieldInfo& f, int t, const uint8_t* limit, int depth) {
        TypeInfo& entry = c_.Sub(f);
        FieldInfo& kf = entry.fields[0];
        FieldInfo& vf = entry.fields[1];
        const int map = ChildTable(t, f.nameId);
        const uint8_t* end = LengthEnd(limit);
        PushDefault(L, c_.S, kf.fd);
        PushDefault(L, c_.S, vf.fd);  // nil for a message value
        const int ks = map + 1;
        const int vs = map + 2;
        while (p_ < end) {
            uint32_t number = 0;
            const Wire wire = ReadTag(end, number);
            if (number == 1 && wire == kf.wire) {
                PushScalar(kf, end);
                lua_replace(L, ks);
            } else if (number == 2 && wire == vf.wire) {
                if (IsMessage(vf.type)) {
                    if (lua_type(L, vs) != LUA_TTABLE) {
                        lua_createtable(L, 0, TableSize(c_.Sub(vf)));
                        lua_replace(L, vs);
                    }
                    Embedded(vf, vs, end, depth);
                } else {
                    PushScalar(vf, end);
                    lua_replace(L, vs);
                }
            } else {
                if (wire == kEndGroup) Fail("unexpected end-group tag");
                Skip(wire, number, end, depth);
            }
        }
        if (IsMessage(vf.type) && lua_type(L, vs) != LUA_TTABLE) {
            lua_createtable(L, 0, 0);
            FillDefaults(c_.Sub(vf), lua_gettop(L));
            lua_replace(L, vs);
        }
        lua_rawset(L, map);
    }

    void PushScalar(const FieldInfo& f, const uint8_t* limit) {
        const PbState& S = c_.S;
        switch (f.type) {
            case FD::TYPE_INT32: lua_pushinteger(L, static_cast<int32_t>(Varint(limit))); break;
            case FD::TYPE_UINT32: lua_pushinteger(L, static_cast<uint32_t>(Varint(limit))); break;
            case FD::TYPE_SINT32: {
                const auto x = static_cast<uint32_t>(Varint(limit));
                lua_pushinteger(L, static_cast<int32_t>((x >> 1) ^ (0u - (x & 1))));
                break;
            }
            case FD::TYPE_INT64: PushInt64(L, S, Varint(limit), false); break;
            case FD::TYPE_UINT64: PushInt64(L, S, Varint(limit), true); break;
            case FD::TYPE_SINT64: {
                const uint64_t x = Varint(limit);
                PushInt64(L, S, (x >> 1) ^ (0 - (x & 1)), false);
                break;
            }
            case FD::TYPE_FIXED32: lua_pushinteger(L, static_cast<uint32_t>(Fixed(4, limit))); break;
            case FD::TYPE_SFIXED32: lua_pushinteger(L, static_cast<int32_t>(Fixed(4, limit))); break;
            case FD::TYPE_FIXED64: PushInt64(L, S, Fixed(8, limit), true); break;
            case FD::TYPE_SFIXED64: PushInt64(L, S, Fixed(8, limit), false); break;
            case FD::TYPE_FLOAT: {
                const auto b = static_cast<uint32_t>(Fixed(4, limit));
                float x;
                std::memcpy(&x, &b, sizeof x);
                lua_pushnumber(L, static_cast<lua_Number>(x));
                break;
            }
            case FD::TYPE_DOUBLE: {
                const uint64_t b = Fixed(8, limit);
                double x;
                std::memcpy(&x, &b, sizeof x);
                lua_pushnumber(L, x);
                break;
            }
            case FD::TYPE_BOOL: lua_pushboolean(L, Varint(limit) != 0); break;
            case FD::TYPE_ENUM: PushEnum(L, S, f.fd->enum_type(), static_cast<int32_t>(Varint(limit))); break;
            case FD::TYPE_STRING:
            case FD::TYPE_BYTES: {
                const uint8_t* end = LengthEnd(limit);
                lua_pushlstring(L, reinterpret_cast<const char*>(p_), static_cast<size_t>(end - p_));
                p_ = end;
                break;
            }
            case FD::TYPE_MESSAGE:
            case FD::TYPE_GROUP: lua_pushnil(L); break;
        }
    }

    Ctx& c_;
    lua_State* L;
    const uint8_t* begin_;
    const uint8_t* p_;
    const uint8_t* end_;
};

// ---------------------------------------------------------------------------
// Loading descriptor sets.

struct Collector : gp::DescriptorPool::ErrorCollector {
    std::string text;
    void AddError(const std::string& file, const std::string& element, const gp::Message*, ErrorLocation,
                  const std::string& message) override {
        if (!text.empty()) text += "; ";
        text += file + ": " + element + ": " + message;
    }
};

class SetLoader {
public:
    explicit SetLoader(PbState& S) : S_(S) {}

    // Empty on success, else what went wrong. Files that were built stay loaded.
    std::string Load(const gp::FileDescriptorSet& set) {
        for (const auto& f : set.file()) byName_.emplace(f.name(), &f);
        for (const auto& f : set.file())
            if (!Build(f)) return error_;
        return {};
    }

private:
    bool Build(const gp::FileDescriptorProto& proto) {
        gp::FileDescriptorProto copy = proto;
        copy.clear_source_code_info();
        std::string content = copy.SerializeAsString();
        auto it = S_.loaded.find(proto.name());
        if (it != S_.loaded.end()) {
            if (it->second == content) return true;
            error_ = "file '" + proto.name() + "' is already loaded with different content";
            return false;
        }
        if (!visiting_.insert(proto.name()).second) {
            error_ = "import cycle through '" + proto.name() + "'";
            return false;
        }
        // Sets need not list imports first.
        for (const std::string& dep : proto.dependency()) {
            if (S_.loaded.count(dep)) continue;
            auto d = byName_.find(dep);
            if (d != byName_.end() && !Build(*d->second)) return false;
        }
        Collector errors;
        const gp::FileDescriptor* file = S_.pool->BuildFileCollectingErrors(proto, &errors);
        if (!file) {
            error_ = errors.text.empty() ? "cannot build '" + proto.name() + "'" : errors.text;
            return false;
        }
        S_.files.push_back(file);
        S_.loaded.emplace(proto.name(), std::move(content));
        return true;
    }

    PbState& S_;
    std::unordered_map<std::string, const gp::FileDescriptorProto*> byName_;
    std::unordered_set<std::string> visiting_;
    std::string error_;
};

int PushLoadResult(lua_State* L, PbState& S, std::string_view bytes, const char* fn) {
    gp::FileDescriptorSet set;
    std::string error;
    if (bytes.size() > static_cast<size_t>(INT32_MAX) ||
        !set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
        error = "not a serialized FileDescriptorSet";
    else
        error = SetLoader(S).Load(set);
    if (error.empty()) {
        lua_pushboolean(L, 1);
        lua_pushinteger(L, static_cast<lua_Integer>(bytes.size()));
    } else {
        lua_pushboolean(L, 0);
        lua_pushstring(L, (std::string(fn) + ": " + error).c_str());
    }
    return 2;
}

// ---------------------------------------------------------------------------
// Module functions.

int LoadBody(lua_State* L) {
    return PushLoadResult(L, State(L), ArgString(L, 1, "pb.load", "string"), "pb.load");
}

int LoadFileBody(lua_State* L) {
    PbState& S = State(L);
    const std::string path(ArgString(L, 1, "pb.loadfile", "string"));
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        lua_pushboolean(L, 0);
        lua_pushstring(L, ("pb.loadfile: cannot read '" + path + "'").c_str());
        return 2;
    }
    return PushLoadResult(L, S, bytes, "pb.loadfile");
}

int EncodeBody(lua_State* L) {
    lua_settop(L, 2);
    PbState& S = State(L);
    Ctx c{L, S, PushNames(L), "pb.encode"};
    TypeInfo& ti = c.MessageArg(1);
    if (lua_type(L, 2) != LUA_TTABLE)
        throw PbError("pb.encode: bad argument #2 (table expected, got " + TypeName(L, 2) + ")");
    S.buffer.clear();
    Encoder(c, S.buffer).Message(ti, 2, 0);
    lua_pushlstring(L, S.buffer.data(), S.buffer.size());
    if (S.buffer.capacity() > (size_t{1} << 20)) std::string().swap(S.buffer);
    return 1;
}

int DecodeBody(lua_State* L) {
    lua_settop(L, 2);
    PbState& S = State(L);
    Ctx c{L, S, PushNames(L), "pb.decode"};
    TypeInfo& ti = c.MessageArg(1);
    size_t n = 0;
    const char* data = "";
    if (lua_type(L, 2) == LUA_TSTRING)
        data = lua_tolstring(L, 2, &n);
    else if (lua_type(L, 2) != LUA_TNIL)
        throw PbError("pb.decode: bad argument #2 (string expected, got " + TypeName(L, 2) + ")");
    const int base = lua_gettop(L);
    try {
        lua_createtable(L, 0, Decoder::TableSize(ti));
        Decoder d(c, data, n);
        d.Message(ti, base + 1, d.End(), 0, 0);
    } catch (const WireError& e) {
        lua_settop(L, base);
        lua_pushnil(L);
        lua_pushstring(L, e.what());
        return 2;
    }
    lua_settop(L, base + 1);
    return 1;
}

int ClearBody(lua_State* L) {
    State(L).Clear();
    lua_newtable(L);
    lua_setuservalue(L, lua_upvalueindex(1));
    return 0;
}

void PushKind(lua_State* L, const gp::Descriptor* d) {
    lua_pushstring(L, d->options().map_entry() ? "map" : "message");
}

int TypeBody(lua_State* L) {
    PbState& S = State(L);
    std::string_view name = ArgString(L, 1, "pb.type", "type name");
    if (const gp::Descriptor* d = FindMessage(S, name)) {
        lua_pushstring(L, ("." + d->full_name()).c_str());
        lua_pushlstring(L, d->name().data(), d->name().size());
        PushKind(L, d);
        return 3;
    }
    if (const gp::EnumDescriptor* e = FindEnum(S, name)) {
        lua_pushstring(L, ("." + e->full_name()).c_str());
        lua_pushlstring(L, e->name().data(), e->name().size());
        lua_pushstring(L, "enum");
        return 3;
    }
    lua_pushnil(L);
    return 1;
}

// Iterators walk a snapshot (a flat table of `width`-value rows), so a
// pb.clear() in the middle of a loop leaves nothing dangling.
int IterBody(lua_State* L) {
    const lua_Integer row = lua_tointeger(L, lua_upvalueindex(2));
    const auto width = static_cast<int>(lua_tointeger(L, lua_upvalueindex(3)));
    if (lua_rawgeti(L, lua_upvalueindex(1), row * width + 1) == LUA_TNIL) return 1;
    for (int k = 2; k <= width; ++k) lua_rawgeti(L, lua_upvalueindex(1), row * width + k);
    lua_pushinteger(L, row + 1);
    lua_replace(L, lua_upvalueindex(2));
    return width;
}

struct Rows {
    lua_State* L;
    int table;
    int width;
    lua_Integer count = 0;

    // Stores the `width` values on top of the stack as the next row.
    void Add() {
        for (int k = width; k >= 1; --k) lua_rawseti(L, table, count * width + k);
        ++count;
    }
};

void CollectEnum(Rows& rows, const gp::EnumDescriptor* e) {
    lua_pushstring(rows.L, ("." + e->full_name()).c_str());
    lua_pushlstring(rows.L, e->name().data(), e->name().size());
    lua_pushstring(rows.L, "enum");
    rows.Add();
}

void CollectMessage(Rows& rows, const gp::Descriptor* d) {
    lua_pushstring(rows.L, ("." + d->full_name()).c_str());
    lua_pushlstring(rows.L, d->name().data(), d->name().size());
    PushKind(rows.L, d);
    rows.Add();
    for (int i = 0; i < d->nested_type_count(); ++i) CollectMessage(rows, d->nested_type(i));
    for (int i = 0; i < d->enum_type_count(); ++i) CollectEnum(rows, d->enum_type(i));
}

int PushIterator(lua_State* L, int table, int width) {
    lua_pushvalue(L, table);
    lua_pushinteger(L, 0);
    lua_pushinteger(L, width);
    lua_pushcclosure(L, IterBody, 3);  // IterBody cannot fail: no trampoline needed
    return 1;
}

int TypesBody(lua_State* L) {
    PbState& S = State(L);
    lua_newtable(L);
    Rows rows{L, lua_gettop(L), 3};
    for (const gp::FileDescriptor* f : S.files) {
        for (int i = 0; i < f->message_type_count(); ++i) CollectMessage(rows, f->message_type(i));
        for (int i = 0; i < f->enum_type_count(); ++i) CollectEnum(rows, f->enum_type(i));
    }
    return PushIterator(L, rows.table, 3);
}

// name, number, type name, default (as written in the schema, or nil), label
void PushField(lua_State* L, const FD* fd) {
    lua_pushlstring(L, fd->name().data(), fd->name().size());
    lua_pushinteger(L, fd->number());
    if (fd->message_type())
        lua_pushstring(L, ("." + fd->message_type()->full_name()).c_str());
    else if (fd->enum_type())
        lua_pushstring(L, ("." + fd->enum_type()->full_name()).c_str());
    else
        lua_pushstring(L, FD::TypeName(fd->type()));
    gp::FieldDescriptorProto proto;
    fd->CopyTo(&proto);
    if (proto.has_default_value())
        lua_pushlstring(L, proto.default_value().data(), proto.default_value().size());
    else
        lua_pushnil(L);
    lua_pushstring(L, fd->is_repeated() ? "repeated" : fd->is_required() ? "required" : "optional");
}

int FieldBody(lua_State* L) {
    PbState& S = State(L);
    const gp::Descriptor* d = FindMessage(S, ArgString(L, 1, "pb.field", "message type name"));
    const FD* fd = d ? d->FindFieldByName(std::string(ArgString(L, 2, "pb.field", "field name"))) : nullptr;
    if (!fd) {
        lua_pushnil(L);
        return 1;
    }
    PushField(L, fd);
    return 5;
}

const gp::Descriptor* MessageOrThrow(lua_State* L, PbState& S, const char* fn) {
    std::string_view name = ArgString(L, 1, fn, "message type name");
    const gp::Descriptor* d = FindMessage(S, name);
    if (!d) throw PbError(std::string(fn) + ": unknown message type '" + std::string(name) + "'");
    return d;
}

int FieldsBody(lua_State* L) {
    const gp::Descriptor* d = MessageOrThrow(L, State(L), "pb.fields");
    lua_newtable(L);
    Rows rows{L, lua_gettop(L), 5};
    for (int i = 0; i < d->field_count(); ++i) {
        PushField(L, d->field(i));
        rows.Add();
    }
    return PushIterator(L, rows.table, 5);
}

int EnumBody(lua_State* L) {
    PbState& S = State(L);
    const gp::EnumDescriptor* e = FindEnum(S, ArgString(L, 1, "pb.enum", "enum type name"));
    const gp::EnumValueDescriptor* ev = nullptr;
    const int t = lua_type(L, 2);
    if (t == LUA_TSTRING) {
        if (e) ev = e->FindValueByName(std::string(ToView(L, 2)));
        if (ev) {
            lua_pushinteger(L, ev->number());
            return 1;
        }
    } else if (t == LUA_TNUMBER) {
        int isInt = 0;
        const lua_Integer n = lua_tointegerx(L, 2, &isInt);
        if (e && isInt && n >= INT32_MIN && n <= INT32_MAX) ev = e->FindValueByNumber(static_cast<int>(n));
        if (ev) {
            lua_pushlstring(L, ev->name().data(), ev->name().size());
            return 1;
        }
    } else {
        throw PbError("pb.enum: bad argument #2 (name or number expected, got " + TypeName(L, 2) + ")");
    }
    lua_pushnil(L);
    return 1;
}

int DefaultsBody(lua_State* L) {
    PbState& S = State(L);
    const gp::Descriptor* d = MessageOrThrow(L, S, "pb.defaults");
    lua_createtable(L, 0, d->field_count());
    for (int i = 0; i < d->field_count(); ++i) {
        const FD* fd = d->field(i);
        if (fd->is_repeated() || IsMessage(fd->type()) || fd->real_containing_oneof()) continue;
        lua_pushlstring(L, fd->name().data(), fd->name().size());
        PushDefault(L, S, fd);
        lua_rawset(L, -3);
    }
    return 1;
}

int OptionBody(lua_State* L) {
    PbState& S = State(L);
    const std::string_view name = ArgString(L, 1, "pb.option", "option name");
    if (name == "enum_as_name")
        S.enumAsName = true;
    else if (name == "enum_as_value")
        S.enumAsName = false;
    else if (name == "int64_as_number")
        S.int64 = Int64Mode::Number;
    else if (name == "int64_as_string")
        S.int64 = Int64Mode::String;
    else if (name == "int64_as_hexstring")
        S.int64 = Int64Mode::Hex;
    else if (name == "use_default_values")
        S.useDefaults = true;
    else if (name == "no_default_values")
        S.useDefaults = false;
    else
        throw PbError("pb.option: unknown option '" + std::string(name) + "'");
    return 0;
}

int GcBody(lua_State* L) {
    auto* h = static_cast<Holder*>(luaL_testudata(L, 1, kHolderMeta));
    if (h) {
        delete h->state;
        h->state = nullptr;
    }
    return 0;
}

// Runs a body through the binding's barrier: the message of a C++ exception is the Lua error as it is.
struct PbWording : lua::BarrierWording {
    static constexpr bool kWhere = false;
    static constexpr std::string_view kUnknown = "pb: unexpected C++ exception";
};

template <int (*Body)(lua_State*)>
constexpr lua_CFunction Entry = &lua::ExceptionBarrier<Body, PbWording>;

int OpenBody(lua_State* L) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kStateKey) != LUA_TUSERDATA) {
        lua_pop(L, 1);
        auto* h = static_cast<Holder*>(lua_newuserdata(L, sizeof(Holder)));
        h->state = nullptr;
        luaL_newmetatable(L, kHolderMeta);
        lua_pushcfunction(L, Entry<GcBody>);
        lua_setfield(L, -2, "__gc");
        lua_setmetatable(L, -2);
        h->state = new PbState();
        lua_newtable(L);
        lua_setuservalue(L, -2);
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kStateKey);
    }
    const int holder = lua_gettop(L);
    static const struct {
        const char* name;
        lua_CFunction fn;
    } kFunctions[] = {
        {"load", Entry<LoadBody>},     {"loadfile", Entry<LoadFileBody>}, {"encode", Entry<EncodeBody>},
        {"decode", Entry<DecodeBody>}, {"clear", Entry<ClearBody>},       {"type", Entry<TypeBody>},
        {"types", Entry<TypesBody>},   {"field", Entry<FieldBody>},       {"fields", Entry<FieldsBody>},
        {"enum", Entry<EnumBody>},     {"defaults", Entry<DefaultsBody>}, {"option", Entry<OptionBody>},
    };
    lua_createtable(L, 0, static_cast<int>(std::size(kFunctions)));
    for (const auto& f : kFunctions) {
        lua_pushvalue(L, holder);
        lua_pushcclosure(L, f.fn, 1);
        lua_setfield(L, -2, f.name);
    }
    return 1;
}

}  // namespace
}  // namespace kelm::engine

extern "C" int luaopen_pb(lua_State* L) { return kelm::engine::Entry<kelm::engine::OpenBody>(L); }

// Lua module "pb": protobuf messages as plain Lua tables.
//
// Schemas come from serialized FileDescriptorSets, linked and checked by a
// libprotobuf DescriptorPool (one per lua_State). Encoding walks the Lua table
// by the descriptors and writes the wire format straight into a buffer;
// decoding reads the wire format straight into tables. Going through a
// DynamicMessage would add a reflection pass on each side for nothing.
//
// This file holds the module's Lua functions; beside it in pb/: the schemas and
// state (PbSchema), the encoder (PbEncoder) and the decoder (PbDecoder).
//
// Every exported function is a trampoline (Entry<>, the binding's exception
// barrier): lua_error is only called after every C++ object of the body is gone.
// Bodies use raw table access only, so no metamethod can raise mid-body. Any push
// may still raise (a finalizer run by the allocation), so no C++ object with a
// destructor is alive across one: pushes that need such an object run in a
// protected step (PushFailure, PushField).
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/lua/LuaBarrier.h"
#include "engine/lua/LuaModules.h"
#include "engine/lua/LuaProtected.h"
#include "engine/lua/pb/PbDecoder.h"
#include "engine/lua/pb/PbEncoder.h"
#include "engine/lua/pb/PbSchema.h"

namespace kelm::engine::lua::pb {
namespace {

// The userdata behind every module function (upvalue 1). Its user value is the
// names table: field names as interned Lua strings (integer keys) and type
// name -> TypeInfo* light userdata (string keys). pb.clear() replaces it.
struct Holder {
    PbState* state;
};

const char kStateKey = 0;
const char* const kHolderMeta = "kelm.pb.state";

PbState& State(lua_State* L) {
    auto* h = static_cast<Holder*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (!h || !h->state) throw PbError("pb: module state is gone");
    return *h->state;
}

int PushNames(lua_State* L) {
    lua_getuservalue(L, lua_upvalueindex(1));
    return lua_gettop(L);
}

// ---------------------------------------------------------------------------
// Module functions.

int LoadBody(lua_State* L) { return PushLoadResult(L, State(L), ArgString(L, 1, "pb.load", "string"), "pb.load"); }

int LoadFileBody(lua_State* L) {
    PbState& S = State(L);
    const std::string path(ArgString(L, 1, "pb.loadfile", "string"));
    if (!MayRead(FileAccessOf(L), path)) {
        const std::string why = "pb.loadfile: refused '" + path + "': scripts may not read that file";
        Log::Warning(why);
        lua_pushboolean(L, 0);
        lua_pushlstring(L, why.data(), why.size());
        return 2;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return PushFailure(L, "pb.loadfile: cannot read '" + path + "'");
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
    EncodeMessage(c, ti, 2, S.buffer);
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
        lua_createtable(L, 0, DecodedTableSize(ti));
        DecodeMessage(c, ti, base + 1, data, n);
    } catch (const WireError& e) {
        // Never raise from a handler: the exception would be left alive.
        lua_settop(L, base);
        return lua::detail::Protected(
            L,
            [&e](lua_State* T) {
                lua_pushnil(T);
                lua_pushstring(T, e.what());
            },
            2);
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
        PushFullName(L, d->full_name());
        lua_pushlstring(L, d->name().data(), d->name().size());
        PushKind(L, d);
        return 3;
    }
    if (const gp::EnumDescriptor* e = FindEnum(S, name)) {
        PushFullName(L, e->full_name());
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
    PushFullName(rows.L, e->full_name());
    lua_pushlstring(rows.L, e->name().data(), e->name().size());
    lua_pushstring(rows.L, "enum");
    rows.Add();
}

void CollectMessage(Rows& rows, const gp::Descriptor* d) {
    PushFullName(rows.L, d->full_name());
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

// name, number, type name, default (as written in the schema, or nil), label. Pushed in a
// protected step: the default's text lives in a proto here.
void PushField(lua_State* L, const FD* fd) {
    gp::FieldDescriptorProto proto;
    fd->CopyTo(&proto);
    lua::detail::Protected(
        L,
        [fd, &proto](lua_State* T) {
            lua_pushlstring(T, fd->name().data(), fd->name().size());
            lua_pushinteger(T, fd->number());
            if (fd->message_type())
                PushFullName(T, fd->message_type()->full_name());
            else if (fd->enum_type())
                PushFullName(T, fd->enum_type()->full_name());
            else
                lua_pushstring(T, FD::TypeName(fd->type()));
            if (proto.has_default_value())
                lua_pushlstring(T, proto.default_value().data(), proto.default_value().size());
            else
                lua_pushnil(T);
            lua_pushstring(T, fd->is_repeated() ? "repeated" : fd->is_required() ? "required" : "optional");
        },
        5);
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
}  // namespace kelm::engine::lua::pb

extern "C" int luaopen_pb(lua_State* L) { return kelm::engine::lua::pb::Entry<kelm::engine::lua::pb::OpenBody>(L); }

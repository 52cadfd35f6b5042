/*
 * Builds the descriptor pool from serialized descriptor sets and turns its message descriptors
 * into the tables the codec works from. Loading parses a set, builds each file after those of its
 * imports that the set contains, and records its content so that a repeated load can be told from
 * a conflicting one. Message types are resolved lazily: the first lookup of a name finds the
 * descriptor, Info derives a TypeInfo from it, and later lookups with the same spelling take the
 * pointer straight from the names table.
 */
#include "engine/lua/pb/PbSchema.h"

#include <google/protobuf/descriptor.pb.h>

#include <unordered_set>

#include "engine/lua/LuaProtected.h"

namespace kelm::engine::lua::pb {

// The type test is strict, so a number is refused although Lua could convert it. The view points
// into the Lua string and holds only while that string is reachable, for instance in its argument
// slot.
std::string_view ArgString(lua_State* L, int arg, const char* fn, const char* what) {
    if (lua_type(L, arg) != LUA_TSTRING)
        throw PbError(std::string(fn) + ": bad argument #" + std::to_string(arg) + " (" + what + " expected, got " +
                      TypeName(L, arg) + ")");
    return ToView(L, arg);
}

// Accepts both ".pkg.M" and "pkg.M"; an unknown name gives null.
const gp::Descriptor* FindMessage(PbState& S, std::string_view name) {
    return S.pool->FindMessageTypeByName(std::string(StripDot(name)));
}

const gp::EnumDescriptor* FindEnum(PbState& S, std::string_view name) {
    return S.pool->FindEnumTypeByName(std::string(StripDot(name)));
}

TypeInfo& Ctx::Info(const gp::Descriptor* d) {
    if (auto it = S.types.find(d); it != S.types.end()) return *it->second;
    // The names go in first, while no C++ object is alive here: pushing may raise.
    const int first = S.names + 1;
    for (int i = 0; i < d->field_count(); ++i) {
        const std::string& name = d->field(i)->name();
        lua_pushlstring(L, name.data(), name.size());
        lua_rawseti(L, names, first + i);
    }
    // Advanced only after every push has succeeded. If one raises, the next attempt reuses the
    // same slots. With 10 ids handed out and three fields, the new ones are 11 to 13.
    S.names += d->field_count();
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
        // Ids follow declaration order; the sort below moves each id along with its field.
        f.nameId = first + i;
        ti->fields.push_back(f);
    }
    // Must come before dense, oneofs and defaulted are filled, since they store positions in this
    // vector.
    std::sort(ti->fields.begin(), ti->fields.end(),
              [](const FieldInfo& a, const FieldInfo& b) { return a.number < b.number; });
    const uint32_t maxNumber = ti->fields.empty() ? 0 : ti->fields.back().number;
    // Direct lookup is used while the array stays small or well filled. Ten fields with a highest
    // number of 2000 exceed both 1024 and 80, so Find falls back to binary search.
    if (maxNumber <= 1024 || maxNumber <= 8 * ti->fields.size()) {
        ti->useDense = true;
        ti->dense.assign(maxNumber + 1, 0);
        // Stores position + 1, leaving 0 to mean that no field has this number.
        for (size_t i = 0; i < ti->fields.size(); ++i) ti->dense[ti->fields[i].number] = static_cast<int>(i + 1);
    }
    ti->oneofs.resize(static_cast<size_t>(d->real_oneof_decl_count()));
    for (size_t i = 0; i < ti->fields.size(); ++i) {
        FieldInfo& f = ti->fields[i];
        if (const gp::OneofDescriptor* o = f.fd->real_containing_oneof()) {
            f.oneof = o->index();
            // Positions are added in ascending order, which the encoder's oneof check relies on to
            // stop early.
            ti->oneofs[static_cast<size_t>(f.oneof)].push_back(static_cast<int>(i));
        } else if (!f.repeated && !IsMessage(f.type)) {
            ti->defaulted.push_back(static_cast<int>(i));
        }
    }
    // The TypeInfo is on the heap, so its address survives the move into the map and later
    // rehashing. FieldInfo::sub and the names table keep that address, so it is valid only while
    // S.types holds the entry.
    TypeInfo& out = *ti;
    S.types.emplace(d, std::move(ti));
    return out;
}

TypeInfo& Ctx::MessageArg(int arg) {
    std::string_view name = ArgString(L, arg, fn, "message type name");
    lua_pushvalue(L, arg);
    // The names table serves two purposes: integer keys hold field names, string keys hold
    // resolved types as light userdata. The key is the argument as spelled, so a name with and
    // without the leading dot gets two entries for the same TypeInfo.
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

namespace {

// ---- loading descriptor sets ----

struct Collector : gp::DescriptorPool::ErrorCollector {
    std::string text;
    void AddError(const std::string& file, const std::string& element, const gp::Message*, ErrorLocation,
                  const std::string& message) override {
        // Joins all reported errors into one line, as in "a.proto: pkg.M: text; a.proto: pkg.N:
        // text".
        if (!text.empty()) text += "; ";
        text += file + ": " + element + ": " + message;
    }
};

class SetLoader {
public:
    explicit SetLoader(PbState& S) : S_(S) {}

    // Empty on success, else what went wrong. Files that were built stay loaded.
    std::string Load(const gp::FileDescriptorSet& set) {
        // The pointers refer into set, which must stay alive during the load. When a name occurs
        // twice, the first file is the one imports resolve to.
        for (const auto& f : set.file()) byName_.emplace(f.name(), &f);
        for (const auto& f : set.file())
            if (!Build(f)) return error_;
        return {};
    }

private:
    bool Build(const gp::FileDescriptorProto& proto) {
        gp::FileDescriptorProto copy = proto;
        // Source positions and comments are left out of the comparison, so they alone do not make
        // a reload a conflict.
        copy.clear_source_code_info();
        std::string content = copy.SerializeAsString();
        auto it = S_.loaded.find(proto.name());
        if (it != S_.loaded.end()) {
            if (it->second == content) return true;
            error_ = "file '" + proto.name() + "' is already loaded with different content";
            return false;
        }
        // Files already built were answered above, so a name seen again here is still waiting for
        // its imports further up the recursion: a imports b, b imports a.
        if (!visiting_.insert(proto.name()).second) {
            error_ = "import cycle through '" + proto.name() + "'";
            return false;
        }
        // Sets need not list imports first.
        for (const std::string& dep : proto.dependency()) {
            if (S_.loaded.count(dep)) continue;
            auto d = byName_.find(dep);
            // An import found neither in the pool nor in the set is passed over here; building the
            // file then reports it through the collector.
            if (d != byName_.end() && !Build(*d->second)) return false;
        }
        Collector errors;
        const gp::FileDescriptor* file = S_.pool->BuildFileCollectingErrors(proto, &errors);
        if (!file) {
            error_ = errors.text.empty() ? "cannot build '" + proto.name() + "'" : errors.text;
            return false;
        }
        S_.files.push_back(file);
        // Recorded only once built, so a file that failed can be loaded again later.
        S_.loaded.emplace(proto.name(), std::move(content));
        return true;
    }

    PbState& S_;
    std::unordered_map<std::string, const gp::FileDescriptorProto*> byName_;
    std::unordered_set<std::string> visiting_;
    std::string error_;
};

}  // namespace

namespace {

// Empty on success, else what went wrong.
std::string LoadSet(PbState& S, std::string_view bytes) {
    gp::FileDescriptorSet set;
    // ParseFromArray takes an int, so the size is checked before the cast.
    if (bytes.size() > static_cast<size_t>(INT32_MAX) ||
        !set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
        return "not a serialized FileDescriptorSet";
    return SetLoader(S).Load(set);
}

}  // namespace

int PushFailure(lua_State* L, const std::string& message) {
    return lua::detail::Protected(
        L,
        [&message](lua_State* T) {
            lua_pushboolean(T, 0);
            lua_pushlstring(T, message.data(), message.size());
        },
        2);
}

int PushLoadResult(lua_State* L, PbState& S, std::string_view bytes, const char* fn) {
    const std::string error = LoadSet(S, bytes);
    if (!error.empty()) return PushFailure(L, std::string(fn) + ": " + error);
    // Booleans and integers need no Lua allocation, so these pushes cannot raise and run without
    // protection, unlike the message in PushFailure.
    lua_pushboolean(L, 1);
    lua_pushinteger(L, static_cast<lua_Integer>(bytes.size()));
    return 2;
}

}  // namespace kelm::engine::lua::pb

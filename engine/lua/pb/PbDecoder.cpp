// Decoding: wire bytes -> Lua table.
#include "engine/lua/pb/PbDecoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace kelm::engine::lua::pb {

namespace {

// Walks the wire bytes once with a single cursor, p_, and writes what it finds into Lua tables.
// Each nested level gets its own limit, which never lies beyond the enclosing one, and reads are
// checked against it so that p_ never passes it. Malformed input throws WireError from Fail, and
// the fields read before that are already in the table. An instance decodes one buffer, which must
// outlive it.
class Decoder {
public:
    Decoder(Ctx& c, const char* data, size_t n)
        : c_(c), L(c.L), begin_(reinterpret_cast<const uint8_t*>(data)), p_(begin_), end_(begin_ + n) {}

    const uint8_t* End() const { return end_; }

    // Reads fields into the table at `t` until `limit`, or until the end-group
    // tag of `group` when that is not 0.
    void Message(TypeInfo& ti, int t, const uint8_t* limit, int depth, uint32_t group) {
        if (depth > kMaxDepth) Fail("messages nested deeper than 100 levels");
        // Each nesting level reserves its own slots, since recursion keeps the tables of the outer
        // levels on the stack.
        if (!lua_checkstack(L, 8)) throw PbError(std::string(c_.fn) + ": Lua stack overflow");
        const int top = lua_gettop(L);
        while (p_ < limit) {
            uint32_t number = 0;
            const Wire wire = ReadTag(limit, number);
            if (wire == kEndGroup) {
                // Outside a group, group is 0 and ReadTag never returns field number 0, so a stray
                // end-group tag always fails here.
                if (number != group) Fail("unexpected end-group tag");
                FillDefaults(ti, t);
                return;
            }
            FieldInfo* f = ti.Find(number);
            // Unknown fields are dropped, but their bytes must still be consumed to reach the next
            // tag.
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
                // A repeated number may arrive packed into one length-delimited block or as one
                // tag per element, whichever way it was declared.
                const bool packed = wire == kLen && f->wire != kLen;
                if (wire != f->wire && !packed) {
                    Skip(wire, number, limit, depth);
                    continue;
                }
                const int list = ChildTable(t, f->nameId);
                // Appending continues from the current length, because elements of one field may
                // be spread over several places. A list of 2 that receives a packed block of 3
                // gets indices 3, 4 and 5.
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
                // This comes after the wire type check, so an occurrence that is skipped does not
                // clear the member already set.
                if (f->oneof >= 0) ClearOneof(ti, *f, t);
                if (IsMessage(f->type)) {
                    // A message seen twice merges, as protobuf does.
                    Embedded(*f, ChildTable(t, f->nameId), limit, depth);
                } else {
                    // The name goes on the stack before the value because lua_rawset expects the
                    // key just below it. A later occurrence replaces an earlier one.
                    lua_rawgeti(L, c_.names, f->nameId);
                    PushScalar(*f, limit);
                    lua_rawset(L, t);
                }
            }
            // Drops the child tables left by ChildTable, so the stack does not grow with the
            // number of fields.
            lua_settop(L, top);
        }
        // Reaching the limit is the normal end of a message, but a group must be closed by its own
        // tag.
        if (group) Fail("missing end-group tag");
        FillDefaults(ti, t);
    }

    // Adds a default only where the raw lookup gives nil, so a decoded false, 0 or empty string is
    // kept. Raw access also keeps metamethods out of it.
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

    // Size hint for preallocating a table, capped at 64 so that a type with many fields does not
    // reserve a large table for a message that sets few: 10 fields give 10, 200 give 64.
    static int TableSize(const TypeInfo& ti) { return static_cast<int>(std::min<size_t>(ti.fields.size(), 64)); }

private:
    // The position reported is where the cursor stands, usually just after the bad item. A first
    // byte of 0 is read as a tag with field number 0 and is reported at byte 1.
    [[noreturn]] void Fail(const char* what) {
        throw WireError(std::string(c_.fn) + ": " + what + " at byte " + std::to_string(p_ - begin_));
    }

    uint64_t Varint(const uint8_t* limit) {
        // Shortcut for one-byte values. An empty range falls through to the loop, which reports
        // the truncation.
        if (p_ < limit && *p_ < 0x80) return *p_++;
        uint64_t v = 0;
        // Each byte carries seven bits, lowest group first, and a set high bit means another byte
        // follows. AC 02 gives 0x2C | (2 << 7) = 300. The shifts 0 to 63 allow ten bytes, and bits
        // of the tenth that do not fit in 64 are lost.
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
        // The low three bits are the wire type and the rest is the field number: 18 gives field 2
        // with wire type 2. The upper bound is 2^29 - 1, the largest number protobuf allows, and
        // testing it first keeps the narrowing to 32 bits lossless.
        const uint64_t n = key >> 3;
        if (n == 0 || n > 536870911) Fail("invalid field number");
        number = static_cast<uint32_t>(n);
        const auto wire = static_cast<uint32_t>(key & 7);
        if (wire > kFixed32) Fail("invalid wire type");
        return static_cast<Wire>(wire);
    }

    void Need(uint64_t n, const uint8_t* limit) {
        // Compares the count with the bytes left instead of computing p_ + n, which could overflow
        // for a huge length. It relies on p_ never being beyond limit.
        if (n > static_cast<uint64_t>(limit - p_)) Fail("truncated data");
    }

    uint64_t Fixed(int bytes, const uint8_t* limit) {
        Need(static_cast<uint64_t>(bytes), limit);
        uint64_t v = 0;
        // Assembles the little-endian value byte by byte, so the host's byte order and alignment
        // do not matter: 01 02 00 00 gives 513.
        for (int i = 0; i < bytes; ++i) v |= uint64_t{p_[i]} << (8 * i);
        p_ += bytes;
        return v;
    }

    // Reads the length prefix and returns the end of the body, leaving p_ on its first byte. The
    // caller must then consume the body or move p_ to that end.
    const uint8_t* LengthEnd(const uint8_t* limit) {
        const uint64_t n = Varint(limit);
        Need(n, limit);
        return p_ + n;
    }

    // Consumes the body of a field whose tag has already been read. A group has no length, so its
    // fields are skipped one by one until the matching end tag; the depth limit bounds that
    // recursion.
    void Skip(Wire wire, uint32_t number, const uint8_t* limit, int depth) {
        switch (wire) {
            case kVarint:
                Varint(limit);
                return;
            case kFixed64:
                Fixed(8, limit);
                return;
            case kFixed32:
                Fixed(4, limit);
                return;
            case kLen:
                p_ = LengthEnd(limit);
                return;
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
            case kEndGroup:
                Fail("unexpected end-group tag");
        }
    }

    // The table under field `nameId` of table `t`, created when absent; left on the stack.
    int ChildTable(int t, int nameId) {
        lua_rawgeti(L, c_.names, nameId);
        // A value of any other type under the name is replaced by a new table. The extra copy made
        // by lua_pushvalue is the one lua_rawset consumes, so the table itself stays on top.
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
            // The field's own entry is left alone, so a oneof message that arrives twice can still
            // be merged.
            if (&other == &f) continue;
            lua_rawgeti(L, c_.names, other.nameId);
            lua_pushnil(L);
            lua_rawset(L, t);
        }
    }

    // A message or group body into the table at `table`.
    void Embedded(FieldInfo& f, int table, const uint8_t* limit, int depth) {
        TypeInfo& sub = c_.Sub(f);
        // A group shares the limit of its parent and ends at its tag, while a message carries a
        // length that becomes its own limit.
        if (f.type == FD::TYPE_GROUP) {
            Message(sub, table, limit, depth + 1, f.number);
            return;
        }
        const uint8_t* end = LengthEnd(limit);
        Message(sub, table, end, depth + 1, 0);
    }

    // Decodes one key and value pair into the map table. The slots ks and vs sit directly above
    // the map and start with defaults, so an entry lacking its key or value is still stored. Every
    // branch of the loop must leave vs on top, because the final lua_rawset takes the pair from
    // there.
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
                    // The table is created for the first value only; a second value in the same
                    // entry merges into it.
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
        // An entry without a message value still gets a table, because storing nil would drop the
        // key from the map.
        if (IsMessage(vf.type) && lua_type(L, vs) != LUA_TTABLE) {
            lua_createtable(L, 0, 0);
            FillDefaults(c_.Sub(vf), lua_gettop(L));
            lua_replace(L, vs);
        }
        // A later entry with the same key replaces the earlier value as a whole.
        lua_rawset(L, map);
    }

    void PushScalar(const FieldInfo& f, const uint8_t* limit) {
        const PbState& S = c_.S;
        switch (f.type) {
            case FD::TYPE_INT32:
                // Negative int32 values are sign-extended to 64 bits on the wire, and keeping the
                // low 32 bits restores them.
                lua_pushinteger(L, static_cast<int32_t>(Varint(limit)));
                break;
            case FD::TYPE_UINT32:
                lua_pushinteger(L, static_cast<uint32_t>(Varint(limit)));
                break;
            case FD::TYPE_SINT32: {
                const auto x = static_cast<uint32_t>(Varint(limit));
                // Undoes zigzag coding, where the lowest bit holds the sign: 3 gives 1 ^
                // 0xFFFFFFFF = -2, and 4 gives 2. The 64-bit case below works the same way.
                lua_pushinteger(L, static_cast<int32_t>((x >> 1) ^ (0u - (x & 1))));
                break;
            }
            case FD::TYPE_INT64:
                PushInt64(L, S, Varint(limit), false);
                break;
            case FD::TYPE_UINT64:
                PushInt64(L, S, Varint(limit), true);
                break;
            case FD::TYPE_SINT64: {
                const uint64_t x = Varint(limit);
                PushInt64(L, S, (x >> 1) ^ (0 - (x & 1)), false);
                break;
            }
            case FD::TYPE_FIXED32:
                lua_pushinteger(L, static_cast<uint32_t>(Fixed(4, limit)));
                break;
            case FD::TYPE_SFIXED32:
                lua_pushinteger(L, static_cast<int32_t>(Fixed(4, limit)));
                break;
            case FD::TYPE_FIXED64:
                PushInt64(L, S, Fixed(8, limit), true);
                break;
            case FD::TYPE_SFIXED64:
                PushInt64(L, S, Fixed(8, limit), false);
                break;
            case FD::TYPE_FLOAT: {
                const auto b = static_cast<uint32_t>(Fixed(4, limit));
                float x;
                // Copying the bytes reinterprets the bits without breaking the aliasing rules.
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
            case FD::TYPE_BOOL:
                lua_pushboolean(L, Varint(limit) != 0);
                break;
            case FD::TYPE_ENUM:
                PushEnum(L, S, f.fd->enum_type(), static_cast<int32_t>(Varint(limit)));
                break;
            case FD::TYPE_STRING:
            case FD::TYPE_BYTES: {
                const uint8_t* end = LengthEnd(limit);
                // The explicit length keeps embedded zero bytes, and p_ moves to the end only
                // after the bytes have been copied into Lua.
                lua_pushlstring(L, reinterpret_cast<const char*>(p_), static_cast<size_t>(end - p_));
                p_ = end;
                break;
            }
            case FD::TYPE_MESSAGE:
            case FD::TYPE_GROUP:
                lua_pushnil(L);
                break;
        }
    }

    Ctx& c_;
    lua_State* L;
    const uint8_t* begin_;
    // Declared after begin_ because members are initialised in declaration order and both p_ and
    // end_ are computed from begin_.
    const uint8_t* p_;
    const uint8_t* end_;
};

}  // namespace

int DecodedTableSize(const TypeInfo& ti) { return Decoder::TableSize(ti); }

// The index table must be absolute and refer to an existing table, which is filled in place. The
// outermost message starts at depth 0 with no group to close, so it has to end exactly at the last
// byte.
void DecodeMessage(Ctx& c, TypeInfo& ti, int table, const char* data, size_t n) {
    Decoder d(c, data, n);
    d.Message(ti, table, d.End(), 0, 0);
}

}  // namespace kelm::engine::lua::pb

// Encoding: Lua table -> wire bytes.
#include "engine/lua/pb/PbEncoder.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kelm::engine::lua::pb {

namespace {

// A scalar ready for the wire: numbers, bools and enums travel in bits, strings and bytes in str
// and len. str points into memory owned by Lua, so Put has to run before the stack slot holding
// that string is popped.
struct Scalar {
    uint64_t bits = 0;  // varint or fixed payload
    const char* str = nullptr;
    size_t len = 0;
};

// Accepts "123", "-5", "0x1F" and the "#"-prefixed forms.
bool ParseInteger(std::string_view s, bool isUnsigned, uint64_t& out) {
    size_t i = 0;
    // A leading '#' is dropped before the sign, so "#-5" and "#0x1F" read as -5 and 31.
    if (i < s.size() && s[i] == '#') ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    int base = 10;
    // from_chars knows no "0x" prefix, so it is stripped here after the sign: "-0x1F" becomes base
    // 16 with magnitude 31. A bare "0x" has no digits, stays in base 10 and is refused below
    // because of the leftover 'x'.
    if (s.size() - i > 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == s.size()) return false;
    uint64_t mag = 0;
    auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + s.size(), mag, base);
    // Overflow past 64 bits sets ec; a ptr short of the end means trailing characters, as in
    // "12a". Both refuse the whole string.
    if (ec != std::errc() || ptr != s.data() + s.size()) return false;
    if (neg) {
        // The magnitude may be exactly 2^63, which lets "-9223372036854775808" through. The
        // negation is done unsigned, so it wraps to the two's complement bits without signed
        // overflow. Negative text is accepted for unsigned fields too: "-1" gives all 64 bits set.
        if (mag > (uint64_t{1} << 63)) return false;
        out = 0 - mag;
    } else {
        // Signed fields stop at 2^63 - 1, while unsigned ones may use the full range:
        // "0xFFFFFFFFFFFFFFFF" passes only when isUnsigned is set.
        if (!isUnsigned && mag > static_cast<uint64_t>(INT64_MAX)) return false;
        out = mag;
    }
    return true;
}

// Recursive writer: Message walks the fields of one table and hands each value to Map, List,
// Nested or ToScalar with Put. All levels append to the same out_, and every helper must leave the
// slots below its value untouched. A throw part way leaves the bytes written so far in out_.
class Encoder {
public:
    Encoder(Ctx& c, std::string& out) : c_(c), L(c.L), out_(out) {}

    // idx must be an absolute stack index, since names and values are pushed above it while it is
    // in use. The walk follows the type's fields rather than the table's keys, so a key that names
    // no field is ignored.
    void Message(TypeInfo& ti, int idx, int depth) {
        // The top message has depth 0, so depth 100 is still written and 101 throws. This is also
        // what ends the recursion for a table that contains itself.
        if (depth > kMaxDepth)
            throw PbError(std::string(c_.fn) + ": '" + ti.desc->full_name() +
                          "' is nested deeper than 100 messages (cyclic table?)");
        if (!lua_checkstack(L, 8)) throw PbError(std::string(c_.fn) + ": Lua stack overflow");
        const int top = lua_gettop(L);
        for (FieldInfo& f : ti.fields) {
            lua_rawgeti(L, c_.names, f.nameId);
            // The raw read bypasses __index, so a value supplied by a metatable counts as absent.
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
                // With no presence, 0, false and "" are left out. The test is on the bits, so -0.0
                // is still written: its sign bit makes them nonzero.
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
            // The oneof's indices ascend by field number, so the scan can stop at f itself. With
            // members 2 and 5 both set, the error is raised on reaching 5 and names 2 as already
            // set.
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
        // A group is delimited by a pair of tags and needs no length: field 1 opens with 0x0B and
        // closes with 0x0C.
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
            // An empty packed list writes nothing, not even a zero length, so the first element is
            // probed before the tag goes out.
            const bool empty = lua_rawgeti(L, v, 1) == LUA_TNIL;
            lua_settop(L, v);
            if (empty) return;
            Tag(f.number, kLen);
            const size_t mark = Open();
            // The list ends at the first nil, so elements after a hole are not written. Resetting
            // to v each round also drops the copy ToScalar may have pushed for a number used as a
            // string.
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
        // Fields are sorted by number, so a map entry's key (1) comes first and its value (2)
        // second.
        FieldInfo& kf = entry.fields[0];
        FieldInfo& vf = entry.fields[1];
        lua_pushnil(L);
        // Entries come out in lua_next order, which Lua leaves unspecified, so equal tables may
        // encode to different bytes.
        while (lua_next(L, v) != 0) {
            const int kv = lua_gettop(L);  // key at kv - 1, value at kv
            Tag(f.number, kLen);
            const size_t mark = Open();
            // Convert a copy: turning the key itself into a string would derail lua_next.
            lua_pushvalue(L, kv - 1);
            // Key and value are written even when zero; skipZero is not consulted within an entry.
            Tag(1, kf.wire);
            Put(kf.wire, ToScalar(kf, kv + 1));
            if (IsMessage(vf.type)) {
                // The entry adds no level of its own: only the value message counts towards the
                // depth limit. Nested writes the value's tag from vf.number.
                Nested(vf, kv, depth);
            } else {
                Tag(2, vf.wire);
                Put(vf.wire, ToScalar(vf, kv));
            }
            Close(mark);
            // Drops the value and any copies but keeps the key, which lua_next needs on top to
            // find the next entry.
            lua_settop(L, kv - 1);
        }
    }

    // Returns the value as 64 raw bits. A Lua integer passes unchecked, so -1 in an unsigned field
    // becomes 2^64 - 1.
    uint64_t Integer(const FieldInfo& f, int v, bool isUnsigned) {
        const int t = lua_type(L, v);
        if (t == LUA_TNUMBER) {
            if (lua_isinteger(L, v)) return static_cast<uint64_t>(lua_tointeger(L, v));
            const double d = lua_tonumber(L, v);
            // Floats count as integers only when whole: 3.0 passes, 3.5 and NaN fail here, and
            // infinities fail the range tests. The bounds are powers of two, exact as doubles, and
            // must be checked before the cast because converting an out-of-range double is
            // undefined.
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
        // Keeps the low 32 bits: 4294967295 and -1 both give 0xFFFFFFFF.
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
            case FD::TYPE_INT32:
                // The sign is extended to 64 bits, as the wire format requires for int32, so -1
                // takes ten varint bytes.
                s.bits = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(Integer32(f, v))));
                break;
            case FD::TYPE_UINT32:
            case FD::TYPE_FIXED32:
            case FD::TYPE_SFIXED32:
                s.bits = Integer32(f, v);
                break;
            case FD::TYPE_SINT32: {
                const uint32_t x = Integer32(f, v);
                // Zigzag keeps small negatives short: 0, -1, 1, -2 become 0, 1, 2, 3. For -1, x <<
                // 1 is 0xFFFFFFFE, and the XOR with all ones leaves 1.
                s.bits = (x << 1) ^ (0u - (x >> 31));
                break;
            }
            case FD::TYPE_INT64:
            case FD::TYPE_SFIXED64:
                s.bits = Integer(f, v, false);
                break;
            case FD::TYPE_UINT64:
            case FD::TYPE_FIXED64:
                s.bits = Integer(f, v, true);
                break;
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
                    // The name must match exactly. Numbers, by contrast, are not checked against
                    // the enum, so unlisted values can be written.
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
                    // Converting in place would change the caller's slot from number to string,
                    // hence the copy.
                    s.str = lua_tolstring(L, -1, &s.len);
                } else {
                    Fail(f, "string expected, got " + TypeName(L, v));
                }
                break;
            case FD::TYPE_MESSAGE:
            case FD::TYPE_GROUP:
                Fail(f, "table expected");
        }
        return s;
    }

    // Seven bits per byte, lowest first, with the high bit marking that more follow: 300 becomes
    // 0xAC 0x02. A 64-bit value needs at most ten bytes, the size of buf.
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

    // The number sits above three bits of wire type: field 16 as kLen is 130, written as 0x82
    // 0x01.
    void Tag(uint32_t number, Wire wire) { Varint((uint64_t{number} << 3) | wire); }

    void Put(Wire wire, const Scalar& s) {
        switch (wire) {
            case kVarint:
                Varint(s.bits);
                break;
            case kFixed32: {
                char b[4];
                // Shifting gives little-endian output whatever the host's byte order.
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
        // The returned mark is an offset, not a pointer, so it survives out_ reallocating while
        // the body grows.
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
        // For a 300-byte body, 0xAC goes into the reserved byte and 0x02 is inserted at mark,
        // moving the body by one. Marks of enclosing messages lie earlier and stay valid, and
        // their lengths are taken later, so they include the extra byte. Inner messages must
        // therefore close first.
        out_.insert(mark, buf + 1, n - 1);
    }

    Ctx& c_;
    lua_State* L;
    std::string& out_;
};

}  // namespace

void EncodeMessage(Ctx& c, TypeInfo& ti, int idx, std::string& out) { Encoder(c, out).Message(ti, idx, 0); }

}  // namespace kelm::engine::lua::pb

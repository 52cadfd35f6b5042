/*
 * Carries bridge calls over JNI into a Java VM and takes Java's calls back into native code. A
 * call needs the shared Runtime, an environment for its thread and a local frame; then the class
 * and the best fitting member come from caches or Java reflection, arguments become jvalues, and
 * the result is copied or pinned by a global reference before the frame is popped. Check turns a
 * pending Java exception into a JavaException. In the other direction, registered natives queue
 * messages for JavaMessages or find a proxy's handler by its handle, and turn C++ exceptions into
 * Java ones.
 */
#include "engine/java/jni/JniJavaBridge.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>

#include "engine/java/JavaMessages.h"
#include "engine/java/jni/Utf16.h"
#include "engine/log/Log.h"

namespace kelm::engine::jni {

namespace {

// What a Java type carries across: the JNI call and the conversion depend on it.
enum class Kind { Void, Boolean, Byte, Char, Short, Int, Long, Float, Double, String, ByteArray, Object };

// Takes names in the form Class.getName gives, so byte[] is "[B". A name outside the table is an
// Object: that covers int[] ("[I") and also java.lang.Integer, which is why an int argument does
// not fit an Integer parameter.
Kind KindOf(const std::string& javaName) {
    static const std::map<std::string, Kind, std::less<>> kinds = {
        {"void", Kind::Void},     {"boolean", Kind::Boolean},
        {"byte", Kind::Byte},     {"char", Kind::Char},
        {"short", Kind::Short},   {"int", Kind::Int},
        {"long", Kind::Long},     {"float", Kind::Float},
        {"double", Kind::Double}, {"java.lang.String", Kind::String},
        {"[B", Kind::ByteArray},
    };
    auto it = kinds.find(javaName);
    return it == kinds.end() ? Kind::Object : it->second;
}

// Score uses this to refuse null for a parameter that cannot hold it. Void is counted in, which
// has no effect there, since no parameter is void.
bool IsPrimitive(Kind k) { return k != Kind::String && k != Kind::ByteArray && k != Kind::Object; }

// "int" -> "I", "java.lang.String" -> "Ljava/lang/String;", "[Ljava.lang.Object;" -> "[Ljava/lang/Object;".
std::string DescriptorOf(const std::string& javaName) {
    static const std::map<std::string, std::string, std::less<>> primitives = {
        {"void", "V"}, {"boolean", "Z"}, {"byte", "B"},  {"char", "C"},   {"short", "S"},
        {"int", "I"},  {"long", "J"},    {"float", "F"}, {"double", "D"},
    };
    if (auto it = primitives.find(javaName); it != primitives.end()) return it->second;
    std::string d = javaName;
    std::replace(d.begin(), d.end(), '.', '/');
    return d.front() == '[' ? d : "L" + d + ";";
}

constexpr int kModifierStatic = 0x0008;

// Pops what a call made, also when it throws. The caller has no exception pending then:
// every JNI step is checked, and a check clears what it finds.
class LocalFrame {
public:
    // The capacity is the number of local references the VM promises room for. When the push
    // fails, the throw leaves the object unconstructed, so the destructor does not pop a frame
    // that was never pushed.
    LocalFrame(JNIEnv* env, int capacity) : env_(env) {
        if (env_->PushLocalFrame(capacity) != 0) {
            env_->ExceptionClear();
            throw JavaException("java.lang.OutOfMemoryError", "no room for a JNI local frame");
        }
    }
    // Passing null carries no reference out of the frame: whatever must outlive it has to be
    // copied into C++ values or given a global reference first.
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;
};

// The handlers of live proxies by handle; a proxy whose C++ side is gone answers an error.
class ProxyRegistry {
public:
    int64_t Add(JavaProxyHandler handler) {
        std::lock_guard lock(mutex_);
        // Handles start at 1, which leaves 0 free to mean "not a proxy" in JniObject.
        const int64_t id = ++next_;
        handlers_[id] = std::make_shared<JavaProxyHandler>(std::move(handler));
        return id;
    }
    // Returns a shared copy, so a handler found here stays alive through its call even if another
    // thread removes the proxy in the meantime.
    std::shared_ptr<JavaProxyHandler> Find(int64_t id) {
        std::lock_guard lock(mutex_);
        auto it = handlers_.find(id);
        return it == handlers_.end() ? nullptr : it->second;
    }
    void Remove(int64_t id) {
        // Locals are destroyed in reverse order, so the lock is dropped before gone. That matters
        // because a handler may own other proxy handles, and destroying one of those calls Remove
        // again, which would deadlock on this mutex.
        std::shared_ptr<JavaProxyHandler> gone;  // released outside the lock
        std::lock_guard lock(mutex_);
        if (auto it = handlers_.find(id); it != handlers_.end()) {
            gone = std::move(it->second);
            handlers_.erase(it);
        }
    }

private:
    std::mutex mutex_;
    std::unordered_map<int64_t, std::shared_ptr<JavaProxyHandler>> handlers_;
    int64_t next_ = 0;
};

ProxyRegistry& Proxies() {
    static auto* registry = new ProxyRegistry();  // never destroyed: Java threads may still call
    return *registry;
}

}  // namespace

// What the process shares: the VM, global references to core classes, the reflection ids, and
// three caches. RuntimeFor fills the classes and ids before it publishes the runtime, and they are
// read without a lock after that; the mutex guards the caches.
struct JniJavaBridge::Runtime {
    struct Resolved {
        jmethodID id = nullptr;
        // Picks the JNI call function in Invoke; a constructor leaves it at Void.
        Kind ret = Kind::Void;
        std::string signature;
    };
    struct FieldInfo {
        jfieldID id = nullptr;
        Kind kind = Kind::Object;
    };
    enum class Member { Static, Instance, Constructor };

    JavaVM* vm = nullptr;
    jclass classClass = nullptr, stringClass = nullptr, byteArrayClass = nullptr, throwableClass = nullptr;
    jclass booleanClass = nullptr, integerClass = nullptr, longClass = nullptr, doubleClass = nullptr;
    jclass numberClass = nullptr, characterClass = nullptr, runtimeExceptionClass = nullptr;
    jclass proxyClass = nullptr;
    jmethodID classGetName = nullptr, classGetMethods = nullptr, classGetConstructors = nullptr;
    jmethodID classGetField = nullptr, methodGetName = nullptr, methodGetParameterTypes = nullptr;
    jmethodID methodGetReturnType = nullptr, methodGetModifiers = nullptr, ctorGetParameterTypes = nullptr;
    jmethodID fieldGetType = nullptr, fieldGetModifiers = nullptr, throwableGetMessage = nullptr;
    jmethodID booleanValueOf = nullptr, booleanValue = nullptr, integerValueOf = nullptr, longValueOf = nullptr;
    jmethodID doubleValueOf = nullptr, numberIntValue = nullptr, numberLongValue = nullptr;
    jmethodID numberDoubleValue = nullptr, charValue = nullptr, runtimeExceptionInit = nullptr;
    jmethodID proxyCreate = nullptr;

    // Held for lookups and inserts in the three maps below and not while Java code runs. Two
    // threads may therefore resolve the same member at once; the first insert stays.
    std::mutex mutex;
    std::unordered_map<std::string, jclass> classes;  // global references, kept for the process
    std::unordered_map<std::string, Resolved> members;
    std::unordered_map<std::string, FieldInfo> fields;

    // The calling thread's environment, attaching it when it is new to the VM.
    JNIEnv* Env() const {
        JNIEnv* env = nullptr;
        const jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
        // Only a detached thread is attached. As a daemon it does not hold up the VM's shutdown,
        // and later calls on it find the environment through GetEnv.
        if (rc == JNI_EDETACHED && vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) == JNI_OK)
            return env;
        return rc == JNI_OK ? env : nullptr;
    }
    JNIEnv* EnvOrThrow() const {
        JNIEnv* env = Env();
        if (!env) throw JavaException("java.lang.IllegalStateException", "this thread cannot attach to the Java VM");
        return env;
    }

    // A pending Java exception becomes a JavaException with the Java class and message.
    void Check(JNIEnv* env, const std::string& what) const {
        // Call this after a JNI step that can throw and before using its result: with an exception
        // pending, JNI permits few calls other than those that inspect or clear it.
        if (!env->ExceptionCheck()) return;
        jthrowable thrown = env->ExceptionOccurred();
        // Cleared before getName and getMessage run, since those are Java calls too. If either
        // throws in turn, its exception is dropped and the default class name or the empty message
        // stays.
        env->ExceptionClear();
        std::string cls = "java.lang.Throwable";
        std::string message;
        if (jclass c = env->GetObjectClass(thrown)) {
            auto name = static_cast<jstring>(env->CallObjectMethod(c, classGetName));
            if (env->ExceptionCheck())
                env->ExceptionClear();
            else
                cls = Utf8(env, name);
            env->DeleteLocalRef(name);
            env->DeleteLocalRef(c);
        }
        auto text = static_cast<jstring>(env->CallObjectMethod(thrown, throwableGetMessage));
        if (env->ExceptionCheck())
            env->ExceptionClear();
        else if (text)
            message = Utf8(env, text);
        env->DeleteLocalRef(text);
        env->DeleteLocalRef(thrown);
        // The caller's text stands in when Java gave no message: a NullPointerException without
        // one, from a call to a.B.run, is reported as "java.lang.NullPointerException: a.B.run".
        throw JavaException(cls, message.empty() ? what : message);
    }

    // Reads a string without running Java code: safe while an exception is being read.
    static std::string Utf8(JNIEnv* env, jstring s) {
        // A null string reads as empty, so the result does not tell null from "".
        if (!s) return {};
        const jsize n = env->GetStringLength(s);
        const jchar* chars = env->GetStringChars(s, nullptr);
        if (!chars) {
            env->ExceptionClear();
            throw JavaException("java.lang.OutOfMemoryError", "cannot read a Java string");
        }
        // JNI's own UTF functions use modified UTF-8, which encodes U+0000 and characters above
        // U+FFFF differently, so the UTF-16 units are taken and converted here. The length is
        // passed along because the units may contain zeros and need not end in one.
        std::string out = Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(chars), size_t(n)));
        env->ReleaseStringChars(s, chars);
        return out;
    }

    jstring NewJString(JNIEnv* env, std::string_view text) const {
        // The reverse of Utf8, by way of UTF-16 for the same reason. The returned local reference
        // belongs to the caller's frame.
        const std::u16string u = Utf8ToUtf16(text);
        jstring s = env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
        Check(env, "new String");
        return s;
    }

    // Gives the dotted form that KindOf, the cache keys and the messages share, such as
    // "java.util.HashMap", or "[B" for a byte array. It runs Java code, so it must not be called
    // with an exception pending.
    std::string ClassName(JNIEnv* env, jclass c) const {
        auto name = static_cast<jstring>(env->CallObjectMethod(c, classGetName));
        Check(env, "Class.getName");
        std::string out = Utf8(env, name);
        env->DeleteLocalRef(name);
        return out;
    }

    // Looks in the cache, then asks the VM without holding the lock. The result is a global
    // reference owned by the cache: callers must not delete it, and it stays valid after their
    // local frame is popped.
    jclass ClassFor(JNIEnv* env, const std::string& name) {
        {
            std::lock_guard lock(mutex);
            if (auto it = classes.find(name); it != classes.end()) return it->second;
        }
        // FindClass takes "java/util/HashMap" where the bridge's callers write
        // "java.util.HashMap".
        std::string slashed = name;
        std::replace(slashed.begin(), slashed.end(), '.', '/');
        jclass local = env->FindClass(slashed.c_str());
        Check(env, "no class " + name);
        auto global = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
        std::lock_guard lock(mutex);
        auto [it, inserted] = classes.emplace(name, global);
        // Another thread stored the class first: its reference is the one kept, and this one is
        // deleted so that it does not leak.
        if (!inserted) env->DeleteGlobalRef(global);
        return it->second;
    }

    // The argument types as a key: objects by their runtime class.
    std::string Pattern(JNIEnv* env, const std::vector<JavaValue>& args) const {
        // Types and not values go into the key, so calls alike in types share one entry: a string,
        // an int and a map give "|String|int|java.util.HashMap". A null handle gives "null", the
        // same as an empty value, and Score treats the two alike.
        std::string key;
        for (const JavaValue& a : args) {
            key += '|';
            if (const JavaObject* o = std::get_if<JavaObject>(&a); o && *o) {
                jclass c = env->GetObjectClass(Unwrap(*o));
                key += ClassName(env, c);
                env->DeleteLocalRef(c);
            } else {
                key += JavaTypeName(a);
            }
        }
        return key;
    }

    static std::string TypeList(const std::vector<JavaValue>& args) {
        std::string out;
        for (const JavaValue& a : args) out += std::string(out.empty() ? "" : ", ") + JavaTypeName(a);
        return out;
    }

    // How well an argument fits a parameter type: -1 not at all, 3 exactly.
    int Score(JNIEnv* env, const JavaValue& arg, jclass param) const {
        // Resolve adds these scores up over the parameters. Primitives match exactly or not at
        // all: an int32_t does not widen to long, since ToJValue fills the union member of the
        // argument's own type and the call would read another.
        const std::string name = ClassName(env, param);
        const Kind kind = KindOf(name);
        switch (arg.index()) {
            case 0:
                // Null fits any reference type weakly, so it leaves the choice to the other
                // arguments; among overloads that stay equal Resolve takes the first.
                return IsPrimitive(kind) ? -1 : 1;
            case 1:
                return kind == Kind::Boolean ? 3 : -1;
            case 2:
                return kind == Kind::Int ? 3 : -1;
            case 3:
                return kind == Kind::Long ? 3 : -1;
            case 4:
                return kind == Kind::Double ? 3 : -1;
            case 5:
                // A String parameter beats one that merely accepts a string, such as Object or
                // CharSequence: for f(Object) and f(String) the scores are 1 and 3.
                return kind == Kind::String ? 3 : env->IsAssignableFrom(stringClass, param) ? 1 : -1;
            case 6:
                return kind == Kind::ByteArray ? 3 : env->IsAssignableFrom(byteArrayClass, param) ? 1 : -1;
            default: {
                const JavaObject& o = std::get<JavaObject>(arg);
                if (!o) return IsPrimitive(kind) ? -1 : 1;
                jclass c = env->GetObjectClass(Unwrap(o));
                // The exact runtime class ranks above a superclass or interface of it, but two
                // different supertypes both score 2, so how near they are does not count.
                const int s = env->IsSameObject(c, param) ? 3 : env->IsAssignableFrom(c, param) ? 2 : -1;
                env->DeleteLocalRef(c);
                return s;
            }
        }
    }

    // The public method (or constructor) of cls the arguments fit best; the first of equals.
    Resolved Resolve(JNIEnv* env, jclass cls, const std::string& clsName, const std::string& name,
                     const std::vector<JavaValue>& args, Member member) {
        const char* tag = member == Member::Static ? "#s#" : member == Member::Instance ? "#i#" : "#c#";
        // A whole key reads "com.kelm.framework.AndroidHelper#s#getAssetBytes|String". The tag
        // keeps static, instance and constructor lookups apart. Failures are not cached: they
        // throw before the insert at the end.
        const std::string key = clsName + tag + name + Pattern(env, args);
        {
            std::lock_guard lock(mutex);
            if (auto it = members.find(key); it != members.end()) return it->second;
        }
        LocalFrame frame(env, 16);
        const bool ctor = member == Member::Constructor;
        // getMethods lists the public methods with the inherited ones, getConstructors the public
        // constructors of the class itself, so other members are reported as missing.
        auto list =
            static_cast<jobjectArray>(env->CallObjectMethod(cls, ctor ? classGetConstructors : classGetMethods));
        Check(env, "members of " + clsName);
        const jsize count = env->GetArrayLength(list);
        jsize best = -1;
        int bestScore = -1;
        for (jsize i = 0; i < count; ++i) {
            // A frame per candidate: a class may have hundreds of methods, and their name,
            // parameter and type references would otherwise pile up until the outer frame goes.
            // Each continue below pops it as well.
            LocalFrame inner(env, 16);
            jobject m = env->GetObjectArrayElement(list, i);
            Check(env, "members of " + clsName);
            // Constructors skip these tests: they have no method name to compare and are not
            // static. For them the name passed in serves only the cache key.
            if (!ctor) {
                auto mname = static_cast<jstring>(env->CallObjectMethod(m, methodGetName));
                Check(env, "Method.getName");
                if (Utf8(env, mname) != name) continue;
                const jint mods = env->CallIntMethod(m, methodGetModifiers);
                Check(env, "Method.getModifiers");
                // Modifiers are a bit set, so public static (0x9) and public static final (0x19)
                // both count as static under the mask.
                if (((mods & kModifierStatic) != 0) != (member == Member::Static)) continue;
            }
            auto params = static_cast<jobjectArray>(
                env->CallObjectMethod(m, ctor ? ctorGetParameterTypes : methodGetParameterTypes));
            Check(env, "parameter types");
            if (env->GetArrayLength(params) != static_cast<jsize>(args.size())) continue;
            int total = 0;
            for (size_t k = 0; k < args.size() && total >= 0; ++k) {
                auto p = static_cast<jclass>(env->GetObjectArrayElement(params, static_cast<jsize>(k)));
                const int s = Score(env, args[k], p);
                env->DeleteLocalRef(p);
                // One misfit makes the total -1, which ends the loop and loses to every fit.
                // Without arguments the loop does not run, and the total of 0 still beats the
                // starting -1.
                total = s < 0 ? -1 : total + s;
            }
            // Strictly greater, so the first of equal candidates stays. For a string and a null,
            // f(Object, Object) totals 1 + 1 = 2 and f(String, Object) 3 + 1 = 4, so the latter
            // wins.
            if (total > bestScore) {
                bestScore = total;
                best = i;
            }
        }
        if (best < 0) {
            const char* what = member == Member::Static ? "static method " : ctor ? "constructor " : "method ";
            throw JavaException(
                "java.lang.NoSuchMethodError",
                std::string("no ") + what + clsName + (ctor ? "" : "." + name) + "(" + TypeList(args) + ")");
        }
        // Fetched again by index, because the reference from the search went with its inner frame.
        jobject m = env->GetObjectArrayElement(list, best);
        Resolved r;
        r.id = env->FromReflectedMethod(m);
        Check(env, "method id");
        auto params =
            static_cast<jobjectArray>(env->CallObjectMethod(m, ctor ? ctorGetParameterTypes : methodGetParameterTypes));
        Check(env, "parameter types");
        r.signature = "(";
        for (jsize k = 0; k < env->GetArrayLength(params); ++k) {
            auto p = static_cast<jclass>(env->GetObjectArrayElement(params, k));
            r.signature += DescriptorOf(ClassName(env, p));
            env->DeleteLocalRef(p);
        }
        r.signature += ")";
        if (ctor) {
            r.signature += "V";
        } else {
            auto ret = static_cast<jclass>(env->CallObjectMethod(m, methodGetReturnType));
            Check(env, "Method.getReturnType");
            const std::string retName = ClassName(env, ret);
            // Kept with the id because JNI has a separate call function for each primitive return
            // type and one for references, and Invoke must use the one that matches.
            r.ret = KindOf(retName);
            r.signature += DescriptorOf(retName);
        }
        std::lock_guard lock(mutex);
        members.emplace(key, r);
        return r;
    }

    FieldInfo ResolveField(JNIEnv* env, jclass cls, const std::string& clsName, const std::string& name,
                           bool wantStatic) {
        const std::string key = clsName + (wantStatic ? "#s#" : "#i#") + name;
        {
            std::lock_guard lock(mutex);
            if (auto it = fields.find(key); it != fields.end()) return it->second;
        }
        LocalFrame frame(env, 8);
        jstring jname = NewJString(env, name);
        // getField finds public fields, inherited ones included, and throws NoSuchFieldException
        // for others. Check passes that on with Java's own message; the text given here applies
        // only if that is empty.
        jobject f = env->CallObjectMethod(cls, classGetField, jname);
        Check(env, "no field " + clsName + "." + name);
        const jint mods = env->CallIntMethod(f, fieldGetModifiers);
        Check(env, "Field.getModifiers");
        // getField does not tell static from instance, yet a field id works only with its own
        // family of JNI accessors, so a mismatch must stop here and not reach ReadField.
        if (((mods & kModifierStatic) != 0) != wantStatic)
            throw JavaException(
                "java.lang.NoSuchFieldError",
                std::string("no ") + (wantStatic ? "static" : "instance") + " field " + clsName + "." + name);
        auto type = static_cast<jclass>(env->CallObjectMethod(f, fieldGetType));
        Check(env, "Field.getType");
        FieldInfo info{env->FromReflectedField(f), KindOf(ClassName(env, type))};
        Check(env, "field id");
        std::lock_guard lock(mutex);
        fields.emplace(key, info);
        return info;
    }

    // A local reference or primitive for an argument (made inside the caller's frame).
    jvalue ToJValue(JNIEnv* env, const JavaValue& v) const {
        jvalue out{};
        // The union member set here is the one the call reads, because Score let primitives
        // through only for a parameter of the same type. An empty value falls to the default and
        // becomes a null reference.
        switch (v.index()) {
            case 1:
                out.z = std::get<bool>(v) ? JNI_TRUE : JNI_FALSE;
                break;
            case 2:
                out.i = std::get<int32_t>(v);
                break;
            case 3:
                out.j = std::get<int64_t>(v);
                break;
            case 4:
                out.d = std::get<double>(v);
                break;
            case 5:
                out.l = NewJString(env, std::get<std::string>(v));
                break;
            case 6: {
                const Bytes& b = std::get<Bytes>(v);
                jbyteArray a = env->NewByteArray(static_cast<jsize>(b.size()));
                Check(env, "new byte[]");
                // Java receives a copy, so changes made by the called method do not come back into
                // the argument.
                env->SetByteArrayRegion(a, 0, static_cast<jsize>(b.size()), reinterpret_cast<const jbyte*>(b.data()));
                out.l = a;
                break;
            }
            case 7:
                // Borrowed from the handle in the argument list, which keeps the object alive for
                // the call, so no local reference is made.
                out.l = Unwrap(std::get<JavaObject>(v));
                break;
            default:
                out.l = nullptr;
        }
        return out;
    }

    // A Java result: strings and byte arrays by value, other objects kept.
    JavaValue FromObject(JNIEnv* env, jobject o, const std::shared_ptr<Runtime>& self) const;
    // Boxed primitives as their values too (proxy arguments).
    JavaValue FromBoxed(JNIEnv* env, jobject o, const std::shared_ptr<Runtime>& self) const {
        if (!o) return {};
        if (env->IsInstanceOf(o, booleanClass)) {
            const jboolean z = env->CallBooleanMethod(o, booleanValue);
            Check(env, "Boolean.booleanValue");
            return z != JNI_FALSE;
        }
        if (env->IsInstanceOf(o, longClass)) {
            const jlong j = env->CallLongMethod(o, numberLongValue);
            Check(env, "Long.longValue");
            return static_cast<int64_t>(j);
        }
        // Long has been dealt with above. Integer, Short and Byte go on to the int case below;
        // other numbers become doubles, so a Float 1.5 arrives as 1.5 and a BigInteger is rounded
        // to a double.
        if (env->IsInstanceOf(o, doubleClass) || (env->IsInstanceOf(o, numberClass) && !IsIntegral(env, o))) {
            const jdouble d = env->CallDoubleMethod(o, numberDoubleValue);
            Check(env, "Number.doubleValue");
            return static_cast<double>(d);
        }
        if (env->IsInstanceOf(o, numberClass)) {
            const jint i = env->CallIntMethod(o, numberIntValue);
            Check(env, "Number.intValue");
            return static_cast<int32_t>(i);
        }
        if (env->IsInstanceOf(o, characterClass)) {
            const jchar c = env->CallCharMethod(o, charValue);
            Check(env, "Character.charValue");
            // A char arrives as its UTF-16 code unit: 'A' becomes 65.
            return static_cast<int32_t>(c);
        }
        return FromObject(env, o, self);
    }
    bool IsIntegral(JNIEnv* env, jobject o) const {
        // Short and Byte are compared by name because the runtime keeps no reference to their
        // classes; both are final, so there is no subclass to miss.
        return env->IsInstanceOf(o, integerClass) || IsInstanceOfName(env, o, "java.lang.Short") ||
               IsInstanceOfName(env, o, "java.lang.Byte");
    }
    bool IsInstanceOfName(JNIEnv* env, jobject o, const char* name) const {
        jclass c = env->GetObjectClass(o);
        const bool same = ClassName(env, c) == name;
        env->DeleteLocalRef(c);
        return same;
    }
    // A local reference boxing a value (proxy results).
    jobject ToBoxed(JNIEnv* env, const JavaValue& v) const {
        jobject out = nullptr;
        switch (v.index()) {
            case 1:
                out =
                    env->CallStaticObjectMethod(booleanClass, booleanValueOf, std::get<bool>(v) ? JNI_TRUE : JNI_FALSE);
                break;
            case 2:
                out = env->CallStaticObjectMethod(integerClass, integerValueOf, jint(std::get<int32_t>(v)));
                break;
            case 3:
                out = env->CallStaticObjectMethod(longClass, longValueOf, jlong(std::get<int64_t>(v)));
                break;
            case 4:
                out = env->CallStaticObjectMethod(doubleClass, doubleValueOf, jdouble(std::get<double>(v)));
                break;
            case 5:
            case 6:
                // Strings and arrays are objects already, so the conversion for arguments serves
                // here, with its own checks.
                return ToJValue(env, v).l;
            case 7:
                // A new local reference is needed: the handler's result may hold the last handle,
                // whose global reference is then deleted before Java receives the return value. A
                // null handle, or one from another bridge, goes back as null.
                if (jobject o = Unwrap(std::get<JavaObject>(v))) return env->NewLocalRef(o);
                return nullptr;
            default:
                return nullptr;
        }
        Check(env, "boxing");
        return out;
    }

    JavaValue Invoke(JNIEnv* env, jobject target, jclass cls, const Resolved& r, const std::vector<JavaValue>& args,
                     const std::string& what, const std::shared_ptr<Runtime>& self) const {
        // One slot per argument, for a string or array made by ToJValue, plus room for the result
        // and for what converting it needs.
        LocalFrame frame(env, static_cast<int>(args.size()) + 8);
        std::vector<jvalue> a;
        a.reserve(args.size());
        for (const JavaValue& v : args) a.push_back(ToJValue(env, v));
        const jvalue* p = a.data();
        // A null target marks a static call, so an instance caller must pass a real reference;
        // Call ensures that through ObjectOf.
        const bool st = target == nullptr;
        JavaValue out;
        switch (r.ret) {
            case Kind::Void:
                st ? env->CallStaticVoidMethodA(cls, r.id, p) : env->CallVoidMethodA(target, r.id, p);
                break;
            case Kind::Boolean:
                out = (st ? env->CallStaticBooleanMethodA(cls, r.id, p) : env->CallBooleanMethodA(target, r.id, p)) !=
                      JNI_FALSE;
                break;
            case Kind::Byte:
                // JavaValue has no narrower types, so byte, char and short widen to int32_t and
                // float to double: a byte 0xFF arrives as -1, a char 0xFFFF as 65535.
                out = int32_t(st ? env->CallStaticByteMethodA(cls, r.id, p) : env->CallByteMethodA(target, r.id, p));
                break;
            case Kind::Char:
                out = int32_t(st ? env->CallStaticCharMethodA(cls, r.id, p) : env->CallCharMethodA(target, r.id, p));
                break;
            case Kind::Short:
                out = int32_t(st ? env->CallStaticShortMethodA(cls, r.id, p) : env->CallShortMethodA(target, r.id, p));
                break;
            case Kind::Int:
                out = int32_t(st ? env->CallStaticIntMethodA(cls, r.id, p) : env->CallIntMethodA(target, r.id, p));
                break;
            case Kind::Long:
                out = int64_t(st ? env->CallStaticLongMethodA(cls, r.id, p) : env->CallLongMethodA(target, r.id, p));
                break;
            case Kind::Float:
                out = double(st ? env->CallStaticFloatMethodA(cls, r.id, p) : env->CallFloatMethodA(target, r.id, p));
                break;
            case Kind::Double:
                out = double(st ? env->CallStaticDoubleMethodA(cls, r.id, p) : env->CallDoubleMethodA(target, r.id, p));
                break;
            default: {
                jobject o = st ? env->CallStaticObjectMethodA(cls, r.id, p) : env->CallObjectMethodA(target, r.id, p);
                // After a throw the returned reference means nothing, so the check precedes the
                // conversion. FromObject then copies the value or takes a global reference before
                // the frame pops the local one.
                Check(env, what);
                return FromObject(env, o, self);
            }
        }
        Check(env, what);
        return out;
    }

    JavaValue ReadField(JNIEnv* env, jobject target, jclass cls, const FieldInfo& f, const std::string& what,
                        const std::shared_ptr<Runtime>& self) const {
        // As in Invoke, a null target means static, and the recorded kind picks the accessor, as
        // JNI has one per primitive type and one for references.
        const bool st = target == nullptr;
        JavaValue out;
        switch (f.kind) {
            case Kind::Boolean:
                out = (st ? env->GetStaticBooleanField(cls, f.id) : env->GetBooleanField(target, f.id)) != JNI_FALSE;
                break;
            case Kind::Byte:
                out = int32_t(st ? env->GetStaticByteField(cls, f.id) : env->GetByteField(target, f.id));
                break;
            case Kind::Char:
                out = int32_t(st ? env->GetStaticCharField(cls, f.id) : env->GetCharField(target, f.id));
                break;
            case Kind::Short:
                out = int32_t(st ? env->GetStaticShortField(cls, f.id) : env->GetShortField(target, f.id));
                break;
            case Kind::Int:
                out = int32_t(st ? env->GetStaticIntField(cls, f.id) : env->GetIntField(target, f.id));
                break;
            case Kind::Long:
                out = int64_t(st ? env->GetStaticLongField(cls, f.id) : env->GetLongField(target, f.id));
                break;
            case Kind::Float:
                out = double(st ? env->GetStaticFloatField(cls, f.id) : env->GetFloatField(target, f.id));
                break;
            case Kind::Double:
                out = double(st ? env->GetStaticDoubleField(cls, f.id) : env->GetDoubleField(target, f.id));
                break;
            default: {
                jobject o = st ? env->GetStaticObjectField(cls, f.id) : env->GetObjectField(target, f.id);
                Check(env, what);
                JavaValue v = FromObject(env, o, self);
                // ReadField opens no frame of its own, so it gives the reference back itself; by
                // now FromObject has copied the value or holds a global reference.
                env->DeleteLocalRef(o);
                return v;
            }
        }
        Check(env, what);
        return out;
    }

    // Throws a java.lang.RuntimeException with the text into Java (from a native method).
    void ThrowIntoJava(JNIEnv* env, const std::string& text) const {
        // An exception already pending is left to reach Java, since it came first and the calls
        // below may not run while one is pending.
        if (env->ExceptionCheck()) return;
        try {
            jstring message = NewJString(env, text);
            auto e = static_cast<jthrowable>(env->NewObject(runtimeExceptionClass, runtimeExceptionInit, message));
            // Throw only marks the exception as pending: native code keeps running, and Java sees
            // it once the native method returns.
            if (!env->ExceptionCheck() && e) env->Throw(e);
        } catch (const std::exception&) {
            // The exception that failed the message is pending already.
        }
    }
};

namespace {

// The process's one runtime, for the natives too. Never destroyed: objects held by other
// statics and Java threads may still use it while the process exits.
std::shared_ptr<JniJavaBridge::Runtime>& TheRuntime() {
    static auto* runtime = new std::shared_ptr<JniJavaBridge::Runtime>();
    return *runtime;
}
// The same runtime as TheRuntime, as a plain pointer the natives can read without RuntimeFor's
// lock. It is null until setup is complete; after that TheRuntime's reference keeps the target
// alive.
std::atomic<JniJavaBridge::Runtime*> g_runtime{nullptr};

// A global reference, deleted when the last handle goes; a proxy's handler goes with it.
class JniObject : public JavaRef {
public:
    // Takes over a global reference the caller has made, so the caller must not delete it. A
    // proxyId other than 0 ties a registered handler to this handle.
    JniObject(std::shared_ptr<JniJavaBridge::Runtime> runtime, jobject global, int64_t proxyId = 0)
        : runtime_(std::move(runtime)), ref_(global), proxyId_(proxyId) {}
    ~JniObject() override {
        // The handler goes first, so a call from Java that arrives afterwards finds none and gets
        // an exception. The last handle may be dropped on a thread new to the VM, which Env then
        // attaches.
        if (proxyId_) Proxies().Remove(proxyId_);
        if (JNIEnv* env = runtime_->Env()) env->DeleteGlobalRef(ref_);
    }
    std::string className() const override {
        JNIEnv* env = runtime_->EnvOrThrow();
        LocalFrame frame(env, 4);
        jclass c = env->GetObjectClass(ref_);
        return runtime_->ClassName(env, c);
    }
    jobject ref() const { return ref_; }

private:
    std::shared_ptr<JniJavaBridge::Runtime> runtime_;
    jobject ref_;
    int64_t proxyId_;
};

void JNICALL NativeSendMessage(JNIEnv* env, jclass, jstring object, jstring method, jstring argument) {
    // A C++ exception must not unwind through Java frames, so it is turned into a
    // RuntimeException. Java may call this on any thread; Post just queues the strings.
    try {
        JavaMessages::Post(JniJavaBridge::Runtime::Utf8(env, object), JniJavaBridge::Runtime::Utf8(env, method),
                           JniJavaBridge::Runtime::Utf8(env, argument));
    } catch (const std::exception& e) {
        if (JniJavaBridge::Runtime* rt = g_runtime.load())
            rt->ThrowIntoJava(env, std::string("sendMessage: ") + e.what());
    }
}

// Runs when Java calls a method on a proxy: the handle, registered by CreateProxy, finds the
// handler, the arguments are unboxed for it, and its answer is boxed for Java.
jobject JNICALL NativeProxyInvoke(JNIEnv* env, jclass, jlong handle, jstring method, jobjectArray args) {
    JniJavaBridge::Runtime* rt = g_runtime.load();
    if (!rt) return nullptr;
    try {
        std::shared_ptr<JavaProxyHandler> handler = Proxies().Find(handle);
        if (!handler) {
            rt->ThrowIntoJava(env, "the native side of this proxy was released");
            return nullptr;
        }
        const std::string name = JniJavaBridge::Runtime::Utf8(env, method);
        std::vector<JavaValue> values;
        // java.lang.reflect.Proxy hands its handler a null array for a method without parameters,
        // so null counts as no arguments.
        const jsize n = args ? env->GetArrayLength(args) : 0;
        values.reserve(size_t(n));
        // FromBoxed needs an owning pointer, since an object it keeps shares ownership of the
        // runtime. TheRuntime is set by now, because g_runtime is stored after it.
        const std::shared_ptr<JniJavaBridge::Runtime> keep = TheRuntime();
        for (jsize i = 0; i < n; ++i) {
            jobject a = env->GetObjectArrayElement(args, i);
            rt->Check(env, "proxy argument");
            values.push_back(rt->FromBoxed(env, a, keep));
            // Released per argument, so a long list does not fill up the local references;
            // FromBoxed has copied or pinned the value.
            env->DeleteLocalRef(a);
        }
        return rt->ToBoxed(env, (*handler)(name, values));
    } catch (const JavaException& e) {
        // The text of a JavaException already names the Java class and its message, so it is
        // passed on without a prefix.
        rt->ThrowIntoJava(env, e.what());
    } catch (const std::exception& e) {
        rt->ThrowIntoJava(env, std::string("native proxy handler failed: ") + e.what());
    } catch (...) {
        rt->ThrowIntoJava(env, "native proxy handler failed");
    }
    // Reached after a catch: Java ignores this value and sees the pending exception.
    return nullptr;
}

// Returns null with the exception cleared when the class is missing, so a caller may treat the
// class as optional. The global reference makes the class usable on any thread and after the
// current native call has returned.
jclass GlobalClass(JNIEnv* env, const char* name) {
    jclass local = env->FindClass(name);
    if (!local) {
        env->ExceptionClear();
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

// The process's runtime: one VM per process, so one set of ids and caches.
std::shared_ptr<JniJavaBridge::Runtime> RuntimeFor(JavaVM* vm) {
    static std::mutex mutex;
    // Callers wait here while the first one builds the runtime. A failure returns before anything
    // is stored, so the next bridge tries again from the start.
    std::lock_guard lock(mutex);
    std::shared_ptr<JniJavaBridge::Runtime>& runtime = TheRuntime();
    // Once built, the runtime is shared by later bridges and their vm argument is not looked at.
    if (runtime) return runtime;
    auto rt = std::make_shared<JniJavaBridge::Runtime>();
    rt->vm = vm;
    JNIEnv* env = rt->Env();
    if (!env) {
        Log::Error("Java bridge: this thread cannot attach to the Java VM");
        return nullptr;
    }
    rt->classClass = GlobalClass(env, "java/lang/Class");
    rt->stringClass = GlobalClass(env, "java/lang/String");
    rt->byteArrayClass = GlobalClass(env, "[B");
    rt->throwableClass = GlobalClass(env, "java/lang/Throwable");
    rt->booleanClass = GlobalClass(env, "java/lang/Boolean");
    rt->integerClass = GlobalClass(env, "java/lang/Integer");
    rt->longClass = GlobalClass(env, "java/lang/Long");
    rt->doubleClass = GlobalClass(env, "java/lang/Double");
    rt->numberClass = GlobalClass(env, "java/lang/Number");
    rt->characterClass = GlobalClass(env, "java/lang/Character");
    rt->runtimeExceptionClass = GlobalClass(env, "java/lang/RuntimeException");
    // Needed just to look up ids. The reflection classes belong to the core library, which stays
    // loaded, so the ids remain valid after these local references are deleted.
    jclass methodClass = env->FindClass("java/lang/reflect/Method");
    jclass ctorClass = env->FindClass("java/lang/reflect/Constructor");
    jclass fieldClass = env->FindClass("java/lang/reflect/Field");
    rt->classGetName = env->GetMethodID(rt->classClass, "getName", "()Ljava/lang/String;");
    rt->classGetMethods = env->GetMethodID(rt->classClass, "getMethods", "()[Ljava/lang/reflect/Method;");
    rt->classGetConstructors =
        env->GetMethodID(rt->classClass, "getConstructors", "()[Ljava/lang/reflect/Constructor;");
    rt->classGetField = env->GetMethodID(rt->classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    rt->methodGetName = env->GetMethodID(methodClass, "getName", "()Ljava/lang/String;");
    rt->methodGetParameterTypes = env->GetMethodID(methodClass, "getParameterTypes", "()[Ljava/lang/Class;");
    rt->methodGetReturnType = env->GetMethodID(methodClass, "getReturnType", "()Ljava/lang/Class;");
    rt->methodGetModifiers = env->GetMethodID(methodClass, "getModifiers", "()I");
    rt->ctorGetParameterTypes = env->GetMethodID(ctorClass, "getParameterTypes", "()[Ljava/lang/Class;");
    rt->fieldGetType = env->GetMethodID(fieldClass, "getType", "()Ljava/lang/Class;");
    rt->fieldGetModifiers = env->GetMethodID(fieldClass, "getModifiers", "()I");
    rt->throwableGetMessage = env->GetMethodID(rt->throwableClass, "getMessage", "()Ljava/lang/String;");
    rt->booleanValueOf = env->GetStaticMethodID(rt->booleanClass, "valueOf", "(Z)Ljava/lang/Boolean;");
    rt->booleanValue = env->GetMethodID(rt->booleanClass, "booleanValue", "()Z");
    rt->integerValueOf = env->GetStaticMethodID(rt->integerClass, "valueOf", "(I)Ljava/lang/Integer;");
    rt->longValueOf = env->GetStaticMethodID(rt->longClass, "valueOf", "(J)Ljava/lang/Long;");
    rt->doubleValueOf = env->GetStaticMethodID(rt->doubleClass, "valueOf", "(D)Ljava/lang/Double;");
    rt->numberIntValue = env->GetMethodID(rt->numberClass, "intValue", "()I");
    rt->numberLongValue = env->GetMethodID(rt->numberClass, "longValue", "()J");
    rt->numberDoubleValue = env->GetMethodID(rt->numberClass, "doubleValue", "()D");
    rt->charValue = env->GetMethodID(rt->characterClass, "charValue", "()C");
    rt->runtimeExceptionInit = env->GetMethodID(rt->runtimeExceptionClass, "<init>", "(Ljava/lang/String;)V");
    env->DeleteLocalRef(methodClass);
    env->DeleteLocalRef(ctorClass);
    env->DeleteLocalRef(fieldClass);
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        Log::Error("Java bridge: the Java runtime lacks a core reflection member");
        return nullptr;
    }

    // The bridge's own classes; without them Java cannot send messages or serve proxies.
    if (jclass native = GlobalClass(env, "com/kelm/framework/KelmNative")) {
        const JNINativeMethod methods[] = {
            {const_cast<char*>("sendMessage"),
             const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
             reinterpret_cast<void*>(&NativeSendMessage)}};
        if (env->RegisterNatives(native, methods, 1) != 0) {
            env->ExceptionClear();
            // Logged and not fatal: calls from native code into Java work without this native.
            Log::Error("Java bridge: cannot register KelmNative.sendMessage");
        }
    } else {
        Log::Warning("Java bridge: com.kelm.framework.KelmNative is not on the class path; Java cannot send messages");
    }
    if ((rt->proxyClass = GlobalClass(env, "com/kelm/framework/KelmProxy"))) {
        const JNINativeMethod methods[] = {
            {const_cast<char*>("invoke0"),
             const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
             reinterpret_cast<void*>(&NativeProxyInvoke)}};
        rt->proxyCreate = env->GetStaticMethodID(rt->proxyClass, "create", "(Ljava/lang/Class;J)Ljava/lang/Object;");
        if (!rt->proxyCreate || env->RegisterNatives(rt->proxyClass, methods, 1) != 0) {
            env->ExceptionClear();
            // CreateProxy tests this id, not proxyClass, so clearing it turns proxies off when the
            // native could not be registered.
            rt->proxyCreate = nullptr;
            Log::Error("Java bridge: cannot register KelmProxy.invoke0");
        }
    } else {
        Log::Warning("Java bridge: com.kelm.framework.KelmProxy is not on the class path; no interface proxies");
    }
    runtime = rt;
    // Stored last, after the owning pointer: a native that reads a non-null g_runtime can rely on
    // a filled runtime and on TheRuntime being set.
    g_runtime.store(rt.get());
    return runtime;
}

}  // namespace

// Serves call results, fields and, through FromBoxed, proxy arguments. A boxed Integer is not
// unwrapped here: returned from a method declared to give Object, it stays an object handle.
JavaValue JniJavaBridge::Runtime::FromObject(JNIEnv* env, jobject o, const std::shared_ptr<Runtime>& self) const {
    if (!o) return {};
    if (env->IsInstanceOf(o, stringClass)) return Utf8(env, static_cast<jstring>(o));
    if (env->IsInstanceOf(o, byteArrayClass)) {
        auto a = static_cast<jbyteArray>(o);
        Bytes bytes(size_t(env->GetArrayLength(a)));
        env->GetByteArrayRegion(a, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<jbyte*>(bytes.data()));
        Check(env, "byte[]");
        return bytes;
    }
    // The local reference dies with its frame, so an object that is kept needs a global one, which
    // JniObject then owns.
    jobject global = env->NewGlobalRef(o);
    if (!global) {
        env->ExceptionClear();
        throw JavaException("java.lang.OutOfMemoryError", "no room for a global reference");
    }
    return JavaObject(std::make_shared<JniObject>(self, global));
}

JniJavaBridge::JniJavaBridge(JavaVM* vm) {
    // Failure does not throw: runtime_ stays empty, and later calls report it through Usable.
    if (!vm) {
        Log::Error("Java bridge: no Java VM");
        return;
    }
    runtime_ = RuntimeFor(vm);
}

JniJavaBridge::~JniJavaBridge() = default;

JavaVM* JniJavaBridge::StartVm(const std::vector<std::string>& options) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    JavaVM* vm = nullptr;
    jsize count = 0;
    // A process can hold one VM, so a running one is returned and options is ignored. The lock
    // keeps two callers from both finding none and starting it.
    if (JNI_GetCreatedJavaVMs(&vm, 1, &count) == JNI_OK && count > 0) return vm;
    std::vector<JavaVMOption> opts;
    // The options point into the caller's strings, which outlive JNI_CreateJavaVM below; the
    // const_cast only fits JNI's char* field.
    for (const std::string& o : options) opts.push_back({const_cast<char*>(o.c_str()), nullptr});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(opts.size());
    args.options = opts.data();
    // An option the VM does not know makes the start fail and is not skipped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    const jint rc = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK) {
        Log::ErrorF("Java bridge: the Java VM did not start (JNI error {0})", rc);
        return nullptr;
    }
    return vm;
}

jobject JniJavaBridge::Unwrap(const JavaObject& object) {
    // Null for an empty handle and for one made by another bridge, such as the folder helper's
    // class object. The reference is borrowed and lasts as long as the handle.
    const auto* o = dynamic_cast<const JniObject*>(object.get());
    return o ? o->ref() : nullptr;
}

namespace {

JniJavaBridge::Runtime& Usable(const std::shared_ptr<JniJavaBridge::Runtime>& rt) {
    if (!rt) throw JavaException("java.lang.IllegalStateException", "the Java bridge has no Java VM");
    return *rt;
}

jobject ObjectOf(const JavaObject& object) {
    jobject o = JniJavaBridge::Unwrap(object);
    // A null here means a foreign object, not an empty handle: Call and GetField refuse empty
    // handles earlier, and CheckArguments skips them.
    if (!o) throw JavaException("java.lang.IllegalArgumentException", "the object was not made by this Java bridge");
    return o;
}

// Objects among the arguments must be this bridge's own.
void CheckArguments(const std::vector<JavaValue>& args) {
    // Done before any JNI work, because Unwrap would turn a foreign object into a null reference
    // and Pattern would pass that to GetObjectClass. Empty handles are let through and reach Java
    // as null.
    for (const JavaValue& a : args)
        if (const JavaObject* o = std::get_if<JavaObject>(&a); o && *o) ObjectOf(*o);
}

}  // namespace

JavaValue JniJavaBridge::CallStatic(const std::string& className, const std::string& method,
                                    const std::vector<JavaValue>& args) {
    Runtime& rt = Usable(runtime_);
    CheckArguments(args);
    JNIEnv* env = rt.EnvOrThrow();
    // The frame covers the lookups as well as the call; cls comes from the cache as a global
    // reference, so popping the frame does not touch it.
    LocalFrame frame(env, 16);
    jclass cls = rt.ClassFor(env, className);
    const Runtime::Resolved r = rt.Resolve(env, cls, className, method, args, Runtime::Member::Static);
    return rt.Invoke(env, nullptr, cls, r, args, className + "." + method, runtime_);
}

JavaValue JniJavaBridge::GetStaticField(const std::string& className, const std::string& field) {
    Runtime& rt = Usable(runtime_);
    JNIEnv* env = rt.EnvOrThrow();
    LocalFrame frame(env, 16);
    jclass cls = rt.ClassFor(env, className);
    const Runtime::FieldInfo f = rt.ResolveField(env, cls, className, field, true);
    return rt.ReadField(env, nullptr, cls, f, className + "." + field, runtime_);
}

JavaObject JniJavaBridge::FindClass(const std::string& className) {
    Runtime& rt = Usable(runtime_);
    JNIEnv* env = rt.EnvOrThrow();
    LocalFrame frame(env, 4);
    jclass cls = rt.ClassFor(env, className);
    // JniObject deletes the reference it owns, so it gets a new one and the cached reference stays
    // valid.
    return std::make_shared<JniObject>(runtime_, env->NewGlobalRef(cls));
}

JavaObject JniJavaBridge::NewObject(const std::string& className, const std::vector<JavaValue>& args) {
    Runtime& rt = Usable(runtime_);
    CheckArguments(args);
    JNIEnv* env = rt.EnvOrThrow();
    // Arguments are converted here and not in Invoke, which opens its own frame, so this frame
    // needs a slot for each.
    LocalFrame frame(env, static_cast<int>(args.size()) + 16);
    jclass cls = rt.ClassFor(env, className);
    const Runtime::Resolved r = rt.Resolve(env, cls, className, "<init>", args, Runtime::Member::Constructor);
    std::vector<jvalue> a;
    for (const JavaValue& v : args) a.push_back(rt.ToJValue(env, v));
    jobject made = env->NewObjectA(cls, r.id, a.data());
    rt.Check(env, "new " + className);
    // The new object is local to the frame, so the handle takes a global reference before the
    // return pops it.
    return std::make_shared<JniObject>(runtime_, env->NewGlobalRef(made));
}

JavaValue JniJavaBridge::Call(const JavaObject& object, const std::string& method, const std::vector<JavaValue>& args) {
    // Checked before Usable and ObjectOf, so a null object is reported as NullPointerException,
    // also by a bridge without a VM.
    RequireObject(object, method);
    Runtime& rt = Usable(runtime_);
    jobject target = ObjectOf(object);
    CheckArguments(args);
    JNIEnv* env = rt.EnvOrThrow();
    LocalFrame frame(env, 16);
    // The lookup uses the object's runtime class, so a public method that a subclass adds is
    // found, and the cache key names that class and not a declared type.
    jclass cls = env->GetObjectClass(target);
    const std::string className = rt.ClassName(env, cls);
    const Runtime::Resolved r = rt.Resolve(env, cls, className, method, args, Runtime::Member::Instance);
    return rt.Invoke(env, target, cls, r, args, className + "." + method, runtime_);
}

JavaValue JniJavaBridge::GetField(const JavaObject& object, const std::string& field) {
    RequireObject(object, field);
    Runtime& rt = Usable(runtime_);
    jobject target = ObjectOf(object);
    JNIEnv* env = rt.EnvOrThrow();
    LocalFrame frame(env, 16);
    jclass cls = env->GetObjectClass(target);
    const std::string className = rt.ClassName(env, cls);
    // The false asks for an instance field: a static one is refused even through an object, and
    // GetStaticField is the way to read it.
    const Runtime::FieldInfo f = rt.ResolveField(env, cls, className, field, false);
    return rt.ReadField(env, target, cls, f, className + "." + field, runtime_);
}

JavaObject JniJavaBridge::CreateProxy(const std::string& interfaceName, JavaProxyHandler handler) {
    Runtime& rt = Usable(runtime_);
    JNIEnv* env = rt.EnvOrThrow();
    LocalFrame frame(env, 8);
    jclass iface = rt.ClassFor(env, interfaceName);
    if (!rt.proxyCreate)
        throw JavaException("java.lang.NoClassDefFoundError", "com.kelm.framework.KelmProxy is not on the class path");
    // Registered first because KelmProxy.create takes the handle, and the proxy may be called as
    // soon as it exists.
    const int64_t id = Proxies().Add(std::move(handler));
    jobject proxy = env->CallStaticObjectMethod(rt.proxyClass, rt.proxyCreate, iface, jlong(id));
    try {
        rt.Check(env, "a proxy of " + interfaceName);
    } catch (...) {
        // No JniObject exists yet to remove the handler, so a failed creation has to do it here.
        Proxies().Remove(id);
        throw;
    }
    // The handle now owns both the Java proxy's reference and the handler. The caller must keep it
    // as long as Java uses the proxy: once the last copy goes, calls from Java get an exception.
    return std::make_shared<JniObject>(runtime_, env->NewGlobalRef(proxy), id);
}

}  // namespace kelm::engine::jni

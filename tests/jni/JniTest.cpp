/*
 * Starts one Java VM for the whole test process from a gtest global environment and keeps the
 * bridge over it in a function-local static. The environment fills that static before the first
 * test runs. The fixture then installs the bridge as the current one for a test and removes it
 * afterwards, clearing the Java messages on both sides so that nothing queued crosses into the
 * next test.
 */
#include "jni/JniTest.h"

#include "engine/java/JavaMessages.h"

namespace kelm::test {

namespace {

std::shared_ptr<engine::jni::JniJavaBridge>& Bridge() {
    static std::shared_ptr<engine::jni::JniJavaBridge> bridge;
    return bridge;
}

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        JavaVM* vm = engine::jni::JniJavaBridge::StartVm({
            std::string("-Djava.class.path=") + KELM_TEST_JAVA_CLASSPATH,
            "-Xcheck:jni",
            "-Xmx64m",
            "-XX:+UseSerialGC",
            "-XX:TieredStopAtLevel=1",
        });
        ASSERT_NE(vm, nullptr) << "the Java VM did not start";
        Bridge() = std::make_shared<engine::jni::JniJavaBridge>(vm);
    }
};

// gtest takes ownership of the environment, so nothing here deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new JvmEnvironment());

}  // namespace

std::shared_ptr<engine::jni::JniJavaBridge> JniBridge() { return Bridge(); }

void JniTest::SetUp() {
    ASSERT_TRUE(JniBridge()) << "no Java VM";
    engine::JavaMessages::Clear();
    engine::JavaBridge::SetCurrent(JniBridge());
}

void JniTest::TearDown() {
    engine::JavaMessages::Clear();
    engine::JavaBridge::SetCurrent(nullptr);
}

engine::JavaValue JniTest::Probe(const std::string& method, const std::vector<engine::JavaValue>& args) {
    return bridge().CallStatic("com.kelm.test.Probe", method, args);
}

std::string JniTest::Str(const engine::JavaValue& v) {
    const auto* s = std::get_if<std::string>(&v);
    return s ? *s : std::string("<not a String: ") + engine::JavaTypeName(v) + ">";
}

// A value of another type fails the test without stopping it; the caller goes on with 0.
int32_t JniTest::Int(const engine::JavaValue& v) {
    const auto* i = std::get_if<int32_t>(&v);
    EXPECT_NE(i, nullptr) << "not an int: " << engine::JavaTypeName(v);
    return i ? *i : 0;
}

engine::JavaObject JniTest::Obj(const engine::JavaValue& v) {
    const auto* o = std::get_if<engine::JavaObject>(&v);
    return o ? *o : nullptr;
}

}  // namespace kelm::test

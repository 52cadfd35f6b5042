#pragma once
// The JNI tests' Java VM: started once per test process (with -Xcheck:jni) over the
// bridge's Java classes and the stand-ins of tests/java, served by one JniJavaBridge that
// each test installs as the current bridge.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/java/JavaBridge.h"
#include "engine/java/jni/JniJavaBridge.h"

namespace kelm::test {

// The process's bridge; null when the VM did not start (the environment has failed then).
std::shared_ptr<engine::jni::JniJavaBridge> JniBridge();

// A test with the JNI bridge as the current one; the bridge's own default comes back after.
class JniTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::jni::JniJavaBridge& bridge() { return *JniBridge(); }
    // Shorthands for a static call of com.kelm.test.Probe and for an int or string result.
    engine::JavaValue Probe(const std::string& method, const std::vector<engine::JavaValue>& args = {});
    static std::string Str(const engine::JavaValue& v);
    static int32_t Int(const engine::JavaValue& v);
    static engine::JavaObject Obj(const engine::JavaValue& v);
};

}  // namespace kelm::test

// A probe blend step writes in place: this binary counts every allocation to show it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/render/LightProbes.h"
#include "render/LightProbesExtend.h"

namespace {
std::atomic<long> g_allocations{0};
}

// The replacements pair malloc with free themselves; GCC cannot see that they do.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The library's nothrow form (temporary buffers of stable_sort) must pair with the same free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace kelm::render {
namespace {

TEST(ProbeBlendAllocation, ABlendStepAllocatesNothing) {
    std::vector<engine::Vector3> positions(1000);
    engine::LightProbes self(positions, 900, "self"), source(positions, 900, "a"), target(positions, 900, "b");
    engine::SphericalHarmonicsL2 sh;
    for (int i = 0; i < 27; ++i) sh.data()[i] = static_cast<float>(i);
    ASSERT_TRUE(target.set_bakedProbes(std::vector<engine::SphericalHarmonicsL2>(1000, sh)));

    const long before = g_allocations.load();
    for (int step = 1; step <= 10; ++step) LightProbesExtend::BlendValueTo(&self, &source, &target, step / 10.0f);
    EXPECT_EQ(g_allocations.load(), before);
    EXPECT_EQ(self.bakedProbes()[999].Get(2, 8), 26.0f);
}

}  // namespace
}  // namespace kelm::render

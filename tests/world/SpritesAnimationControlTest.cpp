// The sprite sway settings go to the global shader values.
#include <gtest/gtest.h>

#include "engine/assets/Shader.h"
#include "support/WorldFixture.h"
#include "world/SpritesAnimation.h"
#include "world/SpritesAnimationControl.h"

using namespace kelm;
using engine::Shader;

namespace {

class SpritesAnimationControlTest : public test::WorldTest {
protected:
    // The global shader values are static and outlive the world, so they are reset here to keep
    // them from reaching the next test.
    ~SpritesAnimationControlTest() override { Shader::ResetGlobals(); }
};

TEST_F(SpritesAnimationControlTest, WakingSetsBothGlobalValues) {
    auto* holder = Make("sway");
    // Kept inactive while the fields are set, because the component passes them on when it wakes.
    holder->SetActive(false);
    auto* control = holder->AddComponent<world::SpritesAnimationControl>();
    control->speed = 0.5f;
    control->distortion = 2.0f;
    holder->SetActive(true);
    EXPECT_EQ(Shader::GetGlobalFloat("_SwingSpeed"), 0.5f);
    EXPECT_EQ(Shader::GetGlobalFloat("_DistortionStrength"), 2.0f);

    // The static setters write the same two globals and replace what the control set on waking; a
    // distortion of 0 is stored like any other value.
    world::SpritesAnimation::SetAnimationSpeed(3.0f);
    world::SpritesAnimation::SetDistortion(0.0f);
    EXPECT_EQ(Shader::GetGlobalFloat("_SwingSpeed"), 3.0f);
    EXPECT_EQ(Shader::GetGlobalFloat("_DistortionStrength"), 0.0f);
}

}  // namespace

/*
 * Follows a plain asset path from a loader's url to its texture. The fixture makes the object
 * factory hand out CustomUiLoader objects, and setting the url of such a loader starts the load,
 * so the tests read the outcome at once from externalLoad and texture. The textures come from
 * ResMgr's cache, which loaders share, and Coin.png is the one loose texture that the base fixture
 * packs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/UIObjectFactory.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "ui/CustomUiLoader.h"
#include "ui/UiContentTest.h"

using namespace kelm;
using engine::ui::GLoader;
using engine::ui::UIObjectFactory;
using resources::ResMgr;
using Load = GLoader::ExternalLoad;

namespace {

class CustomUiLoaderTest : public test::UiContentTest {
protected:
    void SetUp() override {
        UiContentTest::SetUp();
        // The base TearDown clears the object factory, so the extension is installed again for
        // each test, after the base SetUp has started the content.
        UIObjectFactory::SetLoaderExtension([] { return std::make_shared<ui::CustomUiLoader>(); });
    }
};

TEST_F(CustomUiLoaderTest, ExternalAddressesLoadThroughTheResourceManager) {
    struct Case {
        const char* url;
        Load result;
        bool texture;
    };
    // The word null counts as no address, so the result is None and not Failed. The next two are
    // tried and fail, and in all three cases the texture stays null.
    const Case cases[] = {
        {"null", Load::None, false},
        {"_Icons/Coin", Load::Failed, false},
        {"Textures/Icons/Missing.png", Load::Failed, false},
        {"Textures/Icons/Coin.png", Load::Succeeded, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto loader = UIObjectFactory::NewLoader();
        ASSERT_NE(dynamic_cast<ui::CustomUiLoader*>(loader.get()), nullptr);
        loader->set_url(c.url);
        EXPECT_EQ(loader->externalLoad(), c.result);
        EXPECT_EQ(loader->texture() != nullptr, c.texture);
    }
}

TEST_F(CustomUiLoaderTest, LoadersOfOneAddressShareTheCachedTextureAndOutliveItSafely) {
    auto a = UIObjectFactory::NewLoader();
    auto b = UIObjectFactory::NewLoader();
    a->set_url("Textures/Icons/Coin.png");
    // The address differs from the first only in letter case and must lead to the same cache
    // entry.
    b->set_url("textures/icons/coin.png");
    ASSERT_NE(a->texture(), nullptr);
    ASSERT_NE(b->texture(), nullptr);
    EXPECT_EQ(a->texture()->nativeTexture(), b->texture()->nativeTexture());
    EXPECT_EQ(a->texture()->width(), 8);
    // Letting go does not release it: the cache still answers.
    a->set_url("");
    EXPECT_EQ(ResMgr::LoadTextureSync("Textures/Icons/Coin.png"), b->texture()->nativeTexture());
    // Everything unloaded: the loader shows nothing rather than a freed texture.
    ResMgr::DisposeAll(true);
    EXPECT_EQ(b->texture(), nullptr);
}

}  // namespace

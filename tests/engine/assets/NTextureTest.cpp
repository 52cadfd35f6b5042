/*
 * Checks that NTexture borrows or owns its texture depending on how it was built, and that its
 * shared placeholder cannot be disposed.
 */
#include <gtest/gtest.h>

#include "engine/assets/NTexture.h"

using namespace kelm::engine;

TEST(AssetsNTexture, DisposeFreesOnlyWhatItOwns) {
    Texture2D borrowed(8, 4);
    NTexture a(&borrowed);
    EXPECT_EQ(a.nativeTexture(), &borrowed);
    EXPECT_EQ(a.width(), 8);
    EXPECT_EQ(a.height(), 4);
    a.Dispose();
    EXPECT_TRUE(a.disposed());
    EXPECT_EQ(a.nativeTexture(), nullptr);
    EXPECT_EQ(a.width(), 0);
    EXPECT_TRUE(borrowed.IsAlive());

    auto made = std::make_unique<Texture2D>(2, 2);
    // The reference is taken before the move, since made is empty afterwards. It turns false once
    // the owned texture is destroyed.
    Ref<Texture2D> ref(made.get());
    NTexture b(std::move(made));
    b.Dispose();
    EXPECT_FALSE(ref);
    b.Dispose();  // twice is fine
}

TEST(AssetsNTexture, EmptyIsASharedWhitePlaceholder) {
    NTexture* empty = NTexture::Empty();
    ASSERT_EQ(empty, NTexture::Empty());
    ASSERT_NE(empty->nativeTexture(), nullptr);
    EXPECT_EQ(empty->width(), 2);
    EXPECT_EQ(empty->nativeTexture()->GetPixel(1, 1), Color::white());
    // Disposing the placeholder does nothing, so one user cannot take it away from the others.
    empty->Dispose();
    EXPECT_FALSE(empty->disposed());
    EXPECT_NE(empty->nativeTexture(), nullptr);
}

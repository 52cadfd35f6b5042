/*
 * Fills AssetBundle's factory table, pairing each asset kind listed here with the static
 * FromBundleEntry function that builds it from an entry's bytes. Only function addresses are
 * handed over, so nothing is loaded or built at this point. AudioClip.cpp and DataAsset.cpp both
 * call it while a namespace-level constant is initialised.
 */
#include "engine/assets/AssetFactories.h"

#include "engine/assets/AudioClip.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/SkeletonData.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/Texture2D.h"
#include "engine/content/AssetBundle.h"

namespace kelm::engine {

// Touches nothing but the factory table, which is safe during static initialisation.
void RegisterAssetKinds() {
    AssetBundle::RegisterAssetFactory(AssetKind::Texture, &Texture2D::FromBundleEntry);
    AssetBundle::RegisterAssetFactory(AssetKind::Sprite, &Sprite::FromBundleEntry);
    AssetBundle::RegisterAssetFactory(AssetKind::Atlas, &SpriteAtlas::FromBundleEntry);
    AssetBundle::RegisterAssetFactory(AssetKind::Font, &Font::FromBundleEntry);
    AssetBundle::RegisterAssetFactory(AssetKind::Clip, &AudioClip::FromBundleEntry);
    AssetBundle::RegisterAssetFactory(AssetKind::Material, &Material::FromBundleEntry);
    // One kind stands for many classes: the entry names its class, and DataAssetRegistry picks the
    // factory.
    AssetBundle::RegisterAssetFactory(AssetKind::Data, &DataAsset::FromBundleEntry);
    AssetBundle::RegisterAssetFactory(AssetKind::RenderTexture, &RenderTexture::FromBundleEntry);
    AssetBundle::RegisterAssetFactory(AssetKind::Skeleton, &SkeletonData::FromBundleEntry);
}

}  // namespace kelm::engine

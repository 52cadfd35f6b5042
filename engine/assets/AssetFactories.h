#pragma once
// Registration of the asset kinds this folder builds from bundle entries: texture, sprite,
// atlas, font, clip, material, data, rendertexture and skeleton.
//
// Runs on its own at start-up in any program that uses one of these asset classes; call it
// again to restore these loaders after a test replaced one. Calling it twice is the same as once.

namespace kelm::engine {

void RegisterAssetKinds();

}  // namespace kelm::engine

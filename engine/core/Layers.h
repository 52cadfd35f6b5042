#pragma once
// Built-in layer numbers and masks. A layer is 0..31; a mask has bit (1 << layer) set.
#include <initializer_list>
#include <string_view>

namespace kelm::engine {

struct Layers {
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int Water = 4;
    static constexpr int UI = 5;
    static constexpr int Count = 32;
};

class LayerMask {
public:
    // Layer of a built-in name ("Default", "TransparentFX", "Ignore Raycast", "Water", "UI");
    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // Name of a built-in layer; empty for others.
    static std::string_view LayerToName(int layer);
    // Mask of the named layers; unknown names are logged and skipped.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <typename... Names>
    static int GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }
};

}  // namespace kelm::engine

#pragma once
// Lazily created plain singleton of the light-map classes. Instance hands out shared
// ownership, so whoever still holds the old instance after CleanInstance keeps a valid object.
#include <memory>

namespace kelm::render {

template <typename T>
class LightMapSingleton {
public:
    static std::shared_ptr<T> Instance() {
        auto& stored = Stored();
        if (!stored) stored = std::make_shared<T>();
        return stored;
    }

    // Forgets the instance; the next Instance creates a new one.
    static void CleanInstance() { Stored().reset(); }

protected:
    LightMapSingleton() = default;

private:
    static std::shared_ptr<T>& Stored() {
        static std::shared_ptr<T> stored;
        return stored;
    }
};

}  // namespace kelm::render

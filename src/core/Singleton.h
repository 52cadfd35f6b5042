#pragma once
// Plain singleton created on first use. Instance hands out shared ownership, so a
// caller that still holds the old instance after CleanInstance keeps a valid object.
#include <memory>

namespace kelm::core {

template <typename T>
class Singleton {
public:
    static std::shared_ptr<T> Instance() {
        auto& stored = Stored();
        if (!stored) stored = std::make_shared<T>();
        return stored;
    }

    // Forgets the stored instance; the next Instance creates a new one.
    void CleanInstance() { Stored().reset(); }

protected:
    Singleton() = default;

private:
    static std::shared_ptr<T>& Stored() {
        static std::shared_ptr<T> stored;
        return stored;
    }
};

}  // namespace kelm::core

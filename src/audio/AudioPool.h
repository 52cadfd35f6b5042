#pragma once
// A small queue pool: items come back oldest first, and an item returned while more than
// maxPool wait is disposed of, so at most maxPool + 1 items wait.
#include <deque>
#include <functional>
#include <stdexcept>
#include <utility>

namespace kelm::audio {

template <typename T>
class AudioPool {
public:
    AudioPool(std::function<T()> objectGenerator, std::function<void(T)> objectDestroy, int maxPool)
        : _objectGenerator(std::move(objectGenerator)), _objectDestroy(std::move(objectDestroy)), _maxPool(maxPool) {
        if (!_objectGenerator) throw std::invalid_argument("Value cannot be null. (Parameter 'objectGenerator')");
        if (!_objectDestroy) throw std::invalid_argument("Value cannot be null. (Parameter 'objectDestroy')");
    }

    T GetObject() {
        if (!_objects.empty()) {
            T item = std::move(_objects.front());
            _objects.pop_front();
            return item;
        }
        return _objectGenerator();
    }

    void PutObject(T item) {
        if (static_cast<int>(_objects.size()) > _maxPool)
            _objectDestroy(std::move(item));
        else
            _objects.push_back(std::move(item));
    }

    size_t Count() const { return _objects.size(); }

private:
    std::deque<T> _objects;
    std::function<T()> _objectGenerator;
    std::function<void(T)> _objectDestroy;
    int _maxPool;
};

}  // namespace kelm::audio

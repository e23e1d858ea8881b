#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// Fixed-capacity circular buffer of the last samples; index 0 is the newest. Adding to a full
// buffer overwrites the oldest sample.
template <class T>
class RingBuffer {
public:
    // A capacity below 1 would leave no slot to write, so it is refused.
    explicit RingBuffer(int size) : _size(size) {
        if (size < 1) {
            throw std::invalid_argument("RingBuffer capacity must be at least 1.");
        }
        _array.resize(static_cast<std::size_t>(size));
    }

    void Add(const T& value) {
        _head = (_head + 1) % _size;
        _array[static_cast<std::size_t>(_head)] = value;
        if (_length < _size) {
            ++_length;
        }
    }

    // The sample of the given age, 0 being the newest.
    const T& Get(int index) const {
        if (index < 0 || index >= _length) {
            throw std::out_of_range("Index " + std::to_string(index) + " is out of range (length " +
                                    std::to_string(_length) + ").");
        }
        return _array[static_cast<std::size_t>((_head + _size - index) % _size)];
    }

    int Length() const { return _length; }
    bool IsEmpty() const { return _length == 0; }
    int Capacity() const { return _size; }

    // Forgets the samples; the slots and the head keep their contents.
    void Clear() { _length = 0; }

private:
    std::vector<T> _array;
    int _size;
    int _head = 0;
    int _length = 0;
};

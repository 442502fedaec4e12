// Reads a fuzzer's input as a sequence of small choices; an exhausted input answers zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Up to `limit` bytes of any value but zero, as a caption or cell text.
    std::string text(std::size_t limit) {
        std::string out;
        const std::size_t length = byte() % (limit + 1);
        while (out.size() < length && !empty()) {
            const std::uint8_t b = byte();
            out.push_back(static_cast<char>(b == 0 ? 'x' : b));
        }
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

} // namespace fuzz

#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

// A reference-counted block of bytes (a property list's <data>).
class Data : public Object {
public:
    static Data* create(std::vector<uint8_t> bytes);
    explicit Data(std::vector<uint8_t> bytes = {}) : bytes_(std::move(bytes)) {}
    const std::vector<uint8_t>& getBytes() const { return bytes_; }
    unsigned getSize() const { return static_cast<unsigned>(bytes_.size()); }
    Object* copy() const override { return new Data(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace engine

#include "loancast/token/arena.hpp"

#include <cstdint>
#include <new>

namespace loancast::token {

struct alignas(Arena::alignment) Arena::Block {
    Block* prev;
    std::size_t size;  // bytes after the header
};

namespace {

// Blocks double from the first size up to the last, so that a small call takes one small block
// and a large one few blocks; an allocation larger than a quarter of the next block has a block
// of its own.
constexpr std::size_t first_block = std::size_t{16} << 10;
constexpr std::size_t last_block = std::size_t{1} << 20;

}  // namespace

Arena::~Arena() {
    for (Block* b = blocks_; b;) {
        Block* prev = b->prev;
        ::operator delete(b);
        b = prev;
    }
}

// A fresh block's room starts aligned for any allocation.
void* Arena::allocate_slow(std::size_t n) {
    if (n > SIZE_MAX - sizeof(Block) - alignment) throw std::bad_alloc();
    const std::size_t rounded = (n + alignment - 1) & ~(alignment - 1);
    const std::size_t current = blocks_ ? blocks_->size : 0;
    std::size_t size = current == 0 ? first_block : current < last_block ? 2 * current : last_block;
    const bool own = rounded > size / 4;
    if (own) size = rounded;
    auto* b = static_cast<Block*>(::operator new(sizeof(Block) + size));
    b->size = size;
    reserved_ += size;
    char* room = reinterpret_cast<char*>(b + 1);
    if (own && blocks_) {
        // Behind the current block, whose free room stays in use.
        b->prev = blocks_->prev;
        blocks_->prev = b;
        last_ = nullptr;
        return room;
    }
    b->prev = blocks_;
    blocks_ = b;
    last_ = room;
    next_ = room + n;
    end_ = room + size;
    return room;
}

bool Arena::extend(void* p, std::size_t old, std::size_t n) noexcept {
    if (p == nullptr || p != last_ || n < old) return false;
    if (n > static_cast<std::size_t>(end_ - last_)) return false;
    next_ = last_ + n;
    return true;
}

}  // namespace loancast::token

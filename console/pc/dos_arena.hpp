// DOS memory: a chain of memory control blocks in conventional memory. Each block is
// preceded by a one-paragraph header: mark 'M' (another follows) or 'Z' (last), owner word
// (0 free), size word in paragraphs. Allocation is first fit; freeing merges free neighbours.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

class DosArena {
 public:
  // The chain starts well above segment 8, so no block is ever named 7 or 8.
  static constexpr std::uint16_t kFirstHeader = 0x0800;
  static constexpr std::uint16_t kEnd = 0xA000;  // first paragraph past conventional memory
  static constexpr std::uint16_t kOwner = 0x0700;
  static constexpr std::uint16_t kChainDamaged = 7;
  static constexpr std::uint16_t kNotEnoughMemory = 8;
  static constexpr std::uint16_t kNotABlock = 9;

  explicit DosArena(std::uint8_t* memory);

  // Function 48h: 0 and the block's segment, or 7 / 8 with the largest free size.
  std::uint16_t allocate(std::uint16_t paragraphs, std::uint16_t& segment, std::uint16_t& largest);
  // Function 49h: 0, or 7 (chain damaged) / 9 (not an allocated block).
  std::uint16_t free(std::uint16_t segment);

  // For tests: the number of allocated blocks, or -1 when the chain is damaged.
  int allocated_blocks() const;

 private:
  struct Header {
    char mark;
    std::uint16_t owner;
    std::uint16_t size;
  };
  Header read(std::uint16_t header) const;
  void write(std::uint16_t header, const Header& h);
  // Calls visit(header, Header) for each block until it returns false; false when the chain
  // is damaged (a bad mark, or a block running past the end of the arena).
  template <typename Visit>
  bool walk(Visit visit) const;
  // Merges a free block with the free blocks that follow it.
  void merge_following(std::uint16_t header);

  std::uint8_t* memory_;
};

}  // namespace pc

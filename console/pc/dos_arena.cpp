/*
 * Keeps the chain of DOS memory control blocks inside the machine's memory, from header paragraph
 * 800h up to A000h. It starts as one free last block. Each operation walks the chain from the
 * first header, checking every mark and size. A bad mark, or a block running past A000h, gives
 * error 7. allocate merges each free block with the free blocks after it, takes the first that
 * fits and splits off the rest. free finds the header one paragraph below the segment, clears its
 * owner and merges it with free blocks on both sides.
 */
#include "pc/dos_arena.hpp"

namespace pc {

namespace {
// Headers lie on paragraph boundaries inside the 1 MiB address space, whatever the segment.
std::size_t address(std::uint32_t segment) {
  return (std::size_t{segment} << 4) & 0xFFFF0;
}
}  // namespace

DosArena::DosArena(std::uint8_t* memory) : memory_(memory) {
  // One free 'Z' block spans the arena: A000h − 800h − 1 = 97FFh paragraphs after its header.
  write(kFirstHeader, Header{'Z', 0, static_cast<std::uint16_t>(kEnd - kFirstHeader - 1)});
}

DosArena::Header DosArena::read(std::uint16_t header) const {
  const std::uint8_t* p = memory_ + address(header);
  // Mark, owner and size sit in the first five bytes of the header paragraph, each word low byte
  // first.
  return Header{static_cast<char>(p[0]), static_cast<std::uint16_t>(p[1] | p[2] << 8),
                static_cast<std::uint16_t>(p[3] | p[4] << 8)};
}

void DosArena::write(std::uint16_t header, const Header& h) {
  std::uint8_t* p = memory_ + address(header);
  p[0] = static_cast<std::uint8_t>(h.mark);
  p[1] = static_cast<std::uint8_t>(h.owner);
  p[2] = static_cast<std::uint8_t>(h.owner >> 8);
  p[3] = static_cast<std::uint8_t>(h.size);
  p[4] = static_cast<std::uint8_t>(h.size >> 8);
}

template <typename Visit>
bool DosArena::walk(Visit visit) const {
  std::uint32_t header = kFirstHeader;
  for (;;) {
    if (header >= kEnd) return false;
    const Header h = read(static_cast<std::uint16_t>(header));
    if (h.mark != 'M' && h.mark != 'Z') return false;
    // Kept in 32 bits, so header + 1 + size cannot wrap below kEnd and pass the test.
    if (header + 1 + h.size > kEnd) return false;
    if (!visit(static_cast<std::uint16_t>(header), h)) return true;
    // The visit may have merged neighbours into this block: read its size again.
    const Header after = read(static_cast<std::uint16_t>(header));
    if (after.mark == 'Z') return true;
    header += 1u + after.size;
  }
}

void DosArena::merge_following(std::uint16_t header) {
  Header h = read(header);
  while (h.mark == 'M') {
    // next is recomputed from the grown size each round, so it steps past the block just absorbed.
    const auto next = static_cast<std::uint16_t>(header + 1 + h.size);
    const Header n = read(next);
    if (n.owner != 0 || (n.mark != 'M' && n.mark != 'Z')) break;
    h.size = static_cast<std::uint16_t>(h.size + 1 + n.size);
    // Taking the absorbed block's mark makes the merged block the last one when it swallowed the
    // 'Z' block.
    h.mark = n.mark;
  }
  write(header, h);
}

std::uint16_t DosArena::allocate(std::uint16_t paragraphs, std::uint16_t& segment,
                                 std::uint16_t& largest) {
  std::uint16_t found = 0;
  std::uint16_t biggest = 0;
  const bool intact = walk([&](std::uint16_t header, const Header& h) {
    if (h.owner != 0) return true;
    // Neighbours are merged before the size test, so two adjacent free blocks of 5 paragraphs
    // satisfy a request for 11 (5 + 1 header + 5).
    merge_following(header);
    const Header merged = read(header);
    if (merged.size > biggest) biggest = merged.size;
    // The search stops at the first fit, so biggest only covers the blocks before it; it is
    // reported only on failure, when every block was seen.
    if (merged.size >= paragraphs) {
      found = header;
      return false;
    }
    return true;
  });
  if (!intact) {
    segment = kChainDamaged;
    largest = 0;
    return kChainDamaged;
  }
  // found stays 0 only when nothing fits, as no header lies below 800h.
  if (found == 0) {
    segment = kNotEnoughMemory;
    largest = biggest;
    return kNotEnoughMemory;
  }
  Header h = read(found);
  // Example: the fresh 97FFh block asked for 10h becomes a 10h block at 800h and a free block at
  // 811h of 97EEh paragraphs; an exact fit keeps its own mark.
  if (h.size > paragraphs) {
    // Split: the rest becomes a free block after the new one.
    const auto rest = static_cast<std::uint16_t>(found + 1 + paragraphs);
    write(rest, Header{h.mark, 0, static_cast<std::uint16_t>(h.size - paragraphs - 1)});
    h.mark = 'M';
    h.size = paragraphs;
  }
  h.owner = kOwner;
  write(found, h);
  // The caller's segment is the paragraph after the header; free matches it against header + 1.
  segment = static_cast<std::uint16_t>(found + 1);
  return 0;
}

std::uint16_t DosArena::free(std::uint16_t segment) {
  std::uint16_t previous_free = 0;
  std::uint16_t target = 0;
  std::uint16_t before_target = 0;
  const bool intact = walk([&](std::uint16_t header, const Header& h) {
    if (static_cast<std::uint16_t>(header + 1) == segment) {
      target = header;
      before_target = previous_free;
      return false;
    }
    // Only the block directly before the target is remembered, and only while it is free.
    previous_free = h.owner == 0 ? header : 0;
    return true;
  });
  if (!intact) return kChainDamaged;
  // A segment that names no header, or a block already free, gives error 9.
  if (target == 0 || read(target).owner == 0) return kNotABlock;
  Header h = read(target);
  h.owner = 0;
  write(target, h);
  // The target is merged forward first, so the free block before it then absorbs the whole run in
  // one pass.
  merge_following(target);
  if (before_target != 0) merge_following(before_target);
  return 0;
}

int DosArena::allocated_blocks() const {
  int count = 0;
  const bool intact = walk([&](std::uint16_t, const Header& h) {
    if (h.owner != 0) ++count;
    return true;
  });
  return intact ? count : -1;
}

}  // namespace pc

// Memory blocks and screen rectangle save/restore. A buffer holds one word per cell
// (character low, attribute high), row by row, starting at offset 0 of its segment.
#pragma once

#include <cstdint>

// Takes a block of paragraphs; segment is the block, or the error 7 or 8 with available
// the largest free size.
void Dalloc(const std::uint16_t& paragraphs, std::uint16_t& segment, std::uint16_t& available);
// Gives a block back; status 0, or the error 7 or 9.
void Dfree(const std::uint16_t& segment, std::int16_t& status);
// Writes value into the word at segment:offset, low byte first.
void Mpoke(const std::uint16_t& offset, const std::uint16_t& segment, const std::uint16_t& value);

// Rectangle copies through the video services; the cursor ends on (bottom, right).
void Vsave(const std::uint8_t& top, const std::uint8_t& left, const std::uint8_t& bottom,
           const std::uint8_t& right, const std::uint16_t& buffer);
void Vrest(const std::uint8_t& top, const std::uint8_t& left, const std::uint8_t& bottom,
           const std::uint8_t& right, const std::uint16_t& buffer);
// Rectangle copies to and from monochrome display memory, a row at a time.
void Vsavemono(const std::uint8_t& top, const std::uint8_t& left, const std::uint8_t& bottom,
               const std::uint8_t& right, const std::uint16_t& buffer);
void Vrestmono(const std::uint8_t& top, const std::uint8_t& left, const std::uint8_t& bottom,
               const std::uint8_t& right, const std::uint16_t& buffer);
// Rectangle copies to and from colour display memory of the active page, a word per retrace.
void Vsavecga(const std::uint8_t& top, const std::uint8_t& left, const std::uint8_t& bottom,
              const std::uint8_t& right, const std::uint16_t& buffer);
void Vrestcga(const std::uint8_t& top, const std::uint8_t& left, const std::uint8_t& bottom,
              const std::uint8_t& right, const std::uint16_t& buffer);

// The machine's memory as an anonymous mapping of zero pages: the host gives a page real
// memory only when it is first written, so a text screen costs a few KiB of the 1 MiB.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

class AddressSpace {
 public:
  // Reserves `size` bytes that read as zero until written. Throws std::bad_alloc on failure.
  explicit AddressSpace(std::size_t size);
  ~AddressSpace();
  AddressSpace(const AddressSpace&) = delete;
  AddressSpace& operator=(const AddressSpace&) = delete;

  std::uint8_t* data() { return bytes_; }
  const std::uint8_t* data() const { return bytes_; }
  std::size_t size() const { return size_; }

 private:
  std::uint8_t* bytes_;
  std::size_t size_;
};

}  // namespace pc

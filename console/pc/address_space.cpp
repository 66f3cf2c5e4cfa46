/*
 * Backs the machine's memory with a private anonymous mapping made at construction. If it cannot
 * be made, std::bad_alloc is thrown; the destructor unmaps it.
 */
#include "pc/address_space.hpp"

#include <sys/mman.h>

#include <new>

namespace pc {

AddressSpace::AddressSpace(std::size_t size) : bytes_(nullptr), size_(size) {
  void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  bytes_ = static_cast<std::uint8_t*>(mapping);
}

AddressSpace::~AddressSpace() {
  munmap(bytes_, size_);
}

}  // namespace pc

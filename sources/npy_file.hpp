// .npy files: native f4, f8, i2 and i4 viewed in place through a shared mapping (an Edit
// writes the file at once), every other numeric type through a converting, read-only block
// source that reads only what is shown.
#pragma once

#include <memory>
#include <string>

#include "opened_file.hpp"

namespace sources {

std::unique_ptr<OpenedFile> open_npy(const std::string& path, const FileOptions& options);

}  // namespace sources

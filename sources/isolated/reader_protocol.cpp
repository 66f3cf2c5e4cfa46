/*
 * Writes and reads the values passed between viewer and reader in a fixed order. Each put_
 * function has a take_ twin that must read the same fields in the same order, so a field added to
 * one needs the same place in the other. Lists go as a count followed by their items.
 */
#include "reader_protocol.hpp"

namespace sources::isolated {

std::string library_name(Library library) {
  return library == Library::Hdf5 ? "HDF5" : "NetCDF";
}

void put_options(MessageWriter& out, const FileOptions& options) {
  out.number(options.read_only ? 1 : 0).text(options.dataset).text(options.title);
  out.number(static_cast<std::int64_t>(options.at.size()));
  for (const std::int64_t index : options.at) out.number(index);
}

FileOptions take_options(MessageReader& in) {
  FileOptions options;
  options.read_only = in.number() != 0;
  options.dataset = in.text();
  options.title = in.text();
  const std::int64_t count = in.number();
  // The count comes from the other process, so the loop stops as soon as the reader has failed
  // instead of running count times over a broken message.
  for (std::int64_t i = 0; i < count && !in.failed(); ++i) options.at.push_back(in.number());
  return options;
}

void put_matrix(MessageWriter& out, const engine::Matrix& matrix) {
  out.number(static_cast<std::int64_t>(matrix.kind)).number(matrix.rows).number(matrix.cols);
  out.number(matrix.read_only ? 1 : 0)
      .number(matrix.first_row_label)
      .number(matrix.first_col_label);
  out.text(matrix.title).text(matrix.note);
  out.number(static_cast<std::int64_t>(matrix.column_names.size()));
  for (const std::string& name : matrix.column_names) out.text(name);
}

engine::Matrix take_matrix(MessageReader& in) {
  engine::Matrix matrix;
  const std::int64_t kind = in.number();
  // A kind number outside the R4 to Bool range becomes R8 instead of an enum value with no name.
  matrix.kind = kind >= static_cast<std::int64_t>(engine::Kind::R4) &&
                        kind <= static_cast<std::int64_t>(engine::Kind::Bool)
                    ? static_cast<engine::Kind>(kind)
                    : engine::Kind::R8;
  matrix.rows = in.number();
  matrix.cols = in.number();
  matrix.read_only = in.number() != 0;
  matrix.first_row_label = in.number();
  matrix.first_col_label = in.number();
  matrix.title = in.text();
  matrix.note = in.text();
  const std::int64_t names = in.number();
  for (std::int64_t i = 0; i < names && !in.failed(); ++i) matrix.column_names.push_back(in.text());
  return matrix;
}

void put_entries(MessageWriter& out, const std::vector<ArrayEntry>& entries) {
  out.number(static_cast<std::int64_t>(entries.size()));
  for (const ArrayEntry& entry : entries) {
    out.text(entry.name).text(entry.type).number(static_cast<std::int64_t>(entry.shape.size()));
    for (const std::int64_t length : entry.shape) out.number(length);
  }
}

std::vector<ArrayEntry> take_entries(MessageReader& in) {
  std::vector<ArrayEntry> entries;
  const std::int64_t count = in.number();
  // Each entry's rank is bounded the same way; an entry is still appended when reading fails
  // partway, holding what was read before the failure.
  for (std::int64_t i = 0; i < count && !in.failed(); ++i) {
    ArrayEntry entry;
    entry.name = in.text();
    entry.type = in.text();
    const std::int64_t rank = in.number();
    for (std::int64_t d = 0; d < rank && !in.failed(); ++d) entry.shape.push_back(in.number());
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace sources::isolated

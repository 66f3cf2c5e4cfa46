// One dataset as a block source (hyperslab_source.hpp). The file stays open read-only, so
// other programs may read it (and a single-writer/multiple-reader writer may write it) while
// it is viewed; each accepted Edit opens it for writing only for that edit, as one atomic,
// journaled write (journaled_edit.hpp), and the edit is acknowledged only once it is in the
// file.
#include <unistd.h>

#include "hdf5_file.hpp"
#include "hdf5_open.hpp"
#include "hyperslab_source.hpp"
#include "journaled_edit.hpp"
#include "rollback_journal.hpp"

namespace sources::hdf5 {

namespace {

using detail::Id;

// A dataset access list whose chunk cache holds the chunks of one screen.
Id screen_sized_access(hid_t dataset) {
  Id access(H5Pcreate(H5P_DATASET_ACCESS), H5Pclose);
  Id creation(H5Dget_create_plist(dataset), H5Pclose);
  if (!access.valid() || !creation.valid() || H5Pget_layout(creation.get()) != H5D_CHUNKED)
    return access;
  const int rank = H5Pget_chunk(creation.get(), 0, nullptr);
  if (rank <= 0) return access;
  std::vector<hsize_t> chunk(static_cast<std::size_t>(rank));
  H5Pget_chunk(creation.get(), rank, chunk.data());
  Id type(H5Dget_type(dataset), H5Tclose);
  // Prime slot count well above the number of chunks that fit, as the library advises.
  H5Pset_chunk_cache(access.get(), 12421,
                     plane_chunk_cache_bytes(std::vector<std::size_t>(chunk.begin(), chunk.end()),
                                             H5Tget_size(type.get())),
                     0.75);
  return access;
}

// The file, the dataset and its file dataspace, closed in the reverse order.
struct Handles {
  Id file;
  Id dataset;
  Id space;
  void close() {
    space.reset();
    dataset.reset();
    file.reset();
  }
};

class Dataset final : public HyperslabArray {
 public:
  Dataset(std::string path, std::string name, Handles handles, Id access_list, engine::Kind kind,
          std::size_t rank)
      : path_(std::move(path)),
        name_(std::move(name)),
        handles_(std::move(handles)),
        access_list_(std::move(access_list)),
        memory_type_(detail::memory_type(kind)),
        rank_(rank) {
    handles_.space = Id(H5Dget_space(handles_.dataset.get()), H5Sclose);
  }

  ~Dataset() override { handles_.close(); }

  void open() override {
    handles_.file = detail::open_file(path_, false);
    handles_.dataset =
        detail::open_named_dataset(handles_.file.get(), path_, name_, access_list_.get());
    handles_.space = Id(H5Dget_space(handles_.dataset.get()), H5Sclose);
    if (detail::dataset_shape(handles_.dataset.get()).size() != rank_)
      throw FileError(path_ + ": the dataset changed its shape");
  }

  void close() override { handles_.close(); }

  bool is_open() const override { return handles_.dataset.valid(); }

  std::optional<std::string> read(const std::vector<std::size_t>& start,
                                  const std::vector<std::size_t>& count, void* out) override {
    const std::vector<hsize_t> first(start.begin(), start.end());
    const std::vector<hsize_t> counts(count.begin(), count.end());
    H5Sselect_hyperslab(handles_.space.get(), H5S_SELECT_SET, first.data(), nullptr, counts.data(),
                        nullptr);
    hsize_t elements = 1;
    for (const hsize_t n : counts) elements *= n;
    Id memory(H5Screate_simple(1, &elements, nullptr), H5Sclose);
    if (H5Dread(handles_.dataset.get(), memory_type_, memory.get(), handles_.space.get(),
                H5P_DEFAULT, out) < 0)
      return "HDF5: " + detail::error_reason();
    return std::nullopt;
  }

  // Refused without letting go of the reading opening: a file of the newest format that
  // another program holds for writing could not be opened again to read it.
  std::optional<std::string> refuse_edit() override {
    if (locked_by_another_program(path_))
      return "HDF5: cannot write: another program has the file open; nothing is stored";
    return std::nullopt;
  }

  ElementWrite write(const std::vector<std::size_t>& position, const void* value) override {
    const EditOutcome outcome = write_element_atomically(
        path_, name_, memory_type_, std::vector<hsize_t>(position.begin(), position.end()), value);
    return {outcome.ok ? engine::SourceResult::success()
                       : engine::SourceResult::failure(outcome.message),
            outcome.write_failed ? outcome.reason : std::string()};
  }

 private:
  std::string path_;
  std::string name_;
  Handles handles_;
  Id access_list_;
  hid_t memory_type_;
  std::size_t rank_ = 0;
};

}  // namespace

std::unique_ptr<OpenedFile> open_dataset(const std::string& path, const FileOptions& options) {
  const std::string name =
      detail::absolute_name(chosen_array(path, options.dataset, [&] { return list_datasets(path); },
                                         {"dataset", "datasets", "--dataset"}));
  const std::optional<std::string> undone =
      undo_interrupted_edit(path, options.read_only, recover_interrupted_edit);
  Handles handles;
  handles.file = detail::open_file(path, false);
  Id probe = detail::open_named_dataset(handles.file.get(), path, name, H5P_DEFAULT);
  Id type(H5Dget_type(probe.get()), H5Tclose);
  const detail::TypeInfo described = detail::describe_type(type.get());
  if (!described.numeric)
    throw FileError(path + ": dataset '" + name + "' holds " + described.class_name +
                    " values, not numbers");
  const std::vector<std::int64_t> shape = detail::dataset_shape(probe.get());
  const Plane plane = chosen_plane(path, "dataset", name, shape, options.at);
  Id access_list = screen_sized_access(probe.get());
  type.reset();
  probe.reset();

  const KindChoice choice = detail::kind_of_type(described);
  const bool editable = !options.read_only && !choice.converted && access(path.c_str(), W_OK) == 0;
  handles.dataset = detail::open_named_dataset(handles.file.get(), path, name, access_list.get());

  std::string note = choice.converted ? "converted from " + detail::code_of_type(described) : "";
  if (undone) note += (note.empty() ? "" : "; ") + *undone;
  engine::Matrix matrix = plane_matrix(path, name, options, choice.kind, !editable, plane, note);
  auto dataset = std::make_unique<Dataset>(path, name, std::move(handles), std::move(access_list),
                                           choice.kind, shape.size());
  return std::make_unique<HyperslabSource>(path, std::move(dataset),
                                           HyperslabWording{"HDF5: ", "HDF5: opened read-only"},
                                           std::move(matrix), shape.size(), plane);
}

}  // namespace sources::hdf5

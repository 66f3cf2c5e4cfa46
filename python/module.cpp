// The compiled part of the `matview` package; the package's __init__.py documents it.
#include "file_calls.hpp"
#include "plane_calls.hpp"
#include "view_calls.hpp"
#include "view_probe.hpp"

namespace {

// Functions that take keywords are cast through void(*)() to PyCFunction, as METH_KEYWORDS entries
// require. The "--" line in each docstring lets Python read the signature for help(). The all-null
// row ends the table.
PyMethodDef methods[] = {
    {"view", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(pymatview::view)),
     METH_VARARGS | METH_KEYWORDS,
     "view(a, title=None, read_only=None, overview=False)\n--\n\n"
     "Views and edits an array in place: any buffer of one or two dimensions (a numpy array\n"
     "or a slice of one, np.memmap, array.array, memoryview, bytearray) of integers, floats,\n"
     "complex numbers or bools in either byte order. Edits land in a's own memory; a\n"
     "temporary copy (a.T.copy(), a.astype(...), np.asarray(a_list)) is edited, not the\n"
     "original."},
    {"view_file", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(pymatview::view_file)),
     METH_VARARGS | METH_KEYWORDS,
     "view_file(path, *, read_only=False, title=None, at=None, dataset=None)\n--\n\n"
     "Views and edits a matrix file as the matview program does."},
    {"_main", pymatview::main_entry, METH_VARARGS,
     "_main(arguments)\n--\n\nThe matview program's command line: (status, output, errors)."},
    {"_view_source",
     reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(pymatview::view_source)),
     METH_VARARGS | METH_KEYWORDS,
     "_view_source(kind, rows, cols, read_block, write_cell, title='', read_only=False, "
     "first_row_label=1, first_col_label=1, note='', type_names='classic', row_names=None, "
     "column_names=None)\n--\n\n"
     "Views a matrix whose blocks Python callables read and whose cells they write."},
    {"_script_next_view",
     reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(pymatview::script_next_view)),
     METH_VARARGS | METH_KEYWORDS,
     "_script_next_view(keys, columns=80, rows=25)\n--\n\n"
     "For tests: the next view runs headless with these keys on a screen of that size."},
    {"_view_values",
     reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(pymatview::view_values)),
     METH_VARARGS | METH_KEYWORDS,
     "_view_values(a, read_only=None)\n--\n\n"
     "For tests: the type, note, read-only flag and values view would show of a."},
    {"_plane", pymatview::plane, METH_VARARGS,
     "_plane(shape, at)\n--\n\n"
     "The leading indexes and the header's note of the plane of the last two axes that the\n"
     "indexes at pick, as every matview reader picks it; ValueError naming a mistake."},
    {"_last_screen", pymatview::last_screen_text, METH_NOARGS,
     "_last_screen()\n--\n\nFor tests: the screen at the end of the last headless view."},
    {nullptr, nullptr, 0, nullptr},
};

// The module is named "_matview", matching PyInit__matview. An m_size of -1 means the module keeps
// its state in globals and has no per-interpreter state.
PyModuleDef module = {
    PyModuleDef_HEAD_INIT,
    "_matview",
    "The compiled viewer of the matview package.",
    -1,
    methods,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

// The module is created first so FileError can be added to it. If adding fails, the new module is
// released and null is returned, so the import fails.
PyMODINIT_FUNC PyInit__matview() {
  PyObject* created = PyModule_Create(&module);
  if (created == nullptr) return nullptr;
  if (!pymatview::add_file_error(created)) {
    Py_DECREF(created);
    return nullptr;
  }
  return created;
}

// The compiled part of the `matview` package; the package's __init__.py documents it.
#include "view_calls.hpp"

namespace {

PyMethodDef methods[] = {
    {"view", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(pymatview::view)),
     METH_VARARGS | METH_KEYWORDS,
     "view(a, title=None, read_only=None)\n--\n\nViews and edits an array in place."},
    {"_view_source",
     reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(pymatview::view_source)),
     METH_VARARGS | METH_KEYWORDS,
     "_view_source(kind, rows, cols, read_block, write_cell, title='', read_only=False, "
     "first_row_label=1, first_col_label=1, note='')\n--\n\n"
     "Views a matrix whose blocks Python callables read and whose cells they write."},
    {"_script_next_view", pymatview::script_next_view, METH_VARARGS,
     "_script_next_view(keys)\n--\n\nFor tests: the next view runs headless with these keys."},
    {"_last_screen", pymatview::last_screen_text, METH_NOARGS,
     "_last_screen()\n--\n\nFor tests: the screen at the end of the last headless view."},
    {nullptr, nullptr, 0, nullptr},
};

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

PyMODINIT_FUNC PyInit__matview() {
  return PyModule_Create(&module);
}

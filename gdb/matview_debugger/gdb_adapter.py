"""gdb's values, types and memory behind the array logic's interface (debugger.py)."""

import gdb

from . import debugger as d
from .shape import ShapeError

_CODES = {gdb.TYPE_CODE_INT: d.INT, gdb.TYPE_CODE_FLT: d.FLOAT,
          gdb.TYPE_CODE_COMPLEX: d.COMPLEX, gdb.TYPE_CODE_BOOL: d.BOOL,
          gdb.TYPE_CODE_CHAR: d.CHAR, gdb.TYPE_CODE_ENUM: d.ENUM,
          gdb.TYPE_CODE_ARRAY: d.ARRAY, gdb.TYPE_CODE_PTR: d.POINTER,
          gdb.TYPE_CODE_STRUCT: d.STRUCT, gdb.TYPE_CODE_REF: d.REFERENCE,
          gdb.TYPE_CODE_RVALUE_REF: d.REFERENCE}


class GdbType(d.Type):
    def __init__(self, gdb_type):
        self.gdb_type = gdb_type
        t = gdb_type.strip_typedefs().unqualified().strip_typedefs()
        self.stripped = t
        code = _CODES.get(t.code, d.OTHER)
        if code == d.INT and t.name == "char":
            code = d.CHAR
        self.code = code
        self.size = t.sizeof
        self.signed = bool(t.is_signed) if code == d.INT else False
        self.name = str(gdb_type)
        self.tag = t.tag or t.name or ""

    def range(self):
        try:
            return self.stripped.range()
        except RuntimeError as error:
            raise d.DebuggerError(str(error)) from None

    def target(self):
        return GdbType(self.stripped.target())

    def field_offset(self, name):
        for field in self.stripped.fields():
            if field.is_base_class:
                inner = GdbType(field.type).field_offset(name)
                if inner is not None:
                    return field.bitpos // 8 + inner[0], inner[1]
            elif field.name == name and hasattr(field, "bitpos"):
                return field.bitpos // 8, GdbType(field.type)
        return None


def _call(action, *arguments):
    try:
        return action(*arguments)
    except (gdb.error, RuntimeError) as error:
        raise d.DebuggerError(str(error)) from None


class GdbValue(d.Value):
    debugger_name = "gdb"

    def __init__(self, value):
        self.value = value
        self.type = GdbType(value.type)

    @property
    def optimized_out(self):
        # Asking a lazy value fetches it: only values outside memory are asked, so a large
        # array is never read here.
        return self.value.address is None and bool(self.value.is_optimized_out)

    @property
    def address(self):
        address = self.value.address
        return None if address is None else int(address)

    def integer(self):
        return _call(int, self.value)

    def member(self, name):
        return GdbValue(_call(self.value.__getitem__, name))

    def index(self, i):
        return GdbValue(_call(self.value.__getitem__, i))

    def referenced(self):
        return GdbValue(_call(self.value.referenced_value))


class GdbDebugger(d.Debugger):
    def __init__(self, inferior, fortran):
        self.inferior = inferior
        self.fortran = fortran

    def evaluate(self, text):
        return GdbValue(_call(gdb.parse_and_eval, text))

    def evaluate_integer(self, text):
        try:
            value = gdb.parse_and_eval(text)
            if value.type.strip_typedefs().code not in (gdb.TYPE_CODE_INT, gdb.TYPE_CODE_ENUM,
                                                         gdb.TYPE_CODE_CHAR):
                raise ShapeError(f"{text} is not an integer: its type is {value.type}.")
            return int(value)
        except (gdb.error, ValueError, TypeError) as error:
            raise ShapeError(f"{text} is not an integer ({str(error).rstrip('.')}).") from None

    def value_at(self, address, value_type):
        pointer = gdb.Value(address).cast(value_type.gdb_type.pointer())
        return GdbValue(pointer.dereference())

    def read_memory(self, address, length):
        return _call(self.inferior.read_memory, address, length)

    def write_memory(self, address, data):
        _call(self.inferior.write_memory, address, data)

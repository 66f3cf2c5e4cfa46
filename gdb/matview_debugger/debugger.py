"""What the array logic asks of a debugger: the interface each debugger's adapter implements.

The logic never imports a debugger's module: it sees the stopped program through a Debugger
(evaluate an expression, read and write memory) and the Values and Types it returns. gdb and
lldb each wrap their own values in these classes (gdb_adapter, lldb_adapter).
"""

# Type codes, with typedefs and cv-qualifiers already stripped.
INT, FLOAT, COMPLEX, BOOL, CHAR, ENUM, ARRAY, POINTER, STRUCT, REFERENCE, OTHER = (
    "int", "float", "complex", "bool", "char", "enum", "array", "pointer", "struct",
    "reference", "other")


class DebuggerError(Exception):
    """The debugger's own refusal (no such symbol, unreadable memory); a sentence for the user."""


class Type:
    code = OTHER
    size = 0  # bytes
    signed = False  # integers only
    name = ""  # as the program writes it, for messages
    tag = ""  # the underlying type's full name, such as Eigen::Matrix<double, -1, -1, 0, -1, -1>

    def range(self):
        """(lowest, highest) index of an array type; DebuggerError when unknown."""
        raise NotImplementedError

    def target(self):
        """The element type of an array, the pointee of a pointer or reference."""
        raise NotImplementedError

    def field_offset(self, name):
        """Byte offset and Type of a struct's data member; None when it has no such member."""
        raise NotImplementedError


class Value:
    debugger_name = "the debugger"  # for messages: "a value gdb computed"
    type = Type()
    optimized_out = False

    @property
    def address(self):
        """Where the value lies in the program's memory, or None for a computed value."""
        raise NotImplementedError

    def integer(self):
        """The value of an integer or pointer, as a Python int (pointers unsigned)."""
        raise NotImplementedError

    def member(self, name):
        """A data member, searched through base classes too; DebuggerError when missing."""
        raise NotImplementedError

    def index(self, i):
        """Element i of an array value (gdb applies a Fortran array's descriptor here)."""
        raise NotImplementedError

    def referenced(self):
        """The value a reference refers to."""
        raise NotImplementedError


class Debugger:
    fortran = False  # whether the selected frame is Fortran's

    def evaluate(self, text):
        """The Value of an expression in the selected frame; DebuggerError when it fails."""
        raise NotImplementedError

    def evaluate_integer(self, text):
        """The integer an expression (an index, ROWS, COLS) stands for; ShapeError if none."""
        raise NotImplementedError

    def value_at(self, address, value_type):
        """The Value of type value_type at address."""
        raise NotImplementedError

    def read_memory(self, address, length):
        """bytes of the program's memory; DebuggerError when unreadable."""
        raise NotImplementedError

    def write_memory(self, address, data):
        raise NotImplementedError

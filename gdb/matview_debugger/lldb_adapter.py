"""lldb's values, types and memory behind the array logic's interface (debugger.py)."""

import re

import lldb

from . import debugger as d
from .shape import ShapeError

_SIGNED = {lldb.eBasicTypeSignedChar, lldb.eBasicTypeShort, lldb.eBasicTypeInt,
           lldb.eBasicTypeLong, lldb.eBasicTypeLongLong, lldb.eBasicTypeInt128}
_UNSIGNED = {lldb.eBasicTypeUnsignedChar, lldb.eBasicTypeUnsignedShort,
             lldb.eBasicTypeUnsignedInt, lldb.eBasicTypeUnsignedLong,
             lldb.eBasicTypeUnsignedLongLong, lldb.eBasicTypeUnsignedInt128}
_CHAR = {lldb.eBasicTypeChar, lldb.eBasicTypeWChar, lldb.eBasicTypeSignedWChar,
         lldb.eBasicTypeUnsignedWChar, lldb.eBasicTypeChar16, lldb.eBasicTypeChar32}
_FLOAT = {lldb.eBasicTypeHalf, lldb.eBasicTypeFloat, lldb.eBasicTypeDouble,
          lldb.eBasicTypeLongDouble}
_COMPLEX = {lldb.eBasicTypeFloatComplex, lldb.eBasicTypeDoubleComplex,
            lldb.eBasicTypeLongDoubleComplex}
_STRUCT = {lldb.eTypeClassStruct, lldb.eTypeClassClass, lldb.eTypeClassUnion}


def _code(t):
    kind = t.GetTypeClass()
    if kind == lldb.eTypeClassBuiltin:
        basic = t.GetBasicType()
        if basic == lldb.eBasicTypeBool:
            return d.BOOL
        if basic in _CHAR:
            return d.CHAR
        if basic in _SIGNED or basic in _UNSIGNED:
            return d.INT
        if basic in _FLOAT:
            return d.FLOAT
        if basic in _COMPLEX:
            return d.COMPLEX
        return d.OTHER
    if kind == lldb.eTypeClassArray:
        return d.ARRAY
    if kind == lldb.eTypeClassPointer:
        return d.POINTER
    if kind in (lldb.eTypeClassReference,) or t.IsReferenceType():
        return d.REFERENCE
    if kind in _STRUCT:
        return d.STRUCT
    if kind == lldb.eTypeClassEnumeration:
        return d.ENUM
    return d.OTHER


class LldbType(d.Type):
    def __init__(self, sb_type):
        t = sb_type.GetCanonicalType().GetUnqualifiedType()
        self.sb_type = t
        self.code = _code(t)
        self.size = t.GetByteSize()
        self.signed = self.code == d.INT and t.GetBasicType() in _SIGNED
        self.name = sb_type.GetName() or ""
        self.tag = t.GetName() or ""

    def range(self):
        element = self.sb_type.GetArrayElementType()
        if not element.GetByteSize():
            raise d.DebuggerError("the array's element size is unknown")
        return 0, self.size // element.GetByteSize() - 1

    def target(self):
        t = self.sb_type
        if self.code == d.ARRAY:
            return LldbType(t.GetArrayElementType())
        if self.code == d.REFERENCE:
            return LldbType(t.GetDereferencedType())
        return LldbType(t.GetPointeeType())

    def field_offset(self, name):
        t = self.sb_type
        for k in range(t.GetNumberOfFields()):
            field = t.GetFieldAtIndex(k)
            if field.GetName() == name:
                return field.GetOffsetInBytes(), LldbType(field.GetType())
        for k in range(t.GetNumberOfDirectBaseClasses()):
            base = t.GetDirectBaseClassAtIndex(k)
            inner = LldbType(base.GetType()).field_offset(name)
            if inner is not None:
                return base.GetOffsetInBytes() + inner[0], inner[1]
        return None


def _unavailable(error):
    text = error.GetCString() or ""
    return "optimized out" in text or "not available" in text


class LldbValue(d.Value):
    debugger_name = "lldb"

    def __init__(self, value):
        self.value = value
        self.type = LldbType(value.GetType())

    @property
    def optimized_out(self):
        return self.value.GetError().Fail() and _unavailable(self.value.GetError())

    @property
    def address(self):
        address = self.value.GetLoadAddress()
        return None if address == lldb.LLDB_INVALID_ADDRESS else address

    def integer(self):
        error = lldb.SBError()
        if self.type.signed:
            number = self.value.GetValueAsSigned(error)
        else:
            number = self.value.GetValueAsUnsigned(error)
        if error.Fail():
            raise d.DebuggerError(error.GetCString())
        return number

    def member(self, name):
        child = self.value.GetNonSyntheticValue().GetChildMemberWithName(name)
        if not child.IsValid():
            raise d.DebuggerError(f"There is no member named {name}.")
        return LldbValue(child)

    def index(self, i):
        return LldbValue(self.value.GetNonSyntheticValue().GetChildAtIndex(i))

    def referenced(self):
        return LldbValue(self.value.Dereference())


class LldbDebugger(d.Debugger):
    def __init__(self, frame):
        self.frame = frame
        self.target = frame.GetThread().GetProcess().GetTarget()
        self.process = frame.GetThread().GetProcess()

    def evaluate(self, text):
        # A variable path reads the program's own variables without running code in it;
        # anything else goes to lldb's expression evaluator.
        value = self.frame.GetValueForVariablePath(text)
        if value.IsValid() and (value.GetError().Success() or _unavailable(value.GetError())):
            return LldbValue(value)
        value = self.frame.EvaluateExpression(text)
        if not value.IsValid() or value.GetError().Fail():
            message = (value.GetError().GetCString() if value.IsValid() else None) or ""
            # The compiler's diagnostic, without its "<user expression 0>:1:1:" place.
            found = re.search(r"error: <user expression \d+>:[\d:]* (.*)", message)
            reason = found.group(1) if found else message.strip().removeprefix("error: ")
            reason = reason.splitlines()[0].rstrip(".:") if reason else "no value"
            raise d.DebuggerError(f"{text} cannot be evaluated: {reason}.")
        return LldbValue(value)

    def evaluate_integer(self, text):
        try:
            return int(text, 0)
        except ValueError:
            pass
        try:
            value = self.evaluate(text)
        except d.DebuggerError as error:
            raise ShapeError(f"{text} is not an integer ({str(error).rstrip('.')}).") from None
        if value.type.code not in (d.INT, d.ENUM, d.CHAR, d.BOOL):
            raise ShapeError(f"{text} is not an integer: its type is {value.type.name}.")
        return value.integer()

    def value_at(self, address, value_type):
        where = lldb.SBAddress(address, self.target)
        return LldbValue(self.target.CreateValueFromAddress("element", where,
                                                            value_type.sb_type))

    def read_memory(self, address, length):
        error = lldb.SBError()
        data = self.process.ReadMemory(address, length, error) if length else b""
        if error.Fail():
            raise d.DebuggerError(f"Cannot access memory at address {address:#x}")
        return data

    def write_memory(self, address, data):
        error = lldb.SBError()
        self.process.WriteMemory(address, bytes(data), error)
        if error.Fail():
            raise d.DebuggerError(f"Cannot write memory at address {address:#x}")

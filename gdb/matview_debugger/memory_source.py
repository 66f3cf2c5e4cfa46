"""The viewer's block source over the memory of the program a debugger debugs.

A block is read with one memory read per visible column (or per visible row, when the
elements of a row lie closer together), through the debugger's memory interface, so it works
on every target the debugger reads: a live process, a core file, a remote stub. Nothing is
cached: what the screen shows is what the program holds.

Elements travel as bytes, never as numbers: the viewer decodes them, so a 64-bit integer
stays exact. The one conversion is of a LOGICAL wider than a byte, which the viewer sees as
a one-byte bool: 0 is false, anything else true, and an edit stores 0 or 1 in the
LOGICAL's own width.
"""

import sys
from array import array

from .shape import ELEMENT_SIZE

# A strided run is read in one piece while the piece stays this small, else element by
# element (a stride of megabytes would otherwise read megabytes per cell).
LARGEST_RUN_READ = 1 << 20

# The unsigned array code of each unit size; an element is one or more units.
_UNIT_FORMAT = {1: "B", 2: "H", 4: "I", 8: "Q"}


class MemorySource:
    """Blocks of a Plane; memory has read_memory(address, length) and write_memory."""

    def __init__(self, plane, memory):
        self.plane = plane
        self.memory = memory
        self.size = plane.stored_size  # bytes of one element in the program
        self.kind_size = ELEMENT_SIZE[plane.kind]  # bytes of one element for the viewer
        unit = min(self.size, 8)
        self.format = _UNIT_FORMAT[unit]
        self.units = self.size // unit  # 2 for complex double, else 1

    def _read(self, address, length):
        values = array(self.format)
        values.frombytes(self.memory.read_memory(address, length))
        return values

    def _run(self, start, count, stride):
        """count elements from start, stride bytes apart, as units of the element."""
        size, units = self.size, self.units
        if stride == size or count == 1:
            return self._read(start, count * size)
        low = start if stride > 0 else start + (count - 1) * stride
        span = (count - 1) * abs(stride) + size
        if span > LARGEST_RUN_READ or abs(stride) % size:
            values = array(self.format)
            for k in range(count):
                values.frombytes(self.memory.read_memory(start + k * stride, size))
            return values
        values = self._read(low, span)
        step = abs(stride) // size * units
        if units == 1:
            return values[::step] if stride > 0 else values[::-step]
        run = array(self.format, bytes(count * size))
        for unit in range(units):
            if stride > 0:
                run[unit::units] = values[unit::step]
            else:
                run[unit::units] = values[(count - 1) * step + unit::-step]
        return run

    def read_block(self, row, col, rows, cols):
        p = self.plane
        origin = p.address + row * p.row_stride + col * p.col_stride
        units = self.units
        if cols == 1 or rows > 1 and abs(p.row_stride) <= abs(p.col_stride):
            block = array(self.format)
            for c in range(cols):
                block.extend(self._run(origin + c * p.col_stride, rows, p.row_stride))
        else:
            # Rows are the runs: each becomes every rows-th element of the column-major block.
            block = array(self.format)
            block.frombytes(bytes(rows * cols * self.size))
            for r in range(rows):
                run = self._run(origin + r * p.row_stride, cols, p.col_stride)
                for unit in range(units):
                    block[r * units + unit::rows * units] = run[unit::units]
        if self.size != self.kind_size:  # a wide LOGICAL as the viewer's bool
            return bytes(1 if value else 0 for value in block)
        return block.tobytes()

    def write_cell(self, row, col, value):
        p = self.plane
        if len(value) != self.kind_size:
            raise ValueError(f"{len(value)} bytes for an element of {self.kind_size}")
        if self.size != self.kind_size:
            value = (1 if value[0] else 0).to_bytes(self.size, sys.byteorder)
        self.memory.write_memory(p.address + row * p.row_stride + col * p.col_stride, value)


class RowTableSource(MemorySource):
    """Blocks of a RowTable: each visible row is one read from its own address."""

    def __init__(self, table, memory):
        super().__init__(table, memory)

    def read_block(self, row, col, rows, cols):
        t = self.plane
        units = self.units
        block = array(self.format)
        block.frombytes(bytes(rows * cols * self.size))
        for r in range(rows):
            run = self._read(t.row_addresses[row + r] + col * self.size, cols * self.size)
            for unit in range(units):
                block[r * units + unit::rows * units] = run[unit::units]
        if self.size != self.kind_size:
            return bytes(1 if value else 0 for value in block)
        return block.tobytes()

    def write_cell(self, row, col, value):
        if len(value) != self.kind_size:
            raise ValueError(f"{len(value)} bytes for an element of {self.kind_size}")
        self.memory.write_memory(self.plane.row_addresses[row] + col * self.size, value)

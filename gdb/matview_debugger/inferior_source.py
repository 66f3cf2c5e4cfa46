"""The viewer's block source over the memory of the program gdb debugs.

A block is read with one memory read per visible column (or per visible row, when the
elements of a row lie closer together), through gdb's memory interface, so it works on
every target gdb reads: a live process, a core file, a remote stub. Nothing is cached:
what the screen shows is what the program holds.
"""

from array import array

import gdb

from .array_shape import ELEMENT_FORMAT, ELEMENT_SIZE

# A strided run is read in one piece while the piece stays this small, else element by
# element (a stride of megabytes would otherwise read megabytes per cell).
LARGEST_RUN_READ = 1 << 20


class InferiorSource:
    def __init__(self, plane, inferior=None):
        self.plane = plane
        self.inferior = inferior or gdb.selected_inferior()
        self.size = ELEMENT_SIZE[plane.kind]
        self.format = ELEMENT_FORMAT[plane.kind]

    def _read(self, address, length):
        values = array(self.format)
        values.frombytes(self.inferior.read_memory(address, length))
        return values

    def _run(self, start, count, stride):
        """count elements from start, stride bytes apart, as an array of the kind."""
        size = self.size
        if stride == size or count == 1:
            return self._read(start, count * size)
        low = start if stride > 0 else start + (count - 1) * stride
        span = (count - 1) * abs(stride) + size
        if span > LARGEST_RUN_READ or abs(stride) % size:
            values = array(self.format)
            for k in range(count):
                values.frombytes(self.inferior.read_memory(start + k * stride, size))
            return values
        values = self._read(low, span)
        step = abs(stride) // size
        return values[::step] if stride > 0 else values[::-step]

    def read_block(self, row, col, rows, cols):
        p = self.plane
        origin = p.address + row * p.row_stride + col * p.col_stride
        if cols == 1 or rows > 1 and abs(p.row_stride) <= abs(p.col_stride):
            block = array(self.format)
            for c in range(cols):
                block.extend(self._run(origin + c * p.col_stride, rows, p.row_stride))
            return block.tobytes()
        # Rows are the runs: each becomes every rows-th element of the column-major block.
        block = array(self.format)
        block.frombytes(bytes(rows * cols * self.size))
        for r in range(rows):
            block[r::rows] = self._run(origin + r * p.row_stride, cols, p.col_stride)
        return block.tobytes()

    def write_cell(self, row, col, value):
        p = self.plane
        if len(value) != self.size:
            raise ValueError(f"{len(value)} bytes for an element of {self.size}")
        self.inferior.write_memory(p.address + row * p.row_stride + col * p.col_stride, value)

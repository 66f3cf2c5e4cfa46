"""The lldb command `matview EXPR [ROWS [COLS]] [--order F|C] [--at I,J,...] [--diff EXPR2
[--rtol R] [--atol A]]`: the same command as gdb's, through lldb's Python API. Accepted Edits go into the process's memory; a
core file is shown read-only."""

import lldb

from .lldb_adapter import LldbDebugger
from .viewing import CommandError, prepare, show

HELP = ("View and edit an array of the program as a grid of numbers: matview EXPR [ROWS "
        "[COLS]] [--order F|C] [--at I,J,...] [--diff EXPR2 [--rtol R] [--atol A]]. EXPR is "
        "a C or C++ array, a std::array of std::arrays, a std::vector (of equal-length "
        "std::vector rows), an Eigen Matrix, Array, Map or Block, or a pointer with its ROWS "
        "and COLS (--order F for column-major). --diff EXPR2 marks the elements that differ "
        "from those of EXPR2 (same shape, read the same way; --rtol R and --atol A as in "
        "numpy isclose, NaN equal to NaN); edits go to EXPR only. Put an expression with "
        "blanks in parentheses.")


def _stopped_frame(debugger):
    process = debugger.GetSelectedTarget().GetProcess()
    if not process.IsValid() or process.GetState() not in (lldb.eStateStopped,
                                                           lldb.eStateCrashed,
                                                           lldb.eStateSuspended):
        raise CommandError("The program is not stopped: run it to a breakpoint, attach to "
                           "it or open a core file first.")
    frame = process.GetSelectedThread().GetSelectedFrame()
    if not frame.IsValid():
        raise CommandError("No frame is selected: the program must be stopped.")
    return process, frame


def matview_command(debugger, command, result, internal_dict):
    try:
        process, frame = _stopped_frame(debugger)
        prepared = prepare(command, LldbDebugger(frame))
        show(prepared, process.GetPluginName() == "elf-core", "numpy")
    except CommandError as error:
        result.SetError(str(error))


def register(debugger, module):
    """Adds the command to lldb; module is the name lldb imported the loader under."""
    debugger.HandleCommand(f"command script add -f {module}.matview_command matview "
                           f"--help \"{HELP}\"")

#!/usr/bin/env bash
# Installs the project into a temporary prefix and uses it as a host project would: the
# installed tree holds only the public headers (and the Fortran module) under
# include/matview/; the C, C++ and Fortran 77 examples build as a separate project with
# find_package, the C and Fortran 77 ones once more with pkg-config, and a Fortran 90 program
# builds with the installed module. Each example then runs in a private tmux server
# (run_installed_hosts.py): the viewer shows the host's matrix, Q and Y return, and the host
# prints its values.
set -euo pipefail
build_dir=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

headers=$(cd "$prefix/include" && find . -type f | sort | tr '\n' ' ')
expected="./matview/dc.hpp ./matview/export.h ./matview/matview.f90 ./matview/matview.h ./matview/matview.mod ./matview/window.hpp "
if [ "$headers" != "$expected" ]; then
  echo "installed include tree: $headers"
  echo "expected:               $expected"
  exit 1
fi

cmake -S "$source_dir/examples/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null

pc_file=$(find "$prefix" -name matview.pc)
export PKG_CONFIG_PATH=$(dirname "$pc_file")
libdir=$(pkg-config --variable=libdir matview)
cc "$source_dir/examples/c_host.c" -o "$work/c_host_pc" $(pkg-config --cflags --libs matview) \
  -Wl,-rpath,"$libdir"
gfortran "$source_dir/examples/fortran_host.f" -o "$work/fortran_host_pc" \
  $(pkg-config --libs matview) -Wl,-rpath,"$libdir"

# The module: explicit interfaces, matview_view's answer and the terminal calls.
cat >"$work/module_host.f90" <<'F90'
program module_host
  use matview
  implicit none
  integer(2) :: a(3, 2), nrows = 3, ncols = 2, kind = 3
  integer :: status
  a = 7
  call matview_attach_terminal()
  status = matview_view(a, a, a, a, nrows, ncols, kind, 'MODULE HOST ')
  call matview_detach_terminal()
  print '(a, i0)', ' module host: ', status
end program
F90
gfortran -I"$(pkg-config --variable=fmoddir matview)" "$work/module_host.f90" \
  -o "$work/module_host" $(pkg-config --libs matview) -Wl,-rpath,"$libdir"

/usr/bin/python3 "$source_dir/tests/host/run_installed_hosts.py" "$work"
echo "installed package: public headers only; C, C++, Fortran 77 and Fortran 90 hosts ran"

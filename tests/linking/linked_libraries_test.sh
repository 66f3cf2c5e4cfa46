#!/usr/bin/env bash
# What the build's programs link. matview and the Python module need neither HDF5 nor NetCDF
# (only the reader process of such a file loads them, through the reader modules); and no
# program, library or module of the build has an empty or relative RUNPATH element, which
# would make the loader search the current folder (or one relative to it).
# Usage: linked_libraries_test.sh BUILD_DIR MODULE_DIR FRONT_DOOR...
set -euo pipefail
build_dir=$1
module_dir=$2
shift 2
failed=0

for front_door in "$@"; do
  needed=$(readelf -d "$front_door" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  [ -n "$needed" ] || { echo "$front_door: no NEEDED entries read"; failed=1; }
  if grep -Ei 'hdf5|netcdf' <<<"$needed" >/dev/null; then
    echo "$front_door needs a format library:" $(grep -Ei 'hdf5|netcdf' <<<"$needed")
    failed=1
  fi
done

modules=0
for module in matview_hdf5.so matview_netcdf.so; do
  [ -f "$module_dir/$module" ] && modules=$((modules + 1))
done
[ "$modules" = 2 ] || { echo "$module_dir: the reader modules are missing"; failed=1; }

# An element is bad when empty or not absolute; $ORIGIN is the object's own folder.
checked=0
while IFS= read -r -d '' file; do
  readelf -h "$file" >/dev/null 2>&1 || continue
  checked=$((checked + 1))
  runpath=$(readelf -d "$file" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')
  [ -n "$runpath" ] || continue
  # The RUNPATH as written, with a final ':' so that a trailing empty element shows.
  bad=$(awk -v path="$runpath" 'BEGIN {
    n = split(path, parts, ":")
    for (k = 1; k <= n; ++k)
      if (parts[k] == "" || (parts[k] !~ /^\// && parts[k] !~ /^\$ORIGIN/)) printf "\"%s\" ", parts[k]
  }')
  if [ -n "$bad" ]; then
    echo "$file: RUNPATH $runpath has the elements $bad"
    failed=1
  fi
done < <(find "$build_dir" -type f \( -perm -u+x -o -name '*.so' -o -name '*.so.*' \) \
           -not -path '*/CMakeFiles/*' -print0)
[ "$checked" -gt 2 ] || { echo "only $checked programs and libraries found"; failed=1; }

[ "$failed" = 0 ] && echo "$checked programs and libraries: RUNPATH absolute; front doors without HDF5 and NetCDF"
exit "$failed"

#!/usr/bin/env bash
# One print export judged by the tools a maker would use on it.
#   print_oracle.sh SPINDORA CASE
# A case that must be refused: exit 1, one stderr line with the reason, no
# file. A case that must be accepted: the STL is one clean solid to ADMesh
# (one part, nothing to repair), to PrusaSlicer (--info: manifold, one part;
# --export-gcode with the default printer: exit 0) and to OpenSCAD's CGAL
# import (a difference with a far cube: no "not closed", simple, two
# volumes: the outside and the solid), and stands on z = 0 with its axis
# through x = y = 0 (within the tolerance: a ring of an odd number of
# segments is not symmetric) at the asked height.
set -uo pipefail

spindora=$1
case_name=$2
work=$(mktemp -d /tmp/spindora-oracle-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $case_name: $*" >&2; failures=$((failures + 1)); }

# A curve file in the modeler's pixels (x 0..799, y 0..599 up from the axis).
curve() {
  { echo "spindora-curve 1"; echo bezier; for point in "$@"; do echo "$point"; done; } > "$work/curve.spdcurve"
  echo --curve "$work/curve.spdcurve"
}

height=40
reason=""  # empty: the export must be accepted
args=()
case "$case_name" in
  surface-[1-9]) args=(--surface "${case_name#surface-}") ;;
  sine-fine) args=(--surface 8 --tolerance 0.01) ;;
  sphere-tall) args=(--surface 3 --height 200); height=200 ;;
  cone-scaled) args=(--surface 2 --scale 5); height=20 ;;
  bowl) read -ra args <<< "$(curve '100 0' '100 500' '700 500' '700 300')" ;;
  # Invalid curves and sizes, and the near-misses beside them.
  caps-overlap) read -ra args <<< "$(curve '400 120' '0 300' '400 480')"
    reason="has its two ends at the same x: their caps overlap" ;;
  caps-apart) read -ra args <<< "$(curve '400 120' '0 300' '440 480') --height 10"; height=10 ;;
  back-to-start) read -ra args <<< "$(curve '400 0' '0 599' '799 599' '400 0')"
    reason="comes back to the axis point it starts from" ;;
  back-beside-start) read -ra args <<< "$(curve '400 0' '0 599' '799 599' '440 0')" ;;
  cap-cuts-wall) read -ra args <<< "$(curve '240 360' '799 360' '799 60' '80 60')"
    reason="has an end cap that cuts through its wall" ;;
  wall-short-of-cap) read -ra args <<< "$(curve '240 360' '799 360' '799 60' '320 60')" ;;
  crosses) read -ra args <<< "$(curve '160 60' '799 599' '0 599' '640 60')"
    reason="crosses itself" ;;
  one-x) read -ra args <<< "$(curve '400 0' '400 599')"
    reason="encloses no volume" ;;
  scale-collapses) args=(--surface 3 --scale 1e-300)
    reason="collapses at this size" ;;
  *) echo "no such case: $case_name" >&2; exit 2 ;;
esac

out="$work/x.stl"
"$spindora" --export "$out" "${args[@]}" > "$work/stdout" 2> "$work/stderr"
code=$?
if [[ -n "$reason" ]]; then
  [[ $code == 1 ]] || fail "exit code $code, not 1"
  [[ $(wc -l < "$work/stderr") == 1 ]] || fail "not one stderr line: $(cat "$work/stderr")"
  grep -qF -- "$reason" "$work/stderr" || fail "stderr does not say '$reason': $(cat "$work/stderr")"
  [[ ! -e "$out" ]] || fail "a file was written"
  exit $((failures > 0))
fi
[[ $code == 0 ]] || { fail "exit code $code: $(cat "$work/stderr")"; exit 1; }

figure() { sed -n "s/.*$1 *: *\([-0-9.]*\).*/\1/p" "$2" | head -1; }
admesh "$out" > "$work/admesh" 2>&1
[[ $(figure "Number of parts" "$work/admesh") == 1 ]] || fail "ADMesh: not one part"
for label in "Degenerate facets" "Edges fixed" "Facets removed" "Facets added" "Facets reversed" \
  "Backwards edges" "Normals fixed"; do
  [[ $(figure "$label" "$work/admesh") == 0 ]] || fail "ADMesh: $label $(figure "$label" "$work/admesh")"
done

prusa-slicer --info "$out" > "$work/info" 2>&1
grep -q "^manifold = yes" "$work/info" || fail "PrusaSlicer: not manifold: $(cat "$work/info")"
grep -q "^number_of_parts = *1$" "$work/info" || fail "PrusaSlicer: not one part"
info() { sed -n "s/^$1 = *//p" "$work/info"; }
awk -v a="$(info min_z)" 'BEGIN { exit !(a == 0) }' || fail "lowest point at z = $(info min_z)"
awk -v a="$(info size_z)" -v h="$height" 'BEGIN { exit !(a > h - 0.05 && a < h + 1e-3) }' ||
  fail "height $(info size_z), not $height"
awk -v a="$(info min_x)" -v b="$(info max_x)" -v c="$(info min_y)" -v d="$(info max_y)" \
  'BEGIN { exit !((a + b) * (a + b) < 0.01 && (c + d) * (c + d) < 0.01) }' ||
  fail "axis off x = y = 0: $(info min_x) .. $(info max_x), $(info min_y) .. $(info max_y)"
prusa-slicer --export-gcode "$out" -o "$work/x.gcode" > "$work/slice" 2>&1 ||
  fail "PrusaSlicer does not slice it: $(tail -3 "$work/slice")"

cat > "$work/x.scad" << EOF
difference() { import("$out"); translate([-100000, -100000, -100000]) cube([1, 1, 1]); }
EOF
openscad -o "$work/cgal.stl" "$work/x.scad" > "$work/openscad" 2>&1 || fail "OpenSCAD failed: $(tail -3 "$work/openscad")"
grep -q "not closed" "$work/openscad" && fail "OpenSCAD: the mesh is not closed"
grep -q "Simple: *yes" "$work/openscad" || fail "OpenSCAD: not simple: $(cat "$work/openscad")"
grep -q "Volumes: *2$" "$work/openscad" || fail "OpenSCAD: $(grep Volumes "$work/openscad")"
exit $((failures > 0))

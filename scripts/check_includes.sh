#!/usr/bin/env bash
# Checks the #include "..." lines of the program against the order of its
# folders: a file may include files of its own folder and of the folders
# below it, never of one above it, and no chain of includes may come back to
# where it started. The GL 1.1 layer in gl11/ stands outside that order and
# may include only its own files. The platform layers stand side by side
# below platform/ (sdl/, win32/, web/, posix/): each may include its own
# files and the shared ones of platform/ itself, never another layer's, and
# nothing above them (the shared platform/ files included) includes a
# layer. Prints every offending line and fails if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# Top to bottom.
order=(app viewer modeler surface render state platform)
# Side by side, below platform/.
layers=(sdl win32 web posix)

# The layer folder a path names ("platform/sdl/x.h" -> sdl), else "".
layer_of() {
  local rest=${1#platform/}
  if [[ $1 == platform/* && $rest == */* ]]; then echo "${rest%%/*}"; fi
}

rank_of() {
  local i
  for i in "${!order[@]}"; do
    [[ ${order[$i]} == "$1" ]] && { echo "$i"; return; }
  done
  echo -1
}

failed=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

# "LINE:TARGET" for every #include "TARGET" of a file.
quoted_includes() {
  grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$1" |
    sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/' || true
}

for folder in "${order[@]}"; do
  own=$(rank_of "$folder")
  for file in "$folder"/*.h "$folder"/*.cpp; do
    [[ -e $file ]] || continue
    while IFS=: read -r line target; do
      echo "$file $target" >>"$edges"
      target_rank=$(rank_of "${target%%/*}")
      if [[ $target != */* || $target_rank -lt 0 ]]; then
        echo "$file:$line: includes \"$target\", which is in none of the folders ${order[*]}"
        failed=1
      elif [[ $target_rank -lt $own ]]; then
        echo "$file:$line: includes \"$target\" from ${target%%/*}/, which stands above $folder/"
        failed=1
      elif [[ ! -e $target ]]; then
        echo "$file:$line: includes \"$target\", which does not exist"
        failed=1
      elif [[ -n $(layer_of "$target") ]]; then
        echo "$file:$line: includes \"$target\" from the platform layer $(layer_of "$target")/, which only its own files may include"
        failed=1
      fi
    done < <(quoted_includes "$file")
  done
done

for layer in "${layers[@]}"; do
  for file in platform/"$layer"/*.h platform/"$layer"/*.cpp; do
    [[ -e $file ]] || continue
    while IFS=: read -r line target; do
      echo "$file $target" >>"$edges"
      target_layer=$(layer_of "$target")
      if [[ $target != platform/* ]]; then
        echo "$file:$line: includes \"$target\"; a platform layer includes only platform/ files"
        failed=1
      elif [[ -n $target_layer && $target_layer != "$layer" ]]; then
        echo "$file:$line: includes \"$target\" from the platform layer $target_layer/ beside its own ($layer/)"
        failed=1
      elif [[ ! -e $target ]]; then
        echo "$file:$line: includes \"$target\", which does not exist"
        failed=1
      fi
    done < <(quoted_includes "$file")
  done
done
# A folder of platform/ that is none of the layers would go unchecked.
for folder in platform/*/; do
  folder=${folder%/}
  known=0
  for layer in "${layers[@]}"; do [[ $folder == platform/$layer ]] && known=1; done
  if [[ $known -eq 0 ]]; then
    echo "$folder/: a folder of platform/ that is none of the layers ${layers[*]}"
    failed=1
  fi
done

# gl11/ is an alternative OpenGL beside the program, not a part of it: its
# files include only each other (and system headers), nothing of the program.
for file in gl11/*.h gl11/*.cpp; do
  [[ -e $file ]] || continue
  while IFS=: read -r line target; do
    echo "$file $target" >>"$edges"
    if [[ ${target%%/*} != gl11 ]]; then
      echo "$file:$line: includes \"$target\"; gl11/ includes only its own files"
      failed=1
    elif [[ ! -e $target ]]; then
      echo "$file:$line: includes \"$target\", which does not exist"
      failed=1
    fi
  done < <(quoted_includes "$file")
done

# tsort names the files of every cycle it meets.
if ! tsort "$edges" >/dev/null 2>"$edges.loops"; then
  echo "include cycle among these files:"
  grep -v '^tsort: .*: input contains a loop:$' "$edges.loops" | sed 's/^tsort: /  /'
  failed=1
fi
rm -f "$edges.loops"

if [[ $failed -ne 0 ]]; then
  echo "include order: FAILED (order, top to bottom: ${order[*]}; platform layers: ${layers[*]})"
  exit 1
fi
echo "include order: every include stands below its file's folder, the platform layers include none of each other, and there is no cycle"

#!/usr/bin/env bash
# Fails when an #include "..." runs upward in the layer order (docs/architecture.md, "Layers").
#   tools/check-layers.sh [ROOT]     (ROOT: the source tree to check, this one by default)
# Every folder of src/ belongs to the nearest of its folders named in the table below. A file may include its own
# layer, the layers it stands on and whatever those may include; layers that stand on nothing of each other never
# include each other. tests/, bench/ and fuzz/ stand above every layer (they drive whole stacks, journeys the whole
# window) and are not checked; src/ never includes them. tools/ stands outside: its files include only tools/, so
# the loopback service never shares a mistake with the client it answers. The run command's payment window alone is
# the app's own web engine in a window of its own: it also includes the layers named for it below from src/.
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 2

# Each layer and the layers it stands on, lowest first.
declare -A on=(
  [platform/runtime]=""
  [platform/observation]="platform/runtime"
  [platform/json]="platform/runtime platform/observation"
  [platform/text]="platform/runtime platform/observation"
  [platform/net]="platform/json platform/text"
  [platform/defaults]="platform/json platform/text"
  [platform/keychain]="platform/json platform/text"
  [platform/notify]="platform/json platform/text platform/bundle"
  [platform/push]="platform/json platform/text"
  [platform/bundle]="platform/json platform/text"
  [platform/links]="platform/json platform/text"
  [platform/web]=""
  [platform/fonts]=""
  [platform]="platform/net platform/defaults platform/keychain platform/notify platform/push platform/bundle
              platform/links platform/web"
  [ui]="platform/json platform/text"
  [ui/host]="ui platform/fonts"
  [ui/testing]="ui/host"
  [model]="platform/json platform/text"
  [service]="model platform/net platform/bundle"
  [storage]="model platform/net platform/defaults platform/keychain"
  [store]="service storage platform"
  [design]="store ui platform/fonts"
  [screens/item]="design"
  [screens/menu]="screens/item"
  [screens/saved]="screens/menu"
  [screens/bag]="screens/item"
  [screens/orders]="design"
  [screens/visit]="design"
  [app]="screens/saved screens/bag screens/orders screens/visit ui/host"
)

# What each layer may include, as " layer layer ... ": itself and all it stands on, directly or not.
# Tools that stand on layers of src/, and those layers.
declare -A tool_on=(
  [tools/payment_window]="platform/web platform/links"
)

declare -A reach=()
reachable() {
  local below all=" $1 "
  [ -n "${reach[$1]:-}" ] && return
  for below in ${on[$1]}; do
    reachable "$below"
    all+="${reach[$below]} "
  done
  reach[$1]=$all
}
for name in "${!on[@]}"; do reachable "$name"; done

# The layer of a path under src/, into $layer: its nearest folder that is a layer; empty when none is.
layer_of() {
  local dir=${1%/*}
  layer=""
  while [ "$dir" != "$1" ]; do
    [ -n "${on[$dir]+set}" ] && { layer=$dir; return; }
    [[ $dir == */* ]] || return
    dir=${dir%/*}
  done
}

status=0
fail() { echo "$*"; status=1; }

while IFS= read -r -d '' file; do
  root=${file%%/*}
  own=""
  tool=${file%/*}
  borrowed=${tool_on[$tool]:-}
  if [ "$root" = src ]; then
    layer_of "${file#src/}"
    own=$layer
    [ -n "$own" ] || { fail "$file: its folder is in no layer (add it to tools/check-layers.sh)"; continue; }
  fi
  line=0
  while IFS= read -r text; do
    line=$((line + 1))
    [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    include=${BASH_REMATCH[1]}
    if [[ $include == *..* ]]; then
      fail "$file:$line: \"$include\" climbs folders: name it from the root of $root/"
      continue
    fi
    # Looked up as the compiler does: beside the including file, then from the root of its part of the tree.
    if [ -f "${file%/*}/$include" ]; then target=${file%/*}/$include
    elif [ -f "$root/$include" ]; then target=$root/$include
    elif [ -n "$borrowed" ] && [ -f "src/$include" ]; then
      layer_of "$include"
      [[ " $borrowed " == *" $layer "* ]] ||
        fail "$file:$line: $tool includes $include from ${layer:-src/}, which it does not stand on ($borrowed)"
      continue
    else
      fail "$file:$line: \"$include\" is not in $root/, the only part of the tree $root/ includes from"
      continue
    fi
    [ -n "$own" ] || continue
    layer_of "${target#src/}"
    [[ ${reach[$own]} == *" $layer "* ]] ||
      fail "$file:$line: $own includes $include from $layer, which it does not stand on" \
        "($own stands on ${on[$own]:-nothing})"
  done <"$file"
done < <(find src tools -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

[ $status -eq 0 ] && echo "layers: no include runs upward"
exit $status

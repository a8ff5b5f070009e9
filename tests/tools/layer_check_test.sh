#!/usr/bin/env bash
# The layer check on a small tree: every kind of upward include is reported at its line, and nothing else is.
set -uo pipefail
check=$(cd "$(dirname "$0")/../../tools" && pwd)/check-layers.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

put() {  # put FILE [INCLUDE...]: a file that includes each INCLUDE in turn, one a line
  local file=$1; shift
  mkdir -p "$tree/${file%/*}"
  : >"$tree/$file"
  for include in "$@"; do echo "#include \"$include\"" >>"$tree/$file"; done
}

# Allowed: the layer's own files (also beside the file), anything below it however far, system headers.
put src/platform/runtime/task.h
put src/ui/view.h "platform/runtime/task.h"
put src/ui/tree/view_tree_impl.h
put src/ui/tree/build.cpp "view_tree_impl.h" "ui/view.h"
put src/model/menu.h "platform/runtime/task.h"
put src/screens/item/item.h
put src/screens/menu/menu.h "screens/item/item.h" "model/menu.h"
put src/app/app.cpp "screens/menu/menu.h" "ui/view.h"
echo '#include <QString>' >>"$tree/src/model/menu.h"
put tests/support/fake.h "app/app.cpp" "ui/view.h"
put tools/loopback/service.h
put tools/loopback/service.cpp "loopback/service.h"

output=$("$check" "$tree")
[ $? -eq 0 ] || { echo "a clean tree fails:"; echo "$output"; exit 1; }

# Refused, one per line of `expected`: the file and line reported.
put src/model/bad.h "platform/runtime/task.h" "ui/view.h"   # the view layer is no layer of the model's
put src/screens/item/bad.h "screens/menu/menu.h"             # a screen below includes one above it
put src/screens/bag/bad.h "screens/menu/menu.h"              # screens side by side
put src/ui/tree/bad.cpp "app/app.cpp"                        # upward from a sub-folder of a layer
put src/design/bad.h "../model/menu.h"                       # climbing out of the folder
put src/platform/json/bad.h "support/fake.h"                 # a test helper
put src/extra/thing.h                                        # a folder in no layer
put tools/loopback/bad.cpp "model/menu.h"                    # tools reach into src
expected="src/design/bad.h:1:
src/extra/thing.h:
src/model/bad.h:2:
src/platform/json/bad.h:1:
src/screens/bag/bad.h:1:
src/screens/item/bad.h:1:
src/ui/tree/bad.cpp:1:
tools/loopback/bad.cpp:1:"

output=$("$check" "$tree")
status=$?
reported=$(echo "$output" | grep -v '^layers:' | sed -E 's/^([^:]+:([0-9]+:)?).*/\1/')
if [ $status -ne 1 ] || [ "$reported" != "$expected" ]; then
  echo "exit $status (1 expected); reported:"; echo "$output"
  echo "expected, in order:"; echo "$expected"
  exit 1
fi
echo "layer check: the clean tree passes, each upward include is reported"

#!/bin/bash
# What the compiler cannot see of the layers. Which headers a layer may
# include is the build's (cmake/layers.cmake: no include path holds the
# root of the source tree, each library sees its own headers and the public
# ones of those below it); what is left is checked here:
#   - no include climbs out of its folder by "../", around those paths;
#   - SDL and X11 only in platform/host/sdl/;
#   - no source anywhere calls the C library's sin, cos or acos: the
#     correctly rounded ones in maths/trig.h give the same bits on every
#     machine.
# Usage: check_layers.sh SOURCE_DIR
set -u
cd "${1:?usage: check_layers.sh SOURCE_DIR}" || exit 2
bad=0
sources() { find maths platform game render assets display input common extras editor tools bench fuzz tests \
              \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) "$@"; }

for f in $(sources); do
    grep -Hn -E '#include [<"][^">]*\.\./' "$f" | while IFS= read -r line; do
        echo "$line: an include by '../' goes around the layers' include paths"; done
done | grep . && bad=1

for f in $(sources -not -path 'platform/host/sdl/*' -not -path 'tests/host/sdl/*' -not -path 'bench/*'); do
    grep -Hn -E '#include [<"](SDL|X11/)' "$f" | while IFS= read -r line; do
        echo "$line: SDL or X11 outside platform/host/sdl/"; done
done | grep . && bad=1

# Comments aside, a call of sin, cos or acos (and their float and long
# double kinds) that is not cr_sin, cr_cos or cr_acos.
for f in $(sources); do
    sed 's://.*$::' "$f" | grep -n -P '(?<![\w.>])(std::|::)?(__builtin_)?(sin|cos|acos|sincos)[fl]?\s*\(' |
        while IFS= read -r line; do echo "$f:$line: the C library's sin, cos or acos; use maths/trig.h"; done
done | grep . && bad=1

[ $bad = 0 ] && echo "layers: no include by '../', SDL only in platform/host/sdl/, no C library sin, cos or acos"
exit $bad

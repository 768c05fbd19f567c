#!/bin/bash
# The layers include downwards only:
#   maths/          its own headers and the standard library
#   platform/pc/    its own headers and the standard library
#   the game        (game/ render/ assets/ display/ input/ common/) its own
#                   headers, maths/ and platform/pc/pc.h; game/main.cpp, the
#                   entry point, switches the PC on through platform/host/power.h
#   platform/host/  anything but the game's headers and the machine's
#                   insides (platform/pc/machine.h): a host answers what the
#                   machine asks through platform/pc/host.h; SDL only in sdl/
#   extras/         the game's and the hosts' headers (SDL never); only
#                   game/main.cpp includes extras/ headers
# and no source anywhere calls the C library's sin, cos or acos: the
# correctly rounded ones in maths/trig.h give the same bits on every machine.
# Usage: check_layers.sh SOURCE_DIR
set -u
cd "${1:?usage: check_layers.sh SOURCE_DIR}" || exit 2
bad=0
complain() { echo "$1: $2"; bad=1; }

for f in $(find platform/pc -name '*.cpp' -o -name '*.h'); do
    grep -Hn '#include "' "$f" | grep -v '#include "platform/pc/' | while IFS= read -r line; do
        echo "$line: the emulated PC includes a layer above it"; done
done | grep . && bad=1

for f in $(find maths -name '*.cpp' -o -name '*.h'); do
    grep -Hn '#include "' "$f" | grep -v '#include "maths/' | while IFS= read -r line; do
        echo "$line: maths/ includes another layer"; done
done | grep . && bad=1

for dir in game render assets display input common; do
    for f in $(find "$dir" -name '*.cpp' -o -name '*.h'); do
        grep -Hn '#include "' "$f" | grep -v -E '#include "(game|render|assets|display|input|common|maths)/' |
            grep -v '#include "platform/pc/pc.h"' |
            { if [ "$f" = game/main.cpp ]; then grep -v -E '#include "(platform/host/power|extras/[a-z_]+)\.h"'; else cat; fi; } |
            while IFS= read -r line; do echo "$line: the game reaches past platform/pc/pc.h"; done
    done
done | grep . && bad=1

for f in $(find platform game render assets display input common extras -name '*.cpp' -o -name '*.h'); do
    case "$f" in platform/host/sdl/*) continue ;; esac
    grep -Hn -E '#include [<"](SDL|X11/)' "$f" | while IFS= read -r line; do
        echo "$line: SDL or X11 outside platform/host/sdl/"; done
done | grep . && bad=1

for f in $(find platform/host -name '*.cpp' -o -name '*.h'); do
    grep -Hn -E '#include "(game|render|assets|display|input)/' "$f" | while IFS= read -r line; do
        echo "$line: a host reaches into the game"; done
    grep -Hn '#include "platform/pc/machine.h"' "$f" | while IFS= read -r line; do
        echo "$line: a host reaches into the machine past platform/pc/host.h"; done
done | grep . && bad=1

for f in $(find platform/host -name '*.cpp' -o -name '*.h'); do
    grep -Hn '#include "extras/' "$f" | while IFS= read -r line; do
        echo "$line: a host reaches into the extras (they come to it through the frame hooks)"; done
done | grep . && bad=1

# Comments aside, a call of sin, cos or acos (and their float and long
# double kinds) that is not cr_sin, cr_cos or cr_acos.
for f in $(find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print); do
    sed 's://.*$::' "$f" | grep -n -P '(?<![\w.>])(std::|::)?(__builtin_)?(sin|cos|acos|sincos)[fl]?\s*\(' |
        while IFS= read -r line; do echo "$f:$line: the C library's sin, cos or acos; use maths/trig.h"; done
done | grep . && bad=1

[ $bad = 0 ] && echo "layers: every include points downwards; no C library sin, cos or acos"
exit $bad

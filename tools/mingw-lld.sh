#!/usr/bin/env bash
# Links a MinGW-w64 program with LLVM's linker (ld.lld) instead of the GNU
# linker the cross compiler is built to call, which takes three times as
# long over the statically linked test programs.
# Usage (a CMake link launcher): mingw-lld.sh COMPILER ARG...
# The compiler is asked (-###) for the linker command it would run; that
# command runs with ld.lld, which links PE files for the same options,
# without the compiler's link-time-optimisation plugin (the builds use none).
# Should the compiler name no linker command, it links as it would itself.
set -euo pipefail
args=()
for a in "$@"; do
  # A response file (@FILE) read in, so that the printed command names each
  # input itself.
  if [[ $a == @* && -f ${a:1} ]]; then eval "args+=($(<"${a:1}"))"; else args+=("$a"); fi
done
line=$("${args[@]}" -### 2>&1 >/dev/null | grep -m1 '/collect2 ') || exec "${args[@]}"
eval "set -- $line"
shift
cmd=(ld.lld)
while [ $# -gt 0 ]; do
  case $1 in
    -plugin) shift ;;
    -plugin-opt*) ;;
    *) cmd+=("$1") ;;
  esac
  shift
done
exec "${cmd[@]}"

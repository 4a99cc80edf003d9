# Sourced by the build scripts: installs the Debian packages that the builds
# need and are missing (through sudo when not root), and makes Wine prefixes.
orba_sudo=""
[ "$(id -u)" -ne 0 ] && orba_sudo=sudo

orba_missing=()
for p in cmake g++ make ninja-build googletest libgtest-dev libbenchmark-dev g++-mingw-w64-i686 \
         binutils-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 \
         wine wine32:i386 wine64 xvfb xauth python3 clang libclang-rt-14-dev lld fp-utils; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || orba_missing+=("$p")
done
if [ ${#orba_missing[@]} -gt 0 ]; then
  echo "Installing: ${orba_missing[*]}"
  dpkg --print-foreign-architectures | grep -qx i386 || $orba_sudo dpkg --add-architecture i386
  $orba_sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $orba_sudo apt-get install -y -q "${orba_missing[@]}"
fi

# Ninja starts the many small compile and link steps of a build with less
# overhead than make, and keeps both cores busy to the end (a ninth off the
# 64-bit Windows build). A build folder made earlier keeps its generator;
# CMAKE_GENERATOR set by the caller wins.
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then export CMAKE_GENERATOR=Ninja; fi

# 1 when this machine can start 32-bit x86 programs (Wine's 32-bit loader is one).
orba_can_run_32bit() {
  [ -e /proc/sys/fs/binfmt_misc/qemu-i386 ] && return 1
  /lib/ld-linux.so.2 --version >/dev/null 2>&1
}

# orba_wine_prefix 32|64 FOLDER [unmanaged]: makes the prefix once; later runs reuse it.
orba_wine_prefix() {
  local bits=$1
  export ORBA_WINEPREFIX="$2"
  if [ ! -f "$ORBA_WINEPREFIX/system.reg" ]; then
    echo "Making the Wine prefix $ORBA_WINEPREFIX"
    mkdir -p "$(dirname "$ORBA_WINEPREFIX")"
    local loader=wine arch=win32
    [ "$bits" = 64 ] && loader=/usr/lib/wine/wine64 arch=win64
    WINEPREFIX="$ORBA_WINEPREFIX" WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
      "$loader" wineboot -i >/dev/null 2>&1 || true
    WINEPREFIX="$ORBA_WINEPREFIX" wineserver -w || true
  fi
  # A virtual display has no window manager: Wine then waits up to 2 s for
  # one whenever a shown framed window is hidden (each dialog and message box
  # as it closes; the program's own windows are destroyed without a hide,
  # see Os_DestroyWindow). With "unmanaged" (the tests on a virtual
  # display) Wine manages the windows itself and they close at once; without
  # it a window manager of the user's display frames them.
  local want=Y
  [ "${3:-}" = unmanaged ] && want=N
  local now=Y
  grep -q '^"Managed"="N"' "$ORBA_WINEPREFIX/user.reg" 2>/dev/null && now=N
  if [ -f "$ORBA_WINEPREFIX/user.reg" ] && [ "$want" != "$now" ]; then
    local loader=wine
    [ "$bits" = 64 ] && loader=/usr/lib/wine/wine64
    WINEPREFIX="$ORBA_WINEPREFIX" WINEDEBUG=-all "$loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed \
      /d "$want" /f >/dev/null 2>&1 || true
    WINEPREFIX="$ORBA_WINEPREFIX" wineserver -w || true
  fi
}

# orba_failed_cases LOG: the failed GoogleTest cases of a CTest log
# (Testing/Temporary/LastTest.log), one "program: Suite.Case" a line; a case
# a program never finished (a crash, a sanitizer's stop) is marked so.
orba_failed_cases() {
  awk '
    /^[0-9]+\/[0-9]+ Testing: / { prog = $3; cur = "" }
    /^\[ RUN      \] / { cur = $4 }
    /^\[       OK \] / || /^\[  SKIPPED \] / { cur = "" }
    /^\[  FAILED  \] / { if (cur != "") print prog ": " cur; cur = "" }
    /^Test (Passed|Failed)/ || / end time: / { if (cur != "") print prog ": " cur " (did not finish)"; cur = "" }
  ' "$1"
}

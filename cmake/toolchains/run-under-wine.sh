#!/bin/sh
# Runs a Windows program under Wine, with Wine's server and its background programs already
# running apart from it. Started for the program, they would hold its standard output and
# error open until they ended, seconds after the program, and whatever reads them (CTest,
# a pipe) would wait as long. When a server is running this only runs the program.
# Wine stays quiet, and adds nothing to the desktop's menus, unless told otherwise.
export WINEDEBUG="${WINEDEBUG--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES-mscoree,mshtml,winemenubuilder.exe=d}"
if wineserver -p10 </dev/null >/dev/null 2>&1; then
    wine cmd /c exit </dev/null >/dev/null 2>&1
fi
exec wine "$@"

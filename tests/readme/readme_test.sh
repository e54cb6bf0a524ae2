#!/usr/bin/env bash
# Runs the README's commands as it gives them, read from the README itself, so that what a
# sysop types first works. Two things cannot stand where the README puts them: the board's
# directory (/srv/bbs, /srv/dos/drive_c/BBS) is a copy of the sample board in a temporary
# directory, and a command for root (sudo) is not run; the packages it would install must
# be installed.
#   readme_test.sh SOURCE BUILD SUFFIX [EMULATOR...]
# On Linux (no SUFFIX) it builds the release preset in a copy of SOURCE, installs it into
# ~/.local of a home of its own, and runs the first bulletin, the demo, the cron line and
# the help's examples. For the Windows build (SUFFIX .exe, EMULATOR Wine) it puts BUILD's
# programs in C:\BBS\vantle of Wine's prefix and runs the Windows first bulletin, the Task
# Scheduler's command and the help's examples there.
set -euo pipefail
source=$(realpath "$1") build=$(realpath "$2") suffix=${3-}
emulator=("${@:4}")
readme=$source/README.md
fail() { echo "README test: $*" >&2; exit 1; }
work=$(mktemp -d)
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

# The fenced block of the README that holds the line $1, as it stands there.
readme_block() {
    KEY=$1 awk '
        /^```/ { if (inside) { if (found) { printf "%s", text; exit } inside = 0; text = "" }
                 else inside = 1
                 next }
        inside { text = text $0 "\n"; if ($0 == ENVIRON["KEY"]) found = 1 }
    ' "$readme"
}

# The block holding $1, or the test fails: the README no longer says it.
block() {
    local text
    text=$(readme_block "$1")
    [ -n "$text" ] || fail "the README has no block with the line: $1"
    printf '%s\n' "$text"
}

# The example line after "For the board in ...:" in a help.
help_example() { sed -n '/^For the board in /{n;s/^  //p;q}'; }

# A copy of the sample board in $1, its files named as a DOS board names them when $2 is
# given, with that data path.
make_board() {
    mkdir -p "$1"
    cp -R "$source/examples/board/." "$1/"
    if [ -n "${2-}" ]; then
        mv "$1/Status.Dat" "$1/STATUS.DAT"
        mv "$1/DATA/Laston.Dat" "$1/DATA/LASTON.DAT"
        mv "$1/DATA/Zlog.Dat" "$1/DATA/ZLOG.DAT"
        # The data path is a length byte and its characters at the record's start.
        { printf '%b' "\\$(printf '%03o' ${#2})"; printf '%s' "$2"; } |
            dd of="$1/STATUS.DAT" conv=notrunc status=none
    fi
}

# Runs each line of a block in the copy of the sources: a line for root only when it
# installs packages, and then as a check that they are installed; a line that runs the
# test command is left out, since that is what runs now.
run_as_sysop() {
    local line package
    while IFS= read -r line; do
        case $line in
            "sudo apt-get install "*)
                for package in ${line#sudo apt-get install }; do
                    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
                        fail "the README's '$line' names $package, which is not installed here"
                done ;;
            sudo\ *|"bash tests/all.sh"*) ;;
            *) (cd "$work/src" && bash -ec "$line") >"$work/out" 2>&1 ||
                   fail "'$line' failed:
$(tail -n 20 "$work/out")" ;;
        esac
    done
}

linux() {
    export HOME=$work/home
    mkdir -p "$HOME" "$work/src"
    tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/src" -xf -

    # Installing from the sources, as an ordinary user.
    block "cmake --preset release && cmake --build --preset release" | run_as_sysop
    block "cmake --install build/release --prefix ~/.local" | run_as_sysop
    for program in vantle vantle-board; do
        [ -x "$HOME/.local/bin/$program" ] || fail "$HOME/.local/bin/$program was not installed"
    done
    # What Debian's ~/.profile does once ~/.local/bin exists.
    export PATH="$HOME/.local/bin:$PATH"
    if command -v manpath >/dev/null; then
        manpath 2>/dev/null | tr ':' '\n' | grep -qx "$HOME/.local/share/man" ||
            fail "man does not find ~/.local/share/man"
    fi

    # The first bulletin, in the board's directory.
    local board=$work/srv/bbs out
    make_board "$board"
    block "cd /srv/bbs" | sed "s|/srv/bbs|$board|g" > "$work/first.sh"
    out=$(cd "$work" && bash -e "$work/first.sh" 2>&1) || fail "the first bulletin failed:
$out"
    [ -s "$board/AFILES/VANTLE.ANS" ] || fail "the first bulletin wrote no AFILES/VANTLE.ANS"
    grep -q "^vantle would write this board's bulletin\.$" <<<"$out" ||
        fail "vantle-board did not look at the board: $out"
    grep -q '│' <<<"$out" || fail "iconv showed no line drawing: $out"
    # Two pages from one run, in the same board.
    (cd "$board" && block "vantle 1 AFILES/VANTLE.ANS 4 AFILES/VANTLE.ASC" | bash -e) ||
        fail "the two pages' run failed"
    grep -q $'\x1b' "$board/AFILES/VANTLE.ANS" && [ -s "$board/AFILES/VANTLE.ASC" ] &&
        ! grep -q $'\x1b' "$board/AFILES/VANTLE.ASC" ||
        fail "the two pages' run did not write an ANSI VANTLE.ANS and a plain VANTLE.ASC"

    # The help's examples, in the same board.
    for program in vantle vantle-board; do
        local example
        example=$("$program" --help | help_example)
        [ -n "$example" ] || fail "$program --help gives no example"
        (cd "$work" && sh -c "${example//\/srv\/bbs/$board}") >/dev/null ||
            fail "$program's example failed: $example"
    done

    # The demo, and the programs where the README says they are.
    block "cmake --workflow --preset demo    # build the programs, run vantle on examples/board, show the page" |
        run_as_sysop
    [ -s "$work/src/build/release/demo/VANTLE.ANS" ] || fail "the demo wrote no build/release/demo/VANTLE.ANS"
    local look='cd examples/board && ../../build/release/vantle-board'
    grep -qF "\`$look\`" "$readme" || fail "the README no longer says: $look"
    (cd "$work/src" && sh -c "$look") >/dev/null || fail "'$look' failed"

    # The cron line, as cron runs it, for the DOS board and the program installed above.
    # The DOS board stands under a root of its own: the cron line is tried here, and how a
    # DOS data path is looked up beside another board is the DOS board tests' own.
    local cron dos=$work/cron/srv/dos/drive_c/BBS
    cron=$(sed -n 's/^5 0 \* \* \*  //p' "$readme")
    [ -n "$cron" ] || fail "the README has no cron line"
    make_board "$dos" "C:\\BBS\\DATA\\"
    mkdir -p "$dos/AFILES"  # as the first bulletin's steps made it
    cron=${cron//\/srv\/dos\/drive_c\/BBS/$dos}
    cron=${cron//\/usr\/bin\/vantle/$HOME/.local/bin/vantle}
    out=$(env -i HOME="$HOME" PATH=/usr/bin:/bin sh -c "$cron" 2>&1) || fail "the cron line failed: $out"
    [ -z "$out" ] || fail "the cron line wrote, and cron would mail: $out"
    [ -s "$dos/AFILES/VANTLE.ANS" ] || fail "the cron line wrote no AFILES/VANTLE.ANS"
    rm "$dos/DATA/LASTON.DAT"
    local status=0
    out=$(env -i HOME="$HOME" PATH=/usr/bin:/bin sh -c "$cron" 2>&1) || status=$?
    [ "$status" = 2 ] || fail "the cron line on a board without LASTON.DAT ended with $status"
    { [[ $out == "Runtime error 002 at open "*$'\r' ]] && [ "$(wc -l <<<"$out")" = 1 ]; } ||
        fail "the cron line's mail is not one report line: $out"
}

windows() {
    [ -n "${WINEPREFIX-}" ] || fail "no WINEPREFIX: run by ctest --preset windows"
    local out status
    bbs=$WINEPREFIX/drive_c/BBS  # C:\BBS, removed at the end with the rest
    rm -rf "$bbs"
    cleanup() { rm -rf "$work" "$bbs"; }
    make_board "$bbs"
    mkdir -p "$bbs/vantle"
    cp "$build/vantle.exe" "$build/vantle-board.exe" "$bbs/vantle/"
    unset TZ  # Windows' own zone, as on a board's PC

    # The first bulletin, typed into a Command Prompt: a batch file runs the lines so.
    block 'C:\BBS\vantle\vantle.exe 1 AFILES\VANTLE.ANS' | sed 's/$/\r/' > "$bbs/FIRST.BAT"
    out=$("${emulator[@]}" cmd /c 'C:\BBS\FIRST.BAT' 2>&1) || fail "the first bulletin failed:
$out"
    [ -s "$bbs/AFILES/VANTLE.ANS" ] || fail "the first bulletin wrote no AFILES\\VANTLE.ANS"
    grep -q "^vantle would write this board's bulletin\." <<<"$out" ||
        fail "vantle-board.exe did not look at the board: $out"

    # The help's examples, from anywhere.
    for program in vantle vantle-board; do
        local example
        example=$("${emulator[@]}" "$bbs/vantle/$program.exe" '/?' | tr -d '\r' | help_example)
        [ -n "$example" ] || fail "$program.exe /? gives no example"
        "${emulator[@]}" cmd /c "$example" >/dev/null 2>&1 || fail "$program.exe's example failed: $example"
    done

    # The Task Scheduler's command: nothing in the log on a good night, one line on a bad one,
    # and vantle's status as the task's result.
    local task
    task=$(sed -n 's/^cmd\.exe \/c //p' "$readme")
    [ -n "$task" ] || fail "the README has no Task Scheduler command"
    "${emulator[@]}" cmd.exe /c "$task" >/dev/null 2>&1 || fail "the task failed on a good board"
    { [ -f "$bbs/VANTLE.LOG" ] && [ ! -s "$bbs/VANTLE.LOG" ]; } || fail "a good night's log is not empty"
    [ -s "$bbs/AFILES/VANTLE.ASC" ] && ! grep -q $'\x1b' "$bbs/AFILES/VANTLE.ASC" ||
        fail "the task did not write the plain page AFILES\\VANTLE.ASC"
    rm "$bbs/DATA/Laston.Dat"
    status=0
    "${emulator[@]}" cmd.exe /c "$task" >/dev/null 2>&1 || status=$?
    [ "$status" = 2 ] || fail "the task on a board without Laston.Dat ended with $status"
    { [ "$(wc -l <"$bbs/VANTLE.LOG")" = 1 ] && grep -q '^Runtime error 002 at open ' "$bbs/VANTLE.LOG"; } ||
        fail "the log of a bad night is not one report line: $(cat "$bbs/VANTLE.LOG")"
}

if [ "$suffix" = .exe ]; then windows; else linux; fi
echo "README test: its commands work as it gives them"

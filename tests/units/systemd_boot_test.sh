#!/usr/bin/env bash
# The package under a real systemd, as a Debian administrator runs it: a minimal Debian 12
# root made with debootstrap (kept between runs), booted as a container with
# systemd-nspawn, the .deb installed in it with apt, boards under /srv owned by an ordinary
# user, and the units driven from inside through nsenter. It checks that the timer's
# service writes the page, that a board whose path holds "-" reads its settings file, that
# a burst of writes to Laston.Dat leaves the path unit active and the page current, that a
# board at a non-ASCII path as long as systemd's limit on a unit's name allows gets its
# page, and its path unit fires when a new Laston.Dat is renamed over the old, that a
# broken board fails its unit with the report at error priority while a good night writes
# nothing there, that a board without AFILES gets vantle's own report, that `dpkg -r`
# leaves no vantle unit active and no instance enabled, --runtime ones too, and that an
# upgrade from a package built at an older commit moves a settings file under the old
# naming to the new, and says so.
#   bash tests/units/systemd_boot_test.sh PACKAGE.deb
# Needs root; skips, saying why in one line, where the tools or the mirror are not there.
set -euo pipefail
cd "$(dirname "$0")/../.."
package=$(realpath "$1")
umask 022  # the boards' directories and the settings files as a sysop makes them
skip() { echo "systemd boot test: skipped, $*"; exit 0; }
fail() { echo "systemd boot test: $*" >&2; exit 1; }

[ "$(id -u)" = 0 ] || skip "it needs root"
for tool in debootstrap systemd-nspawn nsenter systemd-escape; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (Debian's debootstrap, systemd-container)"
done

# The mirror this machine's apt already uses, so the test reaches nothing else.
mirror=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null |
         grep -v security | head -1 || true)
[ -n "$mirror" ] || mirror=$(sed -n 's/^deb  *\(\[[^]]*\] *\)\{0,1\}\([^ ]*\) bookworm .*/\2/p' \
                              /etc/apt/sources.list 2>/dev/null | head -1 || true)
[ -n "$mirror" ] || skip "apt's sources name no Debian 12 mirror"

cache=${VANTLE_SYSTEMD_ROOT:-/var/cache/vantle-tests/bookworm}
if [ ! -f "$cache/.complete" ]; then
    rm -rf "$cache.new"
    mkdir -p "$(dirname "$cache")"
    debootstrap --variant=minbase --include=systemd,systemd-sysv,dbus bookworm "$cache.new" \
        "$mirror" >"$(dirname "$cache")/debootstrap.log" 2>&1 ||
        { rm -rf "$cache.new"; skip "debootstrap could not make a root from $mirror (see $(dirname "$cache")/debootstrap.log)"; }
    touch "$cache.new/.complete"
    rm -rf "$cache"
    mv "$cache.new" "$cache"
fi

# The package to upgrade from: built at the last commit whose service read a settings file
# named by the escaped instance, directly in /etc/vantle. Only its package matters, so it
# is built unoptimised and without the ports (about 15 seconds on two cores), once: it is
# kept beside the root.
old_commit=ba06bb23061eb0c898479af1a7d5282252fda79c
old_package=$(dirname "$cache")/vantle_1.1.0_${old_commit:0:12}_$(dpkg --print-architecture).deb
if [ ! -f "$old_package" ] && git cat-file -e "$old_commit^{commit}" 2>/dev/null; then
    old=$(mktemp -d /var/tmp/vantle-old.XXXXXX)
    git archive "$old_commit" | tar -x -C "$old"
    { cmake -S "$old" -B "$old/build" -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_INSTALL_PREFIX=/usr \
          -DVANTLE_TESTS=OFF -DVANTLE_STATIC=OFF -DVANTLE_PACKAGE=ON \
          -DVANTLE_ARM64_CXX=NO -DVANTLE_MINGW_CXX=NO &&
      cmake --build "$old/build" --target vantle vantle-board vantle_compressed_docs &&
      (cd "$old/build" && cpack --config CPackConfig.cmake); } >"$old.log" 2>&1 ||
        fail "could not build the package of $old_commit to upgrade from: $(tail -5 "$old.log")"
    grep -qx 'EnvironmentFile=-/etc/vantle/%i.conf' "$old/build/systemd/vantle-bulletin@.service" ||
        fail "the service of $old_commit does not read /etc/vantle/%i.conf"
    cp "$old"/build/vantle_1.1.0_*.deb "$old_package.$$"
    mv "$old_package.$$" "$old_package"
    rm -rf "$old" "$old.log"
fi

# Each run boots a copy, so that the kept root never holds a package or a board.
root=$(mktemp -d /var/tmp/vantle-root.XXXXXX)
nspawn=
cleanup() {
    if [ -n "$nspawn" ] && kill -0 "$nspawn" 2>/dev/null; then
        kill -TERM "$nspawn" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$nspawn" 2>/dev/null || break; sleep 0.2; done
        kill -KILL "$nspawn" 2>/dev/null || true
    fi
    rm -rf "$root" "$root.console"
}
trap cleanup EXIT
cp -a --reflink=auto "$cache/." "$root/"
cp "$package" "$root/root/vantle.deb"
[ ! -f "$old_package" ] || cp "$old_package" "$root/root/vantle-old.deb"
echo vantle-test >"$root/etc/hostname"

systemd-nspawn -D "$root" -b --register=no --keep-unit -q >"$root.console" 2>&1 &
nspawn=$!
leader=
for _ in $(seq 100); do
    # nspawn's first child makes the container and hands over to its init, systemd.
    leader=$(ps -o pid=,comm= --ppid "$nspawn" | awk '$2 == "systemd" { print $1; exit }' || true)
    [ -n "$leader" ] && break
    kill -0 "$nspawn" 2>/dev/null || break
    sleep 0.1
done
[ -n "$leader" ] || { cat "$root.console" >&2; rm -f "$root.console"; skip "systemd-nspawn could not boot the root here"; }
rm -f "$root.console"

# A command inside the container, with its own environment, as root or as the board's user.
inside() {
    nsenter -t "$leader" -a -- env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"
}
as_sysop() { inside setpriv --reuid=sysop --regid=sysop --init-groups "$@"; }

state=
for _ in $(seq 150); do
    state=$(inside systemctl is-system-running 2>/dev/null || true)
    case $state in running|degraded) break ;; esac
    sleep 0.2
done
# Until the package is in, a failure is the machine's, not vantle's.
case $state in running|degraded) ;; *) skip "the container's systemd did not come up here ('$state')" ;; esac

inside apt-get install -y -qq /root/vantle.deb >/dev/null 2>&1 || fail "apt could not install the package"
inside useradd --create-home --shell /bin/bash sysop

# Boards as a sysop keeps them, owned by the user, one with a "-" in its path.
board() {
    mkdir -p "$root/srv/$1"
    cp -r examples/board/. "$root/srv/$1/"
    inside chown -R sysop:sysop "/srv/$1"
}
board my-bbs
mkdir "$root/srv/my-bbs/AFILES"
inside chown sysop:sysop /srv/my-bbs/AFILES
good=$(systemd-escape --path /srv/my-bbs)
page=$root/srv/my-bbs/AFILES/VANTLE.ANS

# The timer: a night missed while the machine was off is made up as soon as it is enabled.
touch -d '3 days ago' "$root/var/lib/systemd/timers/stamp-vantle-bulletin@$good.timer" 2>/dev/null ||
    { mkdir -p "$root/var/lib/systemd/timers"; touch -d '3 days ago' "$root/var/lib/systemd/timers/stamp-vantle-bulletin@$good.timer"; }
inside systemctl enable --now --quiet "vantle-bulletin@$good.timer"
for _ in $(seq 50); do [ -s "$page" ] && break; sleep 0.2; done
[ -s "$page" ] || fail "the timer's service wrote no page: $(inside journalctl -q -u "vantle-bulletin@$good.service" | tail -5)"
grep -q $'\x1b\\[' "$page" || fail "the page of style 1 has no colour"
[ "$(stat -c %u "$page")" = "$(inside id -u sysop)" ] || fail "the page belongs to uid $(stat -c %u "$page"), not the board's user"

# Its settings file, named by the board's own path.
mkdir -p "$root/etc/vantle/srv"
printf 'VANTLE_STYLE=4\n' >"$root/etc/vantle/srv/my-bbs.conf"
inside systemctl start "vantle-bulletin@$good.service" ||
    fail "the service failed: $(inside journalctl -q -u "vantle-bulletin@$good.service" | tail -5)"
! grep -q $'\x1b' "$page" || fail "/etc/vantle/srv/my-bbs.conf was not read: the page is not style 4"

# A burst: 20 writes to Laston.Dat in 10 s, each naming a new first caller.
inside systemctl enable --now --quiet "vantle-bulletin@$good.path"
for n in $(seq -w 1 20); do
    printf "\x08Burst $n" | as_sysop dd of=/srv/my-bbs/DATA/Laston.Dat bs=1 seek=4 conv=notrunc status=none
    sleep 0.5
done
sleep 2
[ "$(inside systemctl is-active "vantle-bulletin@$good.path")" = active ] ||
    fail "the path unit stopped after a burst: $(inside systemctl status --no-pager "vantle-bulletin@$good.path" | tail -5)"
grep -q 'Burst 20' "$page" || fail "the page does not show the last write of the burst"

# A board whose service's name is as long as systemd allows, 255 characters, at a path of
# spaces and non-ASCII letters, each escaped as 8: its settings file and its page.
long_board="/srv/Доска объявлений/Главная/Доска-2"
board "${long_board#/srv/}"
mkdir "$root$long_board/AFILES"
inside chown sysop:sysop "$long_board/AFILES"
long=$(systemd-escape --path "$long_board")
[ ${#long} = 231 ] || fail "the long board's instance has ${#long} characters, not 231"
mkdir -p "$root/etc/vantle${long_board%/*}"
printf 'VANTLE_STYLE=3\nVANTLE_BULLETIN=AFILES/BULLET.ASC\n' >"$root/etc/vantle$long_board.conf"
long_page=$root$long_board/AFILES/BULLET.ASC
inside systemctl start "vantle-bulletin@$long.service" ||
    fail "the long board's service failed: $(inside journalctl -q -u "vantle-bulletin@$long.service" | tail -3)"
[ -s "$long_page" ] && ! grep -q $'\x1b' "$long_page" ||
    fail "the long board's page is not its settings file's style 3 BULLET.ASC"

# Its path unit, as a new Laston.Dat is renamed over the old: written beside it first, as
# rsync does (its creation makes a page of the old file; the rename, once that run is over,
# the page of the new), or elsewhere, as a restore from a backup does.
inside systemctl enable --now --quiet "vantle-bulletin@$long.path"
data="$long_board/DATA"
renamed() {  # NAME: a copy of Laston.Dat whose first caller is NAME, 8 letters, in $1's file
    as_sysop sh -c 'cp "$0/Laston.Dat" "$2" && printf "\010%s" "$1" |
                    dd of="$2" bs=1 seek=4 conv=notrunc status=none' "$data" "$@"
}
shown() {  # NAME: the long board's page shows NAME within 5 s
    for _ in $(seq 25); do grep -q "$1" "$long_page" && return 0; sleep 0.2; done
    return 1
}
last_run=$(inside systemctl show -P InvocationID "vantle-bulletin@$long.service")
renamed Renamed1 "$data/.Laston.Dat.tmp"
for _ in $(seq 50); do
    run=$(inside systemctl show -P InvocationID "vantle-bulletin@$long.service")
    [ "$run" != "$last_run" ] &&
        [ "$(inside systemctl show -P SubState "vantle-bulletin@$long.path")" = waiting ] && break
    sleep 0.2
done
as_sysop mv "$data/.Laston.Dat.tmp" "$data/Laston.Dat"
shown Renamed1 || fail "a Laston.Dat renamed over the old from beside it made no page"
mkdir -p "$root/srv/restore"
inside chown sysop:sysop /srv/restore
renamed Restored /srv/restore/Laston.Dat
as_sysop mv /srv/restore/Laston.Dat "$data/Laston.Dat"
shown Restored || fail "a Laston.Dat renamed over the old from another directory made no page"

# A broken board fails its unit, with the report at error priority; the good one's nights
# wrote nothing there.
board broken-bbs
mkdir "$root/srv/broken-bbs/AFILES"
inside chown sysop:sysop /srv/broken-bbs/AFILES
rm "$root/srv/broken-bbs/DATA/Laston.Dat"
broken=$(systemd-escape --path /srv/broken-bbs)
! inside systemctl start "vantle-bulletin@$broken.service" 2>/dev/null || fail "a broken board's unit succeeded"
inside journalctl -q -p err -u "vantle-bulletin@$broken.service" | grep 'Runtime error 002 at open DATA/Laston.Dat' >/dev/null ||
    fail "the broken board's report is not at error priority: $(inside journalctl -q -u "vantle-bulletin@$broken.service" | tail -5)"
errors=$(inside journalctl -q -p err -u "vantle-bulletin@$good.service")
[ -z "$errors" ] || fail "good nights wrote at error priority: $errors"

# A board without AFILES: vantle's own report, not systemd's.
board bare-bbs
bare=$(systemd-escape --path /srv/bare-bbs)
! inside systemctl start "vantle-bulletin@$bare.service" 2>/dev/null || fail "a board without AFILES succeeded"
status=$(inside systemctl show -P ExecMainStatus "vantle-bulletin@$bare.service")
[ "$status" = 3 ] || fail "a board without AFILES ended with $status, not vantle's 3"

# Removed with enabled instances, the package leaves no vantle unit active, and none
# enabled, not even one enabled for this boot alone, whose link is under /run.
inside systemctl enable --now --quiet "vantle-bulletin@$broken.timer" "vantle-bulletin@$broken.path"
inside systemctl enable --runtime --now --quiet "vantle-bulletin@$long.timer"
inside dpkg -r vantle >/dev/null 2>&1 || fail "dpkg -r vantle failed"
active=$(inside systemctl list-units --all --plain --no-legend --state=active 'vantle-bulletin@*')
[ -z "$active" ] || fail "after dpkg -r, still active: $active"
# The broken board's failed night must not keep the system "degraded" after the package.
failed=$(inside systemctl list-units --all --plain --no-legend --state=failed 'vantle-bulletin@*')
[ -z "$failed" ] || fail "after dpkg -r, still failed: $failed"
links=$(inside find /etc/systemd/system /run/systemd/system -name 'vantle-bulletin@*')
[ -z "$links" ] || fail "after dpkg -r, still enabled: $links"
listed=$(inside systemctl list-units --all --plain --no-legend 'vantle-bulletin@*')
[ -z "$listed" ] || fail "after dpkg -r, systemd still lists: $listed"
[ -f "$root/etc/vantle/srv/my-bbs.conf" ] || fail "dpkg -r took the sysop's settings"
inside dpkg -P vantle >/dev/null 2>&1 || fail "dpkg -P vantle failed"
[ -f "$root/etc/vantle/srv/my-bbs.conf" ] || fail "dpkg -P took the sysop's settings"
! ls "$root"/var/lib/systemd/timers/stamp-vantle-bulletin@* >/dev/null 2>&1 ||
    fail "dpkg -P left the timers' records of their last run"

# An upgrade from the older package, with settings files under its naming in /etc/vantle:
# one whose new name is free moves there, said, and the page follows it; one whose new name
# the sysop already has stays, with one line saying what to do; one that is the new name of
# a board directly under / stays, unsaid.
upgrade=", and an upgrade from $old_commit"
if [ ! -f "$root/root/vantle-old.deb" ]; then
    upgrade=", the upgrade skipped: $old_commit is not in this clone's history"
else
    inside apt-get install -y -qq /root/vantle-old.deb >/dev/null 2>&1 ||
        fail "apt could not install the package of $old_commit"
    board upgrade-bbs
    mkdir "$root/srv/upgrade-bbs/AFILES"
    inside chown sysop:sysop /srv/upgrade-bbs/AFILES
    printf 'VANTLE_STYLE=3\nVANTLE_BULLETIN=AFILES/BULLET.ASC\n' >"$root/etc/vantle/srv-upgrade\x2dbbs.conf"
    printf 'VANTLE_STYLE=2\n' >"$root/etc/vantle/srv-taken.conf"
    printf 'VANTLE_STYLE=4\n' >"$root/etc/vantle/srv/taken.conf"
    mkdir "$root/top-bbs"
    printf 'VANTLE_STYLE=2\n' >"$root/etc/vantle/top-bbs.conf"
    # apt runs dpkg on a terminal of its own, which ends the scripts' lines with CR LF.
    said=$(inside apt-get install -y -qq /root/vantle.deb 2>&1 | tr -d '\r') ||
        fail "apt could not upgrade the package: $said"
    [ "$(inside vantle --version)" = "vantle $(dpkg-deb -f "$package" Version)" ] ||
        fail "after the upgrade, vantle is $(inside vantle --version)"
    expected='vantle: /etc/vantle/srv-taken.conf is no longer read, /etc/vantle/srv/taken.conf is: keep what you need of the first in the second, then remove the first
vantle: moved /etc/vantle/srv-upgrade\x2dbbs.conf to /etc/vantle/srv/upgrade-bbs.conf, the name the service now reads'
    [ "$(grep '^vantle: ' <<<"$said" | LC_ALL=C sort || true)" = "$expected" ] || fail "the upgrade said: $said"
    [ ! -e "$root/etc/vantle/srv-upgrade\x2dbbs.conf" ] &&
        [ "$(cat "$root/etc/vantle/srv/upgrade-bbs.conf")" = "$(printf 'VANTLE_STYLE=3\nVANTLE_BULLETIN=AFILES/BULLET.ASC')" ] ||
        fail "the old settings file was not moved whole to /etc/vantle/srv/upgrade-bbs.conf"
    [ "$(cat "$root/etc/vantle/srv-taken.conf" "$root/etc/vantle/srv/taken.conf" "$root/etc/vantle/top-bbs.conf")" = \
      "$(printf 'VANTLE_STYLE=2\nVANTLE_STYLE=4\nVANTLE_STYLE=2')" ] && [ ! -e "$root/etc/vantle/top/bbs.conf" ] ||
        fail "the upgrade changed a settings file it should have left"
    upgraded=$(systemd-escape --path /srv/upgrade-bbs)
    inside systemctl start "vantle-bulletin@$upgraded.service" ||
        fail "after the upgrade the service failed: $(inside journalctl -q -u "vantle-bulletin@$upgraded.service" | tail -3)"
    page=$root/srv/upgrade-bbs/AFILES/BULLET.ASC
    [ -s "$page" ] && ! grep -q $'\x1b' "$page" ||
        fail "after the upgrade the page is not the moved settings file's style 3 BULLET.ASC"
fi

echo "systemd boot test: under systemd in a Debian 12 container the timer, the settings file, a burst, a long non-ASCII board, renames, a broken board, a board without AFILES and dpkg -r all behave$upgrade"

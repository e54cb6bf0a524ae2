#!/usr/bin/env bash
# The package under a real systemd, as a Debian administrator runs it: a minimal Debian 12
# root made with debootstrap (kept between runs), booted as a container with
# systemd-nspawn, the .deb installed in it with apt, boards under /srv owned by an ordinary
# user, and the units driven from inside through nsenter. It checks that the timer's
# service writes the page, that a board whose path holds "-" reads its settings file, that
# a burst of writes to Laston.Dat leaves the path unit active and the page current, that a
# broken board fails its unit with the report at error priority while a good night writes
# nothing there, that a board without AFILES gets vantle's own report, and that `dpkg -r`
# leaves no vantle unit active.
#   bash tests/units/systemd_boot_test.sh PACKAGE.deb
# Needs root; skips, saying why in one line, where the tools or the mirror are not there.
set -euo pipefail
cd "$(dirname "$0")/../.."
package=$(realpath "$1")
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

# Removed with enabled instances, the package leaves no vantle unit active.
inside systemctl enable --now --quiet "vantle-bulletin@$broken.timer" "vantle-bulletin@$broken.path"
inside dpkg -r vantle >/dev/null 2>&1 || fail "dpkg -r vantle failed"
active=$(inside systemctl list-units --all --plain --no-legend --state=active 'vantle-bulletin@*')
[ -z "$active" ] || fail "after dpkg -r, still active: $active"
# The broken board's failed night must not keep the system "degraded" after the package.
failed=$(inside systemctl list-units --all --plain --no-legend --state=failed 'vantle-bulletin@*')
[ -z "$failed" ] || fail "after dpkg -r, still failed: $failed"
links=$(find "$root/etc/systemd/system" -name 'vantle-bulletin@*')
[ -z "$links" ] || fail "after dpkg -r, still enabled: $links"
[ -f "$root/etc/vantle/srv/my-bbs.conf" ] || fail "dpkg -r took the sysop's settings"
inside dpkg -P vantle >/dev/null 2>&1 || fail "dpkg -P vantle failed"
[ -f "$root/etc/vantle/srv/my-bbs.conf" ] || fail "dpkg -P took the sysop's settings"
! ls "$root"/var/lib/systemd/timers/stamp-vantle-bulletin@* >/dev/null 2>&1 ||
    fail "dpkg -P left the timers' records of their last run"

echo "systemd boot test: under systemd in a Debian 12 container the timer, the settings file, a burst, a broken board, a board without AFILES and dpkg -r all behave"

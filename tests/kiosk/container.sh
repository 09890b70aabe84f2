# A booted Debian 12 with its own systemd, in a systemd-nspawn container,
# for the kiosk stage (sourced by tests/kiosk/kiosk.sh, as root).
#
#   container_root PACKAGES...  a minimal root with systemd, dbus and the
#                               PACKAGES, unpacked from a cached tarball
#                               (made by mmdebstrap when missing)
#   container_boot              boots it; in_container runs a command in it
#   container_cleanup           powers it off and removes all it made: the
#                               root, the cgroups, /run/systemd/nspawn when
#                               it made it. Safe to call at any time, twice.
#                               ct_killed is 1 when it had to kill nspawn.
#
# nspawn is started with --register=no --keep-unit (there is no machined to
# register with) from a cgroup of its own, since it makes its payload/ and
# supervisor/ cgroups under the one it runs in and leaves them behind.
# machinectl and systemctl -M do not reach such a container: commands go
# through nsenter into the namespaces of its systemd. It has a network of
# its own (loopback only): nothing it runs, Xwayland's abstract X11 sockets
# among them, meets what runs on the host.

ct_name=
ct_root=
ct_nspawn=
ct_leader=
ct_cgroups=
ct_made_nspawn_run=
ct_log=
ct_killed=

ct_say() { echo "korvath-kiosk: $*" >&2; }

# The cgroup folders the container's own cgroup is made in: cgroup2 alone,
# or the hybrid layout (name=systemd v1 beside cgroup2 at unified/).
ct_cgroup_parents() {
    if [ -f /sys/fs/cgroup/cgroup.controllers ]; then
        echo /sys/fs/cgroup
    else
        [ -d /sys/fs/cgroup/systemd ] && echo /sys/fs/cgroup/systemd
        [ -f /sys/fs/cgroup/unified/cgroup.controllers ] && echo /sys/fs/cgroup/unified
    fi
    return 0
}

# Why this machine cannot boot a container, or nothing when it can.
# (The variables of this file all begin with ct_: it is sourced.)
container_unable() {
    [ "$(id -u)" -eq 0 ] || { echo "it needs root"; return; }
    command -v systemd-nspawn >/dev/null 2>&1 || { echo "systemd-nspawn is missing"; return; }
    command -v mmdebstrap >/dev/null 2>&1 || { echo "mmdebstrap is missing"; return; }
    command -v nsenter >/dev/null 2>&1 || { echo "nsenter is missing"; return; }
    ct_parents=$(ct_cgroup_parents)
    [ -n "$ct_parents" ] || { echo "there is no systemd cgroup hierarchy in /sys/fs/cgroup"; return; }
    ct_probe=korvath-kiosk-probe-$$
    for ct_p in $ct_parents; do
        if ! mkdir "$ct_p/$ct_probe" 2>/dev/null; then
            echo "the cgroups in $ct_p cannot be written (a container without cgroup rights?)"
            return
        fi
        rmdir "$ct_p/$ct_probe"
    done
}

# The host's Debian mirror (deb.debian.org when none is found).
ct_host_mirror() {
    ct_uri=$( (grep -h '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{ for (i = 2; i <= NF; i++) print $ct_i }';
            grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | awk '{ print ($2 ~ /^\[/ ? $3 : $2) }') |
           grep -v -e security -e '^cdrom:' | head -n 1)
    echo "${uri:-http://deb.debian.org/debian}"
}

container_root() {
    ct_cache=${KORVATH_KIOSK_CACHE:-/var/cache/korvath-tests}
    ct_include=$(printf '%s\n' systemd-sysv dbus "$@" | sort -u | tr '\n' ',' | sed 's/,$//')
    ct_mirror=$(ct_host_mirror)
    ct_key=$(printf '%s %s\n' "$ct_include" "$ct_mirror" | sha256sum | cut -c1-16)
    ct_tarball=$ct_cache/kiosk-root-$ct_key.tar
    if [ ! -s "$ct_tarball" ]; then
        mkdir -p "$ct_cache"
        ct_say "making the container's root with mmdebstrap (once; cached in $ct_tarball)"
        rm -f "$ct_cache"/kiosk-root-*.tar "$ct_cache"/kiosk-root-*.tar.part
        if ! mmdebstrap --quiet --variant=minbase --format=tar --include="$ct_include" bookworm \
            "$ct_tarball.part" "$ct_mirror" </dev/null >"$ct_cache/mmdebstrap.log" 2>&1; then
            tail -n 20 "$ct_cache/mmdebstrap.log" >&2
            rm -f "$ct_tarball.part"
            ct_say "mmdebstrap could not make the container's root from $ct_mirror (see above); check the apt mirror"
            return 1
        fi
        mv "$ct_tarball.part" "$ct_tarball"
    fi
    ct_root=$(mktemp -d /var/tmp/korvath-kiosk-root.XXXXXX)
    ct_name=$(basename "$ct_root" | tr -c 'a-zA-Z0-9\n' '-')
    ct_log=$ct_root.log
    tar -C "$ct_root" -xf "$ct_tarball" || { ct_say "cannot unpack $ct_tarball"; return 1; }
    # A clean start: no machine id (systemd makes one), no hostname of the host.
    : >"$ct_root/etc/machine-id"
    echo "$ct_name" >"$ct_root/etc/hostname"
}

# Runs a command in the booted container, with a plain environment.
in_container() {
    nsenter -t "$ct_leader" -a env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"
}

container_boot() {
    [ -d /run/systemd/nspawn ] || ct_made_nspawn_run=1
    for ct_p in $(ct_cgroup_parents); do
        mkdir "$ct_p/$ct_name"
        ct_cgroups="$ct_cgroups $ct_p/$ct_name"
    done
    # The shell moves itself into the new cgroups, then becomes nspawn.
    # shellcheck disable=SC2016
    sh -c 'for g in $1; do echo $$ >"$g/cgroup.procs"; done; shift
           exec systemd-nspawn --quiet -D "$1" -M "$2" --boot --register=no --keep-unit --console=pipe --private-network' \
        sh "$ct_cgroups" "$ct_root" "$ct_name" </dev/null >"$ct_log" 2>&1 &
    ct_nspawn=$!
    ct_i=0
    while :; do
        kill -0 "$ct_nspawn" 2>/dev/null || { cat "$ct_log" >&2; ct_nspawn=; ct_say "systemd-nspawn ended at once (see above)"; return 1; }
        ct_leader=$(pgrep -P "$ct_nspawn" | head -n 1 || true)
        if [ -n "$ct_leader" ] && [ -S "/proc/$ct_leader/root/run/systemd/private" ]; then break; fi
        ct_i=$((ct_i + 1))
        [ $ct_i -lt 300 ] || { cat "$ct_log" >&2; ct_say "the container's systemd did not come up within 30 s"; return 1; }
        sleep 0.1
    done
    ct_state=$(timeout 60 nsenter -t "$ct_leader" -a systemctl is-system-running --wait 2>&1 || true)
    case $ct_state in
        running) ;;
        degraded) ct_say "the container booted degraded: $(in_container systemctl --failed --no-legend --plain | tr '\n' ' ')" ;;
        *) cat "$ct_log" >&2; ct_say "the container did not boot: \"$ct_state\""; return 1 ;;
    esac
}

# The processes left in the container's cgroups, by their ids.
ct_cgroup_pids() {
    for ct_g in $ct_cgroups; do
        [ -d "$ct_g" ] && find "$ct_g" -name cgroup.procs -exec cat {} + 2>/dev/null
    done | sort -u
    return 0
}

container_cleanup() {
    if [ -n "$ct_nspawn" ] && kill -0 "$ct_nspawn" 2>/dev/null; then
        [ -n "$ct_leader" ] && timeout 10 nsenter -t "$ct_leader" -a systemctl poweroff >/dev/null 2>&1 || true
        ct_i=0
        while kill -0 "$ct_nspawn" 2>/dev/null && [ $ct_i -lt 300 ]; do ct_i=$((ct_i + 1)); sleep 0.1; done
        if kill -0 "$ct_nspawn" 2>/dev/null; then
            ct_say "the container did not power off within 30 s: killed"
            ct_killed=1
            kill -KILL "$ct_nspawn" 2>/dev/null || true
        fi
        wait "$ct_nspawn" 2>/dev/null || true
    fi
    ct_nspawn=
    # Whatever is left in its cgroups, then the cgroups, deepest first.
    for ct_pid in $(ct_cgroup_pids); do kill -KILL "$ct_pid" 2>/dev/null || true; done
    for ct_g in $ct_cgroups; do
        [ -d "$ct_g" ] || continue
        ct_i=0
        while ! find "$ct_g" -depth -type d -exec rmdir {} + 2>/dev/null && [ $ct_i -lt 50 ]; do ct_i=$((ct_i + 1)); sleep 0.1; done
        [ ! -d "$ct_g" ] || ct_say "could not remove the cgroup $ct_g"
    done
    ct_cgroups=
    if [ -n "$ct_made_nspawn_run" ] && [ -d /run/systemd/nspawn ]; then rm -rf /run/systemd/nspawn; fi
    ct_made_nspawn_run=
    if [ -n "$ct_root" ] && [ -d "$ct_root" ]; then
        # Never through a mount left behind (nspawn mounts in its own
        # namespace, so there should be none).
        if grep -q " $ct_root[/ ]" /proc/self/mountinfo; then
            ct_say "mounts are left under $ct_root; not removed: $(grep " $ct_root[/ ]" /proc/self/mountinfo | cut -d' ' -f5 | tr '\n' ' ')"
        else
            rm -rf --one-file-system "$ct_root"
        fi
    fi
    [ -z "$ct_log" ] || rm -f "$ct_log"
    ct_root= ct_log= ct_leader=
}

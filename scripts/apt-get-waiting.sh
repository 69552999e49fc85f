#!/usr/bin/env bash
# Runs apt-get with the arguments given (as root, through sudo otherwise),
# waiting while another apt or dpkg process holds its locks, as the machine's
# own updates do right after boot, instead of failing at once.
# Usage: scripts/apt-get-waiting.sh update | install -y PACKAGE ...
#        (APT_LOCK_WAIT=seconds: how long to wait at most, default 600)
set -euo pipefail
wait_limit="${APT_LOCK_WAIT:-600}"

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

# dpkg's lock: apt waits for it itself. The lists lock of `apt-get update`
# it does not wait for, so that failure is retried here.
started=$SECONDS
while true; do
  log="$(mktemp)"
  if $SUDO apt-get -o "DPkg::Lock::Timeout=$wait_limit" "$@" 2> >(tee "$log" >&2); then
    rm -f "$log"
    exit 0
  else
    status=$?
  fi
  sleep 0.2  # let tee finish writing
  if ! grep -q 'Could not get lock' "$log" || [ $((SECONDS - started)) -ge "$wait_limit" ]; then
    rm -f "$log"
    exit "$status"
  fi
  rm -f "$log"
  echo "apt is busy (another apt or dpkg process holds its lock); trying again in 5 s" >&2
  sleep 5
done

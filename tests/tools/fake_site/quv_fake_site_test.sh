#!/usr/bin/env bash
# The fake site a person runs: it prints its address, CA and account; the
# application's commands sign in with them, read the verified account and its
# snapshot, and a wrong password is refused. Ctrl-C (SIGINT) stops it cleanly.
set -euo pipefail
fake=$1
runner=$2
home=$(mktemp -d)
site_pid=
cleanup() {
  if [ -n "$site_pid" ]; then kill "$site_pid" 2>/dev/null || true; fi
  rm -rf "$home"
}
trap cleanup EXIT
export HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache

"$fake" "$home/site" > "$home/site.out" 2>&1 &
site_pid=$!
for _ in $(seq 100); do
  grep -q '^password:' "$home/site.out" && break
  sleep 0.1
done
cat "$home/site.out"
url=$(sed -n 's/^quv-fake-site listening on //p' "$home/site.out")
ca=$(sed -n 's/^ca file: *//p' "$home/site.out")
email=$(sed -n 's/^email: *//p' "$home/site.out")
password=$(sed -n 's/^password: *//p' "$home/site.out")
[ -f "$ca" ]
[ "${#password}" -ge 15 ]
grep -q "QUV_SITE_URL=$url " "$home/site.out"

export QUV_SITE_URL=$url QUV_CA_FILE=$ca
out=$("$runner" site_login "{\"email\": \"$email\", \"password\": \"$password\"}" site_me '{}')
echo "$out"
echo "$out" | sed -n 1p | grep -q '^{"command":"site_login","ok":{"user":{"id":"u1","name":"Ada","email":"ada@example.com"'
echo "$out" | sed -n 1p | grep -q '"emailVerified":true'
echo "$out" | sed -n 2p | grep -q '"oauth":{"google":false,"github":true'

if "$runner" site_login "{\"email\": \"$email\", \"password\": \"not-$password\"}" > "$home/wrong.out"; then
  echo "a wrong password must be refused" >&2
  exit 1
fi
grep -q '^{"command":"site_login","error":' "$home/wrong.out"

kill -INT "$site_pid"
wait "$site_pid"
site_pid=

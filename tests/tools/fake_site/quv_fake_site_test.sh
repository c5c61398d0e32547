#!/usr/bin/env bash
# The fake site a person runs: it prints its address, CA and account; the
# application's commands sign in with them, read the verified account and its
# snapshot, and a wrong password is refused. Ctrl-C (SIGINT) stops it cleanly.
set -euo pipefail
fake=$1
runner=$2
home=$(mktemp -d)
source "$(dirname "$0")/start_fake_site.sh"
start_fake_site
cat "$home/site.out"
url=$QUV_SITE_URL
ca=$QUV_CA_FILE
email=$(sed -n 's/^email: *//p' "$home/site.out")
password=$(sed -n 's/^password: *//p' "$home/site.out")
[ -f "$ca" ]
[ "${#password}" -ge 15 ]
grep -q "QUV_SITE_URL=$url " "$home/site.out"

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

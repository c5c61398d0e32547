#!/bin/sh
# Packs a built quv-skills into the release archive the updater installs,
# signs it with the release key and prints the manifest's platform entry.
#
#   tools/release/make-release.sh <quv-skills executable> <version> <minisign secret key> <download base URL> [out dir]
#
# The archive is QUV-skills_<version>_<Debian architecture>.tar.gz holding one
# folder, QUV-skills, with the executable and the marker .quv-app that tells
# an installed copy from a build. The signature is minisign's default
# (prehashed); its trusted comment names the archive, which the updater checks.
set -eu

if [ $# -lt 4 ]; then
    sed -n '2,10p' "$0" >&2
    exit 2
fi
executable=$1
version=$2
secret_key=$3
base_url=${4%/}
out=${5:-.}

case $(uname -m) in
    x86_64) architecture=amd64 platform=linux-x86_64 ;;
    aarch64) architecture=arm64 platform=linux-aarch64 ;;
    *) echo "unsupported machine $(uname -m)" >&2; exit 1 ;;
esac

name="QUV-skills_${version}_${architecture}.tar.gz"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/QUV-skills"
cp "$executable" "$stage/QUV-skills/quv-skills"
chmod 0755 "$stage/QUV-skills/quv-skills"
: > "$stage/QUV-skills/.quv-app"
mkdir -p "$out"
tar -C "$stage" --owner=0 --group=0 --numeric-owner -czf "$out/$name" QUV-skills

minisign -S -s "$secret_key" -m "$out/$name" -x "$out/$name.minisig"
signature=$(base64 -w0 "$out/$name.minisig")

printf '"%s": {"url": "%s/%s", "signature": "%s"}\n' "$platform" "$base_url" "$name" "$signature"

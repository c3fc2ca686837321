#!/bin/sh
# Installs the Debian 12 packages that building, testing and running need,
# only when one is missing (so a machine that has them never touches apt).
set -eu
PKGS="cmake g++ make pkg-config qt6-base-dev libsqlcipher-dev sqlcipher \
libgtest-dev libgmock-dev libbenchmark-dev fonts-noto-cjk \
fonts-morisawa-bizud-mincho fonts-morisawa-bizud-gothic xvfb xauth \
imagemagick xdotool poppler-utils fonts-liberation qt6-translations-l10n"
missing=""
for p in $PKGS; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        missing="$missing $p"
    fi
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
fi

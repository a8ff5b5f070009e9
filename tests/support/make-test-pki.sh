#!/usr/bin/env bash
# Writes a throw-away CA, a server certificate for 127.0.0.1, localhost and a made-up host name under .test
# (for tests that pin it to 127.0.0.1 or reach it through a proxy), and a second unrelated CA.
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
make_ca() {
  openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=$2" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
    -keyout "$1.key" -out "$1.pem" 2>/dev/null
}
make_ca ca "Quenderhofs Test CA"
make_ca other-ca "Unrelated Test CA"
openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout server.key -out "$tmp/server.csr" 2>/dev/null
printf '%s\n' "subjectAltName=IP:127.0.0.1,DNS:localhost,DNS:order.quenderhof.test" "basicConstraints=CA:FALSE" \
  "extendedKeyUsage=serverAuth" > "$tmp/ext.cnf"
openssl x509 -req -in "$tmp/server.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -days 3650 \
  -extfile "$tmp/ext.cnf" -out server.pem 2>/dev/null
rm -f ca.srl

#!/bin/sh
# Signs copies of the built hollin.dll and resource.dll with a throwaway self-signed certificate,
# as a vendor signs the shipped files, and runs the DLL tests (load, trace, long error text, load
# cycles) against the signed copies under Wine. The signatures must verify before and after.
#   signed_copy_test.sh <build dir> <wine runner> <osslsigncode> <openssl>
set -eu
build=$1 wine_run=$2 osslsigncode=$3 openssl=$4

work=$(mktemp -d "$build/signed-copy.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$openssl" req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=hollin throwaway test signer" \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null

mkdir "$work/bin"
cp "$build/bin/plugin_dll_tests.exe" "$build/bin/load_probe.exe" "$work/bin/"
verify() {
  for dll in hollin.dll resource.dll; do
    "$osslsigncode" verify -CAfile "$work/cert.pem" -in "$work/bin/$dll" >"$work/verify.txt" 2>&1 ||
      { cat "$work/verify.txt"; echo "$dll: the signature does not verify $1"; exit 1; }
  done
}
for dll in hollin.dll resource.dll; do
  "$osslsigncode" sign -certs "$work/cert.pem" -key "$work/key.pem" -h sha256 \
    -in "$build/bin/$dll" -out "$work/bin/$dll" >/dev/null
  cmp -s "$build/bin/$dll" "$work/bin/$dll" && { echo "$dll: signing changed nothing"; exit 1; }
done
verify "after signing"

"$wine_run" "$work/bin/plugin_dll_tests.exe" \
  --gtest_filter='DllLoad.*:DllTraceTest.*:DllLongErrorTextTest.*:DllLoadCycle.*'
verify "after the loads"
echo "signed copies of hollin.dll and resource.dll: tests passed, signatures verify"

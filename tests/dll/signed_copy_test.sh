#!/bin/sh
# Signs copies of the built hollin.dll and resource.dll with a throwaway self-signed certificate,
# as a vendor signs the shipped files, and runs DLL tests under Wine against each layout that a
# build pipeline leaves: signed (load, trace, long error text, load cycles), the signature removed
# again (the alignment's zero bytes stay after the archive), the stripped copy signed anew, a
# second signature nested in the first, and a signature with page hashes. The signatures must
# verify before and after the loads; the stripped copies must carry none.
#   signed_copy_test.sh <build dir> <wine runner> <osslsigncode> <openssl>
set -eu
build=$1 wine_run=$2 osslsigncode=$3 openssl=$4

work=$(mktemp -d "$build/signed-copy.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$openssl" req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=hollin throwaway test signer" \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
mkdir "$work/bin" "$work/from"
cp "$build/bin/plugin_dll_tests.exe" "$build/bin/load_probe.exe" "$work/bin/"

sign() {  # sign <from> <to> [options]
  from=$1 to=$2
  shift 2
  rm -f "$to"
  "$osslsigncode" sign -certs "$work/cert.pem" -key "$work/key.pem" -h sha256 "$@" \
    -in "$from" -out "$to" >/dev/null
}
verify() {  # verify <layout>: both copies in bin/ carry a signature that verifies
  for dll in hollin.dll resource.dll; do
    "$osslsigncode" verify -CAfile "$work/cert.pem" -in "$work/bin/$dll" >"$work/verify.txt" 2>&1 ||
      { cat "$work/verify.txt"; echo "$dll, $1: the signature does not verify"; exit 1; }
  done
}
unsigned() {  # unsigned <layout>: neither copy in bin/ carries a signature any more
  for dll in hollin.dll resource.dll; do
    if "$osslsigncode" verify -CAfile "$work/cert.pem" -in "$work/bin/$dll" >/dev/null 2>&1; then
      echo "$dll, $1: a signature is left"
      exit 1
    fi
  done
}
run() {  # run <layout> <test filter>
  echo "== $1"
  "$wine_run" "$work/bin/plugin_dll_tests.exe" --gtest_brief=1 --gtest_filter="$2"
}
everything='DllLoad.*:DllTraceTest.*:DllLongErrorTextTest.*:DllLoadCycle.*'
# The long error text's captions come from the catalog in the archive: it was read.
loads='DllLongErrorTextTest.*'

for dll in hollin.dll resource.dll; do
  sign "$build/bin/$dll" "$work/bin/$dll"
  cmp -s "$build/bin/$dll" "$work/bin/$dll" && { echo "$dll: signing changed nothing"; exit 1; }
done
verify "signed"
run "signed" "$everything"
verify "signed, after the loads"

for dll in hollin.dll resource.dll; do
  mv "$work/bin/$dll" "$work/from/$dll"
  "$osslsigncode" remove-signature -in "$work/from/$dll" -out "$work/bin/$dll" >/dev/null
done
unsigned "the signature removed"
run "the signature removed" "$loads"

for dll in hollin.dll resource.dll; do
  mv "$work/bin/$dll" "$work/from/$dll"
  sign "$work/from/$dll" "$work/bin/$dll"
done
verify "signed again"
run "signed again" "$loads"

for dll in hollin.dll resource.dll; do
  mv "$work/bin/$dll" "$work/from/$dll"
  sign "$work/from/$dll" "$work/bin/$dll" -nest
done
verify "a nested signature"
run "a nested signature" "$loads"

for dll in hollin.dll resource.dll; do sign "$build/bin/$dll" "$work/bin/$dll" -ph; done
verify "signed with page hashes"
run "signed with page hashes" "$loads"
echo "signed, stripped, signed again, nested and page-hashed copies: tests passed"

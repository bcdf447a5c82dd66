#!/bin/sh
# Regenerates the .NET vectors under tests/fixtures/dotnet (or the folder given) with Mono as the
# oracle: compiles each oracle program with mcs and runs it on its case file. Needs mono-devel.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../tests/fixtures/dotnet}
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
mkdir -p "$out"
# A fixed, culture-free environment: the programs name their cultures; UTC makes zone offsets fixed.
export LANG=C LC_ALL=C TZ=UTC
for pair in DateOracle:dates CultureOracle:cultures NumberOracle:numbers CompositeOracle:composite; do
  program=${pair%%:*}
  cases=${pair#*:}
  mcs -nologo -warnaserror+ -out:"$build/$program.exe" "$here/Tsv.cs" "$here/$program.cs"
  mono "$build/$program.exe" "$here/cases/$cases.txt" > "$build/$cases.tsv"
  mv "$build/$cases.tsv" "$out/$cases.tsv"
done
